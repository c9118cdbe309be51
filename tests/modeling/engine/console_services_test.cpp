// Console printer and reader, host hooks, and the small file, text, time
// and number services.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine_fixture.h"
#include "modeling/api/engine_env.h"

namespace {

TEST(Console, PrinterCutsAtWidthAndTrailingBlanks) {
  TestEngine e;
  e.capture();
  std::string a85(85, 'A'), a84(84, 'B');
  lprint_(e.wa.get(), e->output_stream, a85.data(), 85);
  lprint_(e.wa.get(), e->output_stream, a84.data(), 84);
  lprint_(e.wa.get(), e->output_stream, "x   ", 4);
  blankl_(e.wa.get(), e->output_stream, 2);
  lprint_(e.wa.get(), e->output_stream, "ab\0cd", 5);  // a NUL ends the line early
  EXPECT_EQ(e.output(), std::string(84, 'A') + "\n" + a84 + "\nx\n \n \nab\n");
}

TEST(Console, StatusLinesFollowTersenessAndDiversion) {
  TestEngine e;
  e.capture();
  std::FILE *divert = std::tmpfile();
  vqbpost_(e.wa.get(), "", "busy", 4);
  e->output_stream = divert;  // a DIVERT file is open: current and terminal unit both get it
  setpane0lock2_(e.wa.get(), "step", 4);
  e->settings.TERSEO = 2;
  vqbpost_(e.wa.get(), "", "hidden", 6);
  std::fflush(divert);
  std::rewind(divert);
  char buf[64] = {};
  size_t n = std::fread(buf, 1, sizeof buf - 1, divert);
  std::fclose(divert);
  EXPECT_EQ(std::string(buf, n), "  step\n");
  EXPECT_EQ(e.output(), " busy\n  step\n");
}

TEST(Console, MessageWithoutCallbackLeavesCaptureOff) {
  TestEngine e;
  e.capture();
  errmsh_(nullptr, e.wa.get(), 61);
  EXPECT_EQ(e->capture_on, 0);
  EXPECT_NE(e.output().find("  Command disregarded."), std::string::npos);
}

TEST(Console, NextNonBlankCharacter) {
  struct Case {
    int from, pos;
    char ch;
  } cases[] = {{1, 4, 'B'}, {4, 5, ' '}, {9, 5, ' '}, {0, 1, 'A'}};
  for (const Case &c : cases) {
    int pos = c.from;
    char ch = '?';
    getkch_("A  B", pos, 4, ch);
    EXPECT_EQ(pos, c.pos) << "from " << c.from;
    EXPECT_EQ(ch, c.ch) << "from " << c.from;
  }
}

TEST(HostHooks, ScriptLinesAndEndOfScript) {
  char script[] = "\r\n\r\nFIRST\r\nSECOND";
  EngineEnv env;
  env.script_cursor = script;
  EngineEnv *slot = &env;
  char line[16];
  std::vector<std::string> got;
  for (int i = 0; i < 4; ++i) {
    int n = 16;
    getcallinput_(&slot, line, n);
    got.emplace_back(line, size_t(n));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"FIRST", "SECOND", "", ""}));
}

int answers[4];
int calls;
int answer_callback(pTVRenv, int, void *) { return answers[calls++ % 4]; }

TEST(HostHooks, StatusItemsAndInterruptFlag) {
  EngineEnv env;
  EngineEnv *slot = &env;
  statupd_(&slot, 1, 77);  // no callback: nothing is stored
  EXPECT_EQ(env.int_info[0], 0);
  env.solver_cb = answer_callback;
  answers[0] = 1;
  answers[1] = answers[2] = answers[3] = 0;
  calls = 0;
  statupd_(&slot, -3, 1200);
  EXPECT_EQ(env.int_info[5], 1200);
  EXPECT_EQ(env.interrupt_flag.load(), 1);
  statupd_(&slot, 7, 9);
  EXPECT_EQ(env.int_info[2], 9);
  EXPECT_EQ(env.interrupt_flag.load(), 1);  // stays until a reset
  statupd_(&slot, 8, 5);                    // stores nothing, still calls back
  EXPECT_EQ(calls, 3);
  statupd_(&slot, 0, 0);
  EXPECT_EQ(env.interrupt_flag.load(), 0);
  EXPECT_EQ(env.int_info[5], 0);

  TestEngine e;
  e->env = &env;
  env.interrupt_flag.store(1);
  EXPECT_EQ(interruptcheck_solver_(e.wa.get(), 2016), 3);
  EXPECT_EQ(interruptcheck_ui_(e.wa.get()), 3);  // a set state is kept
  e->interrupt_state = 0;
  EXPECT_EQ(interruptcheck_ui_(e.wa.get()), 1);
  double v[2];
  EXPECT_EQ(getvarprimal_(e.wa.get(), "X", v), 2);  // no run, no heap
}

TEST(Services, NumbersAsText) {
  char t[40];
  _DOUBLE2TXT(-0.0, t);
  EXPECT_STREQ(t, "0");
  _DOUBLE2TXT(0.1, t);
  EXPECT_STREQ(t, "0.1");
  _DOUBLE2TXT(1e20, t);
  EXPECT_STREQ(t, "1e+20");
  int len = 0;
  _INT2TXTC(-5, t, len);
  EXPECT_EQ(len, 2);
  _INT2TXTC(1234567890, t, len);
  EXPECT_EQ(len, 10);
  int2txt_(-42, t, len);
  EXPECT_EQ(std::string(t, 10), "42        ");
  EXPECT_EQ(len, 2);
  EXPECT_EQ(kshift_('a'), 'A');
  for (char c : {'7', 'Q', '\xe9', '_'}) EXPECT_EQ(kshift_(c), c);
}

TEST(Services, FormatsFromAModelAreChecked) {
  char out[16];
  EXPECT_EQ(_SPRINTFD(out, sizeof out, "%8.2f", -0.0), 8);
  EXPECT_STREQ(out, "    0.00");
  for (const char *bad : {"%n", "%d", "%f %f", "%*f", "%500f", "abc", "%s"})
    EXPECT_EQ(_SPRINTFD(out, sizeof out, bad, 1.0), -1) << bad;
  EXPECT_EQ(_SPRINTFS(out, sizeof out, "%f", "x"), -1);
  EXPECT_EQ(_SPRINTFS(out, 6, "[%s]", "abcdefgh"), 10);  // cut to the room given
  EXPECT_STREQ(out, "[abcd");
  char text[8] = "abc";
  EXPECT_EQ(strapp_(text, sizeof text, "defghijk"), 7);
  EXPECT_STREQ(text, "abcdefg");
}

TEST(Services, NumberReader) {
  struct Case {
    const char *text;
    int syntax, error;
    double value;
    int end;
  } cases[] = {
      {"12.5", 0, 0, 12.5, 4}, {"  1E3 X", 0, 0, 1000, 5}, {"1E", 0, 0, 1, 1},     {".5", 0, 0, 0.5, 2},
      {"1.2.3", 0, 0, 1.2, 3}, {"ABC", 0, 1, 0, 0},         {"1E400", 0, 2, 1e307, 5}, {"1E3", 1, 0, 1, 1},
      {"2.5E-2,", 0, 0, 0.025, 6},
  };
  for (const Case &c : cases) {
    TestEngine e;
    e->model_syntax = c.syntax;
    int pos = 0, error = -1;
    double v = -1;
    txt2nm_(e.wa.get(), c.text, pos, static_cast<int>(std::strlen(c.text)), error, v);
    EXPECT_EQ(error, c.error) << c.text;
    if (c.error != 1) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
      EXPECT_EQ(pos, c.end) << c.text;
    }
  }
  std::string many(129, '1');
  TestEngine e;
  int pos = 0, error = 0;
  double v;
  txt2nm_(e.wa.get(), many.c_str(), pos, 129, error, v);
  EXPECT_EQ(error, 1);
}

TEST(Services, FilesClockAndDates) {
  std::FILE *f = nullptr;
  EXPECT_EQ(_FCLOSE(f), -1);
  f = std::tmpfile();
  EXPECT_EQ(_FCLOSE(f), 0);
  EXPECT_EQ(f, nullptr);
  TestEngine e;
  EXPECT_EQ(shutfi_(e.wa.get(), e->include_top), e->include_top);
  e->run_clock_stop = -1;
  e->run_clock_start = stmnow_(e.wa.get()) - 5;
  clockstop_(e.wa.get());
  double first = e->run_clock_stop;
  clockstop_(e.wa.get());
  EXPECT_EQ(e->run_clock_stop, first);
  EXPECT_NEAR(e->run_clock_elapsed, 5, 1);
  int day = -1, wd = -1;
  dmy2d_(1, 3, 1800, day, wd);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(wd, 6);
  dmy2d_(29, 2, 1900, day, wd);
  EXPECT_EQ(day, 0);
  dmy2d_(1, 3, 1801, day, wd);
  EXPECT_EQ(day, 366);
  int index = 0;
  const char table[] = "AB  CD  AB  ";
  ndxfn2_("AB  ", table, 3, 4, index);
  EXPECT_EQ(index, 3);  // searched from the last entry
  ndxfn2_("XY  ", table, 3, 4, index);
  EXPECT_EQ(index, 4);
}

TEST(Services, HeapSizeOfARun) {
  int32_t *heap = nullptr;
  EXPECT_EQ(tvr_choose_heap_words(1, &heap), 262144);
  std::free(heap);
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the search for the largest heap maps terabytes of shadow memory under the sanitizer";
#endif
  // More than memory can hold: the largest size found, times 0.9, rounded
  // down to a multiple of 8; 64-bit arithmetic keeps a huge size from wrapping.
  int64_t target = int64_t(2147483640) * 262144;
  int64_t words = tvr_choose_heap_words(2147483640, &heap);
  ASSERT_NE(heap, nullptr);
  std::free(heap);
  EXPECT_EQ(words % 8, 0);
  EXPECT_GE(words, 57600);
  EXPECT_LT(words, target);
}

}  // namespace
