// Message table: built-in texts, the message file and the lookups.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "clib/base/env.h"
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
  EXPECT_EQ(count, 203);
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
  std::string big(50000, 'x');
  std::string path = write_temp("{0,\"" + big + "\"}{1,\"" + big + "\"}");
  Table t;
  ASSERT_EQ(t.build(path.c_str()), 0);
  EXPECT_EQ(t.text(1).size(), big.size());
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
