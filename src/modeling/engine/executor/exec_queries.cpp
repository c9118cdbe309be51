// Solution queries of the statement executor (@DUAL, @STATUS, @RANGEU,
// @RANGED, @ITERS, @TIME, @OBJBND, the scenario queries) and the solution
// report @SOLU. The values come from the result store the last solve left.
// Unlike the evaluator, a statement ends at once when dual values are off.
#include <cmath>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

enum : int {
  kCodeDual = 85, kCodeStatus = 86, kCodeRangeUp = 87, kCodeRangeDown = 88, kCodeIters = 92, kCodeTime = 127,
  kCodeObjBound = 128, kCodeSolu = 129, kCodeLoadScenario = 130, kCodeScenarioCount = 131,
  kCodeScenarioProb = 132
};

constexpr int kScenarioIndex = 97, kScenarioRange = 98, kStochasticOnly = 8;

}  // namespace

ExecStep ExecFrame::queries(int c) {
  TvrStore st{heap, wa};
  switch (c) {
    case kCodeStatus:
      return push_value(wa->model_status, kindNumber, -1) ? ExecStep::Continue : ExecStep::End;
    case kCodeIters:
      return push_value(wa->progress_int[3], kindNumber, -1) ? ExecStep::Continue : ExecStep::End;
    case kCodeTime:
      return push_value(clockgetruntime_(wa), kindNumber, -1) ? ExecStep::Continue : ExecStep::End;
    case kCodeObjBound:
      return push_value(wa->objective_bound, kindNumber, -1) ? ExecStep::Continue : ExecStep::End;
    case kCodeDual: {
      if (depth < 1) return fail(kExecUnsupportedCode);
      EvalStackEntry &e = s[depth];
      if (e.kind == kindText) return fail(kExecTextOperand);
      if (e.pendingError > 0 && pendingCount > 0) return ExecStep::Continue;
      if (wa->settings.DUALCO < 1) return fail(kExecDualsOff);
      if (e.kind == kindVariableRef) {
        int v = e.ref;
        double d = wa->elem_redcost_block > 0 && v >= 1 && v <= wa->element_capacity
                       ? st.dget(wa->elem_redcost_block, v)
                       : 0.0;
        e = EvalStackEntry{d, kindNumber, -1, 0};
        return ExecStep::Continue;
      }
      if (e.kind == kindRowRef) {
        int r = e.ref;
        double d = wa->row_dual_block > 0 && r >= 1 && r <= wa->row_capacity ? st.dget(wa->row_dual_block, r) : 0.0;
        e = EvalStackEntry{d, kindNumber, -1, 0};
        return ExecStep::Continue;
      }
      e.ref = 0;
      err.intArgs[0] = 1;
      return defer_or_fail(e, kExecReferenceExpected);
    }
    case kCodeRangeUp:
    case kCodeRangeDown: {
      if (depth < 1) return fail(kExecUnsupportedCode);
      EvalStackEntry &e = s[depth];
      if (wa->generated.integer_count + wa->generated.binary_count > 0) return fail(kExecRangesOnInteger);
      if (wa->settings.DUALCO != 2) {
        e.ref = 0;
        return defer_or_fail(e, kExecRangesOff);
      }
      if (e.kind != kindVariableRef && e.kind != kindRowRef) {
        e.ref = 0;
        err.intArgs[0] = c == kCodeRangeUp ? 2 : 3;
        return defer_or_fail(e, kExecReferenceExpected);
      }
      double first = 0, increase = 0, decrease = 0;
      if (e.kind == kindVariableRef) getrangevar_(heap, wa, e.ref, -1, first, increase, decrease);
      else getrangerow_(heap, wa, e.ref, -1, first, increase, decrease);
      e = EvalStackEntry{c == kCodeRangeUp ? increase : decrease, kindNumber, -1, 0};
      return ExecStep::Continue;
    }
    case kCodeScenarioCount:
      if (wa->stochastic_mode <= 0) {
        err.intArgs[2] = p;
        return fail(kStochasticOnly);
      }
      return push_value(wa->stoch_counts[0], kindNumber, -1) ? ExecStep::Continue : ExecStep::End;
    case kCodeScenarioProb:
    case kCodeLoadScenario: {
      if (depth < 1) return fail(kExecUnsupportedCode);
      const double v = s[depth].value;
      const int scenarios = wa->stochastic_mode > 0 ? wa->stoch_counts[0] : 0;
      err.intArgs[0] = int(std::trunc(std::fmin(v, 2147483640.0)));
      if (c == kCodeLoadScenario) {
        if (scenarios <= 0) return fail(kScenarioIndex);
        if (s[depth].kind == kindText) return fail(kExecTextOperand);
      }
      // No scenario solutions are kept by this engine's solve driver.
      return fail(kScenarioRange);
    }
    case kCodeSolu: {
      const int n = word(++p);
      if (n < 0 || depth - n < stackBase) return fail(kExecSoluUsage);
      int header = 0, object = 0, objectKind = 0, flag = 1;
      bool haveFlag = false;
      for (int k = depth - n + 1; k <= depth; ++k) {
        const EvalStackEntry &e = s[k];
        if (e.kind == kindNumber) {
          if (haveFlag) return fail(kExecSoluUsage);
          haveFlag = true;
          flag = int(std::trunc(e.value));
        } else if (e.kind == kindText) {
          if (header) return fail(kExecSoluUsage);
          header = e.ref;
        } else if (e.kind == kindAttributeRef || e.kind == kindRowNameRef || e.kind == kindVariableRef) {
          object = e.ref;
          objectKind = e.kind;
        } else {
          return fail(kExecSoluUsage);
        }
      }
      char text[800] = {};
      int textLength = 0;
      if (header) {
        std::strncpy(text, text_chars(header), 799);
        textLength = int(std::strlen(text)) + 1;
        release_newest(header);
      }
      char name[kTvrNameLength + 1] = {};
      int nameLength = 0;
      if (object > 0) {
        const NameHashTable &table = objectKind == kindAttributeRef  ? wa->attr_names
                                     : objectKind == kindRowNameRef ? wa->row_names
                                                                    : wa->scalar_names;
        if (table.names > 0 && object <= table.count) {
          EngineHeapLock lock;
          getnam2_(st.chars(table.names), object, kTvrNameLength, name, nameLength);
        }
      }
      const int terse = wa->settings.TERSEO;
      wa->settings.TERSEO = 0;
      resultsummary_(heap, wa);
      outsol_(heap, wa, flag, text, textLength, name, nameLength, -1, 0);
      wa->settings.TERSEO = terse;
      depth -= n;
      printb_();
      refresh();
      return ExecStep::Continue;
    }
    default:
      return ExecStep::NoBranch;
  }
}
