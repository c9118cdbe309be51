// A work area with a heap and a solver-library environment, and helpers
// that load a small model straight into the solver model the way the
// generator leaves it, for the tests of the generator's load path.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../compiler/compiler_fixture.h"
#include "modeling/engine/generator/generator.h"
#include "varko.h"

struct LoadEngine : CompilerEngine {
  LoadEngine() {
    int rc = 0;
    wa->solver_env = VQcreateEnv(&rc, nullptr);
    wa->solver_model = VQcreateModel(static_cast<pVQenv>(wa->solver_env), &rc);
  }
  ~LoadEngine() {
    // The generated model's C-memory lists go with it, as the engine's own
    // release does.
    rlsgenerated_(heap, wa.get());
    pVQmodel m = model();
    if (m) VQdeleteModel(&m);
    pVQenv e = static_cast<pVQenv>(wa->solver_env);
    if (e) VQdeleteEnv(&e);
  }
  pVQmodel model() { return static_cast<pVQmodel>(wa->solver_model); }

  // Loads an LP given by dense rows (constraints only; c is the objective).
  void load_lp(int sense, const std::vector<double> &c, const std::vector<std::vector<double>> &rows,
               const std::string &types, const std::vector<double> &rhs) {
    int n = int(c.size()), m = int(rows.size());
    std::vector<int> starts, lengths, idx;
    std::vector<double> coef;
    for (int j = 0; j < n; ++j) {
      starts.push_back(int(idx.size()));
      for (int i = 0; i < m; ++i)
        if (rows[i][j] != 0) {
          idx.push_back(i);
          coef.push_back(rows[i][j]);
        }
      lengths.push_back(int(idx.size()) - starts.back());
    }
    starts.push_back(int(idx.size()));
    std::vector<double> cc = c, b = rhs, lo(n, 0.0), up(n, 1e30);
    std::string t = types;
    ASSERT_EQ(VQloadLPData(model(), m, n, sense, 0.0, cc.data(), b.data(), t.data(), int(idx.size()),
                           starts.data(), lengths.data(), coef.data(), idx.data(), lo.data(), up.data()),
              0);
  }

  // Identity orders over `vars` variables and `rows` rows, nothing solved
  // out, with the objective at row `objective` (0 none) and the row types.
  void identity_orders(int vars, const std::vector<int> &rowTypes, int objective) {
    EngineWorkArea *a = wa.get();
    int rows = int(rowTypes.size());
    if (rows > a->row_capacity) ASSERT_EQ(grwrow_(heap, a, rows), 0);
    a->row_count = rows;
    GeneratorMaps &m = a->gen_maps;
    for (int *h : {&m.var_order, &m.var_position}) {
      int n = std::max(vars, 1), s = 0;
      setblk_(2, n, heap, a, *h, s);
    }
    for (int *h : {&m.row_order, &m.row_position}) {
      int n = std::max(rows, 1), s = 0;
      setblk_(2, n, heap, a, *h, s);
    }
    EngineHeapLock lock;
    for (int v = 1; v <= vars; ++v) {
      st().put(m.var_order, v, v);
      st().put(m.var_position, v, v);
    }
    for (int r = 1; r <= rows; ++r) {
      st().put(m.row_order, r, r);
      st().put(m.row_position, r, r);
      st().put(a->row_int_block[kRowFieldType], r, rowTypes[r - 1]);
    }
    a->variable_count = std::max(a->variable_count, vars);
    m.solved_out = 0;
    m.generated_vars = vars;
    m.last_row = rows;
    m.objective_row = objective;
  }

  // Variable blocks for n variables with the given bounds.
  void variables(const std::vector<std::pair<double, double>> &bounds) {
    int n = int(bounds.size());
    ASSERT_EQ(setvarblocks_(heap, wa.get(), n), 0);
    wa->element_capacity = wa->scalar_elements = wa->elements_in_use = wa->variable_count = n;
    EngineHeapLock lock;
    for (int v = 1; v <= n; ++v) {
      st().dput(wa->elem_lower_block, v, bounds[v - 1].first);
      st().dput(wa->elem_upper_block, v, bounds[v - 1].second);
    }
  }

  std::vector<int> ints(int h, int n) {
    EngineHeapLock lock;
    std::vector<int> v;
    for (int k = 1; k <= n; ++k) v.push_back(st().get(h, k));
    return v;
  }
  std::vector<double> dbls(int h, int n) {
    EngineHeapLock lock;
    std::vector<double> v;
    for (int k = 1; k <= n; ++k) v.push_back(st().dget(h, k));
    return v;
  }
};

// A stored model text generated through the driver, as a solve request does.
struct DriverEngine : LoadEngine {
  void store(const std::string &text) {
    std::string t;
    for (char c : text) {
      if (c == '\n') t += '\r';
      t += c;
    }
    loadmodel_(heap, wa.get(), t.data(), int(t.size()));
  }
  // One solve request: the counter of the request starts at 0.
  bool request(int &skipped) {
    wa->generation_count = 0;
    wa->LastMessageNumber = -1;
    return genmod_(heap, wa.get(), 0, nullptr, 0, skipped, 0) != 0;
  }
  std::string mps() {
    // One file per process: the tests run side by side under ctest.
    std::string path = testing::TempDir() + "gen_driver_model_" + std::to_string(getpid()) + ".mps";
    if (VQwriteMPSFile(model(), path.c_str(), 0) != 0) return "";
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    std::remove(path.c_str());
    return ss.str();
  }
};
