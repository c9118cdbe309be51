// A work area with a heap in which model texts are stored and compiled:
// helpers read back the compiled words, the sets and their members, the
// attribute values and the numbered message a failed compile raised.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../storage_fixture.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/model_text.h"

struct CompilerEngine : StorageEngine {
  CompilerEngine() : StorageEngine(int64_t(1) << 24) {
    capture();
    wa->batch_flag = 1;
  }

  bool compile(const std::string &text) {
    wa->LastMessageNumber = -1;
    // The store splits lines at carriage returns, as hosts pass them.
    std::string t;
    for (char c : text) {
      if (c == '\n') t += '\r';
      t += c;
    }
    // A solver-native text: MAX without "=" on its first line.
    if (text.compare(0, 4, "MAX ") == 0 && text.find('=') > text.find('\n')) wa->model_syntax = 1;
    loadmodel_(heap, wa.get(), t.data(), int(t.size()));
    return compile_(heap, wa.get(), 0) != 0;
  }

  int expressions() const { return wa->code_ptr_count; }
  std::vector<int32_t> expression(int i) {
    const int32_t *p = tvr_block(heap, wa.get(), wa->code_ptr_block);
    const int32_t *c = tvr_block(heap, wa.get(), wa->code_block);
    return std::vector<int32_t>(c + p[i - 1] - 1, c + p[i] - 1);
  }
  // The words of expression i without BEGROW and LINEMARK pairs.
  std::vector<int32_t> body(int i) {
    std::vector<int32_t> w = expression(i), out;
    for (size_t k = 0; k < w.size();) {
      if (w[k] == OP_LINEMARK) {
        k += 2;
      } else if (w[k] == OP_BEGROW) {
        k += 1;
      } else {
        // Copy one instruction whole, so operands equal to the framing codes stay.
        int n = cmp_instruction_words(w.data(), int(k) + 1);
        if (n <= 0) n = 1;
        for (int j = 0; j < n && k < w.size(); ++j) out.push_back(w[k++]);
      }
    }
    return out;
  }
  bool thread_safe(int i) { return tvr_block(heap, wa.get(), wa->code_flag_block)[i - 1] == 1; }

  std::string name(const NameHashTable &t, int k) {
    char text[kTvrNameLength + 1];
    int len = 0;
    getnam2_(st().chars(t.names), k, kTvrNameLength, text, len);
    return std::string(text, size_t(len));
  }
  int set(const std::string &n) { return find_name_hash_(heap, wa.get(), wa->set_names, n.data(), int(n.size())); }
  int attr(const std::string &n) { return find_name_hash_(heap, wa.get(), wa->attr_names, n.data(), int(n.size())); }
  int scalar(const std::string &n) {
    return find_name_hash_(heap, wa.get(), wa->scalar_names, n.data(), int(n.size()));
  }
  int size(const std::string &s) { return field(&SetTable::member_count, set(s)); }
  // Member k of a set as its display text: "A" or "(A,B)".
  std::string member(const std::string &s, int k) {
    char text[400];
    int len = sizeof text;
    printsetmember_(heap, wa.get(), set(s), k, text, len);
    return std::string(text, size_t(len));
  }
  std::vector<std::string> members(const std::string &s) {
    std::vector<std::string> out;
    for (int k = 1; k <= size(s); ++k) out.push_back(member(s, k));
    return out;
  }
  // Value and status of attribute a's element of member k.
  int element(const std::string &a, int k) {
    int n = attr(a), s = st().get(wa->attr_set_block, n);
    int as = field(&SetTable::attr_start, s), na = field(&SetTable::attr_start, s + 1) - as;
    return field(&SetTable::attr_base, s) + (k - 1) * na + (n - as);
  }
  double value(const std::string &a, int k) { return st().dget(wa->var_value_block, element(a, k)); }
  double scalar_value(const std::string &n) { return st().dget(wa->var_value_block, scalar(n)); }
  int status(const std::string &a, int k) { return st().get(wa->var_kind_block, element(a, k)); }
  std::vector<double> values(const std::string &a) {
    int n = attr(a), s = st().get(wa->attr_set_block, n);
    std::vector<double> out;
    for (int k = 1; k <= field(&SetTable::member_count, s); ++k) out.push_back(value(a, k));
    return out;
  }
};
