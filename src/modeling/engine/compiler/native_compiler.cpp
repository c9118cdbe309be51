// Compiler of the solver-native row syntax: an objective introduced by MAX
// or MIN, ST, one linear row per constraint with a right-hand side, END, then
// INT, GIN, FREE, SUB and SLB declarations. Each call compiles one row or one
// declaration into the same instruction words as the modelling language.
#include <cmath>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

const char *const kSymbol[24] = {"",   "!1",  "!2",   "+",   "-",   "MAX", "MIN", "S.T.", "ST",        "SUBJECTTO",
                                 "END", "<=", "<",    "=",   ">=",  ">",   "TITLE", "INT", "GIN",     "FREE",
                                 "SUB", "SLB", "MAXIMIZE", "MINIMIZE"};

// Admissible (symbol, next state) pairs per state, in the order they are tried.
struct Entry {
  int symbol, next;
};
const Entry kS1[] = {{1, 9}, {22, 2}, {23, 2}, {16, 11}, {10, 5}, {5, 2}, {6, 2}, {2, 3}, {4, 10}, {3, 10}};
const Entry kS2[] = {{10, 5}, {1, 9}, {7, 4}, {8, 4}, {9, 4}, {2, 3}, {3, 10}, {4, 10}};
const Entry kS3[] = {{3, 8}, {4, 8}, {11, 6}, {12, 6}, {13, 6}, {14, 6}, {15, 6}, {7, 4}, {8, 4}, {9, 4}};
const Entry kS4[] = {{10, 5}, {1, 9}, {2, 3}, {3, 10}, {4, 10}};
const Entry kS5[] = {{10, 5}, {17, 12}, {18, 12}, {19, 12}, {20, 12}, {21, 12}};
const Entry kS6[] = {{1, 7}, {3, 10}, {4, 10}};
const Entry kS7[] = {{10, 5}, {1, 9}, {2, 3}, {3, 10}, {4, 10}};
const Entry kS8[] = {{1, 9}, {2, 3}, {3, 10}, {4, 10}};
const Entry kS9[] = {{2, 3}};
const Entry kS10[] = {{1, 9}, {2, 3}, {3, 10}, {4, 10}};
const Entry kS11[] = {{1, 9}, {22, 2}, {23, 2}, {5, 2}, {6, 2}, {2, 3}, {4, 10}, {3, 10}};
const Entry kS12[] = {{2, 13}, {1, 14}};
const Entry kS13[] = {{17, 12}, {18, 12}, {19, 12}, {20, 12}, {21, 12}, {1, 14}, {3, 15}, {4, 15}};
const Entry kS14[] = {{17, 12}, {18, 12}, {19, 12}, {20, 12}, {21, 12}};
const Entry kS15[] = {{1, 14}, {3, 15}, {4, 15}};
struct StateList {
  const Entry *e;
  int n;
};
#define NATIVE_STATE(a) {a, int(sizeof(a) / sizeof(a[0]))}
const StateList kStates[16] = {{nullptr, 0},         NATIVE_STATE(kS1),  NATIVE_STATE(kS2),  NATIVE_STATE(kS3),
                               NATIVE_STATE(kS4),    NATIVE_STATE(kS5),  NATIVE_STATE(kS6),  NATIVE_STATE(kS7),
                               NATIVE_STATE(kS8),    NATIVE_STATE(kS9),  NATIVE_STATE(kS10), NATIVE_STATE(kS11),
                               NATIVE_STATE(kS12),   NATIVE_STATE(kS13), NATIVE_STATE(kS14), NATIVE_STATE(kS15)};

}  // namespace

void cmpexpvrk_(int32_t *heap, EngineWorkArea *wa, int &state, int &errorColumn, int &result) {
  CompileState &cs = wa->compile;
  result = 0;
  auto emit = [&](int32_t w) {
    if (!cmp_emit(heap, wa, w)) {
      result = 41;
      return false;
    }
    return true;
  };
  auto emitd = [&](double d) {
    if (!cmp_emit_double(heap, wa, d)) {
      result = 41;
      return false;
    }
    return true;
  };
  if (!emit(OP_BEGROW)) return;
  int rowType = -16;
  double coef = 1;
  int terms = 0;
  bool rhs = false;
  int keyword = 0;
  bool first = true;
  for (;;) {
    if (state < 1 || state > 15) {
      result = 1;
      return;
    }
    const StateList &sl = kStates[state];
    const char *texts[16];
    int lengths[16];
    for (int i = 0; i < sl.n; ++i) {
      texts[i] = kSymbol[sl.e[i].symbol];
      lengths[i] = int(std::strlen(texts[i]));
    }
    LexValue v;
    int err = 0;
    int saved = cs.BUFFPTR;
    int k = cmp_lex(heap, wa, texts, lengths, sl.n, v, 0, err);
    errorColumn = cs.errorColumn;
    if ((first || cs.currentLine > cs.lastMarkedLine) && k != 0) {
      cs.lastMarkedLine = cs.currentLine;
      if (!emit(OP_LINEMARK) || !emit(cs.currentLine)) return;
    }
    first = false;
    if (k < 0) {
      result = -1;
      return;
    }
    if (err) {
      cs.BUFFPTR = saved;
      result = err == 100 ? 1 : err + 35;
      return;
    }
    if (k == 0) {
      result = 1;
      return;
    }
    int prev = state;
    int sym = sl.e[k - 1].symbol;
    state = sl.e[k - 1].next;
    if (sym >= 17 && sym <= 21) {
      // The keyword's word ends at the next blank.
      while (cs.BUFFPTR < cs.bufferLength && cs.buffer[cs.BUFFPTR + 1] != ' ' && cs.buffer[cs.BUFFPTR + 1] != 0)
        ++cs.BUFFPTR;
    }
    switch (state) {
      case 1:
      case 5:
        break;
      case 2:
        rowType = (sym == 5 || sym == 22) ? ROW_MAX : ROW_MIN;
        coef = 1;
        break;
      case 3: {
        bool labelPlace = prev == 1 || prev == 2 || prev == 4 || prev == 7;
        if (labelPlace && cmp_peek_char(heap, wa) == ')') {
          int kind = 0, n = 0;
          fndnmm_(heap, wa, v.name, kind, n);
          if (kind != 0) {
            std::memset(wa->MessageText1, ' ', sizeof wa->MessageText1);
            std::memcpy(wa->MessageText1, v.name, size_t(v.nameLength));
            result = 27;
            return;
          }
          cmp_next_char(wa);
          if (add_name_hash_(heap, wa, wa->row_names, v.name, v.nameLength) != 0) {
            result = 41;
            return;
          }
          if (!emit(OP_ROWNAME) || !emit(wa->row_names.count)) return;
          state = 1;
          break;
        }
        if (coef == 0) {
          // The term is dropped; the next sign starts from 1 again.
          coef = 1;
          break;
        }
        int kind = 0, n = 0;
        fndnmm_(heap, wa, v.name, kind, n);
        if (kind == 0) {
          n = cmp_new_scalar(heap, wa, v.name, v.nameLength);
          if (n <= 0) {
            result = 41;
            return;
          }
        } else if (kind != 5) {
          result = 1;
          return;
        }
        double mag = std::fabs(coef);
        if (mag != 1) {
          if (!emit(OP_PUSHN) || !emitd(mag)) return;
        }
        if (!emit(OP_PUSHV) || !emit(n)) return;
        if (mag != 1 && !emit(OP_MUL)) return;
        ++terms;
        if (terms > 1) {
          if (!emit(coef > 0 ? OP_ADD : OP_SUB)) return;
        } else if (coef < 0 && !emit(OP_NEGATE)) {
          return;
        }
        coef = 1;
        break;
      }
      case 4:
        if (!emit(OP_ENDROW) || !emit(rowType)) return;
        return;
      case 6:
        if (rowType != -16) {
          result = 12;
          return;
        }
        rowType = (sym == 11 || sym == 12) ? ROW_LE : sym == 13 ? ROW_EQ : ROW_GE;
        coef = 1;
        rhs = true;
        break;
      case 9:
        if (!rhs) {
          bool labelPlace = prev == 1 || prev == 2 || prev == 4 || prev == 7;
          if (labelPlace && cmp_peek_char(heap, wa) == ')' && std::fabs(v.number - std::round(v.number)) <= 1e-8) {
            cmp_next_char(wa);
            state = 1;
            break;
          }
          coef = coef == -1 ? -v.number : v.number;
          break;
        }
        state = 7;
        [[fallthrough]];
      case 7:
        // A row with no term has 0 as its left side.
        if (terms == 0 && (!emit(OP_PUSHN) || !emitd(0.0))) return;
        if (!emit(OP_PUSHN) || !emitd(std::fabs(v.number))) return;
        if (coef < 0 && !emit(OP_NEGATE)) return;
        if (!emit(OP_SUB) || !emit(OP_ENDROW) || !emit(rowType)) return;
        return;
      case 8:
        if (sym == 4) coef = -1;
        break;
      case 10:
      case 15:
        if (sym == 4) coef = -coef;
        break;
      case 11: {
        // The rest of the source line is the title.
        char text[801];
        int n = 0;
        while (cs.BUFFPTR < cs.bufferLength && cs.buffer[cs.BUFFPTR + 1] != 0 && n < 800)
          text[n++] = cs.buffer[++cs.BUFFPTR];
        int e = 0;
        int a = 0;
        while (a < n && text[a] == ' ') ++a;
        savet_(heap, wa, text + a, n - a, e);
        break;
      }
      case 12:
        coef = 1;
        keyword = sym;
        break;
      case 13: {
        int kind = 0, n = 0;
        fndnmm_(heap, wa, v.name, kind, n);
        if (kind != 5) {
          result = 1;
          return;
        }
        if (!emit(OP_PUSHV) || !emit(n)) return;
        if (keyword == 17 || keyword == 18 || keyword == 19) {
          if (!emit(keyword == 17 ? OP_BIN : keyword == 18 ? OP_GIN : OP_FREE) || !emit(OP_ENDROW) ||
              !emit(ROW_DECL))
            return;
          return;
        }
        if (keyword == 0) {
          result = 1;
          return;
        }
        break;
      }
      case 14: {
        double x = coef < 0 ? -v.number : v.number;
        if (keyword == 20 || keyword == 21) {
          if (prev != 13 && prev != 15) {
            result = 1;
            return;
          }
          if (!emit(OP_PUSHN) || !emitd(x) || !emit(keyword == 20 ? OP_SUBND : OP_SLBND) || !emit(OP_ENDROW) ||
              !emit(ROW_DECL))
            return;
          return;
        }
        if (keyword == 17 || keyword == 18) {
          int count = int(std::round(x));
          if (prev != 12 || std::fabs(x - count) > 1e-8 || count < 1 || count > wa->scalar_elements) {
            result = 1;
            return;
          }
          for (int i = 1; i <= count; ++i) {
            if (!emit(OP_PUSHV) || !emit(i) || !emit(keyword == 17 ? OP_BIN : OP_GIN)) return;
            if (i < count && (!emit(OP_ENDROW) || !emit(ROW_DECL))) return;
          }
          if (!emit(OP_ENDROW) || !emit(ROW_DECL)) return;
          return;
        }
        // FREE with a number, or a number without a declaration keyword.
        result = 1;
        return;
      }
      default:
        break;
    }
  }
}
