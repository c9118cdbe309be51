// The engine's exported API as a host sees it: environments, runs, the log
// file, pointer registration, callback items and error callbacks.
#include "host_fixture.h"

namespace {

using EngineApi = HostTest;

int count_of(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST_F(EngineApi, QuitScriptRunsTwiceWithBannerInLog) {
  EXPECT_EQ(run("QUIT\n"), TVR_OK);
  EXPECT_EQ(run("QUIT"), TVR_OK);
  std::string text = log();
  EXPECT_EQ(count_of(text, "  TEVRO/LNX64 1.0.0.0 ("), 2);
  size_t api = text.find("  VARKO API ");
  ASSERT_NE(api, std::string::npos);
  std::string line = text.substr(api, text.find('\n', api) - api);
  EXPECT_EQ(line.back(), ')');  // the build text's first line, closed on the same line
  EXPECT_TRUE(messages_.empty());
}

// Nothing of one run's heap survives into the next: the same model solved
// by two scripts in one environment solves twice (the compiler's saved text
// and the solution's saved text once pointed into the freed heap).
TEST_F(EngineApi, SameModelSolvesInTwoRuns) {
  const std::string script = "MODEL:\n MAX = X;\n X <= 3;\n Y >= 1;\nEND\nGO\nQUIT\n";
  EXPECT_EQ(run(script), TVR_OK);
  EXPECT_EQ(run(script), TVR_OK);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(count_of(log(), "Global optimal solution found."), 2);
}

TEST_F(EngineApi, ScriptWithoutQuitEndsTheRun) {
  EXPECT_EQ(run("VERB\nTERS"), TVR_OK);
  EXPECT_EQ(run(""), TVR_OK);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(EngineApi, UnknownAndAmbiguousCommandsReachTheErrorCallback) {
  EXPECT_EQ(run("NEWX\nGE\nQUIT\n"), TVR_OK);
  ASSERT_EQ(codes(), (std::vector<int>{117, 118}));
  EXPECT_EQ(messages_[0].text, "  Invalid command: NEWX\r\n  Type 'COM' to see valid commands.\r\n \r\n");
  EXPECT_EQ(messages_[1].text, "  Ambiguous command: GE\r\n  Type 'COM' to see valid commands.\r\n \r\n");
  std::string text = log();
  EXPECT_NE(text.find(" [Error Code:  117]"), std::string::npos);
}

TEST_F(EngineApi, SettingsHoldInTheNextRunButNotInAnotherEnvironment) {
  pTVRenv other = make_env("other.log");
  EXPECT_EQ(run("SET TERSEO 1\nQUIT"), TVR_OK);
  EXPECT_EQ(run("SET TERSEO"), TVR_OK);  // an empty answer shows the current value
  EXPECT_EQ(run("SET TERSEO", other), TVR_OK);
  VQcloseLogFileTvr(other);
  EXPECT_NE(log().find(" Current value for parameter TERSEO is: 1"), std::string::npos);
  EXPECT_NE(read("other.log").find(" Current value for parameter TERSEO is: 0"), std::string::npos);
}

TEST_F(EngineApi, NewEnvironmentCallbackItems) {
  int i = -1;
  double d = -1;
  EXPECT_EQ(VQgetCallbackInfoTvr(env_, TVR_INFO_VARIABLES, &i), TVR_OK);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(VQgetCallbackInfoTvr(env_, TVR_INFO_NONLINEAR_NONZEROS, &i), TVR_OK);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(VQgetCallbackInfoTvr(env_, TVR_INFO_OBJECTIVE, &d), TVR_OK);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(VQgetCallbackInfoTvr(env_, TVR_INFO_OBJECTIVE_BOUND, &d), TVR_ERR_UNDEFINED);
  EXPECT_EQ(VQgetCallbackInfoTvr(env_, TVR_INFO_BEST_OBJECTIVE, &d), TVR_ERR_UNDEFINED);
  EXPECT_EQ(VQgetCallbackInfoTvr(env_, 13, &i), TVR_ERR_BAD_ITEM);
  EXPECT_EQ(VQgetCallbackInfoTvr(env_, -1, &i), TVR_ERR_BAD_ITEM);
  for (int item : {-1, 0, 12, 13}) EXPECT_EQ(VQgetCallbackInfoTvr(env_, item, nullptr), TVR_ERR_NULL_ARGUMENT);
  double values[4];
  EXPECT_EQ(VQgetCallbackVarPrimalTvr(env_, "X", values), TVR_ERR_UNDEFINED);  // no script running
}

TEST_F(EngineApi, NullArgumentsAndPointerRegistration) {
  int count = -1;
  double a[2], b[2], c[2];
  EXPECT_EQ(VQsetPointerTvr(env_, a, &count), TVR_OK);
  EXPECT_EQ(VQsetPointerTvr(env_, b, &count), TVR_OK);
  EXPECT_EQ(VQsetPointerTvr(env_, c, &count), TVR_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(VQclearPointersTvr(env_), TVR_OK);
  EXPECT_EQ(VQsetPointerTvr(env_, a, &count), TVR_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(VQsetPointerTvr(env_, a, nullptr), TVR_ERR_NULL_ARGUMENT);
  EXPECT_EQ(VQdeleteEnvTvr(nullptr), TVR_ERR_NULL_ARGUMENT);
  EXPECT_EQ(VQexecuteScriptTvr(nullptr, "QUIT"), TVR_ERR_NULL_ARGUMENT);
  EXPECT_EQ(VQexecuteScriptTvr(env_, nullptr), TVR_ERR_NULL_ARGUMENT);
  EXPECT_EQ(VQopenLogFileTvr(env_, nullptr), TVR_ERR_NULL_ARGUMENT);
  EXPECT_EQ(VQclearPointersTvr(nullptr), TVR_ERR_NULL_ARGUMENT);
  EXPECT_EQ(VQsetCallbackSolverTvr(nullptr, nullptr, nullptr), TVR_ERR_NULL_ARGUMENT);
  EXPECT_EQ(VQgetCallbackVarPrimalTvr(env_, nullptr, a), TVR_ERR_NULL_ARGUMENT);
}

TEST_F(EngineApi, LogFileSwitchesAndRefusals) {
  EXPECT_EQ(VQopenLogFileTvr(env_, "first.log"), TVR_OK);
  EXPECT_EQ(VQopenLogFileTvr(env_, "second.log"), TVR_OK);
  EXPECT_EQ(run("QUIT"), TVR_OK);
  EXPECT_EQ(VQcloseLogFileTvr(env_), TVR_OK);
  EXPECT_EQ(VQcloseLogFileTvr(env_), TVR_OK);
  EXPECT_EQ(read("first.log"), "");
  EXPECT_NE(read("second.log").find("TEVRO/LNX64"), std::string::npos);
  EXPECT_EQ(VQopenLogFileTvr(env_, "no/such/dir/x.log"), TVR_ERR_LOG_FILE);
  std::string longPath(600, 'a');  // refused, never cut into another name
  EXPECT_EQ(VQopenLogFileTvr(env_, longPath.c_str()), TVR_ERR_LOG_FILE);
}

// A callback may not run or delete its own environment, nor switch its log
// file, during a run.
struct Reentry {
  pTVRenv env;
  int runResult = -1, deleteResult = -1, openLogResult = -1, closeLogResult = -1;
};

void reenter(pTVRenv env, void *data, int, const char *) {
  auto *r = static_cast<Reentry *>(data);
  r->runResult = VQexecuteScriptTvr(env, "QUIT");
  r->deleteResult = VQdeleteEnvTvr(env);
  r->openLogResult = VQopenLogFileTvr(env, "reentry.log");
  r->closeLogResult = VQcloseLogFileTvr(env);
}

TEST_F(EngineApi, CallbackCannotRunOrDeleteItsEnvironment) {
  Reentry r{env_};
  VQsetCallbackErrorTvr(env_, reenter, &r);
  EXPECT_EQ(run("NEWX\nQUIT"), TVR_OK);
  EXPECT_EQ(r.runResult, TVR_ERR_BUSY);
  EXPECT_EQ(r.deleteResult, TVR_ERR_BUSY);
  EXPECT_EQ(r.openLogResult, TVR_ERR_BUSY);
  EXPECT_EQ(r.closeLogResult, TVR_ERR_BUSY);
  EXPECT_EQ(run("QUIT"), TVR_OK);  // the environment is intact
}

}  // namespace
