// The instruction-list records of a model: creation, the sizing of the work
// areas a load and a parse use, release, and the code-building helpers that
// the row loader and the rewriting modules append rows, numbers and
// variables with. Every array grows by doubling, so parsing and evaluation
// allocate rarely.
#include <initializer_list>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/nlp/instruction_list.h"
#include "clib/nlp/executenlp/execute.h"

#include "varko.h"

// ---- Array records --------------------------------------------------------------

namespace {

// Grows an array record to at least `capacity`, doubling so that appending
// row after row stays linear; the new part is zeroed.
template <class Rec>
int reserve_record(Rec *a, int64_t capacity) {
  if (capacity <= a->capacity && a->data) return 0;
  if (capacity > 0x7ffffff0) return 2001;
  if (capacity < 1) capacity = 1;
  if (a->data && capacity < 2 * (int64_t)a->capacity) capacity = std::min<int64_t>(2 * (int64_t)a->capacity, 0x7ffffff0);
  if (vqi_grow(&a->data, a->capacity, capacity)) return 2001;
  a->capacity = (int)capacity;
  return 0;
}

}  // namespace

int ia_reserve(IntArray *a, int64_t capacity) { return reserve_record(a, capacity); }
int da_reserve(DoubleArray *a, int64_t capacity) { return reserve_record(a, capacity); }

void ia_free(IntArray *a) {
  vqi_free(&a->data);
  a->capacity = a->count = 0;
}

void da_free(DoubleArray *a) {
  vqi_free(&a->data);
  a->capacity = a->count = 0;
}

int get_inst_numval(const InstructionList *il, int operand, double *value) {
  switch (operand) {
    case -8: *value = 0.0; return 0;
    case -7: *value = -1.0; return 0;
    case -6: *value = 1.0; return 0;
    default: break;
  }
  if (operand >= -5 && operand <= -1) {
    *value = il->instConst[-operand - 1];
    return 0;
  }
  if (operand >= 0 && operand < il->numTable.count) {
    *value = il->numTable.values[operand];
    return 0;
  }
  return 2067;
}

int vqi_set_builtin_constants(Model *m, InstructionList *il) {
  double bigM = 0, delta = 0;
  if (int rc = VQgetModelDouParameter(m, VQ_DPARAM_MIP_LBIGM, &bigM)) return rc;
  if (int rc = VQgetModelDouParameter(m, VQ_DPARAM_MIP_DELTA, &delta)) return rc;
  const double fixed[5] = {bigM, delta, 1e30, 1e15, 5e-15};
  std::copy(fixed, fixed + 5, il->instConst);
  return 0;
}

// ---- Creation and release ------------------------------------------------------------

namespace {

void free_equation_arrays(EquationList *e) {
  vqi_free(&e->rowStart);
  vqi_free(&e->rowEnd);
  if (e->ownsCode) vqi_free(&e->code);
  e->code = nullptr;
  e->ownsCode = 0;
  vqi_free(&e->rowLen);
  vqi_free(&e->rowType);
  vqi_free(&e->rowClass);
  vqi_free(&e->rowConst);
  vqi_free(&e->rowFlags);
  vqi_free(&e->rowOrigin);
  vqi_free(&e->gopRowA);
  vqi_free(&e->gopRowB);
  vqi_free(&e->gopRowC);
  vqi_free(&e->gopRowD);
  vqi_free(&e->rowProp);
}

void free_stolp(StoLPData **p) {
  StoLPData *s = *p;
  if (!s) return;
  for (int i = 0; i < s->capacity; ++i) {
    vqi_free(&s->entries[i].objPos);
    vqi_free(&s->entries[i].conPos);
  }
  vqi_free(&s->entries);
  StoLPData_delete(s);
  free(s);
  *p = nullptr;
}

void free_ptr_vectors(PtrVectorList *l) {
  if (l->vecs)
    for (int i = 0; i < l->count; ++i) vqi_free(&l->vecs[i]);
  vqi_free(&l->vecs);
  l->count = 0;
}

void init_equation(EquationList *e) {
  memset(e, 0, sizeof(*e));
  e->origRowCount = e->origVarCount = -1;
}

}  // namespace

void free_string_data(StringData *sd) {
  if (sd->records)
    for (int i = 0; i < sd->count; ++i) vqi_free(&sd->records[i].text);
  vqi_free(&sd->records);
  vqi_free(&sd->values);
  vqi_free(&sd->order);
  sd->count = sd->capacity = 0;
}

int VQallocateInstruction(Model *model) {
  if (!model) return 2010;
  if (model->instrList) return 0;
  InstructionList *il = static_cast<InstructionList *>(calloc(1, sizeof(InstructionList)));
  if (!il) return 2001;
  init_equation(&il->objList);
  init_equation(&il->conList);
  il->lfFree = -1;
  il->qcUnitVar = -1;
  il->errRow = -2;
  il->spareA = -1;
  il->spareB = -2;
  model->instrList = il;
  return 0;
}

int VQdeleteInstruction(InstructionList **list) {
  if (!list || !*list) return 0;
  InstructionList *il = *list;
  free_equation_arrays(&il->objList);
  free_equation_arrays(&il->conList);
  vqi_free(&il->numTable.values);
  free_string_data(&il->strData);
  free_stolp(&il->stoLP);
  InstVariableTable &vt = il->varTable;
  vqi_free(&vt.varIndex);
  vqi_free(&vt.lower);
  vqi_free(&vt.upper);
  vqi_free(&vt.start);
  vqi_free(&vt.gradWork);
  vqi_free(&vt.varType);
  vqi_free(&vt.redLower);
  vqi_free(&vt.redUpper);
  vqi_free(&vt.gopPriority);
  for (DoubleArray *d : {&il->lowStack, &il->uppStack, &il->valStack, &il->derStack, &il->lfCoef, &il->conLinVal,
                         &il->objLinVal, &il->objCoefDense, &il->conConst, &il->objConst, &il->qcVal})
    da_free(d);
  free_ptr_vectors(&il->hesVecStack);
  free_ptr_vectors(&il->rowHesVecs);
  eval_work_free(il);
  for (IntArray *a : {&il->infStack, &il->flagStack, &il->lfStack, &il->qfStack, &il->lfNonlin, &il->lfVar,
                      &il->lfNext, &il->objLinCount, &il->conLinCount, &il->objTransWork, &il->nlVarFlag,
                      &il->conColStart, &il->conLinRow, &il->conLinNonlin, &il->objColStart, &il->objLinVar,
                      &il->objLinNonlin, &il->nlmColStart, &il->nlmRow, &il->nlmColLen, &il->nlmObjVar,
                      &il->nlRowStart, &il->nlRowVars, &il->qcRow, &il->qcVar1, &il->qcVar2, &il->qcMark,
                      &il->lnzRowStart, &il->lnzNext, &il->lnzPos, &il->setRows})
    ia_free(a);
  for (OwnedBlock *b : {&il->hesStructA, &il->hesStructB, &il->hesWork}) vqi_free(&b->data);
  ConPropList &cp = il->conProps;
  for (int i = 0; i < cp.count; ++i) vqi_free(&cp.entries[i].members);
  vqi_free(&cp.entries);
  vqi_free(&cp.rowIndex);
  vqi_free(&cp.aux);
  ProdTerms &pt = il->prodTerms;
  vqi_free(&pt.a);
  vqi_free(&pt.b);
  vqi_free(&pt.c);
  vqi_free(&pt.d);
  if (pt.lists)
    for (int i = 0; i < pt.nLists; ++i) ia_free(&pt.lists[i]);
  vqi_free(&pt.lists);
  if (pt.rg) VQdisposeRG(&pt.rg);
  InstCutlist &cl = il->cutList;
  vqi_free(&cl.first);
  if (cl.lists)
    for (int i = 0; i < cl.count; ++i) ia_free(&cl.lists[i]);
  vqi_free(&cl.lists);
  if (il->linzData) {
    for (int i = 0; i < il->linzData->count; ++i)
      for (int k : {1, 3, 5, 6, 7}) free(il->linzData->entries[i].p[k]);
    vqi_free(&il->linzData->entries);
    free(il->linzData);
  }
  RowWiseLoad_delete(&il->rowWise);
  free(il);
  *list = nullptr;
  return 0;
}

int vqi_renew_instruction(Model *m) {
  if (!m->instrList) return 0;
  StringData strings = m->instrList->strData;
  m->instrList->strData = StringData{};
  VQdeleteInstruction(&m->instrList);
  if (strings.count <= 0) {
    free_string_data(&strings);
    return 0;
  }
  if (VQallocateInstruction(m)) {
    free_string_data(&strings);
    return 2001;
  }
  m->instrList->strData = strings;
  return 0;
}

int VQallocateEquation(EquationList **list, int n) {
  if (!list) return 2010;
  if (n < 0) return 2012;
  if (!*list) {
    *list = static_cast<EquationList *>(calloc(1, sizeof(EquationList)));
    if (!*list) return 2001;
  } else {
    free_equation_arrays(*list);
  }
  EquationList *e = *list;
  init_equation(e);
  e->rowCap = n;
  e->codeCap = 10 * n;
  e->ownsCode = 1;
  // One spare row slot: AddConstraint writes the start of the next row.
  const int64_t slots = (int64_t)n + 1;
  if (vqi_new(&e->code, e->codeCap > 0 ? e->codeCap : 1) || vqi_new(&e->rowStart, slots) ||
      vqi_new(&e->rowEnd, slots) || vqi_new(&e->rowLen, slots) || vqi_new(&e->rowType, slots) ||
      vqi_new(&e->rowProp, slots) || vqi_new(&e->rowClass, slots) || vqi_new(&e->rowFlags, slots) ||
      vqi_new(&e->rowOrigin, slots) || vqi_new(&e->rowConst, slots)) {
    VQdeleteEquation(list);
    return 2001;
  }
  if (e->codeCap < 1) e->codeCap = 1;
  return 0;
}

int VQdeleteEquation(EquationList **list) {
  if (!list || !*list) return 0;
  free_equation_arrays(*list);
  free(*list);
  *list = nullptr;
  return 0;
}

// ---- Work areas -------------------------------------------------------------------------

int AllocSV0(InstructionList *il) {
  for (DoubleArray *d : {&il->valStack, &il->derStack, &il->lowStack, &il->uppStack})
    if (da_reserve(d, 64)) return 2001;
  for (IntArray *a : {&il->infStack, &il->flagStack, &il->lfStack, &il->qfStack})
    if (ia_reserve(a, 64)) return 2001;
  for (EquationList *e : {&il->objList, &il->conList}) {
    const int64_t cap = (int64_t)e->rowCap + 1;
    vqi_free(&e->rowClass);
    vqi_free(&e->rowFlags);
    vqi_free(&e->rowOrigin);
    if (vqi_new(&e->rowClass, cap) || vqi_new(&e->rowFlags, cap) || vqi_new(&e->rowOrigin, cap)) return 2001;
  }
  return 0;
}

int AllocSV1(InstructionList *il, int copy) {
  InstVariableTable &vt = il->varTable;
  const int64_t n = vt.nVars > 0 ? vt.nVars : 1;
  if (vqi_new(&vt.varIndex, n) || vqi_new(&vt.lower, n) || vqi_new(&vt.upper, n) || vqi_new(&vt.start, n) ||
      vqi_new(&vt.varType, n))
    return 2001;
  for (EquationList *e : {&il->objList, &il->conList}) {
    const int64_t slots = (int64_t)e->rowCap + 1;
    if (vqi_new(&e->rowStart, slots) || vqi_new(&e->rowEnd, slots) || vqi_new(&e->rowLen, slots) ||
        vqi_new(&e->rowProp, slots) || vqi_new(&e->rowType, slots) || vqi_new(&e->rowConst, slots))
      return 2001;
    if (copy) {
      if (vqi_new(&e->code, e->codeCap > 0 ? e->codeCap : 1)) return 2001;
      e->ownsCode = 1;
    }
  }
  const int cap = il->numTable.capacity > 0 ? il->numTable.capacity : 1;
  il->numTable.capacity = cap;
  return vqi_new(&il->numTable.values, cap);
}

namespace {

int init_stv_entries(StoLPData *s, int from, int to) {
  for (int i = from; i < to; ++i) {
    StvEntry &e = s->entries[i];
    memset(&e, 0, sizeof(e));
    e.parIndex = -1;
    e.stage = -1;
    e.objPosCap = e.conPosCap = 2;
    if (vqi_new(&e.objPos, 2) || vqi_new(&e.conPos, 2)) return 2001;
  }
  return 0;
}

int grow_positions(int **pos, int *cap, int count) {
  if (*cap >= count + 2) return 0;
  int fresh = *cap > 0 ? 2 * *cap : 2;
  while (fresh < count + 2) fresh *= 2;
  if (vqi_grow(pos, *cap, fresh)) return 2001;
  *cap = fresh;
  return 0;
}

}  // namespace

int setjust_stv_space(InstructionList *il, int which, int entry) {
  if (!il->stoLP) {
    il->stoLP = static_cast<StoLPData *>(calloc(1, sizeof(StoLPData)));
    if (!il->stoLP) return 2001;
  }
  StoLPData *s = il->stoLP;
  if (!s->entries) {
    s->count = 0;
    if (vqi_new(&s->entries, 10)) return 2001;
    s->capacity = 10;
    return init_stv_entries(s, 0, 10);
  }
  if (entry < 0) {
    if (s->capacity >= s->count + 2) return 0;
    const int fresh = 2 * s->capacity;
    if (vqi_grow(&s->entries, s->capacity, fresh)) return 2001;
    const int old = s->capacity;
    s->capacity = fresh;
    return init_stv_entries(s, old, fresh);
  }
  if (entry >= s->capacity) return 2025;
  StvEntry &e = s->entries[entry];
  if (which == 0) return grow_positions(&e.objPos, &e.objPosCap, e.objPosCount);
  if (which == 1) return grow_positions(&e.conPos, &e.conPosCap, e.conPosCount);
  return 0;
}

int AllocSV2(InstructionList *il) {
  const int n = il->varTable.nVars;
  const int oCap = il->objList.rowCap > 0 ? il->objList.rowCap : 1;
  const int cCap = il->conList.rowCap > 0 ? il->conList.rowCap : 1;
  auto fresh_i = [](IntArray *a, int64_t size) {
    ia_free(a);
    return ia_reserve(a, size);
  };
  auto fresh_d = [](DoubleArray *a, int64_t size) {
    da_free(a);
    return da_reserve(a, size);
  };
  if (fresh_i(&il->objLinCount, oCap) || fresh_i(&il->conLinCount, cCap) ||
      fresh_i(&il->objTransWork, (int64_t)n + 1) || fresh_i(&il->objColStart, (int64_t)n + 1) ||
      fresh_i(&il->conColStart, (int64_t)n + 1) || fresh_i(&il->nlVarFlag, n))
    return 2001;
  for (IntArray *a : {&il->objLinVar, &il->objLinNonlin, &il->conLinRow, &il->conLinNonlin, &il->qcRow, &il->qcVar1,
                      &il->qcVar2})
    if (fresh_i(a, 64)) return 2001;
  for (DoubleArray *d : {&il->objLinVal, &il->conLinVal, &il->qcVal})
    if (fresh_d(d, 64)) return 2001;
  if (fresh_d(&il->objCoefDense, (int64_t)oCap * (n > 0 ? n : 1)) || fresh_d(&il->conConst, cCap) ||
      fresh_d(&il->objConst, oCap))
    return 2001;
  // The term pool keeps what it has and is relinked as one free list.
  const int64_t pool = n > 1024 ? n : 1024;
  if (da_reserve(&il->lfCoef, pool) || ia_reserve(&il->lfNonlin, pool) || ia_reserve(&il->lfVar, pool) ||
      ia_reserve(&il->lfNext, pool))
    return 2001;
  const int cap = il->lfNext.capacity;
  for (int i = 0; i < cap - 1; ++i) il->lfNext.data[i] = i + 1;
  il->lfNext.data[cap - 1] = -1;
  il->nQC = 0;
  return 0;
}

int allocInstructionSV2(Model *model) {
  if (!model || !model->instrList) return 2010;
  return AllocSV2(model->instrList);
}

void FreeSV2(Model *model) {
  if (!model || !model->instrList) return;
  InstructionList *il = model->instrList;
  il->nConLinTerms = il->nObjLinTerms = 0;
  for (IntArray *a : {&il->objLinCount, &il->conLinCount, &il->objTransWork, &il->nlVarFlag, &il->conColStart,
                      &il->conLinRow, &il->conLinNonlin, &il->objColStart, &il->objLinVar, &il->objLinNonlin,
                      &il->qcRow, &il->qcVar1, &il->qcVar2})
    ia_free(a);
  for (DoubleArray *d : {&il->conLinVal, &il->objLinVal, &il->objCoefDense, &il->conConst, &il->objConst, &il->qcVal})
    da_free(d);
}

int allocInstructionNLM(Model *model) {
  if (!model || !model->instrList) return 2010;
  InstructionList *il = model->instrList;
  const int n = il->varTable.nVars;
  for (IntArray *a : {&il->nlmColStart, &il->nlmRow, &il->nlmColLen, &il->nlmObjVar}) ia_free(a);
  if (ia_reserve(&il->nlmColStart, (int64_t)n + 1) || ia_reserve(&il->nlmRow, il->nNlEntries > 1 ? il->nNlEntries : 1) ||
      ia_reserve(&il->nlmColLen, (int64_t)n + 1) ||
      ia_reserve(&il->nlmObjVar, il->nNlObjVars > 1 ? il->nNlObjVars : 1))
    return 2001;
  il->nlmColLen.capacity = n;
  return 0;
}

void freeInstructionNLM(Model *model) {
  if (!model || !model->instrList) return;
  InstructionList *il = model->instrList;
  il->nNlEntries = il->nNlObjVars = 0;
  for (IntArray *a : {&il->nlmColStart, &il->nlmRow, &il->nlmColLen, &il->nlmObjVar}) ia_free(a);
}

int XSP_compareStvIndex(const void *a, const void *b) {
  const int x = static_cast<const StvEntry *>(a)->parIndex, y = static_cast<const StvEntry *>(b)->parIndex;
  return (x > y) - (x < y);
}

int compare_int_sort(const void *a, const void *b) {
  const int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
  return (x > y) - (x < y);
}

// ---- Code building --------------------------------------------------------------------------

int PushInstKode(EquationList *eq, int word) {
  if (eq->codeLen >= eq->codeCap || !eq->code) {
    int64_t cap = eq->codeCap > 0 ? eq->codeCap : 1;
    while (cap <= eq->codeLen) cap = cap > 99999 ? cap + cap / 10 + 1 : 2 * cap;
    if (cap > 0x7ffffff0) return 2001;
    if (vqi_grow(&eq->code, eq->codeLen, cap)) return 2001;
    eq->codeCap = (int)cap;
    eq->ownsCode = 1;
  }
  eq->code[eq->codeLen++] = word;
  return 0;
}

int PushInstExpr(const int *words, EquationList *eq, int first, int end) {
  for (int k = first; k < end; ++k)
    if (int rc = PushInstKode(eq, words[k])) return rc;
  return 0;
}

int PushInstruction(EquationList *eq, int opcode, int operand) {
  if (comp2_arg_ok(opcode) || many_arg_ok(opcode)) return 2067;
  if (int rc = PushInstKode(eq, opcode)) return rc;
  return comp1_arg_ok(opcode) ? PushInstKode(eq, operand) : 0;
}

int AddNumber(NumberTable *nt, int *index, double value) {
  if (index) {
    if (value == 1.0) return *index = -6, 0;
    if (value == -1.0) return *index = -7, 0;
    if (value == 0.0) return *index = -8, 0;
  }
  if (nt->count + 1 >= nt->capacity || !nt->values) {
    int64_t cap = nt->capacity > 0 ? nt->capacity : 1;
    while (nt->count + 1 >= cap) cap *= 2;
    if (cap > 0x7ffffff0 || vqi_grow(&nt->values, nt->count, cap)) return 2001;
    nt->capacity = (int)cap;
  }
  if (index) *index = nt->count;
  nt->values[nt->count++] = value;
  nt->nAdded++;
  return 0;
}

int PushNumber(EquationList *eq, NumberTable *nt, double value) {
  int idx = nt->count;
  if (int rc = AddNumber(nt, nullptr, value)) return rc;
  return PushInstruction(eq, EP_PUSH_NUM, idx);
}

int AddVariable(InstVariableTable *vt, char type, int *index, double lower, double upper) {
  if (vt->nVars + 2 >= vt->capacity || !vt->lower) {
    int64_t cap = vt->capacity > 0 ? vt->capacity : 1;
    while (vt->nVars + 2 >= cap) cap *= 2;
    if (cap > 0x7ffffff0) return 2001;
    const int keep = vt->nVars;
    if (vqi_grow(&vt->varIndex, keep, cap) || vqi_grow(&vt->lower, keep, cap) || vqi_grow(&vt->upper, keep, cap) ||
        vqi_grow(&vt->start, keep, cap) || vqi_grow(&vt->varType, keep, cap))
      return 2001;
    vt->capacity = (int)cap;
  }
  const int j = vt->nVars;
  vt->varIndex[j] = -(vt->nAdded + 1);
  vt->lower[j] = lower;
  vt->upper[j] = upper;
  vt->varType[j] = type;
  vt->start[j] = (type == 'I' || type == 'B') ? lower : 0.5 * (lower + upper);
  vt->nAdded++;
  if (type == 'I' || type == 'B') vt->nInts++;
  vt->nVars++;
  if (index) *index = j;
  return 0;
}

int AddConstraint(EquationList *eq, char type) {
  const int r = eq->nRows;
  if (r + 1 > eq->rowCap || !eq->rowStart) return 2025;
  eq->rowEnd[r] = eq->codeLen;
  eq->rowStart[r + 1] = eq->codeLen;
  eq->rowLen[r] = eq->rowEnd[r] - eq->rowStart[r];
  eq->rowType[r] = type;
  if (eq->rowClass) eq->rowClass[r] = 0;
  if (eq->rowFlags) eq->rowFlags[r] = 0;
  eq->nRows++;
  eq->nAddedRows++;
  if (eq->nRows + 2 >= eq->rowCap) {
    const int64_t cap = 2 * (int64_t)(eq->rowCap > 0 ? eq->rowCap : 1) + 2;
    if (cap > 0x7ffffff0) return 2001;
    const int64_t keep = (int64_t)eq->rowCap + 1;
    if (vqi_grow(&eq->rowStart, keep, cap + 1) || vqi_grow(&eq->rowEnd, keep, cap + 1) ||
        vqi_grow(&eq->rowLen, keep, cap + 1) || vqi_grow(&eq->rowType, keep, cap + 1) ||
        vqi_grow(&eq->rowProp, keep, cap + 1) || vqi_grow(&eq->rowClass, keep, cap + 1) ||
        vqi_grow(&eq->rowFlags, keep, cap + 1) || vqi_grow(&eq->rowOrigin, keep, cap + 1) ||
        vqi_grow(&eq->rowConst, keep, cap + 1))
      return 2001;
    eq->rowCap = (int)cap;
  }
  return 0;
}
