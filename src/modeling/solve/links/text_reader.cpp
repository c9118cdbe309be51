// The text data reader: the list of open text data files, the tokeniser
// that reads the values of one statement from a file or a console answer,
// and the planning of a read over the statement's targets.
//
// A file read once stays open (its slot keeps the read position, its
// comment state and, after a record-marker read, the rest of its last line)
// until it is read to its end or the run closes its files, so that a series
// of @READLN or @READRM calls walks through one file. Lines are read whole,
// whatever their length.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/links/text_links.h"

// ---- Open text data files --------------------------------------------------------

int isfileopen_(EngineWorkArea *wa, const std::string &name) {
  for (int t = wa->include_top, guard = 0; t > 0 && guard < kTvrIncludeSlots; t = wa->include_prev[t], ++guard)
    if (wa->open_file_name[t] == name) return t;
  return 0;
}

int addfiletolist_(EngineWorkArea *wa, const std::string &name, std::FILE *handle, int &slot) {
  slot = 0;
  int t = wa->include_free;
  if (t <= 0 || t > kTvrIncludeSlots) return 1;
  wa->include_free = wa->include_next[t];
  wa->include_prev[t] = wa->include_top;
  wa->include_next[t] = 0;
  if (wa->include_top > 0) wa->include_next[wa->include_top] = t;
  wa->include_top = t;
  wa->include_file[t] = handle;
  wa->include_buffer[t] = 0;
  wa->open_file_name[t] = name;
  wa->open_file_saved_line[t].clear();
  wa->open_file_saved_position[t] = 0;
  wa->open_file_comment[t] = 0;
  slot = t;
  return 0;
}

void removefilefromlist_(EngineWorkArea *wa, int slot) {
  if (slot < 1 || slot > kTvrIncludeSlots) return;
  if (wa->include_file[slot]) _FCLOSE(wa->include_file[slot]);
  wa->include_file[slot] = nullptr;
  if (wa->current_text_file == slot) wa->current_text_file = 0;
  if (wa->include_buffer[slot] > 0) rlsblk_(wa, wa->include_buffer[slot]);
  wa->include_buffer[slot] = 0;
  wa->open_file_name[slot].clear();
  wa->open_file_saved_line[slot].clear();
  wa->open_file_comment[slot] = 0;
  // Unlink: include_prev leads to older slots, include_next to newer ones
  // (the newest slot's include_next is not kept up to date).
  int older = wa->include_prev[slot];
  if (slot == wa->include_top) {
    wa->include_top = older;
  } else {
    int newer = wa->include_next[slot];
    if (newer > 0) wa->include_prev[newer] = older;
    if (older > 0) wa->include_next[older] = newer;
  }
  wa->include_next[slot] = wa->include_free;
  wa->include_free = slot;
}

// ---- Token helpers --------------------------------------------------------------------

bool iswhitespace_(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

std::string cleaneorstr_(const std::string &marker) {
  std::string out;
  for (char c : marker) {
    if (c == ' ' || c == '\0') continue;
    out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  return out;
}

void stripcommentsandtabs_(std::string &line, int &state, char commentChar) {
  for (char &c : line) {
    if (state == 1) {
      if (c == ';') state = 0;
      c = ' ';
    } else if (c == commentChar) {
      state = 1;
      c = ' ';
    } else if (c == '\t') {
      c = ' ';
    }
  }
}

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The state of one tokeniser call: the line and its position live in the
// work area, so that a record-marker read can hand the rest of a line on.
struct Tokeniser {
  EngineWorkArea *wa;
  std::string &line;
  size_t &pos;
  std::string marker;  // cleaned; empty when there is none

  bool at_end() const { return pos >= line.size(); }
  void skip_blanks() {
    while (pos < line.size() && line[pos] == ' ') ++pos;
  }
  void skip_separators() {
    while (pos < line.size() && iswhitespace_(line[pos])) ++pos;
  }
  // The marker standing at q (blanks of the line skipped); the position
  // after it, or npos.
  size_t match_at(size_t q) const {
    if (marker.empty()) return std::string::npos;
    for (char m : marker) {
      while (q < line.size() && line[q] == ' ') ++q;
      if (q >= line.size() || upper(line[q]) != m) return std::string::npos;
      ++q;
    }
    return q;
  }
  // A run of markers, separated by blanks or single separators, at the
  // current position: consumed as one.
  bool iseor() {
    size_t q = match_at(pos);
    if (q == std::string::npos) return false;
    for (;;) {
      pos = q;
      size_t r = q;
      while (r < line.size() && line[r] == ' ') ++r;
      if (r < line.size() && iswhitespace_(line[r])) ++r;
      size_t next = match_at(r);
      if (next == std::string::npos) break;
      q = next;
    }
    return true;
  }
  // The next text token, cut to capacity; quoted tokens keep their blanks.
  // False for an unterminated quote (the position is left where it was).
  bool text_token(std::string &token, size_t capacity) {
    token.clear();
    if (at_end()) return true;
    char q = line[pos];
    if (q == '\'' || q == '"') {
      size_t close = line.find(q, pos + 1);
      if (close == std::string::npos) return false;
      token = line.substr(pos + 1, close - pos - 1);
      pos = close + 1;
    } else {
      size_t b = pos;
      while (pos < line.size() && !iswhitespace_(line[pos])) {
        if (pos > b && match_at(pos) != std::string::npos) break;
        ++pos;
      }
      token = line.substr(b, pos - b);
    }
    if (token.size() > capacity) token.resize(capacity);
    return true;
  }
  // An optional sign and a number of the language's syntax: digits with an
  // optional decimal point and an optional exponent.
  bool number(double &value) {
    skip_blanks();
    bool negative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
      negative = line[pos] == '-';
      ++pos;
      skip_blanks();
    }
    size_t b = pos, q = pos;
    size_t digits = 0;
    while (q < line.size() && std::isdigit(static_cast<unsigned char>(line[q]))) ++q, ++digits;
    if (q < line.size() && line[q] == '.') {
      ++q;
      while (q < line.size() && std::isdigit(static_cast<unsigned char>(line[q]))) ++q, ++digits;
    }
    if (digits == 0) return false;
    if (q < line.size() && (line[q] == 'e' || line[q] == 'E')) {
      size_t e = q + 1;
      if (e < line.size() && (line[e] == '+' || line[e] == '-')) ++e;
      if (e < line.size() && std::isdigit(static_cast<unsigned char>(line[e]))) {
        while (e < line.size() && std::isdigit(static_cast<unsigned char>(line[e]))) ++e;
        q = e;
      }
    }
    std::string text = line.substr(b, q - b);
    char *end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (!std::isfinite(v) || std::fabs(v) >= kTvrHuge) return false;
    pos = q;
    value = negative ? -v : v;
    return true;
  }
};

// Reads one line of any length; 1 at end of file, 2 on a read error.
int read_line(std::FILE *f, std::string &line) {
  line.clear();
  char chunk[4096];
  for (;;) {
    if (!std::fgets(chunk, sizeof chunk, f)) {
      if (std::ferror(f)) return 2;
      return line.empty() ? 1 : 0;
    }
    line += chunk;
    if (!line.empty() && line.back() == '\n') return 0;
  }
}

}  // namespace

int getextd3_(int32_t *, EngineWorkArea *wa, int op, const std::string &source, int C, int64_t E,
              const std::vector<int> &type, int mode, const std::string &markerText, int lineLimit,
              TextReadValues &out) {
  out.numbers.clear();
  out.names.clear();
  out.skipped = 0;
  if (C < 1 || int(type.size()) < C) return 3;
  CompileState &cs = wa->compile;
  const int savedMode = cs.memberNameMode;
  struct Restore {
    CompileState &cs;
    int mode;
    ~Restore() { cs.memberNameMode = mode; }
  } restore{cs, savedMode};
  cs.memberNameMode = 1;

  const bool console = op == kLinkOpGet;
  size_t pos = 0;
  wa->text_line.clear();
  int slot = 0;
  if (!console) {
    slot = isfileopen_(wa, source);
    if (slot == 0) {
      std::FILE *f = source.empty() ? nullptr : std::fopen(source.c_str(), "r");
      if (!f) return 1;
      if (addfiletolist_(wa, source, f, slot) != 0) {
        std::fclose(f);
        return 6;
      }
    } else if (mode == 2) {
      wa->text_line = wa->open_file_saved_line[slot];
      pos = size_t(std::max(0, wa->open_file_saved_position[slot]));
    }
    wa->open_file_saved_line[slot].clear();
    wa->open_file_saved_position[slot] = 0;
    wa->current_text_file = slot;
  }
  Tokeniser tk{wa, wa->text_line, pos, mode == 2 ? cleaneorstr_(markerText) : std::string()};

  int64_t found = 0;
  int linesRead = 0;
  auto total = [&]() { return int64_t(out.numbers.size() + out.names.size()) + out.skipped; };
  bool fileEnded = false;
  int result = 0;
  for (;;) {
    tk.skip_separators();
    if (tk.at_end()) {
      if (mode > 0 && lineLimit > 0 && linesRead >= lineLimit) break;
      if (console) {
        char answer[kTvrLineRoom + 1];
        std::memset(answer, ' ', sizeof answer);
        int cursor = 0, length = 0;
        int pairs = int((std::min<size_t>(source.size(), 2 * kTvrMaxLine) + 1) / 2);
        gettxt_(wa, source.c_str(), std::max(pairs, 1), answer, kTvrMaxLine, cursor, length, 0);
        if (length <= 0) break;
        wa->text_line.assign(answer, size_t(length));
        int state = 0;
        stripcommentsandtabs_(wa->text_line, state, wa->comment_char);
      } else {
        int r = read_line(wa->include_file[slot], wa->text_line);
        if (r == 2) {
          result = 2;
          break;
        }
        if (r == 1) {
          removefilefromlist_(wa, slot);
          slot = 0;
          fileEnded = true;
          wa->text_line.clear();
          break;
        }
        while (!wa->text_line.empty() && (wa->text_line.back() == '\n' || wa->text_line.back() == '\r'))
          wa->text_line.pop_back();
        stripcommentsandtabs_(wa->text_line, wa->open_file_comment[slot], wa->comment_char);
      }
      ++linesRead;
      pos = 0;
      continue;
    }
    if (mode == 2 && tk.iseor()) break;
    int column = int(total() % C);
    int t = type[size_t(column)];
    if (t == kColumnSkip) {
      std::string token;
      tk.text_token(token, size_t(std::max(1, (wa->text_line_width > 0 ? wa->text_line_width : kTvrMaxLine) - 1)));
      ++out.skipped;
    } else if (t == kColumnPrimitiveName || t == kColumnDerivedName) {
      std::string token;
      if (!tk.text_token(token, kTvrNameLength) || token.empty()) {
        result = 3;
        break;
      }
      char name[kTvrNameLength + 1];
      std::memset(name, ' ', sizeof name);
      std::memcpy(name, token.data(), token.size());
      int length = int(token.size()), unchanged = 0;
      fixaname_(name, length, 0, unchanged);
      if (length <= 0) {
        result = 3;
        break;
      }
      out.names.emplace_back(name, size_t(length));
      ++found;
    } else {
      double v = 0;
      if (!tk.number(v)) {
        result = 3;
        break;
      }
      out.numbers.push_back(v);
      ++found;
    }
    // Never more values than the statement takes.
    if (E != kLinkCountOpen && found > E) {
      wa->MessageInt1 = int(E);
      result = 5;
      break;
    }
    tk.skip_separators();
    if (tk.at_end() && !console) continue;
    if (found == E && total() % C == 0) {
      // A record ends at its marker: take the marker with it.
      if (mode == 2) tk.iseor();
      break;
    }
  }
  if (result == 0) {
    tk.skip_separators();
    if (console && !tk.at_end()) {
      result = 3;
    } else if (!((E != kLinkCountOpen && found == E) || (E == kLinkCountOpen && total() % C == 0))) {
      wa->MessageInt2 = int(std::min<int64_t>(found, kTvrMaxInt));
      wa->MessageInt1 = int(std::min<int64_t>(E, kTvrMaxInt));
      result = 4;
    }
  }
  if (result == 0 && mode == 2 && !console && !fileEnded && slot > 0) {
    wa->open_file_saved_line[slot] = wa->text_line;
    wa->open_file_saved_position[slot] = int(pos);
  }
  return result;
}

// ---- Planning a read and storing it ------------------------------------------------

namespace {

struct SetInfo {
  int members = 0;
  bool primitive = true;
  bool defined = false;
  int dim = 1;
};

SetInfo set_info(int32_t *heap, EngineWorkArea *wa, int s) {
  SetInfo i;
  if (s < 1 || s > wa->set_count) return i;
  i.primitive = isprim_(heap, wa, s) != 0;
  i.dim = i.primitive ? 1 : getsetdim_(heap, wa, s);
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  i.members = st.sf(&SetTable::member_count, s);
  i.defined = i.members > 0 || st.sf(&SetTable::allocated, s) > 0;
  return i;
}

int index_set(int32_t *heap, EngineWorkArea *wa, int attribute) {
  if (attribute < 1 || attribute > wa->attribute_count) return 0;
  EngineHeapLock lock;
  return TvrStore{heap, wa}.get(wa->attr_set_block, attribute);
}

// Parent p (1-based) of a derived set, 0 when there is none.
int parent_of(int32_t *heap, EngineWorkArea *wa, int s, int p) {
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  int a = st.sf(&SetTable::parent_start, s), b = st.sf(&SetTable::parent_start, s + 1);
  return a + p - 1 < b ? st.get(wa->sets.parent_list, a + p - 1) : 0;
}

}  // namespace

int loaddatastmnt_(int32_t *heap, EngineWorkArea *wa, int n, int64_t records, const int *refs, const int *kinds,
                   TextReadValues &values, int origin, bool tableForm) {
  (void)origin;  // every link store clears the variable's origin word
  int setArg = 0, attributes = 0, lastIndexSet = 0;
  bool scalarSeen = false;
  for (int i = 0; i < n; ++i) {
    if (kinds[i] == kLinkArgScalar) {
      scalarSeen = true;
    } else if (kinds[i] == kLinkArgAttribute) {
      if (scalarSeen) return 5;
      ++attributes;
      lastIndexSet = index_set(heap, wa, refs[i]);
    } else if (kinds[i] == kLinkArgSet) {
      if (scalarSeen || setArg != 0) return 5;
      setArg = refs[i];
    }
  }
  int S = setArg;
  if (setArg > 0) {
    SetInfo si = set_info(heap, wa, setArg);
    int64_t count = records * si.dim;
    if (count > int64_t(values.names.size())) return 4;
    int r = loadset_(heap, wa, setArg, values.names, 0, size_t(count));
    switch (r) {
      case 0: break;
      case 1: return 1;
      case 2: return 14;
      case 3: return 15;
      case 4: return 6;
      case 5: wa->MessageInt1 = setArg; return 7;
      case 6: return 16;
      default: return 4;
    }
  }
  if (attributes > 0) {
    if (S == 0) S = lastIndexSet;
    if (S > 0 && !set_info(heap, wa, S).primitive && allocset_(heap, wa, S) != 0) {
      wa->MessageInt1 = S;
      return 7;
    }
    if (attributes > 1) transpose_(values.numbers, records, attributes);
  }
  int64_t o = 0;
  size_t nextNumber = 0;
  for (int i = 0; i < n; ++i) {
    if (kinds[i] == kLinkArgScalar) {
      if (nextNumber >= values.numbers.size()) return 4;
      putval_(heap, wa, refs[i], values.numbers[nextNumber++], 2);
      continue;
    }
    if (kinds[i] != kLinkArgAttribute) continue;
    int X = index_set(heap, wa, refs[i]);
    SetInfo ss = set_info(heap, wa, S);
    if (S > 0 && ss.members == 0 && ss.primitive && records > 0) {
      if (gendefprimset_(heap, wa, S, int(records)) != 0) return 1;
    }
    if (S > 0 && allocset_(heap, wa, S) != 0) {
      wa->MessageInt1 = S;
      return 7;
    }
    if (tableForm && allocset_(heap, wa, X) != 0) {
      wa->MessageInt1 = X;
      return 7;
    }
    if (records > 0) {
      int64_t members = set_info(heap, wa, X).members;
      if (members == 0) return 8;
      // The attribute takes exactly the values read for it: one per record,
      // or in table form the whole block.
      int64_t own = tableForm ? int64_t(values.numbers.size()) : records;
      if (members != own || o + members > int64_t(values.numbers.size())) {
        wa->MessageInt1 = int(std::min<int64_t>(members, kTvrMaxInt));
        return 10;
      }
      loadattr_(heap, wa, refs[i], values.numbers.data() + o, members, 2);
      o += records;
    }
  }
  return 0;
}

int textread3_(int32_t *heap, EngineWorkArea *wa, int op, const int *refs, const int *kinds, int n, int mode,
               const std::string &marker, int lineLimit, int origin) {
  // 1. The file (or, for console input, the prompt).
  std::string source;
  if (kinds[n] == kLinkArgOmitted || (kinds[n] != kLinkArgText && op != kLinkOpGet)) {
    if (op != kLinkOpGet) {
      if (wa->current_text_file <= 0) {
        tvr_set_message_text(wa->MessageText2, "<UNDEFINED>", 11);
        return 2;
      }
      source = wa->open_file_name[wa->current_text_file];
    }
  } else {
    source = strfrmhp_(heap, wa, refs[n]);
    if (source.empty() && op != kLinkOpGet) {
      if (wa->current_text_file <= 0) {
        tvr_set_message_text(wa->MessageText2, "", 0);
        return 2;
      }
      source = wa->open_file_name[wa->current_text_file];
    }
  }
  tvr_set_message_text(wa->MessageText2, source.data(), int(std::min<size_t>(source.size(), kTvrMaxLine)));

  // 2 and 3. Record width and table form.
  int W = 0;
  for (int i = 0; i < n; ++i) W += kinds[i] == kLinkArgSet ? set_info(heap, wa, refs[i]).dim : 1;
  int k = 0;
  if (n == 2 && kinds[0] == kLinkArgSet && kinds[1] == kLinkArgAttribute) {
    SetInfo s1 = set_info(heap, wa, refs[0]);
    int D = index_set(heap, wa, refs[1]);
    if (s1.primitive && s1.members == 0 && D > 0 && !set_info(heap, wa, D).primitive &&
        set_info(heap, wa, D).dim == 2 && parent_of(heap, wa, D, 1) == refs[0] && set_info(heap, wa, D).members == 0) {
      int T = parent_of(heap, wa, D, 2);
      int kt = set_info(heap, wa, T).members;
      if (kt >= 1) k = kt;
    }
  }
  const bool tableForm = k > 0;

  // 5. An attribute read alone over a derived set: that set is built first.
  bool anySet = false, anyAttribute = false;
  int attributeSet = 0;
  for (int i = 0; i < n; ++i) {
    if (kinds[i] == kLinkArgSet) anySet = true;
    if (kinds[i] == kLinkArgAttribute) {
      anyAttribute = true;
      attributeSet = index_set(heap, wa, refs[i]);
    }
  }
  if (anyAttribute && !anySet && attributeSet > 0 && !set_info(heap, wa, attributeSet).primitive &&
      allocset_(heap, wa, attributeSet) != 0) {
    wa->MessageInt1 = attributeSet;
    return 7;
  }

  // 6. The column plan and the expected count.
  std::vector<int> owner, type;
  int64_t E = 0;
  bool setOrAttributeSeen = false;
  for (int i = 0; i < n; ++i) {
    switch (kinds[i]) {
      case kLinkArgSet: {
        SetInfo si = set_info(heap, wa, refs[i]);
        E = kLinkCountOpen;
        for (int d = 0; d < si.dim; ++d) {
          type.push_back(si.primitive ? kColumnPrimitiveName : kColumnDerivedName);
          owner.push_back(i);
        }
        setOrAttributeSeen = true;
        break;
      }
      case kLinkArgAttribute: {
        SetInfo xi = set_info(heap, wa, index_set(heap, wa, refs[i]));
        if (!xi.defined || tableForm) E = kLinkCountOpen;
        else if (E != kLinkCountOpen) E += xi.members;
        for (int c = 0; c < (tableForm ? k : 1); ++c) {
          type.push_back(kColumnNumber);
          owner.push_back(i);
        }
        setOrAttributeSeen = true;
        break;
      }
      case kLinkArgScalar:
        if (setOrAttributeSeen) return 5;
        if (E != kLinkCountOpen) E += 1;
        type.push_back(kColumnNumber);
        owner.push_back(i);
        break;
      case kLinkArgOmitted:
        type.push_back(kColumnSkip);
        owner.push_back(-1);
        break;
      default:
        return 4;
    }
  }
  const int C = int(type.size());
  if (C == 0) return 4;

  // 8. Read.
  TextReadValues values;
  int r = getextd3_(heap, wa, op, source, C, E, type, mode, marker, lineLimit, values);
  if (r != 0) {
    tvr_set_message_text(wa->MessageText2, source.data(), int(std::min<size_t>(source.size(), kTvrMaxLine)));
    switch (r) {
      case 1: return 2;
      case 2: return 3;
      case 3: return 9;
      case 4:
        if (E != kLinkCountOpen) {
          wa->MessageInt1 = int(E);
          return 10;
        }
        wa->MessageInt1 = C;  // found is in MessageInt2
        wa->MessageInt3 = 0;
        for (int i = 0; i < n; ++i)
          if (kinds[i] == kLinkArgSet) wa->MessageInt3 = refs[i];
        return 11;
      case 5: return E != 0 ? 12 : 8;
      case 6: return 1;
      default: return 4;
    }
  }
  // 9. Whole records only, then store them.
  int64_t T = int64_t(values.numbers.size() + values.names.size()) + values.skipped;
  if (T % C != 0) return 4;
  int64_t R = T / C;
  int s = loaddatastmnt_(heap, wa, n, R, refs, kinds, values, origin, tableForm);
  switch (s) {
    case 0: case 1: case 5: case 6: case 7: case 8: case 10: case 14: case 15: case 16:
      return s;
    default:
      return 4;
  }
}

int isfileopen_(EngineWorkArea *wa, const char *name, int length) {
  return name && length >= 0 ? isfileopen_(wa, std::string(name, size_t(length))) : 0;
}

int addfiletolist_(EngineWorkArea *wa, const char *name, std::FILE *handle, int length) {
  int slot = 0;
  int r = addfiletolist_(wa, std::string(name ? name : "", name ? size_t(std::max(length, 0)) : 0), handle, slot);
  return r;
}

std::FILE *textfilehandle_(EngineWorkArea *wa, int slot) {
  return slot >= 1 && slot <= kTvrIncludeSlots ? wa->include_file[slot] : nullptr;
}
