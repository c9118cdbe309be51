// The language's fixed tables: token texts, the parser state table, the
// token-to-code, argument-count, model-statement and thread-safety tables, the
// mnemonics of the engine codes and the operand layout every reader of
// compiled code decodes by. The large tables are generated data.
//
// Thread safety (kParallelOk): a token is 0 when the code it compiles to
// writes shared model tables or prints while rows are generated: the ordered,
// cardinality, all-different, priority and stochastic declarations (all but
// @SPSTGROW(), @WARN( and @USER(; every other token is 1.
#include "modeling/engine/compiler/compiler.h"

namespace {
#include "modeling/engine/compiler/parser_tables.inc"
}  // namespace

const char *cmp_token_text(int t, int &length) {
  if (t < 1 || t > kTokenCount) {
    length = 0;
    return "";
  }
  length = kTokenStarts[t] - kTokenStarts[t - 1];
  return kTokenTexts + kTokenStarts[t - 1] - 1;
}

int cmp_state_tokens(int s, const short *&tokens, const short *&next) {
  if (s < 1 || s > kStateCount) {
    tokens = next = nullptr;
    return 0;
  }
  tokens = kStateToken + kStateStart[s - 1] - 1;
  next = kStateNext + kStateStart[s - 1] - 1;
  return kStateStart[s] - kStateStart[s - 1];
}

int cmp_token_code(int t) { return (t >= 1 && t <= kTokenCount) ? kSymbolCode[t - 1] : -1000; }
int cmp_token_args(int t) { return (t >= 44 && t <= kTokenCount) ? kArgCount[t - 44] : -1; }
int cmp_token_model_ok(int t) { return (t >= 44 && t <= kTokenCount) ? kModelOk[t - 44] : 1; }
int cmp_token_parallel_ok(int t) { return (t >= 1 && t <= kTokenCount) ? kParallelOk[t - 1] : 1; }

const char *cmp_mnemonic(int code) { return (code >= -67 && code <= 336) ? kMnemonic[code + 68 - 1] : ""; }

int cmp_instruction_words(const int32_t *code, int p) {
  int c = code[p - 1];
  switch (c) {
    case 1:
      return 3;
    case 3:
      return 3;
    case 13:
      return 2 + (code[p] + 3) / 4;
    case 17: case 150: case 151: case 153: case 163: case 164: case 168:
      return 2 + code[p];
    case 154: case 305:
      return 2 + 2 * code[p];
    case 323: {
      int l1 = code[p + 1];
      int at = p + 2 + (l1 + 3) / 4;
      int l2 = code[at];
      return 2 + 1 + (l1 + 3) / 4 + 1 + (l2 + 3) / 4;
    }
    case 141: case 142: case 143: case 159: case 324: case 325: case 329: case 335: {
      if (code[p] != 1) return 4;
      int n = code[p + 2], words = 4, q = p + 3;
      while (n > 0) {
        if (code[q] != -16) --n;
        q += 2;
        words += 2;
      }
      return words;
    }
    default:
      break;
  }
  if (c < -67 || c > 336) return 0;
  const char *m = cmp_mnemonic(c);
  if (m[0] == '?' || m[0] == 'X' && m[1] == 0) return 0;
  static const int one[] = {-60, -16, -15, -7, 0, 2, 4, 5, 6, 7, 8, 9, 12, 14, 15, 16, 75, 76, 78, 79, 94, 95, 100, 101, 102,
                            103, 104, 106, 119, 129, 140, 152, 155, 156, 160, 161, 165, 166, 167, 169, 253, 254, 255,
                            294, 311, 312, 313, 314, 315, 316, 317, 318, 319, 321, 327, 328, 333, 334};
  for (int v : one)
    if (v == c) return 2;
  if (c >= 256 && c <= 275) return 2;
  return 1;
}
