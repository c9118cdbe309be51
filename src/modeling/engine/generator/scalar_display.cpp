// Trace listings of the scalar row lists: the raw word dump of every row
// and the readable listing of the variables, the constants and every row
// translated instruction by instruction. They read the lists and change
// nothing; a list that is not allocated gives no output.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "clib/nlp/instruction_codes.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/generator/generator.h"
#include "modeling/engine/generator/generator_internal.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

void out(EngineWorkArea *wa, const std::string &s) { lprint_(wa, wa->output_stream, s.data(), int(s.size())); }
void blank(EngineWorkArea *wa, int n) { blankl_(wa, wa->output_stream, n); }

void word_lines(EngineWorkArea *wa, int start, int length) {
  const ScalarRowList &l = wa->scalar;
  for (int j = start + 1; j <= start + length && j <= l.ins_count; ++j)
    out(wa, "   " + std::to_string(j) + ")   " + std::to_string(l.ins[j - 1]));
}

// Places text from 1-based column col of the line, widening it as needed.
void place(std::string &line, int col, const std::string &text) {
  if (int(line.size()) < col - 1) line.resize(size_t(col - 1), ' ');
  line.replace(size_t(col - 1), std::string::npos, text);
}

std::string variable_name(int32_t *heap, EngineWorkArea *wa, int v, int room) {
  char name[kTvrMaxLine + 1];
  int len = room;
  vdx2nh_(heap, wa, v, name, len);
  return std::string(name, size_t(std::clamp(len, 0, room)));
}

int var_at(int32_t *heap, EngineWorkArea *wa, int position) {
  const GeneratorMaps &m = wa->gen_maps;
  if (m.var_order <= 0 || position < 1 || position > wa->variable_count) return 0;
  EngineHeapLock lock;
  return TvrStore{heap, wa}.get(m.var_order, position);
}

}  // namespace

void dumpscalarlists_(int32_t *, EngineWorkArea *wa) {
  const ScalarRowList &l = wa->scalar;
  if (!l.ins) return;
  blank(wa, 2);
  out(wa, " OBJECTIVE ROW:" + std::to_string(l.obj_start + 1) + " " + std::to_string(l.obj_length));
  word_lines(wa, l.obj_start, l.obj_length);
  blank(wa, 2);
  // The directory holds the constraint rows (the dummy row among them) and
  // after them the rows of the semidefinite restrictions.
  const int t = l.row_count - wa->gen.posd_count - wa->gen.symmetry_rows;
  for (int k = 1; k <= l.row_count; ++k) {
    out(wa, k <= t ? " CONSTRAINT:" + std::to_string(k) : " POSD:" + std::to_string(k - t));
    word_lines(wa, l.row_start[k - 1], l.row_length[k - 1]);
    blank(wa, 2);
  }
}

void translatescalarlist_(int32_t *heap, EngineWorkArea *wa, int start, int length) {
  const ScalarRowList &l = wa->scalar;
  const GeneratorMaps &m = wa->gen_maps;
  const int end = std::min(start + length, l.ins_count);
  auto next = [&](int &j) { return ++j <= end ? l.ins[j - 1] : 0; };
  for (int j = start + 1; j <= end; ++j) {
    const int w = l.ins[j - 1];
    std::string line;
    if (w == 1070) {
      int code = next(j);
      if (code == 1) line = "   NOP )";
      else if (code == 2) line = "   NOP ,";
      else if (code == 0) {
        next(j);
        line = "    NOP (" + std::to_string(next(j));
      } else {
        line = "  USER CODE:" + std::to_string(code);
      }
      out(wa, line);
      continue;
    }
    if (w == 0) line = "   NOOP";
    else if (w >= EP_FIRST_CODE && w <= EP_LAST_CODE && *ep_code_name(w)) {
      char mnemonic[24];
      std::snprintf(mnemonic, sizeof mnemonic, "%-16s", ep_code_name(w));
      line = std::string("   ") + mnemonic;
    } else {
      line = "   ???";
    }
    switch (w) {
      case 1062: {
        int k = next(j);
        double v = k >= 0 && k < l.const_count ? l.consts[k] : 0.0;
        char digits[40], field[48];
        std::snprintf(digits, sizeof digits, "%.16g", std::fabs(v));
        std::snprintf(field, sizeof field, "%24s", (std::string(v < 0 ? "-" : "") + digits).c_str());
        std::string f(field);
        place(line, 20, f.size() > 9 ? f.substr(9) : f);
        break;
      }
      case 1063: {
        int k = next(j);
        int v = var_at(heap, wa, m.solved_out + k + 1);
        if (v <= 0) line = "  **** BAD VARIABLE INDEX = " + std::to_string(v);
        else place(line, 27, variable_name(heap, wa, v, 773));
        break;
      }
      case 1092: {
        int k = next(j);
        int v = var_at(heap, wa, m.solved_out + m.generated_vars - m.random_vars + k + 1);
        place(line, 27, variable_name(heap, wa, v, 773));
        break;
      }
      case 1057: case 1058: case 1069:
        place(line, 27, std::to_string(next(j)));
        break;
      case 1054:
        // The argument count of a user function is one operand word.
        place(line, 27, std::to_string(next(j)));
        break;
      case 1174: {
        out(wa, line);
        int d = next(j), count = next(j);
        out(wa, "     DIM = " + std::to_string(d) + " NVARS =" + std::to_string(count));
        for (int e = 0; e < count && j < end; ++e) {
          int v = next(j), a = next(j), b = next(j);
          out(wa, "     VAR = " + std::to_string(v) + " I, J =" + std::to_string(a) + " " + std::to_string(b));
        }
        continue;
      }
      default:
        break;
    }
    out(wa, line);
  }
}

void dispscalarinslists_(int32_t *heap, EngineWorkArea *wa) {
  const ScalarRowList &l = wa->scalar;
  const GeneratorMaps &m = wa->gen_maps;
  if (!l.ins) return;
  dumpscalarlists_(heap, wa);
  const int linlen = wa->settings.LINLEN;
  wa->settings.LINLEN = 100;
  wa->row_name_width = wa->col_name_width = 8;
  const std::string rule = " -----------------------------------------------------------";
  blank(wa, 2);
  out(wa, " VARIABLES IN SCALAR MODEL:");
  std::string head = "  VARIABLE    NAME";
  place(head, 44, "TYPE         LOWER                  UPPER");
  out(wa, head);
  out(wa, rule + "-----------------------");
  for (int i = 1; i <= l.var_count; ++i) {
    char text[160];
    std::string name = variable_name(heap, wa, var_at(heap, wa, m.solved_out + i), 24);
    std::snprintf(text, sizeof text, "%10d  %-24s  %c %22.15g %22.15g", i - 1, name.c_str(), l.var_type[i - 1],
                  l.var_lower[i - 1], l.var_upper[i - 1]);
    out(wa, text);
  }
  blank(wa, 2);
  out(wa, " CONSTANTS IN SCALAR MODEL:");
  out(wa, "  INDEX    VALUE");
  out(wa, rule + "---------------");
  for (int j = 1; j <= l.const_count; ++j) {
    char text[80];
    std::snprintf(text, sizeof text, "%7d    %.16g", j - 1, l.consts[j - 1]);
    out(wa, text);
  }
  int c = 0;
  auto show = [&](const std::string &headLine, bool dummy, int engineRow, char type, int start, int length) {
    blank(wa, 1);
    out(wa, headLine);
    if (dummy) {
      out(wa, "  TEVRO INTERNAL ROW: <Dummy Constraint>");
    } else {
      out(wa, " TEVRO INTERNAL ROW: " + std::to_string(engineRow));
      char name[kTvrMaxLine + 1];
      int len = 799;
      rdx2nh_(heap, wa, engineRow, name, len);
      out(wa, " TEVRO ROW NAME    : " + std::string(name, size_t(std::clamp(len, 0, 799))));
    }
    out(wa, std::string(" ROW TYPE          : ") + type);
    out(wa, rule);
    translatescalarlist_(heap, wa, start, length);
  };
  const int D = l.dummy_row ? 1 : 0;
  // The dummy row is the last constraint entry, before the semidefinite rows.
  const int dummyEntry = l.row_count - wa->gen.posd_count - wa->gen.symmetry_rows;
  for (int p = m.solved_out + 1; p <= m.last_row; ++p) {
    int r = 0;
    if (m.row_order > 0) {
      EngineHeapLock lock;
      r = TvrStore{heap, wa}.get(m.row_order, p);
    }
    if (r == m.objective_row && r != 0) {
      char type = l.obj_sense == 1 ? 'L' : l.obj_sense == -1 ? 'G' : ' ';
      show(" *** OBJECTIVE FUNCTION SCALAR LIST ***", false, r, type, l.obj_start, l.obj_length);
      continue;
    }
    ++c;
    int e = c;
    if (e > l.row_count || (D && e == dummyEntry)) break;
    show(" CONSTRAINT SCALAR INS LIST   : " + std::to_string(c), false, r, l.row_type[e - 1], l.row_start[e - 1],
         l.row_length[e - 1]);
  }
  if (D && dummyEntry >= 1 && dummyEntry <= l.row_count) {
    ++c;
    show(" CONSTRAINT SCALAR INS LIST   : " + std::to_string(c), true, 0, l.row_type[dummyEntry - 1],
         l.row_start[dummyEntry - 1], l.row_length[dummyEntry - 1]);
  }
  wa->settings.LINLEN = linlen;
}
