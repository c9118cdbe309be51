// A host of the engine that sees only tevro.h: it works in a fresh temporary
// directory, keeps a log file per environment and records every numbered
// message the error callback receives.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tevro.h"

struct Message {
  int code;
  std::string text;
};

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    home_ = cwd;
    char tmpl[] = "/tmp/tevro_host_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    env_ = make_env("run.log");
  }
  void TearDown() override {
    for (pTVRenv e : envs_) VQdeleteEnvTvr(e);
    if (chdir(home_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << home_;
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
  }

  pTVRenv make_env(const std::string &log) {
    pTVRenv e = VQcreateEnvTvr();
    EXPECT_NE(e, nullptr);
    envs_.push_back(e);
    EXPECT_EQ(VQopenLogFileTvr(e, log.c_str()), TVR_OK);
    EXPECT_EQ(VQsetCallbackErrorTvr(e, &HostTest::on_error, this), TVR_OK);
    return e;
  }

  static void on_error(pTVRenv, void *self, int code, const char *text) {
    static_cast<HostTest *>(self)->messages_.push_back({code, text});
  }

  int run(const std::string &script, pTVRenv e = nullptr) { return VQexecuteScriptTvr(e ? e : env_, script.c_str()); }

  std::vector<int> codes() const {
    std::vector<int> c;
    for (const Message &m : messages_) c.push_back(m.code);
    return c;
  }

  std::string read(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void write(const std::string &path, const std::string &text) {
    std::ofstream out(path);
    out << text;
  }

  // The log of the main environment after closing it (flushes the file).
  std::string log() {
    VQcloseLogFileTvr(env_);
    return read("run.log");
  }

  std::string home_, dir_;
  pTVRenv env_ = nullptr;
  std::vector<pTVRenv> envs_;
  std::vector<Message> messages_;
};

// A script with the numbered messages it must raise and texts its log must
// (or must not) hold; suites instantiate Scripts with tables of them.
struct ScriptCase {
  const char *name;
  std::string script;
  std::vector<int> codes;
  std::vector<std::string> inLog;
  std::vector<std::string> notInLog = {};
};

inline void PrintTo(const ScriptCase &c, std::ostream *os) { *os << c.name; }

class Scripts : public HostTest, public ::testing::WithParamInterface<ScriptCase> {};
