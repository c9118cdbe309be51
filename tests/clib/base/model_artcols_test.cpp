// Artificial columns: one penalised column per violated row at the point
// formed from the bounds, refused twice, and removed again.
#include <gtest/gtest.h>

#include "clib/simplex/spx_driver.h"
#include "model_fixture.h"

namespace {

class ArtColsTest : public ModelTest {};

TEST_F(ArtColsTest, AddTwiceThenDelete) {
  loaded();  // at x = 0: r0 (>= 1) and r2 (= 4) are violated, r1 (<= 10) holds
  EXPECT_EQ(VQdelArtColumns(model, 0), 2009);
  ASSERT_EQ(VQaddArtColumns(model, 0, 0.0), 0);
  EXPECT_EQ(model->nArtVars, 2);
  ASSERT_EQ(model->nVars, 6);
  char t;
  double c, l, u, v;
  int n = 0, row;
  ASSERT_EQ(VQgetLPVariableDataj(model, 4, &t, &c, &l, &u, &n, &row, &v), 0);
  EXPECT_EQ(c, 1e8);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(v, 1.0);
  EXPECT_EQ(VQaddArtColumns(model, 0, 5.0), 2062);
  ASSERT_EQ(VQdelArtColumns(model, 0), 0);
  EXPECT_EQ(model->nArtVars, 0);
  EXPECT_EQ(model->nVars, 4);
  EXPECT_EQ(VQaddArtColumns(nullptr, 0, 1.0), 2010);
}

}  // namespace
