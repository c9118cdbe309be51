// Text form of doubles for every model-file reader and writer: parsing and
// formatting in the C conventions (decimal point '.') whatever locale the
// host process has set, so a file written on one host reads the same on
// any other.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Parses the longest prefix of `text` that forms a number after optional
// leading blanks (spaces, tabs, line ends) and an optional sign: decimal
// digits with an optional point and exponent, or "inf"/"infinity"/"nan"
// in any case. Returns the number of characters consumed (0 when no number
// starts there, *v then 0). A magnitude too large gives +-HUGE_VAL and a
// too small one the nearest representable value, as strtod does.
size_t vqi_parse_double(std::string_view text, double *v);

// The whole of `text` (blanks around it allowed) as a number; false when
// anything else is left over or no number is there.
bool vqi_parse_double_all(std::string_view text, double *v);

// Writes v as printf would with the conversion `conv` ('e', 'E', 'f', 'g'
// or 'G') and `precision` digits in the C locale, without width or flags.
// Returns the length written (always terminated), or -1 when dst is too
// small.
int vqi_format_double(char *dst, size_t size, double v, char conv, int precision);

// The same as a string.
std::string vqi_double_text(double v, char conv, int precision);
