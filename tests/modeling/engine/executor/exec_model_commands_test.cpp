// Model commands in CALC statements: the checks made before the solve
// driver is called, and the solver log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exec_fixture.h"

namespace {

const char *kModel = "MODEL:\nSUBMODEL M1:\n MIN = X + Y;\n X + Y >= 1;\nENDSUBMODEL\nEND\n";

struct Commands : ExecModel {
  Commands() { EXPECT_TRUE(compile(kModel)); }
  int calc(const std::vector<int32_t> &words) { return run_words(words, -1); }
};

TEST(ExecModelCommands, ArgumentsAreCheckedBeforeTheDriver) {
  Commands m;
  struct Case {
    std::vector<int32_t> words;
    int error;
  } cases[] = {
      {cat({pushn(1), {165, 1}}), 27},                     // @SMPS( 1)
      {cat({pushstr("f.smps"), pushn(2), {165, 2}}), 114},  // a number where a submodel belongs
      {cat({pushn(1), {152, 1}}), 27},                      // @SMPI( 1)
      {cat({pushstr("3"), {166, 0}}), 101},                 // @GENSCENE of a text
      {cat({pushn(3), pushn(1), {166, 1}}), 101},           // a number where a submodel belongs
      {{326}, 139},                                         // @NEXTKBEST without binary variables
  };
  for (const Case &c : cases) EXPECT_EQ(m.calc(c.words), c.error) << c.words.back();
}

TEST(ExecModelCommands, SolverLog) {
  Commands m;
  EXPECT_EQ(m.calc(cat({pushstr("con"), {333, 1}})), 0);
  EXPECT_NE(m->solver_log_to_console, 0);
  EXPECT_NE(m->solver_log_open & 1, 0);
  EXPECT_EQ(m.calc({333, 0}), 0);
  EXPECT_EQ(m->solver_log_open & 1, 0);
  // A name is cut to its first 798 characters; a file that cannot be
  // opened is error 75 naming it.
  const std::string dir = testing::TempDir() + "no_such_dir_for_the_log/";
  const std::string name = dir + std::string(900, 'a');
  EXPECT_EQ(m.calc(cat({pushstr(name), {333, 1}})), 75);
  std::string shown(m.err.text1, sizeof m.err.text1);
  EXPECT_EQ(shown.substr(0, 798), name.substr(0, 798));
  EXPECT_EQ(shown[798], ' ');
  EXPECT_EQ(m.calc(cat({pushn(1), {333, 1}})), 27);
}

}  // namespace
