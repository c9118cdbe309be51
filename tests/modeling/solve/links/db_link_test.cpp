// The database link through a recording database: column lists with their
// defaults, reading attributes with the stored credentials over one reused
// connection, the export with its transfer summary, output items, and the
// failures a user sees.
#include <cstdlib>

#include "link_fixture.h"

namespace {

const char *kModel =
    "MODEL:\n TITLE 'plant';\nSETS:\n S /N1 N2 N3/: A, B;\n T /T1 T2/: C;\n U: D, E;\nENDSETS\n MAX = X;\nEND\n";

struct DbLinkTest : ::testing::Test, LinkEngine {
  void SetUp() override {
    ASSERT_TRUE(compile(kModel)) << output();
    char user[] = "ann", password[] = "s3cret!";
    dbuser_(wa.get(), 1, user, password);
  }
  int read(const std::vector<int> &objects, const std::vector<int> &kinds, const std::vector<std::string> &args) {
    std::vector<int> list = read_list(objects, args);
    int status = -1;
    odbcread_(heap, wa.get(), list.data(), kinds.data(), int(objects.size()), int(args.size()), 2, status);
    return status;
  }
  std::vector<std::string> members_of(const std::string &s) { return members(s); }
  std::vector<double> values_of(const std::string &a) { return values(a); }
  int write(const std::vector<int> &pairs, const std::vector<std::string> &args) {
    std::vector<int> b = arg_blocks(args);
    int status = -1;
    odbcwrite_(heap, wa.get(), b.data(), pairs.data(), int(args.size()), int(pairs.size() / 2), nullptr, status);
    return status;
  }
};

TEST_F(DbLinkTest, ColumnListsTakeTheirDefaultsFromTheObjects) {
  struct Case {
    std::vector<std::string> given;
    std::vector<int> objects, types;
    int status;
    std::vector<std::string> out;
  } cases[] = {
      {{"src"}, {set("S"), attr("A")}, {12, 4}, 0, {"src", "S", "S", "A"}},
      {{"", "TAB", "", "COL"}, {set("S"), attr("A")}, {12, 4}, 0, {"plant", "TAB", "S", "COL"}},
      {{"src"}, {attr("C")}, {4}, 0, {"src", "T", "C"}},
      {{"src", "TAB", "C1", "C2", "C3"}, {set("S"), attr("A")}, {12, 4}, 1, {}},
      {{"src"}, {attr("A"), attr("C")}, {4, 4}, 3, {}},
      {{"src"}, {attr("A"), 1}, {4, 26}, 4, {}},
      {{"src"}, {scalar("X")}, {0}, 1, {}},  // no set names the table
      {{"src", "TAB"}, {scalar("X")}, {0}, 0, {"src", "TAB", "X"}},
  };
  for (const Case &c : cases) {
    int ends = 0, text = 0, count = 0, es = 0, ts = 0;
    std::vector<int> b = arg_blocks(c.given);
    ASSERT_TRUE(tvr_link_args_from_blocks(heap, wa.get(), b.data(), int(b.size()), ends, text, count, es, ts));
    int sp = 0, tp = 0, cp = 0, columns = 0, status = -1;
    odbcarg3_(heap, wa.get(), 0, int(c.objects.size()), ends, text, count, es, ts, c.objects.data(), c.types.data(),
              sp, tp, cp, columns, status);
    EXPECT_EQ(status, c.status) << c.given[0] << " " << c.given.size();
    if (c.status == 0) {
      EXPECT_EQ(tvr_link_args_read(heap, wa.get(), ends, text, count), c.out);
      EXPECT_EQ(columns, int(c.out.size()) - 2);
      EXPECT_STREQ(reinterpret_cast<char *>(tvr_block(heap, wa.get(), text)) + tp - 1, c.out[1].c_str());
    }
    rlsblk_(wa.get(), ends);
    rlsblk_(wa.get(), text);
  }
}

TEST_F(DbLinkTest, ReaderListsGiveColumnsToTheirKindOfObject) {
  // The run-time reader gives columns to the attributes, the compiler's set
  // reader to the sets; the table defaults to the common set.
  struct Case {
    int columnMode;
    std::vector<std::string> given;
    std::vector<std::string> out;
    int kept;
  } cases[] = {
      {0, {"src"}, {"src", "S", "A", "B"}, 2},
      {2, {""}, {"plant", "S", "S"}, 1},
      {0, {"src", "", "", "COLB"}, {"src", "S", "A", "COLB"}, 2},
  };
  for (const Case &c : cases) {
    int ends = 0, text = 0, count = 0, es = 0, ts = 0;
    std::vector<int> b = arg_blocks(c.given);
    ASSERT_TRUE(tvr_link_args_from_blocks(heap, wa.get(), b.data(), int(b.size()), ends, text, count, es, ts));
    int objects[] = {set("S"), attr("A"), attr("B")}, types[] = {12, 4, 4}, n = 3;
    int sp = 0, tp = 0, cp = 0, columns = 0, status = -1;
    odbcarg2_(heap, wa.get(), 0, c.columnMode, set("S"), n, ends, text, count, es, ts, objects, types, sp, tp, cp,
              columns, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(n, c.kept);
    EXPECT_EQ(tvr_link_args_read(heap, wa.get(), ends, text, count), c.out);
    rlsblk_(wa.get(), ends);
    rlsblk_(wa.get(), text);
  }
}

TEST_F(DbLinkTest, ReadsAttributesOverOneConnectionWithTheCredentials) {
  Recorder rec;
  rec.numberColumns["S.A"] = {1, 2, 3};
  rec.numberColumns["S.B"] = {4, 5, 6};
  rec.numberColumns["T.C"] = {7, 8};
  ASSERT_EQ(read({attr("A"), attr("B")}, {kRefAttribute, kRefAttribute}, {"plant"}), 0) << output();
  EXPECT_EQ(values("A"), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(values("B"), (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(read({attr("C")}, {kRefAttribute}, {"plant"}), 0);
  EXPECT_EQ(values("C"), (std::vector<double>{7, 8}));
  EXPECT_EQ(rec.connects, (std::vector<std::string>{"plant ann s3cret!"}));
  // Another data source closes the connection and opens a new one.
  EXPECT_EQ(read({attr("C")}, {kRefAttribute}, {"other"}), 0);
  EXPECT_EQ(rec.connects.size(), 2u);
  EXPECT_EQ(rec.ends, 1);
  exitdbs_(wa.get());
  EXPECT_EQ(wa->db_source_length, 0);
}

TEST_F(DbLinkTest, RowsStoreASetAndTwoAttributesTogether) {
  // Three rows of (member, D, E), as a table read for a set without members.
  const int kinds[] = {4, 0, 0}, numbers[] = {set("U"), attr("D"), attr("E")}, zero[] = {0, 0, 0};
  std::string names(9 * kTvrNameLength, ' ');
  const char *members[] = {"red", "Green", "BLUE"};
  for (int k = 0; k < 3; ++k) names.replace(size_t(3 * k) * kTvrNameLength, std::strlen(members[k]), members[k]);
  const double values[] = {0, 1, 10, 0, 2, 20, 0, 3, 30};
  int status = -1;
  loademx_(heap, wa.get(), kinds, numbers, zero, zero, names.data(), values, 3, 3, 1, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(members_of("U"), (std::vector<std::string>{"RED", "GREEN", "BLUE"}));
  EXPECT_EQ(values_of("D"), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(values_of("E"), (std::vector<double>{10, 20, 30}));
  // The set is defined now: a second load of its members fails.
  loademx_(heap, wa.get(), kinds, numbers, zero, zero, names.data(), values, 3, 3, 1, status);
  EXPECT_NE(status, 0);
}

TEST_F(DbLinkTest, ReadFailuresBecomeTheirMessages) {
  Recorder rec;
  rec.numberColumns["S.A"] = {1, 2};
  rec.numberColumns["S.B"] = {4, 5};
  rec.refuseSource = "nowhere";
  struct Case {
    std::vector<int> objects, kinds;
    std::vector<std::string> args;
    int status, message;
  } cases[] = {
      {{attr("A"), attr("C")}, {kRefAttribute, kRefAttribute}, {"plant"}, 5, 16},
      {{attr("A"), attr("B")}, {kRefAttribute, kRefAttribute}, {"plant"}, 4, 163},
      {{attr("A")}, {kRefAttribute}, {"nowhere"}, 3, 38},
      {{attr("A")}, {kRefAttribute}, {"plant", "S", "A", "B"}, 2, 45},
  };
  for (const Case &c : cases) {
    int status = read(c.objects, c.kinds, c.args);
    EXPECT_EQ(status, c.status);
    tvr_link_report(heap, wa.get(), LinkCall::DbRead, status);
    EXPECT_EQ(message(), c.message);
  }
  EXPECT_NE(output().find("Data source nowhere not found"), std::string::npos);
  read({attr("A"), attr("B")}, {kRefAttribute, kRefAttribute}, {"plant"});
  EXPECT_EQ(wa->MessageInt1, 4);
  EXPECT_EQ(wa->MessageInt2, 6);
}

TEST_F(DbLinkTest, NoConnectionObjectIsReportedWithItsText) {
  // The empty back end makes no connection object: message 38 with the
  // reason, not an out-of-memory message.
  int status = read({attr("A")}, {kRefAttribute}, {"plant"});
  tvr_link_report(heap, wa.get(), LinkCall::DbRead, status);
  EXPECT_EQ(message(), 38);
  EXPECT_NE(output().find("Could not initialize database object."), std::string::npos);
  status = write({attr("A"), 4}, {"plant"});
  EXPECT_EQ(tvr_link_message(LinkCall::DbWrite, status), 38);
}

TEST_F(DbLinkTest, WritesAnExportWithItsSummaryAndNeverShowsThePassword) {
  Recorder rec;
  rec.numberColumns["S.A"] = {1, 2, 3};
  rec.numberColumns["S.B"] = {4, 5, 6};
  ASSERT_EQ(read({attr("A"), attr("B")}, {kRefAttribute, kRefAttribute}, {"plant"}), 0);
  wa->debug_level = 5;
  take();
  ASSERT_EQ(write({set("S"), 12, attr("A"), 4, attr("B"), 4}, {"plant", "OUT"}), 0) << output();
  EXPECT_EQ(rec.textColumns["OUT.S"], (std::vector<std::string>{"N1", "N2", "N3"}));
  EXPECT_EQ(rec.numberColumns["OUT.B"], (std::vector<double>{4, 5, 6}));
  std::string text = take();
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  EXPECT_NE(text.find("  Export Summary Report\n"
                      "  ---------------------\n"
                      "  Transfer Method:       ODBC BASED\n"
                      "  ODBC Data Source:      plant\n"
                      "  Data Table Name:       OUT\n"
                      "  Columns Specified:              3\n"
                      "      S\n"
                      "      A\n"
                      "      B\n"
                      "  TEVRO Column Length:            3\n"
                      "  Database Column Length:         3\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(rec.connects.size(), 1u);
  // A table that takes two rows of three fails, and the manager reports it
  // itself when asked to.
  rec.writeRowLimit = 2;
  wa->debug_level = 0;
  EXPECT_EQ(write({attr("A"), 4}, {"plant", "OUT"}), 10);
  const char names[] = "A\0", cols[] = "A\0";
  int itemTypes[] = {4}, status = -1;
  odbcexp_(heap, wa.get(), 1, "plant", 5, "OUT", 3, names, cols, itemTypes, -1, nullptr, status);
  EXPECT_EQ(status, 10);
  EXPECT_EQ(message(), 105);
  // Objects of different lengths.
  EXPECT_EQ(write({attr("A"), 4, attr("C"), 4}, {"plant", "OUT", "A", "C"}), 8);
}

TEST_F(DbLinkTest, OutputItemsAreWrittenThroughTheBackEnd) {
  Recorder rec;
  EvalOutputList &items = wa->eval_output;
  items.itemCount = 4;
  items.itemKinds = static_cast<int *>(std::calloc(4, sizeof(int)));
  items.itemPositions = static_cast<int64_t *>(std::calloc(4, sizeof(int64_t)));
  items.numbers = static_cast<double *>(std::calloc(4, sizeof(double)));
  for (int k = 0; k < 4; ++k) {
    items.numbers[k] = 10 * (k + 1);
    items.itemPositions[k] = k + 1;
  }
  EXPECT_EQ(write({}, {"plant", "RES", "C1", "C2"}), 0);
  EXPECT_EQ(rec.numberColumns["RES.C1"], (std::vector<double>{10, 30}));
  EXPECT_EQ(rec.numberColumns["RES.C2"], (std::vector<double>{20, 40}));
  // Four items do not fill three columns.
  EXPECT_EQ(write({}, {"plant", "RES", "C1", "C2", "C3"}), 8);
  // A text column beside a number column: each goes to its own write.
  items.text = static_cast<char *>(std::calloc(16, 1));
  std::memcpy(items.text, "N1\0\0N2\0", 7);
  items.itemKinds[0] = items.itemKinds[2] = 1;
  items.itemPositions[0] = 1;
  items.itemPositions[2] = 5;
  items.itemPositions[1] = 2;
  items.itemPositions[3] = 4;
  EXPECT_EQ(write({}, {"plant", "RES", "NAME", "VAL"}), 0);
  EXPECT_EQ(rec.textColumns["RES.NAME"], (std::vector<std::string>{"N1", "N2"}));
  EXPECT_EQ(rec.numberColumns["RES.VAL"], (std::vector<double>{20, 40}));
}

}  // namespace
