// The model generator's part of the work area beside its row and variable
// orders (GeneratorMaps): the counts that the driver and the loading
// phases keep, the arrays built from the executor's declaration tables for
// the solver library, the solver counts and class of the loaded model, and
// the sensitivity ranges read back for the range report.
// Every block is a heap block held by handle (0: none) unless said otherwise.
#pragma once

#include <cstdint>

// Model class codes of the loaded model.
enum GeneratorModelClass : int {
  kClassLP = 1, kClassPILP, kClassMILP, kClassQP, kClassPIQP, kClassMIQP, kClassNLP, kClassPINLP, kClassMINLP
};

struct GeneratorState {
  // The copy of the model text the last complete generation saw (bytes).
  int saved_text_block = 0;
  int saved_text_length = 0;

  // Parameters: the variables after the generated ones in the variable
  // order (the orders themselves are the work area's GeneratorMaps).
  int parameter_count = 0;

  // The distinct variables of each generated row (list, and rows + 1
  // starts), as the structural analysis files them.
  int row_var_list = 0;
  int row_var_start = 0;

  // No-substitution marks (bytes, one per variable) and their count; the
  // non-unique-root pairs (row, variable) the analysis found.
  int nosub_marks = 0;
  int nosub_count = 0;
  int nonunique_block = 0;
  int nonunique_count = 0;
  // Variables of semidefinite matrices and of all-different lists (bytes,
  // one per variable, 1 = never solved for), built by the reduction.
  int posd_marks = 0;
  int alldiff_marks = 0;

  // Flags.
  int in_generation = 0;               // messages about rows carry no text pointer
  int error_row = 0;                   // -1: the error value names a row
  int load_type = 0;                   // instruction-list load type of the solver model
  int force_regeneration = 0;          // the next request regenerates whatever changed
  int symmetry_rows = 0;               // rows appended beside the semidefinite rows
  int posd_count = 0;                  // semidefinite restrictions of the model
  int posd_attrs = 0;                  // ints: the attribute of each @POSD statement
  // Row records the structural analysis assigns once their rows exist:
  // the block id of each row (ints, row capacity; 0 none) with the count
  // of assignments, and the memberships of the chance-constrained sets as
  // (engine row, set number) pairs in the order their statements ran. The
  // stage records go to the work area's per-row stage table.
  int block_row_table = 0, block_row_count = 0;
  int chance_rows = 0, chance_sets = 0, chance_count = 0;

  // Counts of the loaded solver model.
  int solver_vars = 0;      // V
  int solver_rows = 0;      // constraints + 1
  int nonzeros = 0;
  int quadratic_nonzeros = 0;
  int nonlinear_nonzeros = 0;
  int integer_count = 0;
  int nonlinear_rows = 0;
  int nonlinear_vars = 0;
  int model_class = 0;
  int empty_columns = 0;

  // Arrays formatsos_ builds from the executor's declaration tables for
  // the solver library: type bytes, S + 1 begins, E columns.
  int sos_type_chars = 0, sos_begins = 0, sos_columns = 0;
  // Arrays formatalldiff_ builds: A sizes, A begins, D columns.
  int ad_sizes = 0, ad_begins = 0, ad_columns = 0;

  // Sensitivity ranges of the last solution (doubles): V objective entries,
  // R right-hand-side entries (entry i + 1: constraint i).
  int range_obj_inc = 0, range_obj_dec = 0, range_rhs_inc = 0, range_rhs_dec = 0;
};
