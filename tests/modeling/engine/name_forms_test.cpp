// Printed name forms and the accessors built on them: variable and row names
// with their cuts, dense tuples by strides, compact numbers, object kinds,
// written element names, member texts and member lists.
#include <gtest/gtest.h>

#include <string>

#include "storage_fixture.h"

namespace {

// PLANT x MONTH with COST over it, a scalar variable and a row table.
struct Plants : StorageEngine {
  int plant, month, pm;
  Plants() {
    plant = prim("PLANT", {"PLANT1", "PLANT2", "PLANT3"});
    month = prim("MONTH", {"JAN", "FEB"});
    pm = declare("PM", {plant, month}, {"COST", "FLOW"});
    add_name(w()->scalar_names, "TOTAL");
    w()->scalar_elements = 1;
    EXPECT_EQ(allocset_(heap, w(), pm), 0);
    w()->elements_in_use = w()->scalar_elements + w()->set_elements;
  }
  int element(int attr, int member) {
    return field(&SetTable::attr_base, pm) + (member - 1) * 2 + attr;
  }
};

TEST(NameForms, VariableNames) {
  Plants e;
  EXPECT_EQ(e.vname(1), "TOTAL");
  EXPECT_EQ(e.vname(e.element(0, 1)), "COST( PLANT1, JAN)");
  EXPECT_EQ(e.vname(e.element(1, 6)), "FLOW( PLANT3, FEB)");
  EXPECT_EQ(e.vname(e.element(0, 1), 10), "COST( PLAN");
  EXPECT_EQ(e.vname(e.element(0, 1), 3), "COS");
  // An index in no run, or not positive, gives its number.
  EXPECT_EQ(e.vname(2), "2");
  EXPECT_EQ(e.vname(0), "0");
  EXPECT_EQ(e.vname(-4), "-4");
  e->col_name_width = 6;
  e->elements_in_use = e->element_capacity;
  char text[16];
  int len = 16;
  vdx2nh_(e.heap, e.w(), e->element_capacity + 1, text, len);
  EXPECT_EQ(len, 6);
  EXPECT_EQ(std::string(text, 6), "_C0001");
  EXPECT_EQ(text[6], '\0');
}

TEST(NameForms, RowNames) {
  Plants e;
  ASSERT_EQ(grwrow_(e.heap, e.w(), 3), 0);
  e->row_count = 20;
  e->row_name_width = 5;
  e.add_name(e->row_names, "DEMAND");
  e.add_name(e->row_names, "OBJ");
  TvrStore s = e.st();
  s.put(e->row_int_block[0], 1, 1);
  s.put(e->row_int_block[0], 2, 2);
  int n = 8, st = 0;
  setblk_(2, n, e.heap, e.w(), e->row_index_block, st);
  s = e.st();
  const int runs[4] = {e.plant, e.month, 2, 1};
  for (int i = 0; i < 4; ++i) s.put(e->row_index_block, i + 1, runs[i]);
  e->row_index_count = 4;
  s.put(e->row_start_block, 1, 1);
  s.put(e->row_start_block, 2, 5);
  s.put(e->row_start_block, 3, 5);
  s.put(e->row_start_block, 4, 5);
  auto row = [&](int r, int room) {
    char text[64];
    std::memset(text, '#', sizeof text);
    int len = room;
    rdx2nh_(e.heap, e.w(), r, text, len);
    return std::string(text, size_t(room));
  };
  EXPECT_EQ(row(1, 20), "DEMAND( PLANT2, JAN)");
  EXPECT_EQ(row(1, 9), "DEMAND( P");
  EXPECT_EQ(row(2, 5), "OBJ  ");
  EXPECT_EQ(row(17, 4), "17  ");
  EXPECT_EQ(row(23, 6), "_R003 ");
  char text[4] = {'#', '#', '#', '#'};
  int len = 4;
  rdx2nh_(e.heap, e.w(), 0, text, len);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(text[0], '#');
}

TEST(NameForms, DerivedTuplesAndDimensions) {
  Plants e;
  EXPECT_EQ(e.tuple(e.pm, 5), std::vector<int>({3, 1}));
  EXPECT_EQ(e.tuple(e.pm, 6), std::vector<int>({3, 2}));
  EXPECT_EQ(e.tuple(e.plant, 2), std::vector<int>({2}));
  int t[kTvrMaxDim];
  EXPECT_EQ(getderivedsetelement_(e.heap, e.w(), 99, 1, t), -1);
  EXPECT_EQ(numberofdindices_(e.heap, e.w(), e.plant), 1);
  EXPECT_EQ(numberofdindices_(e.heap, e.w(), e.pm), 2);
  EXPECT_EQ(numberofdindices_(e.heap, e.w(), 0), -1);
}

TEST(NameForms, CompactNumbersAndFixedNames) {
  struct Case {
    double v;
    const char *text;
  } cases[] = {{0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"}, {-7, "7"}, {3, "3"}, {-2.5, "2.5"}, {1e20, "1e+20"},
               {-0.0, "0"}};
  for (const Case &c : cases) {
    char text[24];
    int count = 0;
    nm2txt_(c.v, text, count);
    EXPECT_EQ(std::string(text + 24 - count, size_t(count)), c.text);
    EXPECT_EQ(count, int(std::strlen(c.text)));
    EXPECT_EQ(text[0], ' ');
  }
  char name[8];
  ndx2nm_("R", 1, 12, name);
  EXPECT_EQ(std::string(name, 8), "R0000012");
  char out[32];
  wrtrcnam_(nullptr, "C", 6, 17, out);
  EXPECT_EQ(std::string(out), "C00017");
}

TEST(NameForms, ObjectKindsAndWrittenElementNames) {
  Plants e;
  e.add_name(e->attr_names, "PM");  // an attribute named like the set
  int kind = 0, index = 0;
  fndnmm_(e.heap, e.w(), "PM", kind, index);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(index, e.pm);
  fndnmm_(e.heap, e.w(), "FLOW rest", kind, index);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(index, 2);
  fndnmm_(e.heap, e.w(), "TOTAL", kind, index);
  EXPECT_EQ(kind, 5);
  fndnmm_(e.heap, e.w(), "NOPE", kind, index);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(index, 0);
  std::memset(e->compile_index_names, ' ', 64);
  std::memcpy(e->compile_index_names, "I", 1);
  e->compile_index_count = 1;
  fndnmm_(e.heap, e.w(), "I", kind, index);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(index, 1);
  struct Case {
    const char *text;
    int element;
  } cases[] = {{"FLOW(PLANT2,FEB)", e.element(1, 4)}, {" FLOW ( PLANT2 , FEB ) ", e.element(1, 4)},
               {"TOTAL", 1},                          {"flow(PLANT2,FEB)", 0},
               {"FLOW(PLANT2)", 0},                   {"FLOW(PLANT2,FEB,JAN)", 0},
               {"FLOW(PLANT2,FEB)X", 0},              {"FLOW(PLANT9,FEB)", 0},
               {"TOTAL(A)", 0}};
  for (const Case &c : cases)
    EXPECT_EQ(getvx3_(e.heap, e.w(), c.text, int(std::strlen(c.text))), c.element) << c.text;
}

TEST(SetAccessors, MemberTextsAndLists) {
  Plants e;
  int ab = e.prim("AB", {"A", "BB"});
  struct Case {
    int set, member, room;
    const char *text;
  } cases[] = {{e.pm, 1, 3, ""},     {e.pm, 2, 17, "( PLANT1, FEB)"}, {e.pm, 2, 12, "( PLANT1, F"},
               {e.pm, 2, 11, "( PLANT1, "}, {e.pm, 2, 10, "( PLANT1"}, {ab, 2, 2, "B"}};
  for (const Case &c : cases) {
    char text[64];
    int room = c.room;
    getsetmembername_(e.heap, e.w(), c.set, c.member, room, text);
    EXPECT_EQ(std::string(text), c.text) << c.room;
    EXPECT_EQ(room, int(std::strlen(c.text)));
  }
  int h = 0, len = 0;
  ASSERT_EQ(getsetmembers_(e.heap, e.w(), ab, h, len), 0);
  EXPECT_EQ(len, 6);
  EXPECT_EQ(std::string(e.st().chars(h), 6), std::string("A\0BB\0\0", 6));
  rlsblk_(e.w(), h);
  int empty = e.prim("E", {});
  ASSERT_EQ(getsetmembers_(e.heap, e.w(), empty, h, len), 0);
  EXPECT_EQ(len, 1);
  rlsblk_(e.w(), h);
  ASSERT_EQ(getsetmembers_(e.heap, e.w(), e.pm, h, len), 0);
  ASSERT_EQ(cleannames_(e.heap, e.w(), h, len), 0);
  std::string clean(e.st().chars(h), size_t(len));
  EXPECT_EQ(clean.substr(0, 11), std::string("PLANT1\0JAN\0", 11));
  rlsblk_(e.w(), h);
  int n = 5, st = 0;
  setblk_(1, n, e.heap, e.w(), h, st);
  std::memcpy(e.st().chars(h), "( ) (", 5);
  len = 5;
  ASSERT_EQ(cleannames_(e.heap, e.w(), h, len), 0);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(h, 0);
}

TEST(SetAccessors, DisplayLineShowsTheTextEndRightAligned) {
  StorageEngine e;
  e.capture();
  e->settings.LINLEN = 20;
  dispname_(e.w(), "ABCDEFGHIJKLMNOP", 14);
  dispname_(e.w(), "XYZ", 3);
  EXPECT_EQ(e.output(), "EFGHIJKLMN\n       XYZ\n");
}

TEST(SetAccessors, ExecutorTextsAndAttributeFacts) {
  Plants e;
  double values[3] = {9, 2, 1};
  int kinds[3] = {0, 0, 0};
  int h = 0, len = 0;
  ASSERT_EQ(printsetmembername_(e.heap, e.w(), e.pm, values, kinds, 3, 1, h, len), 0);
  EXPECT_EQ(std::string(e.st().chars(h), size_t(len) + 1), std::string("PLANT2   JAN\0", 13));
  double outside[2] = {4, 1};
  EXPECT_EQ(printsetmembername_(e.heap, e.w(), e.pm, outside, kinds, 2, 1, h, len), 2);
  int varRef[2] = {kTvrKindVariableRef, 0};
  EXPECT_EQ(printsetmembername_(e.heap, e.w(), e.pm, values + 1, varRef, 2, 1, h, len), 3);
  char text[64];
  int dim = 0, count = 0;
  EXPECT_EQ(getindexset_(e.heap, e.w(), "COST", 64, text, dim, count), 8);
  EXPECT_EQ(dim, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(text, 8), std::string("JAN\0FEB\0", 8));
  EXPECT_EQ(getindexset_(e.heap, e.w(), "COST", 5, text, dim, count), 8);  // needs more than the room
  int c3 = e.declare("C3", {e.pm, e.plant}, {"Q"});
  EXPECT_EQ(getindexset_(e.heap, e.w(), "Q", 64, text, dim, count), 0);
  EXPECT_EQ(dim, 3);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(getsetlength_(e.heap, e.w(), 0), 0);
  EXPECT_EQ(getsetlength_(e.heap, e.w(), e.pm), 6);
  EXPECT_EQ(getattrset_(e.heap, e.w(), "FLOW"), e.pm);
  EXPECT_EQ(getattrset_(e.heap, e.w(), "TOTAL"), 0);
  EXPECT_EQ(getattrindex_(e.heap, e.w(), "Q"), 3);
  EXPECT_EQ(getattrindex_(e.heap, e.w(), "PM"), 0);
  EXPECT_EQ(getsetindex_(e.heap, e.w(), "C3"), c3);
  const int attrs[4] = {1, 2, 1, 2};
  char labels[128];
  EXPECT_NO_FATAL_FAILURE(getnodelabels_(e.heap, e.w(), 6, attrs, 128, labels, count));
  EXPECT_EQ(count, 12);
  getnodelabels_(e.heap, e.w(), 1, attrs, 10, labels, count);
  EXPECT_EQ(count, 0);  // the list does not fit
  getnodelabels_(e.heap, e.w(), 1, attrs, 128, labels, count);
  EXPECT_EQ(count, 6);
}

}  // namespace
