// The transversal of fixed rows: each equality is paired with a variable it
// is to be solved for, no variable twice, by depth-first augmenting paths
// with a cheap look-ahead (Duff's maximum transversal). A variable is a
// candidate only when it may be substituted out and, under the linear-only
// reduction, when the row is linear in it.
#include <algorithm>

#include "modeling/api/engine_env.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/fixed_vars.h"
#include "modeling/engine/generator/lincheck.h"
#include "modeling/engine/model_storage.h"

bool varisnosub_(int32_t *heap, EngineWorkArea *wa, int var) {
  const GeneratorState &g = wa->gen;
  TvrStore st{heap, wa};
  auto marked = [&](int block) { return block > 0 && st.chars(block)[var - 1] == 1; };
  if (g.nosub_count > 0 && marked(g.nosub_marks)) return true;
  if (marked(g.posd_marks)) return true;
  return marked(g.alldiff_marks);
}

namespace {

struct Candidates {
  int32_t *heap;
  EngineWorkArea *wa;
  bool linearOnly;
  bool &undecided;

  bool operator()(int var, int rowPosition) const {
    if (wa->gen_maps.highest_stage >= 0 && wa->elem_stage_block > 0 &&
        TvrStore{heap, wa}.get(wa->elem_stage_block, var) < 0)
      return false;  // random variables are never solved for
    if (varisnosub_(heap, wa, var)) return false;
    if (!linearOnly) return true;
    int row = TvrStore{heap, wa}.get(wa->gen_maps.row_order, rowPosition), result = 0;
    xecute_lincheck_(heap, wa, row, var, 0, result);
    if (result == kLinUndecided) undecided = true;
    return result == kLinIsLinear || result == kLinLinearWithOthers;
  }
};

}  // namespace

void trnrec_(int32_t *heap, EngineWorkArea *wa, int nvars, int nrows, const int *columnList, int, const int *ip,
             const int *lenr, int *iperm, int &numnz, int *pr, int *arp, int *cv, int *out, bool &undecided,
             bool &interrupted) {
  // 1-based views.
  const int *IP = ip - 1, *LENR = lenr - 1, *COL = columnList - 1;
  int *IPERM = iperm - 1, *PR = pr - 1, *ARP = arp - 1, *CV = cv - 1, *OUT = out - 1;
  for (int j = 1; j <= nrows; ++j) ARP[j] = LENR[j] - 1;
  for (int i = 1; i <= nvars; ++i) CV[i] = IPERM[i] = 0;
  numnz = 0;
  undecided = false;
  if (nrows < 1) return;
  const int subout = wa->settings.SUBOUT;
  const bool linearOnly = subout == 3 || (subout == 2 && (wa->settings.GLOBAL > 0 || wa->settings.MULTIS > 1));
  Candidates candidate{heap, wa, linearOnly, undecided};
  const int target = std::min(nrows, nvars);
  auto last = [&](int j) { return IP[j] + LENR[j] - 1; };

  for (int jord = 1; jord <= nrows; ++jord) {
    windoz_();
    if (interruptcheck_ui_(wa) % 2 == 1) {
      interrupted = true;
      numnz = 0;
      return;
    }
    int j = jord;
    PR[j] = -1;
    int pairVar = 0, pairPos = 0;
    bool ended = false;
    for (int k = 1; k <= jord && !pairVar && !ended; ++k) {
      // Cheap search: a free candidate in row j.
      if (ARP[j] >= 0) {
        for (int q = last(j) - ARP[j]; q <= last(j); ++q) {
          int i = COL[q];
          if (IPERM[i] == 0 && candidate(i, j)) {
            pairVar = i, pairPos = q;
            break;
          }
        }
        if (!pairVar) ARP[j] = -1;
      }
      if (pairVar) break;
      // Extension: step to the row holding a candidate not visited in this
      // pass, or back along the path.
      OUT[j] = LENR[j] - 1;
      bool moved = false;
      for (int kk = 1; kk <= jord; ++kk) {
        int found = 0, foundPos = 0;
        if (OUT[j] >= 0)
          for (int q = last(j) - OUT[j]; q <= last(j); ++q) {
            int i = COL[q];
            if (CV[i] != jord && candidate(i, j)) {
              found = i, foundPos = q;
              break;
            }
          }
        if (found) {
          OUT[j] = last(j) - foundPos - 1;
          CV[found] = jord;
          if (IPERM[found] == 0) {  // a free variable ends the path at once
            pairVar = found, pairPos = foundPos;
            OUT[j] = last(j) - foundPos;  // nothing left through this row
          } else {
            int from = j;
            j = IPERM[found];
            PR[j] = from;
          }
          moved = true;
          break;
        }
        OUT[j] = -1;
        j = PR[j];
        if (j == -1) {
          ended = true;
          break;
        }
      }
      if (!moved && !ended) break;
    }
    if (!pairVar && !ended) {
      if (wa->trace_level >= 1) tvr_print(wa, wa->output_stream, "TROUBLE FINDING TRANSVERSAL...EXITING...");
      numnz = 0;
      undecided = false;
      return;
    }
    if (!pairVar) continue;
    // A new pair, and the path behind it re-paired.
    IPERM[pairVar] = j;
    ARP[j] = last(j) - pairPos - 1;
    ++numnz;
    for (int r = PR[j]; r != -1; r = PR[r]) IPERM[COL[last(r) - OUT[r] - 1]] = r;
    if (numnz >= target) return;
  }
}
