// Lexer of the model compiler: given the tokens admissible in the current
// parser state, reports the first one the text at the line-buffer cursor
// matches, with the value of a number, name or text token. Letters compare
// upper-cased; blanks, comments and line markers between the characters of a
// fixed token are ignored; a blank in a token's text needs a separator there.
#include <charconv>
#include <cmath>
#include <cstring>

#include "modeling/engine/compiler/compiler.h"

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

struct Cursor {
  CompileState &cs;
  int p;  // last position consumed
  char at(int q) const { return q <= cs.bufferLength ? cs.buffer[q] : ' '; }
  // Next non-blank character position (markers and comments skipped), 0 at end;
  // gap tells whether anything was skipped.
  int next(bool &gap) {
    gap = false;
    int q = p + 1;
    while (q <= cs.bufferLength) {
      char c = cs.buffer[q];
      if (c == ' ') {
        gap = true;
        ++q;
      } else if (c == 0) {
        gap = true;
        q += 6;
      } else if (c == '!') {
        gap = true;
        while (q <= cs.bufferLength && cs.buffer[q] != ';') ++q;
        ++q;
      } else {
        return q;
      }
    }
    return 0;
  }
};

bool match_fixed(Cursor &cur, const char *t, int n) {
  for (int i = 0; i < n; ++i) {
    if (t[i] == ' ') continue;
    bool gap = false;
    int q = cur.next(gap);
    if (q == 0) return false;
    if (i > 0 && t[i - 1] == ' ' && !gap) return false;
    if (upper(cur.cs.buffer[q]) != t[i]) return false;
    cur.p = q;
  }
  if (n > 0 && t[n - 1] == ' ') {
    bool gap = false;
    int q = cur.next(gap);
    if (q != 0 && !gap) return false;
  }
  return true;
}

// Reads a name at q; 0 when none, -1 when longer than the name length.
int read_name(Cursor &cur, int q, int mode, LexValue &v) {
  CompileState &cs = cur.cs;
  char c = cs.buffer[q];
  if (!(letter(c) || (mode == 1 && digit(c)))) return 0;
  int n = 0;
  int r = q;
  while (r <= cs.bufferLength && (letter(cs.buffer[r]) || digit(cs.buffer[r]))) {
    if (n < 64) v.name[n] = upper(cs.buffer[r]);
    ++n;
    ++r;
  }
  if (n > 64) {
    int k = n < 800 ? n : 800;
    for (int i = 0; i < k; ++i) v.text[i] = upper(cs.buffer[q + i]);
    v.textLength = k;
    return -1;
  }
  for (int i = n; i < 64; ++i) v.name[i] = ' ';
  v.name[64] = 0;
  v.nameLength = n;
  cur.p = r - 1;
  return n;
}

}  // namespace

int txt2np_(EngineWorkArea *wa, const char *text, int &pos, int length, int native, double &value) {
  int p = pos;
  while (p < length && text[p] == ' ') ++p;
  int q = p;
  int digits = 0;
  bool dot = false;
  while (q < length) {
    char c = text[q];
    if (digit(c)) {
      if (++digits > 128) return 1;
      ++q;
    } else if (c == '.') {
      // "1..5" is a range, not a number: the range token reads it.
      if (q + 1 < length && text[q + 1] == '.') return 1;
      if (dot) return 1;
      dot = true;
      ++q;
    } else {
      break;
    }
  }
  if (digits == 0) return 1;
  int expo = 0;
  bool hasExp = false;
  if (!native && q < length && (text[q] == 'E' || text[q] == 'e')) {
    int r = q + 1;
    int sign = 1;
    if (r < length && (text[r] == '+' || text[r] == '-')) {
      if (text[r] == '-') sign = -1;
      ++r;
    }
    if (r < length && digit(text[r])) {
      hasExp = true;
      long e = 0;
      while (r < length && digit(text[r])) {
        if (e < 100000) e = e * 10 + (text[r] - '0');
        ++r;
      }
      expo = int(sign * e);
      q = r;
    }
  }
  // Decimal text to the nearest double, whatever the process locale.
  value = 0;
  std::from_chars_result r = std::from_chars(text + p, text + q, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large: beyond the limit below; too small: zero.
    bool big = hasExp && expo > 0;
    value = big ? HUGE_VAL : 0.0;
  }
  pos = q;
  double limit = wa ? wa->engine_infinity : 1e307;
  if (limit <= 0) limit = 1e307;
  if (hasExp && (!(std::fabs(value) <= limit) || std::isinf(value))) {
    value = limit;
    return 2;
  }
  return 0;
}

int getsym_(int32_t *heap, EngineWorkArea *wa, const short *list, int n, LexValue &v, int noNumbers, int &err) {
  const char *texts[400];
  int lengths[400];
  if (n > 400) n = 400;
  for (int k = 0; k < n; ++k) texts[k] = cmp_token_text(list[k], lengths[k]);
  return cmp_lex(heap, wa, texts, lengths, n, v, noNumbers, err);
}

int cmp_lex(int32_t *heap, EngineWorkArea *wa, const char *const *texts, const int *lengths, int n, LexValue &v,
            int noNumbers, int &err) {
  CompileState &cs = wa->compile;
  err = 0;
  v.truncated = 0;
  if (cs.bufferLength - cs.BUFFPTR <= kCmpFileLine + 9 && (cs.MODPTR < cs.textEnd || cs.includeSlot > 0)) {
    filbuf_(heap, wa, err);
    if (err) return 0;
  }
  Cursor cur{cs, cs.BUFFPTR};
  bool gap = false;
  int q = cur.next(gap);
  while (q == 0) {
    if (cs.MODPTR < cs.textEnd || cs.includeSlot > 0) {
      cs.BUFFPTR = cs.bufferLength;
      filbuf_(heap, wa, err);
      if (err) return 0;
      cur.p = cs.BUFFPTR;
      q = cur.next(gap);
    } else {
      // Consume the markers so that currentLine is the last line.
      cmp_next_char(wa);
      return -1;
    }
  }
  // The markers passed on the way to the token set the current line.
  for (int p = cs.BUFFPTR + 1; p < q; ++p) {
    if (cs.buffer[p] == '!') {
      while (p < q && cs.buffer[p] != ';') ++p;
    } else if (cs.buffer[p] == 0 && p + 5 < q) {
      int line = 0;
      i2xtr_(cs.buffer + p + 1, line);
      if (line > 0) cs.currentLine = line;
      p += 5;
    }
  }
  cs.BUFFPTR = q - 1;
  v.start = q;
  cs.errorColumn = q;
  int before = q - 1;
  for (int k = 1; k <= n; ++k) {
    cur.p = before;
    int len = lengths[k - 1];
    const char *tx = texts[k - 1];
    bool ok = false;
    if (tx[0] == '!') {
      switch (tx[1]) {
        case '1': {
          if (noNumbers) break;
          int pos = q - 1;
          double value = 0;
          int st = txt2np_(wa, cs.buffer + 1, pos, cs.bufferLength, wa->model_syntax == 1, value);
          if (st == 1) break;
          v.number = value;
          if (st == 2) {
            v.truncated = 1;
            cs.truncatedCount++;
            cs.truncatedValue = value;
          }
          cur.p = pos;
          ok = true;
          break;
        }
        case '2': {
          int r = read_name(cur, q, cs.memberNameMode, v);
          if (r < 0) {
            err = 100;  // a name longer than the name length
            cs.BUFFPTR = before;
            return 0;
          }
          ok = r > 0;
          break;
        }
        case '3':
        case '4': {
          char c = cs.buffer[q];
          if (c == '\'' || c == '"') {
            int r = q + 1, m = 0;
            while (r <= cs.bufferLength && cs.buffer[r] != c && cs.buffer[r] != 0) {
              if (m < 800) v.text[m++] = cs.buffer[r];
              ++r;
            }
            if (r > cs.bufferLength || cs.buffer[r] != c) break;
            v.textLength = m;
            v.text[m] = 0;
            cur.p = r;
            ok = true;
          } else if (tx[1] == '3') {
            int r = q, m = 0;
            while (r <= cs.bufferLength && cs.buffer[r] != ')' && cs.buffer[r] != ';' && cs.buffer[r] != ',' &&
                   cs.buffer[r] != 0) {
              if (m < 800) v.text[m++] = cs.buffer[r];
              ++r;
            }
            while (m > 0 && v.text[m - 1] == ' ') --m;
            v.textLength = m;
            v.text[m] = 0;
            cur.p = r - 1;
            ok = m > 0;
          }
          break;
        }
        case '5': {
          int r = q;
          long long value = 0;
          int dcount = 0;
          while (r <= cs.bufferLength && digit(cs.buffer[r])) {
            long long nv = value * 10 + (cs.buffer[r] - '0');
            if (nv > kTvrMaxInt) break;
            value = nv;
            ++dcount;
            ++r;
          }
          if (dcount == 0) break;
          v.integer = int(value);
          cur.p = r - 1;
          ok = true;
          break;
        }
        default:
          break;
      }
    } else {
      ok = match_fixed(cur, tx, len);
      if (ok && len == 3 && std::memcmp(tx, "END", 3) == 0) {
        // END counts only before a separator or the end of the text.
        bool g = false;
        int r = cur.next(g);
        if (r != 0 && !g) ok = false;
      }
    }
    if (ok) {
      cs.BUFFPTR = cur.p;
      return k;
    }
  }
  cs.BUFFPTR = before;
  return 0;
}

void getmst_(int32_t *heap, EngineWorkArea *wa, char *text, int &length) {
  static const short kText[1] = {3};
  LexValue v;
  int err = 0;
  length = 0;
  if (getsym_(heap, wa, kText, 1, v, 1, err) == 1 && err == 0) {
    std::memcpy(text, v.text, size_t(v.textLength));
    length = v.textLength;
  }
}
