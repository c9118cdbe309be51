// Text data links in scripts run through the exported API: a model reading
// its costs from a text file, console answers read by @INPUT from the lines
// that follow in the script, and the links this platform refuses.
#include <cstdlib>

#include "host_fixture.h"

namespace {

class TextLinkScripts : public HostTest {};

const char *kTransport =
    "MODEL:\nSETS:\n PLANT: CAP;\n MARKET: DEM;\n ROUTE( PLANT, MARKET): COST, FLOW;\nENDSETS\nDATA:\n"
    " PLANT, CAP = WEST 400  EAST 350  NORTH 300;\n MARKET = M1..M4;\n DEM = 200 250 150 300;\n"
    " COST = @TEXT( 'c13cost.txt');\nENDDATA\n MIN = @SUM( ROUTE( P, M): COST( P, M) * FLOW( P, M));\n"
    " @FOR( PLANT( P): [SUPPLY] @SUM( MARKET( M): FLOW( P, M)) <= CAP( P));\n"
    " @FOR( MARKET( M): [DEMAND] @SUM( PLANT( P): FLOW( P, M)) >= DEM( M));\nEND\nGO\nQUIT\n";

TEST_F(TextLinkScripts, TransportCostsFromAFile) {
  write("c13cost.txt", "4 6 9 5\n7 3 4 8\n6 5 7 3\n");
  EXPECT_EQ(run(kTransport), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  std::string text = log();
  EXPECT_NE(text.find("Objective value:"), std::string::npos) << text;
  EXPECT_NE(text.find("3200.000"), std::string::npos) << text;
}

TEST_F(TextLinkScripts, MissingCostFileIsReported) {
  EXPECT_EQ(run(kTransport), TVR_OK);
  ASSERT_FALSE(codes().empty());
  EXPECT_EQ(codes()[0], 55);
  EXPECT_NE(messages_[0].text.find("c13cost.txt"), std::string::npos) << messages_[0].text;
}

// @INPUT reads one answer line: the values of one line, never more.
TEST_F(TextLinkScripts, InputReadsOneAnswerLine) {
  EXPECT_EQ(run("MODEL:\nCALC:\n X, Y = @INPUT( 'Two values?');\n @WRITE( 'sum=', X + Y, @NEWLINE( 1));\n"
                "ENDCALC\nEND\nGO\n3 4\nQUIT\n"),
            TVR_OK);
  std::string text = log();
  EXPECT_NE(text.find("sum=7"), std::string::npos) << text;
}

TEST_F(TextLinkScripts, PlatformRefusesSpreadsheetsDatabasesAndR) {
  struct {
    const char *statement;
    int message;
  } cases[] = {
      {"DATA:\n X = @OLE( 'book.xls', 'R');\nENDDATA\n", 148},
      {"DATA:\n X = @ODBC( 'src', 'T', 'C');\nENDDATA\n", 150},
      {"CALC:\n X = @OLE( 'book.xls', 'R');\nENDCALC\n", 148},
      {"CALC:\n X = @R( 'obj');\nENDCALC\n", 152},
      {"CALC:\n @RCMD( 'x <- 1');\nENDCALC\n", 152},
  };
  for (const auto &c : cases) {
    messages_.clear();
    EXPECT_EQ(run(std::string("MODEL:\n") + c.statement + "END\nGO\nQUIT\n"), TVR_OK);
    ASSERT_FALSE(codes().empty()) << c.statement;
    EXPECT_EQ(codes()[0], c.message) << c.statement;
  }
}

// Corpus C13: the transport model reads its costs with @TEXT, writes its
// flows after the solve from a DATA output statement, and a CALC section
// after the model writes the cost through an output link's expression.
TEST_F(TextLinkScripts, CorpusC13) {
  write("c13cost.txt", "4 6 9 5\n7 3 4 8\n6 5 7 3\n");
  std::string script = kTransport;
  script.replace(script.find("ENDDATA"), 7, "ENDDATA\nDATA:\n @TEXT( 'c13flow.txt') = FLOW;\nENDDATA");
  script.replace(script.find("END\nGO"), 6,
                 "CALC:\n @SOLVE();\n @TEXT( 'c13sum.txt') = @WRITE( 'cost=', @SUM( ROUTE( P, M): COST( P, M) *"
                 " FLOW( P, M)), @NEWLINE( 1));\nENDCALC\nEND\nGO");
  EXPECT_EQ(run(script), TVR_OK);
  EXPECT_EQ(codes(), std::vector<int>{});
  // Numbers of an output expression take the report form (3200.000).
  std::string sum = read("c13sum.txt");
  ASSERT_EQ(sum.rfind("cost=", 0), 0u) << sum << log();
  EXPECT_DOUBLE_EQ(std::strtod(sum.c_str() + 5, nullptr), 3200);
  EXPECT_EQ(sum.back(), '\n');
  std::istringstream flows(read("c13flow.txt"));
  std::vector<double> values;
  for (double v; flows >> v;) values.push_back(v);
  ASSERT_EQ(values.size(), 12u) << read("c13flow.txt");
  double total = 0;
  for (double v : values) total += v;
  EXPECT_DOUBLE_EQ(total, 900);  // the demands: 200 + 250 + 150 + 300
}

}  // namespace
