// The report number formatter: the case table of widths, alignment and the
// zero rule, and columns wider than any scratch buffer.
#include <gtest/gtest.h>

#include <string>

#include "../engine/engine_fixture.h"
#include "modeling/solve/reports/reports.h"

namespace {

struct FormatCase {
  double value;
  int precision;
  int width;
  bool align;
  bool ok;
  const char *field;  // the whole field after the call ('#' marks untouched characters)
};

TEST(ReportNumberFormat, CaseTable) {
  const FormatCase cases[] = {
      {0.0, 7, 14, true, true, "  0.000000    "},
      {0.0, 7, 14, false, true, "      0.000000"},
      {-0.5, 7, 14, false, true, "    -0.5000000"},
      {-0.5, 7, 14, true, true, "-0.5000000    "},
      {123.4567, 7, 20, false, true, "            123.4567"},
      {123.4567, 7, 20, true, true, "        123.4567    "},
      {1e7, 7, 20, true, true, "       0.1000000E+08"},
      {-0.05, 7, 20, true, true, "      -0.5000000E-01"},
      {1e30, 7, 20, true, true, "       0.1000000E+31"},
      {1e101, 7, 20, false, true, "       0.1000000+102"},
      {1234567.0, 7, 20, false, true, "            1234567."},
      {9999999.6, 7, 20, false, true, "       0.1000000E+08"},
      {0.99999996, 7, 20, false, true, "            1.000000"},
      {-1e-12, 7, 14, false, true, "      0.000000"},
      {1e-9, 7, 14, false, true, "      0.000000"},
      {2.5, 3, 10, false, true, "      2.50"},
      {-2.8, 7, 28, true, true, "               -2.800000    "},
      // Too narrow for the exponent form: refused, field untouched.
      {1.0, 7, 13, false, false, "#############"},
      // A three-digit exponent has no letter, so alignment takes it for
      // fixed point; fewer than four blanks in front: refused with the
      // flush-right text left in the field.
      {1e100, 7, 14, true, false, " 0.1000000+101"},
  };
  for (const FormatCase &c : cases) {
    TestEngine e;
    e->settings.PRECIS = c.precision;
    std::string field(size_t(c.width) + 4, '#');
    int ok = stdformatdble_(e.wa.get(), c.value, field.data(), c.width, c.align ? -1 : 0);
    SCOPED_TRACE(std::to_string(c.value) + " w=" + std::to_string(c.width));
    EXPECT_EQ(ok != 0, c.ok);
    EXPECT_EQ(field.substr(0, size_t(c.width)), c.field);
    EXPECT_EQ(field.substr(size_t(c.width)), "####") << "written past the field";
  }
}

TEST(ReportNumberFormat, CutoffDecidesZero) {
  TestEngine e;
  char f[14];
  e->settings.CUTOFF = 1e-11;
  stdformatdble_(e.wa.get(), -1e-10, f, 14, 0);
  EXPECT_EQ(std::string(f, 14), "-0.1000000E-09");
  e->settings.CUTOFF = 1e-9;
  stdformatdble_(e.wa.get(), -1e-10, f, 14, 0);
  EXPECT_EQ(std::string(f, 14), "      0.000000");
}

// A column wider than the 32 characters of a fixed scratch text is written
// flush right, and nothing past its end is touched.
TEST(ReportNumberFormat, WideColumnStaysInside) {
  TestEngine e;
  std::string field(300, '#');
  ASSERT_TRUE(stdformatdble_(e.wa.get(), 1.5, field.data(), 200, -1));
  EXPECT_EQ(field.substr(0, 200), std::string(188, ' ') + "1.500000    ");
  EXPECT_EQ(field.substr(200), std::string(100, '#'));
}

}  // namespace
