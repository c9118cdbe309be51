// A compiled model whose expressions, or hand-written code words over its
// sets and variables, run through the statement executor; the outputs of the
// last run stay for the checks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../compiler/compiler_fixture.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/executor/statement_executor.h"

struct ExecModel : CompilerEngine {
  int errorCode = -1, incomplete = 0, rowCount = 0, objectiveRow = 0, warnPostponed = 0, currentRowName = 0;
  int lineMark = 0;
  double result = 0;
  GenerationLists lists;
  ExecErrorRecord err{};
  std::vector<int32_t> marks, marked;

  ~ExecModel() { release_generation_lists(lists); }

  // Runs first..last of the current code block; mode -1 statement, 0 generation.
  int run(int first, int last, int mode, int pass = 1) {
    size_t n = size_t(std::max(wa->element_capacity, 1)) + 2;
    marks.assign(n, 0);
    marked.assign(n, 0);
    xecutes_p_(heap, wa.get(), first, last, mode, incomplete, rowCount, marks.data(), marked.data(), objectiveRow,
               warnPostponed, pass, result, currentRowName, lists, lineMark, err, errorCode);
    return errorCode;
  }
  // Generation run of compiled expression i.
  int run_expression(int i, int pass = 1) {
    const int32_t *p = tvr_block(heap, wa.get(), wa->code_ptr_block);
    return run(p[i - 1], p[i] - 1, 0, pass);
  }
  // Hand-written words become the current code block.
  int run_words(const std::vector<int32_t> &words, int mode, int pass = 1) {
    int count = int(words.size()), handle = 0, status = 0;
    setblk_(2, count, heap, wa.get(), handle, status);
    EXPECT_EQ(status, 0);
    std::memcpy(tvr_block(heap, wa.get(), handle), words.data(), words.size() * 4);
    wa->code_block = handle;
    return run(1, int(words.size()), mode, pass);
  }

  std::vector<int32_t> list(int k) const {
    int n = k == kListRowVariables || k == kListRowFrames || k >= kListBlockRows ? lists.count[k] : rowCount;
    return lists.list[k] ? std::vector<int32_t>(lists.list[k], lists.list[k] + n) : std::vector<int32_t>{};
  }
  // Scalar variable number of a name.
  int var(const std::string &n) { return scalar(n); }
  double lower(int v) { return st().dget(wa->elem_lower_block, v); }
  double upper(int v) { return st().dget(wa->elem_upper_block, v); }
  int integer(int v) { return st().get(wa->elem_type_block, v); }
};

// A packed double as two code words.
inline std::vector<int32_t> packed(double v) {
  int32_t w[2];
  std::memcpy(w, &v, 8);
  return {w[0], w[1]};
}

// PUSHN v.
inline std::vector<int32_t> pushn(double v) {
  std::vector<int32_t> out{1};
  for (int32_t w : packed(v)) out.push_back(w);
  return out;
}

// PUSH STR of a text.
inline std::vector<int32_t> pushstr(const std::string &t) {
  std::vector<int32_t> out{13, int32_t(t.size())};
  std::vector<char> chars((t.size() + 3) / 4 * 4, '\0');
  std::memcpy(chars.data(), t.data(), t.size());
  for (size_t i = 0; i < chars.size(); i += 4) {
    int32_t w;
    std::memcpy(&w, chars.data() + i, 4);
    out.push_back(w);
  }
  return out;
}

inline std::vector<int32_t> cat(std::initializer_list<std::vector<int32_t>> parts) {
  std::vector<int32_t> out;
  for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
