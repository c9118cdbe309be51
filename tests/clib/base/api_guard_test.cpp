// Every exported function of the solver library runs inside the API guard
// (vqi_api_guard, or a function-try-block closed by VQI_API_CATCH), so no C++
// exception, an allocation failure above all, ends the host. The test reads
// the library's sources, finds each definition marked VQ_API and names every
// one written without the guard.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The text with comments and the contents of string and character literals
// blanked, so that braces and names inside them are not seen.
std::string code_only(const std::string &s) {
  std::string t = s;
  const size_t n = s.size();
  size_t i = 0;
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < n; ++k)
      if (t[k] != '\n') t[k] = ' ';
  };
  while (i < n) {
    if (s.compare(i, 2, "//") == 0) {
      size_t j = s.find('\n', i);
      if (j == std::string::npos) j = n;
      blank(i, j);
      i = j;
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t j = s.find("*/", i + 2);
      j = j == std::string::npos ? n : j + 2;
      blank(i, j);
      i = j;
    } else if (s[i] == '"' || s[i] == '\'') {
      const char q = s[i];
      size_t j = i + 1;
      while (j < n && s[j] != q) j += s[j] == '\\' ? 2 : 1;
      blank(i + 1, j);
      i = j + 1;
    } else {
      ++i;
    }
  }
  return t;
}

bool is_ident(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Position just past the bracket that closes the one at `open`, or npos.
size_t close_of(const std::string &t, size_t open, char o, char c) {
  int depth = 0;
  for (size_t k = open; k < t.size(); ++k) {
    if (t[k] == o) ++depth;
    if (t[k] == c && --depth == 0) return k + 1;
  }
  return std::string::npos;
}

size_t skip_space(const std::string &t, size_t k) {
  while (k < t.size() && std::isspace(static_cast<unsigned char>(t[k]))) ++k;
  return k;
}

struct Export {
  std::string file, name;
  bool guarded;
};

// The definitions marked VQ_API in one source text (declarations skipped).
std::vector<Export> exports_in(const std::string &file, const std::string &src) {
  std::vector<Export> out;
  const std::string t = code_only(src);
  const std::string mark = "VQ_API";
  for (size_t at = t.find(mark); at != std::string::npos; at = t.find(mark, at + 1)) {
    if ((at > 0 && is_ident(t[at - 1])) || is_ident(t[at + mark.size()])) continue;
    const size_t paren = t.find('(', at);
    if (paren == std::string::npos) break;
    size_t e = paren;
    while (e > at && std::isspace(static_cast<unsigned char>(t[e - 1]))) --e;
    size_t b = e;
    while (b > at && is_ident(t[b - 1])) --b;
    const std::string name = t.substr(b, e - b);
    const size_t afterParams = close_of(t, paren, '(', ')');
    if (afterParams == std::string::npos) break;
    size_t k = skip_space(t, afterParams);
    bool tryBlock = false;
    if (t.compare(k, 3, "try") == 0 && !is_ident(t[k + 3])) {
      tryBlock = true;
      k = skip_space(t, k + 3);
    }
    if (k >= t.size() || t[k] != '{') continue;  // a declaration
    const size_t end = close_of(t, k, '{', '}');
    if (end == std::string::npos) break;
    const std::string body = t.substr(k, end - k);
    const size_t h = skip_space(t, end);
    const bool caught = tryBlock && t.compare(h, 13, "VQI_API_CATCH") == 0;
    out.push_back({file, name, caught || body.find("vqi_api_guard") != std::string::npos});
    at = end;
  }
  return out;
}

}  // namespace

TEST(ApiGuard, EveryExportedFunctionRunsInsideTheGuard) {
  const fs::path src = fs::path(VARKO_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  std::vector<Export> all;
  for (const auto &entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    for (Export &e : exports_in(fs::relative(entry.path(), src).string(), text.str())) all.push_back(e);
  }
  // The reader must see the library's exports, not a handful.
  EXPECT_GT(all.size(), 300u);
  std::string missing;
  for (const Export &e : all)
    if (!e.guarded) missing += "\n  " + e.name + " (src/" + e.file + ")";
  EXPECT_TRUE(missing.empty()) << "exported functions without vqi_api_guard or VQI_API_CATCH:" << missing;
}

// The reader itself: guarded and unguarded forms, declarations, and texts
// inside comments and strings.
TEST(ApiGuard, ReaderTellsGuardedFromUnguarded) {
  const std::string src = R"(
VQ_API int VQdeclared(int a);
// VQ_API int VQinComment(int a) { return 0; }
VQ_API int VQplain(pVQmodel m) { const char *s = "vqi_api_guard {"; return m ? 0 : 2010; }
VQ_API int VQlambda(pVQmodel m) {
  return vqi_api_guard([&] { return m ? 0 : 2010; });
}
extern "C" VQ_API pVQmodel VQtried(int *err) try {
  return nullptr;
} VQI_API_CATCH_ERR(pVQmodel, err)
VQ_API void VQtryWithoutHandler() try { } catch (...) { }
)";
  const auto found = exports_in("x.cpp", src);
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].name, "VQplain");
  EXPECT_FALSE(found[0].guarded);
  EXPECT_EQ(found[1].name, "VQlambda");
  EXPECT_TRUE(found[1].guarded);
  EXPECT_EQ(found[2].name, "VQtried");
  EXPECT_TRUE(found[2].guarded);
  EXPECT_EQ(found[3].name, "VQtryWithoutHandler");
  EXPECT_FALSE(found[3].guarded);
}
