// Numbered messages: suppression rules, the general and serious texts, the
// position displays and the conditional message bodies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine_fixture.h"

namespace {

std::string message(int number, const std::function<void(EngineWorkArea *)> &setup = {}) {
  TestEngine e;
  e.capture();
  if (setup) setup(e.wa.get());
  errmsh_(nullptr, e.wa.get(), number);
  return e.output();
}

// A statement buffer holding model line `line` with `text`: NUL, the line
// number as 4 bytes, NUL, then the characters.
void statement(EngineWorkArea *wa, int line, const std::string &text) {
  char *b = wa->StatementBuffer;
  b[0] = '\0';
  std::memcpy(b + 1, &line, 4);
  b[5] = '\0';
  std::memcpy(b + 6, text.data(), text.size());
  wa->StatementLength = 6 + static_cast<int>(text.size());
  wa->CompilePositionFlag = 1;
}

TEST(Messages, TerseThreeAndOnceMessagesAreSilent) {
  TestEngine e;
  e.capture();
  e->settings.TERSEO = 3;
  errmsh_(nullptr, e.wa.get(), 61);
  EXPECT_EQ(e.output(), "");
  EXPECT_EQ(e->LastMessageNumber, 61);
  e->settings.TERSEO = 0;
  errmsh_(nullptr, e.wa.get(), 90);
  errmsh_(nullptr, e.wa.get(), 73);
  errmsh_(nullptr, e.wa.get(), 90);
  std::string out = e.output();
  EXPECT_NE(out.find("The solver time limit was exceeded."), std::string::npos);
  EXPECT_EQ(out.find("A user interrupt occurred."), std::string::npos);
  EXPECT_EQ(out.find("[Error Code:   90]"), out.rfind("[Error Code:   90]"));
  EXPECT_EQ(e->LastMessageNumber, 90);
  e->OnceMessageCount = 0;
  errmsh_(nullptr, e.wa.get(), 73);
  EXPECT_NE(e.output().find("A user interrupt occurred."), std::string::npos);
}

struct BodyCase {
  const char *name;
  int number;
  std::function<void(EngineWorkArea *)> setup;
  std::string expected;  // the lines after the heading
};

void PrintTo(const BodyCase &c, std::ostream *os) { *os << c.name; }

class MessageBodies : public ::testing::TestWithParam<BodyCase> {};

TEST_P(MessageBodies, PrintTheirLines) {
  const BodyCase &c = GetParam();
  std::string out = message(c.number, c.setup);
  const std::string head = " \n [Error Code:";
  ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
  size_t body = out.find("]\n \n");
  ASSERT_NE(body, std::string::npos);
  EXPECT_EQ(out.substr(body + 4), c.expected);
}

auto no_setup = [](EngineWorkArea *) {};

const BodyCase kBodies[] = {
    {"serious", 9999, no_setup,
     "  The optimizer failed due to a serious error.  Please refer\n  to the list of error messages in your "
     "documentation.\n \n"},
    {"serious_large", 99999, no_setup,
     "  The optimizer failed due to a serious error.  Please refer\n  to the list of error messages in your "
     "documentation.\n \n"},
    {"general_388", 388, no_setup, "  An unexpected error occurred.  Please contact technical\n  support for assistance.\n \n"},
    {"general_negative", -1, no_setup,
     "  An unexpected error occurred.  Please contact technical\n  support for assistance.\n \n"},
    {"general_9", 9, no_setup, "  An unexpected error occurred.  Please contact technical\n  support for assistance.\n \n"},
    {"valid_lines", 4, [](EngineWorkArea *wa) { wa->model_text_line_count = 35; },
     "  Valid lines are 1 to    35. Type 'ALL' to reference all lines.\n \n"},
    {"code_does_not_fit", 62, [](EngineWorkArea *wa) { wa->MessageInt0 = 12; },
     "  Ran out of workspace in model generation. (*)\n \n"},
    {"ranges_two_lines", 167, [](EngineWorkArea *wa) { wa->MessageInt0 = 2, wa->MessageInt1 = 3; },
     "  Incorrect number of ranges specified:            2\n  Number of ranges required:                       3\n \n"},
    {"ranges_one_line", 167, [](EngineWorkArea *wa) { wa->MessageInt0 = 2, wa->MessageInt1 = 0; },
     "  Incorrect number of ranges specified.\n \n"},
    {"reference_plain", 222, [](EngineWorkArea *wa) { wa->MessageInt0 = 0; },
     "  A variable or row reference argument was expected\n \n \n"},
    {"reference_function", 222, [](EngineWorkArea *wa) { wa->MessageInt0 = 6; },
     "  A variable or row reference argument was expected\n  for the following function:\n     @SPSTDDEV()\n \n \n"},
    {"reference_unknown", 222, [](EngineWorkArea *wa) { wa->MessageInt0 = 9; },
     "  A variable or row reference argument was expected\n  for the following function:\n \n \n"},
    {"integer_range_open", 129, [](EngineWorkArea *wa) { wa->MessageInt0 = 9; },
     "  The parameter value is not valid.\n  An integer value was expected in the range of:\n             0 to +inf.\n \n"},
    {"file_line_blank_text", 182, [](EngineWorkArea *wa) { wa->MessageInt0 = 7, tvr_set_message_text(wa->MessageText1, "", 0); },
     "  Error in MPS, MPI or LP file on line number:            7\n \n"},
    {"marker", 12, [](EngineWorkArea *wa) { statement(wa, 3, "X = (A + B;"), wa->MessageInt0 = 16; },
     "  Missing right parenthesis.\n \n      3] X = (A + B;\n                  ^\n \n"},
    {"marker_first_character", 12, [](EngineWorkArea *wa) { statement(wa, 9, "Y"), wa->MessageInt0 = 7; },
     "  Missing right parenthesis.\n \n      9] Y\n         ^\n \n"},
    {"marker_hidden", 12, [](EngineWorkArea *wa) { statement(wa, 3, "X"), wa->MessageInt0 = 7, wa->HiddenModelState = 2; },
     "  Missing right parenthesis.\n \n"},
    {"line_without_known_line", 85, [](EngineWorkArea *wa) { wa->ExecLineMode = 1, wa->ExecLineNumber = 0; },
     "  Stack overflow. Expression too complex.\n \n \n"},
};
INSTANTIATE_TEST_SUITE_P(Table, MessageBodies, ::testing::ValuesIn(kBodies),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Messages, MarkerShowsAtMostFiftyOneCharacters) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += char('a' + i % 26);
  std::string out = message(12, [&](EngineWorkArea *wa) {
    statement(wa, 4, text);
    wa->MessageInt0 = 80;  // buffer column 80 is text position 74
  });
  std::string shown = text.substr(55 - 7, 51);  // buffer columns 55 to 105
  EXPECT_NE(out.find("      4] " + shown + "\n" + std::string(34, ' ') + "^\n"), std::string::npos) << out;
}

TEST(Messages, HeadingOfLongNumbers) {
  EXPECT_NE(message(123456).find(" [Error Code:*****]"), std::string::npos);
  EXPECT_NE(message(5).find(" [Error Code:    5]\n \n  There is no current model.\n \n"), std::string::npos);
}

}  // namespace
