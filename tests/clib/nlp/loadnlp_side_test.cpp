// Services around a loaded instruction model: emptying a model for a new
// load, side-data copies, the dummy-variable helper, row properties and
// priorities, objective edits with their restore, and compact sub-models.
#include <gtest/gtest.h>

#include <vector>

#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "clib/nlp/instruction_codes.h"
#include "clib/nlp/loadnlp.h"
#include "model_data_compare.h"
#include "varko.h"

namespace {

using namespace model_data;

// min x0 + 2 x1 + exp(x2) with x0 + x1 >= 1, sum(x1, x2) <= 4 (a vector
// push), exp(x0) + x2 <= 9; 0 <= x <= 5.
struct NlModel {
  std::vector<int> code = {
      EP_PUSH_VAR, 0, EP_PUSH_VAR, 1, EP_PUSH_NUM, 0, EP_MULTIPLY, EP_PLUS, EP_PUSH_VAR, 2, EP_EXP, EP_PLUS,  // 12
      EP_PUSH_VAR, 0, EP_PUSH_VAR, 1, EP_PLUS, EP_PUSH_NUM, -6, EP_MINUS,                                   // 8
      EP_VPUSH_VAR, 2, 1, 2, EP_SUM, 2, EP_PUSH_NUM, 1, EP_MINUS,                                           // 9
      EP_PUSH_VAR, 0, EP_EXP, EP_PUSH_VAR, 2, EP_PLUS, EP_PUSH_NUM, 2, EP_MINUS};                           // 9
  double nums[3] = {2.0, 4.0, 9.0};
  int load(pVQmodel m) {
    int sense = 1, objBeg = 0, objLen = 12, conBeg[] = {12, 20, 29}, conLen[] = {8, 9, 9};
    char types[] = "GLL", vtypes[] = "CCC";
    double lo[] = {0, 0, 0}, up[] = {5, 5, 5};
    return VQloadNLPCode(m, 3, 1, 3, 3, &sense, types, vtypes, code.data(), (int)code.size(), nullptr, nums, nullptr,
                         &objBeg, &objLen, conBeg, conLen, lo, up);
  }
};

std::vector<int> objective_code(pVQmodel m) {
  const EquationList &ol = m->instrList->objList;
  return std::vector<int>(ol.code + ol.rowStart[0], ol.code + ol.rowEnd[0]);
}

}  // namespace

TEST(DeleteMatrixData, EmptiesTheModelForANewLoad) {
  TestEnvModel t;
  pVQmodel m = t.model;
  // Without a list: everything else is reset.
  double c[] = {1}, b[] = {1}, a[] = {1}, lo[] = {0}, up[] = {1};
  int beg[] = {0, 1}, rows[] = {0};
  char types[] = "G";
  ASSERT_EQ(VQloadLPData(m, 1, 1, -1, 0.0, c, b, types, 1, beg, nullptr, a, rows, lo, up), 0);
  EXPECT_EQ(VQdeleteMatrixData(m), 0);
  EXPECT_EQ(m->nCons, 0);
  EXPECT_EQ(m->nVars, 0);
  EXPECT_EQ(m->nObjSense, 1);
  EXPECT_EQ(m->dCoefMin, 1e30);
  EXPECT_EQ(m->nCoefMinCol, -1);
  // With a list: the record stays, the model takes a new load.
  NlModel nl;
  ASSERT_EQ(nl.load(m), 0);
  InstructionList *il = m->instrList;
  ASSERT_NE(il, nullptr);
  EXPECT_EQ(VQdeleteMatrixData(m), 0);
  EXPECT_EQ(m->instrList, il);
  EXPECT_EQ(m->nInstrLoaded, 0);
  EXPECT_EQ(il->nQC, 0);
  EXPECT_EQ(il->spareA, -1);
  ASSERT_EQ(nl.load(m), 0);
  // The narrower releases are harmless twice.
  for (int k = 0; k < 2; ++k) {
    VQdeleteSETSData(m);
    VQdeleteSCData(m);
    VQdeletePOSDData(m);
    EXPECT_EQ(VQdeleteALLDIFFData(m), 0);
  }
}

TEST(SideData, CopiesAreIndependentOfTheirSource) {
  TestEnv t;
  pVQmodel src = t.model(), dst = t.model();
  double c[4] = {}, b[] = {0}, lo[4] = {}, up[] = {1, 1, 1, 1};
  int beg[] = {0, 0, 0, 0, 0};
  char types[] = "G";
  for (pVQmodel m : {src, dst})
    ASSERT_EQ(VQloadLPData(m, 1, 4, 1, 0.0, c, b, types, 0, beg, nullptr, nullptr, nullptr, lo, up), 0);
  int dim[] = {2}, pbeg[] = {0, 3}, prow[] = {0, 1, 1}, pcol[] = {0, 0, 1}, pvar[] = {0, 1, 2};
  ASSERT_EQ(VQloadPOSDData(src, 1, dim, pbeg, prow, pcol, pvar), 0);
  int adDim[] = {2}, adL[] = {1}, adU[] = {3}, adBeg[] = {0, 2}, adVar[] = {1, 3};
  ASSERT_EQ(VQloadALLDIFFData(src, 1, adDim, adL, adU, adBeg, adVar), 0);
  ASSERT_EQ(VQcopyPOSDData(src, dst), 0);
  ASSERT_EQ(VQcopyALLDIFFData(src, dst), 0);
  ASSERT_EQ(dst->nPOSD, 1);
  ASSERT_EQ(dst->nALLDIFF, 1);
  EXPECT_NE(dst->pPOSDBlocks[0].paiTriVar, src->pPOSDBlocks[0].paiTriVar);
  EXPECT_NE(dst->pALLDIFFCons[0].paiVars, src->pALLDIFFCons[0].paiVars);
  const std::vector<int> tri(dst->pPOSDBlocks[0].paiTriVar, dst->pPOSDBlocks[0].paiTriVar + dst->pPOSDBlocks[0].nTri);
  VQdeletePOSDData(src);
  VQdeleteALLDIFFData(src);
  EXPECT_EQ(std::vector<int>(dst->pPOSDBlocks[0].paiTriVar, dst->pPOSDBlocks[0].paiTriVar + dst->pPOSDBlocks[0].nTri),
            tri);
  EXPECT_EQ(dst->pALLDIFFCons[0].paiVars[1], 3);
  // A source without blocks leaves the target with none.
  ASSERT_EQ(VQcopyPOSDData(src, dst), 0);
  ASSERT_EQ(VQcopyALLDIFFData(src, dst), 0);
  EXPECT_EQ(dst->nPOSD, 0);
  EXPECT_EQ(dst->nALLDIFF, 0);
}

TEST(SideData, DummyVariableHelper) {
  int nVars = 0, nCons = 0, nCode = 0, beg[2] = {0, -1}, len[1] = {-1}, code[2] = {};
  char vt[1] = {}, ct[1] = {};
  double lo[1] = {-5}, up[1] = {};
  int varAux[1] = {7}, conAux[1] = {7};
  ASSERT_EQ(VQaddInstructDummyVariable(&nVars, &nCons, &nCode, beg, len, code, vt, ct, lo, up, varAux, conAux), 0);
  EXPECT_EQ(nVars, 1);
  EXPECT_EQ(nCons, 1);
  EXPECT_EQ(nCode, 2);
  EXPECT_EQ(beg[1], 2);
  EXPECT_EQ(len[0], 2);
  EXPECT_EQ(code[0], EP_PUSH_VAR);
  EXPECT_EQ(code[1], 0);
  EXPECT_EQ(ct[0], 'G');
  EXPECT_EQ(vt[0], 'C');
  EXPECT_EQ(lo[0], 0.0);
  EXPECT_EQ(up[0], 1e30);
  EXPECT_EQ(varAux[0], 0);
  EXPECT_EQ(conAux[0], 0);
  // Missing type arrays are refused like the other arrays.
  EXPECT_EQ(VQaddInstructDummyVariable(&nVars, &nCons, &nCode, beg, len, code, nullptr, ct, lo, up, nullptr, nullptr),
            2010);
  EXPECT_EQ(VQaddInstructDummyVariable(&nVars, &nCons, &nCode, beg, len, code, vt, nullptr, lo, up, nullptr, nullptr),
            2010);
}

TEST(SideData, PropertiesAndPriorities) {
  TestEnvModel t;
  pVQmodel m = t.model;
  EXPECT_EQ(VQsetConstraintProperty(m, 0, 3), 2010);
  NlModel nl;
  ASSERT_EQ(nl.load(m), 0);
  struct Case {
    int row, prop, rc;
  };
  for (Case c : {Case{0, 7, 2024}, Case{0, -1, 2024}, Case{-2, 3, 2012}, Case{3, 3, 2012}})
    EXPECT_EQ(VQsetConstraintProperty(m, c.row, c.prop), c.rc) << c.row << " " << c.prop;
  const ConPropList &cp = m->instrList->conProps;
  EXPECT_EQ(VQsetConstraintProperty(m, 0, 2), 0);
  EXPECT_EQ(cp.count, 0);
  EXPECT_EQ(VQsetConstraintProperty(m, 2, 3), 0);
  ASSERT_EQ(cp.count, 1);
  EXPECT_EQ(cp.entries[0].nMembers, 2);  // x0 and x2
  EXPECT_EQ(VQsetConstraintProperty(m, 2, 4), 0);  // listed: changed in place
  EXPECT_EQ(cp.count, 1);
  EXPECT_EQ(cp.entries[0].prop, 4);
  EXPECT_EQ(VQsetConstraintProperty(m, 0, 1), 0);
  EXPECT_EQ(VQsetConstraintProperty(m, 0, 3), 0);  // was 1: appended
  EXPECT_EQ(cp.count, 2);
  EXPECT_EQ(VQsetConstraintProperty(m, -1, 3), 0);
  EXPECT_EQ(m->instrList->objList.rowProp[0], 3);
  // Priorities are clamped to -100 .. 100; unset ones read 0.
  EXPECT_EQ(VQsetGOPVariablePriority(m, 0, 150), 0);
  EXPECT_EQ(VQsetGOPVariablePriority(m, 1, -250), 0);
  EXPECT_EQ(VQsetGOPVariablePriority(m, 3, 1), 2012);
  EXPECT_EQ(VQsetGOPVariablePriority(nullptr, 0, 1), 2010);
  const int *p = m->instrList->varTable.gopPriority;
  EXPECT_EQ(p[0], 100);
  EXPECT_EQ(p[1], -100);
  EXPECT_EQ(p[2], 0);
}

TEST(ObjectiveEdit, ZeroKeepRestoreAndAFailedEdit) {
  TestEnvModel t;
  pVQmodel m = t.model;
  NlModel nl;
  ASSERT_EQ(nl.load(m), 0);
  const std::vector<int> before = objective_code(m);
  const LinearData lpBefore = data_of(m);
  EXPECT_EQ(lpBefore.c, (std::vector<double>{1, 2, 0}));
  EXPECT_EQ(VQrestoreInstructionObjective(m), 0);  // starts at 0: nothing to do
  EXPECT_EQ(objective_code(m), before);
  ASSERT_EQ(VQzeroOutInstructionObjective(m, 1), 0);
  EXPECT_EQ(objective_code(m), (std::vector<int>{EP_PUSH_NUM, -8}));
  EXPECT_EQ(data_of(m).c, (std::vector<double>{0, 0, 0}));
  ASSERT_EQ(VQrestoreInstructionObjective(m), 0);
  EXPECT_EQ(objective_code(m), before);
  expect_same(lpBefore, data_of(m));
  // A syntax error in the new objective leaves the previous one in force.
  int bad[] = {EP_PUSH_VAR, 0, EP_PLUS};
  EXPECT_EQ(VQmodifyInstructionObjective(m, 0, 3, bad), 2067);
  EXPECT_EQ(objective_code(m), before);
  expect_same(lpBefore, data_of(m));
  // A linear replacement: 3 x1 - 1.
  int lin[] = {EP_PUSH_VAR, 1, EP_PUSH_NUM, 0, EP_MULTIPLY, EP_PUSH_NUM, -6, EP_MINUS};
  ASSERT_EQ(VQmodifyInstructionObjective(m, 0, 8, lin), 0);
  LinearData d = data_of(m);
  EXPECT_EQ(d.c, (std::vector<double>{0, 2, 0}));  // number 0 of the list is 2.0
  EXPECT_DOUBLE_EQ(d.c0, -1.0);
  EXPECT_EQ(VQmodifyInstructionObjective(nullptr, 0, 8, lin), 2010);
}

TEST(CompactSubModel, KeptRowsWithDroppedVariablesAsZero) {
  TestEnv t;
  pVQmodel src = t.model(), dst = t.model();
  NlModel nl;
  ASSERT_EQ(nl.load(src), 0);
  // Drop x1 and the last row; x2 becomes variable 1.
  const int varMap[] = {0, -1, 1}, conMap[] = {0, 1, -1};
  ASSERT_EQ(VQIgetCompactSubNLPmodel(src, dst, varMap, conMap), 0);
  LinearData d = data_of(dst);
  ASSERT_EQ(d.c.size(), 2u);
  ASSERT_EQ(d.b.size(), 2u);
  EXPECT_EQ(d.c[0], 1.0);            // x0 + 2*0 + exp(x2)
  EXPECT_DOUBLE_EQ(d.b[0], 1.0);     // x0 + 0 >= 1
  EXPECT_DOUBLE_EQ((d.a[{0, 0}]), 1.0);
  EXPECT_DOUBLE_EQ((d.a[{1, 1}]), 1.0);  // the vector push: 0 + x2 <= 4
  EXPECT_DOUBLE_EQ(d.b[1], 4.0);
  EXPECT_EQ(d.a.count({1, 0}), 0u);
  // Maps with a gap or a repeat, and missing arguments.
  const int gap[] = {0, 2, -1}, twice[] = {0, 0, 1};
  EXPECT_EQ(VQIgetCompactSubNLPmodel(src, dst, gap, conMap), 2012);
  EXPECT_EQ(VQIgetCompactSubNLPmodel(src, dst, twice, conMap), 2012);
  EXPECT_EQ(VQIgetCompactSubNLPmodel(src, dst, varMap, gap), 2012);
  EXPECT_EQ(VQIgetCompactSubNLPmodel(src, nullptr, varMap, conMap), 2010);
  TestEnvModel plain;
  EXPECT_EQ(VQIgetCompactSubNLPmodel(plain.model, dst, varMap, conMap), 2033);
}

TEST(InstructionCopy, IsIndependentOfItsSource) {
  TestEnv t;
  pVQmodel m = t.model();
  char a[] = "beta", b[] = "alpha";
  char *texts[] = {a, b};
  ASSERT_EQ(VQloadStringData(m, 2, texts), 0);
  NlModel nl;
  ASSERT_EQ(nl.load(m), 0);
  ASSERT_EQ(VQsetConstraintProperty(m, 2, 3), 0);
  ASSERT_EQ(VQsetGOPVariablePriority(m, 1, 7), 0);
  InstructionList *copy = nullptr;
  ASSERT_EQ(VQgetInstruction(m, &copy), 0);
  ASSERT_EQ(VQgetInstruction(m, &copy), 0);  // a reused block is released first
  const InstructionList *src = m->instrList;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->conList.code, src->conList.code);
  EXPECT_EQ(std::vector<int>(copy->conList.code, copy->conList.code + copy->conList.codeLen),
            std::vector<int>(src->conList.code, src->conList.code + src->conList.codeLen));
  ASSERT_EQ(copy->strData.count, 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_STREQ(copy->strData.records[k].text, src->strData.records[k].text);
    EXPECT_NE(copy->strData.records[k].text, src->strData.records[k].text);
  }
  copy->numTable.values[0] = 99.0;
  copy->conList.code[0] = EP_NO_OP;
  EXPECT_EQ(src->numTable.values[0], 2.0);
  EXPECT_EQ(src->conList.code[0], EP_PUSH_VAR);
  // The source goes first; the copy stays whole.
  VQdeleteModel(&m);
  EXPECT_EQ(copy->varTable.gopPriority[1], 7);
  ASSERT_EQ(copy->conProps.count, 1);
  EXPECT_EQ(copy->conProps.entries[0].members[1], 2);
  EXPECT_EQ(copy->numTable.values[1], 4.0);
  VQdeleteInstruction(&copy);
  // Texts released, ranks kept: the copy keeps the ranks.
  pVQmodel m2 = t.model();
  ASSERT_EQ(VQloadStringData(m2, 2, texts), 0);
  ASSERT_EQ(nl.load(m2), 0);
  ASSERT_EQ(VQdeleteStringData(m2), 0);
  ASSERT_EQ(VQgetInstruction(m2, &copy), 0);
  ASSERT_EQ(copy->strData.count, 2);
  EXPECT_EQ(copy->strData.records, nullptr);
  EXPECT_EQ(copy->strData.values[0], m2->instrList->strData.values[0]);
  EXPECT_EQ(copy->strData.values[1], m2->instrList->strData.values[1]);
  VQdeleteInstruction(&copy);
  // A model without a loaded list.
  TestEnvModel plain;
  EXPECT_EQ(VQgetInstruction(plain.model, &copy), 2033);
  EXPECT_EQ(copy, nullptr);
}
