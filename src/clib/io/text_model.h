// Blocks shared by the line-oriented algebraic model readers: character
// classes, keyword patterns, number and sense tokens, line preparation and a
// whole-file-to-text helper built on the stream layer. Tokens are read from
// std::string lines, so names, labels and numbers may be of any length.
#pragma once

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct Env;
struct Model;

// Name-start class strings of the two text formats.
extern const char *const VQI_LP_NAMESTART;
extern const char *const VQI_VTX_NAMESTART;

int vqi_isWhite(int c);
int vqi_isSense(const char *p);
int vqi_isValue(const char *p);
int vqi_isColname(const char *p, const char *cls);
int vqi_isFree(const char *p);
int vqi_isInfinity(const char *p);
// Pattern in lower case; "[...]" is an optional part matched by any prefix.
// On a match the cursor is moved past the keyword.
int vqi_isKeyword(const char **cursor, const char *pattern);
char vqi_readSense(const char **cursor);
// Reads a number in the C locale. Returns 0, or 2025 when the digits do not
// form a finite double. *explicitNum is 1 when digits were present.
int vqi_readValue(const char **cursor, double *value, int *explicitNum);
double vqi_readInfinity(const char **cursor);
// Row label ended by `term`; 1 with the label in *label (possibly empty when
// only spaces stood before the terminator), 0 when the line holds none.
int vqi_isRowname(const char **cursor, std::string *label, char term);
// Strips white space and folds repeated signs (see text_model.cpp).
std::string vqi_prepareLine(const char *p);
// Reads a whole file (plain or gzip) into *text. 0, 2001 or 2002.
int vqi_file2str(Env *env, const char *path, std::string *text);

// LP-format reader over a text of `length` bytes (lp_reader.cpp).
int vqi_readLPText(Model *model, const char *text, long long length);

// VTX reader (vtx_reader.cpp): mode 0 reads the file named by `src` (plain or
// gzip), mode 1 the text of `length` bytes at `src`.
int vqi_readVTXFile(Model *model, int mode, const char *src, long long length);
// Grammar-driven VTX reader (vtx_grammar.cpp).
int vqi_readVTXGrammar(Model *model, const char *path);

// State of one read of an algebraic text model (LP or vtx format): the
// expression scanner shared by the line readers, and the model built
// row-wise in memory. Nothing reaches the model before load(), so a refused
// text leaves the model untouched.
struct TextModelReader {
  Model *model = nullptr;
  const char *nameStart = nullptr;  // name-start class of the format
  const char *nameStop = nullptr;   // characters that end a column name
  char labelTerm = ':';             // character that ends a row label
  bool defaultRowNames = true;      // unlabelled rows get "R%07d" names
  double infinity = 1e30;           // bound of free columns
  bool quadBrackets = false;        // "[" opens quadratic terms (refused: 2029)
  int line = 0;

  // The model built so far.
  int sense = 1;
  double objConst = 0.0;
  bool objStored = false;
  std::vector<int> objCol;
  std::vector<double> objVal;
  std::vector<int> rowStart{0};
  std::vector<int> rowCol;
  std::vector<double> rowVal;
  std::vector<double> rhs;
  std::vector<char> type;
  std::vector<std::string> rowNames;
  std::unordered_set<std::string> rowNameSet;
  std::vector<std::string> colNames;
  std::unordered_map<std::string, int> colIndex;
  std::vector<double> lb, ub;
  std::vector<char> colType;
  std::vector<char> semicont;  // per column: listed as semicontinuous
  std::string title;
  bool hasTitle = false;

  // Expression scanner, carried across lines.
  bool pending = true;    // a coefficient or sign may precede the next name
  bool haveCoef = false;  // a number or sign has been read since the last term
  bool coefExplicit = false;
  double coef = 1.0;
  char rowSense = 0;
  double rhsSign = 1.0;
  double lhsConst = 0.0;
  bool labelPending = false;
  std::string label;
  std::vector<int> termCol;
  std::vector<double> termVal;
  std::vector<double> work;
  std::vector<int> workPos;  // position+1 in the merged list, 0 when unused

  void log(const char *fmt, ...) __attribute__((format(printf, 2, 3)));
  // Counts a line, cuts it at the comment character and passes leading
  // white space; the rest of the line (empty when nothing is left).
  const char *begin_line(std::string &raw, char comment);
  // At the constraint keyword ("subject to", "such that", "st"): stores the
  // objective and takes a label that follows the keyword. False when the
  // line does not start with the keyword.
  bool start_constraints(const char **p);
  // A label at the start of a constraint line names the next row.
  void take_label(const char **p);
  void reset_row();
  bool row_in_progress() const { return !termCol.empty() || rowSense != 0 || haveCoef; }
  // Column index of a name; a new name becomes a new column when `create`.
  int column(const std::string &name, bool create);
  // Reads a column name up to the format's stop set and one white character.
  std::string read_name(const char **cur) const;
  void put_objective();
  // Stores the pending terms as a constraint; 2003 for a repeated row name.
  int put_constraint(double value);
  // Objective (obj) or constraint expression on a prepared line.
  int expression(const char *c, bool obj);
  // Loads what was read into the model through the public loaders.
  int load();
  // Splits a text of `length` bytes into lines for `handle`, then calls
  // `finish` and load(). A failure records its line in the model ("Error at
  // line %d.") and returns the code.
  template <class Handle, class Finish>
  int read_text(const char *text, long long length, Handle &&handle, Finish &&finish) {
    int rc = 0;
    std::string raw;
    long long pos = 0;
    while (pos < length && !rc) {
      const char *nl = static_cast<const char *>(std::memchr(text + pos, '\n', static_cast<size_t>(length - pos)));
      long long end = nl ? nl - text : length;
      raw.assign(text + pos, static_cast<size_t>(end - pos));
      raw.resize(std::strlen(raw.c_str()));  // an embedded NUL ends the line's content
      pos = end + 1;
      rc = handle(raw);
    }
    if (!rc) rc = finish();
    if (!rc) rc = load();
    if (rc) record_error();
    return rc;
  }

 private:
  void record_error();
  void merge_terms(std::vector<int> &cols, std::vector<double> &vals);
  int number(double v, int ex, double *constant);
};

// Writes a point of the model as a plain solution file: type 1 optimal,
// 2 infeasible, 3 unbounded, other plain; "MIP" in the title with mip set.
// The bound arrays and the tolerance are accepted for callers that have them.
int VQ_save_sol_file(Model *model, const char *path, const double *x, int type, const double *lb,
                     const double *ub, double obj, double tol, int mip);
