// Scripts through the exported API: command recognition and the error limit,
// the small commands, SET, command and divert files, and the printer's and
// reader's edge cases. Each case is a script with the numbered messages it
// must raise and texts its log must (or must not) hold.
#include "host_fixture.h"

TEST_P(Scripts, RaiseTheirMessagesAndPrintTheirLines) {
  const ScriptCase &c = GetParam();
  EXPECT_EQ(run(c.script), TVR_OK);
  EXPECT_EQ(codes(), c.codes);
  std::string text = log();
  for (const std::string &s : c.inLog) EXPECT_NE(text.find(s), std::string::npos) << "missing: " << s;
  for (const std::string &s : c.notInLog) EXPECT_EQ(text.find(s), std::string::npos) << "unexpected: " << s;
}

namespace {

const ScriptCase kRecognition[] = {
    // GEN and GENERATE are GEN, GE is ambiguous, FREEZ is FREE (which needs a
    // model), MODELS is MODEL, NEWX is unknown, go is GO; GEN and GO without
    // a model say so.
    {"words", "GEN\nGE\nGENERATE\nFREEZ\nMODELS\nEND\nLOOK ALL\nNEWX\ngo\nQ\nNEWY",
     {5, 118, 5, 5, 5, 117, 5}, {}},
    {"comment_and_blank_lines", "! a comment\n\n   \nQUIT", {}, {}},
    {"one_command_per_line", "TERS VERB\nSET TERSEO", {}, {" Current value for parameter TERSEO is: 1"}},
    // Five unknown words, an abbreviation (which keeps the count), one more:
    // in batch mode the limit ends the run with message 8.
    {"batch_limit", "BAT\nA1\nA2\nA3\nA4\nA5\nDEBU\nA6\nNEWZ", {117, 117, 117, 117, 117, 5, 117, 8}, {}},
    {"full_word_restarts_count", "BAT\nA1\nA2\nA3\nA4\nA5\nDEBUG\nA6\nQUIT",
     {117, 117, 117, 117, 117, 5, 117}, {}},
    {"batch_toggled_twice", "BAT\nBAT\nA1\nA2\nA3\nA4\nA5\nA6\nA7", {117, 117, 117, 117, 117, 117, 117}, {}},
    {"edit_is_invalid", "EDIT\nQUIT", {117}, {}},
    {"needs_model", "LOOK 1 2\nSOLU\nHIDE\nDEBUG\nQUIT", {5, 5, 5, 5}, {}},
};
INSTANTIATE_TEST_SUITE_P(Recognition, Scripts, ::testing::ValuesIn(kRecognition),
                         [](const auto &info) { return std::string(info.param.name); });

const ScriptCase kSmallCommands[] = {
    {"width", "WIDTH 63\nWIDTH 801\nWIDTH 64\nWIDTH 800\nWIDTH\n\nQUIT", {106, 106, 106},
     {"  Minimum and maximum values for width are:   64  800", " Old value:      85\n New value:      64",
      " Old value:      64\n New value:     800"}},
    {"page", "PAGE 0\nPAGE -1\nPAGE X\nPAGE 3\nQUIT", {61},
     {" Old value:       0\n New value:       0", " Old value:       0\n New value:       3"}},
    {"iptol", "IPTOL 1\nIPTOL 1.5\nIPTOL -0.5\nQUIT", {61, 61},
     {" Old value:      0.10000000E-04\n New value:       1.0000000\n"}},
    {"trace", "TRACE 9\nTRACE -3\nTRACE 2.7\nTRACE ABC\nQUIT", {},
     {" Old value:       0\n New value:       5", " Old value:       5\n New value:      -3",
      " Old value:      -3\n New value:       2"}},
    {"time", "TIME\nQUIT", {}, {"  Cumulative HR:MIN:SEC =   0: 0:"}},
    {"mem", "MEM\nQUIT", {}, {"  Total generator memory" + std::string(14, ' ') + "33554432\n",
                     "  Current handle usage" + std::string(23, ' ') + "2\n"}},
    {"genl", "GENL\nQUIT", {61}, {}},
    {"credentials_never_printed", "DBUID scott\nDBPWD tiger\nQUIT", {}, {}, {"tiger"}},
    {"echo_keeps_passwords_out", "SET ECHOIN 1\nTrace 1\nDBPWD tiger\nDBPWD\nlion\nQUIT", {},
     {": Trace 1\n", ": DBPWD\n"}, {"tiger", "lion"}},
};
INSTANTIATE_TEST_SUITE_P(SmallCommands, Scripts, ::testing::ValuesIn(kSmallCommands),
                         [](const auto &info) { return std::string(info.param.name); });

const ScriptCase kSet[] = {
    {"by_number", "SET 23 1\nQUIT", {}, {"   Parameter        Old Value     New Value\n    TERSEO             0             1"}},
    {"index_zero", "SET 0 1", {128, 61}, {"  The parameter index must be between 1 and 138."}},
    {"index_too_large", "SET 139 1", {128, 61}, {}},
    {"index_not_whole", "SET 2.5 1", {128, 61}, {}},
    {"six_characters_of_a_longer_word", "SET ILFTOLX 1e-6\nQUIT", {},
     {"    ILFTOL         0.300000E-05  0.100000E-05"}},
    {"unknown_name", "SET ECHO 1", {130, 61}, {"  The following parameter name was not recognized: ECHO 1"}},
    {"integer_not_whole", "SET ITRLIM 2.5", {129},
     {"  An integer value was expected in the range of:\n             0 to +inf."}},
    {"integer_below_minimum", "SET ITRLIM -1", {129}, {}},
    {"integer_clamped", "SET ITRLIM 3000000000\nQUIT", {}, {"    ITRLIM             0    2147483640"}},
    {"linlen_below_minimum", "SET LINLEN 0", {129}, {"            64 to          800"}},
    {"minimum_minus_one", "SET SPMAXS -1\nQUIT", {}, {"    SPMAXS         40000            -1"}},
    {"hurdle_none", "SET HURDLE 5\nSET HURDLE NONE\nQUIT", {}, {"    HURDLE              NONE       5.00000", "    HURDLE           5.00000          NONE"}},
    {"hurdle_none_spaced", "SET HURDLE N O N E\nQUIT", {}, {"    HURDLE              NONE          NONE"}},
    {"none_for_a_double", "SET ILFTOL NONE", {129}, {"  A decimal value was expected in the range of:"}},
    {"double_above_maximum", "SET STARTP 5e30", {129}, {}},
    {"beyond_largest_number", "SET ILFTOL 1e400", {129}, {}},
    {"show_current", "SET ILFTOL", {},
     {" Current value for parameter ILFTOL is: 3e-06\n        Default value for parameter is: 3e-06"}},
    {"defaults", "SET TERSEO 1\nSET DEFAULTS\nSET TERSEO", {},
     {" Default parameter values restored.", " Current value for parameter TERSEO is: 0"}},
    {"xsolver_zero", "SET XSOLVR 0\nQUIT", {}, {"    XSOLVR             0             0", "   New module name:\n"}},
    {"empty_answer", "SET", {61}, {}},
};
INSTANTIATE_TEST_SUITE_P(Set, Scripts, ::testing::ValuesIn(kSet),
                         [](const auto &info) { return std::string(info.param.name); });

const ScriptCase kOutput[] = {
    // The printer keeps at most LINLEN - 1 characters and cuts trailing blanks.
    {"line_width", "SET LINLEN 64\nNEWX_" + std::string(90, 'A') + "\nQUIT", {117},
     {"  Invalid command: NEWX_" + std::string(39, 'A') + "\n"}},
    {"terse_three_silences", "SET TERSEO 3\nNEWX\nQUIT", {}, {}, {"[Error Code:"}},
    {"status_free_message_heading", "NEWX\nQUIT", {117}, {" \n [Error Code:  117]\n \n  Invalid command: NEWX\n"}},
};
INSTANTIATE_TEST_SUITE_P(Output, Scripts, ::testing::ValuesIn(kOutput),
                         [](const auto &info) { return std::string(info.param.name); });

using CommandFiles = HostTest;

TEST_F(CommandFiles, TakeReturnsToTheScriptAtItsEnd) {
  write("a.txt", "TRACE 1\nTAKE b.txt\nTRACE 3");  // no final line end, no QUIT
  write("b.txt", "TRACE 2\n");
  EXPECT_EQ(run("TAKE a.txt\nTRACE 4\nQUIT"), TVR_OK);
  EXPECT_TRUE(messages_.empty());
  std::string text = log();
  size_t p1 = text.find(" New value:       1"), p2 = text.find(" New value:       2"),
         p3 = text.find(" New value:       3"), p4 = text.find(" New value:       4");
  ASSERT_NE(p4, std::string::npos);
  EXPECT_TRUE(p1 < p2 && p2 < p3 && p3 < p4);
}

TEST_F(CommandFiles, EleventhNestedTakeRaisesSixAndReadingGoesOn) {
  for (int i = 1; i <= 11; ++i)
    write("t" + std::to_string(i) + ".txt", "TAKE t" + std::to_string(i + 1) + ".txt\nNEW" + std::to_string(i) + "\n");
  write("t12.txt", "QUIT\n");
  EXPECT_EQ(run("TAKE t1.txt\nQUIT"), TVR_OK);
  // t10's TAKE would open an eleventh level and is refused; then each
  // level's unknown word follows, innermost first, up to the error limit.
  std::vector<int> expected = {6};
  for (int i = 0; i < 5; ++i) expected.push_back(117);
  expected.push_back(117);  // the sixth error in a TAKE file: message 8 follows
  expected.push_back(8);
  EXPECT_EQ(codes(), expected);
}

TEST_F(CommandFiles, ErrorLimitInTakeFileRevertsToTheScript) {
  write("bad.txt", "X1\nX2\nX3\nX4\nX5\nX6\nX7\n");
  EXPECT_EQ(run("TAKE bad.txt\nNEWW\nQUIT"), TVR_OK);
  EXPECT_EQ(codes(), (std::vector<int>{117, 117, 117, 117, 117, 117, 8, 117}));
}

TEST_F(CommandFiles, MissingFilesAndUpperCaseFallback) {
  write("UPPER.TXT", "TRACE 2\n");
  EXPECT_EQ(run("TAKE upper.txt\nTAKE missing.txt\nDIVERT no/such/dir/out.txt\nQUIT"), TVR_OK);
  EXPECT_EQ(codes(), (std::vector<int>{7, 7, 139}));
  EXPECT_NE(messages_[0].text.find("    missing.txt"), std::string::npos);
  EXPECT_NE(messages_[2].text.find("  Divert command failed. Unable to open file:"), std::string::npos);
  EXPECT_NE(log().find(" New value:       2"), std::string::npos);
}

TEST_F(CommandFiles, DivertStackAndMessagesPrintedTwice) {
  EXPECT_EQ(run("DIVERT one.txt\nDIVERT two.txt\nRVRT\nMEM\nNEWX\nRVRT\nRVRT\nMEM\nQUIT"), TVR_OK);
  EXPECT_EQ(codes(), (std::vector<int>{117}));  // the callback hears the message once
  std::string one = read("one.txt"), two = read("two.txt"), text = log();
  EXPECT_NE(one.find("Total generator memory"), std::string::npos);
  EXPECT_EQ(two, "");
  EXPECT_NE(one.find("[Error Code:  117]"), std::string::npos);
  EXPECT_NE(text.find("[Error Code:  117]"), std::string::npos);
  EXPECT_NE(text.find("Total generator memory"), std::string::npos);  // the second MEM, after reverting
}

TEST_F(CommandFiles, RunEndClosesOpenDiversionsAndTakeFiles) {
  write("t.txt", "DIVERT d1.txt\nDIVERT d2.txt\nMEM\nQUIT\n");
  EXPECT_EQ(run("TAKE t.txt"), TVR_OK);
  EXPECT_EQ(run("MEM\nQUIT"), TVR_OK);  // the next run prints to the log again
  EXPECT_NE(read("d2.txt").find("Total generator memory"), std::string::npos);
  EXPECT_NE(log().find("Total generator memory"), std::string::npos);
}

TEST_F(CommandFiles, AutomaticCommandFileRunsFirstInEveryRun) {
  write("AUTOTV.DAT", "TRACE 4\n");
  EXPECT_EQ(run("TRACE 1\nQUIT"), TVR_OK);
  EXPECT_EQ(run("QUIT"), TVR_OK);
  std::string text = log();
  size_t auto1 = text.find(" Old value:       0\n New value:       4");
  size_t script = text.find(" Old value:       4\n New value:       1");
  size_t auto2 = text.find(" Old value:       1\n New value:       4");
  ASSERT_NE(auto2, std::string::npos);
  EXPECT_TRUE(auto1 < script && script < auto2);
}

TEST_F(CommandFiles, PauseConsumesTheNextScriptLine) {
  EXPECT_EQ(run("PAUSE Hello world\nNEWX\nPAUSE\nNEWY\nNEWZ\nQUIT"), TVR_OK);
  EXPECT_EQ(codes(), (std::vector<int>{117}));
  EXPECT_NE(messages_[0].text.find("NEWZ"), std::string::npos);
}

TEST_F(CommandFiles, OverlongLineIsReportedAndItsRestDropped) {
  std::string line = "TRACE 1" + std::string(800, ' ') + "NEWX";
  EXPECT_EQ(run(line + "\nQUIT"), TVR_OK);
  EXPECT_EQ(codes(), (std::vector<int>{3}));  // the rest never runs as a command
  EXPECT_NE(messages_[0].text.find("  so that line length does not exceed: 800"), std::string::npos);
  write("long.txt", line + "\nTRACE 2\n");
  messages_.clear();
  EXPECT_EQ(run("TAKE long.txt\nQUIT"), TVR_OK);
  EXPECT_EQ(codes(), (std::vector<int>{3}));
}

}  // namespace

namespace {

class ConfigFile : public HostTest {
 protected:
  void TearDown() override {
    unsetenv("TEVRO64_1_CNF_FILE");
    unsetenv("TEVRO_1_HOME");
    HostTest::TearDown();
  }
};

TEST_F(ConfigFile, FreezeWithDefaultsWritesOnlyTheHeader) {
  EXPECT_EQ(run("FREEZE\nQUIT"), TVR_OK);
  EXPECT_EQ(read("TEVRO.CNF"), "! TEVRO Custom Configuration Data:\n");
  EXPECT_NE(log().find("  Parameters successfully saved to file:\n   TEVRO.CNF\n"), std::string::npos);
}

TEST_F(ConfigFile, FrozenValuesHoldInLaterRunsAndOtherEnvironments) {
  EXPECT_EQ(run("SET ILFTOL 3e-5\nSET TIMLIM 60\nFREEZE\nQUIT"), TVR_OK);
  EXPECT_EQ(read("TEVRO.CNF"), "! TEVRO Custom Configuration Data:\nILFTOL=  0.30000000E-04\nTIMLIM=  60\n");
  pTVRenv other = make_env("other.log");
  EXPECT_EQ(run("SET TIMLIM", other), TVR_OK);
  VQcloseLogFileTvr(other);
  EXPECT_NE(read("other.log").find(" Current value for parameter TIMLIM is: 60"), std::string::npos);
}

TEST_F(ConfigFile, FreezeSavesSettingsChangedByTheSmallCommands) {
  EXPECT_EQ(run("WIDTH 100\nPAGE 30\nTERS\nIPTOL 0.5\nFREEZE\nQUIT"), TVR_OK);
  EXPECT_EQ(read("TEVRO.CNF"), "! TEVRO Custom Configuration Data:\nIPTOLR=  0.50000000    \nLENPAG=  30\n"
                               "LINLEN=  100\nTERSEO=  1\n");
}

TEST_F(ConfigFile, FreezeWithoutAWritablePlaceRaises131) {
  // A working directory that no longer exists holds no file.
  ASSERT_EQ(system("mkdir gone"), 0);
  ASSERT_EQ(chdir("gone"), 0);
  ASSERT_EQ(rmdir((dir_ + "/gone").c_str()), 0);
  pTVRenv e = make_env((dir_ + "/gone.log").c_str());
  messages_.clear();
  EXPECT_EQ(run("SET TIMLIM 5\nFREEZE\nQUIT", e), TVR_OK);
  EXPECT_EQ(chdir(dir_.c_str()), 0);
  EXPECT_EQ(codes(), (std::vector<int>{131}));
}

TEST_F(ConfigFile, ReadingRules) {
  struct Case {
    const char *file;
    std::vector<int> codes;
    const char *shown;
  } cases[] = {
      {"TIMLIM=  60\n", {}, "is: 60"},
      {"timlim=  60\n", {}, "is: 0"},
      {"TIMLIM=abc\nITRLIM=  5\n", {132}, "is: 0"},
      // A name without a value is an error; the lines after it are still read.
      {"TIMLIM=\nTIMLIM=  9\n", {132}, "is: 9"},
      // A carriage return before the line end reads as a blank.
      {"TIMLIM=  60\r\n", {}, "is: 60"},
      {"TIMLIM=  -4\n", {129, 132}, "is: 0"},
  };
  for (const Case &c : cases) {
    messages_.clear();
    write("TEVRO.CNF", c.file);
    pTVRenv e = make_env("case.log");
    EXPECT_EQ(run("SET TIMLIM", e), TVR_OK);
    VQcloseLogFileTvr(e);
    EXPECT_EQ(codes(), c.codes) << c.file;
    EXPECT_NE(read("case.log").find(std::string(" Current value for parameter TIMLIM ") + c.shown), std::string::npos)
        << c.file;
  }
}

TEST_F(ConfigFile, EnvironmentVariablesChooseTheFile) {
  ASSERT_EQ(system("mkdir home && printf 'TIMLIM=  7\\n' > home/TEVRO.CNF"), 0);
  setenv("TEVRO64_1_CNF_FILE", (dir_ + "/missing.cnf").c_str(), 1);
  setenv("TEVRO_1_HOME", (dir_ + "/home").c_str(), 1);
  pTVRenv e = make_env("case.log");
  EXPECT_EQ(run("SET TIMLIM", e), TVR_OK);  // the variable's file is missing: the home directory's is read
  VQcloseLogFileTvr(e);
  EXPECT_NE(read("case.log").find(" Current value for parameter TIMLIM is: 7"), std::string::npos);
  unsetenv("TEVRO_1_HOME");
  pTVRenv f = make_env("case2.log");
  EXPECT_EQ(run("SET TIMLIM 8\nFREEZE\nQUIT", f), TVR_OK);  // nothing found: FREEZE writes the variable's path
  EXPECT_EQ(read("missing.cnf"), "! TEVRO Custom Configuration Data:\nTIMLIM=  8\n");
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
