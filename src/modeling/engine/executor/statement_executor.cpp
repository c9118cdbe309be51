// The statement executor's frame: entry, the instruction loop with its
// dispatch, the helpers shared by the branches and the end of a run.
#include "modeling/engine/executor/statement_executor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_frame.h"

namespace {

constexpr int kIntBlock = 2;  // C-memory element code of 4-byte integers
constexpr int kDoubleBlock = 6;

// Recording a pending error may move heap blocks; the runs of several
// threads record one at a time.
std::mutex &recerr_01() {
  static std::mutex m;
  return m;
}

// Cuts a list to n words; n = 0 releases it.
void cut_list(GenerationLists &lists, int k, int n) {
  if (n <= 0) {
    rlsblkcm_(reinterpret_cast<void *&>(lists.list[k]));
    lists.capacity[k] = 0;
    return;
  }
  void *ptr = lists.list[k];
  bool fresh = ptr == nullptr;
  if (_FVQMALLOC(ptr, int64_t(n) * 4) != 0) return;  // keeps the longer block
  lists.list[k] = static_cast<int32_t *>(ptr);
  if (fresh) std::fill(lists.list[k], lists.list[k] + n, 0);
  lists.capacity[k] = n;
}

}  // namespace

void release_generation_lists(GenerationLists &lists) {
  for (int k = 0; k < kGenerationListCount; ++k) {
    rlsblkcm_(reinterpret_cast<void *&>(lists.list[k]));
    lists.count[k] = 0;
    lists.capacity[k] = 0;
  }
}

void ExecFrame::refresh() {
  code = codeBlock > 0 ? tvr_block(heap, wa, codeBlock) : nullptr;
  codeLength = codeBlock > 0 ? int(std::min<int64_t>(wa->blk_length[codeBlock], kTvrMaxInt)) : 0;
}

ExecStep ExecFrame::unsupported(int c) {
  char line[64];
  std::snprintf(line, sizeof line, " Unsupported function code: %10d", c);
  tvr_print(wa, wa->output_stream, line);
  return fail(kExecUnsupportedCode);
}

bool ExecFrame::append(int list, int32_t value, int floor) {
  int need = lists.count[list] + 1;
  if (need > lists.capacity[list]) {
    int size = std::max(floor, int(std::min<int64_t>(2 * int64_t(need), kTvrMaxInt)));
    void *ptr = lists.list[list];
    int status = 0;
    setblkcm_(kIntBlock, size, ptr, status);
    if (status != 0) {
      errorCode = kExecListMemory;
      return false;
    }
    lists.list[list] = static_cast<int32_t *>(ptr);
    lists.capacity[list] = size;
  }
  lists.list[list][lists.count[list]++] = value;
  return true;
}

bool ExecFrame::add_text(int handle) {
  if (textCount >= kExecTextLimit) {
    rlsblk_(wa, handle);
    refresh();
    errorCode = kExecTextHandles;
    return false;
  }
  texts[textCount++] = handle;
  return true;
}

void ExecFrame::release_texts() {
  while (textCount > 0) rlsblk_(wa, texts[--textCount]);
  refresh();
}

bool ExecFrame::record_pending(EvalStackEntry &e, int error, const int32_t intArgs[4], const double realArgs[5],
                               bool raise) {
  std::lock_guard<std::mutex> guard(recerr_01());
  int n = pendingCount;
  if (6 * n + 22 >= pendingCapacity) {
    int size = 24 * (n + 1);
    int status = 0, ints = size, reals = size;
    setblkcm_(kIntBlock, ints, pendingInts, status);
    if (status == 0) setblkcm_(kDoubleBlock, reals, pendingReals, status);
    if (status != 0) {
      errorCode = kExecGeneratorMemory;
      return false;
    }
    pendingCapacity = std::min(ints, reals);
  }
  int base = 6 * n;
  _IPUT(pendingInts, base + 1, error);
  for (int i = 0; i < 4; ++i) _IPUT(pendingInts, base + 2 + i, intArgs[i]);
  _IPUT(pendingInts, base + 6, lineMark);
  for (int i = 0; i < 5; ++i) _DPUT(pendingReals, base + 1 + i, realArgs[i]);
  _DPUT(pendingReals, base + 6, raise ? 1.0 : 0.0);
  pendingCount = n + 1;
  e.pendingError = pendingCount;
  refresh();
  return true;
}

bool ExecFrame::unpack_pending(int k) {
  if (k < 1 || k > pendingCount) return false;
  int base = 6 * (k - 1);
  _IGET(pendingInts, base + 1, errorCode);
  for (int i = 0; i < 4; ++i) _IGET(pendingInts, base + 2 + i, err.intArgs[i]);
  _IGET(pendingInts, base + 6, lineMark);
  for (int i = 0; i < 5; ++i) _DGET(pendingReals, base + 1 + i, err.realArgs[i]);
  double raise = 0;
  _DGET(pendingReals, base + 6, raise);
  return raise == 1.0;
}

void ExecFrame::release_newest(int handle) {
  if (textCount > 0 && handle > 0 && texts[textCount - 1] == handle) {
    rlsblk_(wa, texts[--textCount]);
    refresh();
  }
}

ExecStep ExecFrame::defer_or_fail(EvalStackEntry &e, int error) {
  e.kind = kindPendingError;
  ExecStep step = deferred_error(e, error);
  return step == ExecStep::Advance ? ExecStep::Continue : step;
}

ExecStep ExecFrame::raise_pending(int k) {
  if (k >= 1 && k <= depth) {
    s[depth] = s[k];
    unpack_pending(s[depth].pendingError);
  }
  return ExecStep::End;
}

ExecStep ExecFrame::branch(int c) {
  // The statement branches are dispatched here by code; a code without a
  // branch of its own is unsupported.
  ExecStep step = framing(c);
  if (step != ExecStep::NoBranch) return step;
  if ((step = declarations(c)) != ExecStep::NoBranch) return step;
  if ((step = operands(c)) != ExecStep::NoBranch) return step;
  if ((step = operators(c)) != ExecStep::NoBranch) return step;
  if ((step = values(c)) != ExecStep::NoBranch) return step;
  step = procedures(c);
  if (step != ExecStep::NoBranch) return step;
  step = output(c);
  if (step != ExecStep::NoBranch) return step;
  step = control(c);
  if (step != ExecStep::NoBranch) return step;
  step = queries(c);
  if (step != ExecStep::NoBranch) return step;
  if ((step = links(c)) != ExecStep::NoBranch) return step;
  return unsupported(c);
}

void ExecFrame::run(int first) {
  if (wa->trace_level >= 3) {
    char line[96];
    std::snprintf(line, sizeof line, "      XECUTES: IP, IEND=%11d%11d", first - 1, last);
    tvr_print(wa, wa->output_stream, line);
  }
  p = first - 1;
  bool advanced = false;
  for (;;) {
    if (!advanced) ++p;
    advanced = false;
    if (p > run_end()) {
      errorCode = 0;
      return;
    }
    if (depth >= kExecStackLimit) {
      errmsh_(heap, wa, 85);
      errorCode = kExecStackOverflow;
      return;
    }
    if (depth >= 1) {
      topValue = s[depth].value;
      topKind = s[depth].kind;
    }
    int c = word(p);
    if (c == kExecSkipWord) {
      p += 2;
      advanced = true;
      continue;
    }
    ExecStep step = (c >= kExecFirstCode && c <= kExecLastCode) ? branch(c) : unsupported(c);
    if (step == ExecStep::NoBranch) step = unsupported(c);
    if (step == ExecStep::End) return;
    advanced = step == ExecStep::Advance;
  }
}

void ExecFrame::finish() {
  release_texts();
  rlsblkcm_(pendingInts);
  rlsblkcm_(pendingReals);
  pendingCount = pendingCapacity = 0;
  if (variableMarks && markedVariables)
    for (int k = 0; k < markedCount; ++k) variableMarks[markedVariables[k]] = 0;
  markedCount = 0;
  if (!statementMode) {
    if (errorCode != 0) {
      for (int k = kListRowStarts; k <= kListStageRows; ++k) {
        rlsblkcm_(reinterpret_cast<void *&>(lists.list[k]));
        lists.count[k] = lists.capacity[k] = 0;
      }
    } else {
      cut_list(lists, kListRowFrames, lists.count[kListRowFrames]);
      int perRow = rowCount < 1 ? 0 : rowCount + 1;
      for (int k : {kListRowFrameEnds, kListRowStarts, kListRowNames, kListRowTypes, kListRowVariableEnds})
        cut_list(lists, k, perRow);
      cut_list(lists, kListRowVariables, lists.count[kListRowVariables] + 1);
      for (int k : {kListBlockRows, kListStageRows})
        if (lists.count[k] > 0) cut_list(lists, k, lists.count[k] + 1);
    }
  }
  if (errorCode > 0) {
    if (callDepth > 0) {
      wa->code_block = savedCodeBlock;
      callDepth = 0;
    }
    incomplete = kTvrTrue;
  }
}

void xecutes_p_(int32_t *heap, EngineWorkArea *wa, int first, const int &last, int modeFlags, int &incomplete,
                int &rowCount, int32_t *variableMarks, int32_t *markedVariables, int &objectiveRow,
                int &warnPostponed, int pass, double &result, int &currentRowName, GenerationLists &lists,
                int &lineMark, ExecErrorRecord &errorRecord, int &errorCode) {
  errorCode = 0;
  incomplete = 0;
  rowCount = 0;
  objectiveRow = 0;
  warnPostponed = 0;
  currentRowName = 0;
  lineMark = 0;
  release_generation_lists(lists);
  ExecFrame f{heap,    wa,        last,        (modeFlags & kExecStatementMode) != 0,
              pass,    variableMarks, markedVariables, lists,
              errorRecord, errorCode, incomplete, rowCount,
              objectiveRow, warnPostponed, currentRowName, lineMark};
  f.s[1] = EvalStackEntry{0.0, kindNumber, -1, 0};
  f.levelPass[1] = 0;
  f.levelDecided[1] = kTvrTrue;
  f.codeBlock = wa->code_block;
  f.refresh();
  f.run(first);
  f.finish();
  result = f.s[1].value;
}
