// A compiled model with a hand-filed row store and generator maps, as the
// structural analysis leaves them, for the scalarizers and the row
// evaluator: rows are added with their code start, type and frame; every
// element whose kind is below 4 becomes a generated variable in element
// order.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../compiler/compiler_fixture.h"
#include "modeling/engine/generator/scalar_rows.h"

struct GenEngine : CompilerEngine {
  struct Row {
    int code, type, name;
    std::vector<int> list;
  };
  std::vector<Row> rows;
  std::vector<int> variables;  // elements in generated order

  ~GenEngine() {
    freescalarlists_(wa.get());
    freeconvexrows_(wa.get());
  }

  // Loads hand-written code as the compiled code block.
  void load_words(const std::vector<int32_t> &words) {
    int count = int(words.size()) + 1, status = 0;
    setblk_(2, count, heap, wa.get(), wa->code_block, status);
    ASSERT_EQ(status, 0);
    std::vector<int32_t> w = words;
    w.push_back(0);
    std::memcpy(tvr_block(heap, wa.get(), wa->code_block), w.data(), w.size() * 4);
    wa->code_used = int(w.size());
  }

  void add_row(int code, int type, std::vector<int> list = {}, int name = 0) {
    rows.push_back(Row{code, type, name, std::move(list)});
  }

  // The rows of the compiled model: a plain row statement is one row; a
  // @FOR statement holding one row gives a row per member of its set, whose
  // code starts after the loop head and whose frame is the member.
  void add_plain_rows() {
    for (int i = 1; i <= expressions(); ++i) {
      std::vector<int32_t> w = expression(i);
      int start = tvr_block(heap, wa.get(), wa->code_ptr_block)[i - 1];
      int set = 0, rowAt = 0, type = 9, name = 0;
      bool forLoop = false;
      for (size_t k = 0; k < w.size();) {
        int n = std::max(1, cmp_instruction_words(w.data(), int(k) + 1));
        if (w[k] == OP_BEGFOR) forLoop = true;
        if (forLoop && set == 0 && w[k] == OP_SETUP) {
          set = w[k + 1];
          rowAt = start + int(k) + n + 2;
        }
        if (w[k] == OP_ENDROW && k + 1 < w.size() && type == 9) type = w[k + 1];
        if (w[k] == OP_ROWNAME && k + 1 < w.size()) name = w[k + 1];
        k += size_t(n);
      }
      if (type < -2 || type > 2) continue;
      if (!forLoop) add_row(start, type, {}, name);
      else
        for (int m = 1; m <= field(&SetTable::member_count, set); ++m) add_row(rowAt, type, {m});
    }
  }

  // The model part (up to END) of a corpus script; empty when absent.
  static std::string corpus_model(const char *name) {
    std::ifstream f(std::string(VARKO_SHARED_DATA) + "/../tevro-corpus/" + name);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string t = ss.str();
    size_t end = t.find("END\n");
    return end == std::string::npos ? std::string() : t.substr(0, end + 4);
  }

  // Files the rows and maps: rows in the order added, the objective (type
  // -2 or 2) as objective_row, variables as given or every undecided element.
  void file(int solvedOut = 0) {
    EngineWorkArea *a = wa.get();
    int m = int(rows.size());
    ASSERT_EQ(grwrow_(heap, a, m + 1), 0);
    int listCount = 0;
    for (const Row &r : rows) listCount += int(r.list.size());
    int n = std::max(listCount, 1), status = 0;
    setblk_(2, n, heap, a, a->row_index_block, status);
    ASSERT_EQ(status, 0);
    a->row_index_count = listCount;
    GeneratorMaps &g = a->gen_maps;
    for (int *h : {&g.row_order, &g.row_position}) {
      int c = m + 1;
      setblk_(2, c, heap, a, *h, status);
      ASSERT_EQ(status, 0);
    }
    int at = 1;
    for (int r = 1; r <= m; ++r) {
      const Row &row = rows[size_t(r - 1)];
      st().put(a->row_start_block, r, at);
      for (int v : row.list) st().put(a->row_index_block, at++, v);
      st().put(a->row_int_block[kRowFieldName], r, row.name);
      st().put(a->row_int_block[kRowFieldType], r, row.type);
      st().put(a->row_int_block[kRowFieldCode], r, row.code);
      st().put(g.row_order, r, r);
      st().put(g.row_position, r, r);
      if (row.type == -2 || row.type == 2) g.objective_row = r;
    }
    st().put(a->row_start_block, m + 1, at);
    a->row_count = m;
    // Elements in use: the scalars at the bottom, the attribute elements of
    // the sets at the top.
    if (variables.empty())
      for (int e = 1; e <= a->element_capacity; ++e)
        if ((e <= a->scalar_elements || e > a->element_capacity - a->set_elements) &&
            st().get(a->var_kind_block, e) < 4)
          variables.push_back(e);
    int ec = std::max(a->element_capacity, 1), vc = std::max(int(variables.size()) + solvedOut, 1);
    setblk_(2, ec, heap, a, g.var_position, status);
    setblk_(2, vc, heap, a, g.var_order, status);
    for (int e = 1; e <= a->element_capacity; ++e) st().put(g.var_position, e, 0);
    for (size_t k = 0; k < variables.size(); ++k) {
      st().put(g.var_order, solvedOut + int(k) + 1, variables[k]);
      st().put(g.var_position, variables[k], solvedOut + int(k) + 1);
    }
    g.solved_out = solvedOut;
    g.last_row = m;
    g.generated_vars = int(variables.size());
  }

  std::vector<int32_t> words(int start, int length) const {
    const ScalarRowList &l = wa->scalar;
    return std::vector<int32_t>(l.ins + start, l.ins + start + length);
  }
  std::vector<double> constants() const {
    const ScalarRowList &l = wa->scalar;
    return std::vector<double>(l.consts, l.consts + l.const_count);
  }

  // Everything the parallel scalarizer produced, for comparisons.
  struct Snapshot {
    std::vector<int32_t> ins;
    std::vector<double> consts;
    std::vector<int32_t> starts, lengths;
    std::string types, vtypes;
    int objStart, objLength, objSense, dummy;
    bool operator==(const Snapshot &) const = default;
  };
  Snapshot snapshot() const {
    const ScalarRowList &l = wa->scalar;
    Snapshot s;
    s.ins.assign(l.ins, l.ins + l.ins_count);
    s.consts = constants();
    s.starts.assign(l.row_start, l.row_start + l.row_count);
    s.lengths.assign(l.row_length, l.row_length + l.row_count);
    s.types.assign(l.row_type, l.row_type + l.row_count);
    s.vtypes.assign(l.var_type, l.var_type + l.var_count + 1);
    s.objStart = l.obj_start;
    s.objLength = l.obj_length;
    s.objSense = l.obj_sense;
    s.dummy = l.dummy_row;
    return s;
  }
  int scalarize(int threads = 1) {
    wa->settings.NTHRDS = threads;
    int error = -1;
    scalarizemodel_p_(heap, wa.get(), error);
    return error;
  }
};
