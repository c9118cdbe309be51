// Token blocks of the algebraic text-model readers (LP format and relatives):
// character classes, keyword patterns, numbers parsed in the C locale,
// senses, row labels, line preparation, and reading a whole model file into
// memory through the stream layer (plain or gzip-compressed).
#include "clib/io/text_model.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "clib/common/num_text.h"
#include "clib/io/vqs_stream.h"

const char *const VQI_LP_NAMESTART = "!\"#$%&(),.;?@_'`{}~";
const char *const VQI_VTX_NAMESTART = "\"#$%&(:,.;?@_'`{}~";

int vqi_isWhite(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int vqi_isSense(const char *p) { return *p == '<' || *p == '=' || *p == '>'; }

int vqi_isValue(const char *p) {
  char c = *p;
  return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

int vqi_isColname(const char *p, const char *cls) {
  unsigned char c = static_cast<unsigned char>(*p);
  if (!c) return 0;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 1;
  return cls && std::strchr(cls, c) ? 1 : 0;
}

int vqi_isFree(const char *p) {
  static const char w[] = "free";
  for (int i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(p[i])) != w[i]) return 0;
  return 1;
}

int vqi_isInfinity(const char *p) {
  if (*p != '+' && *p != '-') return 0;
  static const char w[] = "inf";
  for (int i = 0; i < 3; ++i)
    if (std::tolower(static_cast<unsigned char>(p[1 + i])) != w[i]) return 0;
  return 1;
}

int vqi_isKeyword(const char **cursor, const char *pattern) {
  const char *in = *cursor;
  const char *pt = pattern;
  while (*pt) {
    if (*pt == '[') {
      ++pt;
      while (*pt && *pt != ']' && *in && std::tolower(static_cast<unsigned char>(*in)) == *pt) {
        ++pt;
        ++in;
      }
      while (*pt && *pt != ']') ++pt;
      if (*pt == ']') ++pt;
      continue;
    }
    if (std::tolower(static_cast<unsigned char>(*in)) != *pt || !*in) return 0;
    ++pt;
    ++in;
  }
  if (*in && !vqi_isWhite(static_cast<unsigned char>(*in)) && !vqi_isSense(in)) return 0;
  *cursor = in;
  return 1;
}

char vqi_readSense(const char **cursor) {
  const char *p = *cursor;
  char s = *p++;
  if (*p == '<' || *p == '>') {
    s = *p++;
  } else if (*p == '=') {
    ++p;
  }
  if (vqi_isWhite(static_cast<unsigned char>(*p))) ++p;
  *cursor = p;
  return s;
}

int vqi_readValue(const char **cursor, double *value, int *explicitNum) {
  const char *p = *cursor;
  bool neg = false;
  if (*p == '+' || *p == '-') {
    neg = *p == '-';
    ++p;
  }
  const char *numStart = p;
  bool digits = false;
  while (*p >= '0' && *p <= '9') {
    ++p;
    digits = true;
  }
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9') {
      ++p;
      digits = true;
    }
  }
  const char *mantEnd = p;
  const char *expEnd = p;
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    const char *d = p;
    while (*p >= '0' && *p <= '9') ++p;
    expEnd = p > d ? p : mantEnd;  // "3e" reads as 3
  }
  int rc = 0;
  double v;
  if (digits) {
    const std::string_view text(numStart, static_cast<size_t>(expEnd - numStart));
    if (vqi_parse_double(text, &v) != text.size() || !std::isfinite(v)) rc = 2025;
    if (neg) v = -v;
  } else {
    v = neg ? -1.0 : 1.0;
  }
  if (vqi_isWhite(static_cast<unsigned char>(*p))) ++p;
  *cursor = p;
  *value = v;
  *explicitNum = digits ? 1 : 0;
  return rc;
}

double vqi_readInfinity(const char **cursor) {
  const char *p = *cursor;
  double v = *p == '-' ? -1e30 : 1e30;
  ++p;
  vqi_isKeyword(&p, "inf[inity]");
  // A word such as "+infx" is not a keyword match; pass over the letters anyway.
  if (p == *cursor + 1) p += 3;
  *cursor = p;
  return v;
}

int vqi_isRowname(const char **cursor, std::string *label, char term) {
  const char *p = *cursor;
  const char *t = std::strchr(p, term);
  if (!t) return 0;
  const char *e = t;
  while (e > p && e[-1] == ' ') --e;
  const char *b = e;
  while (b > p && b[-1] != ' ') --b;
  label->assign(b, static_cast<size_t>(e - b));
  *cursor = t + 1;
  return 1;
}

std::string vqi_prepareLine(const char *p) {
  while (vqi_isWhite(static_cast<unsigned char>(*p))) ++p;
  std::string s;
  s.reserve(std::strlen(p));
  for (; *p; ++p) {
    if (vqi_isWhite(static_cast<unsigned char>(*p))) {
      const char *n = p + 1;
      while (vqi_isWhite(static_cast<unsigned char>(*n))) ++n;
      bool digitPrev = !s.empty() && ((s.back() >= '0' && s.back() <= '9') || s.back() == '.');
      bool digitNext = (*n >= '0' && *n <= '9') || *n == '.';
      // Two numbers split by white space stay two tokens ("2 3 x" is not 23 x).
      if ((vqi_isColname(n, VQI_VTX_NAMESTART) && !(*n == '.' && vqi_isValue(n + 1))) || (digitPrev && digitNext))
        s.push_back(' ');
      p = n - 1;
      continue;
    }
    s.push_back(*p);
  }
  // Fold runs of signs from the left: "--" is "+", "-+" and "+-" are "-".
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if ((c == '+' || c == '-') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      if (c == '-') s[i + 1] = s[i + 1] == '-' ? '+' : '-';
      continue;
    }
    out.push_back(c);
  }
  return out;
}

int vqi_file2str(Env *env, const char *path, std::string *text) {
  VqsStream *s = vqs_fopen(env, path, "r");
  if (!s) return 2002;
  text->clear();
  char buf[VQS_BUFSIZE];
  int rc = 0;
  for (;;) {
    int n = vqs_fread(env, s, buf, static_cast<int>(sizeof buf));
    if (n < 0) {
      rc = vqs_feof(s) ? 0 : 2002;
      break;
    }
    if (n == 0) break;
    text->append(buf, static_cast<size_t>(n));
  }
  if (vqs_ioerr(s)) rc = 2002;
  vqs_fclose(env, s);
  return rc;
}
