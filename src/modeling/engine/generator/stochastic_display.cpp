// Trace displays of a stochastic model: shostages_ lists the stage of every
// variable and row; shospdata_ also lists the distributions, the random
// variables and their bindings, the live distributions, the correlations
// and the chance-constrained sets. Neither prints anything for a model
// without stages. A distribution record of a type the language does not
// have ends the listing with a message; the run goes on.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "modeling/engine/engine.h"
#include "modeling/engine/generator/distribution_kinds.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/generator/generator_internal.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

void out(EngineWorkArea *wa, const std::string &s) { lprint_(wa, wa->output_stream, s.data(), int(s.size())); }
void blank(EngineWorkArea *wa) { blankl_(wa, wa->output_stream, 1); }
void underline(EngineWorkArea *wa) { out(wa, "    " + std::string(64, '-')); }

// In: an integer right-aligned in n columns, asterisks when it does not fit.
std::string I(long long v, int n) {
  std::string s = std::to_string(v);
  if (int(s.size()) > n) return std::string(size_t(n), '*');
  return std::string(size_t(n) - s.size(), ' ') + s;
}
// An: n characters of a text, blank-padded.
std::string A(const std::string &s, int n) {
  std::string t = s.substr(0, size_t(n));
  t.resize(size_t(n), ' ');
  return t;
}
std::string G(double v, int w, int d) {
  char buf[64];
  tvr_format_g(buf, sizeof buf, v, w, d);
  return buf;
}

std::string var_name(int32_t *heap, EngineWorkArea *wa, int v) {
  char name[kTvrMaxLine + 1];
  int len = kTvrMaxLine;
  vdx2nh_(heap, wa, v, name, len);
  return std::string(name, size_t(std::clamp(len, 0, kTvrMaxLine)));
}
std::string row_name(int32_t *heap, EngineWorkArea *wa, int r) {
  char name[kTvrMaxLine + 1];
  int len = kTvrMaxLine;
  rdx2nh_(heap, wa, r, name, len);
  return std::string(name, size_t(std::clamp(len, 0, kTvrMaxLine)));
}
int int_at(int32_t *heap, EngineWorkArea *wa, int h, int k) {
  if (h <= 0) return 0;
  EngineHeapLock lock;
  return TvrStore{heap, wa}.get(h, k);
}
double dbl_at(int32_t *heap, EngineWorkArea *wa, int h, int k) {
  if (h <= 0) return 0;
  EngineHeapLock lock;
  return TvrStore{heap, wa}.dget(h, k);
}

void variable_line(int32_t *heap, EngineWorkArea *wa, int v) {
  int stage = wa->elem_stage_block > 0 ? int_at(heap, wa, wa->elem_stage_block, v) : kStageNone;
  std::string type = "SP";
  if (stage == kStageNone) {
    type = "??";
  } else if (stage < 0) {
    type = "RV";
    stage = -stage - 1;
  }
  out(wa, I(v, 10) + ")   " + A(type, 2) + "   " + I(stage, 6) + "   " + A(var_name(heap, wa, v), 40));
}

void variables_by_number(int32_t *heap, EngineWorkArea *wa) {
  out(wa, "    VARIABLE  TYPE  STAGE   NAME");
  underline(wa);
  for (int v = 1; v <= wa->variable_count; ++v) variable_line(heap, wa, v);
}

void constraints(int32_t *heap, EngineWorkArea *wa) {
  const GeneratorMaps &m = wa->gen_maps;
  out(wa, "    CONSTRAINT STAGE   NAME");
  underline(wa);
  int k = 0;
  for (int p = m.solved_out + 1; p <= m.last_row && m.row_order > 0; ++p) {
    int r = int_at(heap, wa, m.row_order, p);
    if (r == m.objective_row && r != 0) continue;
    ++k;
    int stage = wa->row_stoch_block[0] > 0 && r >= 1 && r <= wa->row_capacity
                    ? int_at(heap, wa, wa->row_stoch_block[0], r)
                    : kStageNone;
    out(wa, I(k, 10) + ")   " + I(stage, 6) + "   " + A(row_name(heap, wa, r), 40));
  }
}

}  // namespace

std::string tvr_list_entry(int32_t *heap, EngineWorkArea *wa, const NameHashTable &t, int k) {
  if (k < 1 || k > t.count || t.names <= 0) return std::string();
  char name[kTvrNameLength + 1];
  int len = 0;
  EngineHeapLock lock;
  getnam2_(reinterpret_cast<const char *>(tvr_block(heap, wa, t.names)), k, kTvrNameLength, name, len);
  return std::string(name, size_t(std::clamp(len, 0, kTvrNameLength)));
}

int tvr_highest_stage(const EngineWorkArea *wa) {
  if (wa->gen_maps.highest_stage >= 0) return wa->gen_maps.highest_stage;
  return wa->stage_count - 1;
}

void shostages_(int32_t *heap, EngineWorkArea *wa) {
  if (tvr_highest_stage(wa) < 0) return;
  blank(wa);
  variables_by_number(heap, wa);
  blank(wa);
  constraints(heap, wa);
}

void shospdata_(int32_t *heap, EngineWorkArea *wa) {
  const int highest = tvr_highest_stage(wa);
  if (highest < 0) return;
  const StochasticTables &t = wa->stochastic;
  const GeneratorMaps &m = wa->gen_maps;
  blank(wa);
  out(wa, "    STOCHASTIC PROGRAMMING DATA:");
  underline(wa);
  out(wa, "    NUMBER OF STAGES: " + std::to_string(highest));
  blank(wa);
  variables_by_number(heap, wa);
  blank(wa);
  out(wa, "    VARIABLE  TYPE  STAGE   NAME");
  underline(wa);
  for (int p = 1; p <= wa->variable_count && m.var_order > 0; ++p) variable_line(heap, wa, int_at(heap, wa, m.var_order, p));
  blank(wa);
  constraints(heap, wa);

  blank(wa);
  out(wa, "    DISTRIBUTIONS DEFINED:");
  underline(wa);
  for (int i = 1; i <= wa->distribution_names.count; ++i) {
    const int at = int_at(heap, wa, t.distributionStart, i);
    auto value = [&](int k) { return dbl_at(heap, wa, t.distributionParams, at + k); };
    const int type = int(value(0));
    const std::string name = tvr_list_entry(heap, wa, wa->distribution_names, i);
    if (type == kDistOutcomeTable) {
      const int d = int(value(1)), n = int(value(2));
      out(wa, "    DIST:" + I(i, 3) + "   TYPE:" + I(1, 3) + "   DIM:" + I(d, 3) + "   SCENES:" + I(n, 3) +
                  "   DECLARED:" + I(int(value(3)), 3));
      out(wa, "    NAME: " + A(name, 40));
      out(wa, "    SCENARIOS:");
      out(wa, "    PROB, X(1),...,X(N):");
      for (int s = 0; s < n; ++s) {
        std::string line = G(value(4 + s * (d + 1)), 15, 4);
        for (int x = 1; x <= d; ++x) line += G(value(4 + s * (d + 1) + x), 12, 4);
        out(wa, line);
      }
    } else if (type == kDistAttributeTable) {
      const int outcome = int(value(1)), prob = int(value(2));
      char attr[kTvrNameLength + 1];
      int len = 0;
      gtattr_(heap, wa, outcome, attr, len);
      std::string line = "    DIST:" + I(i, 3) + "   TYPE: ATTRIBUTE-BASED TABLE   OUTCOME ATTR: " +
                         std::string(attr, size_t(std::max(len, 0)));
      if (prob == 0) {
        line += "   PROB ATTR: EQUI-PROBABLE";
      } else {
        gtattr_(heap, wa, prob, attr, len);
        line += "   PROB ATTR: " + std::string(attr, size_t(std::max(len, 0)));
      }
      out(wa, line + "   USED: " + std::to_string(int(value(3))));
    } else if (const DistributionKind *kind = distribution_kind(type)) {
      std::string line = "    DIST:" + I(i, 3) + "   TYPE: " + A(kind->keyword, 16) + "   PARAMS: ";
      for (int k = 1; k <= kind->parameters; ++k) line += G(value(k), 10, 3);
      out(wa, line);
      out(wa, "    NAME: " + A(name, 40));
    } else {
      out(wa, " Unknown Distribution: " + std::to_string(type));
      return;
    }
    blank(wa);
  }

  out(wa, "    RANDOM VARIABLES          BOUND TO LIVE DISTRIBUTION");
  underline(wa);
  for (int v = 1; v <= wa->variable_count && wa->elem_stage_block > 0; ++v) {
    if (int_at(heap, wa, wa->elem_stage_block, v) >= 0) continue;
    int binding = int_at(heap, wa, wa->elem_stoch2_block, v);
    out(wa, I(v, 10) + ")   " + A(var_name(heap, wa, v), 32) +
                (binding == 0 ? std::string("   *** UNMAPPED ***") : I(binding, 10)));
  }

  blank(wa);
  out(wa, "    LIVE DISTRIBUTIONS (I.E., DIST & RV BINDINGS):");
  underline(wa);
  for (int k = 1; k <= wa->live_distribution_names.count; ++k) {
    const int at = int_at(heap, wa, t.bindingStart, k);
    const int dist = int_at(heap, wa, t.bindingList, at);
    out(wa, I(k, 10) + ")   " + A(tvr_list_entry(heap, wa, wa->live_distribution_names, k), 32) + "      " +
                A(tvr_list_entry(heap, wa, wa->distribution_names, dist), 32));
    const int dat = int_at(heap, wa, t.distributionStart, dist);
    const int type = int(dbl_at(heap, wa, t.distributionParams, dat));
    const std::string lead(16, ' ');
    if (type == kDistOutcomeTable) {
      const int d = int(dbl_at(heap, wa, t.distributionParams, dat + 1));
      for (int x = 1; x <= d; ++x) {
        int v = int_at(heap, wa, t.bindingList, at + 1 + x);
        out(wa, lead + A(v > 0 ? var_name(heap, wa, v) : std::string(), 32));
      }
    } else if (type == kDistAttributeTable) {
      int e = int_at(heap, wa, t.bindingList, at + 1);
      char attr[kTvrNameLength + 1];
      int len = 0;
      if (e > 0) gtattr_(heap, wa, e, attr, len);
      out(wa, lead + (e < 0 ? var_name(heap, wa, -e) : std::string(attr, size_t(std::max(len, 0)))));
    } else {
      int v = int_at(heap, wa, t.bindingList, at + 1);
      out(wa, lead + A(v > 0 ? var_name(heap, wa, v) : std::string(), 32));
    }
  }

  if (t.correlationCount >= 3) {
    blank(wa);
    const char *kinds[] = {"PEARSON", "KENDALL", "SPEARMAN"};
    const int c = t.correlationType;
    out(wa, std::string("    CORRELATION TYPE: ") + (c <= 0 ? kinds[0] : c <= 2 ? kinds[c] : "UNKNOWN"));
    out(wa, "    CORRELATION MATRIX:");
    out(wa, "    VAR1                   VAR2                   CORRELATION");
    underline(wa);
    for (int k = 0; k < t.correlationCount / 3; ++k) {
      int a = int(dbl_at(heap, wa, t.correlationList, 3 * k + 1)), b = int(dbl_at(heap, wa, t.correlationList, 3 * k + 2));
      out(wa, "    " + A(var_name(heap, wa, a), 20) + "   " + A(var_name(heap, wa, b), 20) + "      " +
                  G(dbl_at(heap, wa, t.correlationList, 3 * k + 3), 12, 4));
    }
  }

  if (wa->ccp_names.count > 0) {
    blank(wa);
    blank(wa);
    for (int e = 1; e <= wa->ccp_names.count; ++e) {
      char p[40], w[40];
      _DOUBLE2TXT(dbl_at(heap, wa, t.chanceProbability, e), p);
      _DOUBLE2TXT(dbl_at(heap, wa, t.chanceObjective, e), w);
      int dir = int_at(heap, wa, t.chanceRelation, e) == kChanceLessEqual ? -1 : 1;
      out(wa, "    CCP SET NAME: " + tvr_list_entry(heap, wa, wa->ccp_names, e) + "   DIR: " + (dir < 0 ? "-" : " ") + "1" +
                  "   PROB: " + p + "   OBJWGT: " + w);
      underline(wa);
    }
  }
}
