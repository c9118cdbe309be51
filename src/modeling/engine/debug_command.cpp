// DEBUG: explains why the current model is infeasible or unbounded. It
// generates and loads the model, solves it quietly when its status is not
// known yet, asks the solver library for an irreducible infeasible (or
// unbounded) set and prints its rows, bounds or variables, sufficient members
// first. Two forms: statements of the modelling language (TERSEO 0) or plain
// lists. Every exit restores the settings it changed and releases its blocks.
#include <algorithm>
#include <cstring>
#include <string>

#include "modeling/api/engine_env.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_bindings.h"
#include "varko.h"

namespace {

constexpr int kRowNameRoom = 800;
constexpr int kVarNameRoom = 200;

bool interrupted_code(int code) {
  return code == VQERR_ITER_LIMIT || code == VQERR_TIME_LIMIT || code == VQERR_USER_INTERRUPT;
}

struct DebugRun {
  int32_t *heap;
  EngineWorkArea *wa;
  bool verbose;
  int blocks[5] = {};  // rows, columns, bound types, lower bounds, upper bounds
  enum { kRows, kCols, kTypes, kLower, kUpper };

  std::FILE *out() const { return wa->output_stream; }
  void line(const std::string &s) { lprint_(wa, out(), s.c_str(), int(s.size())); }
  void blank() { blankl_(wa, out(), 1); }
  void heading(const char *terse, const char *verbose_) { line(verbose ? verbose_ : terse); }
  void library_error(const char *routine, int code) {
    tvr_set_message_text(wa->MessageText2, routine, int(std::strlen(routine)));
    wa->MessageInt0 = code;
    errmsh_(heap, wa, 191);
  }
  int32_t *ints(int b) { return tvr_block(heap, wa, blocks[b]); }
  double *dbls(int b) { return reinterpret_cast<double *>(tvr_block(heap, wa, blocks[b])); }
  bool take(int b, int code, int64_t count) {
    if (count > kTvrMaxInt) return false;
    int n = int(std::max<int64_t>(count, 1)), status = 0;
    setblk_(code, n, heap, wa, blocks[b], status);
    return status == 0 && blocks[b] > 0;
  }

  std::string var_name(int column) {
    int v = apivndx2tvrndx_(0, wa, column);
    char text[kVarNameRoom];
    int len = kVarNameRoom;
    vdx2nh_(heap, wa, v, text, len);
    while (len > 0 && (text[len - 1] == ' ' || text[len - 1] == '\0')) --len;
    return std::string(text, size_t(len));
  }

  // The name as a scalar name of the language: X( A, B) becomes X_A_B.
  static std::string scalar_name(std::string name) {
    if (!name.empty() && name.back() == ')') name.pop_back();
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    char buf[kVarNameRoom + 2];
    int len = int(std::min<size_t>(name.size(), kVarNameRoom));
    std::memcpy(buf, name.data(), size_t(len));
    int unchanged = 0;
    fixaname_(buf, len, 1, unchanged);
    return std::string(buf, size_t(std::max(len, 0)));
  }

  void bound_line(int column, int type) {
    int v = apivndx2tvrndx_(0, wa, column);
    std::string name = var_name(column);
    if (verbose) name = scalar_name(name);
    double value = type == -1 ? dbls(kLower)[column] : dbls(kUpper)[column];
    bool binary = false;
    if (v >= 1 && v <= wa->element_capacity && wa->elem_type_block > 0 && wa->elem_lower_block > 0 &&
        wa->elem_upper_block > 0) {
      TvrStore st{heap, wa};
      binary = st.get(wa->elem_type_block, v) == 1 && st.dget(wa->elem_lower_block, v) == 0.0 &&
               st.dget(wa->elem_upper_block, v) == 1.0 && (value == 0.0 || value == 1.0);
    }
    if (binary) {
      line("   @BIN( " + name + ");");
      return;
    }
    char digits[24];
    int count = 0;
    nm2txt_(value, digits, count);
    std::string text = "   " + name + " " + (type == -1 ? ">=" : "<=") + " " + (value < 0 ? "-" : " ") +
                       std::string(digits + 24 - count, size_t(count)) + ";";
    line(text);
  }

  // Prints the rows of the set; false when printing a row failed.
  bool rows(int nSuf, int nAll) {
    if (nSuf > 0) {
      blank();
      heading(" Sufficient Rows:", " !Sufficient Rows:");
      heading(" (Dropping any sufficient row will make the model feasible.)",
              " (Dropping any sufficient row will make the model feasible.);");
    }
    for (int i = 0; i < nAll; ++i) {
      if (i == nSuf) {
        blank();
        heading(" Necessary Rows:", " !Necessary Rows:");
        if (wa->generated.integer_count <= 0) {
          line(" (If none of the necessary and sufficient rows are dropped,");
          heading("  then the model remains infeasible.)", "  then the model remains infeasible.);");
        } else {
          line(" (If none of the necessary and sufficient rows, or integrality");
          heading("  requirements are dropped, then the model remains infeasible.)",
                  "  requirements are dropped, then the model remains infeasible.);");
        }
      }
      int row = ints(kRows)[i];
      if (verbose) {
        lprintlf_(wa, out(), "  ", 0, 2);
        int status = tvr_solve_bindings().display_generated_row(wa, row + 2);
        if (status != 0) {
          static const int kMessage[6] = {0, 0, 191, 175, 327, 85};
          if (status == 2)
            library_error("displaygeneratedrow", VQERR_NOT_SUPPORTED);
          else
            errmsh_(heap, wa, status >= 1 && status <= 5 ? kMessage[status] : 0);
          return false;
        }
      } else {
        char text[kRowNameRoom];
        int len = kRowNameRoom;
        rdx2nh_(heap, wa, apirndx2tvrndx_(0, wa, row), text, len);
        line("   " + std::string(text, size_t(std::max(len, 0))));
      }
    }
    return true;
  }

  void bounds(int nSuf, int nAll) {
    if (nSuf > 0) {
      blank();
      heading(" Sufficient Variable Bounds:", " !Sufficient Variable Bounds:");
      heading(" (Dropping any sufficient bound will make the model feasible.)",
              " (Dropping any sufficient bound will make the model feasible.);");
    }
    for (int i = 0; i < nAll; ++i) {
      if (i == nSuf) {
        blank();
        heading(" Necessary Variable Bounds:", " !Necessary Variable Bounds:");
        line(" (If none of the necessary and sufficient bounds are dropped,");
        heading("  then the model remains infeasible.)", "  then the model remains infeasible.);");
      }
      bound_line(ints(kCols)[i], ints(kTypes)[i]);
    }
  }

  void variables(int nSuf, int nAll) {
    if (nSuf > 0) {
      line(" Sufficient Variables:");
      line(" (Dropping any sufficient variable will make the model bounded.)");
    }
    for (int i = 0; i < nAll; ++i) {
      if (i == nSuf) {
        blank();
        line(" Necessary Variables:");
        line(" (If none of the necessary and sufficient variables are dropped,");
        line("  then the model remains unbounded.)");
      }
      line("   " + var_name(ints(kCols)[i]));
    }
  }

  void analyse(bool procedure, int n, const int *list);
};

void DebugRun::analyse(bool procedure, int n, const int *list) {
  const TvrSolveBindings &b = tvr_solve_bindings();
  EngineSettings &set = wa->settings;
  if (wa->model_text_line_count <= 0) {
    errmsh_(heap, wa, 5);
    return;
  }
  auto generate = [&]() {
    int terse = set.TERSEO;
    if (procedure) set.TERSEO = std::max(set.TERSEO, 1);
    int r = b.solver(heap, wa, procedure ? 8 : 5, n, list);
    set.TERSEO = terse;
    return (r & 1) != 0;
  };
  int mregen = set.MREGEN, lnrise = set.LNRISE;
  set.MREGEN = 2;
  set.LNRISE = 1;
  bool generated = generate();
  set.LNRISE = lnrise;
  if (!generated && set.SUBOUT > 0 && wa->LastMessageNumber == 72) {
    int subout = set.SUBOUT;
    set.SUBOUT = 0;
    generated = generate();
    set.SUBOUT = subout;
  }
  set.MREGEN = mregen;
  if (!generated) {
    errmsh_(heap, wa, 88);
    return;
  }
  if (wa->generated.m <= 0 && wa->generated.n <= 0) {
    errmsh_(heap, wa, 123);
    return;
  }
  if (!wa->solver_model) {
    errmsh_(heap, wa, 88);
    return;
  }
  auto debuggable = [&] {
    int s = wa->model_status;
    return s == VQ_STATUS_INFEASIBLE || s == VQ_STATUS_LOCAL_INFEASIBLE || s == VQ_STATUS_UNBOUNDED;
  };
  int error = b.set_model_status(wa);
  if (error != 0 || !debuggable()) {
    wa->solve_termination = 0;
    b.solver(heap, wa, -1, 0, nullptr);
    switch (wa->solve_termination) {
      case 1: errmsh_(heap, wa, 73); return;
      case 2: errmsh_(heap, wa, 90); return;
      case 3: errmsh_(heap, wa, 109); return;
      default: break;
    }
    error = b.set_model_status(wa);
    if (error != 0) {
      library_error("VQgetInfoI", error);
      return;
    }
  }
  if (!debuggable()) {
    errmsh_(heap, wa, 123);
    return;
  }
  if (wa->stochastic_mode >= 0) {
    errmsh_(heap, wa, 354);
    return;
  }
  int nVars = 0, nCons = 0;
  error = b.get_dimensions(wa->solver_model, &nVars, &nCons);
  if (error != 0) {
    library_error("VQgetDimensions", error);
    return;
  }
  nVars = std::max(nVars, 0);
  nCons = std::max(nCons, 0);
  // Both bounds of one column may belong to the set.
  int64_t boundRoom = 2 * int64_t(nVars);
  if (!take(kRows, 2, nCons) || !take(kCols, 2, boundRoom) || !take(kTypes, 2, boundRoom)) {
    errmsh_(heap, wa, 0);
    return;
  }
  b.set_callback(wa->solver_model, 1, wa);
  if (wa->env) wa->env->interrupt_flag.store(0);
  statupd_(&wa->env, 0, 0);
  b.prepare_run(wa);
  if (wa->trace_level >= 2) b.write_model_parameter(wa->solver_model, "TEVRO.PAR");
  vqbpost_(wa, "", " Debugging ...", 14);
  wa->solve_kind = 5;
  b.pass_parameters(wa);

  bool infeasible = wa->model_status != VQ_STATUS_UNBOUNDED;
  int nSufRows = 0, nRows = 0, nSuf = 0, nAll = 0;
  {
    EngineHeapLock lock;
    if (infeasible)
      error = b.find_iis(wa->solver_model, &nSufRows, &nRows, ints(kRows), &nSuf, &nAll, ints(kCols), ints(kTypes),
                         set.DBGLVL);
    else
      error = b.find_ius(wa->solver_model, &nSuf, &nAll, ints(kCols), set.DBGLVL);
  }
  if (error != 0 && !interrupted_code(error)) {
    library_error(infeasible ? "VQfindIIS" : "VQfindIUS", error);
    return;
  }
  // Counts beyond the blocks cannot be trusted.
  nRows = std::clamp(nRows, 0, nCons);
  nSufRows = std::clamp(nSufRows, 0, nRows);
  nAll = std::clamp<int64_t>(nAll, 0, infeasible ? boundRoom : nVars);
  nSuf = std::clamp(nSuf, 0, nAll);
  if (infeasible && nRows > 0) {
    blank();
    heading(" Constraints and bounds that cause an infeasibility:", " !Constraints and bounds that cause an infeasibility:;");
  }
  if (!infeasible && nAll > 0) {
    blank();
    line(" Variables that cause unboundedness:");
    blank();
  }
  b.update_final_status(wa);
  setpane0lock2_(wa, "", 0);
  if (interrupted_code(error)) {
    errmsh_(heap, wa, 233);
    interruptcheck_solver_(wa, error);
  }
  if (!procedure) clockstop_(wa);
  if (infeasible) {
    if (nRows > 0 && !rows(nSufRows, nRows)) return;
    if (nAll > 0) {
      if (!take(kLower, 6, nVars) || !take(kUpper, 6, nVars)) {
        errmsh_(heap, wa, 0);
        return;
      }
      int e = 0;
      {
        EngineHeapLock lock;
        e = b.get_lp_bounds(wa->solver_model, dbls(kLower), dbls(kUpper));
      }
      if (e != 0) {
        library_error("VQgetLPBounds", e);
        return;
      }
      // A column outside the model cannot be named.
      for (int i = 0; i < nAll; ++i)
        if (ints(kCols)[i] < 0 || ints(kCols)[i] >= nVars) ints(kCols)[i] = 0;
      bounds(nSuf, nAll);
    }
  } else if (nAll > 0) {
    variables(nSuf, nAll);
  }
  bool empty = infeasible ? (nRows == 0 && nAll == 0) : nAll == 0;
  if (empty) {
    int flag = 0;
    userinterrupt_(&wa->env, flag);
    if (flag == 0 && !interrupted_code(error)) errmsh_(heap, wa, 263);
  } else {
    blank();
  }
}

}  // namespace

int apirndx2tvrndx_(int, EngineWorkArea *wa, int index) {
  if (wa->generated.row_map <= 0 || !wa->heap_address) return -1;
  int64_t k = int64_t(index) + 1 + wa->generated.leading_offset + (wa->generated.objective_row_flag ? 1 : 0) - wa->generated.dropped_row_flag;
  EngineHeapLock lock;
  if (k < 1 || k > blocksize_(wa, wa->generated.row_map)) return -1;
  return TvrStore{wa->heap_address, wa}.get(wa->generated.row_map, int(k));
}

int apivndx2tvrndx_(int, EngineWorkArea *wa, int index) {
  if (wa->generated.variable_map <= 0 || !wa->heap_address) return -1;
  int64_t k = int64_t(index) + 1 + wa->generated.leading_offset;
  EngineHeapLock lock;
  if (k < 1 || k > blocksize_(wa, wa->generated.variable_map)) return -1;
  return TvrStore{wa->heap_address, wa}.get(wa->generated.variable_map, int(k));
}

void dodebug_(int32_t *heap, EngineWorkArea *wa, int flags, int n, const int *list) {
  bool procedure = (flags & 1) != 0;
  if (!procedure) clockreset20_(wa);
  int dbglvl = wa->settings.DBGLVL;
  int hold = wa->solver_log_hold;
  wa->solver_log_hold = 1;
  DebugRun run{heap, wa, wa->settings.TERSEO == 0};
  try {
    run.analyse(procedure, n, list);
  } catch (...) {
    for (int &h : run.blocks) rlsblk_(wa, h);
    tvr_solve_bindings().set_callback(wa->solver_model, 0, wa);
    wa->settings.DBGLVL = dbglvl;
    wa->solver_log_hold = hold;
    throw;
  }
  for (int &h : run.blocks) rlsblk_(wa, h);
  statupd_(&wa->env, 0, 1);
  if (wa->solver_model) tvr_solve_bindings().set_callback(wa->solver_model, 0, wa);
  wa->settings.DBGLVL = dbglvl;
  wa->solver_log_hold = hold;
  closesolverlog_(wa);
  if (!procedure) clockstop_(wa);
}
