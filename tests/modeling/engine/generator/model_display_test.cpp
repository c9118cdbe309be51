// The generated-model display: its line builders and name rules, the text
// stack it writes with, and the display of corpus and netlib models read
// back as models that generate the same solver model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

#include "generator_fixture.h"
#include "load_fixture.h"
#include "modeling/engine/generator/model_display.h"
#include "modeling/engine/generator/text_stack.h"
#include "modeling/engine/model_text.h"
#include "modeling/solve/modelfiles/modelfiles.h"

namespace {

std::string legal(const std::string &s) {
  char out[kTvrMaxLine + 1];
  int len = int(s.size());
  legalname_(s.data(), out, len, kTvrMaxLine);
  return std::string(out, size_t(len));
}

TEST(LegalName, Rules) {
  const std::pair<const char *, const char *> cases[] = {
      {"X( A, B)", "X_A_B"}, {"1ABC", "_1ABC"}, {"", ""}, {"a_b.c", "_____"}, {"SUPPLY(WEST)", "SUPPLY_WEST"}};
  for (auto [in, want] : cases) EXPECT_EQ(legal(in), want) << in;
  // The result never passes its capacity, however the name grows.
  std::string digits(10, '9');
  char out[8];
  int len = int(digits.size());
  legalname_(digits.data(), out, len, 8);
  EXPECT_EQ(std::string(out, size_t(len)), "_9999999");
}

struct TextStack {
  void *handles[kTextStackSlots] = {};
  int lengths[kTextStackSlots] = {};
  int count = 0;
  ~TextStack() { freetextstack_(handles, lengths, count); }
  int push(const std::string &s) {
    int status = 0;
    pushstring_(nullptr, s.data(), int(s.size()), handles, lengths, count, status);
    return status;
  }
  std::string text(int k) const { return std::string(static_cast<const char *>(handles[k - 1]), size_t(lengths[k - 1])); }
};

TEST(TextObjectStack, JoinSkipsNeutralOperands) {
  const std::pair<const char *, const char *> cases[] = {{" 0 +", " X"}, {" 1 *", " X"}, {" 0 -", " 0 - X"}};
  for (auto [low, want] : cases) {
    TextStack s;
    s.push(low);
    s.push(" X");
    int status = 0;
    appendtoptwoobjs_(nullptr, s.count, s.handles, s.lengths, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(s.count, 1);
    EXPECT_EQ(s.text(1), want);
  }
  TextStack one;
  one.push(" X");
  int status = 1;
  appendtoptwoobjs_(nullptr, one.count, one.handles, one.lengths, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(one.count, 1);
}

TEST(TextObjectStack, WrapAppendPrependAndFullStack) {
  TextStack s;
  s.push(" A + B");
  int status = 0;
  wraptopwithparens_(nullptr, s.handles, s.lengths, 1, status);
  EXPECT_EQ(s.text(1), " ( A + B)");
  prependstringtoobj_(nullptr, 1, " @ABS", 5, s.handles, s.lengths, s.count, status);
  EXPECT_EQ(s.text(1), " @ABS ( A + B)");
  // ")" after an object "(" + one character removes that object.
  s.push("(x");
  appendstringtoobj_(nullptr, 2, ")", 1, s.handles, s.lengths, s.count, status);
  EXPECT_EQ(s.count, 1);
  appendstringtoobj_(nullptr, 1, ")", 1, s.handles, s.lengths, s.count, status);
  EXPECT_EQ(s.text(1), " @ABS ( A + B))");
  while (s.count < kTextStackSlots) ASSERT_EQ(s.push("y"), 0);
  EXPECT_EQ(s.push("z"), 2);
  EXPECT_EQ(s.count, kTextStackSlots);
}

TEST(TextObjectStack, Tokens) {
  const std::string text = " X + Y;";
  std::vector<std::string> tokens;
  int pos = 0;
  char buf[16];
  for (int guard = 0; guard < 10; ++guard) {
    int n = 0;
    pulltoken_(text.data(), int(text.size()), pos, buf, n, 16);
    tokens.emplace_back(buf, size_t(n));
    if (n == 0) break;
  }
  EXPECT_EQ(tokens, (std::vector<std::string>{" X ", "+ ", "Y;", ""}));
  const std::string blanks = "   ";
  pos = 0;
  int n = 0;
  pulltoken_(blanks.data(), 3, pos, buf, n, 16);
  EXPECT_EQ(n, 3);
  pulltoken_(blanks.data(), 3, pos, buf, n, 16);
  EXPECT_EQ(n, 0);
}

// The trace display copies an object of any length within its buffer.
TEST(TextObjectStack, TraceOfALongObject) {
  StorageEngine e(int64_t(1) << 20);
  e.capture();
  TextStack s;
  s.push(std::string(12000, 'Q'));
  showstack_(e.w(), s.handles, s.lengths, s.count);
  EXPECT_NE(e.output().find("OBJ TEXT:QQQ"), std::string::npos);
}

// Lines of a display: a piece or a token longer than the line is printed
// whole on a line of its own, never cut.
TEST(DisplayLines, LongPiecesArePrintedWhole) {
  StorageEngine e(int64_t(1) << 20);
  e.capture();
  e->settings.LINLEN = 64;
  const std::string name(150, 'N');
  char line[kTvrMaxLine + 1];
  std::memset(line, ' ', sizeof line);
  int len = 1;
  movetobuffer_(e.w(), line, len, 1, "MIN=", 4);
  movetobuffer_(e.w(), line, len, 1, name.data(), int(name.size()));
  movetobuffer_(e.w(), line, len, 0, ";", 1);
  lprint_(e.w(), e->output_stream, line, len);
  std::string out = e.output();
  EXPECT_NE(out.find("  MIN=\n  " + name + "\n ;"), std::string::npos) << out;

  const std::string text = " @BND( 0, " + name + ", 5); @GIN( X); ";
  displayrow_(e.w(), "ROW", 3, text.data(), int(text.size()));
  out = e.output();
  EXPECT_NE(out.find(" [ROW] @BND( 0,\n  " + name + ",\n  5); @GIN( X);\n"), std::string::npos) << out;
}

// ---- Whole displays ------------------------------------------------------------

struct DisplayEngine : LoadEngine {
  void store(const std::string &text) {
    if (text.compare(0, 4, "MAX ") == 0 || text.compare(0, 4, "MIN ") == 0) wa->model_syntax = 1;
    std::string t;
    for (char c : text) {
      if (c == '\n') t += '\r';
      t += c;
    }
    loadmodel_(heap, wa.get(), t.data(), int(t.size()));
  }
  bool generate() {
    wa->generation_count = 0;
    wa->LastMessageNumber = -1;
    int skipped = 0;
    return genmod_(heap, wa.get(), 0, nullptr, 0, skipped, 0) != 0 && wa->LastMessageNumber == -1;
  }
  // The display's text: from the MODEL: line to the END line.
  std::string display() {
    size_t from = output().size();
    displaygeneratedmodel_(heap, wa.get(), 0);
    std::string out = output().substr(from);
    size_t a = out.find(" MODEL:"), b = out.find("\n END\n");
    return a == std::string::npos || b == std::string::npos ? out : out.substr(a, b + 6 - a);
  }
  // The library's MPS of the generated model, with every name in its legal
  // form, integer columns marked, lines sorted.
  std::vector<std::string> canonical_mps() {
    int status = 0;
    loadnames_(heap, wa.get(), 0, status);
    // One file per process: the suites run side by side under ctest.
    std::string path = testing::TempDir() + "display_model_" + std::to_string(getpid()) + ".mps";
    if (VQwriteMPSFile(model(), path.c_str(), 0) != 0) return {"write failed"};
    std::ifstream f(path);
    std::vector<std::string> raw;
    for (std::string l; std::getline(f, l);) raw.push_back(l);
    std::remove(path.c_str());
    std::set<std::string> names;
    std::string section;
    for (const std::string &l : raw) {
      std::istringstream ss(l);
      std::vector<std::string> t;
      for (std::string w; ss >> w;) t.push_back(w);
      if (l.empty() || l[0] != ' ') {
        section = t.empty() ? "" : t[0];
        continue;
      }
      if (section == "ROWS" && t.size() >= 2) names.insert(t[1]);
      if (section == "COLUMNS" && !t.empty()) names.insert(t[0]);
    }
    std::vector<std::string> lines;
    bool integer = false;
    section.clear();
    for (const std::string &l : raw) {
      if (l.empty() || l[0] != ' ') {
        section = l.substr(0, l.find(' '));
        if (section != "NAME") lines.push_back(l);
        continue;
      }
      if (l.find("'MARKER'") != std::string::npos) {
        integer = l.find("'INTORG'") != std::string::npos;
        continue;
      }
      std::istringstream ss(l);
      std::string out;
      int field = 0;
      for (std::string w; ss >> w; ++field) {
        // Name fields: the row of ROWS, the column and rows of COLUMNS, the
        // rows of RHS and RANGES, the column of BOUNDS.
        bool isName = section == "ROWS" ? field == 1
                      : section == "COLUMNS" ? field != 2 && field != 4
                      : section == "BOUNDS" ? field == 2
                                            : field == 1 || field == 3;
        out += " " + (isName && names.count(w) ? legal(w) : w);
      }
      if (section == "COLUMNS" && integer) out += " INT";
      lines.push_back(section + out);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

// Generates the text, shows it, reads the display back as a model and
// compares the two solver models.
void read_back(const std::string &name, const std::string &text, bool import = false) {
  SCOPED_TRACE(name);
  DisplayEngine first;
  if (import) {
    ASSERT_EQ(loadmpfile_(first.heap, first.w(), text.c_str(), 1, 0), 0) << first.output();
  } else {
    first.store(text);
  }
  ASSERT_TRUE(first.generate()) << first.output();
  std::vector<std::string> want = first.canonical_mps();
  std::string shown = first.display();
  ASSERT_EQ(shown.compare(0, 7, " MODEL:"), 0) << shown;
  DisplayEngine second;
  second.store(shown);
  ASSERT_TRUE(second.generate()) << shown << second.output();
  EXPECT_EQ(second.canonical_mps(), want) << shown;
  if (std::getenv("SHOW_DISPLAY")) std::printf("%s\n", shown.c_str());
}

TEST(GeneratedModelDisplay, CorpusModelsReadBack) {
  int shown = 0;
  for (int k = 1; k <= 16; ++k) {
    std::string file = "C" + std::to_string(k) + ".tvr";
    std::string text = ScalarEngine::corpus_model(file.c_str());
    // Scripts whose model needs the rest of the script (an include file, a
    // host pointer, a data file) or a stochastic library are left out.
    if (text.empty() || text.find("SUBMODEL") != std::string::npos || k >= 12) continue;
    read_back(file, text);
    ++shown;
  }
  if (shown == 0) GTEST_SKIP() << "corpus not found";
}

// Nonlinear rows, free and bounded variables, sets, semicontinuous and
// integer declarations, and a model without constraints (dummy row).
TEST(GeneratedModelDisplay, HandModelsReadBack) {
  read_back("declarations",
            "MODEL:\n MAX = X * Y - @ABS( Z) + 2 * W;\n [R1] X + Y + Z <= 10;\n [R2] X ^ 2 + Y >= 1;\n"
            " [R3] W + X <= 8;\n @FREE( Z); @BND( -5, Y, 5); @SEMIC( 1, W, 4);\n"
            " @SOS1( 'S1', X); @SOS1( 'S1', Y); @GIN( V); [R4] V + W <= 3;\nEND\n");
  read_back("no_constraints", "MODEL:\n MIN = X + 2;\n @BND( 1, X, 3);\nEND\n");
  DisplayEngine e;
  e.store("MODEL:\n MIN = X;\n [R1] X * X >= 2;\n [R2] X <= 5;\nEND\n");
  ASSERT_TRUE(e.generate()) << e.output();
  size_t from = e.output().size();
  displaygeneratedmodel_(e.heap, e.w(), -1);
  EXPECT_EQ(e.output().substr(from), " [R1] X * X >= 2;\n") << e.output();
}

TEST(GeneratedModelDisplay, NetlibImportsReadBack) {
  int shown = 0;
  for (const char *f : {"afiro", "adlittle", "blend", "sc50a", "boeing1"}) {
    std::string path = std::string(VARKO_SHARED_DATA) + "/netlib/" + f + ".mps.gz";
    if (!std::ifstream(path)) continue;
    read_back(f, path, true);
    ++shown;
  }
  if (shown == 0) GTEST_SKIP() << "netlib data not found";
}

}  // namespace
