// The one number formatter of the engine's reports: a double in the general
// form (fixed point for moderate magnitudes, a 0.ddd mantissa with exponent
// otherwise) with PRECIS significant digits, right-aligned in a column.
// The number's text is built on its own (the engine's general form),
// independent of the column width, so a wide column never writes past a
// scratch buffer; the column itself is written only within its width.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "modeling/engine/engine.h"
#include "modeling/solve/reports/reports.h"

int stdformatdble_(EngineWorkArea *wa, double value, char *field, int width, int align) {
  int d = wa->settings.PRECIS;
  if (!field || width < d + 7) return 0;
  double v = std::fabs(value) <= wa->settings.CUTOFF ? 0.0 : value;
  char text[80];
  int n = std::min(tvr_general_form(v, d, text, sizeof text), int(sizeof text) - 1);
  if (n > width) return 0;
  std::memset(field, ' ', size_t(width - n));
  std::memcpy(field + (width - n), text, size_t(n));
  if (!align) return kTvrTrue;
  char c = field[width - 4];
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') return kTvrTrue;
  if (width - n <= 3) return 0;
  std::memmove(field + (width - n - 4), field + (width - n), size_t(n));
  std::memset(field + (width - 4), ' ', 4);
  return kTvrTrue;
}
