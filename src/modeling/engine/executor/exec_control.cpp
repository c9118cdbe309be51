// Script control and parameter statements of the statement executor:
// @SOLVE and @DEBUG hand a list of submodels to the solve driver and act on
// the interrupt state it leaves, @STOP, @OKBOX and @PAUSE assemble a message,
// @DIVERT sends console output to a file and back, @RELEASE frees a fixed
// variable, @SET changes an engine parameter and @APISET queues a solver
// library parameter for the next solve.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "modeling/api/engine_env.h"
#include "modeling/engine/api_params.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/solve/solve_driver.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

enum : int {
  kCodeSolve = 17, kCodeSet = 100, kCodeStop = 101, kCodeOkBox = 102, kCodePause = 103, kCodeDivert = 104,
  kCodeRelease = 105, kCodeApiSet = 106, kCodeDebug = 150
};

constexpr int kMessageRoom = 800;
constexpr double kIntegerLimit = 2147483640.0;
constexpr int kHurdle = 16, kHurdleMs = 131, kExternalSolver = 134;

// Appends the text of a number or a text entry to a message buffer that
// keeps at most kMessageRoom - 1 characters.
void append_message(char *buffer, int &length, const char *text, int n) {
  int room = kMessageRoom - 1 - length;
  int m = std::max(0, std::min(n, room));
  std::memcpy(buffer + length, text, size_t(m));
  length += m;
  buffer[length] = '\0';
}

}  // namespace

ExecStep ExecFrame::control(int c) {
  switch (c) {
    case kCodeSolve:
    case kCodeDebug:
      return solve_submodels(c);
    case kCodeStop:
    case kCodeOkBox:
    case kCodePause:
      return stop_message(c);
    case kCodeDivert:
      return divert();
    case kCodeRelease: {
      if (depth < 1 || s[depth].kind != kindVariableRef) return fail(kExecRelease);
      int v = s[depth].ref;
      if (wa->var_kind_block > 0 && v >= 1) TvrStore{heap, wa}.put(wa->var_kind_block, v, 2);
      --depth;
      return ExecStep::Continue;
    }
    case kCodeSet:
      return set_parameter();
    case kCodeApiSet:
      return api_parameter();
    default:
      return ExecStep::NoBranch;
  }
}

ExecStep ExecFrame::solve_submodels(int c) {
  const int n = word(++p);
  if (n < 0 || depth + n >= kExecStackLimit) {
    errmsh_(heap, wa, 85);
    return fail(kExecStackOverflow);
  }
  int list[kExecStackLimit + 1];
  for (int i = 1; i <= n; ++i) list[i - 1] = word(p + i);
  p += n;

  EngineSettings &set = wa->settings;
  const int savedLimit = set.TIMLIM;
  const double elapsed = clockgetruntime_(wa);
  // The deadline of this call when a per-call limit is set: the overall
  // limit is lowered to it for the call.
  const int deadline = int(std::floor(elapsed + 0.5 + set.TATSLV));
  if (c == kCodeSolve) {
    const int savedBlock = wa->code_block;
    if (callDepth > 0) wa->code_block = savedCodeBlock;
    if (set.TATSLV != 0 && (set.TIMLIM == 0 || deadline < set.TIMLIM)) set.TIMLIM = deadline;
    solver_(heap, wa, 8, n, list, 0, 0, " ", 1, 0);
    wa->code_block = savedBlock;
  } else {
    if (set.TATSLV != 0 && (set.TIMLIM == 0 || deadline < set.TIMLIM)) set.TIMLIM = deadline;
    dodebug_(heap, wa, -1, n, list);
  }
  set.TIMLIM = savedLimit;
  refresh();
  printb_();
  switch (wa->interrupt_state) {
    case 1:
      return fail(kExecInterrupt);
    case 2:
      if (set.TATSLV == 0 || (set.TIMLIM != 0 && deadline >= set.TIMLIM) || set.KILLSC > 0)
        return fail(kExecTimeLimit);
      break;
    case 3:
      if (set.KILLSC > 0) return fail(kExecIterationLimit);
      break;
    case 4:
      if (c == kCodeDebug) return fail(kExecInterrupt);
      // A host request that only asked the solve to stop is cleared
      // everywhere before the script goes on.
      clearinterrupts_(wa);
      break;
    default:
      break;
  }
  wa->interrupt_state = 0;
  return ExecStep::Continue;
}

ExecStep ExecFrame::stop_message(int c) {
  printb_();
  const int m = word(++p);
  char buffer[kMessageRoom + 1] = {};
  int length = 0;
  const int from = std::max(1, depth - m + 1);
  for (int k = from; m > 0 && k <= depth; ++k) {
    const EvalStackEntry &e = s[k];
    if (e.pendingError > 0 && pendingCount > 0) return raise_pending(k);
    if (e.kind == kindText) {
      append_message(buffer, length, text_chars(e.ref), heapstringlength_(heap, wa, e.ref));
    } else {
      char number[40];
      _DOUBLE2TXT(e.value, number);
      append_message(buffer, length, number, int(std::strlen(number)));
    }
  }
  if (m > 0) depth = std::max(stackBase, depth - m);
  release_texts();
  switch (c) {
    case kCodeStop:
      std::memset(err.text1, ' ', sizeof err.text1);
      std::memcpy(err.text1, buffer, size_t(length));
      return fail(kExecStop);
    case kCodeOkBox:
      sigboxf_();
      return ExecStep::Continue;
    default: {
      int n = length;
      if (paws_(wa, buffer, n)) return fail(kExecInterrupt);
      return ExecStep::Continue;
    }
  }
}

ExecStep ExecFrame::divert() {
  const int m = word(++p);
  if (m <= 0) {
    dorvrt_(wa);
    return ExecStep::Continue;
  }
  if (depth - m < stackBase || m > 2) return fail(kExecTextExpected);
  const EvalStackEntry &file = s[depth - m + 1];
  if (file.kind != kindText) return fail(kExecTextExpected);
  char name[kMessageRoom] = {};
  std::strncpy(name, text_chars(file.ref), 798);
  char mode[20] = {};
  if (m == 2) {
    if (s[depth].kind != kindText) return fail(kExecTextExpected);
    std::strncpy(mode, text_chars(s[depth].ref), 16);
    release_newest(s[depth].ref);
  }
  release_newest(file.ref);
  const bool append = std::strlen(mode) == 1 && (mode[0] == 'A' || mode[0] == 'a');
  int result = 0;
  dodive_(wa, int(std::strlen(name)), name, append ? "a+" : "w+", result);
  if (result == 1) return fail(kExecDivertNesting);
  if (result == 2) {
    std::memset(err.text2, ' ', sizeof err.text2);
    std::memcpy(err.text2, name, std::strlen(name));
    return fail(kExecDivertOpen);
  }
  if (result != 0) return fail(kExecUnsupportedCode);
  depth -= m;
  return ExecStep::Continue;
}

ExecStep ExecFrame::set_parameter() {
  const int n = word(++p);
  if (n < 1 || n > 3 || depth - n < stackBase) return fail(kExecSetArgument);
  for (int k = depth - n + 1; k <= depth; ++k) {
    if (s[k].pendingError > 0 && pendingCount > 0) return raise_pending(k);
    const int kind = s[k].kind;
    if (kind == kindAttributeRef || kind == kindSetRef || kind == kindRowNameRef || kind == kindSubmodelRef ||
        kind == kindOmittedArg || kind == kindProcedureRef)
      return fail(kExecSetArgument);
  }
  const EvalStackEntry &first = s[depth - n + 1];
  if (first.kind != kindText) return fail(kExecSetArgument);
  // The name: blanks dropped, letters upper-cased, six or seven characters.
  char name[8] = {};
  int len = 0;
  for (const char *t = text_chars(first.ref); *t; ++t) {
    if (*t == ' ') continue;
    if (len >= 7) return fail(kExecSetArgument);
    name[len++] = upper_(*t);
  }
  if (len < 6) return fail(kExecSetArgument);
  release_newest(first.ref);
  int number = 0;
  int status = 0;
  if (n == 1) {
    if (std::strcmp(name, "DEFAULT") == 0) {
      defparam_(wa);
    } else {
      getparamx_(wa, name, number);
      if (number == 0) return fail(kExecSetArgument);
      resetaparam_(wa, number);
    }
    depth -= n;
    return ExecStep::Continue;
  }
  getparamx_(wa, name, number);
  if (number == 0) return fail(kExecSetArgument);
  const EngineParameter &param = glbl8_[number];
  const double v = s[depth].value;
  if (number == kExternalSolver) {
    const double w = s[depth - n + 2].value;
    if (std::fabs(w) > kIntegerLimit) return fail(kExecSetArgument);
    const int k = int(std::trunc(w));
    if ((k == 0) != (n == 2)) return fail(kExecSetArgument);
    if (n == 3) {
      if (s[depth].kind != kindText) return fail(kExecSetArgument);
      std::memset(wa->xsolver_module, 0, sizeof wa->xsolver_module);
      std::strncpy(wa->xsolver_module, text_chars(s[depth].ref), sizeof wa->xsolver_module - 1);
    } else {
      std::memset(wa->xsolver_module, 0, sizeof wa->xsolver_module);
    }
    setpam_(wa, param.name, k, w, status);
  } else if (number == kHurdle || number == kHurdleMs) {
    setpam_(wa, param.name, 1, v, status);
  } else if (param.kind == TVR_PARAM_INT) {
    if (std::fabs(v) > kIntegerLimit) return fail(kExecSetArgument);
    setpam_(wa, param.name, int(std::trunc(v)), v, status);
  } else {
    setpam_(wa, param.name, 0, v, status);
  }
  // A value setpam_ refuses is reported by it and leaves the parameter as it was.
  depth -= n;
  return ExecStep::Continue;
}

ExecStep ExecFrame::api_parameter() {
  const int n = word(++p);
  if (depth - n < stackBase) return fail(kExecApiSetArgument);
  for (int k = depth - n + 1; n >= 1 && k <= depth; ++k)
    if (s[k].pendingError > 0 && pendingCount > 0) return fail(kExecApiSetArgument);
  auto numeric = [](int kind) {
    return kind == kindNumber || kind == kindRowRef || kind == kindVariableRef || kind == kindVariableDependent ||
           kind == kindAttributeRef || kind == kindRowNameRef;
  };
  if (n == 3) {
    const EvalStackEntry &id = s[depth - 2], &type = s[depth - 1], &value = s[depth];
    const double v = id.value;
    if (!numeric(id.kind) || !numeric(value.kind) || type.kind != kindText) return fail(kExecApiSetArgument);
    if (!(v >= 0 && v <= kIntegerLimit) || std::fabs(v - std::trunc(v)) > 9.999999747378752e-6)
      return fail(kExecApiSetArgument);
    char t[kMessageRoom] = {};
    std::strncpy(t, text_chars(type.ref), sizeof t - 1);
    int typeCode = -1;
    if (_STRICMP(t, "INT") == 0) typeCode = 0;
    else if (_STRICMP(t, "DOUBLE") == 0) typeCode = 1;
    if (typeCode < 0) return fail(kExecApiSetArgument);
    int status = 0;
    storeapiparam_(heap, wa, int(std::trunc(v)), typeCode, value.value, status);
    refresh();
    if (status != 0) return fail(kExecGeneratorMemory);
    depth -= 3;
    return ExecStep::Continue;
  }
  if (n == 1 && s[depth].kind == kindText) {
    char t[kMessageRoom] = {};
    std::strncpy(t, text_chars(s[depth].ref), sizeof t - 1);
    if (_STRICMP(t, "DEFAULT") != 0) return fail(kExecApiSetArgument);
    clearapiparams_(wa);
    --depth;
    return ExecStep::Continue;
  }
  return fail(kExecApiSetArgument);
}
