// Matrix extraction: column- and row-wise copies of a model's matrix with
// the drop rule for small entries.
#include <gtest/gtest.h>

#include "bnb/lmat.h"
#include "clib/base/model_extract.h"
#include "model_fixture.h"

namespace {

class ExtractTest : public ModelTest {};

TEST_F(ExtractTest, ColumnAndRowCopies) {
  SmallLP lp;
  lp.vals[3] = 1e-9;  // column 1, row 1 becomes tiny
  ASSERT_EQ(lp.load(model), 0);
  int dropped = -1;
  lmat *A = lmat_get_acol_model(model, 2, 5, 0, 0, &dropped, 0.0);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(A->nvec, 4);
  EXPECT_EQ(A->maxnvec, 6);
  EXPECT_EQ(A->adjlist[4], 7);
  lmat_destroy(&A);
  A = lmat_get_acol_model(model, 0, 0, 0, 1, &dropped, 1e-6);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(A->adjlist[4], 6);
  EXPECT_EQ(A->adjlist[2] - A->adjlist[1], 1);  // column 1 keeps only row 0
  lmat_destroy(&A);

  lmat *R = lmat_get_arow_model(model, 0, 0, 1, 1, 1e-6);
  ASSERT_NE(R, nullptr);
  ASSERT_EQ(R->nvec, 3);
  EXPECT_EQ(R->adjlist[3], 6);
  // Row 1 lists columns 2 and 3 (column 1 dropped), ascending.
  ASSERT_EQ(R->adjlist[2] - R->adjlist[1], 2);
  EXPECT_EQ(R->ind[R->adjlist[1]], 2);
  EXPECT_EQ(R->ind[R->adjlist[1] + 1], 3);
  // Row 2: x0 + 2 x2.
  EXPECT_EQ(R->ind[R->adjlist[2]], 0);
  EXPECT_EQ(R->val[R->adjlist[2] + 1], 2.0);
  lmat_destroy(&R);
  R = lmat_get_arow_model_nlp(model, 0);  // no nonlinear entries
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->adjlist[3], 0);
  lmat_destroy(&R);
  EXPECT_EQ(lmat_get_acol_model(nullptr, 0, 0, 0, 0, &dropped, 0.0), nullptr);
}

}  // namespace
