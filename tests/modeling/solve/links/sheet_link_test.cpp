// The spreadsheet link through a recording workbook: argument lists, reading
// a set and two attributes, writing an export with its transfer summary,
// output items, and the messages of the empty back end.
#include <cstdlib>

#include "link_fixture.h"

namespace {

const char *kModel = "MODEL:\n TITLE 'Plant';\nSETS:\n S: A, B;\nENDSETS\n MAX = X;\nEND\n";

struct SheetLink : LinkEngine {
  void SetUp() { ASSERT_TRUE(compile(kModel)) << output(); }
  std::vector<std::string> args_after(int ends, int text, int count) {
    return tvr_link_args_read(heap, wa.get(), ends, text, count);
  }
  // Runs ssargs4_ on a list of objects; returns the status and the new list.
  int ssargs(const std::vector<std::string> &given, const std::vector<int> &objects, const std::vector<int> &types,
             std::vector<std::string> &out, int mode = 0) {
    int ends = 0, text = 0, count = 0, es = 0, ts = 0;
    std::vector<int> b = arg_blocks(given);
    EXPECT_TRUE(tvr_link_args_from_blocks(heap, wa.get(), b.data(), int(b.size()), ends, text, count, es, ts));
    if (given.empty()) count = 0;
    std::vector<int> aux(objects.size(), 0), shapes(objects.size(), 0);
    for (size_t i = 0; i < objects.size(); ++i)
      if (types[i] == 12) aux[i] = objects[i], shapes[i] = 4;
    LinkEntries entries;
    int g = 0, status = 0;
    ssargs4_(heap, wa.get(), mode, int(objects.size()), ends, text, count, es, ts, objects.data(), types.data(),
             aux.data(), shapes.data(), entries, g, status);
    out = args_after(ends, text, count);
    rlsblk_(wa.get(), ends);
    rlsblk_(wa.get(), text);
    return status;
  }
};

struct SheetLinkTest : ::testing::Test, SheetLink {
  void SetUp() override { SheetLink::SetUp(); }
};

TEST_F(SheetLinkTest, RangeListsTakeDefaultsAndSplitOneRangeIntoSubRanges) {
  Recorder rec;
  rec.ranges["TBL"] = {6, {}, {}, 2};
  rec.ranges["WIDE"] = {9, {}, {}, 3};
  const int a = attr("A"), b = attr("B");
  struct Case {
    std::vector<std::string> given;
    std::vector<int> objects, types;
    std::string active;
    int status;
    std::vector<std::string> out;
  } cases[] = {
      {{"f.xlsx"}, {a, b}, {4, 4}, "", 0, {"f.xlsx", "A", "B"}},
      {{"f.xlsx", "R1", ""}, {a, b}, {4, 4}, "", 0, {"f.xlsx", "R1", "B"}},
      {{"f.xlsx", "R1", "R2", "R3"}, {a, b}, {4, 4}, "", 2, {}},
      {{}, {a, b}, {4, 4}, "open.xlsx", 0, {"open.xlsx", "A", "B"}},
      {{""}, {a, b}, {4, 4}, "", 4, {}},
      // One object with an empty range name takes its own name (no width check).
      {{"f.xlsx", ""}, {a}, {4}, "", 0, {"f.xlsx", "A"}},
      {{"f.xlsx"}, {1}, {26}, "", 5, {}},
      {{"f.xlsx", "TBL"}, {a, b}, {4, 4}, "", 0, {"f.xlsx", "Sheet1!R1C1:R3C1", "Sheet1!R1C2:R3C2"}},
      {{"f.xlsx", "WIDE"}, {a, b}, {4, 4}, "", 9, {}},
      {{"f.xlsx", "NONE"}, {a, b}, {4, 4}, "", 8, {}},
  };
  for (const Case &c : cases) {
    rec.activeBook = c.active;
    std::vector<std::string> out;
    int status = ssargs(c.given, c.objects, c.types, out);
    EXPECT_EQ(status, c.status) << (c.given.empty() ? "<none>" : c.given[0]) << " " << c.given.size();
    if (c.status == 0) EXPECT_EQ(out, c.out);
  }
}

TEST_F(SheetLinkTest, CompilerSetListsNameTheSetsRange) {
  Recorder rec;
  rec.activeBook = "open.xlsx";
  struct Case {
    std::vector<std::string> given;
    int status;
    std::vector<std::string> out;
  } cases[] = {
      {{}, 0, {"open.xlsx", "S"}},
      {{"f.xlsx"}, 0, {"f.xlsx", "S"}},
      {{"f.xlsx", "MEMBERS"}, 0, {"f.xlsx", "MEMBERS"}},
      {{"f.xlsx", "R1", "R2"}, 2, {}},
  };
  for (const Case &c : cases) {
    int ends = 0, text = 0, count = 0, es = 0, ts = 0;
    std::vector<int> b = arg_blocks(c.given);
    ASSERT_TRUE(tvr_link_args_from_blocks(heap, wa.get(), b.data(), int(b.size()), ends, text, count, es, ts));
    int objects[] = {set("S")}, types[] = {12}, status = -1;
    ssargs_(heap, wa.get(), 1, 1, ends, text, count, es, ts, objects, types, 0, status);
    EXPECT_EQ(status, c.status) << c.given.size();
    if (c.status == 0) EXPECT_EQ(args_after(ends, text, count), c.out);
    rlsblk_(wa.get(), ends);
    rlsblk_(wa.get(), text);
  }
  // Without an open workbook there is nothing to read from.
  rec.activeBook.clear();
  int ends = 0, text = 0, count = 0, es = 0, ts = 0, objects[] = {set("S")}, types[] = {12}, status = -1;
  ssargs_(heap, wa.get(), 1, 1, ends, text, count, es, ts, objects, types, 0, status);
  EXPECT_EQ(status, 6);
}

TEST_F(SheetLinkTest, ReadsASetAndTwoAttributesFromTheirRanges) {
  Recorder rec;
  rec.ranges["S"] = {3, {"north", "South", "", "EAST"}, {}, 1};
  rec.ranges["A"] = {3, {}, {1, 2, 3}, 1};
  rec.ranges["B"] = {3, {}, {4.5, 5.5, 6.5}, 1};
  std::vector<int> list = read_list({set("S"), attr("A"), attr("B")}, {"data.xlsx"});
  int kinds[] = {kRefSet, kRefAttribute, kRefAttribute}, status = -1;
  excelread_(heap, wa.get(), list.data(), kinds, 3, 1, 2, status);
  ASSERT_EQ(status, 0) << output();
  EXPECT_EQ(members("S"), (std::vector<std::string>{"NORTH", "SOUTH", "EAST"}));
  EXPECT_EQ(values("A"), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(values("B"), (std::vector<double>{4.5, 5.5, 6.5}));
  EXPECT_EQ(CompilerEngine::status("B", 2), 6);
  EXPECT_EQ(rec.log.front(), "open data.xlsx");
}

TEST_F(SheetLinkTest, OneRangeServesASetAndItsAttribute) {
  Recorder rec;
  rec.ranges["TBL"] = {6, {}, {}, 2};
  rec.ranges["Sheet1!R1C1:R3C1"] = {3, {"P", "Q", "R"}, {}, 1};
  rec.ranges["Sheet1!R1C2:R3C2"] = {3, {}, {7, 8, 9}, 1};
  std::vector<int> list = read_list({set("S"), attr("A")}, {"data.xlsx", "TBL"});
  int kinds[] = {kRefSet, kRefAttribute}, status = -1;
  excelread_(heap, wa.get(), list.data(), kinds, 2, 2, 2, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(members("S"), (std::vector<std::string>{"P", "Q", "R"}));
  EXPECT_EQ(values("A"), (std::vector<double>{7, 8, 9}));
}

TEST_F(SheetLinkTest, ReadFailuresNameWhatWentWrong) {
  Recorder rec;
  rec.ranges["A"] = {2, {}, {1, 2}, 1};
  // Seven values for an attribute of a set without members make members 1 to 7.
  rec.ranges["B"] = {7, {}, {1, 2, 3, 4, 5, 6, 7}, 1};
  std::vector<int> list = read_list({attr("B")}, {"data.xlsx"});
  int kinds[] = {kRefAttribute}, status = -1;
  excelread_(heap, wa.get(), list.data(), kinds, 1, 1, 2, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(size("S"), 7);
  EXPECT_EQ(members("S").back(), "7");
  // Now A needs seven values and finds two.
  list = read_list({attr("A")}, {"data.xlsx"});
  excelread_(heap, wa.get(), list.data(), kinds, 1, 1, 2, status);
  EXPECT_EQ(status, 15);
  EXPECT_EQ(wa->MessageInt1, 2);
  EXPECT_EQ(wa->MessageInt2, 7);
  tvr_link_report(heap, wa.get(), LinkCall::SheetRead, status);
  EXPECT_EQ(message(), 163);
  list = read_list({attr("A")}, {"missing.xlsx"});
  excelread_(heap, wa.get(), list.data(), kinds, 1, 1, 2, status);
  EXPECT_EQ(status, 7);
  list = read_list({attr("A")}, {"data.xlsx", "NOPE"});
  excelread_(heap, wa.get(), list.data(), kinds, 1, 2, 2, status);
  EXPECT_EQ(status, 8);
}

TEST_F(SheetLinkTest, WritesAnExportWithItsTransferSummary) {
  Recorder rec;
  rec.ranges["S"] = {3, {"north", "South", "EAST"}, {}, 1};
  rec.ranges["A"] = {3, {}, {1, 2, 3}, 1};
  rec.ranges["B"] = {3, {}, {4, 5, 6}, 1};
  std::vector<int> list = read_list({set("S"), attr("A"), attr("B")}, {"data.xlsx"});
  int kinds[] = {kRefSet, kRefAttribute, kRefAttribute}, status = -1;
  excelread_(heap, wa.get(), list.data(), kinds, 3, 1, 2, status);
  ASSERT_EQ(status, 0);

  rec.ranges["OUTS"] = {3, {}, {}, 1};
  rec.ranges["OUTA"] = {3, {}, {}, 1};
  rec.ranges["OUTB"] = {5, {}, {}, 1};
  int pairs[] = {set("S"), 12, attr("A"), 4, attr("B"), 4};
  std::vector<int> args = arg_blocks({"out.xlsx", "OUTS", "OUTA", "OUTB"});
  take();
  excelwrite_(heap, wa.get(), args.data(), pairs, 4, 3, nullptr, status);
  ASSERT_EQ(status, 0) << output();
  EXPECT_EQ(rec.ranges["OUTS"].names, (std::vector<std::string>{"NORTH", "SOUTH", "EAST"}));
  EXPECT_EQ(rec.ranges["OUTB"].values, (std::vector<double>{4, 5, 6}));
  // Blank lines are printed as one blank record column.
  EXPECT_EQ(take(),
            " \n"
            "  Export Summary Report\n"
            "  ---------------------\n"
            "  Transfer Method:       OLE BASED\n"
            "  Workbook:              out.xlsx\n"
            "  Ranges Specified:               3\n"
            "      OUTS\n"
            "      OUTA\n"
            "      OUTB\n"
            "  Ranges Found:                   3\n"
            "  Range Size Mismatches:          1\n"
            "  Values Transferred:             9\n"
            " \n");
  // A terse run prints no summary; a range too small to take the values fails.
  wa->settings.TERSEO = 1;
  rec.ranges["OUTA"].cells = 2;
  excelwrite_(heap, wa.get(), args.data(), pairs, 4, 3, nullptr, status);
  EXPECT_EQ(status, 17);
  EXPECT_EQ(wa->MessageInt0, 2);
  EXPECT_EQ(wa->MessageInt1, 3);
  EXPECT_EQ(take(), "");
  // Three objects to two ranges.
  std::vector<int> two = arg_blocks({"out.xlsx", "OUTS", "OUTA"});
  excelwrite_(heap, wa.get(), two.data(), pairs, 3, 3, nullptr, status);
  EXPECT_EQ(tvr_link_message(LinkCall::SheetWrite, status), 167);
}

TEST_F(SheetLinkTest, OutputItemsGoToRangesInTurn) {
  Recorder rec;
  for (const char *r : {"R1", "R2", "R3"}) rec.ranges[r] = {4, {}, {}, 1};
  EvalOutputList &items = wa->eval_output;
  items.itemCount = 12;
  items.itemKinds = static_cast<int *>(std::calloc(12, sizeof(int)));
  items.itemPositions = static_cast<int64_t *>(std::calloc(12, sizeof(int64_t)));
  items.numbers = static_cast<double *>(std::calloc(12, sizeof(double)));
  for (int k = 0; k < 12; ++k) {
    items.numbers[k] = k + 1;
    items.itemPositions[k] = k + 1;
  }
  std::vector<int> args = arg_blocks({"out.xlsx", "R1", "R2", "R3"});
  int status = -1;
  excelwrite_(heap, wa.get(), args.data(), nullptr, 4, 0, nullptr, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(rec.ranges["R1"].values, (std::vector<double>{1, 4, 7, 10}));
  EXPECT_EQ(rec.ranges["R3"].values, (std::vector<double>{3, 6, 9, 12}));
  EXPECT_NE(output().find("  Values Transferred:            12"), std::string::npos);
  // Twelve items do not fill five ranges evenly.
  std::vector<int> five = arg_blocks({"out.xlsx", "R1", "R2", "R3", "R4", "R5"});
  excelwrite_(heap, wa.get(), five.data(), nullptr, 6, 0, nullptr, status);
  EXPECT_EQ(status, 11);
}

TEST_F(SheetLinkTest, TheEmptyBackEndEndsEveryTransferWithItsMessage) {
  const int a = attr("A"), b = attr("B");
  struct Case {
    bool read;
    std::vector<std::string> args;
    int message;
  } cases[] = {
      {true, {"data.xlsx"}, 30},
      {false, {"out.xlsx"}, 133},
      {false, {"out.xlsx", "TBL"}, 30},  // the single range is split, which starts the back end first
      {true, {""}, 226},
      {false, {""}, 226},
  };
  for (const Case &c : cases) {
    int status = -1;
    if (c.read) {
      std::vector<int> list = read_list({a, b}, c.args);
      int kinds[] = {kRefAttribute, kRefAttribute};
      excelread_(heap, wa.get(), list.data(), kinds, 2, int(c.args.size()), 2, status);
    } else {
      std::vector<int> args = arg_blocks(c.args);
      int pairs[] = {a, 4, b, 4};
      excelwrite_(heap, wa.get(), args.data(), pairs, int(c.args.size()), 2, nullptr, status);
    }
    tvr_link_report(heap, wa.get(), c.read ? LinkCall::SheetRead : LinkCall::SheetWrite, status);
    EXPECT_EQ(message(), c.message) << c.read << " " << c.args.size() << " status " << status;
  }
  EXPECT_NE(output().find("Default workbook not open."), std::string::npos);
}

}  // namespace
