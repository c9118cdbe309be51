// The loading phases of a generation: the rows left by the structural
// analysis are expanded into instruction lists (in parallel) or handed row
// by row to the solver library as a linear program; the model is loaded
// with its bounds, types, start values, priorities, convex marks, special
// ordered, cardinality and all-different sets; its dimensions are read back
// to classify it and to post the counts to the host; the generated matrix
// is read back for the reports; and the semicontinuous variables close the
// load.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/generator/generator_internal.h"
#include "modeling/engine/generator/stochastic_load.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/engine/stats.h"
#include "varko.h"

namespace {

// The engine's callbacks, in the library's callback types.
int generic_callback(pVQmodel model, int location, void *wa) { return tevrcallbackgen_(model, location, wa); }
double user_instruction(pVQmodel model, int n, double *args, void *wa) {
  return CTEVRUSERINSTRUCTCALLBACK(model, n, args, wa);
}

struct Loader {
  int32_t *heap;
  EngineWorkArea *wa;
  pVQmodel model() const { return static_cast<pVQmodel>(wa->solver_model); }

  bool fail(int n) {
    errmsh_(heap, wa, n);
    return false;
  }
  // Message 191 with the library's code and the failing function.
  bool api_fail(int code, const char *function) {
    wa->MessageInt0 = code;
    tvr_set_message_text(wa->MessageText2, function, int(std::strlen(function)));
    return fail(191);
  }
  bool interrupted() {
    switch (interruptcheck_ui_(wa)) {
      case 1:
      case 4: return !fail(73);
      case 2: return !fail(90);
      case 3: return !fail(109);
      default: return false;
    }
  }
  void status(int code, int value) { statupd_(&wa->env, code, value); }
  bool has_objective() const { return wa->gen_maps.objective_row != 0; }
  int explicit_rows() const { return wa->gen_maps.last_row - wa->gen_maps.solved_out; }

  bool generate_rows(bool &loaded);
  bool load_lists();
  bool map_load_error(int rc);
  bool sets();
  bool counts();
  bool readback();
  bool semicontinuous();
};

bool Loader::generate_rows(bool &loaded) {
  GeneratorState &g = wa->gen;
  g.in_generation = 1;
  loaded = false;
  int error = 0;
  // The routines below record the error value (a library code or a row) in
  // the first or the second integer argument; the messages read the first.
  wa->MessageInt0 = wa->MessageInt1 = 0;
  auto take_value = [&] {
    if (wa->MessageInt0 == 0) wa->MessageInt0 = wa->MessageInt1;
  };
  if (wa->settings.LINEAR >= 1) {
    genlprowbyrow_(heap, wa, error);
    int m = tvr_scalarizer_message(error, true);
    if (m != 0 || error == 1) {
      if (error == 16) g.error_row = -1;
      if (error == 7 || error == 16) take_value();
      return fail(error == 1 ? 0 : m);
    }
    loaded = true;
    return true;
  }
  int t0 = 0;
  if (wa->trace_level >= 1) getime_(t0);
  scalarizemodel_p_(heap, wa, error);
  int m = tvr_scalarizer_message(error, false);
  if (m != 0 || error == 1) {
    if (error == 7) take_value();
    return fail(error == 1 ? 0 : m);
  }
  if (g.posd_count > 0) {
    int s = 0;
    doposd_(heap, wa, s);
    if (s == 1) return fail(175);
    if (s == 2) return fail(362);
  }
  if (wa->trace_level >= 1) {
    int t1 = 0;
    getime_(t1);
    char line[96];
    std::snprintf(line, sizeof line, " BACK FROM SCALARIZEMODEL, NERR=%12d", error);
    tvr_print(wa, wa->output_stream, line);
    std::snprintf(line, sizeof line, " TIME TO SCALARIZE: %12.2f", double(t1 - t0) / 100.0);
    tvr_print(wa, wa->output_stream, line);
    dispscalarinslists_(heap, wa);
  }
  return true;
}

// Loads the instruction lists with VQloadNLPCode, objective first.
bool Loader::load_lists() {
  ScalarRowList &l = wa->scalar;
  GeneratorMaps &maps = wa->gen_maps;
  const int D = l.dummy_row ? 1 : 0;
  const int n = maps.generated_vars;
  std::vector<double> start(size_t(n + D) + 1, 0.0);
  {
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    for (int k = 1; k <= n; ++k) {
      int v = st.get(maps.var_order, maps.solved_out + k);
      start[k - 1] = wa->var_value_block > 0 ? st.dget(wa->var_value_block, v) : 0.0;
    }
  }
  vqbpost_(wa, "", " Generating nonzero matrix ...", 30);
  int rc = VQsetUsercalc(model(), user_instruction, wa);
  if (rc != 0) return api_fail(rc, "VQsetUsercalc");
  double t0 = clockgetruntime_(wa);
  int nCons = explicit_rows() - (has_objective() ? 1 : 0) + D + wa->gen.posd_count + wa->gen.symmetry_rows;
  int nVars = n + D - maps.random_vars;
  int sense = l.obj_sense;
  int objStart = l.obj_start, objLength = l.obj_length;
  rc = VQloadNLPCode(model(), nCons, 1, nVars, l.const_count, &sense, l.row_type, l.var_type, l.ins, l.ins_count,
                     nullptr, l.consts, wa->settings.IPSTRT != -1 ? start.data() : nullptr, &objStart, &objLength,
                     l.row_start, l.row_length, l.var_lower, l.var_upper);
  if (wa->trace_level >= 1) {
    char line[96];
    std::snprintf(line, sizeof line, "Time to generate matrix = %12.2f", clockgetruntime_(wa) - t0);
    tvr_print(wa, wa->output_stream, line);
  }
  if (interrupted()) return false;
  if (rc != 0) {
    tvr_set_message_text(wa->MessageText2, "VQLoadNLPCode", 13);
    return map_load_error(rc);
  }
  return true;
}

bool Loader::map_load_error(int rc) {
  GeneratorState &g = wa->gen;
  g.in_generation = 0;
  if (rc == 2019) {
    int r = 0;
    int q = VQgetErrorRowIndex(model(), &r);
    if (q != 0) return api_fail(q, "VQgetRowIndexNumericError");
    wa->MessageInt0 = tvr_engine_row_of_solver_row(heap, wa, r);
    g.error_row = -1;
    return fail(86);
  }
  if (rc == 2023) {
    if (wa->interrupt_state == 0) wa->interrupt_state = 1;
    return fail(73);
  }
  wa->MessageInt0 = rc;
  return fail(191);
}

bool Loader::sets() {
  GeneratorState &g = wa->gen;
  const DeclarationTables &d = wa->declarations;
  if (d.sosCount >= 1) {
    int s = 0;
    formatsos_(heap, wa, s);
    switch (s) {
      case 0: break;
      case 1: return fail(0);
      case 2: return fail(270);
      case 3: return fail(271);
      default: return fail(277);
    }
    int rc = 0;
    {
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      rc = VQloadSETSData(model(), d.sosCount, st.chars(g.sos_type_chars), st.ints(d.sosCardinality),
                          st.ints(g.sos_begins), st.ints(g.sos_columns));
    }
    freesosarrays_(wa);
    if (rc != 0) return api_fail(rc, "VQloadSetsData");
  }
  if (d.alldiffCount >= 1) {
    int s = 0;
    formatalldiff_(heap, wa, s);
    if (s == 1) return fail(0);
    if (s == 2) return fail(270);
    int rc = 0;
    {
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      rc = VQloadALLDIFFData(model(), d.alldiffCount, st.ints(g.ad_sizes), st.ints(d.alldiffLower), st.ints(d.alldiffUpper),
                             st.ints(g.ad_begins), st.ints(g.ad_columns));
    }
    freesosarrays_(wa);
    if (rc != 0) return api_fail(rc, "VQloadAllDiffData");
  }
  return true;
}

// Counts of a library query over the model's data.
int variables_with_objective(pVQmodel m, int V, int nlobj, int &count) {
  std::vector<double> c(std::max(V, 1));
  int rc = VQgetLPData(m, nullptr, nullptr, c.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
  if (rc != 0) return rc;
  std::vector<char> mark(std::max(V, 1), 0);
  for (int j = 0; j < V; ++j) mark[j] = c[j] != 0;
  if (nlobj > 0) {
    int nObj = 0;
    std::vector<int> vars(nlobj + 1);
    std::vector<double> coef(nlobj + 1);
    rc = VQgetNLPObjectiveData(m, &nObj, vars.data(), coef.data());
    if (rc != 0) return rc;
    for (int k = 0; k < std::min(nObj, nlobj); ++k)
      if (vars[k] >= 0 && vars[k] < V) mark[vars[k]] = 1;
  }
  count = int(std::count(mark.begin(), mark.end(), 1));
  return 0;
}

bool Loader::counts() {
  GeneratorState &g = wa->gen;
  const int D = wa->scalar.dummy_row ? 1 : 0;
  int V = 0, C = 0, lnz = 0, Q = 0, cnz = 0, nlnz = 0, nlobj = 0, l1 = 0, l2 = 0, l3 = 0;
  int rc = VQgetDimensions(model(), &V, &C, nullptr, &lnz, &Q, &cnz, &nlnz, &nlobj, &l1, &l2, &l3);
  if (rc != 0) return api_fail(rc, "VQgetDimensions");
  g.solver_vars = V;
  g.solver_rows = C + 1;
  wa->solve_var_count = V;
  wa->solve_row_count = C + 1;
  status(-1, V - D);
  status(-2, C + 1 + (has_objective() ? 1 : 0) - D - 1);
  wa->row_name_width = int(std::log10(float(C + 2))) + 3;
  wa->col_name_width = int(std::log10(float(std::max(V, 1)))) + 3;
  g.quadratic_nonzeros = Q;
  g.nonlinear_nonzeros = nlnz + nlobj + Q;
  int nz = 0, bins = 0, ints = 0, objVars = 0;
  if ((rc = VQgetInfo(model(), VQ_IINFO_NUM_NONZ, &nz)) != 0 || (rc = VQgetInfo(model(), VQ_IINFO_NUM_BIN, &bins)) != 0 ||
      (rc = VQgetInfo(model(), VQ_IINFO_NUM_INT, &ints)) != 0)
    return api_fail(rc, "VQgetInfoI");
  if ((rc = variables_with_objective(model(), V, nlobj, objVars)) != 0) return api_fail(rc, "VQgetObjectiveNZCount");
  g.nonzeros = nz + objVars + Q;
  g.integer_count = bins + ints;
  // Rows and variables of the nonlinear and quadratic parts.
  int nlRows = 0, qcRows = 0, nlVars = 0, qcVars = 0;
  {
    std::vector<char> marks(std::max(C, 1), 0);
    std::vector<int> colLen(std::max(V, 1), 0);
    rc = VQgetNLPData(model(), nullptr, colLen.data(), nullptr, nullptr, nullptr, nullptr, nullptr, marks.data());
    if (rc != 0) return api_fail(rc, "VQgetNLPConstraintCount");
    for (int i = 0; i < C; ++i) nlRows += marks[i] ? 1 : 0;
    for (int j = 0; j < V; ++j) nlVars += colLen[j] > 0 ? 1 : 0;
    if (nlobj > 0) {
      int nObj = 0;
      std::vector<int> vars(nlobj + 1);
      std::vector<double> coef(nlobj + 1);
      if ((rc = VQgetNLPObjectiveData(model(), &nObj, vars.data(), coef.data())) != 0)
        return api_fail(rc, "VQgetNLPVarCount");
      for (int k = 0; k < std::min(nObj, nlobj); ++k)
        if (vars[k] >= 0 && vars[k] < V && colLen[vars[k]] == 0) {
          colLen[vars[k]] = 1;
          ++nlVars;
        }
    }
  }
  if (Q > 0) {
    std::vector<int> r(Q), c1(Q), c2(Q);
    std::vector<double> q(Q);
    if ((rc = VQgetQCData(model(), r.data(), c1.data(), c2.data(), q.data())) != 0)
      return api_fail(rc, "VQgetQCExpressionCount");
    std::vector<char> rowSeen(C + 2, 0), colSeen(std::max(V, 1), 0);
    for (int k = 0; k < Q; ++k) {
      int row = r[k] + 1;
      if (row >= 0 && row <= C && !rowSeen[row]) {
        rowSeen[row] = 1;
        ++qcRows;
      }
      for (int j : {c1[k], c2[k]})
        if (j >= 0 && j < V && !colSeen[j]) {
          colSeen[j] = 1;
          ++qcVars;
        }
    }
  }
  g.nonlinear_rows = (has_objective() && nlobj > 0 ? 1 : 0) + nlRows + qcRows;
  g.nonlinear_vars = nlVars + qcVars;
  // Class: a stochastic model whose highest stage is 0 counts one integer
  // more, so that it is never taken as continuous.
  int n = g.integer_count + (wa->gen_maps.highest_stage == 0 ? 1 : 0);
  if (Q > 0)
    g.model_class = n < 1 ? kClassQP : n < V ? kClassMIQP : kClassPIQP;
  else if (g.nonlinear_nonzeros > 0)
    g.model_class = n < 1 ? kClassNLP : n < V ? kClassMINLP : kClassPINLP;
  else
    g.model_class = n < 1 ? kClassLP : n == V ? kClassPILP : kClassMILP;
  wa->generated.integer_count = g.integer_count;
  wa->generated.binary_count = bins;
  return true;
}

bool Loader::readback() {
  int s = 0;
  if (!tvr_build_row_maps(heap, wa)) return fail(0);
  buildmatrix_(heap, wa, s);
  if (s == 1) return fail(0);
  if (s == 2) return fail(191);
  windoz_();
  // Explicit non-random columns without an entry.
  GeneratedModel &gm = wa->generated;
  int cols = std::min(gm.n, wa->gen_maps.generated_vars - wa->gen_maps.random_vars);
  int empty = 0;
  if (gm.column_starts > 0) {
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    for (int j = 1; j <= cols; ++j) empty += st.get(gm.column_starts, j) == st.get(gm.column_starts, j + 1);
  }
  wa->gen.empty_columns = empty;
  return true;
}

bool Loader::semicontinuous() {
  GeneratorState &g = wa->gen;
  const DeclarationTables &d = wa->declarations;
  GeneratorMaps &maps = wa->gen_maps;
  if (d.semicCount < 1) return true;
  std::vector<int> cols;
  std::vector<double> lo, up;
  {
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    for (int k = 1; k <= d.semicCount; ++k) {
      int v = st.get(d.semicVariable, k);
      double l = st.dget(d.semicLower, k), u = st.dget(d.semicUpper, k);
      int p = (v >= 1 && v <= wa->variable_count) ? st.get(maps.var_position, v) : 0;
      if (p > maps.solved_out && p <= maps.solved_out + maps.generated_vars) {
        cols.push_back(p - maps.solved_out - 1);
        lo.push_back(l);
        up.push_back(u);
        ++g.integer_count;
        continue;
      }
      // A fixed variable or a parameter: its value must lie in its range
      // unless it is 0.
      double x = wa->var_value_block > 0 && v >= 1 ? st.dget(wa->var_value_block, v) : 0.0;
      double tol = wa->settings.FLFTOL;
      if (std::fabs(x) > tol && (x < l - tol || x > u + tol)) {
        wa->MessageReal1 = x;
        wa->MessageReal2 = l;
        wa->MessageReal3 = u;
        wa->MessageInt0 = v;
        return fail(135);
      }
    }
  }
  if (!cols.empty()) {
    int rc = VQloadSemiContData(model(), int(cols.size()), cols.data(), lo.data(), up.data());
    if (rc == 2032) return fail(265);
    if (rc == 2047) return fail(266);
    if (rc != 0) return api_fail(rc, "VQloadSemicontData");
  }
  return true;
}

// The counts and per-variable blocks of the loaded model in the fields the
// solve driver reads them from (the orders it reads from GeneratorMaps). The
// blocks stay the generator's and storage's.
void publish(int32_t *, EngineWorkArea *wa) {
  const GeneratorState &g = wa->gen;
  const GeneratorMaps &maps = wa->gen_maps;
  wa->num_vars = g.solver_vars;
  wa->num_rows = g.solver_rows;
  wa->num_int_vars = g.integer_count;
  wa->binary_var_count = wa->generated.binary_count;
  wa->num_nonlinear_vars = g.nonlinear_vars;
  wa->num_nonlinear_rows = g.nonlinear_rows;
  wa->model_class = g.model_class;
  wa->var_count = wa->variable_count;
  wa->scalar_var_count = wa->scalar_elements;
  wa->attr_var_count = wa->set_elements;
  wa->dummy_column_flag = wa->scalar.dummy_row ? 1 : 0;
  wa->posd_row_count = g.posd_count;
  wa->sdp_constraint_count = g.symmetry_rows;
  wa->row_sense_block = wa->row_int_block[kRowFieldType];
  wa->var_integer_block = wa->elem_type_block;
  wa->var_lower_bound_block = wa->elem_lower_block;
  wa->var_upper_bound_block = wa->elem_upper_block;
  wa->var_redcost_block = wa->elem_redcost_block;
  wa->gen_col_start_block = wa->generated.column_starts;
  // The fixed variables of each row, for the duals of the solved-out rows.
  wa->row_fixed_start_block = g.row_var_start;
  wa->row_fixed_var_block = g.row_var_list;
  wa->gen_nonzero_count = g.nonzeros;
  wa->num_nonlinear_nonzeros = g.nonlinear_nonzeros;
  wa->engine_int_var_count = g.integer_count;
  wa->added_int_col_count = wa->added_int_col_count_gen = 0;
}

}  // namespace

int tvr_engine_row_of_solver_row(int32_t *heap, EngineWorkArea *wa, int r) {
  const GeneratorMaps &maps = wa->gen_maps;
  if (r == -1) return maps.objective_row;
  int d = tvr_dummy_row_index(wa);
  if (d >= 0 && r == d) return 0;
  if (d >= 0 && r > d) --r;
  int p = maps.solved_out + (maps.objective_row != 0 ? 1 : 0) + 1 + r;
  if (r < 0 || p > maps.last_row || maps.row_order <= 0) return 0;
  EngineHeapLock lock;
  return TvrStore{heap, wa}.get(maps.row_order, p);
}

bool tvr_load_generated(int32_t *heap, EngineWorkArea *wa) {
  Loader L{heap, wa};
  GeneratorState &g = wa->gen;
  GeneratorMaps &maps = wa->gen_maps;
  g.nonlinear_vars = g.nonlinear_rows = g.quadratic_nonzeros = g.nonlinear_nonzeros = 0;
  passparamstoapi_(wa);
  passapisetparams_(heap, wa);
  int rc = VQsetCallback(L.model(), generic_callback, wa);
  if (rc != 0) return L.api_fail(rc, "VQsetCallback");
  windoz_();
  VQsetModelIntParameter(L.model(), VQ_IPARAM_INSTRUCT_LOADTYPE, g.load_type);

  if (maps.generated_vars > 0 || L.explicit_rows() > 0) {
    bool loaded = false;
    if (!L.generate_rows(loaded)) return false;
    if (!loaded && !L.load_lists()) return false;
    g.in_generation = 0;
    int s = 0;
    passprioritiestoapi_(heap, wa, s);
    if (s == 1) return L.fail(0);
    if (s == 2) return L.fail(191);
    if (wa->scalar.convex_count > 0) {
      loadconvexrows_(heap, wa, s);
      if (wa->trace_level >= 1) {
        char line[80];
        std::snprintf(line, sizeof line, "  NUMBER OF CONVEX ROWS: %12d", wa->scalar.convex_count);
        tvr_print(wa, wa->output_stream, line);
      }
      if (s > 0) return L.api_fail(s, "VQsetConstraintProperty");
    }
    if (!L.sets() || !L.counts()) return false;
    if ((tvr_highest_stage(wa) >= 0 || wa->ccp_names.count > 0) && !loadstochastic_(heap, wa)) return false;
    if (!L.readback()) return false;
  }
  if (!L.semicontinuous()) return false;
  for (int code = 1; code <= 8; ++code) {
    int values[8] = {g.solver_vars - (wa->scalar.dummy_row ? 1 : 0),
                     g.solver_rows + (L.has_objective() ? 1 : 0) - (wa->scalar.dummy_row ? 1 : 0) - 1,
                     g.nonzeros, g.integer_count, g.nonlinear_nonzeros, g.nonlinear_rows, g.nonlinear_vars,
                     g.model_class};
    L.status(-code, values[code - 1]);
  }
  publish(heap, wa);
  GeneratedModel &gm = wa->generated;
  if (gm.m > 0 && gm.n > 0 && gm.column_starts > 0) {
    double largest = 0, smallest = 0;
    int lr = 0, lc = 0, sr = 0, sc = 0;
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    checkscale_(heap, wa, st.dbls(gm.coefficients), st.ints(gm.column_starts), st.ints(gm.row_numbers),
                st.dbls(gm.rhs), 1, largest, lr, lc, smallest, sr, sc);
  }
  return true;
}
