// EngineWorkArea: the one state record of an engine environment. It is
// allocated once per environment with the size sizeoftvrtype_() reports,
// filled by init_ and handed to nearly every engine routine. Everything that
// lives from one script run to the next (parameters, units, the solver-library
// handles, the block directory of the per-run heap) is a field here.
//
// Every engine module adds its group of fields to this one record; no module
// keeps a second copy of engine state. Some groups are read by several
// modules under other spellings (message_text_arg / errorTextArgs for
// MessageText1, errorIntArgs for MessageInt0..3, errorRealArgs for
// MessageReal1..3, output_stream / console_stream for the current and the
// terminal output unit): those spellings name the fields below.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "modeling/engine/compiler/compile_state.h"
#include "modeling/engine/declaration_tables.h"
#include "modeling/engine/engine_params.h"
#include "modeling/engine/generated_model.h"
#include "modeling/engine/generator/scalar_rows.h"
#include "modeling/engine/generator/generator_state.h"
#include "modeling/engine/stochastic_tables.h"

struct EngineEnv;

// Sizes and constants of the engine.
constexpr int kTvrHandleLimit = 100000;     // block handles of the heap directory
constexpr int kTvrMaxLine = 800;            // longest input line
constexpr int kTvrLineRoom = 840;           // room of the input line buffers
constexpr int kTvrNameLength = 64;          // model object names
constexpr int kTvrNestLimit = 10;           // TAKE and DIVERT nesting
constexpr int kTvrCaptureLimit = 4096;      // message capture for the error callback
constexpr int kTvrParamCount = 138;         // engine parameters
constexpr int kTvrCriticalCount = 20;       // parameters that force a new generation
constexpr int kTvrIncludeSlots = 256;       // include-file table
constexpr int kTvrStatementRoom = 3200;     // statement buffer of the compiler
constexpr int kTvrMaxInt = 2147483640;      // largest engine integer
constexpr double kTvrHuge = 1e307;          // largest engine number, also "undefined"
constexpr int kTvrTrue = -1;                // logical true of engine routines

// Parameter kinds of the parameter table.
enum { TVR_PARAM_SPC = 0, TVR_PARAM_INT = 1, TVR_PARAM_DBL = 2 };

// Working settings: one field per engine parameter, of its kind. The special
// parameters keep their integer part (flag or code) under the parameter's
// name and their double part under NAME_VALUE.
struct EngineSettings {
#define TVR_SETTING_INT(n) int n;
#define TVR_SETTING_DBL(n) double n;
#define TVR_SETTING_SPC(n) int n; double n##_VALUE;
#define TVR_SETTING_FIELD(num, name, kind, idef, imin, imax, ddef, dmin, dmax) TVR_SETTING_##kind(name)
  TEVRO_ENGINE_PARAMETERS(TVR_SETTING_FIELD)
#undef TVR_SETTING_FIELD
#undef TVR_SETTING_SPC
#undef TVR_SETTING_DBL
#undef TVR_SETTING_INT
};

// A list of 64-character names with the hash block that finds them.
struct NameHashTable {
  int names;      // 8-character units, 8 per entry
  int count;
  int capacity;
  int hash;       // slots: 0 empty, else an entry number
  int hash_size;  // a prime, 0 before the first name
};

// The per-set directory: every field but the three lists is the handle of an
// int array of `capacity` entries indexed by set (the *_start arrays one more).
struct SetTable {
  int capacity;
  int prim_start, attr_start, first_member, member_order, attr_base, member_count, parent_start, allocated,
      cond_start, tuple_handle, hash_handle, hash_size, tuple_capacity, added_count, added_handle,
      added_capacity;
  int prim_list, prim_list_count, prim_list_capacity;
  int parent_list, parent_list_count, parent_list_capacity;
  int cond_code;  // condition code block (ints)
};

// The output item list of an evaluation: the values that @WRITE and
// @WRITEFOR hand to the output functions, numbers and texts in order. Plain
// C memory owned by the record.
struct EvalOutputList {
  int itemCount, itemCapacity;
  int *itemKinds;            // 0 number, 1 text
  int64_t *itemPositions;    // index in numbers, or first character in text (1-based)
  int numberCount, numberCapacity;
  double *numbers;
  int64_t textLength, textCapacity;
  char *text;                // each text ends in its NUL and starts at 1 + a multiple of 4
  int lastCount;             // entries moved by the last WRITE or WRITEFOR
  ~EvalOutputList();
};

struct EngineWorkArea {
  // ---- Heap and block directory ------------------------------------------
  int32_t *heap_address;          // first word of the run's heap; null between runs
  int64_t blk_start[kTvrHandleLimit + 1];   // first heap word of each block (0 free)
  int64_t heap_words;             // heap size in words
  int64_t lowest_free_words;      // smallest free count of this run
  int64_t free_words;             // words in no block
  int64_t blk_length[kTvrHandleLimit + 1];  // block lengths in words; [0] counts words moved
  int32_t blk_next[kTvrHandleLimit + 1];    // address chain, or next free handle
  int32_t blk_prev[kTvrHandleLimit + 1];    // address chain back link
  int32_t free_handle_head;
  int32_t first_handle;
  int32_t handle_limit;           // directory size, 100,000
  int32_t compact_flag;           // 1 when no hole lies between blocks
  int32_t lowest_free_handles;
  int32_t compactions;
  int32_t blocks_moved;
  int32_t free_handles;

  // ---- Terminal and output units -----------------------------------------
  std::FILE *console_stream;      // terminal unit: the log file, or null for stdout
  std::FILE *output_stream;       // current output unit (innermost DIVERT file)
  int divert_level;               // DIVERT depth
  int divert_limit;
  std::FILE *divert_saved[kTvrNestLimit + 1];  // unit that was current before each level
  int log_file_open;              // the terminal unit is a log file of the API

  // ---- Input units ---------------------------------------------------------
  int terminal_input_code;        // 0: the script buffer
  std::FILE *current_input;       // null: terminal input, else the top TAKE file
  std::FILE *take_stack[kTvrNestLimit + 1];
  int take_level;
  int take_limit;
  int echo_flag;

  // ---- Command line (InputLine) ---------------------------------------------
  char input_line[kTvrLineRoom + 1];   // upper-cased line, 1-based positions at [pos-1]
  char input_typed[kTvrLineRoom + 1];  // the same line as typed
  int input_length;
  int input_cursor;
  int max_line_length;            // 800
  int largest_terminal_width;     // input width limit noted by commnd_
  int no_echo_next;               // the next line answers a password prompt
  int input_exhausted;            // the script buffer has no further line
  char last_file_name[kTvrLineRoom + 1];  // name taken by the last file prompt, as typed
  char prompt_command[2];
  char prompt_continue[2];
  char prompt_active[2];

  // ---- Host kind and special characters ----------------------------------
  int host_kind;                  // 10 for the API library
  char comment_char;              // "!"
  char prompt_line_end[2];        // CR LF
  char marker_char;               // "~"

  // ---- Message capture ----------------------------------------------------
  int capture_on;
  int capture_position;
  int capture_limit;
  char capture_buffer[kTvrCaptureLimit + 1];

  // ---- Numbered-message requests -------------------------------------------
  char MessageText1[kTvrMaxLine];
  char MessageText2[kTvrMaxLine];
  int MessageInt0, MessageInt1, MessageInt2, MessageInt3;
  double MessageReal1, MessageReal2, MessageReal3;
  double MessageReal4, MessageReal5;  // further real arguments of evaluator errors
  int LastMessageNumber;
  int CallbackMessageNumber;
  int OnceMessageCount;
  char ScratchText[kTvrLineRoom];
  int MaxLineLength;
  int CompilePositionFlag;
  int ExecMessageFlag;            // 1: an execution error prints, no text marker
  char StatementBuffer[kTvrStatementRoom + 1];
  int StatementLength;
  int CurrentLineNumber;
  int ExecLineMode;
  int ExecLineNumber;
  int HiddenModelState;           // 0 plain, 2 hidden
  int TruncationCount;

  // ---- Model text ----------------------------------------------------------
  int model_text_line_count;
  int model_text_block;           // characters
  int model_text_line_block;      // line starts (lines + 1)
  int model_text_length;
  int model_text_line_capacity;
  int model_status;               // 12: last solve ended in an error
  int model_syntax;               // 0 modelling language, 1 solver-native
  int native_model_seen;

  // ---- Engine constants ------------------------------------------------------
  double engine_infinity;         // 1e307
  double engine_log_infinity;
  int words_per_double;           // 2

  // ---- Solver-library link and progress --------------------------------------
  void *solver_env;               // pVQenv of the solver library
  void *solver_model;             // pVQmodel of the current model
  int progress_int[16];           // status, driver words, iterations, branches, interrupt result, ...
  double progress_dbl[16];        // infeasibility, objective, bound, best objective, ...
  // Set from solver threads (progress callbacks) as well as the caller's.
  std::atomic<int> interrupt_state;  // 0 none, 1 host, 2 time limit, 3 iteration limit, 4 host value
  EngineEnv *env;                 // calling environment, stored by commnd_
  int solver_in_use;              // solver kind of the running solve (1 global, 3/7 B&B)
  double objective_value;
  double infeasibility_value;
  double objective_bound;
  double last_objective;
  int stochastic_mode;            // -1 none
  int solve_var_count;            // counts left by the last solve (SOLU, NONZ)
  int solve_row_count;
  int solution_stored;            // a solution of the current model is kept
  int solution_text_block;        // model text copy saved with that solution
  int solution_text_length;
  int objective_flag;             // the generated model has an objective row

  // ---- Results and counts the reports read; parameter passing -----------------------
  int nonunique_root_count;       // fixed rows whose root the structure analysis did not find unique
  int sp_infeasible_scenario;
  double sp_objective = -kTvrHuge, sp_ws_objective = -kTvrHuge, sp_evpi = -kTvrHuge;
  double sp_em_objective = -kTvrHuge, sp_evmu = -kTvrHuge;
  int sp_scenario_count, sp_random_var_count;
  int num_nonlinear_nonzeros, gen_nonzero_count;
  // The deterministic equivalent's counts of a stochastic model.
  int deteq_variable_count, deteq_nonlinear_variable_count, deteq_integer_variable_count;
  int deteq_row_count, deteq_nonlinear_row_count, deteq_nonzero_count, deteq_nonlinear_nonzero_count;
  int max_local_searches;
  int stages_assigned_flag;
  int debug_level;

  // ---- Clock and dates ---------------------------------------------------------
  double run_clock_start;
  double run_clock_stop;
  double run_clock_elapsed;
  double creation_seconds;        // seconds of the day at creation
  int creation_day;               // day number at creation

  // ---- Parameters ------------------------------------------------------------
  EngineSettings settings;                 // working settings
  int param_int[kTvrParamCount + 1];       // parameter vector, 1-based
  double param_dbl[kTvrParamCount + 1];
  char xsolver_module[kTvrMaxLine];        // NUL-terminated module name of XSOLVR
  int critical_saved_int[kTvrCriticalCount];
  double critical_saved_dbl[kTvrCriticalCount];
  int apiset_changed;             // the APISET store changed since the last compile
  int apiset_count;
  int apiset_block;

  // ---- Include-file table -------------------------------------------------------
  std::FILE *include_file[kTvrIncludeSlots + 1];
  int include_buffer[kTvrIncludeSlots + 1];
  int include_next[kTvrIncludeSlots + 1];
  int include_prev[kTvrIncludeSlots + 1];
  int include_top;
  int include_free;
  int include_capacity;
  int reader_line_counters[3];
  // The same slots form the list of open text data files of the data links:
  // include_top is the newest open file, include_prev leads to older ones,
  // include_next chains the free slots. Names are kept whole.
  std::string open_file_name[kTvrIncludeSlots + 1];
  std::string open_file_saved_line[kTvrIncludeSlots + 1];  // rest of a line left by a record-marker read
  int open_file_saved_position[kTvrIncludeSlots + 1];
  int open_file_comment[kTvrIncludeSlots + 1];             // 1 inside a "!" comment
  int current_text_file;          // slot read last, 0 none
  std::string text_line;          // line the text reader tokenises, of any length
  int text_line_position;         // next character of text_line (0-based)

  // ---- Database link texts ------------------------------------------------------
  char db_user_id[128];
  char db_password[128];
  int db_user_id_length;
  int db_password_length;
  // Back-end state of the spreadsheet and database links (0: not started)
  // and the data source of the open database connection (length 0: none).
  int64_t sheet_link_state = 0;
  int64_t db_link_state = 0;
  char db_source_name[kTvrMaxLine + 1] = {};
  int db_source_length = 0;

  // ---- Solver log -----------------------------------------------------------------
  int solver_log_open;             // odd while a solver log is active
  std::FILE *solver_log_file;
  int solver_log_level;
  int solver_log_to_console;       // odd: the log goes to the console output
  char solver_log_name[kTvrMaxLine + 1];  // file of the log, empty for the console
  char solver_param_file_name[kTvrMaxLine + 1];
  int expr_count;                  // model expressions that generated rows
  int expr_row_end_block;          // per expression k, element k+1: +-(its last row + 1)

  // ---- Interpreter state -------------------------------------------------------------
  int batch_flag;
  int trace_level;
  int page_line_counter;
  int command_under_way;
  int user_function_input;
  int user_function_entry;
  int user_function_state;
  int64_t r_link_handle;
  int64_t r_link_context;         // context data of the open R link, 0 none
  double user_function_value;     // the answer @USER returns for the rest of the run
  int user_function_given;        // a value was given in this run
  EvalOutputList eval_output;     // items of the last evaluation's @WRITE
  int stage_count;                // highest stochastic stage declared + 1 (0 none)
  int stage_sample_block;         // ints, one per stage: sample size, -1 none given
  int row_search_cursor;          // last generated row found by a row lookup
  char config_path[kTvrMaxLine + 1];

  // ---- Run-time input of data and starting values ----------------------------------
  int runtime_data_block;         // variables still waiting for data values
  int runtime_data_count;
  int runtime_start_block;        // variables that may receive starting values
  int runtime_start_count;
  int compression_shift;          // variables removed by the generator's compression
  int var_value_block;            // doubles, one per variable; 1e307 or more: no value yet
  int var_kind_block;             // ints, one per variable; below 4: the solve determines it

  // ---- Model counters --------------------------------------------------------------
  int set_count;
  int attribute_count;
  int variable_count;
  int row_count;
  int compiled_flag;
  int generated_flag;
  GeneratedModel generated;       // the generated model and its maps
  ScalarRowList scalar;           // the generated rows as instruction lists
  GeneratorMaps gen_maps;         // row and variable orders left by the structural analysis
  GeneratorState gen;             // the generator's orders, counts and declaration stores

  // ---- Start-up directory and outside library paths ------------------------------
  char startup_dir[1025];
  char nlp_library_path[1100];
  int distribution_codes[27];

  // ---- Model storage: name lists, sets, attribute elements, rows --------------------
  // Each kind of named object keeps a NameHashTable; the set count above is
  // the number of declared sets and the SetTable's arrays hold set_capacity
  // entries. Element arrays: var_value_block and var_kind_block above are the
  // value and kind arrays; the other eight follow here.
  NameHashTable set_names;
  NameHashTable attr_names;
  NameHashTable member_names;
  NameHashTable scalar_names;
  NameHashTable row_names;
  NameHashTable submodel_names;
  NameHashTable sos_names;
  NameHashTable distribution_names;
  NameHashTable live_distribution_names;
  NameHashTable ccp_names;
  NameHashTable procedure_names;
  NameHashTable procarg_names;
  NameHashTable alldiff_names;
  SetTable sets;
  int attr_set_block;             // set of each attribute, ints
  int attribute_capacity;
  int element_capacity;           // AttributeTable counters
  int scalar_elements;
  int set_elements;
  int elements_in_use;
  int attr_rebuild_flag;          // a set gained members at run time since the last layout
  int elem_mark_block, elem_type_block, elem_redcost_block, elem_lower_block, elem_upper_block;
  int elem_stage_block, elem_stoch2_block, elem_stoch3_block;  // only while stochastic
  int bound_setting;              // 1: a fresh second bound is +1e307, else -1e307
  int set_lookups, set_collisions, set_rehashes;
  // The compiler's index names of the expression being compiled.
  char compile_index_names[48 * kTvrNameLength];
  int compile_index_count;
  // ExpressionCode of the compiled model.
  int code_block, code_used, code_ptr_block, code_ptr_count, code_flag_block, code_flag_count;
  CompileState compile;           // the compiler's own state and source reader
  int gen_name_block, gen_name_count, gen_name_capacity;  // generated variable names
  // Row table of the generated model; row_count above is the model's rows.
  int row_capacity;
  int row_start_block;            // row_capacity + 1 entries
  int row_int_block[7];           // [0] name number in row_names, [1] sense, ...
  int row_slack_block, row_dual_block;
  int row_stoch_block[3];         // only while stochastic; [0] the stage
  int row_block_block;            // only while block_count > 0
  int row_index_block, row_index_count;  // per-row runs of (sets, members)
  int block_count;                // block-structure count of the generator
  int col_name_width, row_name_width;
  // Further model tables released with the model (interactive lists above,
  // special ordered sets, all-different groups, output operations, the
  // database table, procedures); further_list_block lists per-item handles.
  int further_blocks[8], further_counts[8];
  int further_list_block, further_list_count;
  DeclarationTables declarations;  // semicontinuous, priority, SOS and all-different tables
  int multi_solution_blocks[11];
  // Stochastic data (stochastic_mode above is the flag).
  int stoch_blocks[12], stoch_counts[6];
  StochasticTables stochastic;     // stages, distributions, correlations and chance sets declared
  double stoch_results[6];
  int solve_kind;                 // 5 while DEBUG analyses
  int solver_log_hold;            // keeps the solver log open across DEBUG's calls
  int solve_termination;          // 0 normal, 1 interrupt, 2 time, 3 iterations

  // ---- Generated model as the solve driver reads it ------------------------------
  // Counts the generator leaves for the loaded model; its row and variable
  // orders (fixed variables and their rows first, then those passed to the
  // solver) are the generator's own GeneratorMaps above. Rows count the
  // objective row; heap blocks are 1-based.
  int num_rows, num_vars, num_int_vars, num_nonlinear_vars, num_nonlinear_rows, binary_var_count;
  int var_count, scalar_var_count, attr_var_count, solved_scalar_var_count, solved_attr_var_count;
  int dummy_column_flag, sdp_constraint_count, posd_row_count;
  int qp_recognized, model_class, model_is_convex;
  int var_redcost_block, var_lower_bound_block, var_upper_bound_block;  // doubles
  int var_integer_block, row_sense_block;                    // ints; objective sense +2 max, -2 min
  int row_fixed_start_block, row_fixed_var_block;           // fixed variables of each row
  int gen_col_start_block;        // solver column c's coefficients: [c] .. [c+1]-1
  int priority_count, priority_var_block, priority_value_block;
  int block_decl_count;
  int engine_int_var_count, added_int_col_count, added_int_col_count_gen;

  // ---- Solve driver ------------------------------------------------------------------
  int solve_depth;                // nesting of solver_; 1 is the outermost call
  int generation_count;           // generations during the current solver_ call
  int quiet_resolve;              // set while the quiet re-solve runs (it never re-solves again)
  int kbest_index;                // K-best solutions stored or reported
  int work_int_block, work_int_block_keep;
  int param_snapshot_int_block, param_snapshot_dbl_block;
  int apiset_snapshot_block, apiset_snapshot_count;
  int primal_available, dual_available;
  int reported_iterations;
  int version_header_shown;
  int trace_lines_on, trace_last_time, trace_line_counter, trace_forced_done;
  int run_time_limit_saved;
  int solver_param_file_flag;
  int par_file_notice_flag, sp_ws_running, multistart_best_step;
  std::atomic<int> interrupt_all_solvers;  // stop request to every running solver
  std::atomic<uintptr_t> progress_owner;   // thread tag that updates the progress record; 0 any
  char concurrent_winner[33];     // name of the first concurrent solver to finish, blank when none

  // ---- Output operations of DATA sections ---------------------------------------
  // The queue of compiled output statements that runs after every solve
  // (record layout in modeling/solve/links/output_links.h), and the store of
  // the text literals they name. Released with the compiled model.
  int output_stream_block, output_stream_used, output_stream_capacity;  // record words
  int output_op_end_block, output_op_count, output_op_end_capacity;     // last word of each record
  int literal_text_block, literal_text_used;   // NUL-ended texts, 1-based positions
  // Code of the output expressions of those statements, kept apart from the
  // model's expressions (the generator never sees it): expression e runs
  // from word output_expr_start_block[e] to [e + 1] - 1 of the code block.
  int output_expr_code_block, output_expr_code_used, output_expr_code_capacity;
  int output_expr_start_block, output_expr_count, output_expr_start_capacity;
  int output_ops_running;         // 1 while the queue runs
  int text_line_width;            // width of output-expression lines; 0 reads as 800
  int column_gap;                 // blanks before each column of an export table

  // ---- Serialisation --------------------------------------------------------------
  std::recursive_mutex print_lock;    // one printed line at a time
  std::recursive_mutex message_lock;  // one numbered message at a time
};

// Size of the record, as the work area is allocated with it.
int sizeoftvrtype_();
// Fills every default of a new work area.
void init_(EngineWorkArea *wa);
// Empty hook for memory debugging, called first by init_.
void debugmemf_();
