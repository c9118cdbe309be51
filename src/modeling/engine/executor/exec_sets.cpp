// Set-ordering and set-changing statements of the statement executor:
// @RANK and @SORT order the members of a set by attribute values or member
// names and store ranks or positions into an attribute; @INSERT adds a
// member to a derived set while CALC code runs (loops running over the set
// see it), @NULLSET empties a derived set, and a run-time member range fills
// an empty set.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

enum : int { kCodeRank = 154, kCodeInsert = 255, kCodeSort = 305, kCodeIterateSet = 323, kCodeNullSet = 334 };

enum : int {
  kErrRedefineSet = 137, kErrDuplicateMember = 116, kErrInsertMember = 117, kErrInsertPrimitive = 118,
  kErrNotInParent = 54
};

constexpr int kStatusComputed = 6;  // computed in CALC
constexpr double kWhole = 1e-6;

// The name of member m of primitive set p.
std::string member_name(int32_t *heap, EngineWorkArea *wa, int p, int m) {
  TvrStore st{heap, wa};
  char name[kTvrNameLength + 1];
  int length = 0;
  getnam2_(st.chars(wa->member_names.names), st.sf(&SetTable::first_member, p) + m - 1, kTvrNameLength, name,
           length);
  return std::string(name, size_t(std::max(length, 0)));
}

int parent_of(const TvrStore &st, int s, int i) {
  return st.get(st.wa->sets.prim_list, st.sf(&SetTable::prim_start, s) + i);
}

}  // namespace

// ---- @RANK and @SORT ---------------------------------------------------------------

namespace {

ExecStep rank_or_sort(ExecFrame &f, int c) {
  const int K = f.word(f.p + 1), pairs = f.p + 2;
  if (f.depth < 1 || K < 1) return f.fail(kExecUnsupportedCode);
  const int target = f.s[f.depth].ref;
  --f.depth;
  const int S = f.attribute_set(target);
  if (S < 1 || !f.build_set(S)) return ExecStep::End;
  const int N = TvrStore{f.heap, f.wa}.sf(&SetTable::member_count, S);
  const int next = pairs + 2 * K;
  if (N < 1) {
    f.p = next;
    return ExecStep::Advance;
  }
  std::vector<double> order, keys;
  try {
    order.assign(size_t(N), 0.0);
    keys.assign(size_t(N) * size_t(K + 1), 0.0);
  } catch (const std::bad_alloc &) {
    return f.fail(kExecGeneratorMemory);
  }
  bool byName = false, descending = false;
  for (int k = 1; k <= K; ++k) {
    const int object = f.word(pairs + 2 * (k - 1)), kind = f.word(pairs + 2 * (k - 1) + 1);
    descending = kind < 0;
    byName = std::abs(kind) == 1;
    if (byName) {
      // A name key orders by names alone, so it must come last.
      if (k != K) return f.fail(kExecUnsupportedCode);
      continue;
    }
    if (f.attribute_set(object) != S) return f.fail(kExecUnsupportedCode);
    TvrStore st{f.heap, f.wa};
    for (int i = 1; i <= N; ++i) {
      const int e = f.attribute_element(object, i);
      double v = e > 0 && f.wa->var_value_block > 0 ? st.dget(f.wa->var_value_block, e) : 0.0;
      keys[size_t(i - 1) * size_t(K + 1) + size_t(k - 1)] = descending ? -v : v;
      keys[size_t(i - 1) * size_t(K + 1) + size_t(K)] = i;
    }
  }
  int ok = 0;
  if (byName) {
    // The member names, each index part ended by a NUL, member by member.
    TvrStore st{f.heap, f.wa};
    const bool prim = isprim_(f.heap, f.wa, S) != 0;
    const int d = prim ? 1 : numberofdindices_(f.heap, f.wa, S);
    std::string names;
    int tuple[kTvrMaxDim];
    for (int i = 1; i <= N; ++i) {
      int n = getderivedsetelement_(f.heap, f.wa, S, i, tuple);
      for (int j = 0; j < d; ++j) {
        int p = prim ? S : parent_of(st, S, j);
        names += j < n ? member_name(f.heap, f.wa, p, tuple[j]) : std::string();
        names += '\0';
      }
    }
    ok = _SORTITSTR(N, d, names.data(), order.data());
    if (ok && descending) std::reverse(order.begin(), order.end());
  } else {
    ok = _SORTIT(N, K + 1, keys.data(), order.data());
  }
  if (!ok) return f.fail(kExecListMemory);
  TvrStore st{f.heap, f.wa};
  for (int j = 1; j <= N; ++j) {
    const int p = int(order[size_t(j - 1)]);
    const int e = f.attribute_element(target, c == kCodeSort ? j : p);
    if (e < 1 || e > f.wa->element_capacity) continue;
    st.dput(f.wa->var_value_block, e, c == kCodeSort ? p : j);
    st.put(f.wa->var_kind_block, e, kStatusComputed);
    if (f.wa->elem_mark_block > 0) st.put(f.wa->elem_mark_block, e, f.pass - 1);
  }
  f.refresh();
  f.p = next;
  return ExecStep::Advance;
}

// ---- @INSERT ------------------------------------------------------------------------

// Renumbers the variable references on the stack after the set elements
// moved up by shift.
void shift_stack(ExecFrame &f, int shift) {
  if (shift == 0) return;
  for (int i = 1; i <= f.depth; ++i)
    if (f.s[i].kind == kindVariableRef && f.s[i].ref > f.wa->scalar_elements) f.s[i].ref += shift;
}

ExecStep insert_member(ExecFrame &f) {
  const int s = f.word(f.p + 1);
  f.p += 1;
  EngineWorkArea *wa = f.wa;
  if (s < 1 || s > wa->set_count) return f.fail(kExecUnsupportedCode);
  f.err.intArgs[1] = s;
  if (isprim_(f.heap, wa, s)) return f.fail(kErrInsertPrimitive);
  // The parents (and the sets the parents need) are built first.
  const int capacity = wa->element_capacity;
  {
    TvrStore st{f.heap, wa};
    const int d0 = numberofdindices_(f.heap, wa, s);
    for (int i = 0; i < d0; ++i) {
      const int parent = parent_of(st, s, i);
      if (!f.build_set(parent)) return ExecStep::End;
      st = TvrStore{f.heap, wa};
    }
  }
  shift_stack(f, wa->element_capacity - capacity);
  TvrStore st{f.heap, wa};
  if (st.sf(&SetTable::allocated, s) <= 0) st.sput(&SetTable::allocated, s, 1);
  const int d = numberofdindices_(f.heap, wa, s);
  if (d < 1 || f.depth < d) return f.fail(kExecUnsupportedCode);
  int tuple[kTvrMaxDim];
  for (int j = 1; j <= d; ++j) {
    EvalStackEntry &e = f.s[f.depth - j + 1];
    const int position = d - j + 1;
    const int parent = parent_of(st, s, position - 1);
    const int count = st.sf(&SetTable::member_count, parent), first = st.sf(&SetTable::first_member, parent);
    if (e.kind == kindText) {
      std::string name(f.text_chars(e.ref), size_t(std::max(0.0, e.value)));
      name.resize(std::strlen(name.c_str()));
      for (char &ch : name) ch = upper_(ch);
      f.release_newest(e.ref);
      st = TvrStore{f.heap, wa};
      const int m = count > 0 ? find_name_rng_hash_(f.heap, wa, wa->member_names, name.data(), int(name.size()),
                                                     first, first + count - 1)
                              : 0;
      if (m <= 0) return f.fail(kErrInsertMember);
      e = EvalStackEntry{double(m - first + 1), kindNumber, -1, 0};
    }
    const double t = std::trunc(e.value);
    if (!(std::fabs(t - e.value) <= kWhole) || t < 1 || t > count) return f.fail(kErrInsertMember);
    tuple[position - 1] = int(t);
  }
  // Room at the top of the element arrays for the new member's attributes.
  const int width = st.sf(&SetTable::attr_start, s + 1) - st.sf(&SetTable::attr_start, s);
  if (wa->element_capacity - wa->set_elements - wa->scalar_elements < width) {
    const int before = wa->element_capacity;
    if (grwvr3_(f.heap, wa, std::max(wa->element_capacity, 2 * width)) != 0) {
      f.refresh();
      return f.fail(kExecGeneratorMemory);
    }
    f.refresh();
    shift_stack(f, wa->element_capacity - before);
  }
  const int status = set_hash_add_member_(f.heap, wa, s, tuple);
  f.refresh();
  switch (status) {
    case 0:
      break;
    case 1:
      return f.fail(kExecGeneratorMemory);
    case 2: {
      // The message shows the member and the set.
      int m = 0;
      set_hash_lookup_member_(f.heap, wa, s, tuple, m);
      err315setup_(f.heap, wa, s, m);
      std::memcpy(f.err.text1, wa->MessageText1, std::min(sizeof f.err.text1, sizeof wa->MessageText1));
      f.err.intArgs[0] = wa->MessageInt0;
      f.err.intArgs[2] = wa->MessageInt2;
      return f.fail(kErrDuplicateMember);
    }
    case 3:
      return f.fail(kExecSetBuild);
    case 4:
      return f.fail(kErrNotInParent);
    default:
      return f.fail(kErrInsertMember);
  }
  f.depth -= d;
  wa->attr_rebuild_flag = 1;
  st = TvrStore{f.heap, wa};
  const int n = std::max(0, st.sf(&SetTable::added_count, s)) + 1;
  int list = st.sf(&SetTable::added_handle, s), listCapacity = st.sf(&SetTable::added_capacity, s);
  if (n > listCapacity || list <= 0) {
    int size = std::max(2 * n - 2, 64);
    if (!f.resize_table(size, {{&list, 2}})) return ExecStep::End;
    st = TvrStore{f.heap, wa};
    st.sput(&SetTable::added_handle, s, list);
    st.sput(&SetTable::added_capacity, s, size);
  }
  wa->set_elements += width;
  wa->elements_in_use = wa->scalar_elements + wa->set_elements;
  const int firstElement = wa->element_capacity - wa->set_elements + 1;
  st.sput(&SetTable::added_count, s, n);
  st.put(list, n, firstElement);
  for (int e = firstElement; e < firstElement + width; ++e) tvr_fresh_element(f.heap, wa, e);
  // A loop running over the set also visits the new member.
  for (int k = 1; k <= f.loopCount; ++k)
    if (f.loops[k].set == s) ++f.loops[k].members;
  f.refresh();
  return ExecStep::Continue;
}

// ---- @NULLSET and run-time ranges -----------------------------------------------

ExecStep null_set(ExecFrame &f) {
  const int s = f.word(f.p + 1);
  f.p += 1;
  const int capacity = f.wa->element_capacity;
  const int status = nulloutset_(f.heap, f.wa, s);
  f.refresh();
  shift_stack(f, f.wa->element_capacity - capacity);
  if (status == 1) return f.fail(kExecGeneratorMemory);
  if (status == 4) return f.overflow();
  return ExecStep::Continue;  // a primitive set, or no set: nothing changes
}

// A packed text of the code (length word, then the characters four to a
// word) from position q; q moves past it.
std::string packed_text(const ExecFrame &f, int &q) {
  const int n = std::clamp(f.word(q), 0, kTvrNameLength);
  const int words = int((std::max<int64_t>(f.word(q), 0) + 3) / 4);
  std::string out;
  for (int i = 0; i < words; ++i) {
    int32_t w = f.word(q + 1 + i);
    char c[4];
    std::memcpy(c, &w, 4);
    out.append(c, 4);
  }
  q += 1 + words;
  out.resize(std::min<size_t>(out.size(), size_t(n)));
  out.resize(std::strlen(out.c_str()));
  return out;
}

ExecStep iterate_set(ExecFrame &f) {
  const int s = f.word(f.p + 1);
  int q = f.p + 2;
  const std::string first = packed_text(f, q), last = packed_text(f, q);
  EngineWorkArea *wa = f.wa;
  if (s < 1 || s > wa->set_count) return f.fail(kExecUnsupportedCode);
  TvrStore st{f.heap, wa};
  if (st.sf(&SetTable::member_count, s) >= 1) return f.fail(kErrRedefineSet);
  // The first text is itself a member; the range runs from it to the last.
  char name[kTvrNameLength + 1] = {};
  std::memcpy(name, first.data(), first.size());
  for (char &ch : name) ch = upper_(ch);
  if (first.empty() || add_name_hash_(f.heap, wa, wa->member_names, name, int(first.size())) != 0) {
    f.refresh();
    f.err.intArgs[1] = s;
    return f.fail(first.empty() ? int(kErrInsertMember) : int(kExecGeneratorMemory));
  }
  st = TvrStore{f.heap, wa};
  st.sput(&SetTable::first_member, s, wa->member_names.count);
  st.sput(&SetTable::member_count, s, 1);
  std::string upperLast = last;
  for (char &ch : upperLast) ch = upper_(ch);
  const int status = iterateset_(f.heap, wa, s, upperLast.data(), int(upperLast.size()));
  f.refresh();
  // A range that cannot be made ends the run: the set would be left with
  // only its first member.
  if (status != 0) {
    st = TvrStore{f.heap, wa};
    st.sput(&SetTable::member_count, s, 0);
    f.err.intArgs[1] = s;
    return f.fail(status == 2 ? int(kExecGeneratorMemory) : int(kErrInsertMember));
  }
  if (f.depth >= 1) --f.depth;
  f.p = q;
  return ExecStep::Advance;
}

}  // namespace

ExecStep ExecFrame::set_changes(int c) {
  switch (c) {
    case kCodeRank:
    case kCodeSort:
      return rank_or_sort(*this, c);
    case kCodeInsert:
      return insert_member(*this);
    case kCodeNullSet:
      return null_set(*this);
    case kCodeIterateSet:
      return iterate_set(*this);
    default:
      return ExecStep::NoBranch;
  }
}
