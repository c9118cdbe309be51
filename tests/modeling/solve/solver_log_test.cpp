// The solver log (file and console, kept across internal solves, long lines),
// the print levels it sets, the solver parameter file, the row-to-expression
// map and the run clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../engine/engine_fixture.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/param_passing.h"
#include "varko.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path &p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct LogDir {
  fs::path dir = fs::temp_directory_path() / ("tvr_log_" + std::to_string(::getpid()));
  LogDir() { fs::create_directories(dir); }
  ~LogDir() { fs::remove_all(dir); }
  std::string file(const char *name) const { return (dir / name).string(); }
};

// Lines longer than the engine's 800-character buffer are cut at 799
// characters, and nothing past the buffer is written.
TEST(SolverLog, LongLinesAreCut) {
  std::string line(1500, 'x');
  char buffer[kTvrMaxLine + 8];
  std::memset(buffer, '#', sizeof buffer);
  convertapistring_(line.c_str(), buffer);
  EXPECT_EQ(std::strlen(buffer), 799u);
  EXPECT_EQ(std::string(buffer + kTvrMaxLine, 8), std::string(8, '#'));
  convertapistring_("short\n", buffer);
  EXPECT_STREQ(buffer, "short\n");

  TestEngine e;
  e.capture();
  ASSERT_EQ(opensolverlog_(e.wa.get(), "Con", 0, 0, 3), 0);
  EXPECT_TRUE(e->solver_log_to_console & 1);
  tevrcallbacksolverlog_(nullptr, line.c_str(), e.wa.get());
  tevrcallbacksolverlog_(nullptr, "next\n", e.wa.get());
  EXPECT_EQ(e.output(), std::string(799, 'x') + "\nnext\n");
  EXPECT_EQ(e->settings.LINLEN, 85) << "the width is restored after the line";
  closesolverlog_(e.wa.get());
  EXPECT_EQ(e->solver_log_open, 0);
}

TEST(SolverLog, FileLogAppendKeepAndFailure) {
  LogDir d;
  TestEngine e;
  std::string name = d.file("run.log");
  {
    std::ofstream(name) << "earlier\n";
  }
  // A name that only begins with the console's letters is a file.
  std::string conx = d.file("conx");
  ASSERT_EQ(opensolverlog_(e.wa.get(), ("  " + conx + " ").c_str(), 0, 0, 1), 0);
  EXPECT_FALSE(e->solver_log_to_console & 1);
  EXPECT_STREQ(e->solver_log_name, conx.c_str());
  // Opening another log ends the first.
  ASSERT_EQ(opensolverlog_(e.wa.get(), name.c_str(), -1, -1, 1), 0);
  tevrcallbacksolverlog_(nullptr, "line one\n", e.wa.get());
  // A kept log survives a close (the solves of DEBUG), and the end of a
  // solve command closes it.
  closesolverlog_(e.wa.get());
  EXPECT_TRUE(e->solver_log_open & 1);
  tevrcallbacksolverlog_(nullptr, "line two\n", e.wa.get());
  e->solver_log_hold = 0;
  closesolverlog_(e.wa.get());
  EXPECT_EQ(e->solver_log_open, 0);
  EXPECT_EQ(e->solver_log_file, nullptr);
  EXPECT_EQ(read_file(name), "earlier\nline one\nline two\n");
  EXPECT_EQ(read_file(conx), "");
  // A file that cannot be opened leaves no log and names the file.
  std::string bad = d.file("missing/dir/x.log");
  EXPECT_EQ(opensolverlog_(e.wa.get(), bad.c_str(), 0, -1, 1), 1);
  EXPECT_EQ(e->solver_log_open, 0);
  EXPECT_EQ(std::string(e->MessageText2, bad.size()), bad);
}

TEST(SolverLog, InstallsOnModelAndEnvironment) {
  TestEngine e;
  // Without model and environment installing does nothing and succeeds.
  e->solver_log_open = -1;
  EXPECT_EQ(solverlogcallb_(e.wa.get()), 0);
  e->solver_log_open = 0;
  int rc = 0;
  pVQenv env = VQcreateEnv(&rc, nullptr);
  pVQmodel model = VQcreateModel(env, &rc);
  e->solver_env = env;
  e->solver_model = model;
  LogDir d;
  ASSERT_EQ(opensolverlog_(e.wa.get(), d.file("m.log").c_str(), 0, 0, 1), 0);
  // The IIS print level never exceeds 100.
  e->solver_in_use = 5;
  e->solver_log_level = 500;
  setsolverlogprintlevel_(e.heap, e.wa.get());
  int level = 0;
  VQgetModelIntParameter(model, VQ_IPARAM_IIS_PRINT_LEVEL, &level);
  EXPECT_EQ(level, 100);
  closesolverlog_(e.wa.get());
  e->solver_env = e->solver_model = nullptr;
  VQdeleteModel(&model);
  VQdeleteEnv(&env);
}

TEST(SolverLog, ParameterFileSetting) {
  LogDir d;
  TestEngine e;
  std::string name = d.file("params.txt");
  {
    std::ofstream(name) << "old content";
  }
  EXPECT_TRUE(savesolverparfile_(e.wa.get(), name.c_str()));
  EXPECT_TRUE(e->solver_param_file_flag & 1);
  EXPECT_STREQ(e->solver_param_file_name, name.c_str());
  EXPECT_EQ(read_file(name), "");
  EXPECT_FALSE(savesolverparfile_(e.wa.get(), d.file("no/such/dir").c_str()));
  EXPECT_STREQ(e->solver_param_file_name, name.c_str()) << "a failure keeps the setting";
  EXPECT_TRUE(savesolverparfile_(e.wa.get(), ""));
  EXPECT_EQ(e->solver_param_file_flag, 0);
}

TEST(SolverLog, RowToExpression) {
  TestEngine e(int64_t(1) << 16);
  int count = 4, status = 0, h = 0;
  setblk_(2, count, e.heap, e.wa.get(), h, status);
  ASSERT_EQ(status, 0);
  // Expressions ending at rows 2, 3 and 7 (element k+1 holds +-(last + 1)).
  int32_t *ends = tvr_block(e.heap, e.wa.get(), h);
  ends[0] = 0, ends[1] = 3, ends[2] = -4, ends[3] = 8;
  e->expr_row_end_block = h;
  e->expr_count = 3;
  EXPECT_EQ(iptorowx_(e.heap, e.wa.get(), 1), 1);
  EXPECT_EQ(iptorowx_(e.heap, e.wa.get(), 3), 2);
  EXPECT_EQ(iptorowx_(e.heap, e.wa.get(), 7), 3);
  EXPECT_EQ(iptorowx_(e.heap, e.wa.get(), 8), 0);
}

TEST(RunClock, ResetStopAndResume) {
  TestEngine e;
  EngineWorkArea *wa = e.wa.get();
  EXPECT_EQ(clockgetruntime_(wa), 0) << "initialised, not yet reset";
  clockreset20_(wa);
  wa->run_clock_start -= 100;  // the solve started 100 s ago
  double running = clockgetruntime_(wa);
  EXPECT_GE(running, 100);
  EXPECT_LT(running, 160);
  clockstop_(wa);
  double frozen = clockgetruntime_(wa);
  wa->run_clock_start -= 50;
  EXPECT_EQ(clockgetruntime_(wa), frozen);
  clockstop_(wa);
  EXPECT_EQ(clockgetruntime_(wa), frozen) << "a second stop changes nothing";
  // Running again counts from the old start stamp.
  clockstart_(wa);
  EXPECT_GE(clockgetruntime_(wa), frozen + 50);
}

}  // namespace
