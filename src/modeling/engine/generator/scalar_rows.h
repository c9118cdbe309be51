// The generated model in instruction-list form (ScalarRowList): every
// generated row as a postfix program in the solver library's instruction
// codes (1000 + i), back to back in one list, the numeric constants those
// programs refer to, the row directory, the objective entry, the variable
// arrays and the convex-row marks. The row evaluator writes it, the parallel
// scalarizer assembles it, and the loaders hand it to the solver library.
//
// GeneratorMaps is what the structural analysis leaves for the scalarizer:
// the row and variable orders, the number solved out and the counts the
// evaluator numbers variables by.
//
// The lists are C-memory blocks (setblkcm_: capacities in multiples of 32
// elements, contents kept on resize). The C-memory flag is kept because the
// parallel scalarizer refuses to run without it; both drivers build their
// lists in C memory.
#pragma once

#include <cstdint>

struct EngineWorkArea;

// Fields of the row table (EngineWorkArea::row_int_block) that the
// generator reads: the row's name reference (positive for a named row,
// whose index-value list holds the name subscripts in its first half), its
// type (objective -2 minimise, 2 maximise; constraint -1 >=, 0 =, 1 <=) and
// the 1-based code position of its expression.
enum GeneratorRowField : int { kRowFieldName = 0, kRowFieldType = 1, kRowFieldCode = 2 };

// Per-row table of random-parameter marks (EngineWorkArea::row_stoch_block),
// written while the model has stages.
constexpr int kRowStochRandomMark = 2;

struct ScalarRowList {
  // Global instruction list: every row back to back.
  int32_t *ins = nullptr;
  int ins_count = 0;
  int ins_capacity = 0;
  // Constants referred to by PUSHNUM operands (0-based).
  double *consts = nullptr;
  int const_count = 0;
  int const_capacity = 0;
  int const_base = 0;  // added to every PUSHNUM operand written by the add routines
  // Row directory of the constraint rows, 1-based entries in load order.
  int32_t *row_start = nullptr;   // 0-based word offset of the row's first word
  int32_t *row_length = nullptr;  // words of the row
  char *row_type = nullptr;       // 'G', 'L' or 'E'
  int row_count = 0;              // directory entries in use
  // Objective entry.
  int obj_start = 0;   // 0-based word offset
  int obj_length = 0;
  int obj_sense = 1;   // 1 minimise, -1 maximise
  // One constraint 'E' of two words (PUSHVAR n) and the extra variable n + 1
  // when the model has no generated variable or no constraint row.
  int dummy_row = 0;
  // Variable arrays, n + 1 entries (entry n + 1 is the extra variable).
  int var_count = 0;  // n
  char *var_type = nullptr;     // 'C', 'I', 'B'
  double *var_lower = nullptr;  // engine scale: infinity is 1e307
  double *var_upper = nullptr;
  int integer_count = 0;  // 'I' plus 'B'
  int binary_count = 0;
  // Per explicit row position the 1-based solver row (0 the objective),
  // built by the loaders and released with the lists.
  int32_t *solver_row_map = nullptr;
  int solver_row_map_count = 0;
  // Convex-row store: engine row and shape (1 convex, 2 concave).
  int32_t *convex_rows = nullptr;
  int32_t *convex_shapes = nullptr;
  int convex_count = 0;
  int convex_capacity = 0;
};

// What the structural analysis leaves for scalarization. Row positions
// 1..solved_out hold the defining rows of the fixed variables; positions
// solved_out + 1 .. last_row the rows to generate. Variable positions
// 1..solved_out are the fixed variables, solved_out + 1 .. solved_out +
// generated_vars the generated ones (random variables last among them).
struct GeneratorMaps {
  int solved_out = 0;      // s
  int last_row = 0;        // L
  int generated_vars = 0;  // n
  int random_vars = 0;     // r, the last r of the generated variables
  int objective_row = 0;   // engine row of the objective, 0 none
  int highest_stage = -1;  // -1 for a model without stages
  int row_order = 0;       // heap ints: position -> engine row
  int row_position = 0;    // heap ints: engine row -> position
  int var_order = 0;       // heap ints: position -> engine variable (element)
  int var_position = 0;    // heap ints: element -> position, 0 none
  int cmemory = 1;         // C-memory flag
  // Where a failing row stopped, for its message: the code position of the
  // failing instruction (both fields) and the set of a set used as a value.
  // Rows evaluated in parallel record these only when they are the first to
  // claim failure_claimed (0 -> 1), so the message names a row that failed.
  int error_position1 = 0;
  int error_position2 = 0;
  int error_set = 0;
  int failure_claimed = 0;
  // Text of an internal inconsistency met while generating ("MULTIPLE 0
  // PUSH", "INVALID INSTRUCTION CODE", "CORRUPT SYMBOLIC STACK"), null none.
  // The run fails with it; the process goes on.
  const char *internal_stop = nullptr;
};

// ---- List routines (error: 0, 1 heap exhausted, 2 C memory exhausted) ------
// Appends one word to the global list; the caller has reserved room.
void addscalarins_(int32_t *heap, EngineWorkArea *wa, int word);
// Room for n more words in the global instruction list.
void checkfreeins_(int32_t *heap, EngineWorkArea *wa, int n, int &error);
// Appends value to the constant list and its operand word to the instruction
// list (the caller wrote the PUSHNUM word and reserved room).
void addconsttolist_(int32_t *heap, EngineWorkArea *wa, double value, int &error);
// Per-row lists of the parallel path (C memory owned by the caller).
void addscalarins_p_(int32_t *&list, int &count, int word);
void addconsttolist_p_(int32_t *heap, EngineWorkArea *wa, double value, int32_t *&list, int &count,
                       double *&constants, int &constCount, int &constCapacity, int &error);
// Variable arrays of the generated variables (in the calling thread, or in
// parallel above 100 variables).
void buildvtypearray_(int32_t *heap, EngineWorkArea *wa, int &error);
void buildvtypearray_p_(int32_t *heap, EngineWorkArea *wa, int &error);
// Convex-row store.
void storeconvexrow_(int32_t *heap, EngineWorkArea *wa, int row, int shape, int &error);
void trimconvexrows_(EngineWorkArea *wa);
void freeconvexrows_(EngineWorkArea *wa);
// Releases every global list and zeroes the counts and the constant base.
void freescalarlists_(EngineWorkArea *wa);

// ---- Drivers ---------------------------------------------------------------
// Parallel scalarization of the rows left after the structural analysis.
// error: 0, 1 heap, 6 C memory (or C-memory mode off), 9 interrupted, 10
// time limit, 11 iteration limit, else the failing row's evaluator status.
void scalarizemodel_p_(int32_t *heap, EngineWorkArea *wa, int &error);
// Loads one row's frame and evaluates it into private lists.
void scalarize_row_p_(int32_t *heap, EngineWorkArea *wa, int row, int &rowStage, int &rowShape, int &randomMark,
                      int32_t *&list, int &count, double *&constants, int &constCount, int &error);
// Row-by-row generation of a linear model into the solver model
// (wa->solver_model). error: 0, 1, 6, 7 solver failure, 8 a row not linear, 9
// to 11 interrupts, 16 a constraint the solver could not evaluate, else the
// evaluator's status.
void genlprowbyrow_(int32_t *heap, EngineWorkArea *wa, int &error);
void scalarize_row_(int32_t *heap, EngineWorkArea *wa, int row, int &rowStage, int &rowShape, int &randomMark,
                    int &error);

// ---- Row evaluator ---------------------------------------------------------
// Serial form: appends the row to the global lists.
void exec_(int32_t *heap, EngineWorkArea *wa, int codeStart, const int *indexValues, int indexCount, int &rowStage,
           int &rowShape, int &randomMark, int &status);
// Parallel form: the row's own lists, which the caller owns afterwards.
void exec_p_(int32_t *heap, EngineWorkArea *wa, int codeStart, const int *indexValues, int indexCount,
             int &rowStage, int &rowShape, int &randomMark, int32_t *&list, int &count, double *&constants,
             int &constCount, int &status);
