// Block reader over an MPS file and the section readers of the file-based LP
// solver: the tag check, ROWS, the counting pass over COLUMNS, RHS, BOUNDS
// and the column reader of the selection passes. The file is never held
// whole: a reader keeps one block of whole lines. Tokens and lines may be of
// any length. Error lines are the number of lines before the offending one.
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#include "clib/common/num_text.h"
#include "clib/io/hash_table.h"
#include "clib/sprint/sprint.h"

namespace {

constexpr double kInf = 1e30;

inline bool token_byte(char c) { return static_cast<signed char>(c) > 32; }

inline void set_err(int64_t *errLine, const DataBlock *b) {
  if (errLine) *errLine = b->lLineCount - 1;
}

double to_double(std::string_view t) {
  double v = 0.0;
  vqi_parse_double(t, &v);
  return v;
}

// A cost, coefficient or right-hand side: 2025 unless finite.
int finite_value(std::string_view t, double *v) {
  *v = to_double(t);
  return std::isfinite(*v) ? 0 : 2025;
}

int row_index(HashTable *rows, std::string_view name, std::string *scratch) {
  scratch->assign(name.data(), name.size());
  return HashTable_Lookup(rows, scratch->c_str(), nullptr);
}

// Fixed-MPS fields as [from, to) byte positions: type, name, name, value,
// name, value. Bytes outside them are blank in a fixed-format data line.
struct FixedField {
  size_t from, to;
};
constexpr FixedField kFixedFields[] = {{1, 3}, {4, 12}, {14, 22}, {24, 36}, {39, 47}, {49, 61}};
constexpr int kNumFixedFields = 6;

// The line without trailing blanks, tabs and carriage returns.
std::string_view strip_line_end(std::string_view line) {
  size_t e = line.size();
  while (e > 0 && static_cast<signed char>(line[e - 1]) <= 32) --e;
  return line.substr(0, e);
}

std::string_view trim_blanks(std::string_view t) {
  size_t s = 0, e = t.size();
  while (s < e && t[s] == ' ') ++s;
  while (e > s && t[e - 1] == ' ') --e;
  return t.substr(s, e - s);
}

std::string_view fixed_field(std::string_view line, int f) {
  const FixedField &ff = kFixedFields[f];
  if (ff.from >= line.size()) return {};
  return trim_blanks(line.substr(ff.from, std::min(ff.to, line.size()) - ff.from));
}

// True when every non-blank byte of a data line lies inside a fixed field
// and the line holds no control byte (a tab makes it free format).
bool fits_fixed_layout(std::string_view line) {
  line = strip_line_end(line);
  int f = 0;
  for (size_t p = 0; p < line.size(); ++p) {
    if (line[p] == ' ') continue;
    if (static_cast<signed char>(line[p]) <= 32) return false;
    while (f < kNumFixedFields && kFixedFields[f].to <= p) ++f;
    if (f == kNumFixedFields || p < kFixedFields[f].from) return false;
  }
  return true;
}

int split_fixed(std::string_view line, std::string_view *tokens, int maxTokens) {
  line = strip_line_end(line);
  int last = 0;  // last non-blank field among the name and value fields
  for (int f = 1; f < kNumFixedFields; ++f)
    if (!fixed_field(line, f).empty()) last = f;
  int n = 0;
  auto put = [&](std::string_view t) {
    if (n < maxTokens) tokens[n] = t;
    ++n;
  };
  std::string_view type = fixed_field(line, 0);
  if (!type.empty()) put(type);
  for (int f = 1; f <= last && n <= maxTokens; ++f) put(fixed_field(line, f));
  return n;
}

}  // namespace

int DataBlockMalloc(DataBlock **blocks, int count) {
  *blocks = nullptr;
  if (count <= 0) return 0;
  *blocks = new (std::nothrow) DataBlock[count];
  return *blocks ? 0 : 2001;
}

void VQIinitializeDataBlock(DataBlock *b) { *b = DataBlock(); }

void VQIdeleteDataBlock(DataBlock *b) { delete b; }

int VQIopenDataBlock(DataBlock *b, const char *path) {
  VQIinitializeDataBlock(b);
  b->pFile = std::fopen(path, "r");
  if (!b->pFile) return 2002;
  return VQIreadBlockOfLines(b);
}

void VQIcloseDataBlock(DataBlock *b) {
  if (b->pFile) std::fclose(b->pFile);
  b->pFile = nullptr;
  b->pszBuffer.clear();
  b->pszBuffer.shrink_to_fit();
}

int VQIreadBlockOfLines(DataBlock *b) {
  b->nPosition = 0;
  b->lastLineStart = -1;
  if (b->nEndOfFile || !b->pFile) {
    b->pszBuffer.clear();
    b->nLength = 0;
    return 2597;
  }
  try {
    b->pszBuffer.resize(static_cast<size_t>(b->nBlockSize));
    size_t got = std::fread(b->pszBuffer.data(), 1, static_cast<size_t>(b->nBlockSize), b->pFile);
    b->pszBuffer.resize(got);
    if (got < static_cast<size_t>(b->nBlockSize)) {
      b->nEndOfFile = 1;
      if (got > 0 && b->pszBuffer.back() != '\n') b->pszBuffer.push_back('\n');
    } else if (b->pszBuffer.back() != '\n') {
      // Complete the last line so a block holds whole lines only.
      for (;;) {
        int c = std::fgetc(b->pFile);
        if (c == EOF) {
          b->nEndOfFile = 1;
          break;
        }
        b->pszBuffer.push_back(static_cast<char>(c));
        if (c == '\n') break;
      }
      if (b->pszBuffer.back() != '\n') b->pszBuffer.push_back('\n');
    }
  } catch (const std::bad_alloc &) {
    return 2001;
  }
  b->nLength = static_cast<int64_t>(b->pszBuffer.size());
  return 0;
}

int VQInextLine(DataBlock *b, std::string_view *line) {
  while (b->nPosition >= b->nLength) {
    int rc = VQIreadBlockOfLines(b);
    if (rc) return rc;
  }
  const char *base = b->pszBuffer.data();
  const char *start = base + b->nPosition;
  const char *nl = static_cast<const char *>(std::memchr(start, '\n', static_cast<size_t>(b->nLength - b->nPosition)));
  int64_t end = nl ? nl - base : b->nLength;
  *line = std::string_view(start, static_cast<size_t>(end - b->nPosition));
  b->lastLineStart = b->nPosition;
  b->nPosition = end + 1;
  ++b->lLineCount;
  return 0;
}

void VQIpushBackLine(DataBlock *b) {
  if (b->lastLineStart < 0) return;
  b->nPosition = b->lastLineStart;
  b->lastLineStart = -1;
  --b->lLineCount;
}

bool VQIisCommentLine(std::string_view line, bool skipAllWhite) {
  size_t i = 0;
  if (skipAllWhite)
    while (i < line.size() && static_cast<signed char>(line[i]) <= 32) ++i;
  else
    while (i < line.size() && line[i] == ' ') ++i;
  return i >= line.size() || line[i] == '*' || line[i] == '\r';
}

int VQIsplitTokens(std::string_view line, std::string_view *tokens, int maxTokens, bool skipAllWhite) {
  size_t i = 0;
  if (skipAllWhite)
    while (i < line.size() && static_cast<signed char>(line[i]) <= 32) ++i;
  int n = 0;
  for (;;) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size() || !token_byte(line[i])) break;
    size_t s = i;
    while (i < line.size() && token_byte(line[i])) ++i;
    if (n < maxTokens) tokens[n] = line.substr(s, i - s);
    ++n;
    if (n > maxTokens) break;
  }
  return n;
}

int VQIsplitLine(const DataBlock *b, std::string_view line, std::string_view *tokens, int maxTokens,
                 bool skipAllWhite) {
  if (b->nFixedFormat && !line.empty() && line[0] == ' ') return split_fixed(line, tokens, maxTokens);
  return VQIsplitTokens(line, tokens, maxTokens, skipAllWhite);
}

int VQIskipToTag(DataBlock *b, const char *tag) {
  std::string_view line, tok[1];
  for (;;) {
    int rc = VQInextLine(b, &line);
    if (rc) return rc;
    if (VQIisCommentLine(line)) continue;
    if (VQIsplitTokens(line, tok, 1) >= 1 && tok[0] == tag) return 0;
  }
}

int VQIcheckForMandatoryTags(const char *path, int *fixedFormat, pVQmodel model, int logCond) {
  if (fixedFormat) *fixedFormat = 0;
  DataBlock b;
  if (VQIopenDataBlock(&b, path) == 2002) {
    if (model) VQlogmod(model, logCond, "MPS file not found\n");
    return 2002;
  }
  struct Tag {
    const char *msg;
    const char *tag;
    bool prefix;
    int code;
  };
  const Tag tags[] = {{"Checking for ROWS tag\n", "ROWS", false, 2577},
                      {"Checking for COLUMNS tag\n", "COLUMNS", false, 2578},
                      {"Checking for RHS tag\n", "RHS", true, 2579},
                      {"Checking for ENDATA tag\n", "ENDATA", false, 2580}};
  int rc = 0;
  // Data lines come after ROWS and start with a blank; header lines start
  // in the first column.
  bool afterRows = false, fixed = true;
  for (const Tag &t : tags) {
    if (model) VQlogmod(model, logCond, "%s", t.msg);
    bool found = false;
    std::string_view line, tok[1];
    while (!found && VQInextLine(&b, &line) == 0) {
      if (VQIisCommentLine(line)) continue;
      if (afterRows && line[0] == ' ' && fixed) fixed = fits_fixed_layout(line);
      if (VQIsplitTokens(line, tok, 1) < 1) continue;
      found = t.prefix ? tok[0].substr(0, 3) == t.tag : tok[0] == t.tag;
    }
    if (!found) {
      rc = t.code;
      break;
    }
    afterRows = true;
  }
  VQIcloseDataBlock(&b);
  if (!rc && fixedFormat) *fixedFormat = fixed ? 1 : 0;
  return rc;
}

namespace {

bool is_max_word(std::string_view w) {
  std::string up(w);
  for (char &c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return up == "MAX" || up == "MAXIMIZE" || up == "MAXIMISE";
}

// Passes over the header lines up to ROWS. The solver minimises, so a file
// that asks for maximisation (OBJSENSE with MAX on its own line or the
// next) is refused with 2029 rather than solved as another problem.
int skip_header(DataBlock *b, int64_t *errLine) {
  std::string_view line, tok[2];
  bool senseNext = false;
  for (;;) {
    int rc = VQInextLine(b, &line);
    if (rc) return rc;
    if (VQIisCommentLine(line, true)) continue;
    const int nt = VQIsplitTokens(line, tok, 2, true);
    if (nt < 1) continue;
    if (tok[0] == "ROWS") return 0;
    const bool sense = tok[0] == "OBJSENSE";
    if ((senseNext && is_max_word(tok[0])) || (sense && nt >= 2 && is_max_word(tok[1]))) {
      set_err(errLine, b);
      return 2029;
    }
    senseNext = sense && nt == 1;
  }
}

}  // namespace

int VQIgetConstraintInfoFromMpsFile(DataBlock *b, std::string *objName, int *nRows,
                                    std::vector<std::string> *rowNames, std::vector<char> *rowTypes,
                                    int *nEqRows, int64_t *errLine) {
  int rc = skip_header(b, errLine);
  if (rc) return rc;
  objName->clear();
  rowNames->clear();
  rowTypes->clear();
  *nEqRows = 0;
  bool haveObj = false;
  std::string_view line, tok[3];
  for (;;) {
    rc = VQInextLine(b, &line);
    if (rc) return rc;
    if (VQIisCommentLine(line, true)) continue;
    int nt = VQIsplitLine(b, line, tok, 3, true);
    if (nt >= 1 && tok[0] == "COLUMNS") break;
    if (nt > 2) {
      set_err(errLine, b);
      return 2582;
    }
    if (nt < 2) {
      set_err(errLine, b);
      return 2581;
    }
    if (tok[0] == "N") {
      if (haveObj) return 2593;
      haveObj = true;
      objName->assign(tok[1]);
      continue;
    }
    char t = tok[0][0];
    if (t != 'L' && t != 'G' && t != 'E') {
      // Only L, G and E rows get artificial columns.
      set_err(errLine, b);
      return 2004;
    }
    if (rowNames->size() >= 0x7ffffffe) {
      set_err(errLine, b);
      return 2003;
    }
    rowTypes->push_back(t);
    rowNames->emplace_back(tok[1]);
    if (t == 'E') ++*nEqRows;
  }
  *nRows = static_cast<int>(rowNames->size());
  return 0;
}

namespace {

// The next line of a column of the COLUMNS section. *step: 0 a line of the
// column `colName` (named from it when colName is empty), 1 the RHS header
// (consumed, the section ends), 2 the first line of the next column
// (pushed back).
int next_column_line(DataBlock *b, std::string *colName, std::string_view *tok, int *nt, int *step) {
  std::string_view line;
  for (;;) {
    int rc = VQInextLine(b, &line);
    if (rc) return rc;
    if (VQIisCommentLine(line)) continue;
    *nt = VQIsplitLine(b, line, tok, 5);
    *step = 0;
    if (*nt >= 1 && tok[0] == "RHS") {
      *step = 1;
    } else if (*nt >= 1 && !colName->empty() && tok[0] != *colName) {
      VQIpushBackLine(b);
      *step = 2;
    }
    return 0;
  }
}

// Reads the lines of one column, shared by the counting pass and the column
// reader. `counting` adds the counting pass's token checks (an integer
// marker, a fourth token without a fifth, a sixth token). `entry` gets each
// pair's row name and value token and returns 0 or an error code.
template <class Entry>
int read_one_column(DataBlock *b, std::string *colName, bool counting, int *endFlag, int64_t *errLine,
                    Entry entry) {
  *endFlag = 0;
  colName->clear();
  std::string_view tok[5];
  for (;;) {
    int nt = 0, step = 0;
    int rc = next_column_line(b, colName, tok, &nt, &step);
    if (rc) return rc;
    if (step) {
      *endFlag = step == 1;
      return 0;
    }
    int code = 0;
    if (counting && nt >= 2 && tok[1] == "'MARKER'") code = 2589;
    else if (nt < 3 || tok[0].empty() || (counting && nt == 4)) code = 2583;
    else if (counting && nt > 5) code = 2584;
    if (code) {
      set_err(errLine, b);
      return code;
    }
    if (colName->empty()) colName->assign(tok[0]);
    for (int p = 1; p + 1 < nt && p < 5; p += 2) {
      if ((rc = entry(tok[p], tok[p + 1])) != 0) {
        set_err(errLine, b);
        return rc;
      }
    }
  }
}

}  // namespace

int VQIgetNextColumnNameFromFile(DataBlock *b, const std::string &objName, HashTable *rows,
                                 std::string *colName, int *endFlag, int64_t *nNonzeros, double *objCoef,
                                 int64_t *errLine) {
  *nNonzeros = 0;
  *objCoef = 0.0;
  std::string scratch;
  return read_one_column(b, colName, true, endFlag, errLine, [&](std::string_view row, std::string_view val) {
    double v = 0.0;
    if (finite_value(val, &v)) return 2025;
    if (row == objName) {
      *objCoef = v;
      return 0;
    }
    // An entry for a row that ROWS does not define.
    if (rows && row_index(rows, row, &scratch) < 0) return 2003;
    ++*nNonzeros;
    return 0;
  });
}

int VQIgetNoOfColumns(DataBlock *b, const std::string &objName, HashTable *rows, int64_t *nCols,
                      int64_t *nNonzeros, double *maxAbsObj, int64_t *errLine) {
  *nCols = 0;
  *nNonzeros = 0;
  *maxAbsObj = 0.0;
  std::string name;
  for (;;) {
    int end = 0;
    int64_t nz = 0;
    double c = 0.0;
    int rc = VQIgetNextColumnNameFromFile(b, objName, rows, &name, &end, &nz, &c, errLine);
    if (rc) return rc;
    if (!name.empty()) {
      // The call that meets RHS may still have read the last column.
      ++*nCols;
      *nNonzeros += nz;
      if (std::fabs(c) > *maxAbsObj) *maxAbsObj = std::fabs(c);
    }
    if (end) return 0;
  }
}

namespace {

// Reads the data lines of an RHS or RANGES section: a vector name (not
// checked), then one or two pairs of row name and value; `apply` gets the
// row index (-1 for the objective row) and the value. The section ends at
// the BOUNDS header (*boundsFollow = 1), at ENDATA, or at the RANGES header
// when `rangesFollow` is given (*rangesFollow = 1).
template <class Apply>
int read_vector_section(DataBlock *b, HashTable *rows, int nRows, const std::string &objName, int missingCode,
                        int extraCode, int *boundsFollow, int *rangesFollow, int64_t *errLine, Apply apply) {
  *boundsFollow = 0;
  if (rangesFollow) *rangesFollow = 0;
  std::string scratch;
  std::string_view line, tok[5];
  for (;;) {
    int rc = VQInextLine(b, &line);
    if (rc) return rc;
    if (VQIisCommentLine(line)) continue;
    int nt = VQIsplitLine(b, line, tok, 5);
    if (nt >= 1 && tok[0] == "BOUNDS") {
      *boundsFollow = 1;
      return 0;
    }
    if (nt >= 1 && tok[0] == "ENDATA") return 0;
    if (rangesFollow && nt >= 1 && tok[0] == "RANGES") {
      *rangesFollow = 1;
      return 0;
    }
    if (nt < 3 || nt == 4) {
      set_err(errLine, b);
      return missingCode;
    }
    if (nt > 5) {
      set_err(errLine, b);
      return extraCode;
    }
    for (int p = 1; p < nt; p += 2) {
      double v = 0.0;
      if (finite_value(tok[p + 1], &v)) {
        set_err(errLine, b);
        return 2025;
      }
      int r = -1;
      if (tok[p] != objName) {
        r = row_index(rows, tok[p], &scratch);
        if (r < 0 || r >= nRows) {
          set_err(errLine, b);
          return 2003;
        }
      }
      apply(r, v);
    }
  }
}

}  // namespace

int VQIgetRhsInfoFromMpsFile(DataBlock *b, HashTable *rows, int nRows, const std::string &objName,
                             double *rhs, double *objConst, int *boundsFollow, int64_t *errLine,
                             int *rangesFollow) {
  for (int i = 0; i < nRows; ++i) rhs[i] = 0.0;
  return read_vector_section(b, rows, nRows, objName, 2585, 2586, boundsFollow, rangesFollow, errLine,
                             [&](int r, double v) {
                               if (r < 0)
                                 *objConst = -v;
                               else
                                 rhs[r] = v;
                             });
}

int VQIgetRangesInfoFromMpsFile(DataBlock *b, HashTable *rows, int nRows, const std::string &objName,
                                double *ranges, int *hasRange, int *boundsFollow, int64_t *errLine) {
  for (int i = 0; i < nRows; ++i) ranges[i] = 0.0, hasRange[i] = 0;
  // The RHS codes' texts name the RHS section: a bad RANGES line is a plain
  // file error.
  return read_vector_section(b, rows, nRows, objName, 2003, 2003, boundsFollow, nullptr, errLine,
                             [&](int r, double v) {
                               if (r >= 0) ranges[r] = v, hasRange[r] = 1;
                             });
}

namespace {

enum BoundKind { B_FR, B_FX, B_MI, B_PL, B_UP, B_LO };

// Checks one bound line and gives its kind, column and value.
int parse_bound(DataBlock *b, std::string_view *tok, int nt, BoundKind *kind, double *value, int64_t *errLine) {
  if (nt > 4) {
    set_err(errLine, b);
    return 2588;
  }
  std::string_view ty = tok[0];
  int code = 0;
  bool valued = false;
  if (ty == "FR") *kind = B_FR;
  else if (ty == "MI") *kind = B_MI;
  else if (ty == "PL") *kind = B_PL;
  else if (ty == "FX") *kind = B_FX, valued = true;
  else if (ty == "UP") *kind = B_UP, valued = true;
  else if (ty == "LO") *kind = B_LO, valued = true;
  else if (ty == "UI" || ty == "LI") code = 2589;
  else if (ty == "SC") code = 2591;
  else if (ty == "BV") code = 2590;
  else code = 2592;
  if (!code && (nt < 3 || (valued && nt < 4))) code = 2587;
  if (!code && !valued && nt > 3) code = 2588;
  if (code) {
    set_err(errLine, b);
    return code;
  }
  *value = valued ? to_double(tok[3]) : 0.0;
  return 0;
}

void apply_bound(BoundKind k, double v, double *lower, double *upper, int *mandatory) {
  switch (k) {
    case B_FR: *lower = -kInf, *upper = kInf, *mandatory = 1; break;
    case B_FX: *lower = *upper = v, *mandatory = 1; break;
    case B_MI: *lower = -kInf, *mandatory = 1; break;
    case B_PL: *upper = kInf; break;
    case B_UP: *upper = v; break;
    case B_LO:
      *lower = v;
      if (v != 0.0) *mandatory = 1;
      break;
  }
}

}  // namespace

int VQIgetBoundsInfoForNextColumn(DataBlock *b, std::string *colName, int *boundsEnd, int *hasLower,
                                  double *lower, int *hasUpper, double *upper, int *mandatory,
                                  int64_t *errLine) {
  *hasLower = *hasUpper = 1;
  *lower = 0.0;
  *upper = kInf;
  *mandatory = 0;
  bool started = false;
  std::string_view line, tok[5];
  for (;;) {
    if (VQInextLine(b, &line)) return 0;  // the end of the file ends the group
    if (VQIisCommentLine(line)) continue;
    int nt = VQIsplitLine(b, line, tok, 5);
    if (nt >= 1 && tok[0] == "ENDATA") {
      *boundsEnd = 1;
      return 0;
    }
    BoundKind k;
    double v = 0.0;
    int rc = parse_bound(b, tok, nt, &k, &v, errLine);
    if (rc) return rc;
    const bool single = k == B_FR || k == B_FX;
    if (started && (tok[2] != *colName || single)) {
      VQIpushBackLine(b);
      return 0;
    }
    if (!started) colName->assign(tok[2]);
    started = true;
    apply_bound(k, v, lower, upper, mandatory);
    if (single) return 0;
  }
}

int VQIreadAllBounds(DataBlock *b, SprintBoundMap *bounds, int64_t *errLine) {
  std::string_view line, tok[5];
  std::string name;
  while (VQInextLine(b, &line) == 0) {
    if (VQIisCommentLine(line)) continue;
    int nt = VQIsplitLine(b, line, tok, 5);
    if (nt >= 1 && tok[0] == "ENDATA") break;
    BoundKind k;
    double v = 0.0;
    int rc = parse_bound(b, tok, nt, &k, &v, errLine);
    if (rc) return rc;
    name.assign(tok[2]);
    SprintBound &sb = (*bounds)[name];
    apply_bound(k, v, &sb.lower, &sb.upper, &sb.mandatory);
    // A column whose bounds exclude 0 cannot be left out at value 0.
    if (sb.lower > 0.0 || sb.upper < 0.0) sb.mandatory = 1;
  }
  return 0;
}

int VQIgetNextColumnFromMpsFile(DataBlock *b, const std::string &objName, HashTable *rows,
                                std::string *colName, double *objCoef, std::vector<int> *rowIdx,
                                std::vector<double> *values, int *endOfColumns, int64_t *errLine) {
  rowIdx->clear();
  values->clear();
  std::string scratch;
  return read_one_column(b, colName, false, endOfColumns, errLine, [&](std::string_view row, std::string_view val) {
    double v = 0.0;
    if (finite_value(val, &v)) return 2025;
    if (row == objName) {
      *objCoef = v;
      return 0;
    }
    const int r = row_index(rows, row, &scratch);
    if (r < 0) return 2003;
    rowIdx->push_back(r);
    values->push_back(v);
    return 0;
  });
}

int VQItrimString(std::string *text) {
  if (text->size() >= 200) return 2061;
  size_t s = 0, e = text->size();
  while (s < e && static_cast<signed char>((*text)[s]) <= 32) ++s;
  while (e > s && static_cast<signed char>((*text)[e - 1]) <= 32) --e;
  *text = text->substr(s, e - s);
  return text->empty() ? 2058 : 0;
}

void VQIlogMessage(const char *, const char *, ...) {}

void VQIemptyLogFile(const char *file) {
  if (!file) return;
  FILE *f = std::fopen(file, "w");
  if (f) std::fclose(f);
}
