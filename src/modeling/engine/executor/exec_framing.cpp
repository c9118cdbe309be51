// The framing codes of the statement executor: the start and end of a
// statement, its name and source line, the @FOR nesting levels, the brackets
// of conditions and computed subscripts, and the codes without effect. The
// statement end stores a CALC assignment in statement mode and defines a row
// in the generation lists in generation mode.
#include <algorithm>
#include <cstdio>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/model_storage.h"

namespace {

constexpr int kListFloor = 16;
constexpr int kCodeNop = -17;
constexpr int kStatusCalcValue = 6;  // a variable given its value by a CALC assignment

void trace(EngineWorkArea *wa, const char *text) { tvr_print(wa, wa->output_stream, text); }

}  // namespace

ExecStep ExecFrame::framing(int c) {
  switch (c) {
    case OP_BEGROW:
      return begin_row();
    case OP_ENDROW:
      return end_row();
    case OP_ROWNAME:
      currentRowName = word(p + 1);
      statementStart = p + 2;
      p += 2;
      return ExecStep::Advance;
    case OP_LINEMARK:
      lineMark = word(p + 1);
      p += 2;
      return ExecStep::Advance;
    case OP_BEGFOR:
      if (level >= kExecLevelLimit) {
        err.intArgs[2] = p;
        return fail(kExecNestedFor);
      }
      ++level;
      levelPass[level] = levelPass[level - 1];
      levelDecided[level] = levelDecided[level - 1];
      atStatementTop = false;
      return ExecStep::Continue;
    case OP_ENDFOR:
      if (level > 1) --level;
      notDefinable = false;
      return ExecStep::Continue;
    case OP_BEGCND:
    case OP_BEGSUBSCR:
      ++conditionDepth;
      return ExecStep::Continue;
    case OP_ENDCND:
    case OP_ENDSUBSCR:
      return end_condition();
    case OP_NOPCLOSE:
      p += 2;
      return ExecStep::Advance;
    case kCodeNop:
    case OP_BEGINGEN:
    case OP_STOPGEN:
    case OP_CONVEXROW:
    case OP_QCONVEXROW:
    case OP_CONCAVEROW:
      return ExecStep::Continue;
    default:
      return ExecStep::NoBranch;
  }
}

ExecStep ExecFrame::begin_row() {
  for (int k = 0; k < markedCount; ++k) variableMarks[markedVariables[k]] = 0;
  markedCount = 0;
  currentRowName = 0;
  statementStart = p;
  rowPass = level >= 1 ? levelPass[level] : 0;
  notDefinable = false;
  assignmentPending = false;
  assignmentTarget = 0;
  atStatementTop = true;
  return ExecStep::Continue;
}

ExecStep ExecFrame::end_condition() {
  const int at = p;
  if (conditionDepth > 0) --conditionDepth;
  // A variable whose value is fixed is a plain number here.
  if (depth >= 1 && (s[depth].kind == kindVariableRef || s[depth].kind == kindVariableDependent) &&
      merged_kind(depth, 1) == kindNumber) {
    s[depth].kind = kindNumber;
    s[depth].ref = -1;
  }
  bool known = depth < 1 || s[depth].kind == kindNumber;
  if (!known && !statementMode) {
    incomplete = kTvrTrue;
    s[depth].value = 0;
    if (atStatementTop) {
      err.intArgs[1] = currentRowName;
      err.intArgs[2] = at;
      notDefinable = true;
    } else {
      levelDecided[level] = 0;
    }
  }
  // The name of the row the condition guards, when a named statement follows
  // its conditional jump.
  if (at <= last - 5 && word(at + 1) == OP_IFGOTO && word(at + 3) == OP_BEGROW && word(at + 4) == OP_ROWNAME)
    currentRowName = word(at + 5);
  return ExecStep::Continue;
}

bool ExecFrame::append_frame() {
  if (slotCount <= 0) return true;
  if (currentRowName > 0) {
    TvrStore st{heap, wa};
    for (int k = 1; k <= loopCount; ++k) {
      int set = loopSets[k];
      int first = set >= 1 ? st.sf(&SetTable::parent_start, set) : 0;
      int count = set >= 1 ? st.sf(&SetTable::parent_start, set + 1) - first : 0;
      if (set >= 1 && !isprim_(heap, wa, set) && count > 0) {
        for (int i = 0; i < count; ++i)
          if (!append(kListRowFrames, st.get(wa->sets.parent_list, first + i), kListFloor)) return false;
      } else if (!append(kListRowFrames, set, kListFloor)) {
        return false;
      }
    }
  }
  for (int k = 1; k <= slotCount; ++k)
    if (!append(kListRowFrames, slots[k], kListFloor)) return false;
  return true;
}

ExecStep ExecFrame::end_row() {
  if (notDefinable) incomplete = kTvrTrue;
  bool newRow = !notDefinable && (rowPass == pass - 1 || (statementMode && rowPass == pass));
  ++p;
  const int t = word(p);
  atStatementTop = false;
  const int target = assignmentTarget;
  assignmentTarget = 0;

  if (depth >= 1 && s[depth].pendingError > 0) {
    if (unpack_pending(s[depth].pendingError)) return ExecStep::End;
  }
  depth = stackBase;
  if (t == 3 || t == 4) return ExecStep::Continue;

  if (wa->trace_level >= 3) {
    char line[128];
    std::snprintf(line, sizeof line, "      END OF CON IN XECUTES, NUROW=%3s", newRow ? "T" : "F");
    trace(wa, line);
    std::snprintf(line, sizeof line, "      NAILRW, IPASS, NOTDFL=%11d%11d%3s", rowPass, pass,
                  notDefinable ? "T" : "F");
    trace(wa, line);
  }
  if (!newRow) {
    notDefinable = false;
    return ExecStep::Continue;
  }

  if (statementMode) {
    // Only an assignment to a real variable stores anything; a target that
    // is no variable reference makes the statement no assignment.
    // While the model compiles the variable count is not final yet: the
    // element storage bounds the variable numbers then.
    const int variables = std::max(wa->variable_count, wa->element_capacity);
    if (!assignmentPending || target < 1 || target > variables || wa->var_value_block <= 0 ||
        wa->var_kind_block <= 0)
      return fail(kExecCalcFormat);
    _DPUT(tvr_block(heap, wa, wa->var_value_block), target, assignmentValue);
    _IPUT(tvr_block(heap, wa, wa->var_kind_block), target, kStatusCalcValue);
    if (wa->elem_mark_block > 0) _IPUT(tvr_block(heap, wa, wa->elem_mark_block), target, pass - 1);
    assignmentPending = false;
    notDefinable = false;
    return ExecStep::Continue;
  }

  const int n = rowCount + 1;
  rowCount = n;
  if (wa->trace_level >= 3) {
    char line[96];
    std::snprintf(line, sizeof line, "      HAVE A NEW ROW, NUMDEF FOR THIS EXPRESSION=%11d", n);
    trace(wa, line);
  }
  if (!append_frame()) return ExecStep::End;
  if (!append(kListRowFrameEnds, lists.count[kListRowFrames], kListFloor) ||
      !append(kListRowStarts, statementStart, kListFloor) ||
      !append(kListRowNames, currentRowName, kListFloor) || !append(kListRowTypes, t, kListFloor))
    return ExecStep::End;
  if (t == 2 || t == -2) {
    if (objectiveRow > 0) {
      err.intArgs[2] = statementStart;
      return fail(kExecMultipleObjectives);
    }
    objectiveRow = n;
  }
  for (int k = 0; k < markedCount; ++k) {
    int j = markedVariables[k];
    if (!append(kListRowVariables, j, kListFloor)) return ExecStep::End;
    variableMarks[j] = 0;
  }
  markedCount = 0;
  if (!append(kListRowVariableEnds, lists.count[kListRowVariables], kListFloor)) return ExecStep::End;
  notDefinable = false;
  return ExecStep::Continue;
}
