// Declarations in the statement executor: variable domains and bounds,
// warnings, branching priorities, block rows, and special ordered,
// cardinality and all-different sets. They act only in generation mode, in
// the pass their statement belongs to (bounds and warnings in every pass
// their statement runs), and write the model's tables directly; no row is
// defined for them. Bound changes of one variable run under the heap lock,
// so expressions generated in parallel never lose one to another.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

constexpr int kErrWarn = 1;            // improper use of @WARN
constexpr int kErrSetLabel = 3;        // the label of a set is no text
constexpr int kErrText = 4;
constexpr int kErrDomain = 8;          // improper use of a domain function
constexpr int kErrBoundMagnitude = 11;
constexpr int kErrBoundConflict = 12;
constexpr int kErrLabelLength = 35;    // a set label longer than a name
constexpr int kErrLabelType = 36;      // one label for two set types
constexpr int kErrNameInUse = 85;
constexpr int kErrBlockRow = 119;
constexpr int kKindSosLabel = 7;
constexpr int kKindAlldiffLabel = 13;
constexpr int kIntCode = 2, kDoubleCode = 6;  // heap element codes
constexpr double kWhole = 1e-6;       // a double within this of its truncation is whole

enum DeclarationCode {
  kCodeAllDiff = -67, kCodeBlockRow = -65, kCodePriority = -61, kCodeSos3 = -21, kCodeCard = -22, kCodeSos1 = -19,
  kCodeSos2 = -20, kCodeSemic = -18, kCodeSubnd = -14, kCodeSlbnd = -13, kCodeWarn = -12, kCodeBin = -11,
  kCodeFree = -10, kCodeBnd = -8, kCodeGin = -6
};

bool whole(double v) { return exec_whole(v); }

}  // namespace

int ExecFrame::skip_line_marks(int q) {
  while (q <= last && word(q) == OP_LINEMARK) {
    lineMark = word(q + 1);
    q += 2;
  }
  return q;
}

void ExecFrame::make_plain(EvalStackEntry &e) {
  if ((e.kind == kindVariableRef || e.kind == kindVariableDependent) && merged_kind(int(&e - s), 1) == kindNumber) {
    e.kind = kindNumber;
    e.ref = -1;
  }
}

bool ExecFrame::resize_table(int capacity, std::initializer_list<std::pair<int *, int>> blocks) {
  for (const auto &b : blocks) {
    int count = capacity, status = 0;
    setblk_(b.second, count, heap, wa, *b.first, status);
    if (status != 0) {
      refresh();
      errorCode = kExecGeneratorMemory;
      return false;
    }
  }
  refresh();
  return true;
}

ExecStep ExecFrame::bound_outcome(int status, int v, int at) {
  if (status == 1) {
    err.intArgs[0] = v;
    err.realArgs[0] = wa->engine_infinity;
    return fail(kErrBoundMagnitude);
  }
  if (status == 2) {
    err.intArgs[0] = v;
    err.intArgs[2] = at;
    return fail(kErrBoundConflict);
  }
  return ExecStep::Continue;
}

ExecStep ExecFrame::declaration_gate(Skip skip) {
  if (statementMode) return fail(kExecCalcFormat);
  if (rowPass == pass - 1) return ExecStep::NoBranch;
  depth = 0;
  if (skip == Skip::Continue) return ExecStep::Continue;
  p = skip == Skip::ThreeWords ? p + 3 : skip_line_marks(p + 1) + 2;
  return ExecStep::Advance;
}

ExecStep ExecFrame::domain_declaration(int c) {
  const int at = p;
  if (ExecStep skipped = declaration_gate(Skip::Continue); skipped != ExecStep::NoBranch) return skipped;
  err.intArgs[2] = at;
  if (depth != 1) return fail(kErrDomain);
  const int v = s[1].ref;
  if (v <= 0) {
    depth = 0;
    return ExecStep::Continue;
  }
  if (s[1].kind != kindVariableRef || v > wa->element_capacity) return fail(kErrDomain);
  const int q = skip_line_marks(p + 1);
  if (word(q) != OP_ENDROW) return fail(kErrDomain);
  int status = 0;
  {
    EngineHeapLock lock;
    if (c != kCodeFree && wa->elem_type_block > 0) TvrStore{heap, wa}.put(wa->elem_type_block, v, 1);
    if (c == kCodeBin) bounds_(heap, wa, v, 0, 1, status);
    if (c == kCodeFree) bounds_(heap, wa, v, 0, -wa->engine_infinity, status);
  }
  if (status != 0) return bound_outcome(status, v, at);
  depth = 0;
  p = q - 1;  // the statement's own end follows
  return ExecStep::Continue;
}

ExecStep ExecFrame::range_declaration(int c) {
  const int at = p;
  if (statementMode) return fail(kExecCalcFormat);
  err.intArgs[2] = at;
  if (depth != 3) return fail(kErrDomain);
  if (pendingCount > 0) {
    s[1].pendingError = std::max({s[1].pendingError, s[2].pendingError, s[3].pendingError});
    if (s[1].pendingError > 0) {
      err.intArgs[0] = at;
      return fail(kExecArithmetic);
    }
  }
  for (int i = 1; i <= 3; ++i)
    if (s[i].kind == kindText) return fail(kErrText);
  make_plain(s[1]);
  make_plain(s[3]);
  auto value_kind = [](int k) { return k == kindNumber || k == kindVariableDependent || k == kindVariableRef; };
  if (!value_kind(s[1].kind) || !value_kind(s[3].kind) || s[2].kind != kindVariableRef) return fail(kErrDomain);
  if (s[1].kind != kindNumber || s[3].kind != kindNumber) {
    // A bound not known in this pass: the statement waits for a later one.
    notDefinable = true;
    err.intArgs[1] = -1;
    return ExecStep::Continue;
  }
  const int v = s[2].ref;
  const double lo = s[1].value, hi = s[3].value;
  if (v < 1 || v > wa->element_capacity) return fail(kErrDomain);
  if (lo > hi) {
    err.intArgs[0] = v;
    return fail(kErrBoundConflict);
  }
  if (c == kCodeSemic) {
    EngineHeapLock lock;
    DeclarationTables &d = wa->declarations;
    // One entry per variable: a later run of the statement replaces it.
    int k = 0;
    for (int i = d.semicCount; i >= 1 && k == 0; --i)
      if (TvrStore{heap, wa}.get(d.semicVariable, i) == v) k = i;
    if (k == 0) {
      if (d.semicCount + 1 > d.semicCapacity) {
        int capacity = std::max(2 * d.semicCapacity, 256);
        if (!resize_table(capacity, {{&d.semicVariable, kIntCode}, {&d.semicLower, kDoubleCode},
                                     {&d.semicUpper, kDoubleCode}}))
          return ExecStep::End;
        d.semicCapacity = capacity;
      }
      k = ++d.semicCount;
    }
    TvrStore st{heap, wa};
    st.put(d.semicVariable, k, v);
    st.dput(d.semicLower, k, lo);
    st.dput(d.semicUpper, k, hi);
  } else {
    int status = 0;
    bounds_(heap, wa, v, lo, hi, status);
    if (status != 0) return bound_outcome(status, v, at);
  }
  depth = 0;
  p = skip_line_marks(p + 1) + 2;
  return ExecStep::Advance;
}

ExecStep ExecFrame::simple_bound(int c) {
  const int at = p;
  if (rowPass != pass - 1) {
    depth = 0;
    p += 3;
    return ExecStep::Advance;
  }
  err.intArgs[2] = at;
  if (depth != 2) return fail(kErrDomain);
  make_plain(s[2]);
  if (s[2].kind != kindNumber || s[1].kind != kindVariableRef) return fail(kErrDomain);
  const int v = s[1].ref;
  const double value = s[2].value, H = wa->engine_infinity;
  if (v < 1 || v > wa->element_capacity || wa->elem_lower_block <= 0 || wa->elem_upper_block <= 0)
    return fail(kErrDomain);
  int status = 0;
  {
    // Reading the bound kept and writing the new pair is one step.
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    double L = st.dget(wa->elem_lower_block, v), U = st.dget(wa->elem_upper_block, v);
    if (L == 0 && U == -H) {
      L = -H;
      U = H;
    }
    if (c == kCodeSubnd)
      bounds_(heap, wa, v, L, value, status);
    else
      bounds_(heap, wa, v, value, U, status);
  }
  if (status != 0) return bound_outcome(status, v, at);
  depth = 0;
  p += 3;
  return ExecStep::Advance;
}

ExecStep ExecFrame::warning() {
  const int at = p;
  if (statementMode) return fail(kExecCalcFormat);
  err.intArgs[2] = at;
  if (depth != 2) return fail(kErrWarn);
  const int q = skip_line_marks(p + 1);
  if (word(q) != OP_ENDROW) return fail(kErrWarn);
  const EvalStackEntry &cond = s[2];
  double value = 0;
  bool known = true;
  TvrStore st{heap, wa};
  if (cond.kind == kindNumber) {
    value = cond.value;
  } else if (cond.kind == kindVariableRef && cond.ref >= 1 && cond.ref <= wa->element_capacity &&
             wa->elem_mark_block > 0 && st.get(wa->elem_mark_block, cond.ref) <= pass - 1) {
    value = st.dget(wa->var_value_block, cond.ref);
  } else {
    known = false;
    warnPostponed = kTvrTrue;
  }
  if (known && value != 0 && s[1].kind == kindText) {
    int n = std::max(0, int(s[1].value));
    std::string text(reinterpret_cast<const char *>(tvr_block(heap, wa, s[1].ref)), size_t(n));
    tvr_print(wa, wa->output_stream, "");
    tvr_print(wa, wa->output_stream, text.c_str());
    tvr_print(wa, wa->output_stream, "");
  }
  depth = 0;
  p = q + 2;
  return ExecStep::Advance;
}

ExecStep ExecFrame::priority() {
  const int at = p;
  if (ExecStep skipped = declaration_gate(Skip::Continue); skipped != ExecStep::NoBranch) return skipped;
  err.intArgs[2] = at;
  if (depth != 2 || s[1].kind != kindVariableRef || s[2].kind != kindNumber) return fail(kErrDomain);
  if (pendingCount > 0) {
    s[1].pendingError = std::max(s[1].pendingError, s[2].pendingError);
    if (s[1].pendingError > 0) {
      err.intArgs[0] = at;
      return fail(kExecArithmetic);
    }
  }
  const int q = skip_line_marks(p + 1);
  if (word(q) != OP_ENDROW) return fail(kErrDomain);
  EngineHeapLock lock;
  DeclarationTables &d = wa->declarations;
  if (d.priorityCount >= d.priorityCapacity) {
    int capacity = 2 * d.priorityCapacity + 32;
    if (!resize_table(capacity, {{&d.priorityVariable, kIntCode}, {&d.priorityValue, kIntCode}}))
      return ExecStep::End;
    d.priorityCapacity = capacity;
  }
  double value = std::min(s[2].value, double(kTvrMaxInt));
  if (value < 0) {
    d.negativePriority = kTvrTrue;
    value = 0;
  }
  ++d.priorityCount;
  TvrStore st{heap, wa};
  st.put(d.priorityVariable, d.priorityCount, s[1].ref);
  st.put(d.priorityValue, d.priorityCount, int(value));
  depth = 0;
  p = q - 1;
  return ExecStep::Continue;
}

ExecStep ExecFrame::block_row() {
  const int at = p;
  if (ExecStep skipped = declaration_gate(Skip::ThreeWords); skipped != ExecStep::NoBranch) return skipped;
  err.intArgs[2] = at;
  if (depth < 1 || s[depth].kind != kindRowRef) return fail(kErrBlockRow);
  const int r = s[depth].ref;
  CompileState &cs = wa->compile;
  const int d = (cs.rowDimBlock > 0 && r >= 1 && r <= wa->row_names.count) ? TvrStore{heap, wa}.get(cs.rowDimBlock, r)
                                                                           : 0;
  if (depth != d + 2) return fail(kExecUnsupportedCode);
  if (pendingCount > 0)
    for (int i = 1; i <= depth; ++i)
      if (s[i].pendingError > 0) {
        unpack_pending(s[i].pendingError);
        return ExecStep::End;
      }
  const int q = skip_line_marks(p + 1);
  if (word(q) != OP_ENDROW || s[1].kind != kindNumber) return fail(kErrBlockRow);
  const double b = s[1].value;
  if (!whole(b) || std::trunc(b) < 0) return fail(kErrBlockRow);
  // Subscripts name members, which are numbered from 1.
  for (int k = 1; k <= d; ++k)
    if (!whole(s[k + 1].value) || std::trunc(s[k + 1].value) < 1) return fail(kErrBlockRow);
  constexpr int kFloor = 64;
  if (!append(kListBlockRows, r, kFloor) || !append(kListBlockRows, int(std::trunc(b)), kFloor)) return ExecStep::End;
  for (int k = 1; k <= d; ++k)
    if (!append(kListBlockRows, int(std::trunc(s[k + 1].value)), kFloor)) return ExecStep::End;
  if (!append(kListBlockRows, lineMark, kFloor) || !append(kListBlockRows, 0, kFloor)) return ExecStep::End;
  --lists.count[kListBlockRows];  // the closing 0 is not counted
  depth = 0;
  p = q + 2;
  return ExecStep::Advance;
}

// The label of a set declaration in name form: upper-cased; for SOS and
// cardinality sets each run of blanks after the first character becomes
// one comma. False when it is longer than a name.
bool ExecFrame::set_label(const EvalStackEntry &e, bool commas, char *label, int &length) {
  const char *t = reinterpret_cast<const char *>(tvr_block(heap, wa, e.ref));
  const int64_t n = std::max<int64_t>(0, int64_t(e.value));
  length = 0;
  for (int64_t i = 0; i < n && t[i]; ++i) {
    char ch = upper_(t[i]);
    if (commas && ch == ' ') {
      if (length == 0 || label[length - 1] == ',') continue;
      ch = ',';
    }
    if (length >= kTvrNameLength) return false;
    label[length++] = ch;
  }
  label[length] = '\0';
  // The label's text is given up when it is the newest one.
  release_newest(e.ref);
  return true;
}

// Finds or adds a set label: its number, or 0 with the run's error set.
int ExecFrame::label_number(const char *label, int length, int wanted, NameHashTable &names, int &count) {
  int kind = 0, number = 0;
  fndnmm_(heap, wa, label, kind, number);
  if (kind == wanted) return number;
  if (kind > 0) {
    std::memset(err.text1, ' ', sizeof err.text1);
    std::memcpy(err.text1, label, size_t(length));
    errorCode = kErrNameInUse;
    return 0;
  }
  if (add_name_hash_(heap, wa, names, label, std::max(length, 1)) != 0) {
    errorCode = kExecGeneratorMemory;
    return 0;
  }
  refresh();
  count = names.count;
  return names.count;
}

ExecStep ExecFrame::special_set(int c) {
  const int at = p;
  if (ExecStep skipped = declaration_gate(Skip::ToStatementEnd); skipped != ExecStep::NoBranch) return skipped;
  err.intArgs[2] = at;
  const bool alldiff = c == kCodeAllDiff;
  if (alldiff ? (depth != 2 && depth != 3) : depth != 2) return fail(kErrDomain);
  if (pendingCount > 0) {
    int m = 0;
    for (int i = 1; i <= depth; ++i) m = std::max(m, s[i].pendingError);
    if (m > 0) {
      // The statement's end raises it when its record asks to.
      s[depth].pendingError = m;
      return ExecStep::Continue;
    }
  }
  if (s[1].kind != kindText) return fail(kErrSetLabel);
  TvrStore st{heap, wa};
  int v = s[2].ref;
  const int type = alldiff ? 0 : (c == kCodeCard ? 4 : kCodeSos1 - c + 1);
  if (alldiff) {
    if (depth == 2 && (s[2].kind != kindVariableRef || v < 1)) return fail(kErrDomain);
    if (depth == 3 && (s[2].kind != kindNumber || s[3].kind != kindNumber)) return fail(kErrDomain);
    if (depth == 3) v = -1;
  } else {
    if (v >= 1) {
      if (s[2].kind != kindVariableRef) return fail(kErrDomain);
      if (wa->var_kind_block > 0 && st.get(wa->var_kind_block, v) >= 4) {
        if (type != 4) return fail(kErrDomain);
        v = -1;
      }
    } else if (v == 0 || s[2].kind != kindNumber || type != 4) {
      return fail(kErrDomain);
    }
  }
  if (v > wa->element_capacity) return fail(kErrDomain);
  char label[kTvrNameLength + 1];
  int length = 0;
  if (!set_label(s[1], !alldiff, label, length)) {
    err.realArgs[0] = kTvrNameLength;
    return fail(kErrLabelLength);
  }
  EngineHeapLock lock;
  DeclarationTables &d = wa->declarations;
  int count = alldiff ? d.alldiffCount : d.sosCount;
  int set = label_number(label, length, alldiff ? kKindAlldiffLabel : kKindSosLabel,
                         alldiff ? wa->alldiff_names : wa->sos_names, count);
  if (set == 0) return ExecStep::End;
  st = TvrStore{heap, wa};
  if (alldiff) {
    if (count > d.alldiffCount) {
      if (count > d.alldiffCapacity) {
        int capacity = std::max(2 * d.alldiffCapacity, 16);
        if (!resize_table(capacity, {{&d.alldiffLower, kIntCode}, {&d.alldiffUpper, kIntCode}})) return ExecStep::End;
        d.alldiffCapacity = capacity;
      }
      st = TvrStore{heap, wa};
      st.put(d.alldiffLower, set, kTvrMaxInt);
      st.put(d.alldiffUpper, set, -kTvrMaxInt);
      d.alldiffCount = count;
    }
    if (v < 0) {
      st.put(d.alldiffLower, set, int(std::trunc(s[2].value)));
      st.put(d.alldiffUpper, set, int(std::trunc(s[3].value)));
    } else {
      if (d.alldiffMemberCount + 1 > d.alldiffMemberCapacity) {
        int capacity = std::max(2 * d.alldiffMemberCapacity, 128);
        if (!resize_table(capacity, {{&d.alldiffMemberVariable, kIntCode}, {&d.alldiffMemberFixed, kIntCode},
                                     {&d.alldiffMemberSet, kIntCode}}))
          return ExecStep::End;
        d.alldiffMemberCapacity = capacity;
      }
      st = TvrStore{heap, wa};
      int k = ++d.alldiffMemberCount, fixed = 0;
      if (wa->elem_type_block > 0) st.put(wa->elem_type_block, v, 1);
      if (wa->var_kind_block > 0 && st.get(wa->var_kind_block, v) >= 4) {
        // A fixed value: the variable keeps it through its bounds.
        st.put(wa->var_kind_block, v, 1);
        double x = wa->var_value_block > 0 ? st.dget(wa->var_value_block, v) : 0.0;
        int status = 0;
        bounds_(heap, wa, v, x, x, status);
        fixed = 1;
      }
      st.put(d.alldiffMemberVariable, k, v);
      st.put(d.alldiffMemberFixed, k, fixed);
      st.put(d.alldiffMemberSet, k, set);
    }
  } else {
    if (count > d.sosCount) {
      if (count > d.sosCapacity) {
        int capacity = std::max(2 * d.sosCapacity, 16);
        if (!resize_table(capacity, {{&d.sosType, kIntCode}, {&d.sosCardinality, kIntCode}})) return ExecStep::End;
        d.sosCapacity = capacity;
      }
      st = TvrStore{heap, wa};
      st.put(d.sosType, set, type);
      st.put(d.sosCardinality, set, -1);
      d.sosCount = count;
    }
    if (st.get(d.sosType, set) != type) return fail(kErrLabelType);
    if (v >= 1) {
      if (d.sosMemberCount + 1 > d.sosMemberCapacity) {
        int capacity = std::max(2 * d.sosMemberCapacity, 128);
        if (!resize_table(capacity, {{&d.sosMemberVariable, kIntCode}, {&d.sosMemberSet, kIntCode}}))
          return ExecStep::End;
        d.sosMemberCapacity = capacity;
      }
      st = TvrStore{heap, wa};
      int k = ++d.sosMemberCount;
      st.put(d.sosMemberVariable, k, v);
      st.put(d.sosMemberSet, k, set);
    } else {
      double n = std::trunc(s[2].value);
      if (std::fabs(n - s[2].value) > kWhole || n < 0 || n > kTvrMaxInt || st.get(d.sosCardinality, set) != -1)
        return fail(kErrDomain);
      st.put(d.sosCardinality, set, int(n));
    }
  }
  depth = 0;
  p = skip_line_marks(p + 1) + 2;
  return ExecStep::Advance;
}

ExecStep ExecFrame::declarations(int c) {
  switch (c) {
    case kCodeGin:
    case kCodeBin:
    case kCodeFree:
      return domain_declaration(c);
    case kCodeBnd:
    case kCodeSemic:
      return range_declaration(c);
    case kCodeSlbnd:
    case kCodeSubnd:
      return simple_bound(c);
    case kCodeWarn:
      return warning();
    case kCodePriority:
      return priority();
    case kCodeBlockRow:
      return block_row();
    case kCodeSos1:
    case kCodeSos2:
    case kCodeSos3:
    case kCodeCard:
    case kCodeAllDiff:
      return special_set(c);
    default:
      return ExecStep::NoBranch;
  }
}
