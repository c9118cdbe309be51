// A work area with a heap and hand-built model storage: sets declared the way
// the compiler declares them, primitive members, attributes and membership
// conditions written as engine code.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

struct StorageEngine : TestEngine {
  explicit StorageEngine(int64_t words = int64_t(1) << 22) : TestEngine(words) {}

  EngineWorkArea *w() { return wa.get(); }
  TvrStore st() { return TvrStore{heap, wa.get()}; }
  int field(int SetTable::*f, int k) {
    EngineHeapLock lock;
    return st().sf(f, k);
  }
  void set_field(int SetTable::*f, int k, int v) {
    EngineHeapLock lock;
    st().sput(f, k, v);
  }

  void append(int &handle, int &count, int &capacity, int value) {
    if (count >= capacity) {
      int n = std::max(64, 2 * capacity), status = 0;
      setblk_(2, n, heap, wa.get(), handle, status);
      capacity = n;
    }
    st().put(handle, ++count, value);
  }

  void add_name(NameHashTable &t, const std::string &name) {
    ASSERT_EQ(add_name_hash_(heap, wa.get(), t, name.data(), int(name.size())), 0);
  }

  // Declares set k = set_count + 1 over the parents, with attributes and an
  // optional membership condition (engine code reading the candidate member
  // with PUSH ATX).
  int declare(const std::string &name, const std::vector<int> &parents, const std::vector<std::string> &attrs = {},
              const std::vector<int32_t> &condition = {}) {
    EngineWorkArea *a = wa.get();
    int k = a->set_count + 1;
    if (k >= a->sets.capacity) grwset_(heap, a);
    add_name(a->set_names, name);
    SetTable &s = a->sets;
    if (k == 1)
      for (int SetTable::*f : {&SetTable::prim_start, &SetTable::parent_start, &SetTable::attr_start,
                               &SetTable::cond_start})
        set_field(f, 1, 1);
    int ps = field(&SetTable::prim_start, k);
    for (int p : parents) {
      if (isprim_(heap, a, p)) {
        append(s.prim_list, s.prim_list_count, s.prim_list_capacity, p);
      } else {
        int b = field(&SetTable::prim_start, p), e = field(&SetTable::prim_start, p + 1);
        for (int i = b; i < e; ++i) {
          int v = st().get(s.prim_list, i);
          append(s.prim_list, s.prim_list_count, s.prim_list_capacity, v);
        }
      }
    }
    set_field(&SetTable::prim_start, k + 1, s.prim_list_count + 1);
    (void)ps;
    for (int p : parents) append(s.parent_list, s.parent_list_count, s.parent_list_capacity, p);
    set_field(&SetTable::parent_start, k + 1, s.parent_list_count + 1);
    int as = field(&SetTable::attr_start, k);
    for (const std::string &n : attrs) {
      add_name(a->attr_names, n);
      int cap = a->attribute_capacity;
      append(a->attr_set_block, a->attribute_count, cap, k);
      a->attribute_capacity = cap;
    }
    set_field(&SetTable::attr_start, k + 1, as + int(attrs.size()));
    int cs = field(&SetTable::cond_start, k);
    int count = cs - 1, cap = cond_capacity;
    for (int32_t word : condition) append(s.cond_code, count, cap, word);
    cond_capacity = cap;
    set_field(&SetTable::cond_start, k + 1, cs + int(condition.size()));
    set_field(&SetTable::member_order, k, -1);
    a->set_count = k;
    return k;
  }

  int prim(const std::string &name, const std::vector<std::string> &members, const std::vector<std::string> &attrs = {}) {
    int k = declare(name, {}, attrs);
    set_field(&SetTable::first_member, k, wa->member_names.count + 1);
    for (const std::string &m : members) add_name(wa->member_names, m);
    set_field(&SetTable::member_count, k, int(members.size()));
    return k;
  }

  std::vector<int> tuple(int k, int m) {
    int t[kTvrMaxDim];
    int n = getderivedsetelement_(heap, wa.get(), k, m, t);
    return std::vector<int>(t, t + std::max(n, 0));
  }

  std::string vname(int v, int room = 200) {
    char text[400];
    int len = room;
    vdx2nh_(heap, wa.get(), v, text, len);
    return std::string(text, size_t(len));
  }

  int cond_capacity = 0;
};

// Engine code written by hand: operators, numbers, texts and pushes.
struct Code {
  std::vector<int32_t> w;
  Code &op(int c) {
    w.push_back(c);
    return *this;
  }
  Code &op(int c, int operand) {
    w.push_back(c);
    w.push_back(operand);
    return *this;
  }
  Code &num(double v) {
    int32_t x[2];
    std::memcpy(x, &v, 8);
    w.insert(w.end(), {1, x[0], x[1]});
    return *this;
  }
  Code &text(const std::string &t) {
    w.push_back(13);
    w.push_back(int32_t(t.size()));
    for (size_t i = 0; i < t.size(); i += 4) {
      char b[4] = {' ', ' ', ' ', ' '};
      for (size_t j = 0; j < 4 && i + j < t.size(); ++j) b[j] = t[i + j];
      int32_t x;
      std::memcpy(&x, b, 4);
      w.push_back(x);
    }
    return *this;
  }
  Code &atx(int k) { return op(12, k); }
  operator const std::vector<int32_t> &() const { return w; }
};
