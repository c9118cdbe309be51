// Scripts that enter, list, edit, save and hide model text, and the commands
// around it (APISET, RANGE, BIP, STATS, HELP, COM and CAT), through the
// exported API only.
#include <algorithm>

#include "host_fixture.h"

namespace {

std::string numbered(int from, int to) {
  std::string s;
  for (int k = from; k <= to; ++k) s += "line" + std::to_string(k) + "\n";
  return s;
}

const std::string kLong = "X = " + std::string(66, '1') + ";";  // 70 characters

const ScriptCase kEditing[] = {
    {"command_line_is_line_one", "MODEL: X = 1;\nY = 2;\nEND\nLOOK ALL\nQUIT", {}, {"\n1]MODEL: X = 1;\n2]Y = 2;\n"}},
    {"command_word_alone_stores_nothing", "MODEL\nX=1;\nEND\nLOOK ALL\nQUIT", {}, {"\n1]X=1;\n \n"}, {"]MODEL"}},
    {"end_with_semicolon_is_text", "MODEL\nEND;\ne n d\nLOOK ALL\nQUIT", {}, {"\n1]END;\n \n"}},
    {"listing_prefixes_stripped", "MODEL\n  12]  X = 1;\n]Y=2;\n  7]\n123\nEND\nLOOK ALL\nQUIT", {},
     {"\n1]  X = 1;\n2]Y=2;\n3]\n4]123\n"}},
    {"native_syntax_keeps_end", "MAX 2X\nST\nX<1\nend\nLOOK ALL\nQUIT", {}, {"\nMAX 2X\nST\nX<1\nend\n"}, {"1]"}},
    {"same_text_with_model_has_no_end", "MODEL\nX<1;\nend\nLOOK ALL\nQUIT", {}, {"\n1]X<1;\n \n"}, {"2]"}},
    {"extend_appends", "MODEL\na;\nEND\nEXT\nb;\nEND\nLOOK ALL\nQUIT", {}, {"\n1]a;\n2]b;\n"}},
    {"delete_lines", "MODEL\na\nb\nc\nd\ne\nEND\nDEL 2 3\nLOOK ALL\nQUIT", {}, {"\n1]a\n2]d\n3]e\n"}},
    {"look_numbers_two_digits_wide", "MODEL\n" + numbered(1, 12) + "END\nLOOK 8 12\nQUIT", {},
     {"\n 8]line8\n 9]line9\n10]line10\n11]line11\n12]line12\n"}},
    {"look_line_too_long", "MODEL\nshort\n" + kLong + "\nEND\nWIDTH 64\nLOOK ALL\nQUIT", {113},
     {"1]short\n", "following line is too long:       2"}},
    {"alter_ignores_case", "MODEL\nABcab\nEND\nALT 1 'ab'X'\nLOOK ALL\nQUIT", {}, {"\n1]XcX\n"}, {"1]ABcab"}},
    {"alter_keeps_blanks", "MODEL\nA B C\nEND\nALTER ALL \"A B\"x y\"\nLOOK ALL\nQUIT", {}, {"\n1]x y C\n"}},
    {"alter_asks_for_strings", "MODEL\nabc\nEND\nALT 1\n'b'B'\nLOOK ALL\nQUIT", {}, {"\n1]aBc\n"}},
    {"alter_emptying_a_line_stops", "MODEL\nxab\nab\nab\nEND\nALT ALL 'ab''\nLOOK ALL\nQUIT", {348},
     {"\n1]x\n2]ab\n3]ab\n"}},
    {"alter_empty_old_string", "MODEL\nab\nEND\nALT 1 ''X'\nLOOK ALL\nQUIT", {61}, {"\n1]ab\n"}},
    {"alter_missing_delimiter", "MODEL\nab\nEND\nALT 1 ab X\nQUIT", {61}, {}},
    {"plain_extend_of_hidden_model_refused",
     "MODEL\n" + std::string(70, 'x') + "\nEND\nHIDE\npw\npw\nEXT\nQUIT", {61}, {}},
    {"hidden_extend_of_visible_model_refused", "MODEL\nx;\nEND\nHEXT\nQUIT", {61}, {}},
    {"deleting_every_line_unhides",
     "MODEL\n" + std::string(70, 'x') + "\nEND\nHIDE\npw\npw\nDEL ALL\nEXT\nq;\nEND\nLOOK ALL\nQUIT", {},
     {"\n1]q;\n"}},
    {"hidden_model_refuses_look", "MODEL\n" + std::string(70, 'x') + "\nEND\nHIDE\npw\npw\nLOOK ALL\nHIDE\nno\n"
     "HIDE\npw\nLOOK ALL\nQUIT", {111, 112}, {"1]" + std::string(70, 'x')}},
    {"script_ends_inside_the_model", "MODEL\nx = 1;", {387}, {}},
};
INSTANTIATE_TEST_SUITE_P(Editing, Scripts, ::testing::ValuesIn(kEditing),
                         [](const auto &info) { return std::string(info.param.name); });

const ScriptCase kCommands[] = {
    {"apiset_store_replace_and_list",
     "APISET 1234 INT 5\nAPISET 1234 DOUBLE 0.5\nAPISET 77 INT 1e12\nAPISET", {},
     {"   Index    Type           Value\n     1234    double      0.500000\n       77    int       2147483640\n"}},
    // After a refused answer the question is asked again: the next lines answer it.
    {"apiset_bad_identifiers", "APISET 0\n-3\n2.5\nDEFAULTS\nDEFAULT\nQUIT", {228, 228, 228, 228},
     {" Default Varko API parameter values restored."}, {"Custom Varko"}},
    {"apiset_bad_type_and_values",
     "APISET 5 LONG\nINT\n2.5\n-\n7\nQUIT", {229, 230, 230}, {"        5    int                7\n"}},
    {"apiset_default", "APISET 9 DOUBLE 1\nAPISET DEFAULT\nQUIT", {},
     {"        9    double", " Default Varko API parameter values restored."}},
    // The script ends before the type is given: nothing is stored.
    {"apiset_empty_answer_abandons", "APISET 9", {}, {}, {"        9"}},
    {"bip_sets_and_clears", "BIP 100\nBIP -5\nBIP NONE\nBIP NONE X\nBIP ABC\nQUIT", {61, 61},
     {" Bound on integer solution:       100.00000\n", " Bound on integer solution:      -5.0000000\n",
      " Bound on integer solution: NONE\n"}},
    {"range_checks", "RANGE\nMODEL\nx;\nEND\nRANGE\nQUIT", {5, 88}, {}},
    // Without a model the driver says so; with one, STATS generates it and
    // reports on it.
    {"stats_without_generated_model", "STATS\nMODEL\nMIN = X;\nEND\nSTATS\nQUIT", {5}, {}},
    // The tiny LP generates, loads and solves with no numbered message, and
    // the unchanged model is not generated again by the second GO.
    {"tiny_lp_generates_and_solves",
     "MODEL:\n TITLE 'Tiny LP';\n MIN = - X1 - X2;\n [C1] X1 + 2 * X2 <= 4;\n [C2] 3 * X1 + X2 <= 6;\nEND\n"
     "SET MREGEN 0\nGO\nTRACE 2\nGO\nQUIT",
     {}, {"MODELS COMPARE ... SKIPPING MODEL GENERATION..."}},
    // A parameter without a row of its own: no row marked, but the note.
    {"help_set_note_for_unlisted_parameter", "SET 138 3\nHELP SET\nQUIT", {},
     {"  (*) Tolerance not at default setting."}, {"\n  *"}},
};
INSTANTIATE_TEST_SUITE_P(Commands, Scripts, ::testing::ValuesIn(kCommands),
                         [](const auto &info) { return std::string(info.param.name); });

// The lines of the log between the two marker lines that TIME-free scripts
// cannot print: everything LOOK ALL listed.
std::string listing(const std::string &log, const std::string &first) {
  size_t a = log.find(first);
  if (a == std::string::npos) return {};
  size_t b = log.find("\n \n", a);
  return log.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

TEST_F(HostTest, SavedModelReadsBackIdenticallyAlsoForLongLines) {
  std::string lines = "! a comment;\n   MAX = 3 * X + 2 * Y;\n\tX + Y <= 4;\n" + std::string(150, 'z') + ";\n";
  for (int k = 0; k < 120; ++k) lines += "C" + std::to_string(k) + ": X <= " + std::to_string(k) + ";\n";
  EXPECT_EQ(run("WIDTH 800\nMODEL\n" + lines + "END\nLOOK ALL\nWIDTH 64\nSAVE saved.tvr\nQUIT"), TVR_OK);
  std::string first = log();
  std::string saved = read("saved.tvr");
  EXPECT_EQ(saved.substr(0, 8), " MODEL:\n");
  EXPECT_NE(saved.find("  4]" + std::string(150, 'z') + ";\n"), std::string::npos);  // whole, not cut at 64
  pTVRenv other = make_env("other.log");
  EXPECT_EQ(run("WIDTH 800\nTAKE saved.tvr\nLOOK ALL\nQUIT", other), TVR_OK);
  VQcloseLogFileTvr(other);
  std::string second = read("other.log");
  std::string a = listing(first, "  1]! a comment;"), b = listing(second, "  1]! a comment;");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a.find("  3] X + Y <= 4;\n"), std::string::npos);  // a tab is stored as a blank
  EXPECT_TRUE(messages_.empty()) << messages_.size();
}

TEST_F(HostTest, HiddenModelSavedAndReadInAFreshEnvironment) {
  const std::string model = "MODEL\n! product mix;\nMAX = 20 * X + 30 * Y;\nX <= 50;\nY <= 60;\nX + 2 * Y <= 120;\nEND\n";
  // Rows of 81 characters are written whole also at the smallest width.
  EXPECT_EQ(run(model + "WIDTH 64\nHIDE\nsesame\nsesame\nSAVE h1.txt\nSAVE h2.txt\nQUIT"), TVR_OK);
  std::string h1 = read("h1.txt");
  EXPECT_EQ(h1, read("h2.txt"));  // deterministic
  EXPECT_EQ(h1.substr(0, 10), " HMODEL2:\n");
  EXPECT_NE(h1.find("\n END\n"), std::string::npos);
  EXPECT_EQ(h1.find("MAX"), std::string::npos);
  EXPECT_EQ(h1.substr(10, 82).size(), 82u);
  EXPECT_EQ(h1[10 + 81], '\n');  // a full row: a blank and 80 digits
  pTVRenv fresh = make_env("fresh.log");
  messages_.clear();
  EXPECT_EQ(run("TAKE h1.txt\nLOOK ALL\nHIDE\nwrong\nHIDE\nsesame\nLOOK ALL\nQUIT", fresh), TVR_OK);
  VQcloseLogFileTvr(fresh);
  EXPECT_EQ(codes(), (std::vector<int>{111, 112}));  // hidden, with the saver's password
  std::string shown = read("fresh.log");
  EXPECT_NE(shown.find("1]! product mix;\n2]MAX = 20 * X + 30 * Y;\n3]X <= 50;\n4]Y <= 60;\n5]X + 2 * Y <= 120;\n6]\n"),
            std::string::npos)
      << shown;
}

TEST_F(HostTest, HiddenSaveNeedsSixtyFourCharactersAndWellFormedRecords) {
  const std::string c63 = std::string(63, 'a'), c64 = std::string(64, 'a');
  EXPECT_EQ(run("MODEL\n" + c63 + "\nEND\nHIDE\npw\npw\nSAVE s63.txt\nQUIT"), TVR_OK);
  EXPECT_EQ(codes(), (std::vector<int>{115}));
  messages_.clear();
  pTVRenv e = make_env("e.log");
  EXPECT_EQ(run("MODEL\n" + c64 + "\nEND\nHIDE\npw\npw\nSAVE s64.txt\nQUIT", e), TVR_OK);
  EXPECT_TRUE(messages_.empty());
  std::string rec = read("s64.txt");
  // Lower-case digits are not digits: the record is malformed.
  std::string lower = rec;
  std::transform(lower.begin() + 10, lower.end() - 6, lower.begin() + 10, ::tolower);
  write("lower.txt", lower);
  write("cut.txt", rec.substr(0, 30) + "\n END\n");
  write("empty.txt", " HMODEL2:\n END\n");
  pTVRenv f = make_env("f.log");
  EXPECT_EQ(run("TAKE lower.txt\nTAKE cut.txt\nTAKE empty.txt\nTAKE s64.txt\nHEXT\n" + rec.substr(10) +
                    "HIDE\npw\nLOOK ALL\nQUIT",
                f),
            TVR_OK);
  VQcloseLogFileTvr(f);
  EXPECT_EQ(codes(), (std::vector<int>{137, 137, 137}));
  // The empty line between the two texts is lost: two carriage returns end one line.
  EXPECT_NE(read("f.log").find("1]" + c64 + "\n2]" + c64 + "\n3]\n"), std::string::npos) << read("f.log");
}

TEST_F(HostTest, HelpWhileDivertedReachesBothUnits) {
  EXPECT_EQ(run("DIV d.txt\nHELP QUIT\nCOM\nRVRT\nQUIT"), TVR_OK);
  std::string diverted = read("d.txt"), terminal = log();
  for (const std::string &s : {std::string("  QUIT command:\n"), std::string("   7) Quit\n      QUIT\n")}) {
    EXPECT_NE(diverted.find(s), std::string::npos) << s;
    EXPECT_NE(terminal.find(s), std::string::npos) << s;
  }
}

// HELP, COM and CAT against their expected texts at widths 64 and 85.
TEST_F(HostTest, HelpAndCommandListsMatchTheirExpectedTexts) {
  const std::string dir = TEVRO_TEST_DATA;
  for (int width : {64, 85}) {
    std::string name = "help" + std::to_string(width);
    pTVRenv e = make_env(name + ".log");
    EXPECT_EQ(run("WIDTH " + std::to_string(width) +
                      "\nHELP\nHELP MODEL\nHELP RVRT\nHELP REV\nHELP TRACE\nHELP VERSION\nHELP DEL\nHELP SET\n"
                      "HELP APISET\nHELP PICTURE\nCOM\nCAT\n2.7\n9\nx\nQUIT",
                  e),
              TVR_OK);
    VQcloseLogFileTvr(e);
    std::string got = read(name + ".log");
    size_t start = got.find(" Old value:");
    ASSERT_NE(start, std::string::npos);
    got = got.substr(got.find(" \n", start) + 2);
    std::string expected = read(dir + "/" + name + ".txt");
    if (std::getenv("TEVRO_WRITE_EXPECTED")) write(dir + "/" + name + ".txt", got);
    EXPECT_EQ(got, expected) << name;
  }
}

}  // namespace
