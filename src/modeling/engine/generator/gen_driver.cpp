// The generation driver: genmod_ decides whether a solve request must
// generate the model at all (an unchanged model is not generated again) and
// compiles it when asked; generate_ allocates the sets, prepares the
// variable tables, runs the structural analysis (restarting it while fixed
// rows have non-unique roots), orders the variables as solved-out, explicit
// and parameters, and hands over to the loading phases. The saved copy of
// the model text is what tells a later request that nothing changed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/generator/generator_internal.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "varko.h"

namespace {

// Message of each error code 1..152 of the structural analysis; 142 (the
// text for an unexpected error) where a code has none of its own.
constexpr int kAnalyzerMessages[153] = {
    142, 62,  63,  65,  70,  269, 67,  69,  142, 353, 71,  279, 73,  74,  75,  64,  142, 68,  87,  142,  // 0-19
    225, 175, 121, 221, 0,   217, 184, 222, 236, 216, 212, 257, 258, 261, 90,  109, 262, 267, 268, 72,   // 20-39
    147, 66,  33,  143, 226, 149, 30,  48,  53,  227, 54,  164, 34,  36,  27,  163, 177, 154, 40,  159,  // 40-59
    102, 133, 141, 142, 167, 162, 166, 126, 38,  45,  124, 16,  55,  56,  57,  29,  156, 59,  138, 139,  // 60-79
    7,   144, 107, 283, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297, 298, 299, 300, 301,  // 80-99
    302, 312, 313, 314, 320, 85,  255, 306, 183, 224, 105, 149, 47,  329, 330, 331, 335, 338, 339, 100,  // 100-119
    247, 315, 355, 356, 358, 361, 191, 94,  365, 366, 238, 239, 240, 368, 369, 370, 371, 186, 187, 188,  // 120-139
    373, 360, 154, 154, 376, 377, 379, 380, 381, 382, 384, 383, 386};                                 // 140-152

void print(EngineWorkArea *wa, const char *text) { tvr_print(wa, wa->output_stream, text); }

void print_int(EngineWorkArea *wa, const char *label, int value) {
  char line[160];
  std::snprintf(line, sizeof line, " %s%12d", label, value);
  print(wa, line);
}

// The interrupt check between phases: 0 to go on, else the message raised.
int interrupt_message(EngineWorkArea *wa) {
  switch (interruptcheck_ui_(wa)) {
    case 1:
    case 4: return 73;
    case 2: return 90;
    case 3: return 109;
    default: return 0;
  }
}

struct GenerateRun {
  int32_t *heap;
  EngineWorkArea *wa;
  int scratch = 0;  // the driver's local block

  // Raises message n; the run then fails.
  bool fail(int n) {
    errmsh_(heap, wa, n);
    return false;
  }
  bool interrupted() {
    int m = interrupt_message(wa);
    if (m == 0) return false;
    errmsh_(heap, wa, m);
    return true;
  }
  void post(int code, int value) { statupd_(&wa->env, code, value); }

  bool allocate_sets(int submodelCount, const int *submodels);
  bool variable_tables();
  bool mark_nonunique();
  bool separate_fixed_lists();
  bool order_variables();
  bool run(int submodelCount, const int *submodels);
};

// Sets named by the main model and by each requested submodel are generated.
// The set-use lists are the compiler's; while it keeps none, every declared
// set is allocated for the main model.
bool GenerateRun::allocate_sets(int, const int *) {
  int count = wa->set_count;
  for (int j = 1; j <= count; ++j) {
    if (wa->trace_level >= 2) {
      char name[kTvrNameLength + 1] = {};
      int len = 0;
      if (wa->set_names.names > 0) {
        EngineHeapLock lock;
        getnam2_(reinterpret_cast<const char *>(tvr_block(heap, wa, wa->set_names.names)), j, kTvrNameLength, name,
                 len);
      }
      char line[200];
      std::snprintf(line, sizeof line, " FOR SUBM: %12d ALLOCATING SET IN GENERATOR: %12d %.*s", -1, -1, len, name);
      print(wa, line);
    }
    if (allocset_(heap, wa, j) != 0) {
      wa->MessageInt1 = j;
      return fail(177);
    }
  }
  return true;
}

bool GenerateRun::variable_tables() {
  compressvars_(heap, wa);
  const int n = wa->variable_count;
  GeneratorMaps &maps = wa->gen_maps;
  int count = std::max(n, 1), status = 0;
  setblk_(2, count, heap, wa, maps.var_order, status);
  if (status == 0) {
    count = std::max(n, 1);
    setblk_(2, count, heap, wa, maps.var_position, status);
  }
  if (status != 0) return fail(0);
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  for (int v = 1; v <= n; ++v) {
    st.put(maps.var_order, v, v);
    st.put(maps.var_position, v, v);
    if (wa->var_kind_block > 0 && st.get(wa->var_kind_block, v) == 4) st.put(wa->var_kind_block, v, 0);
    if (wa->elem_type_block > 0) st.put(wa->elem_type_block, v, 0);
    setdefbounds_(heap, wa, v);
  }
  return true;
}

// Marks the variables of the non-unique-root pairs so that the next
// analysis leaves them alone.
bool GenerateRun::mark_nonunique() {
  GeneratorState &g = wa->gen;
  const int n = wa->variable_count;
  if (g.nosub_count == 0 || g.nosub_marks <= 0) {
    int bytes = std::max(n, 1), status = 0;
    setblk_(1, bytes, heap, wa, g.nosub_marks, status);
    if (status != 0) return fail(0);
    EngineHeapLock lock;
    std::memset(tvr_block(heap, wa, g.nosub_marks), 0, size_t(std::max(n, 1)));
  }
  for (int k = 1; k <= g.nonunique_count; ++k) {
    int v = 0;
    {
      EngineHeapLock lock;
      v = TvrStore{heap, wa}.get(g.nonunique_block, 2 * k);
      if (v >= 1 && v <= n) TvrStore{heap, wa}.chars(g.nosub_marks)[v - 1] = 1;
    }
    if (wa->trace_level >= 1) {
      char name[201];
      int len = 200;
      vdx2nh_(heap, wa, v, name, len);
      while (len > 0 && name[len - 1] == ' ') --len;
      char line[300];
      std::snprintf(line, sizeof line, "UNABLE TO SUB OUT %.*s DUE TO NON-UNIQUE ROOTS...", len, name);
      print(wa, line);
    }
  }
  g.nosub_count += g.nonunique_count;
  g.nonunique_count = 0;
  return true;
}

// Keeps in each row's variable list only its fixed variables, in place.
bool GenerateRun::separate_fixed_lists() {
  GeneratorState &g = wa->gen;
  GeneratorMaps &maps = wa->gen_maps;
  if (g.row_var_list <= 0 || g.row_var_start <= 0 || maps.var_position <= 0) return true;
  const int rows = wa->row_count;
  int total = 0;
  {
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    int next = 1;
    for (int r = 1; r <= rows; ++r) {
      int a = st.get(g.row_var_start, r), b = st.get(g.row_var_start, r + 1);
      st.put(g.row_var_start, r, next);
      for (int k = a; k < b; ++k) {
        int v = st.get(g.row_var_list, k);
        if (v >= 1 && v <= wa->variable_count && st.get(maps.var_position, v) <= maps.solved_out)
          st.put(g.row_var_list, next++, v);
      }
    }
    st.put(g.row_var_start, rows + 1, next);
    total = next - 1;
    for (int p = 1; p <= maps.solved_out; ++p)
      if (wa->elem_redcost_block > 0) st.dput(wa->elem_redcost_block, st.get(maps.var_order, p), 0.0);
  }
  int size = total + 1, status = 0;
  setblk_(2, size, heap, wa, g.row_var_list, status);
  return true;
}

// Positions after the solved-out variables: explicit variables first in
// their order, then the parameters (kinds 5 and 6), reversed.
bool GenerateRun::order_variables() {
  GeneratorMaps &maps = wa->gen_maps;
  const int n = wa->variable_count, F = maps.solved_out;
  int explicitCount = 0, params = 0;
  int size = std::max(n - F, 1), status = 0;
  setblk_(2, size, heap, wa, scratch, status);
  if (status != 0) return fail(0);
  {
    EngineHeapLock lock;
    TvrStore st{heap, wa};
    for (int p = F + 1; p <= n; ++p) {
      int v = st.get(maps.var_order, p);
      int kind = wa->var_kind_block > 0 ? st.get(wa->var_kind_block, v) : 0;
      if (kind == 5 || kind == 6) {
        st.put(scratch, n - F - params, v);
        ++params;
      } else {
        st.put(scratch, ++explicitCount, v);
      }
    }
    for (int k = 1; k <= n - F; ++k) {
      int v = st.get(scratch, k);
      st.put(maps.var_order, F + k, v);
      st.put(maps.var_position, v, F + k);
    }
  }
  if (params > 0) post(1, n - F - params);
  maps.generated_vars = explicitCount;
  wa->gen.parameter_count = params;
  post(-1, explicitCount);
  post(-2, maps.last_row - F);
  rlsblk_(wa, scratch);
  return !interrupted();
}

bool GenerateRun::run(int submodelCount, const int *submodels) {
  GeneratorState &g = wa->gen;
  g.nosub_count = 0;
  for (;;) {
    // Restart point: everything but the no-substitution marks is rebuilt.
    wa->model_status = 12;
    scratch = 0;
    wa->declarations.negativePriority = 0;
    if (interrupted()) return false;
    int keepMarks = g.nosub_marks;
    g.nosub_marks = 0;
    rlsgenerated_(heap, wa);
    g.nosub_marks = keepMarks;
    // The solver environment is made on first use; CLRAPI rebuilds it.
    if (wa->settings.CLRAPI >= 1 || !wa->solver_env) {
      if (createvarko_(wa) == 0) {
        tvr_set_message_text(wa->MessageText2, "VQcreateEnv", 11);
        return fail(191);
      }
      if (wa->settings.CLRAPI >= 1 && wa->settings.TERSEO < 1) print(wa, " API environment cleared.");
    }
    if (createmodel_(wa) > 0) return fail(191);
    if (!allocate_sets(submodelCount, submodels)) return false;
    if (!variable_tables()) return false;
    if (wa->runtime_data_count > 0) {
      int result = 0;
      getrti_(heap, wa, 1, result);
      rlsblk_(wa, wa->runtime_data_block);
      wa->runtime_data_count = 0;
      if (result > 0) return fail(73);
    }
    if (wa->trace_level >= 1) {
      shoset_(heap, wa);
      shoins_(heap, wa);
      shoprocs_(heap, wa);
      blankl_(wa, wa->output_stream, 1);
    }
    if (wa->trace_level >= 2) {
      blankl_(wa, wa->output_stream, 1);
      char line[160];
      std::snprintf(line, sizeof line, "  SET HASH COLLISIONS=%10d   TOTAL LOOKUPS=%12d   SET REHASHSES=%6d",
                    wa->set_collisions, wa->set_lookups, wa->set_rehashes);
      print(wa, line);
      blankl_(wa, wa->output_stream, 1);
    }
    if (wa->settings.CHKDUP == 1) {
      if (wa->trace_level >= 2) print(wa, "CHECK FOR DUPE NAMES...");
      chkdup_(heap, wa);
    }
    if (wa->trace_level >= 2) print(wa, "CALL STRUCTURAL ANALYZER...");
    int nerr = 0;
    struck_p_(heap, wa, submodelCount, submodels, 0, nerr);
    if (nerr == 41 && g.nonunique_count >= 1 && wa->settings.SUBOUT >= 1) {
      if (wa->trace_level >= 1) print(wa, "NON-UNIQUE ROOTS FOUND...RESTARTING REDUCTION...");
      if (!mark_nonunique()) return false;
      continue;
    }
    if (wa->trace_level >= 2) {
      print_int(wa, "BACK FROM STRUCTURAL ANALYZER, NERR:", nerr);
      print_int(wa, "FIXED VARIABLE COUNT:", wa->gen_maps.solved_out);
    }
    if (interrupted()) return false;
    if (nerr > 0) {
      g.in_generation = 1;
      int m = tvr_analyzer_message(nerr);
      if (nerr != 41) {
        errmsh_(heap, wa, m);
        // An arithmetic error with a known row also names the row.
        if (nerr == 39 && wa->MessageInt0 > 0) {
          g.error_row = -1;
          errmsh_(heap, wa, 86);
        }
        return false;
      }
      errmsh_(heap, wa, 66);
      g.in_generation = 0;
    }
    g.error_row = 0;
    break;
  }

  const int rows = wa->row_count;
  if (wa->trace_level >= 2) print(wa, "FREEING UP UNUSED CONSTRAINT SPACE...");
  if (rows + 1 < wa->row_capacity && setrowmemblocks_(heap, wa, rows + 1) == 0) wa->row_capacity = rows + 1;
  if (wa->trace_level >= 2) print(wa, "SEPARATING EXP & FIXED COL LISTS...");
  if (!separate_fixed_lists()) return false;
  if (wa->trace_level >= 2) print(wa, "PERMUTING PARAMS TO END OF VAR LISTS...");
  if (!order_variables()) return false;
  if (wa->trace_level >= 2) {
    print_int(wa, "FINAL EXPLICIT VAR COUNT:", wa->gen_maps.generated_vars);
    print_int(wa, "FINAL EXPLICIT ROW COUNT:", wa->gen_maps.last_row - wa->gen_maps.solved_out);
    print(wa, "CALL MATRIX GENERATOR...");
  }
  windoz_();
  if (interrupted()) return false;
  if (!tvr_load_generated(heap, wa)) return false;
  int handle = g.saved_text_block, length = 0;
  savmod_(heap, wa, handle, length);
  g.saved_text_block = handle;
  g.saved_text_length = length;
  if (interrupted()) return false;
  if (wa->declarations.negativePriority && wa->settings.TERSEO == 0) {
    blankl_(wa, wa->output_stream, 1);
    print(wa, " Warning: Negative branching priority replaced by 0.");
    blankl_(wa, wa->output_stream, 1);
  }
  return true;
}

}  // namespace

int tvr_analyzer_message(int code) {
  if (code < 1 || code > 152) return 142;
  return kAnalyzerMessages[code];
}

int tvr_scalarizer_message(int status, bool rowByRow) {
  switch (status) {
    case 0: return 0;
    case 1: return 0;
    case 2:
    case 3:
    case 4: return 85;
    case 5: return 77;
    case 6: return 175;
    case 7: return 191;
    case 8: return 235;
    case 9: return 73;
    case 10: return 90;
    case 11: return 109;
    case 12: return 197;
    case 13: return 346;
    case 14: return 347;
    case 15: return 67;
    case 16: return rowByRow ? 86 : 217;
    default: return 142;
  }
}

int needtogenerate_(int32_t *heap, EngineWorkArea *wa) {
  const GeneratorState &g = wa->gen;
  if (wa->settings.MREGEN > 1) return kTvrTrue;
  if (g.saved_text_block <= 0 || g.saved_text_length <= 0) return kTvrTrue;
  if (g.force_regeneration || criticalgenoptschanged_(wa)) return kTvrTrue;
  if (wa->settings.LOWMEM > 0) return kTvrTrue;
  if (!compare_(heap, wa, g.saved_text_block, g.saved_text_length)) return kTvrTrue;
  if (wa->settings.MREGEN == 1 && wa->compile.volatileReferenceCount > 0) return kTvrTrue;
  return 0;
}

int createmodel_(EngineWorkArea *wa) {
  if (wa->solver_model) {
    pVQmodel m = static_cast<pVQmodel>(wa->solver_model);
    int rc = VQdeleteModel(&m);
    if (rc != 0) {
      wa->MessageInt0 = rc;
      tvr_set_message_text(wa->MessageText2, "VQdeleteModel", 13);
      return 3;
    }
  }
  wa->solver_model = nullptr;
  int rc = 0;
  pVQmodel m = wa->solver_env ? VQcreateModel(static_cast<pVQenv>(wa->solver_env), &rc) : nullptr;
  if (!m) {
    wa->MessageInt0 = rc != 0 ? rc : 2009;
    tvr_set_message_text(wa->MessageText2, "VQcreateModel", 13);
    return 1;
  }
  wa->solver_model = m;
  if (solverlogcallb_(wa) != 0) return 2;
  return 0;
}

int generate_(int32_t *heap, EngineWorkArea *wa, int submodelCount, const int *submodels) {
  GenerateRun run{heap, wa};
  bool ok = run.run(submodelCount, submodels);
  // Clean-up of every exit.
  GeneratorState &g = wa->gen;
  rlsblk_(wa, run.scratch);
  rlsblk_(wa, g.nosub_marks);
  g.nosub_count = 0;
  windoz_();
  g.error_row = 0;
  g.in_generation = 0;
  if (ok) {
    wa->generated_flag = 1;
    if (wa->settings.LNRISE > 1 && wa->stage_count >= 1) errmsh_(heap, wa, 308);
  }
  return ok ? kTvrTrue : 0;
}

int genmod_(int32_t *heap, EngineWorkArea *wa, int submodelCount, const int *submodels, int noCompile, int &skipped,
            int compileArg) {
  if (modelisempty_(heap, wa, 1)) return kTvrTrue;
  if (!needtogenerate_(heap, wa)) {
    if (wa->trace_level >= 2) print(wa, "MODELS COMPARE ... SKIPPING MODEL GENERATION...");
    skipped = -1;
    return kTvrTrue;
  }
  if (wa->trace_level >= 2) print(wa, "BEGIN MODEL GENERATION...");
  skipped = 0;
  // Released before anything else: a failure from here on leaves no copy,
  // so the next request generates again.
  rlsblk_(wa, wa->gen.saved_text_block);
  wa->gen.saved_text_length = 0;
  wa->gen.force_regeneration = 0;
  savecriticalgenopts_(wa);
  if (!(noCompile & 1) && !compile_(heap, wa, compileArg)) return 0;
  // The solve driver counts the generations of its request.
  if (wa->generation_count < 1 && !generate_(heap, wa, submodelCount, submodels)) return 0;
  if (wa->trace_level >= 1) {
    blankl_(wa, wa->output_stream, 1);
    print(wa, "   STAGE DETERMINATION AFTER COMPILATION:");
    compressvars_(heap, wa);
    shostages_(heap, wa);
  }
  return kTvrTrue;
}

void tvr_release_generator_state(EngineWorkArea *wa) {
  GeneratorState &g = wa->gen;
  freesosarrays_(wa);
  freeranges_(wa);
  for (int *h : {&g.row_var_list, &g.row_var_start, &g.nonunique_block, &g.posd_marks, &g.alldiff_marks,
                 &g.block_row_table, &g.chance_rows, &g.chance_sets})
    rlsblk_(wa, *h);
  g.block_row_count = g.chance_count = 0;
  g.nonunique_count = 0;
  g.parameter_count = 0;
  g.solver_vars = g.solver_rows = g.nonzeros = g.quadratic_nonzeros = g.nonlinear_nonzeros = 0;
  g.integer_count = g.nonlinear_rows = g.nonlinear_vars = g.model_class = g.empty_columns = 0;
  g.symmetry_rows = 0;
  // The solve driver's view of the model points into the released blocks.
  for (int *h : {&wa->row_sense_block,
                 &wa->var_integer_block, &wa->var_lower_bound_block, &wa->var_upper_bound_block,
                 &wa->var_redcost_block, &wa->gen_col_start_block, &wa->row_fixed_start_block,
                 &wa->row_fixed_var_block})
    *h = 0;
  wa->num_vars = wa->num_rows = wa->num_int_vars = wa->binary_var_count = 0;
  wa->num_nonlinear_vars = wa->num_nonlinear_rows = wa->gen_nonzero_count = wa->num_nonlinear_nonzeros = 0;
  wa->engine_int_var_count = wa->added_int_col_count = wa->added_int_col_count_gen = 0;
  wa->dummy_column_flag = 0;
  // The declarations are gathered again while the model's statements run.
  tvr_release_declarations(wa);
}
