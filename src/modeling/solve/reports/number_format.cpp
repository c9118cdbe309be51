// The one number formatter of the engine's reports: a double in the general
// form (fixed point for moderate magnitudes, a 0.ddd mantissa with exponent
// otherwise) with PRECIS significant digits, right-aligned in a column.
// The number's text is built on its own, independent of the column width,
// so a wide column never writes past a scratch buffer; the column itself is
// written only within its width.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "modeling/solve/reports/reports.h"

namespace {

// The general form of v with d significant digits, without the four
// trailing blanks that follow the fixed-point forms.
std::string general_form(double v, int d) {
  char buf[64];
  if (v == 0.0) {
    std::snprintf(buf, sizeof buf, "%.*f", d - 1, 0.0);
    return buf;
  }
  if (!std::isfinite(v)) {
    std::snprintf(buf, sizeof buf, "%f", v);
    return buf;
  }
  double a = std::fabs(v);
  // Fixed point when 0.1 - 0.5e(-d-1) <= |v| < 10^d - 0.5, with d - k
  // decimals where k is the count of digits before the point after rounding.
  if (a >= 0.1 - 0.5 * std::pow(10.0, -d - 1)) {
    for (int k = 0; k <= d; ++k) {
      if (a < std::pow(10.0, k) - 0.5 * std::pow(10.0, k - d)) {
        std::snprintf(buf, sizeof buf, "%#.*f", d - k, v);
        return buf;
      }
    }
  }
  // Exponent form: 0.<d digits> and E+nn, or +nnn for three-digit exponents.
  std::snprintf(buf, sizeof buf, "%.*e", d - 1, a);
  std::string digits;
  const char *p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  int e = (*p == 'e') ? std::atoi(p + 1) + 1 : 0;
  std::string out = v < 0 ? "-0." : "0.";
  out += digits;
  if (e >= -99 && e <= 99)
    std::snprintf(buf, sizeof buf, "E%+03d", e);
  else
    std::snprintf(buf, sizeof buf, "%+04d", e);
  return out + buf;
}

}  // namespace

int stdformatdble_(EngineWorkArea *wa, double value, char *field, int width, int align) {
  int d = wa->settings.PRECIS;
  if (!field || width < d + 7) return 0;
  double v = std::fabs(value) <= wa->settings.CUTOFF ? 0.0 : value;
  std::string text = general_form(v, d);
  int n = static_cast<int>(text.size());
  if (n > width) return 0;
  std::memset(field, ' ', size_t(width - n));
  std::memcpy(field + (width - n), text.data(), size_t(n));
  if (!align) return kTvrTrue;
  char c = field[width - 4];
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') return kTvrTrue;
  if (width - n <= 3) return 0;
  std::memmove(field + (width - n - 4), field + (width - n), size_t(n));
  std::memset(field + (width - 4), ' ', 4);
  return kTvrTrue;
}
