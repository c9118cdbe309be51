// Stochastic declarations and scenario statistics in the statement executor:
// the stages of variables and rows, sample sizes, correlations, parametric
// and table distributions, chance-constrained sets, and the statistics of a
// variable or row over the scenarios of a solved stochastic model. The
// declarations act only in generation mode and fill the stochastic tables of
// the work area (stochastic_tables.h) that the solve driver reads.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

enum : int {
  kCodeStageVar = -23, kCodeStageRandom = -24, kCodeTableShape = -25, kCodeTableRandoms = -26,
  kCodeTableOutcomes = -27, kCodeTableInstance = -28, kCodeSampleSize = -30, kCodeStageRow = -31,
  kCodePearson = -32, kCodeKendall = -33, kCodeSpearman = -34, kCodeAttributeTable = -60, kCodeChance = 253,
  kCodeMean = 301, kCodeMax = 304
};

enum : int {
  kErrDomain = 8, kErrStageUsage = 80, kErrStage = 81, kErrStageTwice = 82, kErrDistUsage = 83,
  kErrNameLength = 84, kErrNameInUse = 85, kErrDistParam = 86, kErrOutcomeUsage = 87, kErrUnknownTable = 88,
  kErrOutcomeCount = 89, kErrRandomsUsage = 90, kErrRandomsCount = 91, kErrNotRandom = 92, kErrBoundTwice = 93,
  kErrInstanceUsage = 94, kErrSampleSize = 95, kErrCorrelation = 96, kErrCorrelationMix = 102,
  kErrAttributeTable = 103, kErrChanceUsage = 111, kErrChanceInUse = 112, kErrChanceUnknown = 113,
  kErrLabelLength = 35, kErrLibrary = 121, kErrBlockTooLarge = 147
};

constexpr int kIntCode = 2, kDoubleCode = 6;
constexpr int kKindDistribution = 8, kKindLive = 9, kKindChance = 10;
constexpr int kStatusFixed = 4;  // a variable status from which its value is known
constexpr double kWhole = 1e-6;

bool whole(double w) { return exec_whole(w); }
bool whole_nonnegative(double w) { return whole(w) && std::trunc(w) >= 0; }

struct Family {
  int code, type, params;
};
// The parametric distributions: engine code, type, parameter count.
constexpr Family kFamilies[] = {
    {-29, 2, 2},  {-35, 3, 2},  {-36, 4, 3},  {-37, 5, 2},  {-38, 6, 1},  {-39, 7, 1},  {-40, 8, 1},
    {-41, 9, 2},  {-42, 10, 1}, {-43, 11, 3}, {-44, 12, 1}, {-45, 13, 2}, {-46, 14, 1}, {-47, 15, 2},
    {-48, 16, 2}, {-49, 17, 2}, {-50, 18, 2}, {-51, 19, 2}, {-52, 20, 2}, {-53, 21, 2}, {-54, 22, 2},
    {-55, 23, 1}, {-56, 24, 2}, {-57, 25, 1}, {-64, 26, 3}, {-66, 27, 1}};

const Family *family_of(int c) {
  for (const Family &f : kFamilies)
    if (f.code == c) return &f;
  return nullptr;
}

// Whether parameter i (0-based) of a distribution of type t is accepted,
// given the parameters before it.
bool parameter_ok(int t, int i, const double *v) {
  const double w = v[i];
  auto probability = [](double x) { return x >= 0 && x <= 1; };
  switch (t) {
    case 2:  // normal: sd >= 0
      return i == 0 || w >= 0;
    case 3:  // uniform: lower <= upper
      return i == 0 || v[0] <= w;
    case 4:  // triangular: low <= high, low <= mode <= high
      return i == 0 || (i == 1 ? v[0] <= w : v[0] <= w && w <= v[1]);
    case 5:  // binomial: n, p
      return i == 0 ? whole_nonnegative(w) : probability(w);
    case 6: case 7: case 8: case 12:  // one positive parameter
      return w > 0;
    case 9: case 15: case 17: case 22: case 24:  // two positive parameters
      return w > 0;
    case 10:
      return probability(w);
    case 11:  // hypergeometric: N >= K, N >= n
      return whole_nonnegative(w) && (i == 0 || v[0] >= w);
    case 13:  // negative binomial: r >= 0, p
      return i == 0 ? w >= 0 : probability(w);
    case 14:
      return w > 0 && w < 1;
    case 16: case 18: case 19: case 20: case 21:  // location, positive scale
      return i == 0 || w > 0;
    case 26:  // beta-binomial: n, a > 0, b > 0
      return i == 0 ? whole_nonnegative(w) : w > 0;
    case 27:
      return w >= 0.2 && w <= 2;
    default:  // stable Paretian and Wilcoxon take no values
      return false;
  }
}

}  // namespace

int ExecFrame::attribute_set(int a) const {
  if (a < 1 || a > wa->attr_names.count || wa->attr_set_block <= 0) return 0;
  return TvrStore{heap, wa}.get(wa->attr_set_block, a);
}

int ExecFrame::attribute_element(int a, int j) const {
  const int s = attribute_set(a);
  if (s < 1) return 0;
  TvrStore st{heap, wa};
  const int first = st.sf(&SetTable::attr_start, s);
  const int width = st.sf(&SetTable::attr_start, s + 1) - first;
  const int laidOut = st.sf(&SetTable::member_count, s) - std::max(0, st.sf(&SetTable::added_count, s));
  if (j < 1 || j > st.sf(&SetTable::member_count, s)) return 0;
  if (j <= laidOut) {
    const int base = st.sf(&SetTable::attr_base, s);
    return base > 0 ? int(base + int64_t(j - 1) * width + (a - first)) : 0;
  }
  const int added = st.sf(&SetTable::added_handle, s);
  return added > 0 ? st.get(added, j - laidOut) + (a - first) : 0;
}

// ---- Shared pieces of the declarations ------------------------------------------

namespace {

// Grows a heap table to hold `needed` entries: to the larger of twice its
// capacity and needed + floor. False (error 22) when it cannot grow.
bool ensure(ExecFrame &f, int &handle, int &capacity, int64_t needed, int64_t floor, int code) {
  if (needed <= capacity && handle > 0) return true;
  int64_t size = std::max<int64_t>(2 * int64_t(capacity), needed + floor);
  size = std::min<int64_t>(size, kTvrMaxInt);
  if (size < needed) {
    f.errorCode = kExecGeneratorMemory;
    return false;
  }
  if (!f.resize_table(int(size), {{&handle, code}})) return false;
  capacity = int(size);
  return true;
}

// The stage word of variable v; kStageNone when no stage table exists.
int stage_of(ExecFrame &f, int v) {
  if (f.wa->elem_stage_block <= 0 || v < 1 || v > f.wa->element_capacity) return kStageNone;
  return TvrStore{f.heap, f.wa}.get(f.wa->elem_stage_block, v);
}

int binding_of(ExecFrame &f, int v) {
  if (f.wa->elem_stoch2_block <= 0 || v < 1 || v > f.wa->element_capacity) return 0;
  return TvrStore{f.heap, f.wa}.get(f.wa->elem_stoch2_block, v);
}

// The number of subscripts of row name r.
int row_subscripts(ExecFrame &f, int r) {
  const CompileState &cs = f.wa->compile;
  return (cs.rowDimBlock > 0 && r >= 1 && r <= f.wa->row_names.count) ? TvrStore{f.heap, f.wa}.get(cs.rowDimBlock, r)
                                                                        : 0;
}

// A number, or a variable reference whose value is fixed, as its value.
bool known_number(ExecFrame &f, const EvalStackEntry &e, double &value) {
  value = e.value;
  if (e.kind == kindNumber) return true;
  if (e.kind != kindVariableRef || f.wa->var_kind_block <= 0 || e.ref < 1 || e.ref > f.wa->element_capacity)
    return false;
  TvrStore st{f.heap, f.wa};
  if (st.get(f.wa->var_kind_block, e.ref) < kStatusFixed) return false;
  if (f.wa->var_value_block > 0) value = st.dget(f.wa->var_value_block, e.ref);
  return true;
}

// Raises the first pending error among the entries 1..n: true when one was.
bool raise_first_pending(ExecFrame &f, int n) {
  if (f.pendingCount <= 0) return false;
  for (int i = 1; i <= n; ++i)
    if (f.s[i].pendingError > 0) {
      f.unpack_pending(f.s[i].pendingError);
      return true;
    }
  return false;
}

// Reads a table or instance name from a text entry, upper-cased; false with
// error 84 when it is longer than a name. The text is given up when newest.
bool read_name(ExecFrame &f, const EvalStackEntry &e, char *name, int &length) {
  const char *t = f.text_chars(e.ref);
  const int64_t n = std::max<int64_t>(0, int64_t(e.value));
  length = 0;
  bool tooLong = false;
  for (int64_t i = 0; i < n && t[i]; ++i) {
    if (length >= kTvrNameLength) {
      tooLong = true;
      break;
    }
    name[length++] = upper_(t[i]);
  }
  name[length] = '\0';
  f.release_newest(e.ref);
  if (tooLong) {
    f.err.realArgs[0] = kTvrNameLength;
    f.errorCode = kErrNameLength;
    return false;
  }
  return true;
}

// Ends the run with `error`, the name as the error's first text.
ExecStep name_error(ExecFrame &f, const char *name, int length, int error) {
  std::memset(f.err.text1, error == kErrNameInUse ? '\0' : ' ', sizeof f.err.text1);
  std::memcpy(f.err.text1, name, size_t(std::min<int>(length, sizeof f.err.text1)));
  return f.fail(error);
}

// Adds a name to a list whose per-name start table grows with it; the new
// name's number, or 0 with error 22.
int add_named(ExecFrame &f, NameHashTable &names, const char *name, int length, int &starts, int &capacity) {
  if (add_name_hash_(f.heap, f.wa, names, name, std::max(length, 1)) != 0) {
    f.refresh();
    f.errorCode = kExecGeneratorMemory;
    return 0;
  }
  f.refresh();
  if (!ensure(f, starts, capacity, names.count, 32, kIntCode)) return 0;
  return names.count;
}

// A new distribution: its name entered and its start set to the next free
// word of the parameter list, which is made room for `words` more words.
int new_distribution(ExecFrame &f, const char *name, int length, int64_t words) {
  StochasticTables &t = f.wa->stochastic;
  int k = add_named(f, f.wa->distribution_names, name, length, t.distributionStart, t.distributionStartCapacity);
  if (k == 0) return 0;
  if (!ensure(f, t.distributionParams, t.paramCapacity, t.paramCount + std::max<int64_t>(words, 32), 256,
              kDoubleCode))
    return 0;
  TvrStore{f.heap, f.wa}.put(t.distributionStart, k, t.paramCount + 1);
  return k;
}

// A new live distribution with room for `words` words of its record in the
// binding list; 0 with error 22.
int new_live(ExecFrame &f, const char *name, int length, int words) {
  StochasticTables &t = f.wa->stochastic;
  int b = add_named(f, f.wa->live_distribution_names, name, length, t.bindingStart, t.bindingStartCapacity);
  if (b == 0) return 0;
  if (!ensure(f, t.bindingList, t.bindingCapacity, int64_t(t.bindingCount) + words, t.bindingCount + 64, kIntCode))
    return 0;
  TvrStore{f.heap, f.wa}.put(t.bindingStart, b, t.bindingCount + 1);
  return b;
}

void put_binding(ExecFrame &f, int word) {
  StochasticTables &t = f.wa->stochastic;
  TvrStore{f.heap, f.wa}.put(t.bindingList, ++t.bindingCount, word);
}

void bind_variable(ExecFrame &f, int v, int b) {
  if (f.wa->elem_stoch2_block > 0 && v >= 1 && v <= f.wa->element_capacity)
    TvrStore{f.heap, f.wa}.put(f.wa->elem_stoch2_block, v, b);
}

// The type of distribution k (its record's first word); -1 without one.
int distribution_type(ExecFrame &f, int k, int &start) {
  const StochasticTables &t = f.wa->stochastic;
  start = 0;
  if (k < 1 || k > f.wa->distribution_names.count || t.distributionStart <= 0) return -1;
  TvrStore st{f.heap, f.wa};
  start = st.get(t.distributionStart, k);
  if (start < 1 || start > t.paramCount) return -1;
  return int(st.dget(t.distributionParams, start));
}

}  // namespace

// ---- Stages, sample sizes and correlations ------------------------------------------

namespace {

ExecStep stage_variable(ExecFrame &f, int c) {
  if (f.depth != 2) return f.fail(kErrStageUsage);
  f.make_plain(f.s[1]);
  if (f.s[1].kind != kindNumber || f.s[2].kind != kindVariableRef) return f.fail(kErrStageUsage);
  if (raise_first_pending(f, 2)) return ExecStep::End;
  const int q = f.skip_line_marks(f.p + 1);
  if (f.word(q) != OP_ENDROW) return f.fail(kErrStageUsage);
  const double w = f.s[1].value;
  const bool random = c == kCodeStageRandom;
  if (!whole(w) || std::trunc(w) < (random ? 1 : 0)) return f.fail(kErrStage);
  const int stage = int(std::trunc(w)), v = f.s[2].ref;
  if (v < 1 || v > f.wa->element_capacity) return f.fail(kErrStageUsage);
  int status = 0;
  setthestage_(f.heap, f.wa, stage, status);
  f.refresh();
  if (status != 0) return f.fail(kExecGeneratorMemory);
  if (stage_of(f, v) != kStageNone) {
    f.err.intArgs[0] = v;
    return f.fail(kErrStageTwice);
  }
  TvrStore{f.heap, f.wa}.put(f.wa->elem_stage_block, v, random ? -(stage + 1) : stage);
  f.depth = 0;
  f.p = q + 2;
  return ExecStep::Advance;
}

ExecStep stage_row(ExecFrame &f) {
  if (f.depth < 1 || f.s[f.depth].kind != kindRowRef) return f.fail(kErrStageUsage);
  const int r = f.s[f.depth].ref, d = row_subscripts(f, r);
  if (f.depth != d + 2) return f.fail(kExecUnsupportedCode);
  if (raise_first_pending(f, f.depth)) return ExecStep::End;
  f.make_plain(f.s[1]);
  if (f.s[1].kind != kindNumber) return f.fail(kErrStageUsage);
  const int q = f.skip_line_marks(f.p + 1);
  if (f.word(q) != OP_ENDROW) return f.fail(kErrStageUsage);
  const double w = f.s[1].value;
  if (!whole(w) || std::trunc(w) < 0) return f.fail(kErrStage);
  // Every subscript is checked before the record is appended, so a refused
  // statement leaves no partial record.
  for (int k = 1; k <= d; ++k)
    if (!whole(f.s[k + 1].value)) return f.fail(kErrStageUsage);
  constexpr int kFloor = 6;
  bool ok = f.append(kListStageRows, r, kFloor) && f.append(kListStageRows, int(std::trunc(w)), kFloor);
  for (int k = 1; ok && k <= d; ++k) ok = f.append(kListStageRows, int(std::trunc(f.s[k + 1].value)), kFloor);
  ok = ok && f.append(kListStageRows, f.lineMark, kFloor) && f.append(kListStageRows, 0, kFloor);
  if (!ok) return ExecStep::End;
  --f.lists.count[kListStageRows];  // the closing 0 is not counted
  f.depth = 0;
  f.p = q + 2;
  return ExecStep::Advance;
}

ExecStep sample_size(ExecFrame &f) {
  if (f.depth != 2) return f.fail(kErrSampleSize);
  f.make_plain(f.s[1]);
  f.make_plain(f.s[2]);
  if (f.s[1].kind != kindNumber || f.s[2].kind != kindNumber) return f.fail(kErrSampleSize);
  if (raise_first_pending(f, 2)) return ExecStep::End;
  const int q = f.skip_line_marks(f.p + 1);
  if (f.word(q) != OP_ENDROW) return f.fail(kErrSampleSize);
  const double w = f.s[1].value, size = f.s[2].value;
  if (!whole(w) || std::trunc(w) < 1) return f.fail(kErrStage);
  const int stage = int(std::trunc(w));
  int status = 0;
  setthestage_(f.heap, f.wa, stage, status);
  f.refresh();
  if (status != 0) return f.fail(kExecGeneratorMemory);
  if (!whole(size)) return f.fail(kErrSampleSize);
  TvrStore{f.heap, f.wa}.put(f.wa->stage_sample_block, stage + 1, int(std::trunc(size)));
  f.wa->stochastic.sampleSizesGiven = kTvrTrue;
  f.depth = 0;
  f.p = q + 2;
  return ExecStep::Advance;
}

ExecStep correlation(ExecFrame &f, int c) {
  StochasticTables &t = f.wa->stochastic;
  const int type = c == kCodePearson ? kCorrelationPearson : c == kCodeKendall ? kCorrelationKendall
                                                                                : kCorrelationSpearman;
  if (t.correlationType != kCorrelationNone && t.correlationType != type) return f.fail(kErrCorrelationMix);
  if (f.depth != 3) return f.fail(kErrStageUsage);
  if (raise_first_pending(f, 3)) return ExecStep::End;
  double rho = 0;
  if (f.s[1].kind != kindVariableRef || f.s[2].kind != kindVariableRef || !known_number(f, f.s[3], rho))
    return f.fail(kErrDomain);
  const int x1 = f.s[1].ref, x2 = f.s[2].ref;
  if (!(rho >= -1 && rho <= 1) || x1 < 1 || x2 < 1 || x1 == x2) {
    f.err.realArgs[0] = rho;
    f.err.intArgs[0] = x1;
    f.err.intArgs[1] = x2;
    return f.fail(kErrCorrelation);
  }
  if (!ensure(f, t.correlationList, t.correlationCapacity, int64_t(t.correlationCount) + 3, 32, kDoubleCode))
    return ExecStep::End;
  t.correlationType = type;
  TvrStore st{f.heap, f.wa};
  for (double w : {double(x1), double(x2), rho}) st.dput(t.correlationList, ++t.correlationCount, w);
  f.depth = 0;
  f.p += 3;
  return ExecStep::Advance;
}

// ---- Distributions -------------------------------------------------------------

ExecStep parametric(ExecFrame &f, const Family &fam) {
  const int m = fam.params;
  if (f.depth != m + 1 || f.s[f.depth].kind != kindVariableRef) return f.fail(kErrDistUsage);
  const int r = f.s[f.depth].ref;
  if (raise_first_pending(f, f.depth)) return ExecStep::End;
  if (f.wa->elem_stage_block <= 0 || stage_of(f, r) >= 0) {
    f.err.intArgs[0] = r;
    return f.fail(kErrNotRandom);
  }
  if (binding_of(f, r) != 0) {
    f.err.intArgs[0] = r;
    return f.fail(kErrBoundTwice);
  }
  double v[3] = {};
  for (int i = 1; i <= m; ++i) {
    f.make_plain(f.s[i]);
    if (f.s[i].kind != kindNumber) return f.fail(kErrDistUsage);
    v[i - 1] = f.s[i].value;
  }
  StochasticTables &t = f.wa->stochastic;
  char name[kTvrNameLength + 1];
  int length = std::snprintf(name, sizeof name, "%d", f.wa->distribution_names.count + 1);
  const int k = new_distribution(f, name, length, m + 1);
  if (k == 0) return ExecStep::End;
  TvrStore st{f.heap, f.wa};
  const int start = t.paramCount + 1;
  st.dput(t.distributionParams, start, fam.type);
  t.paramCount += m + 1;
  for (int i = 0; i < m; ++i) {
    st.dput(t.distributionParams, start + 1 + i, v[i]);
    if (!parameter_ok(fam.type, i, v)) {
      f.err.realArgs[0] = v[i];
      return f.fail(kErrDistParam);
    }
  }
  char live[2 * kTvrNameLength + 16];
  int liveLength = std::snprintf(live, sizeof live, "%d_%d", k, f.wa->live_distribution_names.count + 1);
  const int b = new_live(f, live, liveLength, 2);
  if (b == 0) return ExecStep::End;
  put_binding(f, k);
  put_binding(f, r);
  bind_variable(f, r, b);
  f.depth = 0;
  f.p = f.skip_line_marks(f.p + 1) + 2;
  return ExecStep::Advance;
}

// A name joined from parts with "_"; false when longer than a name.
bool joined_name(const std::string &text, char *name, int &length) {
  if (text.size() > size_t(kTvrNameLength)) return false;
  std::memcpy(name, text.data(), text.size());
  length = int(text.size());
  name[length] = '\0';
  return true;
}

std::string attribute_name(ExecFrame &f, int a) {
  char name[kTvrNameLength + 1];
  int length = 0;
  gtattr_(f.heap, f.wa, a, name, length);
  while (length > 0 && name[length - 1] == ' ') --length;
  return std::string(name, size_t(std::max(length, 0)));
}

ExecStep attribute_table(ExecFrame &f) {
  const int n = f.depth;
  if (n != 2 && n != 3) return f.fail(kErrAttributeTable);
  if (raise_first_pending(f, n)) return ExecStep::End;
  if (f.s[1].kind != kindAttributeRef || (n == 3 && f.s[3].kind != kindAttributeRef))
    return f.fail(kErrAttributeTable);
  const int a1 = f.s[1].ref, a2 = f.s[2].ref, a3 = n == 3 ? f.s[3].ref : 0;
  const int s = f.attribute_set(a1);
  if (s < 1) return f.fail(kErrAttributeTable);
  TvrStore st{f.heap, f.wa};
  const int d = isprim_(f.heap, f.wa, s) ? 0 : numberofdindices_(f.heap, f.wa, s);
  if (d == 2) {
    if (f.s[2].kind != kindAttributeRef) return f.fail(kErrAttributeTable);
    const int dim = st.sf(&SetTable::prim_start, s);
    const int outcomes = st.get(f.wa->sets.prim_list, dim), randoms = st.get(f.wa->sets.prim_list, dim + 1);
    if (a3 != 0 && f.attribute_set(a3) != outcomes) return f.fail(kErrAttributeTable);
    if (f.attribute_set(a2) != randoms) return f.fail(kErrAttributeTable);
  } else if (d == 0) {
    if (f.s[2].kind != kindVariableRef) return f.fail(kErrAttributeTable);
    if (a3 != 0 && f.attribute_set(a3) != s) return f.fail(kErrAttributeTable);
  } else {
    return f.fail(kErrAttributeTable);
  }
  std::string text = attribute_name(f, a1);
  if (a3 != 0) text += "_" + attribute_name(f, a3);
  char name[kTvrNameLength + 1];
  int length = 0;
  if (!joined_name(text, name, length)) return f.fail(kErrAttributeTable);
  StochasticTables &t = f.wa->stochastic;
  int k = f.wa->distribution_names.count > 0
              ? find_name_hash_(f.heap, f.wa, f.wa->distribution_names, name, length)
              : 0;
  if (k <= 0) {
    k = new_distribution(f, name, length, kAttributeTableWords);
    if (k == 0) return ExecStep::End;
    TvrStore w{f.heap, f.wa};
    for (double x : {double(kDistAttributeTable), double(a1), double(a3), 0.0})
      w.dput(t.distributionParams, ++t.paramCount, x);
  }
  int start = 0;
  if (distribution_type(f, k, start) != kDistAttributeTable) return f.fail(kErrAttributeTable);
  TvrStore w{f.heap, f.wa};
  const int instance = int(w.dget(t.distributionParams, start + 3)) + 1;
  w.dput(t.distributionParams, start + 3, instance);
  char live[kTvrNameLength + 1];
  int liveLength = 0;
  if (!joined_name(text + "_" + std::to_string(instance), live, liveLength)) return f.fail(kErrAttributeTable);
  const int b = new_live(f, live, liveLength, 2);
  if (b == 0) return ExecStep::End;
  put_binding(f, k);
  put_binding(f, d == 0 ? -a2 : a2);
  if (d == 0) {
    bind_variable(f, a2, b);
  } else {
    const int owner = f.attribute_set(a2);
    const int members = TvrStore{f.heap, f.wa}.sf(&SetTable::member_count, owner);
    for (int j = 1; j <= members; ++j) bind_variable(f, f.attribute_element(a2, j), b);
  }
  f.depth = 0;
  f.p += 4;
  return ExecStep::Advance;
}

ExecStep table_shape(ExecFrame &f) {
  double k = 0, m = 0;
  if (f.depth != 3 || f.s[1].kind != kindText || !known_number(f, f.s[2], k) || !known_number(f, f.s[3], m))
    return f.fail(kErrDistUsage);
  if (raise_first_pending(f, 3)) return ExecStep::End;
  char name[kTvrNameLength + 1];
  int length = 0;
  if (!read_name(f, f.s[1], name, length)) return ExecStep::End;
  int kind = 0, number = 0;
  fndnmm_(f.heap, f.wa, name, kind, number);
  if (kind > 0) return name_error(f, name, length, kErrNameInUse);
  for (double w : {k, m})
    if (!whole(w) || std::trunc(w) < 1) {
      f.err.realArgs[0] = w;
      return f.fail(kErrDistParam);
    }
  // The record's size in 64 bits: a table the heap cannot hold in one block
  // is refused before anything is entered.
  StochasticTables &t = f.wa->stochastic;
  const int64_t words = outcome_table_words(int64_t(std::trunc(k)), int64_t(std::trunc(m)));
  const int64_t largest = glbl6_[1] / 2;  // doubles in the largest heap block
  if (words > largest - t.paramCount) return f.fail(kErrBlockTooLarge);
  const int dist = new_distribution(f, name, length, words);
  if (dist == 0) return ExecStep::End;
  TvrStore st{f.heap, f.wa};
  const int start = t.paramCount + 1;
  st.dput(t.distributionParams, start, kDistOutcomeTable);
  st.dput(t.distributionParams, start + 1, std::trunc(m));
  st.dput(t.distributionParams, start + 2, std::trunc(k));
  st.dput(t.distributionParams, start + 3, 0);
  for (int64_t i = 4; i < words; ++i) st.dput(t.distributionParams, int(start + i), 0.0);
  t.paramCount += int(words);
  f.depth = 0;
  f.p = f.skip_line_marks(f.p + 1) + 2;
  return ExecStep::Advance;
}

ExecStep table_outcomes(ExecFrame &f) {
  if (f.depth < 1 || f.s[1].kind != kindText) return f.fail(kErrOutcomeUsage);
  for (int i = 2; i <= f.depth; ++i) {
    double w = 0;
    if (!known_number(f, f.s[i], w)) return f.fail(kErrOutcomeUsage);
  }
  if (raise_first_pending(f, f.depth)) return ExecStep::End;
  char name[kTvrNameLength + 1];
  int length = 0;
  if (!read_name(f, f.s[1], name, length)) return ExecStep::End;
  const int dist = f.wa->distribution_names.count > 0
                       ? find_name_hash_(f.heap, f.wa, f.wa->distribution_names, name, length)
                       : 0;
  int start = 0;
  if (dist <= 0 || distribution_type(f, dist, start) != kDistOutcomeTable)
    return name_error(f, name, length, kErrUnknownTable);
  StochasticTables &t = f.wa->stochastic;
  TvrStore st{f.heap, f.wa};
  const int64_t m = int64_t(st.dget(t.distributionParams, start + 1));
  const int64_t k = int64_t(st.dget(t.distributionParams, start + 2));
  int64_t filled = int64_t(st.dget(t.distributionParams, start + 3));
  if (k * m + k < filled + f.depth - 1) return name_error(f, name, length, kErrOutcomeCount);
  for (int i = 2; i <= f.depth; ++i) {
    double w = 0;
    known_number(f, f.s[i], w);
    const int64_t pos = filled + 1;
    if (pos % (m + 1) == 1 && !(w >= -kWhole && w <= 1 + kWhole)) {
      st.dput(t.distributionParams, start + 3, double(filled));
      f.err.realArgs[0] = w;
      return f.fail(kErrDistParam);
    }
    st.dput(t.distributionParams, int(start + 3 + pos), w);
    filled = pos;
  }
  st.dput(t.distributionParams, start + 3, double(filled));
  f.depth = 0;
  f.p = f.skip_line_marks(f.p + 1) + 2;
  return ExecStep::Advance;
}

ExecStep table_instance(ExecFrame &f) {
  if (f.depth != 2 || f.s[1].kind != kindText || f.s[2].kind != kindText) return f.fail(kErrInstanceUsage);
  if (raise_first_pending(f, 2)) return ExecStep::End;
  char dist[kTvrNameLength + 1], inst[kTvrNameLength + 1];
  int distLength = 0, instLength = 0;
  // The instance name is on top: it is read first so that the newest text
  // goes first, then the distribution's.
  if (!read_name(f, f.s[2], inst, instLength) || !read_name(f, f.s[1], dist, distLength)) return ExecStep::End;
  const int k = f.wa->distribution_names.count > 0
                    ? find_name_hash_(f.heap, f.wa, f.wa->distribution_names, dist, distLength)
                    : 0;
  if (k <= 0) return name_error(f, dist, distLength, kErrUnknownTable);
  int start = 0;
  int m = 0;
  if (distribution_type(f, k, start) == kDistOutcomeTable)
    m = int(TvrStore{f.heap, f.wa}.dget(f.wa->stochastic.distributionParams, start + 1));
  int kind = 0, number = 0;
  fndnmm_(f.heap, f.wa, inst, kind, number);
  if (kind > 0) return name_error(f, inst, instLength, kErrNameInUse);
  const int b = new_live(f, inst, instLength, m + 2);
  if (b == 0) return ExecStep::End;
  put_binding(f, k);
  put_binding(f, 0);
  for (int i = 0; i < m; ++i) put_binding(f, -1);
  f.depth = 0;
  f.p = f.skip_line_marks(f.p + 1) + 2;
  return ExecStep::Advance;
}

ExecStep table_randoms(ExecFrame &f) {
  if (f.depth < 1 || f.s[1].kind != kindText) return f.fail(kErrRandomsUsage);
  if (raise_first_pending(f, f.depth)) return ExecStep::End;
  char name[kTvrNameLength + 1];
  int length = 0;
  if (!read_name(f, f.s[1], name, length)) return ExecStep::End;
  const int b = f.wa->live_distribution_names.count > 0
                    ? find_name_hash_(f.heap, f.wa, f.wa->live_distribution_names, name, length)
                    : 0;
  if (b <= 0) return name_error(f, name, length, kErrUnknownTable);
  StochasticTables &t = f.wa->stochastic;
  TvrStore st{f.heap, f.wa};
  const int record = st.get(t.bindingStart, b);
  int start = 0;
  // Only instances of outcome tables take random variables one by one.
  if (distribution_type(f, st.get(t.bindingList, record), start) != kDistOutcomeTable)
    return f.fail(kErrRandomsUsage);
  const int m = int(st.dget(t.distributionParams, start + 1));
  const int bound = st.get(t.bindingList, record + 1);
  if (bound + f.depth - 1 > m) return name_error(f, name, length, kErrRandomsCount);
  // Every variable is checked before the record changes.
  for (int i = 2; i <= f.depth; ++i) {
    if (f.s[i].kind != kindVariableRef) return f.fail(kErrRandomsUsage);
    const int r = f.s[i].ref;
    f.err.intArgs[0] = r;
    if (stage_of(f, r) >= 0) return f.fail(kErrNotRandom);
    if (binding_of(f, r) != 0) return f.fail(kErrBoundTwice);
    for (int j = 2; j < i; ++j)
      if (f.s[j].ref == r) return f.fail(kErrBoundTwice);
  }
  st.put(t.bindingList, record + 1, bound + f.depth - 1);
  for (int i = 2; i <= f.depth; ++i) {
    bind_variable(f, f.s[i].ref, b);
    st.put(t.bindingList, record + 2 + bound + (i - 2), f.s[i].ref);
  }
  f.depth = 0;
  f.p = f.skip_line_marks(f.p + 1) + 2;
  return ExecStep::Advance;
}

// ---- Chance constraints -----------------------------------------------------------

ExecStep chance_declaration(ExecFrame &f, int n) {
  StochasticTables &t = f.wa->stochastic;
  if (f.pendingCount > 0) {
    f.s[1].pendingError = std::max({f.s[1].pendingError, f.s[2].pendingError, f.s[3].pendingError});
    if (f.s[1].pendingError > 0) {
      f.unpack_pending(f.s[1].pendingError);
      return ExecStep::End;
    }
  }
  if (f.s[1].kind != kindText || f.s[2].kind != kindText) return f.fail(kErrChanceUsage);
  // The relation without blanks.
  char relation[4] = {};
  int rl = 0;
  {
    const char *r = f.text_chars(f.s[2].ref);
    const int64_t len = std::max<int64_t>(0, int64_t(f.s[2].value));
    for (int64_t i = 0; i < len && r[i]; ++i)
      if (r[i] != ' ') {
        if (rl >= 3) {
          rl = 4;
          break;
        }
        relation[rl++] = r[i];
      }
    f.release_newest(f.s[2].ref);
  }
  char name[kTvrNameLength + 1];
  int length = 0;
  if (!read_name(f, f.s[1], name, length)) {
    f.err.realArgs[0] = kTvrNameLength;
    return f.fail(kErrLabelLength);
  }
  int kind = 0, number = 0;
  fndnmm_(f.heap, f.wa, name, kind, number);
  if (kind > 0) return f.fail(kErrChanceInUse);
  int rel = 0;
  if (rl == 1 || rl == 2) {
    if (rl == 2 && relation[1] == '=' && (relation[0] == '<' || relation[0] == '>'))
      rel = relation[0] == '<' ? kChanceLessEqual : kChanceGreaterEqual;
    else if (relation[0] == '<')
      rel = kChanceLessEqual;
    else if (relation[0] == '>')
      rel = kChanceGreaterEqual;
  }
  if (rel == 0) return f.fail(kErrChanceUsage);
  double probability = 0, flag = 0;
  if (!known_number(f, f.s[3], probability) || !(probability >= 0 && probability <= 1))
    return f.fail(kErrChanceUsage);
  if (n == 4 && !known_number(f, f.s[4], flag)) return f.fail(kErrChanceUsage);
  if (add_name_hash_(f.heap, f.wa, f.wa->ccp_names, name, std::max(length, 1)) != 0) {
    f.refresh();
    return f.fail(kExecGeneratorMemory);
  }
  f.refresh();
  const int set = f.wa->ccp_names.count;
  if (set > t.chanceCapacity) {
    int capacity = std::max(2 * t.chanceCapacity, 16);
    if (!f.resize_table(capacity, {{&t.chanceRelation, kIntCode}, {&t.chanceProbability, kDoubleCode},
                                   {&t.chanceObjective, kDoubleCode}}))
      return ExecStep::End;
    t.chanceCapacity = capacity;
  }
  TvrStore st{f.heap, f.wa};
  st.put(t.chanceRelation, set, rel);
  st.dput(t.chanceProbability, set, probability);
  st.dput(t.chanceObjective, set, flag);
  f.depth = 0;
  return ExecStep::Continue;
}

ExecStep chance_assignment(ExecFrame &f) {
  if (f.depth < 1 || f.s[f.depth].kind != kindRowRef) return f.fail(kExecUnsupportedCode);
  const int r = f.s[f.depth].ref, c = row_subscripts(f, r);
  if (f.depth != c + 2) return f.fail(kExecUnsupportedCode);
  if (raise_first_pending(f, f.depth)) return ExecStep::End;
  if (f.s[1].kind != kindText) return f.fail(kErrChanceUsage);
  char name[kTvrNameLength + 1];
  int length = 0;
  if (!read_name(f, f.s[1], name, length)) return f.fail(kErrChanceUnknown);
  int kind = 0, number = 0;
  fndnmm_(f.heap, f.wa, name, kind, number);
  if (kind != kKindChance) return f.fail(kErrChanceUnknown);
  // The index values are checked before anything is appended: a refused
  // statement leaves no partial record.
  for (int k = 1; k <= c; ++k)
    if (!whole(f.s[k + 1].value)) return f.fail(kErrChanceUsage);
  constexpr int kFloor = 64;
  bool ok = f.append(kListChance, r, kFloor) && f.append(kListChance, number, kFloor);
  for (int k = 1; ok && k <= c; ++k) ok = f.append(kListChance, int(std::trunc(f.s[k + 1].value)), kFloor);
  ok = ok && f.append(kListChance, f.lineMark, kFloor) && f.append(kListChance, 0, kFloor);
  if (!ok) return ExecStep::End;
  --f.lists.count[kListChance];
  f.depth = 0;
  return ExecStep::Continue;
}

ExecStep chance(ExecFrame &f) {
  const int at = f.p, n = f.word(f.p + 1);
  if (f.statementMode) return f.fail(kExecCalcFormat);
  ++f.p;  // the operand
  if (f.rowPass != f.pass - 1) {
    f.depth = 0;
    return ExecStep::Continue;
  }
  if (n < 2 || n > 4 || (n > 2 && f.depth != n)) {
    f.err.intArgs[2] = at;
    return f.fail(kErrDomain);
  }
  return n == 2 ? chance_assignment(f) : chance_declaration(f, n);
}

// ---- Scenario statistics ------------------------------------------------------------

ExecStep statistic(ExecFrame &f, int c) {
  if (f.depth < 1) return f.fail(kExecUnsupportedCode);
  EvalStackEntry &e = f.s[f.depth];
  f.err.intArgs[0] = 5 + (c - kCodeMean);
  if (e.kind == kindText || f.wa->stoch_counts[0] < 0) {
    if (e.kind == kindText) f.release_newest(e.ref);
    e.ref = 0;
    return f.defer_or_fail(e, kExecReferenceExpected);
  }
  if (f.pendingCount > 0 && e.pendingError > 0) return ExecStep::Continue;
  int kind = 0;
  if (e.kind == kindRowRef)
    kind = 2;
  else if (e.kind == kindVariableRef)
    kind = 1;
  if (kind == 0) {
    f.deferErrors = false;
    return f.fail(kExecReferenceExpected);
  }
  double stats[4] = {};
  int error = 0;
  getspstats_(f.heap, f.wa, kind, e.ref, 0, stats, error);
  f.refresh();
  if (error == 1) return f.fail(kExecGeneratorMemory);
  if (error == 2) {
    f.err.intArgs[0] = error;
    std::memset(f.err.text1, ' ', sizeof f.err.text1);
    std::memcpy(f.err.text1, "VQgetSPStats", 12);
    return f.fail(kErrLibrary);
  }
  if (error != 0) {
    f.deferErrors = false;
    return f.arithmetic_error(e, false, f.p);
  }
  e = EvalStackEntry{stats[c - kCodeMean], kindNumber, -1, 0};
  return ExecStep::Continue;
}

}  // namespace

ExecStep ExecFrame::stochastic(int c) {
  if (c >= kCodeMean && c <= kCodeMax) return statistic(*this, c);
  if (c == kCodeChance) return chance(*this);
  const Family *fam = family_of(c);
  const bool known = fam || (c >= kCodeSpearman && c <= kCodeStageVar) || c == kCodeAttributeTable;
  if (!known) return ExecStep::NoBranch;
  Skip skip = Skip::ToStatementEnd;
  if (c == kCodeStageVar || c == kCodeStageRandom || c == kCodeStageRow || c == kCodeSampleSize ||
      c == kCodePearson || c == kCodeKendall || c == kCodeSpearman)
    skip = Skip::ThreeWords;
  if (c == kCodeAttributeTable) {
    if (statementMode) return fail(kExecCalcFormat);
    if (rowPass != pass - 1) {
      depth = 0;
      p += 4;
      return ExecStep::Advance;
    }
  } else if (ExecStep skipped = declaration_gate(skip); skipped != ExecStep::NoBranch) {
    return skipped;
  }
  if (fam) return parametric(*this, *fam);
  switch (c) {
    case kCodeStageVar:
    case kCodeStageRandom:
      return stage_variable(*this, c);
    case kCodeStageRow:
      return stage_row(*this);
    case kCodeSampleSize:
      return sample_size(*this);
    case kCodePearson:
    case kCodeKendall:
    case kCodeSpearman:
      return correlation(*this, c);
    case kCodeAttributeTable:
      return attribute_table(*this);
    case kCodeTableShape:
      return table_shape(*this);
    case kCodeTableOutcomes:
      return table_outcomes(*this);
    case kCodeTableInstance:
      return table_instance(*this);
    case kCodeTableRandoms:
      return table_randoms(*this);
    default:
      return ExecStep::NoBranch;
  }
}
