// The output side of the data links on solved models: export tables and
// their text form, the host-memory pointer link, the output-operation queue
// the compiler fills from DATA sections and its runner, and the table writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "../solved_model_fixture.h"
#include "modeling/api/engine_env.h"
#include "modeling/solve/links/output_links.h"
#include "recording_backend.h"

namespace {

struct OutputLinks : ::testing::Test, SolvedModel {
  EngineEnv env;
  std::string dir;

  OutputLinks() {
    wa->env = &env;
    char tmpl[] = "/tmp/tevro_links_XXXXXX";
    char *d = mkdtemp(tmpl);
    dir = d ? d : "/tmp";
  }
  ~OutputLinks() override {
    std::remove((dir + "/out.txt").c_str());
    rmdir(dir.c_str());
    std::free(env.pointers);
  }
  void add_pointer(double *p) {
    env.pointers = static_cast<double **>(std::realloc(env.pointers, sizeof(double *) * size_t(env.pointer_count + 1)));
    env.pointers[env.pointer_count++] = p;
  }
  std::string file(const std::string &name) {
    std::ifstream in(dir + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  ExportTable table(const std::vector<ExportItem> &items, int &status, const std::vector<int> &values = {}) {
    ExportTable t;
    buildexporttable_(heap, wa.get(), int(items.size()), items, 0, t, values, status);
    return t;
  }
  int export_to(const std::string &path, const std::vector<ExportItem> &items, int headerMode, int n = -100) {
    std::vector<int> headers;
    int hc = 0, lines = 0, status = 0;
    exportf4_(heap, wa.get(), path.c_str(), n == -100 ? int(items.size()) : n, items, 'W', headerMode, nullptr, 0,
              headers, hc, lines, 1, {}, status);
    return status;
  }
  // The record words of the output queue.
  std::vector<int32_t> record(int k) {
    int first = 0, last = 0;
    outq_record_bounds(heap, wa.get(), k, first, last);
    std::vector<int32_t> w;
    for (int i = first; i <= last; ++i) w.push_back(outq_word(heap, wa.get(), i));
    return w;
  }
  static std::vector<int32_t> text_words(const std::string &s) {
    std::vector<int32_t> w(s.begin(), s.end());
    w.push_back(0);
    return w;
  }
  // Sets model: two attributes over a 3-member set and one over 2 members.
  void sets_model(const std::string &data) {
    solve("MODEL:\nSETS:\n S /A, B, C/: X, Y;\n T /P, Q/: Z;\n D(S, T): W;\nENDSETS\n" + data +
              " MIN = @SUM(S: X + Y) + @SUM(T: Z);\nEND\n",
          {}, {}, {{"", -2, 0, 0}}, 0);
    // X = 1, 2, 3 and Y = 10, 20, 30 by member; Z = 7, 8.
    int x = attr("X"), y = attr("Y"), z = attr("Z");
    for (int r = 1; r <= 3; ++r) {
      st().dput(wa->var_value_block, outlinks::attr_variable(heap, wa.get(), x, r), r);
      st().dput(wa->var_value_block, outlinks::attr_variable(heap, wa.get(), y, r), 10.0 * r);
    }
    for (int r = 1; r <= 2; ++r) st().dput(wa->var_value_block, outlinks::attr_variable(heap, wa.get(), z, r), 6.0 + r);
  }
};

TEST_F(OutputLinks, ExportTableOfScalarsRowsAndTexts) {
  tiny_lp(false);
  int status = -1;
  ExportTable t = table({{"'x'", kItemText}, {"X1", kItemScalarValue}, {"X2", kItemScalarValue}, {"C1", kItemRowDual}},
                        status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(t.rows, 1);
  EXPECT_EQ(t.columns, 4);
  EXPECT_EQ(t.cellKind, (std::vector<int>{2, 1, 1, 1}));
  EXPECT_EQ(t.numbers, (std::vector<double>{1.6, 1.2, 0.4}));
  EXPECT_EQ(t.width[0], 3);

  // Special items: the version and the status code of an optimum.
  ExportTable v;
  buildexporttable_(heap, wa.get(), kItemVersion, {}, 0, v, {}, status);
  EXPECT_EQ(v.numbers, std::vector<double>{19.0});
  buildexporttable_(heap, wa.get(), kItemStatus, {}, 0, v, {}, status);
  EXPECT_EQ(v.numbers, std::vector<double>{0.0});
}

TEST_F(OutputLinks, ExportTableFailures) {
  tiny_lp(false);
  int status = 0;
  table({{"NOSUCH", kItemScalarValue}}, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(std::string(wa->ScratchText, 6), "NOSUCH");
  wa->settings.DUALCO = 0;
  table({{"C1", kItemRowDual}}, status);
  EXPECT_EQ(status, 4);
  wa->settings.DUALCO = 1;
  table({{"X1", kItemScalarRangeUp}}, status);
  EXPECT_EQ(status, 8);
  // A row by its number names the objective row (row 1, without a name);
  // its ranges have no source and are refused, never read from a family.
  table({{"1", kItemRowSlack}}, status);
  EXPECT_EQ(status, 0);
  wa->settings.DUALCO = 2;
  table({{"1", kItemRowRangeUp}}, status);
  EXPECT_EQ(status, 8);
  EXPECT_EQ(export_status_message(status), 184);
}

TEST_F(OutputLinks, ExportTableOfSetsAndAttributes) {
  sets_model("");
  int status = 0;
  ExportTable t = table({{"S", kItemSet}, {"X", kItemAttrValue}, {"Y", kItemAttrValue}}, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(t.rows, 3);
  EXPECT_EQ(t.columns, 3);
  // Numbers are kept item by item; the cells address them row by row.
  EXPECT_EQ(t.numbers, (std::vector<double>{1, 2, 3, 10, 20, 30}));
  EXPECT_EQ(t.numbers[size_t(t.cellPos[3 * 1 + 2])], 20);
  EXPECT_EQ(std::string(t.text.c_str() + t.cellPos[3]), "B");
  // Objects of different lengths name both.
  table({{"X", kItemAttrValue}, {"Z", kItemAttrValue}}, status);
  EXPECT_EQ(status, 7);
  EXPECT_NE(std::string(wa->MessageText1, 20).find("X   Z"), std::string::npos);
  // A dense derived set gives one name column per index set.
  t = table({{"D", kItemSet}}, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(t.columns, 2);
  EXPECT_EQ(t.rows, 6);
  EXPECT_EQ(std::string(t.text.c_str() + t.cellPos[3]), "Q");  // (A, Q)
}

TEST_F(OutputLinks, ExportFileHeaderRowsAndInfinity) {
  tiny_lp(false);
  const std::string out = dir + "/out.txt";
  // The upper bound of a scalar variable is the engine's infinity.
  ASSERT_EQ(export_to(out, {{"X1", kItemScalarValue}, {"X2", kItemScalarUpper}, {"'LABEL'", kItemText}}, 1), 0);
  EXPECT_EQ(file("out.txt"),
            " X1                           X2 'LABEL'\n"
            "        1.600000       +INFINITY 'LABEL'\n");
  // Special items: the status as a plain integer.
  ASSERT_EQ(export_to(out, {}, -1, kItemStatus), 0);
  EXPECT_EQ(file("out.txt"), "               0\n");
  // A failure creates no file.
  std::remove(out.c_str());
  EXPECT_EQ(export_to(out, {{"NOSUCH", kItemScalarValue}}, -1), 2);
  EXPECT_EQ(wa->LastMessageNumber, 102);
  EXPECT_FALSE(std::ifstream(out).good());
}

TEST_F(OutputLinks, ExportRowsWrapAtColumnsAndLongTextsAreCut) {
  tiny_lp(false);
  wa->settings.LINLEN = 40;
  const std::string out = dir + "/out.txt";
  ASSERT_EQ(export_to(out, {{"X1", kItemScalarValue}, {"X2", kItemScalarValue}, {"X1", kItemScalarValue}}, -1), 0);
  EXPECT_EQ(file("out.txt"),
            "        1.600000        1.200000\n"
            "        1.600000\n");
  // A text cell wider than the line buffer is cut to it, after an empty
  // line for the line built so far.
  std::string wide(1000, 'w');
  ASSERT_EQ(export_to(out, {{wide, kItemText}}, -1), 0);
  std::string text = file("out.txt");
  EXPECT_EQ(text.substr(0, 2), " \n");
  EXPECT_EQ(text.size(), 2 + 800 + 1u);
}

TEST_F(OutputLinks, PointerPrimitivesRefuseUnregisteredPointers) {
  double a[3] = {1, 2, 3}, b[3] = {};
  EngineEnv *slot = &env;
  // No pointer was ever registered: an error, not a silent success.
  EXPECT_EQ(getptrvals_(&slot, 1, 3, b), 1);
  EXPECT_EQ(putptrvals_(&slot, 1, 3, a), 1);
  add_pointer(a);
  EXPECT_EQ(getptrvals_(&slot, 1, 3, b), 0);
  EXPECT_EQ(b[2], 3);
  EXPECT_EQ(getptrvals_(&slot, 0, 1, b), 1);
  EXPECT_EQ(getptrvals_(&slot, 2, 1, b), 1);
  // Names: blanks dropped, empty lines and carriage returns skipped.
  char text[] = "  AB C \n\nXY\r\n";
  add_pointer(reinterpret_cast<double *>(text));
  char names[3 * 8];
  int stored = 0, found = 0;
  EXPECT_EQ(getptrnames_(&slot, 2, 3, 8, names, stored, found), 0);
  EXPECT_EQ(stored, 2);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(std::string(names, 16), "ABC     XY      ");
}

TEST_F(OutputLinks, PointerWritesInRecordOrder) {
  sets_model("");
  double one[6] = {}, x[3] = {}, y[3] = {};
  add_pointer(one);
  add_pointer(x);
  add_pointer(y);
  int pairs[4] = {attr("X"), kItemAttrValue, attr("Y"), kItemAttrValue};
  int count = 0, result = -1;
  double p1 = 1;
  pointerwrite_(heap, wa.get(), &p1, pairs, 1, 2, count, result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(std::vector<double>(one, one + 6), (std::vector<double>{1, 10, 2, 20, 3, 30}));
  double p23[2] = {2, 3};
  pointerwrite_(heap, wa.get(), p23, pairs, 2, 2, count, result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{10, 20, 30}));
  // An unregistered index and a fractional one.
  double p9 = 9, frac = 2.5;
  pointerwrite_(heap, wa.get(), &p9, pairs, 1, 2, count, result);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(wa->MessageInt0, 9);
  pointerwrite_(heap, wa.get(), &frac, pairs, 1, 2, count, result);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(wa->MessageInt0, 2);
  // Sets and numbers do not mix; a set alone streams its members.
  int mixed[4] = {set("S"), kItemSet, attr("X"), kItemAttrValue};
  pointerwrite_(heap, wa.get(), &p1, mixed, 1, 2, count, result);
  EXPECT_EQ(result, 2);
  char members[16] = {};
  add_pointer(reinterpret_cast<double *>(members));
  double p4 = 4;
  pointerwrite_(heap, wa.get(), &p4, mixed, 1, 1, count, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(std::string(members), "A\nB\nC\n");
}

TEST_F(OutputLinks, PointerReadsTargetsFromRecordOrder) {
  sets_model("");
  double host[6] = {1, 10, 2, 20, 3, 30}, scalars[3] = {5, 6, 7};
  add_pointer(host);
  add_pointer(scalars);
  std::vector<double> values;
  int result = -1, objects[2] = {attr("X"), attr("Y")}, classes[2] = {4, 4};
  getpntrd_(heap, wa.get(), 2, {"1"}, objects, classes, values, result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 10, 20, 30}));
  getpntrd_(heap, wa.get(), 2, {"1.5"}, objects, classes, values, result);
  EXPECT_EQ(result, 1);
  int mixedObjects[2] = {attr("X"), attr("Z")};
  getpntrd_(heap, wa.get(), 2, {"1"}, mixedObjects, classes, values, result);
  EXPECT_EQ(result, 3);
  // Run-time reads: a near-whole pointer number is taken, 2.5 is not.
  double p[2] = {0, 2.0000000001};  // the target's entry, then the pointer number
  int kinds[1] = {-16005}, x[1] = {attr("X")};
  pointerread_(heap, wa.get(), p, x, kinds, 1, 1, result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(st().dget(wa->var_value_block, outlinks::attr_variable(heap, wa.get(), attr("X"), 3)), 7);
  p[1] = 2.5;
  pointerread_(heap, wa.get(), p, x, kinds, 1, 1, result);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(wa->MessageInt0, 2);
}

TEST_F(OutputLinks, CompilerRecordsOutputStatements) {
  sets_model(
      "DATA:\n @TEXT( 'out.txt') = X, Y;\n @TEXT() = @STATUS();\n @POINTER( 3) = S;\n"
      " @TEXT( 'f', 'A') = 'T', @DUAL( X);\n @TEXT() = @TABLE( W, 1);\nENDDATA\n");
  ASSERT_EQ(wa->output_op_count, 5);
  std::vector<int32_t> want = {1, 2, attr("X"), attr("Y"), 4, 4};
  for (int32_t w : text_words("out.txt")) want.push_back(w);
  want.push_back('W');
  EXPECT_EQ(record(1), want);
  EXPECT_EQ(record(2), (std::vector<int32_t>{1, -1, 0, 'W'}));
  want = {5, 1, set("S"), 12, '3', 0};
  EXPECT_EQ(record(3), want);
  std::vector<int32_t> r4 = record(4);
  ASSERT_GE(r4.size(), 6u);
  EXPECT_EQ(literal_text(heap, wa.get(), r4[2]), "T");
  EXPECT_EQ(r4[4], 13);
  EXPECT_EQ(r4[5], 5);
  EXPECT_EQ(r4.back(), 0);
  EXPECT_EQ(r4[r4.size() - 2], 'A');
  EXPECT_EQ(record(5), (std::vector<int32_t>{1, 0, -3, set("D"), 1, 2, 1, 0, 'W'}));
}

TEST_F(OutputLinks, CompilerRefusesBadOutputStatements) {
  struct Case {
    const char *statement;
    int message;  // compiler error + 10
  } cases[] = {
      {"@TEXT( 'f', 'AB') = X;", 31},  {"@POINTER( 1, 2) = X;", 144},  {"@OLE( 'b.xls') = X;", 148},
      {"@POINTER( 1) = 'text';", 103}, {"@TEXT() = @TABLE( W, 3);", 240}, {"@TEXT() = NOSUCH;", 35},
      {"@TEXT() = @DUAL( S);", 168},   {"@TEXT() = X, Z;", 16},
  };
  for (const Case &c : cases) {
    EXPECT_FALSE(compile(std::string("MODEL:\nSETS:\n S /A, B/: X;\n T /P/: Z;\n D(S, T): W;\nENDSETS\nDATA:\n ") +
                         c.statement + "\nENDDATA\nEND\n"))
        << c.statement;
    EXPECT_EQ(wa->LastMessageNumber, c.message) << c.statement;
  }
}

TEST_F(OutputLinks, RunnerWritesTextTablesAndPointers) {
  double host[3] = {};
  add_pointer(host);
  sets_model("DATA:\n @POINTER( 1) = X;\n @TEXT( '" + dir + "/out.txt') = S, Y;\n @TEXT() = @VERSION();\nENDDATA\n");
  take();
  int status = -1;
  runoutops_(heap, wa.get(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::vector<double>(host, host + 3), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(file("out.txt"),
            " A        10.00000\n"
            " B        20.00000\n"
            " C        30.00000\n");
  EXPECT_NE(take().find("19.00000"), std::string::npos);
  // The queue stays: the next solve writes again.
  host[0] = 0;
  runoutops_(heap, wa.get(), status);
  EXPECT_EQ(host[0], 1);
}

TEST_F(OutputLinks, RunnerStopsAtTheFirstFailure) {
  double host[3] = {};
  sets_model("DATA:\n @POINTER( 2) = X;\n @POINTER( 1) = X;\nENDDATA\n");
  add_pointer(host);
  take();
  int status = 0;
  runoutops_(heap, wa.get(), status);
  EXPECT_EQ(status, 30);
  EXPECT_EQ(host[0], 0);  // the record after the failing one did not run
  std::string out = take();
  EXPECT_NE(out.find("Invalid @POINTER() index value:"), std::string::npos);
  EXPECT_NE(out.find("Unable to complete all output operations."), std::string::npos);
  // An expression record whose expression is not in the store is an
  // internal failure, never a run of stray code.
  wa->output_op_count = 0;
  wa->output_stream_used = 0;
  ASSERT_EQ(outq_append_record(heap, wa.get(), {kOutLinkPointer, 0, kOutFormExpression, 1, '1', 0}), 0);
  runoutops_(heap, wa.get(), status);
  EXPECT_EQ(status, 100);
  EXPECT_NE(take().find("Unable to complete all output operations."), std::string::npos);
  // An empty queue prints nothing.
  wa->output_op_count = 0;
  runoutops_(heap, wa.get(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(take(), "");
}

TEST_F(OutputLinks, RunnerWritesDatabaseTablesAndFailsWithTheBackEnd) {
  sets_model("");
  Recorder rec;
  auto database_record = [&](const std::string &source) {
    std::vector<int32_t> w = {kOutLinkDatabase, 2, attr("X"), attr("Y"), kItemAttrValue, kItemAttrValue};
    outq_put_text(w, source.data(), int(source.size()));
    outq_put_text(w, "OUT", 3);
    outq_put_text(w, "CX", 2);
    outq_put_text(w, "CY", 2);
    w.push_back(0);
    return w;
  };
  ASSERT_EQ(outq_append_record(heap, wa.get(), database_record("plant")), 0);
  int status = -1;
  runoutops_(heap, wa.get(), status);
  EXPECT_EQ(status, 0) << take();
  EXPECT_EQ(rec.numberColumns["OUT.CY"], (std::vector<double>{10, 20, 30}));
  // A table that refuses the rows fails the run instead of passing in silence.
  rec.writeRowLimit = 1;
  runoutops_(heap, wa.get(), status);
  EXPECT_EQ(status, 20);
  EXPECT_NE(take().find("Unable to complete all output operations."), std::string::npos);
  // A data source the back end refuses (the connection of the earlier runs
  // ends first, as at the end of a command).
  rec.writeRowLimit = 1 << 30;
  rec.refuseSource = "plant";
  exitdbs_(wa.get());
  runoutops_(heap, wa.get(), status);
  EXPECT_EQ(status, 20);
}

// Output expressions of a DATA section: their code is kept in the
// expression store, out of the model's expressions, and the runner writes
// their values to a file, to host memory and, through the back end, to
// database columns.
TEST_F(OutputLinks, ExpressionListsRunFromTheirStore) {
  double host[2] = {};
  add_pointer(host);
  sets_model("DATA:\n @TEXT( '" + dir +
             "/out.txt') = @WRITEFOR( S( I): S( I), ' ', X( I), @NEWLINE( 1));\n"
             " @POINTER( 1) = @WRITE( Y( 1), Y( 3));\nENDDATA\n");
  ASSERT_EQ(wa->output_op_count, 2);
  ASSERT_EQ(wa->output_expr_count, 2);
  std::vector<int32_t> r1 = record(1);
  ASSERT_GE(r1.size(), 4u);
  EXPECT_EQ(std::vector<int32_t>(r1.begin(), r1.begin() + 4), (std::vector<int32_t>{1, 4, kOutFormExpression, 1}));
  EXPECT_EQ(r1.back(), 'W');
  EXPECT_EQ(record(2), (std::vector<int32_t>{5, 2, kOutFormExpression, 2, '1', 0}));
  // Only the model's own statements are expressions for the generator.
  EXPECT_EQ(wa->code_ptr_count, 1);
  take();
  int status = -1;
  runoutops_(heap, wa.get(), status);
  EXPECT_EQ(status, 0) << take();
  EXPECT_EQ(file("out.txt"), "A 1\nB 2\nC 3\n");
  EXPECT_EQ(std::vector<double>(host, host + 2), (std::vector<double>{10, 30}));

  // The same values as a database row: data source, table and two columns.
  Recorder rec;
  auto database_record = [&](int columns) {
    std::vector<int32_t> w = {kOutLinkDatabase, columns, kOutFormExpression, 2};
    outq_put_text(w, "plant", 5);
    outq_put_text(w, "OUT", 3);
    for (int c = 1; c <= columns; ++c) outq_put_text(w, c == 1 ? "C1" : c == 2 ? "C2" : "C3", 2);
    return w;
  };
  wa->output_op_count = 0;
  wa->output_stream_used = 0;
  ASSERT_EQ(outq_append_record(heap, wa.get(), database_record(2)), 0);
  runoutops_(heap, wa.get(), status);
  EXPECT_EQ(status, 0) << take();
  EXPECT_EQ(rec.numberColumns["OUT.C1"], (std::vector<double>{10}));
  EXPECT_EQ(rec.numberColumns["OUT.C2"], (std::vector<double>{30}));
  // Two values do not fill three columns: refused, not cut.
  wa->output_op_count = 0;
  wa->output_stream_used = 0;
  ASSERT_EQ(outq_append_record(heap, wa.get(), database_record(3)), 0);
  runoutops_(heap, wa.get(), status);
  EXPECT_EQ(status, 100);
  EXPECT_NE(take().find("varying length"), std::string::npos);
  // A data source the back end refuses ends the run with its message.
  rec.refuseSource = "plant";
  exitdbs_(wa.get());
  wa->output_op_count = 0;
  wa->output_stream_used = 0;
  ASSERT_EQ(outq_append_record(heap, wa.get(), database_record(2)), 0);
  runoutops_(heap, wa.get(), status);
  EXPECT_EQ(status, 20);
  EXPECT_NE(take().find("ODBC server returned"), std::string::npos);
}

TEST_F(OutputLinks, TableWriterLaysOutTwoDimensions) {
  sets_model("DATA:\n D = A,P A,Q B,P C,Q;\nENDDATA\n");
  int w = attr("W"), d = set("D");
  ASSERT_EQ(size("D"), 4);
  for (int r = 1; r <= 4; ++r) st().dput(wa->var_value_block, outlinks::attr_variable(heap, wa.get(), w, r), r);
  take();
  int order[2] = {1, 2}, lines = 0, status = -1;
  writetable_(heap, wa.get(), d, 1, order, 1, wa->output_stream, lines, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(take(),
            "             P         Q\n"
            "   A  1.000000  2.000000\n"
            "   B  3.000000\n"
            "   C            4.000000\n");
  // The membership table marks members only; too narrow a line prints nothing.
  writetable_(heap, wa.get(), d, 0, order, 1, wa->output_stream, lines, status);
  EXPECT_EQ(take(),
            "      P  Q\n"
            "   A  X  X\n"
            "   B  X\n"
            "   C     X\n");
  wa->settings.LINLEN = 8;
  writetable_(heap, wa.get(), d, 1, order, 1, wa->output_stream, lines, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(lines, 0);
}

}  // namespace
