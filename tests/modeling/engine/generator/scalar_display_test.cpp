// The listings of the scalar row lists of a generated model.
#include <gtest/gtest.h>

#include <sstream>

#include "load_fixture.h"
#include "modeling/engine/generator/generator_internal.h"
#include "modeling/engine/model_text.h"

namespace {

TEST(ScalarListDisplay, DumpAndTranslation) {
  LoadEngine e;
  std::string t = "MODEL:\r MIN = X + 2.5 * Y;\r [R1] X + Y >= 1;\rEND\r";
  loadmodel_(e.heap, e.w(), t.data(), int(t.size()));
  int skipped = 0;
  ASSERT_NE(genmod_(e.heap, e.w(), 0, nullptr, 0, skipped, 0), 0) << e.output();
  e->settings.LINLEN = 77;
  size_t from = e.output().size();
  dispscalarinslists_(e.heap, e.w());
  const std::string out = e.output().substr(from);
  EXPECT_EQ(e->settings.LINLEN, 77);
  for (const char *text : {" OBJECTIVE ROW:", " CONSTRAINT:1", " VARIABLES IN SCALAR MODEL:", " CONSTANTS IN SCALAR MODEL:",
                           " *** OBJECTIVE FUNCTION SCALAR LIST ***", " CONSTRAINT SCALAR INS LIST   : 1",
                           " TEVRO ROW NAME    : R1", "  USER CODE:-101"})
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
  // A number ends in column 34; a variable name starts in column 27.
  bool number = false, variable = false;
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);) {
    if (l.find("EP_PUSH_NUM") == 3 && l.size() == 34 && l.compare(31, 3, "2.5") == 0) number = true;
    if (l.find("EP_PUSH_VAR") == 3 && l.size() >= 27 && l.compare(26, 1, "Y") == 0) variable = true;
  }
  EXPECT_TRUE(number) << out;
  EXPECT_TRUE(variable) << out;
}

}  // namespace
