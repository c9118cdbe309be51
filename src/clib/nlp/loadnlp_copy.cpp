// A complete, independent copy of a model's instruction list for a second
// model (model copies, reformulations, parallel workers). Scalars are taken
// over; every owned array is copied at its allocated size, so that the copy
// and its source can be changed and deleted in any order. Evaluator work
// blocks whose sizes only the evaluator knows start empty in the copy and
// are grown again on first use; stochastic-parameter data is not copied.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "clib/base/model.h"
#include "clib/base/model_internal.h"
#include "clib/base/vq_internal.h"
#include "clib/nlp/loadnlp.h"
#include "spex/random_generator.h"
#include "varko.h"

namespace {

// Copies n elements of src into a fresh array of cap elements (zero past n).
template <class T>
int dup(T **dst, const T *src, int64_t cap, int64_t n) {
  *dst = nullptr;
  if (!src || cap <= 0) return 0;
  if (vqi_new(dst, cap)) return 2001;
  memcpy(*dst, src, sizeof(T) * (size_t)std::min(n, cap));
  return 0;
}

// Array records are copied at their capacity: several hold their entries
// under a separate count.
template <class Rec>
int dup_record(Rec *dst, const Rec &src) {
  dst->capacity = dst->count = 0;
  if (int rc = dup(&dst->data, src.data, src.capacity, src.capacity)) return rc;
  if (dst->data) dst->capacity = src.capacity, dst->count = src.count;
  return 0;
}

// Every pointer of the copy is cleared first, so that a failure part-way
// leaves a record that the deletion can release without touching the source.
void clear_pointers(InstructionList *d) {
  for (EquationList *e : {&d->objList, &d->conList}) {
    e->rowStart = e->rowEnd = e->code = e->rowLen = e->rowClass = e->rowFlags = e->rowOrigin = nullptr;
    e->gopRowA = e->gopRowB = e->gopRowC = e->gopRowD = e->rowProp = nullptr;
    e->rowType = nullptr;
    e->rowConst = nullptr;
    e->ownsCode = 0;
  }
  d->numTable.values = nullptr;
  d->strData = StringData{};
  d->stoLP = nullptr;
  InstVariableTable &v = d->varTable;
  v.varIndex = v.gopPriority = nullptr;
  v.lower = v.upper = v.start = v.gradWork = v.redLower = v.redUpper = nullptr;
  v.varType = nullptr;
  for (DoubleArray *a : {&d->lowStack, &d->uppStack, &d->valStack, &d->derStack, &d->lfCoef, &d->conLinVal,
                         &d->objLinVal, &d->objCoefDense, &d->conConst, &d->objConst, &d->qcVal})
    *a = DoubleArray{};
  for (IntArray *a : {&d->infStack, &d->flagStack, &d->lfStack, &d->qfStack, &d->lfNonlin, &d->lfVar, &d->lfNext,
                      &d->objLinCount, &d->conLinCount, &d->objTransWork, &d->nlVarFlag, &d->conColStart,
                      &d->conLinRow, &d->conLinNonlin, &d->objColStart, &d->objLinVar, &d->objLinNonlin,
                      &d->nlmColStart, &d->nlmRow, &d->nlmColLen, &d->nlmObjVar, &d->nlRowStart, &d->nlRowVars,
                      &d->qcRow, &d->qcVar1, &d->qcVar2, &d->qcMark, &d->lnzRowStart, &d->lnzNext, &d->lnzPos,
                      &d->setRows})
    *a = IntArray{};
  d->hesVecStack = d->rowHesVecs = PtrVectorList{};
  d->hesStructA = d->hesStructB = d->hesWork = OwnedBlock{};
  d->conProps = ConPropList{};
  d->prodTerms = ProdTerms{};
  d->cutList = InstCutlist{};
  d->linzData = nullptr;
  d->rowWise = nullptr;
}

int copy_equation(EquationList *d, const EquationList &s) {
  const int64_t slots = (int64_t)s.rowCap + 1;
  int rc = 0;
  for (auto [to, from] : {std::pair{&d->rowStart, s.rowStart}, {&d->rowEnd, s.rowEnd}, {&d->rowLen, s.rowLen},
                          {&d->rowProp, s.rowProp}})
    if (!rc) rc = dup(to, from, slots, slots);
  // Per-row arrays of rowCap entries.
  for (auto [to, from] : {std::pair{&d->rowClass, s.rowClass}, {&d->rowFlags, s.rowFlags},
                          {&d->rowOrigin, s.rowOrigin}, {&d->gopRowA, s.gopRowA}, {&d->gopRowB, s.gopRowB},
                          {&d->gopRowC, s.gopRowC}, {&d->gopRowD, s.gopRowD}})
    if (!rc) rc = dup(to, from, s.rowCap, s.rowCap);
  if (!rc) rc = dup(&d->rowType, s.rowType, slots, slots);
  if (!rc) rc = dup(&d->rowConst, s.rowConst, slots, slots);
  if (rc) return rc;
  // Code borrowed from a caller during a load is copied at its length.
  const int64_t cap = s.ownsCode ? std::max(s.codeCap, s.codeLen) : s.codeLen;
  if (int r = dup(&d->code, s.code, std::max<int64_t>(cap, 1), s.codeLen)) return r;
  d->ownsCode = d->code ? 1 : 0;
  d->codeCap = d->code ? (int)std::max<int64_t>(cap, 1) : 0;
  return 0;
}

// The texts may have been released while their ranks stay: the ranks are
// copied either way.
int copy_strings(StringData *d, const StringData &s) {
  if (s.count <= 0) return 0;
  if (s.records) {
    if (vqi_new(&d->records, std::max(s.capacity, s.count))) return 2001;
    d->capacity = std::max(s.capacity, s.count);
    for (int k = 0; k < s.count; ++k) {
      d->records[k].index = s.records[k].index;
      d->count = k + 1;
      if (const char *t = s.records[k].text) {
        const size_t len = strlen(t) + 1;
        if (vqi_new(&d->records[k].text, (int64_t)len, false)) return 2001;
        memcpy(d->records[k].text, t, len);
      }
    }
  }
  d->count = s.count;
  if (dup(&d->values, s.values, s.count, s.count) || dup(&d->order, s.order, s.count, s.count)) return 2001;
  return 0;
}

int copy_body(Env *env, InstructionList *d, const InstructionList &s) {
  if (int rc = copy_equation(&d->objList, s.objList)) return rc;
  if (int rc = copy_equation(&d->conList, s.conList)) return rc;
  const NumberTable &nt = s.numTable;
  if (dup(&d->numTable.values, nt.values, std::max(nt.capacity, nt.count), nt.count)) return 2001;
  const InstVariableTable &sv = s.varTable;
  InstVariableTable &dv = d->varTable;
  const int64_t cap = std::max(sv.capacity, sv.nVars), n = sv.nVars;
  if (dup(&dv.varIndex, sv.varIndex, cap, n) || dup(&dv.lower, sv.lower, cap, n) || dup(&dv.upper, sv.upper, cap, n) ||
      dup(&dv.start, sv.start, cap, n) || dup(&dv.varType, sv.varType, cap, n) ||
      dup(&dv.redLower, sv.redLower, cap, n) || dup(&dv.redUpper, sv.redUpper, cap, n) ||
      dup(&dv.gopPriority, sv.gopPriority, cap, n))
    return 2001;
  // Gradient scratch: fresh, not copied.
  if (sv.gradWork && vqi_new(&dv.gradWork, std::max<int64_t>(cap, 1))) return 2001;
  if (int rc = copy_strings(&d->strData, s.strData)) return rc;
  DoubleArray InstructionList::*dmem[] = {
      &InstructionList::lowStack,  &InstructionList::uppStack,     &InstructionList::valStack,
      &InstructionList::derStack,  &InstructionList::lfCoef,       &InstructionList::conLinVal,
      &InstructionList::objLinVal, &InstructionList::objCoefDense, &InstructionList::conConst,
      &InstructionList::objConst,  &InstructionList::qcVal};
  for (auto mp : dmem)
    if (int rc = dup_record(&(d->*mp), s.*mp)) return rc;
  IntArray InstructionList::*imem[] = {
      &InstructionList::infStack,    &InstructionList::flagStack,    &InstructionList::lfStack,
      &InstructionList::qfStack,     &InstructionList::lfNonlin,     &InstructionList::lfVar,
      &InstructionList::lfNext,      &InstructionList::objLinCount,  &InstructionList::conLinCount,
      &InstructionList::objTransWork, &InstructionList::nlVarFlag,   &InstructionList::conColStart,
      &InstructionList::conLinRow,   &InstructionList::conLinNonlin, &InstructionList::objColStart,
      &InstructionList::objLinVar,   &InstructionList::objLinNonlin, &InstructionList::nlmColStart,
      &InstructionList::nlmRow,      &InstructionList::nlmColLen,    &InstructionList::nlmObjVar,
      &InstructionList::nlRowStart,  &InstructionList::nlRowVars,    &InstructionList::qcRow,
      &InstructionList::qcVar1,      &InstructionList::qcVar2,       &InstructionList::qcMark,
      &InstructionList::lnzRowStart, &InstructionList::lnzNext,      &InstructionList::lnzPos,
      &InstructionList::setRows};
  for (auto mp : imem)
    if (int rc = dup_record(&(d->*mp), s.*mp)) return rc;
  // Row properties with their member lists.
  const ConPropList &sp = s.conProps;
  if (sp.entries && sp.count > 0) {
    ConPropList &dp = d->conProps;
    if (vqi_new(&dp.entries, std::max(sp.capacity, sp.count))) return 2001;
    dp.capacity = std::max(sp.capacity, sp.count);
    for (int k = 0; k < sp.count; ++k) {
      dp.entries[k] = sp.entries[k];
      dp.entries[k].members = nullptr;
      dp.count = k + 1;
      if (dup(&dp.entries[k].members, sp.entries[k].members, (int64_t)sp.entries[k].nMembers + 1,
              sp.entries[k].nMembers))
        return 2001;
    }
  }
  // Product terms: own arrays and a generator of its own, seeded as a
  // fresh record's is.
  const ProdTerms &st = s.prodTerms;
  ProdTerms &dt = d->prodTerms;
  dt.nLists = dt.capacity = dt.nTerms = 0;
  if (dup(&dt.a, st.a, st.capacity, st.capacity) || dup(&dt.b, st.b, st.capacity, st.capacity) ||
      dup(&dt.c, st.c, st.capacity, st.capacity) || dup(&dt.d, st.d, st.capacity, st.capacity))
    return 2001;
  dt.capacity = st.capacity, dt.nTerms = st.nTerms;
  if (st.lists && st.nLists > 0) {
    if (vqi_new(&dt.lists, st.nLists)) return 2001;
    for (int k = 0; k < st.nLists; ++k) {
      dt.nLists = k + 1;
      if (int rc = dup_record(&dt.lists[k], st.lists[k])) return rc;
    }
  }
  if (st.rg) {
    dt.rg = VQcreateRG(env, -1);
    if (!dt.rg) return 2001;
    vqi_set_rg_seed(dt.rg, 1031);
  }
  const InstCutlist &sc = s.cutList;
  if (sc.lists && sc.count > 0) {
    if (dup(&d->cutList.first, sc.first, sc.count, sc.count) || vqi_new(&d->cutList.lists, sc.count)) return 2001;
    for (int k = 0; k < sc.count; ++k) {
      d->cutList.count = k + 1;
      if (int rc = dup_record(&d->cutList.lists[k], sc.lists[k])) return rc;
    }
  }
  return 0;
}

}  // namespace

int VQgetInstruction(Model *m, InstructionList **out) {
  if (!m || !out) return 2010;
  const InstructionList *s = m->instrList;
  if (!s || !m->nInstrLoaded) return 2033;
  // What a reused block held is released first.
  VQdeleteInstruction(out);
  InstructionList *d = static_cast<InstructionList *>(malloc(sizeof(InstructionList)));
  if (!d) return 2001;
  *d = *s;
  clear_pointers(d);
  *out = d;
  return copy_body(m->env, d, *s);
}
