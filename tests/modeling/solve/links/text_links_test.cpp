// Text data links through whole model texts: values read from fixture files
// while the model compiles and while CALC sections run, the files kept open
// between reads, and the text writer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../engine/compiler/compiler_fixture.h"
#include "modeling/solve/links/text_links.h"

namespace {

// A compiler engine working in a fresh temporary folder that holds the
// fixture files.
struct TextEngine : CompilerEngine {
  std::filesystem::path dir, saved;
  TextEngine() {
    saved = std::filesystem::current_path();
    dir = std::filesystem::temp_directory_path() /
          ("tvr_text_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  ~TextEngine() {
    shutfi_(wa.get(), 0);
    std::filesystem::current_path(saved);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void file(const std::string &name, const std::string &text) { std::ofstream(name) << text; }
  std::string read(const std::string &name) {
    std::ifstream in(name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int message() const { return wa->LastMessageNumber; }
};

// A model of the sets and the DATA or CALC text given, compiled in a folder
// holding the fixture files; the CALC section's output is returned.
struct Case {
  const char *name;
  std::vector<std::pair<std::string, std::string>> files;
  std::string sets;     // SETS section body
  std::string data;     // DATA section body
  std::string calc;     // CALC section body
  std::string output;   // expected console output ("" when a message is expected)
  int message;          // expected numbered message, -1 none
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class TextModels : public ::testing::TestWithParam<Case> {};

TEST_P(TextModels, ReadAsTheModelTextWouldGiveThem) {
  const Case &c = GetParam();
  TextEngine e;
  for (const auto &f : c.files) e.file(f.first, f.second);
  std::string text = "MODEL:\n";
  if (!c.sets.empty()) text += "SETS:\n" + c.sets + "\nENDSETS\n";
  if (!c.data.empty()) text += "DATA:\n" + c.data + "\nENDDATA\n";
  if (!c.calc.empty()) text += "CALC:\n" + c.calc + "\nENDCALC\n";
  text += "END\n";
  bool ok = e.compile(text);
  std::string out = e.output();
  if (c.message < 0) {
    EXPECT_TRUE(ok) << out;
    EXPECT_EQ(out, c.output);
  } else {
    EXPECT_FALSE(ok) << out;
    EXPECT_EQ(e.message(), c.message) << out;
  }
}

const std::string kWriteXyz = "@WRITE( X, ' ', Y, ' ', Z, @NEWLINE( 1));";

INSTANTIATE_TEST_SUITE_P(
    Data, TextModels,
    ::testing::Values(
        // The last value ends the file: it is closed, and the next read of
        // the same name starts again at its first line.
        Case{"ScalarsTwiceFromOneFile", {{"f.txt", "1 2 3\n"}}, "", " X, Y, Z = @TEXT( 'f.txt');\n U = @TEXT( 'f.txt');",
             kWriteXyz + " @WRITE( U, @NEWLINE( 1));", "1 2 3\n1\n", -1},
        Case{"SetAndAttributeAlternate", {{"f.txt", "a 1 b 2 c 3\n"}}, " S: A;", " S, A = @TEXT( 'f.txt');",
             "@FOR( S( I): @WRITE( S( I), '=', A( I), ' ')); @WRITE( @NEWLINE( 1));", "A=1 B=2 C=3 \n", -1},
        Case{"TwoAttributesAreTransposed", {{"f.txt", "1 10 2 20\n"}}, " S / P Q/: A, B;", " A, B = @TEXT( 'f.txt');",
             "@WRITE( A( 1), ' ', A( 2), ' ', B( 1), ' ', B( 2), @NEWLINE( 1));", "1 2 10 20\n", -1},
        Case{"TableForm", {{"f.txt", "x 1 2\ny 3 4\n"}}, " S; T / t1 t2/; D( S, T): A;", " S, A = @TEXT( 'f.txt');",
             "@FOR( D( I, J): @WRITE( S( I), A( I, J), ' ')); @WRITE( @NEWLINE( 1));", "X1 X2 Y3 Y4 \n", -1},
        // Comments run from "!" to ";" across lines; tabs and commas separate;
        // a quoted name keeps its blank until it is normalised.
        Case{"CommentsTabsCommasQuotes",
             {{"f.txt", "! cities\nand more ; 'New York'\t5,\n 'la' ! x\n;6\n"}}, " S: A;", " S, A = @TEXT( 'f.txt');",
             "@FOR( S( I): @WRITE( S( I), '=', A( I), ' ')); @WRITE( @NEWLINE( 1));", "NEW_YORK=5 LA=6 \n", -1},
        // With two values wanted a line of three succeeds; a third value on a
        // following line is too many.
        Case{"StopsAtTheCountWithinALine", {{"f.txt", "1 2 3\n"}}, "", " X, Y = @TEXT( 'f.txt');",
             "@WRITE( X, ' ', Y, @NEWLINE( 1));", "1 2\n", -1},
        Case{"TooManyValuesOnTheNextLine", {{"f.txt", "1 2\n3\n"}}, "", " X, Y = @TEXT( 'f.txt');", "", "", 59},
        Case{"MissingFile", {}, "", " X = @TEXT( 'none.txt');", "", "", 55},
        Case{"TwoFileArguments", {{"f.txt", "1\n"}}, "", " X = @TEXT( 'f.txt', 'g.txt');", "", "", 60},
        Case{"InvalidNumber", {{"f.txt", "1 x2\n"}}, "", " X, Y = @TEXT( 'f.txt');", "", "", 57},
        Case{"UnterminatedQuote", {{"f.txt", "'abc 1\n"}}, " S: A;", " S, A = @TEXT( 'f.txt');", "", "", 57},
        Case{"TooFewValues", {{"f.txt", "1\n"}}, "", " X, Y = @TEXT( 'f.txt');", "", "", 29},
        Case{"SpreadsheetRefused", {}, "", " X = @OLE( 'b.xls', 'r');", "", "", 148},
        Case{"DatabaseRefused", {}, "", " X = @ODBC( 'src', 't', 'c');", "", "", 150}),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Calc, TextModels,
    ::testing::Values(
        // Files stay open between reads: each @READLN takes the next line.
        Case{"ReadlnWalksTheFile", {{"f.txt", "1\n2\n3 4\n"}}, "", "",
             "X = @READLN( 'f.txt'); Y = @READLN( 'f.txt'); Z = @READLN( 'f.txt', 0);" + kWriteXyz, "1 2 3\n", -1},
        Case{"ReadlnLineLimit", {{"f.txt", "1\n2\n3\n"}}, "", "", "X, Y, Z = @READLN( 'f.txt', 2);", "", 29},
        // Two markers with a blank between them count as one; the rest of the
        // line waits for the next record-marker read.
        Case{"ReadrmRecords", {{"f.txt", "1 2 ~ ~ 3 4 ~\n"}}, "", "",
             "X, Y = @READRM( 'f.txt', '~'); Z, W = @READRM( 'f.txt', '~');"
             " @WRITE( X, Y, Z, W, @NEWLINE( 1));", "1234\n", -1},
        Case{"ReadrmWordMarker", {{"f.txt", "1 2end 3 END\n"}}, "", "",
             "X, Y = @READRM( 'f.txt', 'END'); Z = @READRM( 'f.txt', 'end');" + kWriteXyz, "1 2 3\n", -1},
        // The current file serves a read without a file argument.
        Case{"TextWithoutFileContinuesTheCurrentOne", {{"f.txt", "1 2\n3 4\n"}}, "", "",
             "X, Y = @READLN( 'f.txt'); Z = @TEXT();" + kWriteXyz, "1 2 3\n", -1},
        Case{"TextWithoutAnyFile", {}, "", "", "X = @TEXT();", "", 55},
        Case{"SetAndAttributeAtRunTime", {{"f.txt", "a 1 b 2\n"}}, " S: A;", "",
             "S, A = @TEXT( 'f.txt'); @FOR( S( I): @WRITE( S( I), A( I))); @WRITE( @NEWLINE( 1));", "A1B2\n", -1},
        // An attribute over another set than the one read never takes more
        // values than were read for it.
        Case{"AttributeOfAnotherSetCountMismatch", {{"f.txt", "a 1 b 2 c 3\n"}}, " S; T / p q/: A;", "",
             "S, A = @TEXT( 'f.txt');", "", 29},
        Case{"ReadlnNumericFile", {}, "", "", "X = @READLN( 5);", "", 375},
        Case{"PointerNeedsNumbers", {}, "", "", "X = @POINTER( 'a');", "", 217}),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

// Lines of any length are read whole: a value is never split where a line
// buffer would end.
TEST(TextLinks, LongLinesAreReadWhole) {
  TextEngine e;
  std::string line;
  for (int i = 1; i <= 1500; ++i) line += std::to_string(i) + ".25 ";
  e.file("long.txt", line + "\n");
  ASSERT_TRUE(e.compile("MODEL:\nSETS:\n S / 1..1500/: A;\nENDSETS\nDATA:\n A = @TEXT( 'long.txt');\nENDDATA\n"
                        "CALC:\n @WRITE( @SUM( S( I): A( I)), @NEWLINE( 1));\nENDCALC\nEND\n"))
      << e.output();
  EXPECT_EQ(e.output(), "1126125\n");
}

// The open-file list holds 256 files; the next one is refused (message 0 at
// run time), not an allocation failure, and names are compared whole.
TEST(TextLinks, OpenFileListLimit) {
  TextEngine e;
  std::vector<int> type = {kColumnNumber};
  TextReadValues values;
  // Names longer than 256 characters stay distinct.
  std::string prefix = std::string(130, 'a') + "/" + std::string(130, 'b') + "/f";
  std::filesystem::create_directories(std::string(130, 'a') + "/" + std::string(130, 'b'));
  for (int i = 1; i <= 257; ++i) {
    std::string name = prefix + std::to_string(i);
    e.file(name, "1\n2\n");
    int r = getextd3_(e.heap, e.wa.get(), kLinkOpReadln, name, 1, 1, type, 1, std::string(), 1, values);
    ASSERT_EQ(r, i <= 256 ? 0 : 6) << i;
  }
  EXPECT_EQ(isfileopen_(e.wa.get(), prefix + "1"), 1);
  // Closing one file frees its slot for the next.
  removefilefromlist_(e.wa.get(), isfileopen_(e.wa.get(), prefix + "7"));
  EXPECT_EQ(getextd3_(e.heap, e.wa.get(), kLinkOpReadln, prefix + "257", 1, 1, type, 1, std::string(), 1, values), 0);
  EXPECT_EQ(values.numbers, std::vector<double>{1});
  // A file still open continues where it stopped.
  EXPECT_EQ(getextd3_(e.heap, e.wa.get(), kLinkOpReadln, prefix + "2", 1, 1, type, 1, std::string(), 1, values), 0);
  EXPECT_EQ(values.numbers, std::vector<double>{2});
}

TEST(TextLinks, TransposeAndMarkers) {
  std::vector<double> b = {1, 2, 3, 4, 5, 6};
  transpose_(b, 2, 3);
  EXPECT_EQ(b, (std::vector<double>{1, 4, 2, 5, 3, 6}));
  transpose_(b, 1, 6);
  EXPECT_EQ(b, (std::vector<double>{1, 4, 2, 5, 3, 6}));
  EXPECT_EQ(cleaneorstr_(" e n d "), "END");
}

// Running text of an output list: numbers in the report form, no blank
// between values, a line per line feed, the rest after the last value.
TEST(TextLinks, WriterOfOutputLists) {
  TextEngine e;
  EvalOutputList &o = e.wa->eval_output;
  auto text = [&](const std::string &t) {
    o.itemKinds = static_cast<int *>(std::realloc(o.itemKinds, sizeof(int) * size_t(o.itemCount + 1)));
    o.itemPositions = static_cast<int64_t *>(std::realloc(o.itemPositions, sizeof(int64_t) * size_t(o.itemCount + 1)));
    o.text = static_cast<char *>(std::realloc(o.text, size_t(o.textLength) + t.size() + 1));
    std::memcpy(o.text + o.textLength, t.c_str(), t.size() + 1);
    o.itemKinds[o.itemCount] = 1;
    o.itemPositions[o.itemCount++] = o.textLength + 1;
    o.textLength += int64_t(t.size()) + 1;
  };
  auto number = [&](double v) {
    o.itemKinds = static_cast<int *>(std::realloc(o.itemKinds, sizeof(int) * size_t(o.itemCount + 1)));
    o.itemPositions = static_cast<int64_t *>(std::realloc(o.itemPositions, sizeof(int64_t) * size_t(o.itemCount + 1)));
    o.numbers = static_cast<double *>(std::realloc(o.numbers, sizeof(double) * size_t(o.numberCount + 1)));
    o.numbers[o.numberCount++] = v;
    o.itemKinds[o.itemCount] = 0;
    o.itemPositions[o.itemCount++] = o.numberCount;
  };
  text("x=");
  number(2.5);
  text("\nsecond\nrest");
  ASSERT_EQ(textwritewithilist_(e.heap, e.wa.get(), "o.txt", 'W'), 0);
  EXPECT_EQ(e.read("o.txt"), "x=2.500000\nsecond\nrest\n");
  ASSERT_EQ(textwritewithilist_(e.heap, e.wa.get(), "o.txt", 'a'), 0);
  EXPECT_EQ(e.read("o.txt"), "x=2.500000\nsecond\nrest\nx=2.500000\nsecond\nrest\n");
  ASSERT_EQ(textwritewithilist_(e.heap, e.wa.get(), "o.txt", 'W'), 0);
  EXPECT_EQ(e.read("o.txt"), "x=2.500000\nsecond\nrest\n");
  // A list longer than a line without line feeds: pieces of W - 2.
  o.itemCount = o.numberCount = 0;
  o.textLength = 0;
  text(std::string(1700, 'z'));
  ASSERT_EQ(textwritewithilist_(e.heap, e.wa.get(), "p.txt", 'W'), 0);
  EXPECT_EQ(e.read("p.txt"), std::string(798, 'z') + "\n" + std::string(798, 'z') + "\n" + std::string(104, 'z') + "\n");
  EXPECT_EQ(textwritewithilist_(e.heap, e.wa.get(), "no/such/dir/o.txt", 'W'), 1);
}

}  // namespace
