// Loading linear data, variable types, semicontinuous columns and names;
// the column sort and the stale-solution reset.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "clib/base/model_internal.h"
#include "clib/simplex/model_stats.h"
#include "model_fixture.h"

namespace {

TEST_F(ModelTest, LoadLPDataStoresCopies) {
  SmallLP lp;
  ASSERT_EQ(lp.load(model), 0);
  EXPECT_EQ(model->nStatus, VQ_STATUS_LOADED);
  EXPECT_EQ(model->nCons, 3);
  EXPECT_EQ(model->nVars, 4);
  EXPECT_EQ(model->nAnnz, 7);
  EXPECT_EQ(model->nAnnzAlloc, 7);
  EXPECT_EQ(model->colsSorted, 0);
  EXPECT_DOUBLE_EQ(model->dObjConst, 0.5);
  EXPECT_NE(model->padC, lp.c.data());
  lp.c[0] = 99;  // the model keeps its own copy
  EXPECT_EQ(model->padC[0], 1);
  EXPECT_EQ(model->stats->ncon_g, 1);
  EXPECT_EQ(model->stats->nvar_box, 1);
  EXPECT_EQ(model->stats->nvar_lb, 3);
  EXPECT_EQ(lp.load(model), 2030);  // second load refused, data intact
  EXPECT_EQ(model->nAnnz, 7);
}

TEST_F(ModelTest, LoadLPDataBadInputLeavesModelEmpty) {
  struct Case {
    const char *what;
    std::function<void(SmallLP &)> spoil;
    int code;
  } cases[] = {
      {"row type", [](SmallLP &p) { p.types[1] = 'X'; }, 2004},
      {"row index", [](SmallLP &p) { p.rows[3] = 3; }, 2012},
      {"negative row", [](SmallLP &p) { p.rows[0] = -1; }, 2012},
      {"decreasing starts", [](SmallLP &p) { p.starts[2] = 1; }, 2048},
      {"NaN coefficient", [](SmallLP &p) { p.vals[2] = NAN; }, 2025},
      {"NaN cost", [](SmallLP &p) { p.c[1] = NAN; }, 2025},
      {"NaN bound", [](SmallLP &p) { p.l[1] = NAN; }, 2025},
      {"NaN rhs", [](SmallLP &p) { p.b[1] = NAN; }, 2025},
  };
  for (Case &k : cases) {
    SmallLP lp;
    k.spoil(lp);
    EXPECT_EQ(lp.load(model), k.code) << k.what;
    EXPECT_EQ(model->nStatus, VQ_STATUS_UNLOADED) << k.what;
    EXPECT_EQ(model->nVars, 0) << k.what;
    EXPECT_NE(model->SplexPam, nullptr) << k.what;  // parameters survive
    EXPECT_NE(model->cutpool, nullptr) << k.what;
    EXPECT_NE(model->stats, nullptr) << k.what;
  }
  SmallLP lp;
  EXPECT_EQ(VQloadLPData(model, 3, 4, 0, 0, lp.c.data(), lp.b.data(), lp.types.data(), 7, lp.starts.data(),
                         nullptr, lp.vals.data(), lp.rows.data(), nullptr, nullptr),
            2007);
  EXPECT_EQ(VQloadLPData(model, 3, 4, 1, 0, lp.c.data(), lp.b.data(), lp.types.data(), 6, lp.starts.data(),
                         nullptr, lp.vals.data(), lp.rows.data(), nullptr, nullptr),
            2053);
  EXPECT_EQ(VQloadLPData(model, 3, 4, 1, 0, nullptr, lp.b.data(), lp.types.data(), 7, lp.starts.data(), nullptr,
                         lp.vals.data(), lp.rows.data(), nullptr, nullptr),
            2010);
  EXPECT_EQ(VQloadLPData(nullptr, 0, 0, 1, 0, nullptr, nullptr, nullptr, 0, lp.starts.data(), nullptr, nullptr,
                         nullptr, nullptr, nullptr),
            2010);
  // A model whose load failed takes the retry.
  EXPECT_EQ(lp.load(model), 0);
  EXPECT_EQ(model->nStatus, VQ_STATUS_LOADED);
}

TEST_F(ModelTest, LoadMergesRepeatedRowsAndKeepsSpareSlots) {
  // Column 0 lists row 1 twice (1.5 + 2.0); column 1 has two spare slots.
  int starts[] = {0, 3, 6};
  int lens[] = {3, 1};
  int rows[] = {1, 0, 1, 2, 9, 9};
  double vals[] = {1.5, 4, 2.0, 7, 0, 0};
  double c[] = {1, 1}, b[] = {0, 0, 0};
  char types[] = {'L', 'L', 'L'};
  ASSERT_EQ(VQloadLPData(model, 3, 2, 1, 0, c, b, types, 4, starts, lens, vals, rows, nullptr, nullptr), 0);
  EXPECT_EQ(model->nAnnz, 3);
  EXPECT_EQ(model->panAcols[0], 2);
  EXPECT_EQ(model->paiArows[0], 1);
  EXPECT_DOUBLE_EQ(model->padAcoef[0], 3.5);
  EXPECT_EQ(model->paiAcols[1], 3);
  EXPECT_EQ(model->panAcols[1], 1);
  EXPECT_EQ(rows[0], 1);  // caller arrays untouched
  EXPECT_EQ(vals[0], 1.5);
  EXPECT_EQ(model->padU[0], 1e30);  // missing bounds: 0 and 1e30
  EXPECT_EQ(model->padL[0], 0);
}

TEST_F(ModelTest, LoadWithoutLengthsNeedsAllSlotsUsed) {
  int starts[] = {0, 2};
  int rows[] = {0, 1};
  double vals[] = {1, 1}, c[] = {1}, b[] = {0, 0};
  char types[] = {'E', 'E'};
  EXPECT_EQ(VQloadLPData(model, 2, 1, 1, 0, c, b, types, 1, starts, nullptr, vals, rows, nullptr, nullptr), 2053);
  int lens[] = {3};
  EXPECT_EQ(VQloadLPData(model, 2, 1, 1, 0, c, b, types, 2, starts, lens, vals, rows, nullptr, nullptr), 2050);
}

TEST_F(ModelTest, LoadClampsBoundsAndAcceptsEmptyModel) {
  int starts[] = {0, 0};
  double c[] = {1}, l[] = {-1e40}, u[] = {5e30};
  ASSERT_EQ(VQloadLPData(model, 0, 1, -1, 0, c, nullptr, nullptr, 0, starts, nullptr, nullptr, nullptr, l, u), 0);
  EXPECT_EQ(model->padL[0], -1e30);
  EXPECT_EQ(model->padU[0], 1e30);
  EXPECT_EQ(model->nObjSense, -1);
  int rc;
  Model *m2 = VQcreateModel(env, &rc);
  int s0[] = {0};
  ASSERT_EQ(VQloadLPData(m2, 0, 0, 1, 0, nullptr, nullptr, nullptr, 0, s0, nullptr, nullptr, nullptr, nullptr,
                         nullptr),
            0);
  EXPECT_EQ(m2->nVarsAlloc, 1);
  VQdeleteModel(&m2);
}

TEST_F(ModelTest, TransposeSortsColumnsInPlace) {
  int starts[] = {0, 5};
  int lens[] = {3};
  int rows[] = {5, 1, 3, 0, 0};
  double vals[] = {50, 10, 30, 0, 0}, c[] = {0}, b[6] = {};
  char types[] = {'L', 'L', 'L', 'L', 'L', 'L'};
  ASSERT_EQ(VQloadLPData(model, 6, 1, 1, 0, c, b, types, 3, starts, lens, vals, rows, nullptr, nullptr), 0);
  ASSERT_EQ(VQtransposeA(model), 0);
  EXPECT_EQ(model->colsSorted, 1);
  EXPECT_EQ(model->paiArows[0], 1);
  EXPECT_EQ(model->paiArows[1], 3);
  EXPECT_EQ(model->paiArows[2], 5);
  EXPECT_EQ(model->padAcoef[2], 50);
  EXPECT_EQ(model->cutsValid, 0);
}

TEST_F(ModelTest, VarTypesValidateFirstAndNeverWriteCallerArray) {
  loaded();
  model->padL[1] = model->padU[1] = 0.3;
  char types[] = {'B', 'B', 'I', 'C'};
  ASSERT_EQ(VQloadVarType(model, types), 0);
  EXPECT_EQ(types[1], 'B');             // caller's array unchanged
  EXPECT_EQ(model->pszVarTypes[1], 'C');  // fixed binary stored as continuous
  EXPECT_EQ(model->padU[0], 1);         // binary upper bound clamped
  EXPECT_EQ(model->stats->nbin, 1);
  EXPECT_EQ(model->stats->nint, 1);
  char bad[] = {'B', 'X', 'C', 'C'};
  EXPECT_EQ(VQloadVarType(model, bad), 2041);
  EXPECT_EQ(model->pszVarTypes[0], 'B');  // previous types kept
  model->padL[3] = 2;
  char bin[] = {'C', 'C', 'C', 'B'};
  EXPECT_EQ(VQloadVarType(model, bin), 2047);
  EXPECT_EQ(model->padL[3], 2);
  EXPECT_EQ(VQloadVarType(model, nullptr), 0);
  EXPECT_EQ(model->pszVarTypes, nullptr);
}

TEST_F(ModelTest, SemicontinuousLoads) {
  EXPECT_EQ(VQloadSemiContData(nullptr, 0, nullptr, nullptr, nullptr), 0);
  loaded();
  int vars[] = {2, 2};
  double l[] = {1, 1}, u[] = {4, 4};
  EXPECT_EQ(VQloadSemiContData(model, 2, vars, l, u), 2032);
  vars[1] = 9;
  EXPECT_EQ(VQloadSemiContData(model, 2, vars, l, u), 2049);
  EXPECT_EQ(model->nSC, 0);
  vars[1] = 3;
  ASSERT_EQ(VQloadSemiContData(model, 2, vars, l, u), 0);
  EXPECT_EQ(model->nSC, 2);
  EXPECT_EQ(model->paiSCpos[3], 2);
  EXPECT_EQ(model->padSCl[0], 1);
  EXPECT_EQ(model->padL[2], 0);
  EXPECT_EQ(model->padU[2], 4);
  EXPECT_EQ(VQloadSemiContData(model, 2, vars, l, u), 2030);
  char st[] = {'C', 'S', 'C', 'C'};
  EXPECT_EQ(VQloadVarType(model, st), 2030);
}

TEST_F(ModelTest, VarTypeSBecomesSemicontinuous) {
  loaded();
  model->padL[1] = 2;
  model->padU[1] = 8;
  char st[] = {'C', 'S', 'C', 'C'};
  ASSERT_EQ(VQloadVarType(model, st), 0);
  EXPECT_EQ(model->pszVarTypes[1], 'C');
  EXPECT_EQ(model->nSC, 1);
  EXPECT_EQ(model->padSCl[0], 2);
  EXPECT_EQ(model->padL[1], 0);
  EXPECT_EQ(st[1], 'S');
}

TEST_F(ModelTest, NamesOfAnyLengthArePacked) {
  loaded();
  std::string longName(5000, 'x');
  char *cons[] = {(char *)"r0", (char *)longName.c_str(), (char *)"r2"};
  char *vars[] = {(char *)"a", (char *)"b", (char *)"c", (char *)"d"};
  ASSERT_EQ(VQloadNameData(model, (char *)"T", (char *)"obj", nullptr, nullptr, nullptr, cons, vars, nullptr), 0);
  EXPECT_STREQ(model->pszTitle, "T");
  EXPECT_STREQ(model->pszConNameBuf + model->paiConNameOff[1], longName.c_str());
  EXPECT_STREQ(model->pszConNameBuf + model->paiConNameOff[2], "r2");
  EXPECT_STREQ(model->pszVarNameBuf + model->paiVarNameOff[3], "d");
  char *bad[] = {(char *)"a", nullptr, (char *)"c", (char *)"d"};
  EXPECT_EQ(VQloadNameData(model, (char *)"U", nullptr, nullptr, nullptr, nullptr, nullptr, bad, nullptr), 2010);
  EXPECT_STREQ(model->pszTitle, "T");  // nothing replaced on bad input
}

TEST_F(ModelTest, StaleResetMarksSolution) {
  loaded();
  ASSERT_EQ(VQallocateSolution(model), 0);
  model->sol->nSolStatus = VQ_STATUS_OPTIMAL;
  model->sol->nMethod = 3;
  ASSERT_EQ(VQmipallocateSolution(model), 0);
  vqi_stale_solution_reset(model);
  EXPECT_EQ(model->sol->model_status, VQ_STATUS_LOADED);
  EXPECT_EQ(model->sol->nSolStatus, VQ_STATUS_UNKNOWN);
  EXPECT_EQ(model->sol->nMethod, 0);
  EXPECT_EQ(model->mipsol, nullptr);
}

}  // namespace
