// Defaults of a new engine work area. init_ runs once per environment, right
// after the record has been allocated; later runs do not reset it, so
// parameters, database texts and units carry over from one script to the next.
#include <cmath>
#include <cstring>

#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"

namespace {

// Solver-library codes of the language's probability distributions, in the
// language's order; the first has no solver-library code.
const int kDistributionCodes[27] = {-1,  811, 816, 815, 701, 706, 803, 804, 805, 705, 708, 814, 704, 707,
                                    801, 802, 806, 807, 808, 809, 810, 812, 813, 817, 818, 819, 820};

}  // namespace

int sizeoftvrtype_() { return static_cast<int>(sizeof(EngineWorkArea)); }

void debugmemf_() {}

void init_(EngineWorkArea *wa) {
  debugmemf_();
  wa->heap_address = nullptr;

  wa->solver_env = nullptr;
  wa->solver_model = nullptr;
  wa->handle_limit = kTvrHandleLimit;
  wa->max_line_length = kTvrMaxLine;
  wa->MaxLineLength = kTvrMaxLine;
  wa->take_limit = kTvrNestLimit;
  wa->divert_limit = kTvrNestLimit;

  defparam_(wa);

  clockinit_(wa);
  // The base date of the date functions is 1 January of this environment's
  // BASEYR; the solver library's process-wide base date is not touched, so
  // no environment changes another's dates.
  cumtim_(wa->creation_seconds);
  vqgtdt_(wa->creation_day);

  wa->terminal_input_code = 0;
  wa->current_input = nullptr;
  wa->console_stream = nullptr;
  wa->output_stream = nullptr;
  wa->take_level = 0;
  wa->divert_level = 0;
  wa->input_length = 0;
  wa->input_cursor = 0;
  wa->echo_flag = 0;
  std::memcpy(wa->prompt_command, ": ", 2);
  std::memcpy(wa->prompt_continue, "? ", 2);
  std::memcpy(wa->prompt_active, ": ", 2);
  wa->comment_char = '!';
  wa->prompt_line_end[0] = '\r';
  wa->prompt_line_end[1] = '\n';
  wa->marker_char = '~';
  wa->text_line_width = kTvrMaxLine;
  wa->host_kind = 10;

  wa->engine_infinity = kTvrHuge;
  wa->engine_log_infinity = std::log(kTvrHuge);
  wa->words_per_double = 2;
  wa->set_count = wa->attribute_count = wa->variable_count = wa->row_count = 0;
  wa->compiled_flag = wa->generated_flag = 0;
  wa->generated = GeneratedModel{};
  wa->scalar = ScalarRowList{};
  wa->gen_maps = GeneratorMaps{};
  wa->gen = GeneratorState{};
  wa->trace_level = 0;
  clrdbs_(wa->db_user_id, wa->db_user_id_length, 127);
  clrdbs_(wa->db_password, wa->db_password_length, 127);

  std::memset(wa->progress_int, 0, sizeof wa->progress_int);
  std::memset(wa->progress_dbl, 0, sizeof wa->progress_dbl);
  wa->env = nullptr;
  wa->capture_on = 0;
  wa->capture_position = 0;
  wa->capture_limit = kTvrCaptureLimit;
  wa->OnceMessageCount = 0;
  resetsolverstatus_(wa);
  wa->interrupt_state = 0;
  wa->last_objective = -kTvrHuge;
  wa->stochastic_mode = -1;
  wa->bound_setting = 1;

  getuserfncptr_(wa->user_function_entry, wa->user_function_state);
  initfi_(wa);

  std::memcpy(wa->distribution_codes, kDistributionCodes, sizeof kDistributionCodes);
  wa->solver_log_open = 0;
  wa->solver_log_file = nullptr;
  wa->solver_log_level = 0;
  wa->solver_param_file_name[0] = '\0';

  int len = 0;
  _GETSTARTUPDIR2(wa->startup_dir, len);
  // Version 4 of the reduced-gradient solver is the project's layer over
  // Ipopt: beside the program when it is there, else where the loader looks.
  wa->nlp_library_path[0] = '\0';
  strapp_(wa->nlp_library_path, sizeof wa->nlp_library_path, len == 0 ? "/" : wa->startup_dir);
  strapp_(wa->nlp_library_path, sizeof wa->nlp_library_path, "libvqcoi64.so");
  if (!_FEXISTS(wa->nlp_library_path)) std::strcpy(wa->nlp_library_path, "libvqcoi64.so");
}
