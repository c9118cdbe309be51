// The solver log: the library's log lines routed to a file (SOLVERLOG) or to
// the engine's console output (SOLVLG during a solve), the print levels of
// the library's methods that go with it, the solver parameter file that
// SOLVERPAR names, and the map from a generated row to its model expression.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/param_passing.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

namespace {

// The file name of the command: the rest of the line as typed, without the
// blanks around it; empty when the line ends.
std::string command_file_name(EngineWorkArea *wa) {
  nxblnk_(wa, 1);
  if (wa->input_cursor < 1 || wa->input_cursor > wa->input_length) return "";
  std::string name(wa->input_typed + wa->input_cursor - 1, size_t(wa->input_length - wa->input_cursor + 1));
  wa->input_length = 0;
  size_t a = name.find_first_not_of(' '), b = name.find_last_not_of(' ');
  return a == std::string::npos ? "" : name.substr(a, b - a + 1);
}

void set_name(char *slot, const std::string &name) {
  size_t n = std::min(name.size(), size_t(kTvrMaxLine));
  std::memcpy(slot, name.data(), n);
  slot[n] = '\0';
}

}  // namespace

void convertapistring_(const char *line, char *buffer) {
  size_t n = line ? strnlen(line, kTvrMaxLine - 1) : 0;
  if (n) std::memcpy(buffer, line, n);
  buffer[n] = '\0';
}

void tevrcallbacksolverlog_(void *, const char *line, void *userData) {
  EngineWorkArea *wa = static_cast<EngineWorkArea *>(userData);
  if (!wa || !line) return;
  ProcessWindowsEvents();
  if (!(wa->solver_log_open & 1)) return;
  if (!(wa->solver_log_to_console & 1)) {
    _FVQWRITETOSOLVERLOG(wa->solver_log_file, line);
    return;
  }
  char buffer[kTvrMaxLine];
  convertapistring_(line, buffer);
  // One console line, at full width and on the command window.
  int oroute = wa->settings.OROUTE, linlen = wa->settings.LINLEN;
  wa->settings.OROUTE = 1;
  wa->settings.LINLEN = kTvrMaxLine;
  std::FILE *unit = wa->console_stream ? wa->console_stream : stdout;
  int n = int(std::strlen(buffer));
  while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) --n;
  lprint_(wa, unit, buffer, n);
  std::fflush(unit);
  wa->settings.OROUTE = oroute;
  wa->settings.LINLEN = linlen;
}

int solverlogcallb_(EngineWorkArea *wa) {
  bool active = wa->solver_log_open & 1;
  void *data = active ? wa : nullptr;
  int rc = 0;
  auto func = active ? tevrcallbacksolverlog_ : nullptr;
  if (wa->solver_model) rc = _FVQSETMODELLOGFUNC(wa->solver_model, func, data);
  if (rc == 0 && wa->solver_env) rc = _FVQSETENVLOGFUNC(wa->solver_env, func, data);
  if (rc == 0) return 0;
  tvr_set_message_text(wa->MessageText2, "VQsetModelLogfunc", 17);
  wa->MessageInt0 = rc;
  return 1;
}

void closesolverlog_(EngineWorkArea *wa) {
  if (!(wa->solver_log_open & 1) || (wa->solver_log_hold & 1)) return;
  if (wa->solver_log_file) std::fclose(wa->solver_log_file);
  wa->solver_log_file = nullptr;
  wa->solver_log_name[0] = '\0';
  wa->solver_log_open = wa->solver_log_hold = wa->solver_log_level = wa->solver_log_to_console = 0;
  if (wa->solver_model) _FVQSETMODELLOGFUNC(wa->solver_model, nullptr, nullptr);
  if (wa->solver_env) _FVQSETENVLOGFUNC(wa->solver_env, nullptr, nullptr);
}

int opensolverlog_(EngineWorkArea *wa, const char *name, int append, int keep, int level) {
  if (wa->solver_log_open & 1) {
    closesolverlog_(wa);
    // A kept file log is ended all the same, so no file stays open unreachable.
    if (wa->solver_log_file) {
      std::fclose(wa->solver_log_file);
      wa->solver_log_file = nullptr;
    }
    wa->solver_log_open = wa->solver_log_hold = wa->solver_log_to_console = 0;
    wa->solver_log_name[0] = '\0';
  }
  std::string n = name ? name : "";
  size_t a = n.find_first_not_of(' '), b = n.find_last_not_of(' ');
  n = a == std::string::npos ? "" : n.substr(a, b - a + 1);
  if (n.empty()) {
    tvr_set_message_text(wa->MessageText2, "", 0);
    return 1;
  }
  std::string upper = n;
  for (char &c : upper) c = kshift_(c);
  if (upper == "CON") {
    wa->solver_log_name[0] = '\0';
    wa->solver_log_file = nullptr;
    wa->solver_log_open = -1;
    wa->solver_log_hold = 0;
    wa->solver_log_to_console = -1;
    wa->solver_log_level = level;
  } else {
    std::FILE *f = _FOPEN(n.c_str(), (append & 1) ? "a" : "w");
    if (!f) {
      tvr_set_message_text(wa->MessageText2, n.data(), int(std::min(n.size(), size_t(kTvrMaxLine))));
      return 1;
    }
    set_name(wa->solver_log_name, n);
    wa->solver_log_file = f;
    wa->solver_log_open = -1;
    wa->solver_log_to_console = 0;
    wa->solver_log_hold = keep;
    wa->solver_log_level = level;
  }
  return solverlogcallb_(wa) ? 2 : 0;
}

int opensolverlog_(EngineWorkArea *wa, const char *name, int level) { return opensolverlog_(wa, name, 0, 0, level); }

void dosolverlog_(int32_t *heap, EngineWorkArea *wa, int append) {
  std::string name = command_file_name(wa);
  if (name.empty()) {
    closesolverlog_(wa);
    return;
  }
  int rc = opensolverlog_(wa, name.c_str(), append, -1, 1);
  if (rc == 0) return;
  closesolverlog_(wa);
  if (rc == 1) {
    tvr_set_message_text(wa->MessageText1, name.data(), int(std::min(name.size(), size_t(kTvrMaxLine))));
    errmsh_(heap, wa, 7);
  } else {
    errmsh_(heap, wa, 191);
  }
}

void setsolverlogprintlevel_(int32_t *, EngineWorkArea *wa) {
  int v = (wa->solver_log_open & 1) ? std::max(0, wa->solver_log_level) : 0;
  int rc = 0;
  for (int id : {VQ_IPARAM_STOC_PRINT_LEVEL, VQ_IPARAM_MIP_PRINTLEVEL, VQ_IPARAM_LP_PRINTLEVEL,
                 VQ_IPARAM_NLP_PRINTLEVEL, VQ_IPARAM_IIS_PRINT_LEVEL})
    rc = _FVQSETMODELINTPARAMETER(wa->solver_model, id, 0);
  int s = wa->solver_in_use;
  if (s > 0) {
    int id = 0;
    if (wa->stochastic_mode >= 0) {
      id = VQ_IPARAM_STOC_PRINT_LEVEL;
    } else {
      switch (s) {
        case 1: id = VQ_IPARAM_GOP_PRINTLEVEL; break;
        case 2: id = VQ_IPARAM_NLP_PRINTLEVEL; break;
        case 3: id = VQ_IPARAM_MIP_PRINTLEVEL; break;
        case 4: {
          int c = wa->model_class;
          id = (c == 1 || c == 2 || c == 10) ? VQ_IPARAM_LP_PRINTLEVEL : VQ_IPARAM_NLP_PRINTLEVEL;
          break;
        }
        case 5:
          id = VQ_IPARAM_IIS_PRINT_LEVEL;
          v = std::min(v, 100);
          break;
        case 7: id = VQ_IPARAM_BNP_PRINT_LEVEL; break;
        default: break;
      }
    }
    if (id) rc = _FVQSETMODELINTPARAMETER(wa->solver_model, id, v);
  }
  int state = 0;
  paramerror_(wa, rc, state);
}

int savesolverparfile_(EngineWorkArea *wa, const char *name) {
  if (!name || !name[0]) {
    wa->solver_param_file_flag = 0;
    wa->solver_param_file_name[0] = '\0';
    return kTvrTrue;
  }
  std::FILE *f = _FOPEN(name, "w");
  if (!f || _FCLOSE(f) != 0) return 0;
  wa->solver_param_file_flag = -1;
  set_name(wa->solver_param_file_name, name);
  return kTvrTrue;
}

void dosolverpar_(int32_t *heap, EngineWorkArea *wa) {
  std::string name = command_file_name(wa);
  if (savesolverparfile_(wa, name.c_str())) return;
  int n = int(std::min(name.size(), size_t(kTvrMaxLine)));
  tvr_set_message_text(wa->MessageText2, name.data(), n);
  tvr_set_message_text(wa->MessageText1, name.data(), n);
  errmsh_(heap, wa, 7);
}

int iptorowx_(int32_t *heap, EngineWorkArea *wa, int row) {
  if (wa->expr_count <= 0 || wa->expr_row_end_block <= 0) return 0;
  EngineHeapLock lock;
  const int32_t *ends = tvr_block(heap, wa, wa->expr_row_end_block);
  int start = 1;
  for (int k = 1; k <= wa->expr_count; ++k) {
    int end = std::abs(ends[k]) - 1;  // element k+1, 1-based
    if (row >= start && row <= end) return k;
    start = end + 1;
  }
  return 0;
}
