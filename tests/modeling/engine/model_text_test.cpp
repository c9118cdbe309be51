// The model text store and hidden models at the level of the engine's own
// routines: installing and comparing whole texts, deleting and inserting,
// reading listings back, the block cipher against a published vector, the
// enciphered records (deterministic, malformed ones refused) and the largest
// public models as model text.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "modeling/api/engine_env.h"
#include "modeling/engine/model_text.h"

namespace {

std::vector<std::string> lines_of(TestEngine &e) {
  std::vector<std::string> v;
  std::string s;
  for (int k = 1; k <= e->model_text_line_count; ++k) {
    tvr_model_line(e.heap, e.wa.get(), k, s);
    v.push_back(s);
  }
  return v;
}

void install(TestEngine &e, const std::string &text) {
  loadmodel_(e.heap, e.wa.get(), text.c_str(), static_cast<int>(text.size()));
}

using Lines = std::vector<std::string>;

TEST(ModelTextStore, InstallingSplitsAtCarriageReturnsAndCloses) {
  TestEngine e(1 << 16);
  e.capture();
  install(e, "a\r\nb\r\n");
  EXPECT_EQ(lines_of(e), (Lines{"a", "b", ""}));
  // One extra trailing line end: the same text, nothing changes.
  install(e, "a\r\nb\r\n\r\n");
  EXPECT_EQ(lines_of(e), (Lines{"a", "b", ""}));
  int equal = 0;
  mcomp_(e.heap, e.wa.get(), "a\r\nb\r\n\r\n\r\n", 10, equal);
  EXPECT_EQ(equal, 0);  // two more are a different text
  mcomp_(e.heap, e.wa.get(), "A\r\nb\r\n", 6, equal);
  EXPECT_EQ(equal, 0);  // case counts
  install(e, "x\ty\r\r\nz\nw");
  EXPECT_EQ(lines_of(e), (Lines{"x y", "z\nw"}));  // a tab is a blank; a lone line feed is text
}

TEST(ModelTextStore, DeletingClipsTheRangeAndInsertingKeepsTheRest) {
  TestEngine e(1 << 16);
  e.capture();
  install(e, "l1\rl2\rl3\rl4\rl5");
  deline_(e.heap, e.wa.get(), 3, 9);
  EXPECT_EQ(lines_of(e), (Lines{"l1", "l2"}));
  install(e, "l1\rl2\rl3\rl4\rl5");
  deline_(e.heap, e.wa.get(), 2, 3);
  EXPECT_EQ(lines_of(e), (Lines{"l1", "l4", "l5"}));
  deline_(e.heap, e.wa.get(), 4, 2);  // an empty range
  EXPECT_EQ(lines_of(e).size(), 3u);
  int status = -1;
  insrtl_(e.heap, e.wa.get(), "new", 3, 2, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lines_of(e), (Lines{"l1", "new", "l4", "l5"}));
  insrtl_(e.heap, e.wa.get(), "x", 1, 6, status);
  EXPECT_EQ(status, 1);  // beyond the line after the last
  e->HiddenModelState = 2;
  deline_(e.heap, e.wa.get(), 1, 4);
  EXPECT_EQ(e->model_text_line_count, 0);
  EXPECT_EQ(e->HiddenModelState, 0);  // an empty model is visible
}

TEST(ModelTextStore, AlterReplacesWithoutRegardToCase) {
  TestEngine e(1 << 16);
  e.capture();
  install(e, "ABcab\rkeep");
  int count = 0, error = 0;
  alter_(e.heap, e.wa.get(), 1, "ab", 2, "X", 1, count, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(lines_of(e), (Lines{"XcX", "keep"}));
  alter_(e.heap, e.wa.get(), 2, "keep", 4, "", 0, count, error);
  EXPECT_EQ(error, 2);  // a replacement that empties the line
  alter_(e.heap, e.wa.get(), 3, "a", 1, "b", 1, count, error);
  EXPECT_EQ(error, 4);
  std::string longer(900, 'y');
  alter_(e.heap, e.wa.get(), 2, "e", 1, longer.c_str(), 900, count, error);
  EXPECT_EQ(error, 3);  // beyond the longest line
  EXPECT_EQ(lines_of(e), (Lines{"XcX", "keep"}));
}

// Reads model lines through getmod_ from a script whose first line is the
// command already consumed by the interpreter.
struct Reader {
  explicit Reader(int64_t heapWords = 1 << 22) : e(heapWords) {
    e.capture();
    e->env = slot;
    std::memset(password, ' ', sizeof password);
  }
  TestEngine e;
  EngineEnv env;
  EngineEnv *slot = &env;
  std::string script;
  char password[kTvrPasswordRoom];
  int passwordLength = 0;
  void read(const std::string &command, const std::string &rest, int mode = 0, int syntax = 0, int kind = 0) {
    std::memset(e->input_typed, ' ', kTvrLineRoom);
    std::memcpy(e->input_typed, command.data(), command.size());
    std::memcpy(e->input_line, command.data(), command.size());
    e->input_length = static_cast<int>(command.size());
    e->input_cursor = e->input_length + 1;
    script = rest;
    env.script_cursor = script.data();
    e->input_exhausted = 0;
    getmod_(e.heap, e.wa.get(), mode, syntax, kind, 0, password, passwordLength);
  }
};

TEST(ModelTextReader, ListingsReadBackAndEndRules) {
  struct Case {
    const char *name;
    std::string lines;
    int syntax;
    Lines stored;
  } cases[] = {
      {"prefix", "  12]  X = 1;\n]Y=2;\n  7]\n123\n4 ]Z;\nEND\n", 0, {"  X = 1;", "Y=2;", "", "123", "4 ]Z;"}},
      {"end_with_semicolon_is_text", "END;\ne n d\n", 0, {"END;"}},
      {"native_end_stored_as_typed", "ST\nX<1\nend\n", 1, {"ST", "X<1", "end"}},
  };
  for (const Case &c : cases) {
    Reader r;
    r.read("MODEL", c.lines, 0, c.syntax);
    EXPECT_EQ(lines_of(r.e), c.stored) << c.name;
  }
}

TEST(ModelTextReader, ASavedListingOfTheLongestLinesReadsBack) {
  TestEngine e(1 << 18);
  e.capture();
  const Lines lines = {"short;", std::string(797, 'a'), std::string(790, 'b'), ""};
  install(e, lines[0] + "\r" + lines[1] + "\r" + lines[2] + "\r");
  ASSERT_EQ(lines_of(e), lines);
  std::FILE *f = std::tmpfile();
  look2_(e.heap, e.wa.get(), 1, e->model_text_line_count, 1, 0, 1, 0, 0, f);
  Reader r;
  std::rewind(f);
  char first[128];
  ASSERT_NE(std::fgets(first, sizeof first, f), nullptr);
  r.e->current_input = f;
  r.e->take_level = 1;
  r.e->take_stack[1] = f;
  r.e->input_length = 0;
  r.e->input_cursor = 1;
  r.e->LastMessageNumber = -1;
  getmod_(r.e.heap, r.e.wa.get(), 0, 0, 0, 0, r.password, r.passwordLength);
  EXPECT_EQ(lines_of(r.e), lines);
  EXPECT_EQ(r.e->LastMessageNumber, -1);  // no line was cut
  std::fclose(f);
}

TEST(ModelTextReader, AFullHeapStopsTheReadingAndKeepsTheLinesRead) {
  Reader r(4096);
  std::string lines;
  for (int k = 0; k < 1000; ++k) lines += "row" + std::to_string(k) + ": x + y <= " + std::to_string(k) + ";\n";
  r.read("MODEL", lines + "END\n");
  EXPECT_EQ(r.e->LastMessageNumber, 0);
  int kept = r.e->model_text_line_count;
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 1000);
  std::string first;
  tvr_model_line(r.e.heap, r.e.wa.get(), 1, first);
  EXPECT_EQ(first, "row0: x + y <= 0;");
}

TEST(ModelTextReader, TheEndOfTheScriptEndsTheModelWithAMessage) {
  Reader r;
  r.read("MODEL", "x = 1;\ny = 2;\n");
  EXPECT_EQ(lines_of(r.e), (Lines{"x = 1;", "y = 2;"}));
  EXPECT_EQ(r.e->LastMessageNumber, kTvrMessageNoEnd);
}

// ---- Cipher and records ------------------------------------------------------------

TEST(HiddenRecords, BlockCipherMatchesThePublishedVector) {
  const unsigned char zeros[8] = {0};
  uint32_t L = 0, R = 0;
  tvr_blowfish_encipher(zeros, 8, L, R);
  EXPECT_EQ(L, 0x4EF99745u);
  EXPECT_EQ(R, 0x6198DD78u);
  const unsigned char ones[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  L = R = 0xFFFFFFFFu;
  tvr_blowfish_encipher(ones, 8, L, R);
  EXPECT_EQ(L, 0x51866FD5u);
  EXPECT_EQ(R, 0xB85ECB8Au);
}

std::string seal(const std::string &plain, const std::string &password) {
  std::string out(2 * plain.size() + 512, '\0');
  int count = static_cast<int>(out.size());
  int s = _BFENCHEX(reinterpret_cast<const unsigned char *>(plain.data()), out.data(), password.data(),
                    static_cast<int>(plain.size()), count, static_cast<int>(password.size()));
  EXPECT_EQ(s, 0);
  out.resize(size_t(count));
  return out;
}

int open_record(const std::string &digits, std::string &plain, std::string &password) {
  std::vector<unsigned char> buf(digits.size() / 2 + 1);
  char pw[kTvrPasswordRoom];
  int n = 0, pl = 0;
  int s = _BFDECHEX(digits.data(), buf.data(), pw, static_cast<int>(digits.size()), n, pl);
  if (s == 0) {
    EXPECT_LE(size_t(n), buf.size());
    EXPECT_LE(pl, kTvrPasswordRoom);
    plain.assign(reinterpret_cast<char *>(buf.data()), size_t(n));
    password.assign(pw, size_t(pl));
  }
  return s;
}

TEST(HiddenRecords, SealedTextOpensWithItsPasswordAndIsDeterministic) {
  const std::string text = "MAX = 3*X + 2*Y;\rX + Y <= 4;\rX + 3*Y <= 6;\rX <= 3;\r";
  std::string a = seal(text, "secret"), b = seal(text, "secret");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, seal(text, "Secret"));
  std::string plain, password;
  ASSERT_EQ(open_record(a, plain, password), 0);
  EXPECT_EQ(plain, text);
  EXPECT_EQ(password, "secret");
  std::string full(56, 'p');  // a password of the full length has no end byte
  ASSERT_EQ(open_record(seal(text, full), plain, password), 0);
  EXPECT_EQ(password, full);
  std::string small(8, 'x');
  int count = 4;
  EXPECT_EQ(_BFENCHEX(reinterpret_cast<const unsigned char *>(text.data()), small.data(), "k", 10, count, 1), 2);
  EXPECT_GT(count, 4);
}

TEST(HiddenRecords, MutatedRecordsAreRefusedOrOpenNeverRead) {
  const std::string text = "MIN = @SUM( LINKS( I, J): COST( I, J) * VOLUME( I, J));\r@FOR( WAREHOUSES( I): "
                           "@SUM( VENDORS( J): VOLUME( I, J)) <= CAPACITY( I));\r";
  const std::string record = seal(text, "pw");
  std::mt19937 rng(12345);
  const char *digits = "0123456789ABCDEF";
  int refused = 0, opened = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::string m = record;
    switch (trial % 6) {
      case 0:  // one digit changed
        m[rng() % m.size()] = digits[rng() % 16];
        break;
      case 1:  // cut at any length, odd ones included
        m.resize(rng() % m.size());
        break;
      case 2:  // a block dropped from the middle
        m.erase(rng() % m.size(), 16);
        break;
      case 3:  // random digits of a random length
        m.assign(rng() % 400, '0');
        for (char &c : m) c = digits[rng() % 16];
        break;
      case 4: {  // one bit flipped
        size_t at = rng() % m.size();
        int v = m[at] <= '9' ? m[at] - '0' : m[at] - 'A' + 10;
        m[at] = digits[v ^ (1 << (rng() % 4))];
        break;
      }
      default:  // extra digits appended
        m += std::string(1 + rng() % 24, digits[rng() % 16]);
        break;
    }
    std::string plain, password;
    int s = open_record(m, plain, password);
    ASSERT_TRUE(s == 0 || s == 3) << s;
    (s == 0 ? opened : refused)++;
  }
  // A change the diffusion does not spread may still open, as other text.
  EXPECT_GT(refused, 1500);
  EXPECT_GT(opened, 0);
}

// The same through the command's reader: the record's lines in the store are
// replaced by the text, or dropped with message 137.
TEST(HiddenRecords, MutatedRecordsThroughTheReader) {
  const std::string text = "MAX = 20 * X + 30 * Y;\rX <= 50;\rY <= 60;\rX + 2 * Y <= 120;\r! mix;\r";
  const std::string record = seal(text, "pw");
  std::mt19937 rng(777);
  Reader r(1 << 16);
  for (int trial = 0; trial < 300; ++trial) {
    std::string m = record;
    if (trial % 3 == 0)
      m.resize(rng() % m.size());
    else if (trial % 3 == 1)
      m[rng() % m.size()] = "0123456789ABCDEF"[rng() % 16];
    else
      m.insert(rng() % m.size(), std::string(1 + rng() % 5, 'F'));
    std::string rows;
    for (size_t i = 0; i < m.size(); i += 80) rows += " " + m.substr(i, 80) + "\n";
    r.passwordLength = 0;
    r.e->LastMessageNumber = -1;
    r.read("HMODEL2:", rows + " END\n", 0, 0, 2);
    if (r.e->LastMessageNumber == 137) {
      EXPECT_EQ(r.e->model_text_line_count, 0);
      EXPECT_EQ(r.e->HiddenModelState, 0);
    } else {
      EXPECT_EQ(r.e->LastMessageNumber, -1);
      EXPECT_EQ(r.e->HiddenModelState, 2);
    }
  }
}

// ---- The largest public models as model text -----------------------------------------

std::string gunzip(const std::string &path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return {};
  std::string s;
  char buf[1 << 16];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) s.append(buf, size_t(n));
  gzclose(f);
  return s;
}

// Reads a listing or a record written to a file back through getmod_ as the
// interpreter does after the command on its first line.
void read_file_back(TestEngine &e, std::FILE *f, int kind, char *password, int &passwordLength) {
  std::rewind(f);
  char first[128];
  ASSERT_NE(std::fgets(first, sizeof first, f), nullptr);
  e->current_input = f;
  e->take_level = 1;
  e->take_stack[1] = f;
  e->input_length = 0;
  e->input_cursor = 1;
  getmod_(e.heap, e.wa.get(), 0, 0, kind, 0, password, passwordLength);
}

TEST(ModelTextRealData, LargestNetlibFilesListSaveHideAndReadBack) {
  for (const char *name : {"fit2p", "dfl001", "pilot87"}) {
    std::string raw = gunzip(std::string(VARKO_SHARED_DATA) + "/netlib/" + name + ".mps.gz");
    if (raw.empty()) GTEST_SKIP() << "netlib data not found";
    auto start = std::chrono::steady_clock::now();
    Lines expected;
    std::string text;
    for (size_t a = 0; a < raw.size();) {
      size_t b = raw.find('\n', a);
      if (b == std::string::npos) b = raw.size();
      std::string line = raw.substr(a, b - a);
      for (char &c : line)
        if (c == '\t') c = ' ';
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
      expected.push_back(line);
      text += line + "\r\n";
      a = b + 1;
    }
    TestEngine e(int64_t(1) << 24);
    e->max_line_length = 800;
    install(e, text);
    expected.push_back("");  // the installer closes a last, empty line
    ASSERT_EQ(lines_of(e), expected) << name;

    // Listed whole with numbers and a frame, as SAVE writes it, and read back.
    std::FILE *f = std::tmpfile();
    look2_(e.heap, e.wa.get(), 1, e->model_text_line_count, 1, 0, 1, 0, 0, f);
    TestEngine back(int64_t(1) << 24);
    char password[kTvrPasswordRoom];
    std::memset(password, ' ', sizeof password);
    int passwordLength = 0;
    read_file_back(back, f, 0, password, passwordLength);
    EXPECT_EQ(lines_of(back), expected) << name;

    // Hidden: enciphered and read back; empty lines between lines are lost.
    std::FILE *h = std::tmpfile();
    e->output_stream = h;
    int status = -1;
    blwfshsave_(e.heap, e.wa.get(), "netlib", 6, status);
    ASSERT_EQ(status, 0);
    TestEngine hidden(int64_t(1) << 24);
    hidden->output_stream = hidden->console_stream = std::tmpfile();
    read_file_back(hidden, h, 2, password, passwordLength);
    EXPECT_EQ(hidden->HiddenModelState, 2);
    EXPECT_EQ(passwordLength, 6);
    Lines nonEmpty, got;
    for (const std::string &s : expected)
      if (!s.empty()) nonEmpty.push_back(s);
    for (const std::string &s : lines_of(hidden))
      if (!s.empty()) got.push_back(s);
    EXPECT_EQ(got, nonEmpty) << name;
    std::fclose(hidden->output_stream);
    std::fclose(f);
    std::fclose(h);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0) << name;
  }
}

}  // namespace

namespace {

// Enciphers lines in the older hidden format, the inverse of ldkryp_ (the
// engine itself never writes it): alphabet from 32, key-position period 7.
std::string older_line(const std::string &plain, int k, int &running, char key) {
  const int b = 32, m = 224, q = 7;
  int L = static_cast<int>(plain.size()) + 2;
  auto mod = [](int v, int d) { return ((v % d) + d) % d; };
  int j = static_cast<int>(float(L - 2) * (float((k - 1) % q) / float(q))) + 1;
  int c = running & 255;
  int e = static_cast<unsigned char>(key);
  int a = mod(e + c - b, m) + b;
  std::string t(size_t(L), 'x');
  int s = c;
  for (int i = 1; i <= L - 2; ++i) {
    int p = static_cast<unsigned char>(plain[size_t(i - 1)]);
    int v = mod(p + e + s - b, m) + b;
    t[size_t(i - 1)] = static_cast<char>(v);
    s = (s + v) % 256;
  }
  t[size_t(L - 2)] = t[size_t(j - 1)];
  t[size_t(j - 1)] = static_cast<char>(a);
  running = (a + s) % 256;
  return t;
}

TEST(ModelTextReader, OlderHiddenRecordsAreRead) {
  const std::string password = "abcdefgh";
  std::vector<std::string> plain = {"  1]MAX = 3 * X;", "  2]X <= 4;", "  3]! eight characters carry the key;",
                                    "  4]Y <= 5;", "  5]Z <= 6;", "  6]W <= 7;", "  7]V <= 8;", "  8]U <= 9;",
                                    "  9]T <= 1;"};
  std::string record;
  int running = 0;
  for (size_t k = 1; k <= plain.size(); ++k) {
    char key = k >= 2 ? password[(k - 2) % password.size()] : 'Q';
    record += older_line(plain[k - 1], static_cast<int>(k), running, key) + "\n";
  }
  Reader r;
  r.read("HMODEL:", record + "END\n", 0, 0, 1);
  EXPECT_EQ(lines_of(r.e), (Lines{"MAX = 3 * X;", "X <= 4;", "! eight characters carry the key;", "Y <= 5;",
                                  "Z <= 6;", "W <= 7;", "V <= 8;", "U <= 9;", "T <= 1;"}));
  EXPECT_EQ(r.e->HiddenModelState, 2);
  EXPECT_EQ(std::string(r.password, 8), password);
  EXPECT_EQ(std::string(r.password + 8, 48), std::string(48, ' '));
  EXPECT_EQ(r.passwordLength, 0);
}

}  // namespace

namespace {

TEST(ModelTextListing, MessagesShowTheOffendingLineCutAtSeventyColumns) {
  TestEngine e(1 << 16);
  e.capture();
  install(e, "x = 1;\r" + std::string(100, 'y') + ";");
  e->ExecLineMode = 1;
  e->ExecLineNumber = 2;
  tvr_set_message_text(e->MessageText2, "data.txt", 8);
  errmsh_(e.heap, e.wa.get(), 55);
  std::string out = e.output();
  EXPECT_NE(out.find("The error occurred on or near the following line:\n     2]" + std::string(62, 'y') + "\n"),
            std::string::npos)
      << out;
}

}  // namespace
