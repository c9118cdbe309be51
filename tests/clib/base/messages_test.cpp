// Message table: built-in texts, the message file and the lookups.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clib/base/env.h"
#include "clib/base/model_builder.h"
#include "varko.h"

namespace {

struct Table {
  char *pool = nullptr;
  int32_t *slots = nullptr;
  int32_t cap = 0, used = 0;
  ~Table() { VQfreeErrorMessages(&pool, &slots); }
  int build(const char *path) { return VQsetErrorMessages(&cap, &used, &slots, &pool, path); }
  std::string text(int code) const {
    return slots[code] < 0 ? std::string("<none>") : std::string(pool + slots[code]);
  }
};

std::string write_temp(const std::string &content) {
  char path[] = "/tmp/vqerrXXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  FILE *fp = fdopen(fd, "w");
  fputs(content.c_str(), fp);
  fclose(fp);
  return path;
}

}  // namespace

TEST(Messages, BuiltinTable) {
  Table t;
  ASSERT_EQ(t.build("/nonexistent/dir/vqerr.txt"), 0);
  EXPECT_EQ(t.text(0), "No errors.");
  EXPECT_EQ(t.text(2001), "Could not allocate enough memory.");
  EXPECT_EQ(t.text(2011), "Specified parameter cannot be set.");
  EXPECT_EQ(t.text(2020), "<none>");
  EXPECT_EQ(t.text(2042),
            "The specified value for basis status does not match to the  upper or lower bound "
            "the variable can attain.");
  EXPECT_EQ(t.text(2383), " No chance-constraints were loaded.");
  EXPECT_EQ(t.text(2700), "Scripting engine error.");
  int count = 0;
  for (int c = 0; c < kMsgSlots; ++c) count += t.slots[c] >= 0;
  EXPECT_EQ(count, 204);
  // The pool is shrunk to what it holds.
  EXPECT_EQ(t.cap, t.used + 1);
}

TEST(Messages, FileRecordsGoByPosition) {
  std::string path = write_temp("junk {0, \"A\"}\n{1, \"B\"}\n{2001, \"C\nspans\"}\n");
  Table t;
  ASSERT_EQ(t.build(path.c_str()), 0);
  EXPECT_EQ(t.text(0), "A");
  EXPECT_EQ(t.text(1), "B");
  EXPECT_EQ(t.text(2), "C\nspans");
  EXPECT_EQ(t.text(2001), "<none>");
  unlink(path.c_str());
}

TEST(Messages, FileWithoutUsableRecordKeepsBuiltins) {
  const char *contents[] = {"", "no braces at all", "{ 12 \"unterminated", "{ no comma }"};
  for (const char *c : contents) {
    std::string path = write_temp(c);
    Table t;
    ASSERT_EQ(t.build(path.c_str()), 0);
    EXPECT_EQ(t.text(2001), "Could not allocate enough memory.") << c;
    unlink(path.c_str());
  }
}

TEST(Messages, IncompleteRecordEndsReadingKeepingEarlierOnes) {
  std::string path = write_temp("{0, \"first\"} {1, \"second");
  Table t;
  ASSERT_EQ(t.build(path.c_str()), 0);
  EXPECT_EQ(t.text(0), "first");
  EXPECT_EQ(t.text(1), "<none>");
  unlink(path.c_str());
}

TEST(Messages, LongFileTextsGrowThePool) {
  // Texts of the longest kept length, far more than the first pool holds.
  std::string big(511, 'x'), file;
  for (int k = 0; k < 200; ++k) file += "{" + std::to_string(k) + ",\"" + big + "\"}";
  std::string path = write_temp(file);
  Table t;
  ASSERT_EQ(t.build(path.c_str()), 0);
  EXPECT_EQ(t.text(199), big);
  EXPECT_GT(t.cap, 200 * 511);
  unlink(path.c_str());
}

TEST(Messages, GetErrorMessageWithoutEnvironment) {
  char buf[1024];
  struct Case {
    int code, rc;
    const char *text;
  } cases[] = {
      {0, 2051, "No errors."},
      {-5, 2051, "Unknown error."},
      {2751, 2051, "Unknown error."},
      {2001, 0, "Could not allocate enough memory."},
      {2020, 0, ""},
      {2750, 0, ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(VQgetErrorMessage(nullptr, c.code, buf), c.rc) << c.code;
    EXPECT_STREQ(buf, c.text) << c.code;
  }
  EXPECT_EQ(VQgetErrorMessage(nullptr, 2001, nullptr), 2010);
}

// A message file may hold texts of any length; every lookup, and every
// caller inside the library that formats a message into a stack buffer, gets
// at most 511 characters.
TEST(Messages, LongFileTextsAreCutToTheDocumentedBuffer) {
  char dir[] = "/tmp/vqlongXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/vqerr.txt";
  const std::string longText(2000, 'L');
  {
    FILE *fp = fopen(file.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    for (int code = 0; code <= 2031; ++code) fprintf(fp, "{%d, \"%s\"}\n", code, longText.c_str());
    fclose(fp);
  }
  const char *old = getenv("CVARKO");
  const std::string saved = old ? old : "";
  setenv("CVARKO", dir, 1);
  int rc = -1;
  pVQenv env = VQcreateEnv(&rc, nullptr);
  ASSERT_EQ(rc, 0);
  char buf[512];
  EXPECT_EQ(VQgetErrorMessage(env, 2002, buf), 0);
  EXPECT_EQ(std::string(buf), longText.substr(0, 511));
  // The model-file readers format the text into buffers of their own.
  pVQmodel model = VQcreateModel(env, &rc);
  EXPECT_EQ(VQreadMPSFile(model, "/nonexistent/model.mps", 1), 2002);
  EXPECT_EQ(VQreadLPFile(model, "/nonexistent/model.lp"), 2002);
  VQdeleteEnv(&env);
  if (old) setenv("CVARKO", saved.c_str(), 1);
  else unsetenv("CVARKO");
  // Without an environment the table is read from the current directory.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  EXPECT_EQ(VQgetErrorMessage(nullptr, 2010, buf), 0);
  EXPECT_EQ(strlen(buf), 511u);
  EXPECT_EQ(chdir(cwd), 0);
  unlink(file.c_str());
  rmdir(dir);
}

// The failed line of a model file is kept to 1023 characters.
TEST(Messages, FileErrorLineFitsAKilobyte) {
  int rc = -1;
  pVQenv env = VQcreateEnv(&rc, nullptr);
  pVQmodel model = VQcreateModel(env, &rc);
  const std::string line = "ROWS " + std::string(5000, 'r');
  ASSERT_EQ(vqi_model_set_file_error(model, 7, line.c_str()), 0);
  char buf[1024];
  int lineNo = 0;
  EXPECT_EQ(VQgetFileError(model, &lineNo, buf), 0);
  EXPECT_EQ(lineNo, 7);
  EXPECT_EQ(std::string(buf), line.substr(0, 1023));
  VQdeleteEnv(&env);
}
