// The fixed-variable report of LISTFIX: the variables that structure
// analysis solved out before the solve, each with the key row that fixed it
// and its value. The generator leaves them first in its variable and row
// orders (GeneratorMaps, positions 1..solved_out).
#include <algorithm>
#include <string>

#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/reports/reports.h"
#include "modeling/solve/solve_driver.h"

void dolistfix_(int32_t *heap, EngineWorkArea *wa) {
  const GeneratorMaps &maps = wa->gen_maps;
  if (maps.solved_out < 1 || maps.var_order <= 0 || maps.row_order <= 0) return;
  const int L = wa->settings.LINLEN, d = wa->settings.PRECIS;
  // The line printer shows LINLEN - 1 characters: the name columns leave
  // room for the value's last digit and the heading's last letter.
  const int W = std::max(L - d - 12, 0) / 2;
  auto blanks = [](int n) { return std::string(size_t(std::max(n, 0)), ' '); };
  auto print = [&](const std::string &text) { lprint_(wa, wa->output_stream, text.data(), int(text.size())); };
  auto right = [&](const std::string &s) { return blanks(W - int(s.size())) + s; };
  blankl_(wa, wa->output_stream, 1);
  print(" " + blanks((L - 22) / 2) + "Fixed Variable Report");
  print(" " + blanks((L - 22) / 2) + "---------------------");
  blankl_(wa, wa->output_stream, 1);
  print(" " + blanks(W - 8) + "Variable" + blanks(W - 7) + "Key Row" + blanks(d + 4) + "Value");
  SolveHeap h{heap, wa};
  for (int p = 1; p <= maps.solved_out; ++p) {
    int v = h.iget(maps.var_order, p), r = h.iget(maps.row_order, p);
    double value = 0, redcost = 0;
    getxval_(heap, wa, v, value, redcost, kTvrTrue);
    std::string field(size_t(d + 13), ' ');
    stdformatdble_(wa, value, field.data(), d + 13, kTvrTrue);
    print(" " + right(report_name(vdx2nh_, heap, wa, v, W)) + right(report_name(rdx2nh_, heap, wa, r, W)) + field);
  }
  blankl_(wa, wa->output_stream, 1);
}
