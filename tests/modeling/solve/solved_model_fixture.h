// A compiled model with the work area filled the way the solve driver leaves
// it after a solve: the values and reduced costs of the variables, the rows
// with names, senses, slacks and dual prices, status and counters. The tiny
// LP: min -X1 - X2 (or max X1 + X2) with C1: X1 + 2 X2 <= 4 and
// C2: 3 X1 + X2 <= 6, optimal at X = (1.6, 1.2) with dual prices 0.4 and 0.2.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/compiler/compiler_fixture.h"
#include "modeling/solve/reports/reports.h"
#include "varko.h"

struct SolvedModel : CompilerEngine {
  struct RowData {
    std::string name;  // "" for a row known by its number
    int sense;         // 0 =, 1 <=, -1 >=, objective -2 min, +2 max
    double slack, dual;
  };

  // Compiles the text, then stores the solution and the rows.
  void solve(const std::string &text, const std::vector<double> &values, const std::vector<double> &redcosts,
             const std::vector<RowData> &rows, double objective) {
    ASSERT_TRUE(compile(text)) << output();
    EngineHeapLock lock;
    ASSERT_EQ(grwrow_(heap, wa.get(), int(rows.size())), 0);
    wa->row_count = wa->gen_maps.last_row = int(rows.size());
    int n = int(rows.size()), status = 0, elements = wa->element_capacity;
    setblk_(2, n, heap, wa.get(), wa->row_sense_block, status);
    ASSERT_EQ(status, 0);
    setblk_(6, elements, heap, wa.get(), wa->var_redcost_block, status);
    ASSERT_EQ(status, 0);
    for (int v = 1; v <= wa->element_capacity; ++v) st().dput(wa->var_redcost_block, v, 0.0);
    for (size_t i = 0; i < rows.size(); ++i) {
      int r = int(i) + 1;
      int nameNo = 0;
      if (!rows[i].name.empty()) {
        nameNo = find_name_hash_(heap, wa.get(), wa->row_names, rows[i].name.data(), int(rows[i].name.size()));
        ASSERT_GT(nameNo, 0) << rows[i].name;
      }
      st().put(wa->row_int_block[0], r, nameNo);
      st().put(wa->row_sense_block, r, rows[i].sense);
      st().dput(wa->row_slack_block, r, rows[i].slack);
      st().dput(wa->row_dual_block, r, rows[i].dual);
      if (rows[i].sense == 2 || rows[i].sense == -2) wa->gen_maps.objective_row = r;
    }
    for (size_t v = 0; v < values.size(); ++v) {
      st().dput(wa->var_value_block, int(v) + 1, values[v]);
      st().dput(wa->var_redcost_block, int(v) + 1, redcosts[v]);
    }
    wa->scalar_var_count = wa->scalar_elements;
    wa->var_count = std::max(wa->elements_in_use, int(values.size()));
    wa->primal_available = wa->dual_available = kTvrTrue;
    wa->model_status = 1;
    wa->solver_in_use = 4;
    wa->progress_int[3] = 2;   // iterations
    wa->progress_int[4] = -1;  // no branches or global steps
    wa->objective_value = objective;
    wa->infeasibility_value = 0;
    wa->objective_bound = -kTvrHuge;
    wa->model_class = 1;
    wa->stochastic_mode = -1;
    wa->version_header_shown = kTvrTrue;
    // The solution belongs to the current model text.
    int copy = 0, next = 0;
    cloneb_(heap, wa.get(), wa->model_text_block, copy, status);
    ASSERT_EQ(status, 0);
    _IGET(tvr_block(heap, wa.get(), wa->model_text_line_block), wa->model_text_line_count + 1, next);
    wa->solution_text_block = copy;
    wa->solution_text_length = next - 1;
    wa->solution_stored = kTvrTrue;
    // The clock of a solve that took no time.
    wa->run_clock_start = wa->run_clock_stop = wa->run_clock_elapsed = 0;
  }

  void tiny_lp(bool maximise) {
    std::string objective = maximise ? " MAX = X1 + X2;\n" : " MIN = - X1 - X2;\n";
    solve("MODEL:\n TITLE 'Tiny LP';\n" + objective + " [C1] X1 + 2 * X2 <= 4;\n [C2] 3 * X1 + X2 <= 6;\nEND\n",
          {1.6, 1.2}, {0, 0},
          {{"", maximise ? 2 : -2, maximise ? 2.8 : -2.8, maximise ? 1.0 : -1.0},
           {"C1", 1, 0, 0.4},
           {"C2", 1, 0, 0.2}},
          maximise ? 2.8 : -2.8);
  }

  // Output since the last call.
  std::string take() {
    std::string all = output();
    std::string fresh = all.substr(seen);
    seen = all.size();
    return fresh;
  }
  size_t seen = 0;
};

// The library model of the tiny LP, so the size display reads real counts.
struct LibraryModel {
  pVQenv env = nullptr;
  pVQmodel model = nullptr;
  explicit LibraryModel(EngineWorkArea *wa) {
    int rc = 0;
    env = VQcreateEnv(&rc, nullptr);
    model = VQcreateModel(env, &rc);
    double c[] = {-1, -1}, b[] = {4, 6}, a[] = {1, 3, 2, 1}, l[] = {0, 0}, u[] = {1e30, 1e30};
    int starts[] = {0, 2, 4}, rows[] = {0, 1, 0, 1};
    char types[] = "LL";
    EXPECT_EQ(VQloadLPData(model, 2, 2, 1, 0, c, b, types, 4, starts, nullptr, a, rows, l, u), 0);
    wa->solver_model = model;
    wa->gen_nonzero_count = 6;
  }
  ~LibraryModel() {
    VQdeleteModel(&model);
    VQdeleteEnv(&env);
  }
};
