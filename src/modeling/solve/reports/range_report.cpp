// The RANGE report: for each solver column the range over which its
// objective coefficient may move, and for each solver row the range over
// which its right-hand side may move, without the optimal basis changing.
// The ranges are those the generator read back from the library after the
// solve (GeneratorState::range_*); this file only lays them out.
#include <algorithm>
#include <cmath>
#include <string>

#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/reports/reports.h"
#include "modeling/solve/solve_driver.h"

namespace {

constexpr double kRangeInfinity = 1e30;

std::string blanks(int n) { return std::string(size_t(std::max(n, 0)), ' '); }

void print_line(EngineWorkArea *wa, const std::string &text) {
  lprint_(wa, wa->output_stream, text.data(), int(text.size()));
}

bool progress_host(const EngineWorkArea *wa) { return wa->host_kind == 13 || wa->host_kind == 14; }

struct RangeLayout {
  int w, A, f, B;
  explicit RangeLayout(const EngineWorkArea *wa) {
    int d = wa->settings.PRECIS;
    w = std::max(12, d + 9);
    A = 3 * w;
    f = d + 10;
    B = wa->settings.LINLEN - A - 9;
  }
};

// A word in the first f - 4 characters of a value field, four blanks after.
std::string word_field(const char *word, int f) {
  std::string s(word);
  return blanks(f - 4 - int(s.size())) + s + blanks(4);
}

std::string value_field(EngineWorkArea *wa, double v, int f) {
  std::string s(size_t(f), ' ');
  stdformatdble_(wa, v, s.data(), f, kTvrTrue);
  return s;
}

}  // namespace

// One row of the report: index > 0 a variable, < 0 the negated engine row.
void prline_(int32_t *heap, EngineWorkArea *wa, int B, int index, double current, double increase, double decrease,
             int nonlinear) {
  const int f = wa->settings.PRECIS + 10;
  std::string name = index > 0 ? report_name(vdx2nh_, heap, wa, index, B) : report_name(rdx2nh_, heap, wa, -index, B);
  std::string line = "  " + blanks(B - int(name.size())) + name + blanks(4);
  line += nonlinear ? word_field("NONLINEAR", f) : value_field(wa, current, f);
  for (double v : {increase, decrease})
    line += std::fabs(v) >= kRangeInfinity ? word_field("INFINITY", f) : value_field(wa, v, f);
  print_line(wa, line);
}

void range_(int32_t *heap, EngineWorkArea *wa) {
  const GeneratorState &g = wa->gen;
  const GeneratorMaps &maps = wa->gen_maps;
  const GeneratedModel &gm = wa->generated;
  const RangeLayout L(wa);
  auto refuse = [&](int message) {
    if (progress_host(wa)) vqbremv_();
    errmsh_(heap, wa, message);
  };
  if (g.range_obj_inc <= 0 || g.range_obj_dec <= 0 || g.range_rhs_inc <= 0 || g.range_rhs_dec <= 0)
    return refuse(237);
  if (L.B <= 0) return refuse(239);
  if (progress_host(wa)) {
    const char *text = " Building sensitivity analysis report ...";
    vqbpost_(wa, "", text, int(std::string(text).size()));
  }
  SolveHeap h{heap, wa};
  blankl_(wa, wa->output_stream, 1);
  print_line(wa, " Ranges in which the basis is unchanged:");
  blankl_(wa, wa->output_stream, 1);
  print_line(wa, " " + blanks(L.B + (L.A - 29) / 2 + 1) + "Objective Coefficient Ranges:");
  blankl_(wa, wa->output_stream, 1);
  const std::string header1 =
      " " + blanks(L.w + L.B - 5) + "Current" + blanks(L.w - 8) + "Allowable" + blanks(L.w - 8) + "Allowable";
  print_line(wa, header1);
  print_line(wa, " " + blanks(std::max(0, L.B - 7)) + "Variable" + blanks(L.w - 10) + "Coefficient" +
                     blanks(L.w - 7) + "Increase" + blanks(L.w - 7) + "Decrease");

  int printed = 0;
  // Variable v gets a row when it is a solver column.
  auto variable = [&](int v) {
    int p = maps.var_position > 0 ? h.iget(maps.var_position, v) : 0;
    int c = p - maps.solved_out;
    if (p <= 0 || c < 1 || c > maps.generated_vars || c > g.solver_vars) return;
    bool nonlinear = h.iget(gm.column_nonlinear, c) == 1;
    prline_(heap, wa, L.B, v, h.dget(gm.objective_coefs, c), h.dget(g.range_obj_inc, c),
            h.dget(g.range_obj_dec, c), nonlinear ? 1 : 0);
    if (progress_host(wa)) vqbupdt_(++printed);
  };
  for (int v = 1; v <= wa->scalar_var_count; ++v) variable(v);
  int sets = std::min(wa->set_count, wa->sets.capacity);
  for (int s = 1; s <= sets; ++s) {
    if (wa->sets.attr_start <= 0 || wa->sets.attr_base <= 0) {
      refuse(88);
      return;
    }
    int a = h.iget(wa->sets.attr_start, s), r = h.iget(wa->sets.attr_start, s + 1) - a;
    int base = h.iget(wa->sets.attr_base, s), m = h.iget(wa->sets.member_count, s);
    if (base <= 0) continue;
    for (int j = 1; j <= r; ++j)
      for (int k = 1; k <= m; ++k) variable(base - 1 + j + (k - 1) * r);
  }

  if (g.solver_rows >= 1) {
    blankl_(wa, wa->output_stream, 1);
    print_line(wa, " " + blanks(L.B + (L.A - 22) / 2 + 1) + "Righthand Side Ranges:");
    blankl_(wa, wa->output_stream, 1);
    print_line(wa, header1);
    print_line(wa, " " + blanks(std::max(0, L.B - 2)) + "Row" + blanks(L.w - 2) + "RHS" + blanks(L.w - 7) +
                       "Increase" + blanks(L.w - 7) + "Decrease");
    // Solver row i (the objective is row 1) names the engine row the
    // generator placed there; the placeholder row of an empty model has none.
    for (int i = 2; i <= g.solver_rows; ++i) {
      int r = tvr_engine_row_of_solver_row(heap, wa, i - 2);
      if (r < 1) continue;
      double increase = h.dget(g.range_rhs_inc, i), decrease = h.dget(g.range_rhs_dec, i);
      chopoff_(wa, increase);
      chopoff_(wa, decrease);
      bool nonlinear = h.iget(gm.nonlinear_rows, i) > 0;
      prline_(heap, wa, L.B, -r, h.dget(gm.rhs, i), increase, decrease, nonlinear ? 1 : 0);
      if (progress_host(wa)) vqbupdt_(++printed);
    }
  }
  blankl_(wa, wa->output_stream, 1);
  if (progress_host(wa)) vqbremv_();
}
