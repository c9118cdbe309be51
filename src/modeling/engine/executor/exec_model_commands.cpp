// Model commands in statements: @GEN, @PIC, @SMPI, @SMPS, @GENXDET,
// @GENDUAL, @GENSCENE, @STATS and @NEXTKBEST hand their submodel list to the
// solve driver with the mode of the command, then act on the interrupt
// state the driver leaves; @SOLVERLOG opens or closes the solver log.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/param_passing.h"

namespace {

enum : int {
  kCodePicture = 151, kCodeSmpi = 152, kCodeGen = 153, kCodeGenXde = 163, kCodeGenDual = 164, kCodeSmps = 165,
  kCodeGenScene = 166, kCodeStats = 168, kCodeNextKBest = 326, kCodeSolverLog = 333
};

enum : int {
  kErrOpenFile = 75, kErrCommandUsage = 101, kErrSubmodelExpected = 114, kErrLibrary = 121, kErrKBest = 139
};

constexpr int kNameRoom = 800;

int mode_of(int c) {
  switch (c) {
    case kCodePicture: return 10;
    case kCodeSmpi: return 11;
    case kCodeGen: return 9;
    case kCodeGenXde: return 15;
    case kCodeGenDual: return 17;
    case kCodeSmps: return 18;
    case kCodeGenScene: return 20;
    case kCodeStats: return 21;
    default: return 27;
  }
}

// Calls the solve driver on the model's own code block: inside a procedure
// call the current block is the procedure's.
void call_driver(ExecFrame &f, int mode, const std::vector<int> &list, int scene, const std::string &name) {
  const int savedBlock = f.wa->code_block;
  if (f.callDepth > 0) f.wa->code_block = f.savedCodeBlock;
  solver_(f.heap, f.wa, mode, int(list.size()), list.data(), 0, scene, name.c_str(), int(name.size()), 0);
  f.wa->code_block = savedBlock;
}

// The interrupt state the driver left: the run ends on an interrupt or a
// solver limit, else the host's print buffer is flushed.
ExecStep after_driver(ExecFrame &f) {
  f.refresh();
  switch (interruptcheck_ui_(f.wa)) {
    case 1:
    case 4:
      return f.fail(kExecInterrupt);
    case 2:
      return f.fail(kExecTimeLimit);
    case 3:
      return f.fail(kExecIterationLimit);
    default:
      printb_();
      return ExecStep::Continue;
  }
}

// Copies a text entry into a NUL-ended name of at most room - 2 characters.
std::string text_of(ExecFrame &f, const EvalStackEntry &e, int room) {
  const char *t = f.text_chars(e.ref);
  const int64_t n = std::max<int64_t>(0, int64_t(e.value));
  std::string out;
  for (int64_t i = 0; i < n && t[i] && out.size() < size_t(room - 2); ++i) out += t[i];
  f.release_newest(e.ref);
  return out;
}

// Commands whose submodel list follows in the code.
ExecStep listed(ExecFrame &f, int c) {
  const int n = std::max(0, f.word(f.p + 1));
  std::vector<int> list(size_t(n), 0);
  if (c != kCodeGen && c != kCodeStats && f.depth + n >= kExecStackLimit) return f.overflow();
  for (int i = 0; i < n; ++i) list[size_t(i)] = f.word(f.p + 2 + i);
  const int next = f.p + 2 + n;
  call_driver(f, mode_of(c), list, 0, "");
  ExecStep step = after_driver(f);
  if (step == ExecStep::End) return step;
  f.p = next;
  return ExecStep::Advance;
}

// @SMPI and @SMPS: a file name and submodel references on the stack.
ExecStep files(ExecFrame &f, int c) {
  const int n = f.word(f.p + 1);
  if (n < 1 || f.depth < n) return f.fail(kExecUnsupportedCode);
  const int b = f.depth - n + 1;
  if (f.s[b].kind != kindText) return f.fail(kExecTextExpected);
  std::vector<int> list;
  for (int i = b + 1; i <= f.depth; ++i) {
    if (f.s[i].kind != kindSubmodelRef) return f.fail(kErrSubmodelExpected);
    list.push_back(f.s[i].ref);
  }
  const std::string name = text_of(f, f.s[b], kNameRoom + 2);
  f.depth = b - 1;
  call_driver(f, mode_of(c), list, 0, name);
  ExecStep step = after_driver(f);
  if (step == ExecStep::End) return step;
  ++f.p;
  return ExecStep::Continue;
}

ExecStep scenario(ExecFrame &f) {
  const int n = std::max(0, f.word(f.p + 1));
  if (f.depth < n + 1) return f.fail(kErrCommandUsage);
  const int b = f.depth - n;
  double v = f.s[b].value;
  if (std::fabs(v) > kTvrMaxInt || std::isnan(v)) v = kTvrMaxInt;
  const int scene = int(std::trunc(v + 0.5));
  if (f.s[b].kind != kindNumber) return f.fail(kErrCommandUsage);
  std::vector<int> list;
  for (int i = b + 1; i <= f.depth; ++i) {
    if (f.s[i].kind != kindSubmodelRef) return f.fail(kErrCommandUsage);
    list.push_back(f.s[i].ref);
  }
  f.depth = b - 1;
  call_driver(f, mode_of(kCodeGenScene), list, scene, "");
  ExecStep step = after_driver(f);
  if (step == ExecStep::End) return step;
  ++f.p;
  return ExecStep::Continue;
}

ExecStep next_k_best(ExecFrame &f) {
  const int status = f.wa->model_status;
  const bool solved = status == 1 || status == 8 || status == 5 || f.wa->gen_maps.objective_row != 0;
  if (f.wa->binary_var_count < 1 || !solved) return f.fail(kErrKBest);
  call_driver(f, mode_of(kCodeNextKBest), {}, 0, "");
  f.refresh();
  return ExecStep::Continue;
}

ExecStep solver_log(ExecFrame &f) {
  const int n = f.word(f.p + 1);
  ++f.p;
  if (n < 0 || f.depth < n) return f.fail(kExecUnsupportedCode);
  const int b = f.depth - n + 1;
  f.depth -= n;
  if (n == 0) {
    closesolverlog_(f.wa);
    return ExecStep::Continue;
  }
  if (f.s[b].kind != kindText) return f.fail(kExecTextExpected);
  const std::string name = text_of(f, f.s[b], kNameRoom);
  const int result = opensolverlog_(f.wa, name.c_str(), 0, 0, f.wa->settings.SOLVLG);
  if (result == 0) return ExecStep::Continue;
  if (result == 2) {
    f.err.intArgs[0] = result;
    return f.fail(kErrLibrary);
  }
  std::memset(f.err.text1, ' ', sizeof f.err.text1);
  std::memcpy(f.err.text1, name.data(), std::min(name.size(), sizeof f.err.text1));
  return f.fail(kErrOpenFile);
}

}  // namespace

ExecStep ExecFrame::model_commands(int c) {
  switch (c) {
    case kCodePicture:
    case kCodeGen:
    case kCodeGenXde:
    case kCodeGenDual:
    case kCodeStats:
      return listed(*this, c);
    case kCodeSmpi:
    case kCodeSmps:
      return files(*this, c);
    case kCodeGenScene:
      return scenario(*this);
    case kCodeNextKBest:
      return next_k_best(*this);
    case kCodeSolverLog:
      return solver_log(*this);
    default:
      return ExecStep::NoBranch;
  }
}
