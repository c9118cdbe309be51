// The R link: the empty back end's messages, the array order conversions,
// and reads and writes through a recording R session.
#include "link_fixture.h"

namespace {

const char *kModel = "MODEL:\nSETS:\n S: A;\n P /P1 P2/;\n Q /Q1 Q2 Q3/;\n PQ(P, Q): W;\nENDSETS\n MAX = X;\nEND\n";

struct RLinkTest : ::testing::Test, LinkEngine {
  void SetUp() override { ASSERT_TRUE(compile(kModel)) << output(); }
  int read(int object, int kind, const std::string &name) {
    int result = -1;
    rread_(heap, wa.get(), object, kind, 1, 2, 0, name.c_str(), int(name.size()), result);
    return result;
  }
  int write(const std::string &name, const int *pairs, int objects) {
    std::vector<int> args = arg_blocks({name});
    int result = -1;
    rwrite_(heap, wa.get(), args.data(), pairs, objects, 1, result);
    return result;
  }
};

TEST_F(RLinkTest, TheEmptyBackEndEndsEveryStatementWithMessage380) {
  EXPECT_EQ(initr_(wa.get()), 7);
  EXPECT_EQ(wa->r_link_handle, 0);
  EXPECT_EQ(wa->r_link_context, 0);
  EXPECT_EQ(tvr_link_message(LinkCall::RStart, 7), 380);
  int pairs[] = {attr("W"), 4}, result = -1;
  result = write("w", pairs, 1);
  tvr_link_report(heap, wa.get(), LinkCall::RWrite, result);
  EXPECT_EQ(message(), 380);
  // The link words stay 0, so the next statement tries to start it again.
  EXPECT_EQ(wa->r_link_handle, 0);
  EXPECT_NE(output().find("A call to the R package failed."), std::string::npos);
  // Two objects, or none named, is improper syntax.
  result = write("w", pairs, 2);
  EXPECT_EQ(tvr_link_message(LinkCall::RWrite, result), 383);
}

TEST_F(RLinkTest, ArraysTurnBetweenMemberOrderAndROrder) {
  const int lengths[] = {2, 3};
  const double member[] = {1, 2, 3, 4, 5, 6};
  std::vector<double> r, back;
  ASSERT_EQ(colmajororder_(heap, wa.get(), 2, lengths, member, r), 0);
  EXPECT_EQ(r, (std::vector<double>{1, 4, 2, 5, 3, 6}));
  ASSERT_EQ(rowmajororder_(heap, wa.get(), 2, lengths, r.data(), back), 0);
  EXPECT_EQ(back, (std::vector<double>(member, member + 6)));
}

TEST_F(RLinkTest, ReadsAndWritesThroughARecordingSession) {
  Recorder rec;
  ASSERT_EQ(initr_(wa.get()), 0);
  rec.rStrings["names"] = {"3abc", "a b", "x"};
  int result = -1;
  result = read(set("S"), kRefSet, "names");
  ASSERT_EQ(result, 0);
  EXPECT_EQ(members("S"), (std::vector<std::string>{"_3ABC", "A_B", "X"}));
  rec.rNumbers["a"] = {5, 6, 7};
  result = read(attr("A"), kRefAttribute, "a");
  ASSERT_EQ(result, 0);
  EXPECT_EQ(values("A"), (std::vector<double>{5, 6, 7}));
  // A 2 x 3 matrix in R order lands in member order.
  rec.rNumbers["w"] = {1, 4, 2, 5, 3, 6};
  rec.rDims["w"] = {2, 3};
  result = read(attr("W"), kRefAttribute, "w");
  ASSERT_EQ(result, 0);
  EXPECT_EQ(values("W"), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  int pairs[] = {attr("W"), 4};
  result = write("wout", pairs, 1);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(rec.rNumbers["wout"], (std::vector<double>{1, 4, 2, 5, 3, 6}));
  EXPECT_EQ(rec.rDims["wout"], (std::vector<int>{2, 3}));
  int setPair[] = {set("S"), 12};
  result = write("sout", setPair, 1);
  EXPECT_EQ(rec.rStrings["sout"], (std::vector<std::string>{"_3ABC", "A_B", "X"}));
  // Too few numbers for the attribute's members, and an object R lacks.
  rec.rNumbers["short"] = {1};
  result = read(attr("A"), kRefAttribute, "short");
  EXPECT_EQ(result, 5);
  result = read(attr("A"), kRefAttribute, "nothing");
  EXPECT_EQ(tvr_link_message(LinkCall::RRead, result), 380);
}

}  // namespace
