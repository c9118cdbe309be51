// Names, ranges and convex rows: the bridges between the generated model
// and the solver model that run after the load. loadnames_ passes the title
// and the variable, objective and constraint names (the model's own or
// short generic ones); loadranges_ reads the sensitivity ranges of the last
// solution back for the range report; loadconvexrows_ passes the rows the
// model declared convex or concave. The dummy constraint, when a generation
// added one, is the last constraint row of the solver model on every load
// path (before any semidefinite rows), and every mapping here and in the
// loader takes its place from tvr_dummy_row_index.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "varko.h"

namespace {

void record_call(EngineWorkArea *wa, int code, const char *function) {
  wa->MessageInt0 = code;
  tvr_set_message_text(wa->MessageText2, function, int(std::strlen(function)));
}

// Names stored back to back, each ending in its NUL, and their starts.
struct NameList {
  std::string text;
  std::vector<size_t> starts;
  // Appends a name without its blanks.
  void add(const char *name, int length) {
    starts.push_back(text.size());
    for (int i = 0; i < length; ++i)
      if (name[i] != ' ' && name[i] != '\0') text.push_back(name[i]);
    text.push_back('\0');
  }
  void add(const std::string &s) { add(s.data(), int(s.size())); }
  std::vector<char *> pointers() {
    std::vector<char *> p;
    for (size_t s : starts) p.push_back(&text[s]);
    return p;
  }
};

std::string generic(EngineWorkArea *wa, const char *prefix, int width, int number) {
  char out[64];
  wrtrcnam_(wa, prefix, std::min(width, 40), number, out);
  return out;
}


int stage_range_block(int32_t *heap, EngineWorkArea *wa, int &handle, int count) {
  int n = std::max(count, 1), status = 0;
  setblk_(6, n, heap, wa, handle, status);
  if (status == 0) {
    EngineHeapLock lock;
    std::fill_n(TvrStore{heap, wa}.dbls(handle), n, 0.0);
  }
  return status;
}

// The engine's simple callback of a range computation: the host's events,
// then the interrupt state, which stops the computation when set.
int range_callback(pVQmodel, int, void *data) {
  auto *wa = static_cast<EngineWorkArea *>(data);
  windoz_();
  return interruptcheck_ui_(wa);
}

}  // namespace

int tvr_dummy_row_index(const EngineWorkArea *wa) {
  if (!wa->scalar.dummy_row) return -1;
  const GeneratorMaps &maps = wa->gen_maps;
  return std::max(0, maps.last_row - maps.solved_out - (maps.objective_row != 0 ? 1 : 0));
}

bool tvr_build_row_maps(int32_t *heap, EngineWorkArea *wa) {
  const GeneratorMaps &maps = wa->gen_maps;
  ScalarRowList &l = wa->scalar;
  const int D = tvr_dummy_row_index(wa) >= 0 ? 1 : 0;
  const int rows = maps.last_row - maps.solved_out;
  const int cols = maps.generated_vars;
  int count = rows + D;
  void *ptr = l.solver_row_map;
  int status = 0, cap = std::max(count, 1);
  setblkcm_(2, cap, ptr, status);
  if (status != 0) return false;
  l.solver_row_map = static_cast<int32_t *>(ptr);
  l.solver_row_map_count = count;
  GeneratedModel &g = wa->generated;
  int n = std::max(rows, 1), m = std::max(cols, 1);
  setblk_(2, n, heap, wa, g.row_map, status);
  if (status == 0) setblk_(2, m, heap, wa, g.variable_map, status);
  if (status != 0) return false;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int next = 1;  // 1-based solver rows; the dummy row follows the real ones
  for (int k = 1; k <= rows; ++k) {
    int r = maps.row_order > 0 ? st.get(maps.row_order, maps.solved_out + k) : 0;
    l.solver_row_map[k - 1] = (r == maps.objective_row && r != 0) ? 0 : next++;
    st.put(g.row_map, k, r);
  }
  if (D) l.solver_row_map[rows] = tvr_dummy_row_index(wa) + 1;
  for (int j = 1; j <= cols; ++j)
    st.put(g.variable_map, j, maps.var_order > 0 ? st.get(maps.var_order, maps.solved_out + j) : j);
  g.leading_offset = 0;
  g.objective_row_flag = maps.objective_row != 0 ? 1 : 0;
  g.dropped_row_flag = 0;
  return true;
}

void loadnames_(int32_t *heap, EngineWorkArea *wa, int mode, int &status) {
  status = 0;
  pVQmodel model = static_cast<pVQmodel>(wa->solver_model);
  const GeneratorMaps &maps = wa->gen_maps;
  const bool gen = mode == 1;
  int V = 0, C = 0;
  int rc = VQgetDimensions(model, &V, &C, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
  if (rc != 0) {
    record_call(wa, rc, "VQgetDimensions");
    status = 2;
    return;
  }
  auto load = [&](char *title, char *objective, char **cons, char **vars) {
    rc = VQloadNameData(model, title, objective, nullptr, nullptr, nullptr, cons, vars, nullptr);
    if (rc != 0) {
      record_call(wa, rc, "VQloadNameData");
      status = 2;
    }
    return rc == 0;
  };
  // Title, blanks as underscores, at most 799 characters.
  std::string title;
  gettitle_(heap, wa, title);
  if (!title.empty()) {
    if (title.size() > 799) title.resize(799);
    std::replace(title.begin(), title.end(), ' ', '_');
    if (!load(title.data(), nullptr, nullptr, nullptr)) return;
  }
  const int D = tvr_dummy_row_index(wa) >= 0 ? 1 : 0;
  char name[kTvrMaxLine + 1];
  // Variables.
  NameList vars;
  for (int j = 1; j <= V - D; ++j) {
    if (gen) {
      vars.add(generic(wa, "C", wa->col_name_width, j));
      continue;
    }
    int p = maps.solved_out + j, v = p;
    if (p <= wa->variable_count && maps.var_order > 0) {
      EngineHeapLock lock;
      v = TvrStore{heap, wa}.get(maps.var_order, p);
    }
    int len = 799;
    vdx2nh_(heap, wa, v, name, len);
    vars.add(name, std::max(0, std::min(len, 799)));
  }
  if (D) vars.add(gen ? generic(wa, "C", wa->col_name_width, V) : std::string("<Dummy_Variable>"));
  if (V > 0) {
    std::vector<char *> p = vars.pointers();
    if (!load(nullptr, nullptr, nullptr, p.data())) return;
  }
  // Objective.
  std::string objective;
  if (gen) {
    objective = "ROBJ";
  } else if (maps.objective_row != 0) {
    int len = 799;
    rdx2nh_(heap, wa, maps.objective_row, name, len);
    objective.assign(name, size_t(std::max(0, std::min(len, 799))));
  } else {
    objective = "<Dummy_Objective>";
  }
  if (!load(nullptr, objective.data(), nullptr, nullptr)) return;
  // Constraints in solver order: the real rows, then the dummy row. Generic
  // names count the slots, so every generic name is unique.
  NameList cons;
  const int positions = C + (maps.objective_row != 0 ? 1 : 0) - D;
  for (int i = 1; i <= positions && int(cons.starts.size()) < C; ++i) {
    if (D && int(cons.starts.size()) == tvr_dummy_row_index(wa))
      cons.add(gen ? generic(wa, "R", wa->row_name_width, int(cons.starts.size()) + 1)
                   : std::string("<Dummy_Constraint>"));
    int row = maps.solved_out + i;
    if (i <= maps.last_row - maps.solved_out && maps.row_order > 0) {
      EngineHeapLock lock;
      row = TvrStore{heap, wa}.get(maps.row_order, maps.solved_out + i);
    }
    if (row == maps.objective_row && maps.objective_row != 0) continue;
    if (gen) {
      cons.add(generic(wa, "R", wa->row_name_width, int(cons.starts.size()) + 1));
    } else {
      int len = 799;
      rdx2nh_(heap, wa, row, name, len);
      cons.add(name, std::max(0, std::min(len, 799)));
    }
  }
  if (D && int(cons.starts.size()) == tvr_dummy_row_index(wa) && int(cons.starts.size()) < C)
    cons.add(gen ? generic(wa, "R", wa->row_name_width, int(cons.starts.size()) + 1)
                 : std::string("<Dummy_Constraint>"));
  if (C > 0) {
    std::vector<char *> p = cons.pointers();
    p.resize(size_t(C), nullptr);
    for (auto &q : p)
      if (!q) q = const_cast<char *>("");
    if (!load(nullptr, nullptr, p.data(), nullptr)) return;
  }
}

void freeranges_(EngineWorkArea *wa) {
  GeneratorState &g = wa->gen;
  for (int *h : {&g.range_obj_inc, &g.range_obj_dec, &g.range_rhs_inc, &g.range_rhs_dec}) rlsblk_(wa, *h);
}

int loadranges_(int32_t *heap, EngineWorkArea *wa) {
  int status = 0;
  GeneratorState &g = wa->gen;
  pVQmodel model = static_cast<pVQmodel>(wa->solver_model);
  VQsetCallback(model, range_callback, wa);
  freeranges_(wa);
  const int V = g.solver_vars, R = g.solver_rows;
  if (g.nonlinear_vars > 0 && g.quadratic_nonzeros > 0) {
    // No ranges exist for a quadratic model: the blocks stay absent, which
    // the range report reads as unavailable.
    VQsetCallback(model, nullptr, nullptr);
    return 0;
  }
  if (stage_range_block(heap, wa, g.range_obj_inc, V) || stage_range_block(heap, wa, g.range_obj_dec, V) ||
      stage_range_block(heap, wa, g.range_rhs_inc, R) || stage_range_block(heap, wa, g.range_rhs_dec, R)) {
    status = 1;
  } else {
    std::vector<double> od(std::max(V, 1)), oi(std::max(V, 1)), cd(std::max(R, 1)), ci(std::max(R, 1));
    int rc = 0;
    const char *function = nullptr;
    if (g.nonlinear_vars > 0) {
      int s = 0;
      rc = VQgetNLPRanges(model, &s, cd.data(), ci.data(), od.data(), oi.data(), nullptr, nullptr);
      function = "VQgetNLPRanges";
    } else {
      rc = VQgetObjectiveRanges(model, od.data(), oi.data());
      function = "VQgetObjectiveRanges";
      if (rc == 0) {
        rc = VQgetConstraintRanges(model, cd.data(), ci.data());
        function = "VQgetConstraintRanges";
      }
    }
    if (rc > 0) {
      record_call(wa, rc, function);
      status = 3;
    } else {
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      for (int j = 1; j <= V; ++j) {
        st.dput(g.range_obj_dec, j, od[j - 1]);
        st.dput(g.range_obj_inc, j, oi[j - 1]);
      }
      for (int i = 2; i <= R; ++i) {
        st.dput(g.range_rhs_dec, i, cd[i - 2]);
        st.dput(g.range_rhs_inc, i, ci[i - 2]);
      }
    }
  }
  if (status != 0) freeranges_(wa);
  VQsetCallback(model, nullptr, nullptr);
  return status;
}

void loadconvexrows_(int32_t *heap, EngineWorkArea *wa, int &status) {
  status = 0;
  const ScalarRowList &l = wa->scalar;
  const GeneratorMaps &maps = wa->gen_maps;
  pVQmodel model = static_cast<pVQmodel>(wa->solver_model);
  for (int k = 0; k < l.convex_count; ++k) {
    int row = l.convex_rows[k], shape = l.convex_shapes[k];
    int p = 0;
    if (maps.row_position > 0 && row >= 1) {
      EngineHeapLock lock;
      p = TvrStore{heap, wa}.get(maps.row_position, row);
    }
    int index = p - maps.solved_out - (maps.objective_row != 0 ? 1 : 0) - 1;
    if (row == maps.objective_row && row != 0) index = -1;
    int property = shape == 1 ? 3 : shape == 2 ? 4 : -100;
    int rc = VQsetConstraintProperty(model, index, property);
    if (rc > 0) {
      status = rc;
      return;
    }
  }
}
