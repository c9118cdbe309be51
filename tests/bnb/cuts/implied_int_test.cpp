// Implied-integer detection: row propagation and the structure test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bnb/bnb_context.h"
#include "bnb/cuts/cut_loop.h"
#include "clib/base/model.h"
#include "../../clib/common/env_fixture.h"

namespace {

// One row sum a_j x_j (type, rhs) over columns of the given types and
// bounds, loaded into a search record.
struct OneRow {
  TestEnvModel t;
  std::unique_ptr<BnbContext> holder{new BnbContext{}};
  BnbContext &ctx = *holder;
  char msg[BNB_MSG_BUF_SIZE];
  int n = 0;
  OneRow(std::vector<double> a, char type, double rhs, std::string vtypes, std::vector<double> lb,
         std::vector<double> ub) {
    n = (int)a.size();
    std::vector<double> c(n, 1.0);
    std::vector<int> beg(n + 1), rows(n, 0);
    for (int j = 0; j <= n; ++j) beg[j] = j;
    EXPECT_EQ(VQloadLPData(t.model, 1, n, 1, 0, c.data(), &rhs, &type, n, beg.data(), nullptr, a.data(), rows.data(),
                           lb.data(), ub.data()),
              0);
    EXPECT_EQ(VQloadVarType(t.model, vtypes.data()), 0);
    EXPECT_EQ(bnb_load(&ctx, t.model, nullptr, t.model->BandBPam, t.model->BandBPam, lt_get_cputime(), 0, 0,
                       lt_get_cputime(), nullptr, msg),
              0);
  }
  ~OneRow() { bnb_unload(&ctx); }
  // The columns found, and the marks.
  int find(std::vector<int> *mark, double tol = 1e-6) {
    mark->assign(n + 1, 0);
    std::vector<int> cnt(2);
    std::vector<double> rhs(1);
    return bnb_find_ints(&ctx, mark->data(), cnt.data(), rhs.data(), tol);
  }
};

TEST(ImpliedInt, RowPropagationAndStructureTest) {
  struct Case {
    const char *what;
    std::vector<double> a;
    char type;
    double rhs;
    const char *vtypes;
    std::vector<double> lb, ub;
    int found;
    int col;  // the column expected implied integer (or not)
  } cases[] = {
      {"x + y + z = 3", {1, 1, 1}, 'E', 3, "IIC", {0, 0, 0}, {5, 5, 5}, 1, 2},
      {"x + y + z = 2.5", {1, 1, 1}, 'E', 2.5, "IIC", {0, 0, 0}, {5, 5, 5}, 0, 2},
      {"2x + z = 5", {2, 1}, 'E', 5, "IC", {0, 0}, {5, 5}, 1, 1},
      {"2x + 2z = 5", {2, 2}, 'E', 5, "IC", {0, 0}, {5, 5}, 0, 1},
      {"x + z = 2.9999999 (structure test)", {1, 1}, 'E', 2.9999999, "IC", {0, 0}, {5, 5}, 1, 1},
      {"x + f + z = 3, f fixed at 0.5", {1, 1, 1}, 'E', 3, "ICC", {0, 0.5, 0}, {5, 0.5, 5}, 0, 2},
      {"x + f + z = 3, f fixed at 1", {1, 1, 1}, 'E', 3, "ICC", {0, 1, 0}, {5, 1, 5}, 1, 2},
  };
  for (const Case &c : cases) {
    OneRow r(c.a, c.type, c.rhs, c.vtypes, c.lb, c.ub);
    std::vector<int> mark;
    EXPECT_EQ(r.find(&mark), c.found) << c.what;
    EXPECT_EQ(mark[c.col], c.found ? 1 : 0) << c.what;
    for (int j = 0; j < r.n; ++j) {
      if (c.lb[j] == c.ub[j]) {
        EXPECT_EQ(mark[j], -1) << c.what << ": fixed columns are never implied integer";
      }
    }
  }
}

TEST(ImpliedInt, QuadraticModelsGetNothingFromTheStructureTest) {
  OneRow r({1, 1}, 'E', 2.9999999, "IC", {0, 0}, {5, 5});
  r.t.model->nQCrows = 1;
  std::vector<int> mark;
  EXPECT_EQ(r.find(&mark), 0);
  r.t.model->nQCrows = 0;
}

TEST(ImpliedInt, SecondCallReusesTheRowOrderList) {
  OneRow r({1, 1, 1}, 'E', 3, "IIC", {0, 0, 0}, {5, 5, 5});
  std::vector<int> mark;
  r.find(&mark);
  const int32_t *list = r.ctx.row_order;
  ASSERT_NE(list, nullptr);
  r.find(&mark);
  EXPECT_EQ(r.ctx.row_order, list);
}

}  // namespace
