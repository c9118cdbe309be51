// Locale-independent parsing and formatting of doubles (see num_text.h).
// std::from_chars and std::to_chars follow the C locale by definition; the
// rare out-of-range text is handed to strtod_l under a C locale object so
// that overflow and underflow give the values the C library gives.
#include "clib/common/num_text.h"

#include <locale.h>
#include <stdlib.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

locale_t c_locale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

size_t vqi_parse_double(std::string_view text, double *v) {
  *v = 0.0;
  size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  bool neg = false;
  size_t s = i;
  if (s < text.size() && (text[s] == '+' || text[s] == '-')) {
    neg = text[s] == '-';
    ++s;
  }
  // from_chars takes no leading '+' and reads the sign itself otherwise.
  if (s >= text.size() || text[s] == '+' || text[s] == '-') return 0;
  double x = 0.0;
  const char *first = text.data() + s, *last = text.data() + text.size();
  auto r = std::from_chars(first, last, x, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument) return 0;
  if (r.ec == std::errc::result_out_of_range) {
    std::string copy(first, r.ptr);
    locale_t loc = c_locale();
    x = loc ? strtod_l(copy.c_str(), nullptr, loc) : (std::strchr(copy.c_str(), '-') ? 0.0 : HUGE_VAL);
  }
  *v = neg ? -x : x;
  return static_cast<size_t>(r.ptr - text.data());
}

bool vqi_parse_double_all(std::string_view text, double *v) {
  size_t n = vqi_parse_double(text, v);
  if (n == 0) return false;
  while (n < text.size() && blank(text[n])) ++n;
  return n == text.size();
}

int vqi_format_double(char *dst, size_t size, double v, char conv, int precision) {
  if (!dst || size == 0) return -1;
  std::chars_format fmt;
  switch (conv) {
    case 'e': case 'E': fmt = std::chars_format::scientific; break;
    case 'f': case 'F': fmt = std::chars_format::fixed; break;
    default: fmt = std::chars_format::general; break;
  }
  if (precision < 0) precision = 6;
  // printf's %g with precision 0 means one digit.
  if (fmt == std::chars_format::general && precision == 0) precision = 1;
  auto r = std::to_chars(dst, dst + size - 1, v, fmt, precision);
  if (r.ec != std::errc()) {
    dst[0] = '\0';
    return -1;
  }
  *r.ptr = '\0';
  if (conv == 'E' || conv == 'G' || conv == 'F')
    for (char *p = dst; p < r.ptr; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return static_cast<int>(r.ptr - dst);
}

std::string vqi_double_text(double v, char conv, int precision) {
  char buf[400];
  int n = vqi_format_double(buf, sizeof buf, v, conv, precision);
  return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}
