// The statement compiler of the modelling language. Each call reads tokens
// through the lexer, asking in every parser state only for the tokens
// admissible there, until one unit is complete: a model statement (with the
// set loops it contains), a whole SETS, DATA or INIT section, or the model
// heading. Expressions become postfix code through an operator stack;
// entering a parser state runs that state's action.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/compiler/output_statements.h"
#include "modeling/solve/links/output_links.h"
#include "modeling/solve/links/text_links.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

constexpr int kStackLimit = 384;
constexpr int kLoopLimit = 31;
constexpr int kUnset = -16;
constexpr int kUnknownCount = kTvrMaxInt;
constexpr int kIfcLimit = 63;       // @IFC structures open at once
constexpr int kSubmodelListLimit = 400;
// Engine codes of the CALC statements the compiler writes itself.
enum : int {
  OP_PROCPTR = 140, OP_PUSHSUBM = 167, OP_PUSHDEFARG = 170, OP_EXECPROC = 254, OP_PUSHDUMMYVAR = 321,
  OP_ENDPROC = 322, OP_ITERATESET = 323
};

// Token numbers the frame names.
enum : int {
  T_NUMBER = 1, T_NAME = 2, T_UMINUS = 3, T_NOT = 4, T_PLUS = 5, T_MINUS = 6, T_END = 20, T_SEMI = 21,
  T_FOR = 38, T_SUM = 39, T_MAXF = 40, T_MINF = 41, T_PROD = 42, T_WRITEFOR = 43, T_PAREN = 44, T_IN = 73,
  T_IFC = 97, T_WARN = 270, T_INDEX = 281, T_INSERT = 337, T_QTEXT = 306, T_CALC1 = 309, T_CALC2 = 310,
  T_ELSE = 319, T_SUBMODEL = 320, T_ENDSUBMODEL = 321, T_WHILE = 322, T_QUESTION = 296, T_COMMA = 31,
  T_CLOSE_SEMI = 312, T_DETERMINANT = 290, T_INTEGRAL = 360, T_WRITE = 92, T_CHART = 332, T_SPDISTTABLE = 263, T_ODBC = 274,
  T_POINTER = 305, T_SPSTGROW = 236, T_SPCHANCE = 333, T_BLOCKROW = 339, T_TEXT = 275, T_STATUS = 83,
  T_ITERS = 90, T_TIME = 210, T_OBJBND = 212
};

int priority(int t, int unarym) {
  static const int kPrio[16] = {0, 12, 12, 6, 6, 8, 8, 10, 4, 4, 4, 4, 4, 4, 2, 2};  // tokens 2..17
  if (t == T_UMINUS) return unarym ? 12 : 7;
  return (t >= 2 && t <= 17) ? kPrio[t - 2] : 0;
}

bool in_list(int v, std::initializer_list<int> l) {
  for (int x : l)
    if (x == v) return true;
  return false;
}

bool statement_code_at_semi(int c) {
  return in_list(c, {-2, 0, 8, 17, 105, 129, 130, 140, 141, 142, 143, 154, 159, 253, 254, 255, 294, 305, 311, 312,
                     313, 314, 315, 316, 318, 319, 320, 323, 324, 325, 326, 327, 328, 329, 333, 335});
}
bool statement_code_at_close(int c) {
  return in_list(c, {-2, 0, 8, 14, 17, 94, 101, 102, 103, 105, 106, 129, 130, 141, 142, 143, 159, 253, 254, 255, 294,
                     311, 312, 313, 314, 315, 318, 319, 320, 323, 324, 325, 326});
}

// Declaration functions and their codes.
int declaration_code(int t) {
  switch (t) {
    case 217: return -6;   // @GIN(
    case 218: return -8;   // @BND(
    case 221: return -10;  // @FREE(
    case 219: return -11;  // @BIN(
    case 270: return -12;  // @WARN(
    case 222: return -18;  // @SEMIC(
    case 223: return -19;
    case 224: return -20;
    case 225: return -21;
    case 226: return -22;  // @CARD(
    case 228: return -23;
    case 229: return -24;
    case 230: return -25;
    case 231: return -26;
    case 232: return -27;
    case 233: return -28;
    case 234: return -29;
    case 235: return -30;
    case 236: return -31;
    case 220: return -61;  // @PRIORITY(
    case 264: return -64;
    case 339: return -65;  // @BLOCKROW(
    case 265: return -66;
    case 227: return -67;  // @ALLDIFF(
    default:
      if (t >= 237 && t <= 262) return 205 - t;
      return 0;
  }
}

struct Loop {
  int token = 0;
  int set = 0;            // set named in the head
  int mode = 0;           // 0 plain, n repeated indices, -1 split
  int slotRestore = 0;
  int indexBase = 0;      // index-stack length before the loop
  int parens = 0;
  int getnext = 0;        // GETNEXT operand position; negative while a condition is open
  int condJump = 0;       // placeholder of the condition's test jump
  int extra = 0;          // loops added by a split
  int extraGetnext[kTvrMaxDim] = {};
  int expected = 0;       // names still expected in the index list
  int listStart = 0;
  int repeatPos[kTvrMaxDim] = {};  // per position: enclosing index position repeated, 0 none
  bool hasList = false;
  bool condOpened = false;
  // A @WHILE( loop: the position of its BEGCND word and of the exit jump's
  // operand; the operands of the @BREAK jumps of any CALC loop.
  bool isWhile = false;
  int beginPos = 0;
  int exitJump = 0;
  std::vector<int> breaks;
};

// An open @IFC( structure: phase 1 condition, 2 then-part, 3 else-part; the
// operand of the jump still to be patched; the parenthesis count inside it.
struct Ifc {
  int phase = 0;
  int pending = 0;
  int parens = 0;
};

struct Column {
  int kind = 0;       // 1 fix, 2 runtime, 3 optional, 4 primitive set member, 5 derived set position
  int object = 0;     // set, attribute or scalar number
  int objKind = 0;    // kind from the name lookup
  int set = 0;        // primitive set of an NTSETD position / owning set of an attribute
  int var = 0;        // current variable
  int stride = 1;
  bool temp = false;  // values kept until the set is defined
  std::vector<double> values;
  std::vector<int> status;
};

enum { NTFIX = 1, NTRNT = 2, NTOPT = 3, NTSETP = 4, NTSETD = 5 };

struct Frame {
  int32_t *heap;
  EngineWorkArea *wa;
  CompileState &cs;
  int &state;
  int &errorColumn;
  int &calcStatement;
  int &procedureStatement;
  int &inSubmodel;
  int outlineLevel;
  int &threadSafe;
  int &error;

  int kind[kStackLimit + 8] = {};
  int val[kStackLimit + 8] = {};
  int depth = 0;
  int parens = 0;
  int rel = kUnset;
  bool started = false, suppress = false;
  int lastCode = -1024;
  bool inData = false, inInit = false, inSets = false;
  int entryLength = 0;
  int prevState = 0;
  int tok = 0;
  bool tokenRead = false;
  LexValue v;
  int unarym = 1;

  Loop loops[kLoopLimit + 2];
  int loopCount = 0;
  int slotCounter = 0;
  int refPushed = 0;  // a reference frame was pushed by the last operand

  // CALC sections and procedures
  Ifc ifcs[kIfcLimit + 2];
  int ifcCount = 0;
  int solveCountPos = 0;          // operand of a @SOLVE-family count
  int solveCode = 0;
  std::vector<int> solveList;     // submodels named so far
  int procNumber = 0;             // procedure being declared
  int linkKind = 0;               // token of the statement's data link, 0 none
  int omittedTargets = 0;         // assignment targets left out with a leading ","
  int calcTargets = 0;            // assignment targets left of a CALC statement's "="
  int outputBlocks = 0;           // open @WRITEFOR( loops
  int closingItems = 0;           // arguments of the frame being closed
  int calcOutputPos = 0;          // code position of a CALC output link's item count, 0 none
  int calcOutputCount = 0;
  int procArgs = 0;
  // @RANK( and @SORT(: the code to write, the target attribute's set, the
  // (object, signed kind) pairs so far and the descending mark.
  int wholeAttribute = 0;         // attribute of the last PSHATREF written
  int rankCode = 0, rankSet = 0;
  bool rankDescending = false, rankBySet = false;
  std::vector<int> rankPairs;
  // set = a..b in CALC: the target set and the two bounds.
  int rangeSet = 0;
  std::string rangeFirst, rangeLast;

  // SETS section
  int curSet = 0;
  bool condition = false;  // a membership condition is being compiled
  int condCodeStart = 0;
  int tuple[kTvrMaxDim] = {};
  int tuplePos = 0;
  int derivedNames = 0;

  // DATA statement
  std::vector<std::string> lhs;
  std::vector<int> lhsKind, lhsNumber;
  std::vector<Column> cols;
  int commonParent = -1;
  bool differentParents = false;
  int setsOnLeft = 0;
  int64_t valuesRead = 0;
  int64_t expected = kUnknownCount;
  bool definesSet = false;
  bool frame = false;    // data-frame form
  int frameWidth = 0;    // 1 + |S2|
  int frameRows = 0;
  int negate = 0;        // signs before a number
  bool afterValue = false;
  bool commaSeparator = false;  // the last "," only separated two values
  int setColumnPrimitive = 0;
  OutputStatement output;  // an output statement of a DATA section
  int dataLink = 0;                  // token of the statement's input link, 0 none
  std::vector<std::string> linkArgs;  // its text arguments

  Frame(int32_t *h, EngineWorkArea *w, int &st, int &ec, int &calc, int &proc, int &sub, int ol, int &ts, int &err)
      : heap(h), wa(w), cs(w->compile), state(st), errorColumn(ec), calcStatement(calc), procedureStatement(proc),
        inSubmodel(sub), outlineLevel(ol), threadSafe(ts), error(err) {}

  TvrStore st() const { return TvrStore{heap, wa}; }

  // ---- Code output ------------------------------------------------------------
  bool emit(int32_t w) {
    if (!cmp_emit(heap, wa, w)) {
      error = 41;
      return false;
    }
    return true;
  }
  bool emit2(int32_t a, int32_t b) { return emit(a) && emit(b); }
  bool emitd(double d) {
    if (!cmp_emit_double(heap, wa, d)) {
      error = 41;
      return false;
    }
    return true;
  }
  int32_t *code() { return tvr_block(heap, wa, wa->code_block); }
  void patch(int pos, int32_t w) { code()[pos - 1] = w; }
  bool linemark() {
    if (cs.currentLine > cs.lastMarkedLine) {
      cs.lastMarkedLine = cs.currentLine;
      return emit2(OP_LINEMARK, cs.currentLine);
    }
    return true;
  }

  // ---- Operator stack -----------------------------------------------------------
  bool push(int k, int value) {
    if (depth >= kStackLimit + 4) {
      error = 4;
      return false;
    }
    ++depth;
    kind[depth] = k;
    val[depth] = value;
    return true;
  }
  bool is_bracket(int d) const { return kind[d] == 1 || kind[d] == 2 || kind[d] == 3 || kind[d] == 5 || val[d] >= 38; }
  bool pop_operators() {
    while (depth > 0 && (kind[depth] == 0 || kind[depth] == 4) && val[depth] < 38) {
      int v0 = val[depth--];
      int c = v0 < 5 ? v0 + 18 : v0 + 26;
      if (!emit(c)) return false;
      lastCode = c;
    }
    return true;
  }
  int top_token() const { return depth >= 1 ? val[depth] : 0; }
  bool is_loop_token(int t) const { return t >= T_FOR && t <= T_WRITEFOR; }

  // ---- Index stack --------------------------------------------------------------
  int index_count() const { return wa->compile_index_count; }
  bool push_index(const char *name, int slot, int repeat) {
    if (wa->compile_index_count >= kCmpIndexLimit) {
      error = 7;
      return false;
    }
    int k = ++wa->compile_index_count;
    char *dst = wa->compile_index_names + (k - 1) * kTvrNameLength;
    std::memset(dst, ' ', kTvrNameLength);
    if (name) std::memcpy(dst, name, kTvrNameLength);
    cs.indexSlot[k] = slot;
    cs.indexRepeat[k] = repeat;
    return true;
  }
  bool implicit_subscripts(int d) {
    if (d > index_count()) {
      error = 16;
      return false;
    }
    if (!emit(OP_BEGSUBSCR)) return false;
    for (int k = 1; k <= d; ++k)
      if (!emit2(OP_PUSHX, cs.indexSlot[index_count() - d + k])) return false;
    return emit(OP_ENDSUBSCR);
  }

  // ---- Names ---------------------------------------------------------------------
  void lookup(const char *name, int &k, int &n) { fndnmm_(heap, wa, name, k, n); }
  void message_name(const char *name, int len) {
    std::memset(wa->MessageText1, ' ', sizeof wa->MessageText1);
    std::memcpy(wa->MessageText1, name, size_t(std::min(len, kTvrMaxLine)));
  }
  int attr_set(int a) { return st().get(wa->attr_set_block, a); }
  int attr_ordinal(int a) { return a - st().sf(&SetTable::attr_start, attr_set(a)) + 1; }
  int set_dim(int s) { return getsetdim_(heap, wa, s); }
  bool is_primitive(int s) { return isprim_(heap, wa, s) != 0; }
  int members(int s) { return st().sf(&SetTable::member_count, s); }

  bool run();
  bool action(int s);
  bool statement_start(int s);
  bool act_operand();
  bool act_function_open();
  bool act_comma();
  bool act_close();
  bool close_reference(int k, int value);
  bool close_loop(int t);
  bool end_row(bool atClose);
  bool act_statement_end();
  bool act_relational();
  bool act_loop_head(int t);
  bool act_loop_set();
  bool act_index_name();
  bool act_index_close();
  bool act_condition();
  bool loop_test(Loop &L);
  bool act_colon();
  bool act_row_name();
  bool name_is_new();
  bool act_index_function();
  bool act_in_function();
  int read_set_name(int failCode);
  bool act_attr_index();
  // CALC sections, control statements, procedures and submodels
  bool act_calc_open();
  bool act_section_close();
  bool act_ifc();
  bool act_else();
  bool act_while();
  bool act_break();
  bool act_solve_open();
  bool act_solve_name();
  bool act_solve_close();
  bool act_statement_function(int outsideCode);
  bool act_procedure();
  bool act_procedure_name();
  bool act_procedure_argument();
  bool act_procedure_body();
  bool act_procedure_call(int n, char next);
  bool act_submodel();
  bool act_submodel_name();
  bool act_submodel_end();
  bool close_ifc();
  bool close_while();
  bool body_started();
  bool section_may_open();
  bool act_link_open(int s);
  bool data_link_open();
  bool data_link_argument();
  bool data_link_comma();
  bool data_link_close();
  bool data_text_input();
  bool calc_output_item(int s);
  bool calc_output_status();
  bool data_pointer_input();
  int text_table_form();
  bool act_null_set();
  bool act_omitted(int s);
  bool act_posd_open();
  bool act_posd_name();
  std::string function_after_equals();
  bool ranking_follows();
  bool matrix_follows();
  int wholeTargets = 0;  // whole attributes written as targets of the statement
  bool act_determinant();
  // Whether the innermost open frame is that of @TABLE(, @CHART( or
  // @CHARTSPACETIME(, whose set arguments are whole sets.
  bool in_whole_set_function() const {
    for (int d = depth; d >= 2; --d)
      if (is_bracket(d)) return kind[d] == 0 && (val[d] == 280 || val[d] == T_CHART || val[d] == 356);
    return false;
  }
  // Whether the innermost open frame is a matrix function's.
  bool in_matrix_function() const {
    for (int d = depth; d >= 2; --d)
      if (is_bracket(d)) return kind[d] == 0 && val[d] >= 285 && val[d] <= 292;
    return false;
  }
  bool act_table_declaration_open();
  bool range_follows();
  bool act_range_end();
  // Whether the innermost open frame is that of @SPDISTTABLE(.
  bool in_table_declaration() const {
    for (int d = depth; d >= 2; --d)
      if (is_bracket(d)) return kind[d] == 4 && val[d] == T_SPDISTTABLE;
    return false;
  }
  bool act_rank_open();
  bool act_rank_argument();
  bool act_rank_close();
  int register_new_name(NameHashTable &table);
  // SETS
  bool sets_start();
  bool set_name();
  bool set_parent();
  bool set_attribute();
  bool set_end();
  bool set_prim_member();
  bool set_range();
  bool set_derived_open();
  bool set_derived_member();
  bool set_list_close();
  bool set_condition_open();
  bool section_end();
  // DATA
  bool data_start();
  bool data_name();
  bool data_equals();
  bool data_number();
  bool data_question();
  bool data_omitted();
  bool data_member_name();
  bool data_range();
  bool data_end();
  bool data_value_slot(int &c);
  bool data_output_expression_end();
  bool out_step(int e) {
    if (e != 0) {
      error = e;
      return false;
    }
    return true;
  }
  bool store_value(Column &col, double value, int status);
  void reset_data();
  bool new_member(int s, const char *name, int len);
  int data_element(int s, int attr, int member);
};

}  // namespace

namespace {

bool Frame::run() {
  unarym = wa->settings.UNARYM;
  entryLength = wa->code_used;
  cs.memberNameMode = 11;
  bool done = false;
  while (!done && error == 0) {
    if (depth > kStackLimit) {
      error = 4;
      break;
    }
    if (wa->code_used >= cs.codeCapacity - 256 && !cmp_grow_code(heap, wa, 256)) {
      error = 41;
      break;
    }
    const short *toks = nullptr, *next = nullptr;
    int n = cmp_state_tokens(state, toks, next);
    if (n <= 0) {
      errmsh_(heap, wa, 99999);
      error = -1;
      break;
    }
    int lerr = 0;
    int k = getsym_(heap, wa, toks, n, v, 0, lerr);
    errorColumn = cs.errorColumn;
    if (lerr == 100) {
      // A name longer than the name length is refused whole.
      message_name(v.text, v.textLength);
      error = 1;
      break;
    }
    if (lerr) {
      error = lerr + 35;
      break;
    }
    if (k <= 0) {
      if (k < 0 && !tokenRead) {
        done = true;
        break;
      }
      char c = cmp_peek_char(heap, wa);
      error = (c == ' ' && parens > 0) ? 2 : 1;
      break;
    }
    // Before a statement's BEGROW its own mark covers the line.
    if (tokenRead && started && cs.currentLine > cs.lastMarkedLine && !linemark()) break;
    tokenRead = true;
    tok = toks[k - 1];
    int ns = next[k - 1];
    // "D, ERR = @DETERMINANT( A);" is the statement form, compiled as the
    // other matrix functions with outputs; with one target it is a value.
    if (state == 6 && tok == T_DETERMINANT && calcStatement && calcTargets >= 2) ns = 151;
    bool modelStatement = !calcStatement && !inData && !inInit && !inSets;
    if (modelStatement && tok >= 44 && !cmp_token_model_ok(tok)) {
      error = 73;
      break;
    }
    if (threadSafe == 1) threadSafe = cmp_token_parallel_ok(tok);
    if ((tok == 279 || tok == 362) && !(wa->host_kind >= 11 && wa->host_kind <= 14)) {
      error = 142;
      break;
    }
    prevState = state;
    state = ns;
    if (!started && !statement_start(ns)) break;
    if (ns == 0 || ns > kStateCount || in_list(ns, {48, 53, 77, 93, 107, 114, 115, 119, 120, 121})) {
      errmsh_(heap, wa, 99999);
      error = -1;
      break;
    }
    if (in_list(ns, {29, 33, 43, 47, 51, 76, 82, 87, 103, 123, 124, 148, 153, 156, 158, 159, 165}) && ns != 153 &&
        ns != 165)
      continue;
    refPushed = refPushed > 0 ? refPushed - 1 : 0;
    int before = error;
    bool cont = action(ns);
    if (error != before && error != 0) break;
    if (!cont) done = true;
  }
  // Release the index entries of loops left open by an error.
  if (loopCount > 0) wa->compile_index_count = loops[1].indexBase;
  cs.memberNameMode = 11;
  // A unit that wrote only statement framing leaves no trace.
  {
    bool only = true;
    const int32_t *c = code();
    for (int p = entryLength + 1; p <= wa->code_used && only;) {
      if (c[p - 1] == OP_LINEMARK) p += 2;
      else if (c[p - 1] == OP_BEGROW) p += 1;
      else only = false;
    }
    if (only) wa->code_used = entryLength;
  }
  return error == 0;
}

bool Frame::statement_start(int s) {
  if (s == 25 || s == 35 || s == 105) {
    started = true;
    return true;
  }
  if (suppress) return true;
  if (tok == T_IFC || tok == T_FOR || tok == T_SUBMODEL || tok == T_WHILE) {
    suppress = true;
    return true;
  }
  if (tok == T_END || tok == T_CALC1 || tok == T_CALC2 || tok == T_ELSE || tok == T_ENDSUBMODEL ||
      (s >= 127 && s <= 129))
    return true;
  if (!emit(OP_BEGROW)) return false;
  lastCode = -1;
  started = true;
  return linemark();
}

bool Frame::action(int s) {
  // The items of a CALC statement's output link: "=", names and ";".
  if (calcOutputPos > 0 && in_list(s, {67, 68, 69, 70, 71, 78, 79, 86})) return calc_output_item(s);
  switch (s) {
    case 1:
      return act_statement_end();
    case 2:
      if (tok == T_MINUS) return push(0, T_UMINUS);
      if (tok == T_NOT) return push(0, T_NOT);
      return true;
    case 3:
      return act_operand();
    case 4: {
      int p = priority(tok, unarym);
      while (depth > 0) {
        if (kind[depth] != 0 && kind[depth] != 4) break;
        if (val[depth] >= 38) break;
        if (priority(val[depth], unarym) < p) break;
        int v0 = val[depth--];
        int c = v0 < 5 ? v0 + 18 : v0 + 26;
        if (!emit(c)) return false;
        lastCode = c;
      }
      return push(0, tok);
    }
    case 5:
      if (calcStatement) {
        error = 215;
        return false;
      }
      rel = 74 - 4 * tok;
      return true;
    case 6:
      return act_relational();
    case 7:
    case 61:
      return act_function_open();
    case 8:
    case 19:
      return act_loop_head(tok);
    case 9:
      return act_loop_set();
    case 10:
      loops[loopCount].listStart = index_count();
      ++parens;
      return true;
    case 11:
      return act_index_name();
    case 12:
      if (loops[loopCount].expected < 2) {
        error = 16;
        return false;
      }
      --loops[loopCount].expected;
      return true;
    case 13:
      return act_index_close();
    case 14:
      return act_colon();
    case 15:
      if (loopCount > 0 || parens > 0 || depth > 0) {
        error = 2;
        return false;
      }
      if (inData || inInit || calcStatement || inSubmodel > 0) {
        error = 1;
        return false;
      }
      return false;
    case 16:
      if (refPushed <= 0 || depth < 1 || !(kind[depth] == 1 || kind[depth] == 2 || kind[depth] == 3)) {
        error = 1;
        return false;
      }
      ++parens;
      return emit(OP_BEGSUBSCR);
    case 17:
      return act_comma();
    case 18:
      return act_close();
    case 20:
      return act_condition();
    case 21:
      if (lastCode != -1) {
        error = 18;
        return false;
      }
      return true;
    case 22:
      return act_row_name();
    case 23:
      cs.lastMarkedLine = cs.currentLine;
      return emit2(OP_LINEMARK, cs.currentLine);
    case 24: {
      // @SIZE( name ): the name, then ")" is consumed with it.
      int sn = read_set_name(14);
      if (sn == 0) return false;
      if (cmp_next_char(wa) != ')') {
        error = 1;
        return false;
      }
      if (!emit2(OP_SIZE, sn)) return false;
      lastCode = OP_SIZE;
      state = 18;
      return true;
    }
    case 25:
      return data_start();
    case 26:
      return data_name();
    case 27:
      return section_end();
    case 28:
      return data_equals();
    case 30:
      return data_number();
    case 31:
      return data_question();
    case 32:
      return data_omitted();
    case 34:
    case 95:
      return data_end();
    // Output statements of DATA sections.
    case 63:
      return out_step(out_open(heap, wa, output, tok, inData, wa->host_kind));
    case 64:
      return out_step(out_argument(output, v));
    case 65:
      return out_step(out_comma(output, prevState));
    case 66:
      return out_step(out_close(output));
    case 67:
      return out_step(out_end(heap, wa, output));
    case 68:
      // An output expression, when one follows, starts at this word.
      output.exprStart = wa->code_used;
      return out_step(out_equals(output));
    case 69:
      return out_step(out_name(heap, wa, output, v));
    case 70:
      return true;
    case 71:
      return out_step(out_modifier_open(output, tok));
    case 78:
      return out_step(out_modifier_close(output));
    case 79:
      return out_step(out_status(heap, wa, output, tok));
    case 86:
      return out_step(out_literal(heap, wa, output, v));
    case 101:
      return out_step(out_table_open(output));
    case 102:
      return out_step(out_table_name(heap, wa, output, v));
    case 104:
      return out_step(out_table_integer(output, v));
    case 35:
      return sets_start();
    case 36:
      return set_name();
    case 37:
    case 39:
      return true;
    case 38:
      return set_parent();
    case 40:
      return true;
    case 41:
      if (condition && !pop_operators()) return false;
      return true;
    case 42:
      return set_attribute();
    case 44:
      return set_end();
    case 45:
      cs.memberNameMode = 1;
      return true;
    case 46:
      return set_prim_member();
    case 88:
      return set_range();
    case 49:
      return set_derived_open();
    case 50:
      return set_derived_member();
    case 52:
      return set_list_close();
    case 54:
      return true;
    case 55:
      return section_end();
    case 56:
      return set_condition_open();
    case 57:
      return act_attr_index();
    case 58:
      if (tok == T_MINUS) ++negate;
      return true;
    case 59:
      return act_in_function();
    case 60: {
      int e = 0;
      savet_(heap, wa, v.text, v.textLength, e);
      return true;
    }
    case 80:
      cs.memberNameMode = 1;
      if (!push(0, 1) || !push(0, T_INDEX)) return false;
      ++parens;
      return true;
    case 81:
    case 83:
    case 84:
    case 118:
      return act_index_function();
    case 85:
      return data_member_name();
    case 96:
      return true;
    case 97:
      return data_range();
    case 126:
    case 127:
    case 128:
      if (s == 128) {
        int e = 0;
        savet_(heap, wa, v.name, v.nameLength, e);
      }
      return true;
    case 129:
      return true;
    case 99:
      return act_calc_open();
    case 100:
      return act_section_close();
    case 105:
      return act_solve_open();
    case 106:
      return act_else();
    case 108:
      return act_solve_name();
    case 109:
      return act_solve_close();
    case 110:
      return act_submodel();
    case 111:
      return act_submodel_end();
    case 112:
      return act_submodel_name();
    case 113:
      return act_while();
    case 116:
      return act_statement_function(243);
    case 117:
    case 139:
      return act_statement_function(236);
    case 122:
      return act_break();
    case 134:
    case 135:
    case 151:
      return act_link_open(s);
    case 62:
    case 72:
      return data_link_open();
    case 73:
      return data_link_argument();
    case 74:
      return data_link_comma();
    case 75:
      return data_link_close();
    case 166:
      return act_null_set();
    case 141:
    case 142:
    case 152:
      return act_omitted(s);
    case 146:
      return act_posd_open();
    case 147:
      return act_posd_name();
    case 149:
      // "@POSD( name);" wrote no code: it ends like a model statement.
      rel = kUnset;
      started = suppress = false;
      return false;
    case 140:
      return act_table_declaration_open();
    case 153:
      return true;
    case 154:
      return act_determinant();
    case 155:
      // The value stands as an operand does.
      state = 3;
      return true;
    case 161:
    case 165:
      // "1.." or "a ..": the last bound is a member name.
      if (rangeSet < 1 || rel != 0 || (s == 161 ? lastCode != OP_PSHSTREF : rangeFirst.empty())) {
        error = 1;
        return false;
      }
      if (s == 161) rangeFirst = "1";
      cs.memberNameMode = 1;
      return true;
    case 162:
    case 164:
      rangeLast.assign(v.name, size_t(std::max(v.nameLength, 0)));
      cs.memberNameMode = 11;
      return true;
    case 163:
      return act_range_end();
    case 130:
      return act_rank_open();
    case 131:
      return act_rank_argument();
    case 132:
      rankDescending = false;
      return true;
    case 150:
      rankDescending = true;
      return true;
    case 133:
      return act_rank_close();
    case 125:
      return act_ifc();
    case 143:
      return act_procedure();
    case 144:
      return act_section_close();
    case 145:
      return act_procedure_name();
    case 157:
      return act_procedure_argument();
    case 160:
      return act_procedure_body();
    default:
      // CALC sections, procedures, submodels, data links and the statement
      // functions of CALC come with their own compilers.
      error = 1;
      return false;
  }
}

bool Frame::act_operand() {
  if (tok == T_NUMBER) {
    if (!emit(OP_PUSHN) || !emitd(v.number)) return false;
    lastCode = OP_PUSHN;
    return true;
  }
  if (tok == T_QTEXT) {
    threadSafe = 0;
    if (!emit(OP_PUSHSTR) || !cmp_emit_text(heap, wa, v.text, v.textLength)) {
      error = 41;
      return false;
    }
    lastCode = OP_PUSHSTR;
    return true;
  }
  int k = 0, n = 0;
  lookup(v.name, k, n);
  char next = cmp_peek_char(heap, wa);
  if (k == 0 && calcStatement && rel == 0 && rangeSet > 0 && lastCode == OP_PSHSTREF && next == '.') {
    // The first bound of set = a..b names nothing in the model.
    rangeFirst.assign(v.name, size_t(std::max(v.nameLength, 0)));
    return true;
  }
  // The targets of a CALC statement, left of "=": a set or an attribute
  // named alone is passed whole. A set filled by a run-time range and the
  // target of a ranking or matrix function are written by their own rules.
  const bool ownRule = next == '=' && ((k == 1 && range_follows()) ||
                                       (k == 4 && (ranking_follows() || matrix_follows())));
  const bool target =
      !ownRule && calcStatement && rel == kUnset && depth == 0 && parens == 0 && (next == ',' || next == '=');
  if (target) {
    ++calcTargets;
    if ((k == 4 && index_count() == 0) || k == 1) {
      int code = k == 4 ? OP_PSHATREF : OP_PSHSTREF;
      if (!emit2(code, n)) return false;
      lastCode = code;
      return true;
    }
  }
  switch (k) {
    case 0: {
      if (wa->settings.USEPNM) {
        int set = 0;
        int pos = psendx_(heap, wa, v.name, set);
        if (pos > 0) {
          if (!emit(OP_PUSHN) || !emitd(double(pos))) return false;
          lastCode = OP_PUSHN;
          return true;
        }
      }
      n = cmp_new_scalar(heap, wa, v.name, v.nameLength);
      if (n <= 0) {
        error = 41;
        return false;
      }
      [[fallthrough]];
    }
    case 5:
      if (!emit2(OP_PUSHV, n)) return false;
      lastCode = OP_PUSHV;
      return true;
    case 3:
      if (!emit2(OP_PUSHX, cs.indexSlot[n])) return false;
      lastCode = OP_PUSHX;
      return true;
    case 1: {
      if (next == '(') {
        if (!push(0, set_dim(n)) || !push(1, n)) return false;
        refPushed = 2;
        return true;
      }
      if (in_whole_set_function() && (next == ',' || next == ')')) {
        // @TABLE( and @CHART( take the whole set.
        if (!emit2(OP_PSHSTREF, n)) return false;
        lastCode = OP_PSHSTREF;
        return true;
      }
      if (calcStatement && rel == kUnset && depth == 0 && next == '=' && range_follows()) {
        // The set a run-time range fills.
        if (!emit2(OP_PSHSTREF, n)) return false;
        lastCode = OP_PSHSTREF;
        rangeSet = n;
        rangeFirst.clear();
        rangeLast.clear();
        return true;
      }
      if (!implicit_subscripts(set_dim(n))) return false;
      threadSafe = 0;
      if (!emit2(OP_PUSHSETN, n)) return false;
      lastCode = OP_PUSHSETN;
      return true;
    }
    case 4: {
      int s = attr_set(n);
      if (next == '(') {
        if (!push(0, set_dim(s)) || !push(2, n)) return false;
        refPushed = 2;
        return true;
      }
      if (in_table_declaration() && (next == ',' || next == ')')) {
        // @SPDISTTABLE( takes its attributes whole.
        if (!emit2(OP_PSHATREF, n)) return false;
        lastCode = OP_PSHATREF;
        return true;
      }
      if (calcStatement && rel == kUnset && depth == 0 && next == '=' && (ranking_follows() || matrix_follows())) {
        // The target of @RANK(, @SORT( and the matrix functions is the
        // whole attribute.
        if (!emit2(OP_PSHATREF, n)) return false;
        lastCode = OP_PSHATREF;
        wholeAttribute = n;
        ++wholeTargets;
        return true;
      }
      if (calcStatement && rel == 4 && index_count() == 0 && (next == ',' || next == ')')) {
        // An argument of a CALC output statement such as @TABLE( takes the
        // whole attribute.
        if (!emit2(OP_PSHATREF, n)) return false;
        lastCode = OP_PSHATREF;
        return true;
      }
      if (calcStatement && rel == 0 && in_matrix_function() && (next == ',' || next == ')')) {
        if (!emit2(OP_PSHATREF, n)) return false;
        lastCode = OP_PSHATREF;
        return true;
      }
      if (index_count() == 0) {
        error = 11;
        return false;
      }
      if (!implicit_subscripts(set_dim(s))) return false;
      if (!emit(OP_PUSHS) || !emit2(attr_ordinal(n), s)) return false;
      lastCode = OP_PUSHS;
      return true;
    }
    case 2: {
      // Rows are named in SETS sections and CALC statements (after a solve),
      // and in the declarations that give rows a block, stage or chance set.
      bool rowDeclaration = false;
      for (int d = depth; d >= 2 && !rowDeclaration; d -= 2)
        rowDeclaration = kind[d] == 0 && (val[d] == T_SPSTGROW || val[d] == T_SPCHANCE || val[d] == T_BLOCKROW);
      if (!inSets && !calcStatement && !rowDeclaration) {
        error = 18;
        return false;
      }
      if (next == '(') {
        int dim = st().get(cs.rowDimBlock, n);
        if (!push(0, dim) || !push(3, n)) return false;
        refPushed = 2;
        return true;
      }
      if (!emit2(OP_PUSHSR, n)) return false;
      lastCode = OP_PUSHSR;
      return true;
    }
    case 6:
      if (!calcStatement) {
        error = 237;
        return false;
      }
      if (!emit2(OP_PUSHSUBM, n)) return false;
      lastCode = OP_PUSHSUBM;
      return true;
    case 11:
      return act_procedure_call(n, next);
    case 12:
      if (!calcStatement) {
        error = 1;
        return false;
      }
      if (!emit2(OP_PUSHDUMMYVAR, n)) return false;
      lastCode = OP_PUSHDUMMYVAR;
      return true;
    default:
      error = 1;
      return false;
  }
}

bool Frame::act_function_open() {
  int t = tok;
  if (!push(0, cmp_token_args(t)) || !push(0, t)) return false;
  ++parens;
  if (t >= 125 && t <= 133) {
    if (!emit(OP_STOPGEN)) return false;
  }
  if (t == T_WARN) {
    char text[801];
    int len = 0;
    getmst_(heap, wa, text, len);
    threadSafe = 0;
    if (!emit(OP_PUSHSTR) || !cmp_emit_text(heap, wa, text, len)) {
      error = 41;
      return false;
    }
    lastCode = OP_PUSHSTR;
  }
  return true;
}

bool Frame::act_comma() {
  if (!pop_operators()) return false;
  // After an omitted target, a "," at the statement's level (or directly
  // inside a block) separates assignment targets.
  if (omittedTargets > 0 && calcStatement && rel == kUnset &&
      (depth < 2 || (kind[depth] == 0 && (val[depth] == T_FOR || val[depth] == T_IFC || val[depth] == T_WHILE))))
    return true;
  // Before "=" of a CALC statement a "," separates assignment targets.
  if (calcStatement && rel == kUnset && depth == 0 && parens == 0 && calcTargets > 0) return true;
  if (depth < 2) {
    error = 1;
    return false;
  }
  int &counter = val[depth - 1];
  if (counter == 1) {
    error = 13;
    return false;
  }
  --counter;
  return true;
}

bool Frame::act_close() {
  if (!pop_operators()) return false;
  if (depth < 2) {
    error = depth == 0 && parens == 0 ? 1 : 2;
    return false;
  }
  int fk = kind[depth], fv = val[depth];
  int counter = val[depth - 1];
  bool empty = (counter == 1 || counter == -1) && in_list(prevState, {7, 63, 105, 114, 116, 134, 135, 139});
  int args = 0;
  if (empty) {
    // A function that needs arguments may not be written with an empty list.
    if ((fk == 0 && cmp_token_args(fv) > 0) || fk == 5) {
      error = 13;
      return false;
    }
  } else {
    if (counter > 0) {
      --counter;
      if (counter > 0) {
        error = 13;
        return false;
      }
    }
    args = counter < 0 ? -counter : 0;
  }
  depth -= 2;
  --parens;
  if (fk == 5) {
    // A procedure call with its arguments on the stack.
    if (!emit2(OP_EXECPROC, fv)) return false;
    lastCode = OP_EXECPROC;
    return true;
  }
  if (fk == 1 || fk == 2 || fk == 3) return close_reference(fk, fv);
  int t = fv;
  tok = t;
  if (t == T_PAREN) {
    if (!emit2(OP_NOPCLOSE, T_PAREN)) return false;
    lastCode = OP_NOPCLOSE;
    return true;
  }
  closingItems = args;
  if (is_loop_token(t) || t == T_IFC || t == T_WHILE) return close_loop(t);
  int dcode = declaration_code(t);
  if (dcode != 0) {
    if (rel != kUnset) {
      error = 12;
      return false;
    }
    rel = ROW_DECL;
    if (!emit(dcode)) return false;
    lastCode = dcode;
    return true;
  }
  if (t == 263) {  // @SPDISTTABLE(
    if (args < 2 || args > 3) {
      error = 13;
      return false;
    }
    if (rel != kUnset) {
      error = 12;
      return false;
    }
    rel = ROW_DECL;
    started = true;
    if (!emit2(OP_SPDISTTABLE, args)) return false;
    lastCode = OP_SPDISTTABLE;
    return true;
  }
  int c = cmp_token_code(t);
  if (c == -1000) {
    error = 1;
    return false;
  }
  if (t == T_IN || (t >= 125 && t <= 133)) {
    if (!emit(OP_BEGINGEN)) return false;
  }
  if (t == T_INDEX) {
    // val kept beneath: the set and the number of indices named.
    cs.memberNameMode = 11;
    if (depth < 1) {
      error = 9;
      return false;
    }
    int set = val[depth--];
    if (!emit(OP_BEGINGEN) || !emit2(OP_INDEX, set)) return false;
    lastCode = OP_INDEX;
  } else if (t == T_IN || t == T_INSERT) {
    if (depth < 1) {
      error = 42;
      return false;
    }
    int set = val[depth--];
    if (!emit2(c, set)) return false;
    lastCode = c;
  } else {
    if (!emit(c)) return false;
    lastCode = c;
    if (in_list(t, {69, 70, 72})) {
      if (args == 0) {
        error = 1;
        return false;
      }
      if (t == 72 && !(wa->host_kind == 13 || wa->host_kind == 14)) {
        error = 115;
        return false;
      }
      if (t == 72) ++cs.userCount;
      if (!emit(args)) return false;
    } else if (in_list(t, {92, 98, 99, 100, 101, 102, 104, 117, 213, 280, 332, 333}) || (t >= 340 && t <= 359)) {
      if (!emit(args)) return false;
    } else if (in_list(t, {82, 266, 267, 268, 269})) {
      if (!emit2(OP_NOPCLOSE, t)) return false;
    } else if (calcStatement && in_list(t, {273, 274, 275, 279, 305}) && rel == kUnset && calcTargets == 0) {
      // Output: 1, the link arguments, the item count, then the (object,
      // item type) pairs or the code of an output expression.
      if (!emit(1) || !emit(args)) return false;
      calcOutputPos = wa->code_used + 1;
      calcOutputCount = 0;
      output.reset();
      output.kind = t == T_TEXT ? kOutLinkText : t == T_POINTER ? kOutLinkPointer : kOutLinkNone;
      if (!emit(0)) return false;
      lastCode = c;
      state = 66;
    } else if (calcStatement && in_list(t, {273, 274, 275, 276, 277, 278, 279, 305})) {
      // Input: 0, the targets, the link arguments (@INPUT: its prompt).
      if (rel != 0 || calcTargets < 1) {
        error = 1;
        return false;
      }
      if (!emit(0) || !emit(calcTargets) || !emit(t == 278 ? 1 : args)) return false;
    } else if (in_list(t, {285, 286, 287, 288, 289, 290, 292})) {
      // The matrix functions carry their count of outputs.
      if (!emit(wholeTargets + calcTargets)) return false;
    } else if (t == 282) {
      // @QRAND( carries whether a seed was given.
      if (!emit(args > 0 ? 1 : 0)) return false;
    }
  }
  if (!calcStatement && !inData && t != T_IN) {
    if (!emit2(OP_NOPCLOSE, t)) return false;
    // @SPCHANCE( is a statement of its own: its code stays the statement's
    // last, so the statement ends without a relational operator.
    if (t != T_SPCHANCE) lastCode = OP_NOPCLOSE;
  }
  return true;
}

bool Frame::close_reference(int k, int value) {
  if (!emit(OP_ENDSUBSCR)) return false;
  switch (k) {
    case 1:
      threadSafe = 0;
      if (!emit2(OP_PUSHSETN, value)) return false;
      lastCode = OP_PUSHSETN;
      return true;
    case 2:
      if (!emit(OP_PUSHS) || !emit2(attr_ordinal(value), attr_set(value))) return false;
      lastCode = OP_PUSHS;
      return true;
    case 3:
      if (!emit2(OP_PUSHSR, value)) return false;
      lastCode = OP_PUSHSR;
      return true;
    default:
      error = 1;
      return false;
  }
}

bool Frame::end_row(bool atClose) {
  if (atClose ? statement_code_at_close(lastCode) : statement_code_at_semi(lastCode)) return true;
  if (rel == kUnset) {
    // Outside the model a statement needs no relational operator: output
    // and calls end in their own code.
    if (calcStatement) return true;
    error = 5;
    return false;
  }
  if (rel >= -1 && rel <= 1 && !emit(OP_SUB)) return false;
  if (!emit2(OP_ENDROW, rel)) return false;
  lastCode = OP_ENDROW;
  return true;
}

bool Frame::close_loop(int t) {
  if (t == T_IFC) return close_ifc();
  if (t == T_WHILE) return close_while();
  Loop &L = loops[loopCount];
  if (t == T_FOR) {
    char c = cmp_peek_char(heap, wa);
    if (c != ')' && c != ';') {
      error = 1;
      return false;
    }
    if (started || rel != kUnset) {
      if (!pop_operators() || !end_row(true)) return false;
    }
    rel = kUnset;
    started = false;
  }
  if (L.getnext < 0) {
    error = 34;
    return false;
  }
  switch (t) {
    case T_SUM:
      if (!emit(OP_ADD)) return false;
      break;
    case T_MAXF:
      if (!emit(OP_MAX)) return false;
      break;
    case T_MINF:
      if (!emit(OP_MIN)) return false;
      break;
    case T_PROD:
      if (!emit(OP_MUL)) return false;
      break;
    case T_WRITEFOR:
      if (!emit2(OP_WRITEFOR, closingItems)) return false;
      --outputBlocks;
      break;
    default:
      break;
  }
  if (!L.breaks.empty() && t != T_FOR) {
    error = 250;
    return false;
  }
  // Innermost loop first: the extra loops of a split, then the head's.
  for (int e = L.extra; e >= 0; --e) {
    int g = e == 0 ? L.getnext : L.extraGetnext[e - 1];
    int popAt = wa->code_used + 3;
    patch(g, popAt - g);
    // A @BREAK leaves the loop at its POPSET.
    if (e == 0)
      for (int b : L.breaks) patch(b, popAt - b);
    int gotoOperand = wa->code_used + 2;
    if (!emit2(OP_GOTO, (g - 1) - gotoOperand) || !emit(OP_POPSET)) return false;
    lastCode = OP_POPSET;
    if (t == T_FOR) {
      if (!emit(OP_ENDFOR)) return false;
      lastCode = OP_ENDFOR;
    }
  }
  wa->compile_index_count = L.indexBase;
  slotCounter = L.slotRestore;
  --loopCount;
  if (t == T_FOR) {
    started = false;
    suppress = true;  // the @FOR( itself wrote no BEGROW
    lastCode = OP_ENDFOR;
  }
  return true;
}

bool Frame::act_statement_end() {
  if (prevState == 60) return false;
  if (inData && output.kind != 0) return data_output_expression_end();
  if (inSets && condition) {
    // The membership condition ends with its declaration.
    state = 44;
    return set_end();
  }
  if (!inData && cmp_peek_char(heap, wa) == ')') return true;
  if (!pop_operators()) return false;
  bool inLoop = false;
  if (depth > 0) {
    int t = val[depth];
    if (kind[depth] == 0 && t == T_IFC && ifcCount > 0 && parens == ifcs[ifcCount].parens) {
      if (ifcs[ifcCount].phase == 1) {
        error = 1;
        return false;
      }
      inLoop = true;
    } else if (kind[depth] == 0 && (is_loop_token(t) || t == T_WHILE) && loopCount > 0) {
      if (loops[loopCount].getnext < 0) {
        error = 1;
        return false;
      }
      inLoop = true;
    } else {
      error = 2;
      return false;
    }
  } else if (parens > 0) {
    error = 2;
    return false;
  }
  bool wasStarted = started;
  started = suppress = false;
  linkKind = 0;
  omittedTargets = 0;
  calcTargets = 0;
  calcOutputPos = 0;
  if (!statement_code_at_semi(lastCode)) {
    bool empty = lastCode == -1 || lastCode == -1024 || !wasStarted;
    if (empty && rel == kUnset) {
      // An empty statement writes nothing.
    } else {
      if (!end_row(false)) return false;
    }
  }
  rel = kUnset;
  wholeTargets = 0;
  // A model statement ends the call; a CALC section or procedure goes on
  // with its next statement, as does the body of a block.
  if (!inLoop && !calcStatement) {
    error = depth > 0 ? 1 : (parens > 0 ? 2 : 0);
    return false;
  }
  lastCode = -1024;
  return true;
}

bool Frame::act_relational() {
  if (condition) {
    error = 1;
    return false;
  }
  // Output items are values, never rows.
  bool inOutput = outputBlocks > 0;
  for (int d = depth; d >= 2 && !inOutput; d -= 2) inOutput = kind[d] == 0 && val[d] == T_WRITE;
  if (inOutput) {
    error = 199;
    return false;
  }
  int r = 0;
  if (tok >= 22 && tok <= 24) r = ROW_LE;
  else if (tok == 25 || tok == 26) r = ROW_EQ;
  else r = ROW_GE;
  if (rel != kUnset) {
    error = 12;
    return false;
  }
  if (tok == 23 || tok == 26 || tok == 28) {
    if (calcStatement) {
      error = 215;
      return false;
    }
    if (!emit(tok == 23 ? OP_CONVEXROW : tok == 26 ? OP_QCONVEXROW : OP_CONCAVEROW)) return false;
  }
  if (calcStatement && tok != 25) {
    error = 215;
    return false;
  }
  rel = r;
  return pop_operators();
}

bool Frame::act_loop_head(int t) {
  if (t == T_WRITEFOR) {
    // An output loop of a CALC statement or of an output expression in a
    // DATA section: any number of items, printed once per member; no
    // accumulator.
    if (!calcStatement && !(inData && output.kind != 0)) {
      error = 198;
      return false;
    }
    if (linkKind == T_POINTER || linkKind == T_ODBC) {
      error = 74;
      return false;
    }
    if (!push(0, -1) || !push(0, t)) return false;
    ++parens;
    ++outputBlocks;
    return true;
  }
  if (t == T_FOR) {
    if (!calcStatement)
      for (int d = depth; d >= 1; d -= 2)
        if (!(kind[d] == 0 && val[d] == T_FOR)) {
          error = 40;
          return false;
        }
    if (!emit(OP_BEGFOR)) return false;
  } else if (t == T_SUM) {
    if (!emit2(OP_PUSHZ, 1)) return false;
  } else if (t == T_PROD) {
    if (!emit(OP_PUSHN) || !emitd(1.0)) return false;
  } else if (t == T_MAXF) {
    if (!emit(OP_PUSHINF) || !emit(OP_NEGATE)) return false;
  } else if (t == T_MINF) {
    if (!emit(OP_PUSHINF)) return false;
  }
  if (!push(0, 1) || !push(0, t)) return false;
  ++parens;
  return true;
}

bool Frame::act_loop_set() {
  int sn = find_name_hash_(heap, wa, wa->set_names, v.name, v.nameLength);
  if (sn < 1 || sn > wa->set_count) {
    error = 14;
    return false;
  }
  if (loopCount >= kLoopLimit) {
    error = 8;
    return false;
  }
  Loop &L = loops[++loopCount];
  L = Loop{};
  L.token = val[depth];
  L.set = sn;
  L.slotRestore = slotCounter;
  L.indexBase = index_count();
  L.parens = parens;
  if (!emit2(OP_SETUP, sn) || !emit2(OP_GETNEXT, -1)) return false;
  L.getnext = wa->code_used;
  if (!emit2(OP_LINEMARK, cs.currentLine)) return false;
  cs.lastMarkedLine = std::max(cs.lastMarkedLine, cs.currentLine);
  int d = set_dim(sn);
  if (cmp_peek_char(heap, wa) == '(') {
    L.hasList = true;
    L.expected = d;
    return true;
  }
  if (index_count() + d > kCmpIndexLimit) {
    error = 7;
    return false;
  }
  for (int i = 0; i < d; ++i)
    if (!push_index(nullptr, ++slotCounter, 0)) return false;
  return true;
}

bool Frame::act_index_name() {
  int k = 0, n = 0;
  lookup(v.name, k, n);
  if (k != 0 && k != 3) {
    error = 151;
    return false;
  }
  Loop &L = loops[loopCount];
  int pos = index_count() - L.listStart;  // 0-based position in the list
  if (pos >= kTvrMaxDim) {
    error = 7;
    return false;
  }
  L.repeatPos[pos] = (k == 3) ? n : 0;
  if (k == 3) ++L.mode;
  return push_index(v.name, 0, k == 3 ? n : 0);
}

bool Frame::act_index_close() {
  Loop &L = loops[loopCount];
  if (L.expected != 1) {
    error = 16;
    return false;
  }
  --parens;
  int d = set_dim(L.set);
  int repeats = L.mode;
  bool split = wa->settings.LOOPOP == 1 && repeats >= 1 && repeats <= d - 1;
  if (!split) {
    for (int i = 1; i <= d; ++i) cs.indexSlot[L.listStart + i] = ++slotCounter;
    return true;
  }
  // Repeated positions take the enclosing index's slot; every other position
  // becomes a loop over the primitive set of that position.
  L.mode = -1;
  ++cs.splitLoops;
  int ps = st().sf(&SetTable::prim_start, L.set);
  bool first = true;
  for (int i = 1; i <= d; ++i) {
    int e = L.repeatPos[i - 1];
    if (e > 0) {
      cs.indexSlot[L.listStart + i] = cs.indexSlot[e];
      continue;
    }
    int prim = st().get(wa->sets.prim_list, ps + i - 1);
    cs.indexSlot[L.listStart + i] = ++slotCounter;
    if (first) {
      patch(L.getnext - 2, prim);  // the head's SETUP operand
      first = false;
      continue;
    }
    if (L.extra >= kTvrMaxDim || loopCount + L.extra >= kLoopLimit + 1) {
      error = 8;
      return false;
    }
    if (L.token == T_FOR && !emit(OP_BEGFOR)) return false;
    if (!emit2(OP_SETUP, prim) || !emit2(OP_GETNEXT, -1)) return false;
    L.extraGetnext[L.extra++] = wa->code_used;
  }
  return true;
}

// The test a loop over repeated indices makes of each candidate: membership
// in the head's set after a split, else equality with the enclosing indices.
bool Frame::loop_test(Loop &L) {
  int d = set_dim(L.set);
  if (L.mode < 0) {
    if (!emit(OP_STOPGEN)) return false;
    for (int i = 1; i <= d; ++i)
      if (!emit2(OP_PUSHX, cs.indexSlot[L.listStart + i])) return false;
    return emit(OP_BEGINGEN) && emit2(OP_IN, L.set);
  }
  int count = 0;
  for (int i = 1; i <= d; ++i) {
    int e = L.repeatPos[i - 1];
    if (!e) continue;
    if (!emit2(OP_PUSHX, cs.indexSlot[e]) || !emit2(OP_PUSHX, cs.indexSlot[L.listStart + i]) || !emit(OP_CMPEQ))
      return false;
    if (++count > 1 && !emit(OP_AND)) return false;
  }
  return true;
}

bool Frame::act_condition() {
  Loop &L = loops[loopCount];
  if (!emit(OP_BEGCND)) return false;
  L.condOpened = true;
  L.getnext = -L.getnext;
  if (L.mode != 0) {
    if (!loop_test(L)) return false;
    if (!emit(OP_DUPETOS) || !emit2(OP_IFGOTO, -99999)) return false;
    L.condJump = wa->code_used;
  }
  return true;
}

bool Frame::act_colon() {
  if (!pop_operators()) return false;
  if (inSets && condition) {
    state = 41;
    return true;
  }
  if (depth >= 1 && kind[depth] == 0 && (val[depth] == T_IFC || val[depth] == T_WHILE)) {
    const bool ifc = val[depth] == T_IFC;
    if (ifc ? (ifcCount < 1 || ifcs[ifcCount].phase != 1) : (loopCount < 1 || !loops[loopCount].isWhile)) {
      error = ifc ? 232 : 1;
      return false;
    }
    if (parens != (ifc ? ifcs[ifcCount].parens : loops[loopCount].parens)) {
      error = 2;
      return false;
    }
    if (!emit(OP_ENDCND) || !emit2(OP_IFGOTO, -1)) return false;
    if (ifc) {
      ifcs[ifcCount].phase = 2;
      ifcs[ifcCount].pending = wa->code_used;
      state = 1;
    } else {
      loops[loopCount].exitJump = wa->code_used;
      loops[loopCount].getnext = 0;
    }
    return body_started();
  }
  if (depth < 1 || kind[depth] != 0 || !is_loop_token(val[depth]) || loopCount == 0) {
    error = 1;
    return false;
  }
  Loop &L = loops[loopCount];
  if (parens != L.parens) {
    error = 2;
    return false;
  }
  bool wrote = false;
  if (L.getnext < 0) {
    L.getnext = -L.getnext;
    wrote = true;
    if (L.mode != 0) {
      if (!emit(OP_AND)) return false;
      patch(L.condJump, wa->code_used + 1 - L.condJump);
    }
  } else if (L.mode != 0) {
    if (!emit(OP_BEGCND)) return false;
    if (!loop_test(L)) return false;
    wrote = true;
  }
  if (wrote) {
    int g = L.extra > 0 ? L.extraGetnext[L.extra - 1] : L.getnext;
    int operand = wa->code_used + 3;
    if (!emit(OP_ENDCND) || !emit2(OP_IFGOTO, (g - 1) - operand)) return false;
  }
  if (L.token == T_FOR) return body_started();
  lastCode = -1024;
  return true;
}

// A declared name may not name anything else yet (error 27 names it).
bool Frame::name_is_new() {
  int k = 0, n = 0;
  lookup(v.name, k, n);
  if (k == 0) return true;
  message_name(v.name, v.nameLength);
  error = 27;
  return false;
}

bool Frame::act_row_name() {
  if (!name_is_new()) return false;
  if (!emit(OP_ROWNAME)) return false;
  if (add_name_hash_(heap, wa, wa->row_names, v.name, v.nameLength) != 0) {
    error = 41;
    return false;
  }
  int r = wa->row_names.count;
  if (r > cs.rowTableCapacity) {
    int cap = std::max(64, 2 * r), s1 = 0, s2 = 0;
    setblk_(2, cap, heap, wa, cs.rowFirstBlock, s1);
    cap = std::max(64, 2 * r);
    setblk_(2, cap, heap, wa, cs.rowDimBlock, s2);
    if (s1 || s2) {
      error = 41;
      return false;
    }
    cs.rowTableCapacity = std::max(64, 2 * r);
  }
  // The row's dimension: the index positions of the open set loops.
  int dim = 0;
  for (int i = 1; i <= loopCount; ++i) {
    int s = loops[i].set;
    int count = is_primitive(s) ? 1 : set_dim(s);
    int ps = st().sf(&SetTable::prim_start, s);
    for (int j = 0; j < count; ++j) {
      int set = is_primitive(s) ? s : st().get(wa->sets.prim_list, ps + j);
      if (cs.rowIndexCount >= cs.rowIndexCapacity) {
        int cap = std::max(128, 2 * (cs.rowIndexCount + 1)), status = 0;
        setblk_(2, cap, heap, wa, cs.rowIndexBlock, status);
        if (status) {
          error = 41;
          return false;
        }
        cs.rowIndexCapacity = cap;
      }
      st().put(cs.rowIndexBlock, ++cs.rowIndexCount, set);
      ++dim;
    }
  }
  st().put(cs.rowFirstBlock, r, cs.rowInstances + 1);
  st().put(cs.rowDimBlock, r, dim);
  if (!emit(r)) return false;
  lastCode = OP_ROWNAME;
  return true;
}

// ---- CALC sections, control statements, procedures and submodels -------------------

// The first statement of a block body gets its own BEGROW.
bool Frame::body_started() {
  suppress = false;
  started = false;
  rel = kUnset;
  lastCode = -1024;
  return true;
}

// A CALC section or procedure body opens only outside parentheses,
// functions, submodels and data sections.
bool Frame::section_may_open() {
  if (parens > 0) {
    error = 2;
    return false;
  }
  if (depth > 0 || inSubmodel > 0 || inData || inInit) {
    error = 1;
    return false;
  }
  return true;
}

// Adds a procedure or submodel name, which must name nothing yet (error
// 238); its number in the table, 0 with the error set.
int Frame::register_new_name(NameHashTable &table) {
  int k = 0, n = 0;
  lookup(v.name, k, n);
  if (k != 0) {
    message_name(v.name, v.nameLength);
    error = 238;
    return 0;
  }
  if (add_name_hash_(heap, wa, table, v.name, v.nameLength) != 0) {
    error = 41;
    return 0;
  }
  return table.count;
}

// Data links and the functions that fill a whole object from the right of
// an assignment: [134] right-hand links, [135] a statement's output link,
// [151] right-hand functions. The platform offers no spreadsheet, database
// or R link.
bool Frame::act_link_open(int s) {
  const bool ole = tok == 273, odbc = tok == 274, r = tok == 279;
  const bool platform = wa->host_kind >= 11 && wa->host_kind <= 14;
  if (!platform && (ole || odbc || (r && s == 134))) {
    error = ole ? 138 : odbc ? 140 : 142;
    return false;
  }
  if (s == 151) {
    if (!calcStatement || rel != 0) {
      error = 1;
      return false;
    }
  } else {
    if (!calcStatement) {
      error = 271;
      return false;
    }
    if (s == 134) {
      if (rel == kUnset) {
        error = 270;
        return false;
      }
      if (rel != 0 || prevState != 6) {
        error = 1;
        return false;
      }
      ++cs.volatileReferenceCount;
    } else {
      if (linkKind != 0) {
        error = 1;
        return false;
      }
      linkKind = tok;
    }
  }
  if (!act_function_open()) return false;
  state = 7;
  return true;
}

// An omitted item in a CALC statement: a "," at the start of a statement,
// after a statement-level opener or after another ",", and a ")" or "="
// directly after ",". A placeholder is pushed in its place; the separator
// itself is then compiled as usual.
bool Frame::act_omitted(int s) {
  if (!calcStatement) {
    error = 1;
    return false;
  }
  if (!emit(OP_PUSHDEFARG)) return false;
  lastCode = OP_PUSHDEFARG;
  const bool top = depth < 2;
  const int t = top ? 0 : val[depth];
  const bool outputFrame = !top && kind[depth] == 0 && (t == T_WRITE || t == T_CHART || (t >= 340 && t <= 359));
  if (!outputFrame) {
    if (rel != kUnset) {
      error = 1;
      return false;
    }
    if (top || (kind[depth] == 0 && (t == T_FOR || t == T_IFC || t == T_WHILE))) ++omittedTargets;
  }
  switch (s) {
    case 141:
      state = 17;
      return act_comma();
    case 142:
      state = 18;
      return act_close();
    default:
      state = 6;
      return act_relational();
  }
}

// @POSD( name ); a statement of its own in a model section: the attribute,
// over a two-dimensional set, is a matrix the generator keeps positive
// semidefinite. It writes no code; the attribute joins the model's list.
bool Frame::act_posd_open() {
  if (calcStatement || rel != kUnset || depth > 0) {
    error = 352;
    return false;
  }
  return true;
}

bool Frame::act_posd_name() {
  int k = 0, n = 0;
  lookup(v.name, k, n);
  if (k != 4 || set_dim(attr_set(n)) != 2) {
    error = 352;
    return false;
  }
  GeneratorState &g = wa->gen;
  const int need = g.posd_count + 1;
  if (g.posd_attrs <= 0 || blocksize_(wa, g.posd_attrs) < need) {
    int cap = std::max(8, 2 * need), status = 0;
    setblk_(2, cap, heap, wa, g.posd_attrs, status);
    if (status) {
      error = 41;
      return false;
    }
  }
  st().put(g.posd_attrs, need, n);
  g.posd_count = need;
  return true;
}

// @NULLSET( name ): empties a derived set at run time.
bool Frame::act_null_set() {
  static const short kName[1] = {2};
  LexValue nv;
  int lerr = 0;
  int set = 0;
  if (getsym_(heap, wa, kName, 1, nv, 1, lerr) == 1)
    set = find_name_hash_(heap, wa, wa->set_names, nv.name, nv.nameLength);
  if (!calcStatement || set < 1 || set > wa->set_count || is_primitive(set) || cmp_peek_char(heap, wa) != ')') {
    error = 375;
    return false;
  }
  if (!emit2(334, set)) return false;
  lastCode = 334;
  return true;
}

// @SPDISTTABLE( starts a model statement of its own; its frame is marked
// so that its attribute arguments are passed whole.
bool Frame::act_table_declaration_open() {
  if (calcStatement || inSets || inData || inInit || rel != kUnset || depth > 0) {
    error = 1;
    return false;
  }
  if (!push(4, cmp_token_args(tok)) || !push(4, tok)) return false;
  ++parens;
  state = 7;
  return true;
}

// @DETERMINANT( name ) inside an expression: the value of the determinant
// of a square matrix.
bool Frame::act_determinant() {
  int k = 0, n = 0;
  lookup(v.name, k, n);
  bool square = false;
  if (k == 4) {
    const int set = attr_set(n);
    if (numberofdindices_(heap, wa, set) == 2 && !is_primitive(set)) {
      TvrStore t = st();
      const int at = t.sf(&SetTable::prim_start, set);
      const int p1 = t.get(wa->sets.prim_list, at), p2 = t.get(wa->sets.prim_list, at + 1);
      const int c1 = t.sf(&SetTable::member_count, p1), c2 = t.sf(&SetTable::member_count, p2);
      square = p1 == p2 || (c1 > 0 && c1 == c2);
    }
  }
  if (!square) {
    error = 362;
    return false;
  }
  if (!emit2(317, n)) return false;
  lastCode = 317;
  return true;
}

// Whether "= a..b;" follows in the line buffer: a range before the ";".
bool Frame::range_follows() {
  bool equals = false;
  char last = 0;
  for (int p = cs.BUFFPTR + 1; p <= cs.bufferLength; ++p) {
    char c = cs.buffer[p];
    if (c == ' ') continue;
    if (!equals) {
      if (c != '=') return false;
      equals = true;
      continue;
    }
    if (c == ';' || c == 0) return false;
    if (c == '.' && last == '.') return true;
    last = c;
  }
  return false;
}

// set = a..b; writes ITERATESET, the set and both bounds as texts; the
// statement ends.
bool Frame::act_range_end() {
  if (rangeSet < 1 || rangeFirst.empty() || rangeLast.empty()) {
    error = 1;
    return false;
  }
  if (!emit2(OP_ITERATESET, rangeSet) || !cmp_emit_text(heap, wa, rangeFirst.data(), int(rangeFirst.size())) ||
      !cmp_emit_text(heap, wa, rangeLast.data(), int(rangeLast.size()))) {
    error = 41;
    return false;
  }
  rangeSet = 0;
  lastCode = OP_ITERATESET;
  state = 1;
  return act_statement_end();
}

// The function name (up to its "(") written right after the "=" that comes
// next in the line buffer; empty when no "=" comes next.
std::string Frame::function_after_equals() {
  std::string word;
  bool equals = false;
  for (int p = cs.BUFFPTR + 1; p <= cs.bufferLength && word.size() < 14; ++p) {
    char c = cs.buffer[p];
    if (c == ' ') continue;
    if (!equals) {
      if (c != '=') return std::string();
      equals = true;
      continue;
    }
    word += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    if (c == '(') break;
  }
  return word;
}

// Whether "= @RANK(" or "= @SORT(" follows.
bool Frame::ranking_follows() {
  const std::string word = function_after_equals();
  return word == "@RANK(" || word == "@SORT(";
}

// Whether "= @EIGEN(" or another function that fills whole attributes
// follows.
bool Frame::matrix_follows() {
  const std::string word = function_after_equals();
  for (const char *f : {"@EIGEN(", "@CHOLESKY(", "@INVERSE(", "@TRANSPOSE(", "@REGRESS(", "@MTXMUL(",
                        "@QRFACTOR(", "@QRAND("})
    if (word == f) return true;
  return false;
}

// target = @RANK( / @SORT( args ): only in CALC, on the right of "=" whose
// left side is one whole attribute.
bool Frame::act_rank_open() {
  if (!calcStatement || rel != 0 || lastCode != OP_PSHATREF || wholeAttribute < 1) {
    error = 275;
    return false;
  }
  rankCode = tok == 326 ? 305 : 154;
  rankSet = attr_set(wholeAttribute);
  rankPairs.clear();
  rankDescending = rankBySet = false;
  return true;
}

// An argument: an attribute of the target's set, or (first and alone) the
// set itself, whose member names order the members.
bool Frame::act_rank_argument() {
  int k = 0, n = 0;
  lookup(v.name, k, n);
  if (rankBySet || (k != 4 && k != 1) || (k == 1 && !rankPairs.empty())) {
    error = 275;
    return false;
  }
  if ((k == 4 ? attr_set(n) : n) != rankSet) {
    error = 6;
    return false;
  }
  if (rankPairs.size() >= size_t(kStackLimit)) {
    error = 4;
    return false;
  }
  rankBySet = k == 1;
  const int kind = k == 4 ? 4 : 1;
  rankPairs.push_back(n);
  rankPairs.push_back(rankDescending ? -kind : kind);
  return true;
}

bool Frame::act_rank_close() {
  if (rankPairs.empty()) {
    error = 275;
    return false;
  }
  if (!emit2(rankCode, int(rankPairs.size() / 2))) return false;
  for (int w : rankPairs)
    if (!emit(w)) return false;
  rankPairs.clear();
  lastCode = rankCode;
  return true;
}

bool Frame::act_calc_open() {
  if (calcStatement) {
    error = 342;
    return false;
  }
  if (tok == T_CALC2) {
    // "CALC name:" names the section in the model outline only.
    static const short kName[1] = {2};
    LexValue nv;
    int lerr = 0;
    if (outlineLevel < 1 || getsym_(heap, wa, kName, 1, nv, 1, lerr) != 1 || cmp_next_char(wa) != ':') {
      error = 1;
      return false;
    }
  }
  if (!section_may_open()) return false;
  calcStatement = 1;
  state = 1;
  return body_started();
}

// ENDCALC and ENDPROCEDURE: the section's unit ends here.
bool Frame::act_section_close() {
  const bool procedure = tok != 311;
  if (!calcStatement || (procedure && procedureStatement <= 0)) {
    error = 1;
    return false;
  }
  if (ifcCount > 0) {
    error = 235;
    return false;
  }
  if (loopCount > 0 || parens > 0 || depth > 0) {
    error = 2;
    return false;
  }
  if (procedure) {
    if (!emit(OP_ENDPROC)) return false;
    lastCode = OP_ENDPROC;
    // Argument names are local to their procedure.
    tvr_free_name_list(wa, wa->procarg_names);
    procNumber = 0;
    state = 100;
  }
  return false;
}

bool Frame::act_ifc() {
  if (!calcStatement) {
    error = 246;
    return false;
  }
  if (depth >= 1 && kind[depth] == 0 && val[depth] == T_IFC && ifcCount > 0 && ifcs[ifcCount].phase == 1) {
    error = 232;
    return false;
  }
  if (ifcCount >= kIfcLimit) {
    wa->MessageInt1 = kIfcLimit;
    error = 231;
    return false;
  }
  if (!emit(OP_BEGCND) || !push(0, 1) || !push(0, T_IFC)) return false;
  ++parens;
  Ifc &I = ifcs[++ifcCount];
  I = Ifc{1, 0, parens};
  state = 7;
  return true;
}

bool Frame::act_else() {
  if (!(depth >= 2 && kind[depth] == 0 && val[depth] == T_IFC && ifcCount > 0 && ifcs[ifcCount].phase == 2)) {
    error = 232;
    return false;
  }
  Ifc &I = ifcs[ifcCount];
  if (parens != I.parens) {
    error = 2;
    return false;
  }
  // A then-part whose last statement was not ended by ";" ends here.
  if (started || rel != kUnset) {
    if (!pop_operators() || !end_row(true)) return false;
  }
  I.phase = 3;
  if (!emit2(OP_GOTO, -1)) return false;
  const int placeholder = wa->code_used;
  patch(I.pending, placeholder - I.pending + 1);
  I.pending = placeholder;
  return body_started();
}

bool Frame::close_ifc() {
  char c = cmp_peek_char(heap, wa);
  if (c != ')' && c != ';') {
    error = 1;
    return false;
  }
  Ifc &I = ifcs[ifcCount];
  if (ifcCount < 1 || I.phase == 1) {
    error = 232;
    return false;
  }
  if (started || rel != kUnset) {
    if (!pop_operators() || !end_row(true)) return false;
  }
  patch(I.pending, wa->code_used + 1 - I.pending);
  --ifcCount;
  rel = kUnset;
  started = false;
  suppress = true;  // the block wrote no BEGROW of its own
  lastCode = OP_GOTO;
  return true;
}

bool Frame::act_while() {
  if (!calcStatement) {
    error = 246;
    return false;
  }
  if (loopCount >= kLoopLimit) {
    error = 8;
    return false;
  }
  if (!emit(OP_BEGCND)) return false;
  const int begin = wa->code_used;
  if (!push(0, 1) || !push(0, T_WHILE)) return false;
  ++parens;
  Loop &L = loops[++loopCount];
  L = Loop{};
  L.token = T_WHILE;
  L.isWhile = true;
  L.beginPos = begin;
  L.getnext = -1;  // the condition is open
  L.slotRestore = slotCounter;
  L.indexBase = index_count();
  L.parens = parens;
  state = 7;
  return true;
}

bool Frame::close_while() {
  Loop &L = loops[loopCount];
  if (started || rel != kUnset) {
    if (!pop_operators() || !end_row(true)) return false;
  }
  rel = kUnset;
  started = false;
  if (L.getnext < 0) {
    error = 34;
    return false;
  }
  const int operand = wa->code_used + 2;
  if (!emit2(OP_GOTO, L.beginPos - operand)) return false;
  const int exit = wa->code_used + 1;
  patch(L.exitJump, exit - L.exitJump);
  for (int b : L.breaks) patch(b, exit - b);
  wa->compile_index_count = L.indexBase;
  slotCounter = L.slotRestore;
  --loopCount;
  suppress = true;
  lastCode = OP_GOTO;
  return true;
}

bool Frame::act_break() {
  if (!calcStatement || loopCount < 1) {
    error = 250;
    return false;
  }
  Loop &L = loops[loopCount];
  if (!L.isWhile && L.token != T_FOR) {
    error = 250;
    return false;
  }
  if (!emit2(OP_GOTO, -1)) return false;
  L.breaks.push_back(wa->code_used);
  lastCode = OP_GOTO;
  return true;
}

bool Frame::act_solve_open() {
  if (!calcStatement) {
    error = 236;
    return false;
  }
  switch (tok) {
    case 313: solveCode = 17; break;   // @SOLVE(
    case 314: solveCode = 150; break;  // @DEBUG(
    case 315: solveCode = 153; break;  // @GEN(
    case 316: solveCode = 151; break;  // @PIC(
    case 327: solveCode = 164; break;  // @GENDUAL(
    case 328: solveCode = 163; break;  // @GENXDET(
    default: solveCode = 168; break;   // @STATS(
  }
  // The statement's line is marked before its words, never between them.
  if (!linemark() || !emit2(solveCode, -1)) return false;
  solveCountPos = wa->code_used;
  solveList.clear();
  started = true;
  lastCode = solveCode;
  return true;
}

bool Frame::act_solve_name() {
  int m = find_name_hash_(heap, wa, wa->submodel_names, v.name, v.nameLength);
  if (m < 1 || m > wa->submodel_names.count) {
    message_name(v.name, v.nameLength);
    error = 240;
    return false;
  }
  if (int(solveList.size()) >= kSubmodelListLimit) {
    error = 4;
    return false;
  }
  solveList.push_back(m);
  return true;
}

bool Frame::act_solve_close() {
  patch(solveCountPos, int(solveList.size()));
  for (int m : solveList)
    if (!emit(m)) return false;
  solveList.clear();
  lastCode = solveCode;
  rel = 4;
  state = 1;
  return act_statement_end();
}

// Statement-level functions of CALC sections: @SET(, @DIVERT(, @SOLU(, ...
bool Frame::act_statement_function(int outsideCode) {
  if (!calcStatement) {
    error = outsideCode;
    return false;
  }
  if (tok == 332 || (tok >= 340 && tok <= 359)) {
    error = 322;  // charts need a host that draws them
    return false;
  }
  if (rel != kUnset || depth > 0) {
    error = 1;
    return false;
  }
  rel = 4;
  if (!act_function_open()) return false;
  state = 7;
  return true;
}

bool Frame::act_procedure() {
  if (calcStatement || procedureStatement > 0) {
    error = 342;
    return false;
  }
  procArgs = 0;
  return true;
}

bool Frame::act_procedure_name() {
  procNumber = register_new_name(wa->procedure_names);
  if (procNumber == 0) return false;
  if (procNumber + 1 > cs.procedureCapacity) {
    int cap = std::max(16, 2 * (procNumber + 1)), status = 0;
    setblk_(2, cap, heap, wa, cs.procedureArgBlock, status);
    if (status == 0) setblk_(2, cap, heap, wa, cs.procedureFirstArgBlock, status);
    if (status) {
      error = 41;
      return false;
    }
    cs.procedureCapacity = cap;
  }
  st().put(cs.procedureArgBlock, procNumber, 0);
  st().put(cs.procedureFirstArgBlock, procNumber, cs.procedureArgNameCount + 1);
  tvr_free_name_list(wa, wa->procarg_names);
  return true;
}

bool Frame::act_procedure_argument() {
  if (find_name_hash_(heap, wa, wa->procarg_names, v.name, v.nameLength) >= 1) {
    message_name(v.name, v.nameLength);
    error = 238;
    return false;
  }
  if (add_name_hash_(heap, wa, wa->procarg_names, v.name, v.nameLength) != 0) {
    error = 41;
    return false;
  }
  const int need = (cs.procedureArgNameCount + 1) * kTvrNameLength;
  if (cs.procedureArgNameBlock <= 0 || int64_t(blocksize_(wa, cs.procedureArgNameBlock)) * 4 < need) {
    int cap = std::max(16 * kTvrNameLength, 2 * need), status = 0;
    setblk_(1, cap, heap, wa, cs.procedureArgNameBlock, status);
    if (status) {
      error = 41;
      return false;
    }
  }
  char *slot = st().chars(cs.procedureArgNameBlock) + size_t(cs.procedureArgNameCount) * kTvrNameLength;
  std::memset(slot, ' ', kTvrNameLength);
  std::memcpy(slot, v.name, size_t(std::min(v.nameLength, kTvrNameLength)));
  ++cs.procedureArgNameCount;
  ++procArgs;
  return true;
}

bool Frame::act_procedure_body() {
  if (procNumber < 1) {
    error = 1;
    return false;
  }
  if (!section_may_open()) return false;
  st().put(cs.procedureArgBlock, procNumber, procArgs);
  procedureStatement = procNumber;
  calcStatement = 1;
  state = 1;
  return body_started();
}

// A procedure named in a CALC statement: called as a statement of its own,
// or passed as an argument.
bool Frame::act_procedure_call(int n, char next) {
  if (!calcStatement) {
    error = 350;
    return false;
  }
  const bool argument = prevState == 17 || (depth >= 1 && kind[depth] == 0 && val[depth] == T_INTEGRAL);
  if (argument) {
    if (!emit2(OP_PROCPTR, n)) return false;
    lastCode = OP_PROCPTR;
    return true;
  }
  if (lastCode != -1 && lastCode != -1024) {
    error = 350;
    return false;
  }
  const int args = cs.procedureArgBlock > 0 ? st().get(cs.procedureArgBlock, n) : 0;
  if ((args > 0) != (next == '(')) {
    error = 13;
    return false;
  }
  if (args > 0) {
    cmp_next_char(wa);  // the "(" of the argument list
    if (!push(5, args) || !push(5, n)) return false;
    ++parens;
    state = 7;
    return true;
  }
  if (!emit2(OP_EXECPROC, n)) return false;
  lastCode = OP_EXECPROC;
  state = 1;
  return true;
}

bool Frame::act_submodel() {
  if (calcStatement || procedureStatement > 0 || inSubmodel > 0 || inData || inInit) {
    error = 239;
    return false;
  }
  if (parens > 0) {
    error = 2;
    return false;
  }
  if (depth > 0) {
    error = 1;
    return false;
  }
  return true;
}

bool Frame::act_submodel_name() {
  const int m = register_new_name(wa->submodel_names);
  if (m == 0) return false;
  if (m > cs.submodelCapacity) {
    int cap = std::max(8, 2 * m), status = 0, words = 2 * cap;
    setblk_(2, words, heap, wa, cs.submodelRangeBlock, status);
    if (status) {
      error = 41;
      return false;
    }
    cs.submodelCapacity = cap;
  }
  st().put(cs.submodelRangeBlock, 2 * m - 1, wa->code_ptr_count + 1);
  st().put(cs.submodelRangeBlock, 2 * m, wa->code_ptr_count);
  if (cmp_next_char(wa) != ':') {
    error = 1;
    return false;
  }
  inSubmodel = m;
  state = 1;
  return false;  // the header is a unit of its own
}

bool Frame::act_submodel_end() {
  if (inSubmodel <= 0) {
    error = 1;
    return false;
  }
  if (loopCount > 0 || parens > 0 || depth > 0) {
    error = 2;
    return false;
  }
  st().put(cs.submodelRangeBlock, 2 * inSubmodel, wa->code_ptr_count);
  inSubmodel = 0;
  state = 1;
  return false;
}

bool Frame::act_attr_index() {
  // &n inside a set's membership condition: index n of the candidate member.
  int pos = cs.BUFFPTR;
  double value = 0;
  int st2 = txt2np_(wa, cs.buffer + 1, pos, cs.bufferLength, 0, value);
  if (!condition || st2 == 1 || value != std::floor(value) || value < 1 ||
      value > (is_primitive(curSet) ? 0 : set_dim(curSet))) {
    error = 1;
    return false;
  }
  cs.BUFFPTR = pos;
  if (!emit2(OP_PUSHATX, int(value))) return false;
  lastCode = OP_PUSHATX;
  return true;
}

// Reads the set name that a function takes as its first argument; 0 with
// the error code set when the next word names no set.
int Frame::read_set_name(int failCode) {
  static const short kName[1] = {2};
  LexValue nv;
  int lerr = 0;
  int sn = 0;
  if (getsym_(heap, wa, kName, 1, nv, 1, lerr) == 1) sn = find_name_hash_(heap, wa, wa->set_names, nv.name, nv.nameLength);
  if (sn < 1 || sn > wa->set_count) {
    error = failCode;
    return 0;
  }
  return sn;
}

bool Frame::act_in_function() {
  int sn = read_set_name(42);
  if (sn == 0) return false;
  if (!push(0, sn) || !push(0, set_dim(sn) + 1) || !push(0, tok)) return false;
  ++parens;
  if (tok == T_IN && !emit(OP_STOPGEN)) return false;
  return true;
}

bool Frame::act_index_function() {
  // The frame of @INDEX( was pushed at its opening with counter 1.
  if (state == 81) {
    if (!emit(OP_STOPGEN)) return false;
    int sn = 0;
    if (tok == T_NAME) sn = find_name_hash_(heap, wa, wa->set_names, v.name, v.nameLength);
    depth -= 2;  // replace the opening frame
    if (sn >= 1 && sn <= wa->set_count) {
      if (!push(0, sn) || !push(0, set_dim(sn) + 1) || !push(0, T_INDEX)) return false;
      return true;
    }
    if (cmp_peek_char(heap, wa) != ')') {
      error = 9;
      return false;
    }
    char name[kTvrNameLength + 1];
    int len = tok == T_NAME ? v.nameLength : std::min(v.textLength, kTvrNameLength);
    const char *src = tok == T_NAME ? v.name : v.text;
    std::memset(name, ' ', kTvrNameLength);
    for (int i = 0; i < len; ++i) name[i] = (src[i] >= 'a' && src[i] <= 'z') ? char(src[i] - 32) : src[i];
    name[kTvrNameLength] = 0;
    int set = 0;
    int pos = psendx_(heap, wa, name, set);
    if (pos > 0) {
      if (!emit(OP_PUSHN) || !emitd(double(pos))) return false;
    } else {
      threadSafe = 0;
      if (!emit(OP_PUSHSTR) || !cmp_emit_text(heap, wa, name, len)) return false;
    }
    return push(0, set) && push(0, 1) && push(0, T_INDEX);
  }
  // A member after ",".
  if (val[depth - 1] == 1) {
    error = 9;
    return false;
  }
  --val[depth - 1];
  const char *src = tok == T_NAME ? v.name : v.text;
  int len = tok == T_NAME ? v.nameLength : v.textLength;
  threadSafe = 0;
  if (!emit(OP_PUSHSTR) || !cmp_emit_text(heap, wa, src, len)) return false;
  return true;
}

}  // namespace

namespace {

// Appends a value to a growable int block (doubling, at least 64 entries).
bool append_int(int32_t *heap, EngineWorkArea *wa, int &handle, int &count, int &capacity, int value) {
  if (count >= capacity || handle <= 0) {
    int n = std::max(64, 2 * std::max(capacity, count + 1)), status = 0;
    setblk_(2, n, heap, wa, handle, status);
    if (status) return false;
    capacity = n;
  }
  TvrStore{heap, wa}.put(handle, ++count, value);
  return true;
}

bool Frame::sets_start() {
  if (calcStatement || depth > 0) {
    error = 1;
    return false;
  }
  if (parens > 0) {
    error = 2;
    return false;
  }
  if (inSubmodel > 0) {
    error = 68;
    return false;
  }
  if (tok == 298) {
    // "SETS name:" names the section in the model outline only.
    static const short kName[1] = {2};
    LexValue nv;
    int lerr = 0;
    if (outlineLevel < 1 || getsym_(heap, wa, kName, 1, nv, 1, lerr) != 1 || cmp_next_char(wa) != ':') {
      error = 1;
      return false;
    }
  }
  inSets = true;
  condition = false;
  return true;
}

bool Frame::set_name() {
  if (!name_is_new()) return false;
  SetTable &s = wa->sets;
  if (wa->set_count + 1 >= s.capacity && grwset_(heap, wa) != 0) {
    error = 41;
    return false;
  }
  if (add_name_hash_(heap, wa, wa->set_names, v.name, v.nameLength) != 0) {
    error = 41;
    return false;
  }
  int set = wa->set_count + 1;
  EngineHeapLock lock;
  TvrStore t = st();
  if (set == 1)
    for (int SetTable::*f : {&SetTable::prim_start, &SetTable::parent_start, &SetTable::attr_start,
                             &SetTable::cond_start})
      t.sput(f, 1, 1);
  t.sput(&SetTable::prim_start, set + 1, s.prim_list_count + 1);
  t.sput(&SetTable::parent_start, set + 1, s.parent_list_count + 1);
  t.sput(&SetTable::attr_start, set + 1, wa->attribute_count + 1);
  t.sput(&SetTable::cond_start, set + 1, t.sf(&SetTable::cond_start, set));
  for (int SetTable::*f : {&SetTable::first_member, &SetTable::member_count, &SetTable::allocated,
                           &SetTable::attr_base, &SetTable::tuple_handle, &SetTable::hash_handle,
                           &SetTable::hash_size, &SetTable::tuple_capacity, &SetTable::added_count,
                           &SetTable::added_handle, &SetTable::added_capacity})
    t.sput(f, set, 0);
  t.sput(&SetTable::member_order, set, -1);
  wa->set_count = set;
  curSet = set;
  return true;
}

bool Frame::set_parent() {
  int p = find_name_hash_(heap, wa, wa->set_names, v.name, v.nameLength);
  if (p < 1 || p > wa->set_count || p == curSet) {
    error = 14;
    return false;
  }
  SetTable &s = wa->sets;
  TvrStore t = st();
  int parents = s.parent_list_count + 1 - t.sf(&SetTable::parent_start, curSet);
  if (parents >= kTvrMaxDim) {
    error = 357;
    return false;
  }
  if (!append_int(heap, wa, s.parent_list, s.parent_list_count, s.parent_list_capacity, p)) {
    error = 41;
    return false;
  }
  st().sput(&SetTable::parent_start, curSet + 1, s.parent_list_count + 1);
  std::vector<int> prims;
  if (is_primitive(p)) {
    prims.push_back(p);
  } else {
    int a = st().sf(&SetTable::prim_start, p), b = st().sf(&SetTable::prim_start, p + 1);
    for (int i = a; i < b; ++i) prims.push_back(st().get(s.prim_list, i));
  }
  for (int x : prims)
    if (!append_int(heap, wa, s.prim_list, s.prim_list_count, s.prim_list_capacity, x)) {
      error = 41;
      return false;
    }
  st().sput(&SetTable::prim_start, curSet + 1, s.prim_list_count + 1);
  if (s.prim_list_count + 1 - st().sf(&SetTable::prim_start, curSet) > kTvrMaxDim) {
    error = 357;
    return false;
  }
  return true;
}

bool Frame::set_attribute() {
  if (!name_is_new()) return false;
  if (add_name_hash_(heap, wa, wa->attr_names, v.name, v.nameLength) != 0) {
    error = 41;
    return false;
  }
  int count = wa->attribute_count;
  if (!append_int(heap, wa, wa->attr_set_block, count, wa->attribute_capacity, curSet)) {
    error = 41;
    return false;
  }
  wa->attribute_count = count;
  st().sput(&SetTable::attr_start, curSet + 1, wa->attribute_count + 1);
  return true;
}

bool Frame::set_end() {
  if (condition) {
    // The condition's words move to the set-condition block.
    if (!pop_operators()) return false;
    SetTable &s = wa->sets;
    int words = wa->code_used - condCodeStart;
    int have = st().sf(&SetTable::cond_start, curSet) - 1;
    if (have + words > cs.condCapacity || s.cond_code <= 0) {
      int n = std::max(64, 2 * (have + words)), status = 0;
      setblk_(2, n, heap, wa, s.cond_code, status);
      if (status) {
        error = 41;
        return false;
      }
      cs.condCapacity = n;
    }
    for (int i = 0; i < words; ++i) st().put(s.cond_code, have + 1 + i, code()[condCodeStart + i]);
    st().sput(&SetTable::cond_start, curSet + 1, have + words + 1);
    wa->code_used = condCodeStart;
    condition = false;
    lastCode = -1024;
  }
  if (members(curSet) > 0) {
    if (allocset_(heap, wa, curSet) != 0) {
      error = 167;
      return false;
    }
  } else if (st().sf(&SetTable::allocated, curSet) <= 0) {
    st().sput(&SetTable::member_count, curSet, 0);
    st().sput(&SetTable::first_member, curSet, 0);
  }
  return true;
}

bool Frame::new_member(int s, const char *name, int len) {
  if (add_name_hash_(heap, wa, wa->member_names, name, len) != 0) {
    error = 41;
    return false;
  }
  if (st().sf(&SetTable::first_member, s) <= 0) st().sput(&SetTable::first_member, s, wa->member_names.count);
  st().sput(&SetTable::member_count, s, members(s) + 1);
  return true;
}

bool Frame::set_prim_member() { return new_member(curSet, v.name, v.nameLength); }

bool Frame::set_range() {
  int r = iterateset_(heap, wa, curSet, v.name, v.nameLength);
  if (r == 0) return true;
  error = r == 1 ? 180 : r == 3 ? 376 : 41;
  return false;
}

bool Frame::set_derived_open() {
  if (defprnt_(heap, wa, curSet) != 0) {
    error = 167;
    return false;
  }
  st().sput(&SetTable::first_member, curSet, 0);
  st().sput(&SetTable::member_order, curSet, 0);
  tuplePos = 0;
  derivedNames = 0;
  cs.memberNameMode = 1;
  return true;
}

// The relative number of a member name within primitive set p; 0 when absent.
static int member_in(int32_t *heap, EngineWorkArea *wa, int p, const char *name, int len) {
  TvrStore t{heap, wa};
  int first = t.sf(&SetTable::first_member, p), n = t.sf(&SetTable::member_count, p);
  if (first <= 0 || n <= 0) return 0;
  int e = find_name_rng_hash_(heap, wa, wa->member_names, name, len, first, first + n - 1);
  return e >= first && e < first + n ? e - first + 1 : 0;
}

bool Frame::set_derived_member() {
  int d = set_dim(curSet);
  int prim = st().get(wa->sets.prim_list, st().sf(&SetTable::prim_start, curSet) + tuplePos);
  int m = member_in(heap, wa, prim, v.name, v.nameLength);
  if (m == 0) {
    message_name(v.name, v.nameLength);
    error = 29;
    return false;
  }
  tuple[tuplePos++] = m;
  ++derivedNames;
  if (tuplePos == d) {
    tuplePos = 0;
    int r = set_hash_add_member_(heap, wa, curSet, tuple);
    if (r != 0) {
      error = r == 1 ? 41 : r == 2 ? 305 : r == 3 ? 167 : 149;
      if (r == 2) wa->MessageInt1 = curSet;
      return false;
    }
  }
  return true;
}

bool Frame::set_list_close() {
  cs.memberNameMode = 11;
  if (is_primitive(curSet)) return true;
  int d = set_dim(curSet);
  if (derivedNames % d != 0) {
    error = 30;
    return false;
  }
  st().sput(&SetTable::member_order, curSet, 0);
  if (derivedNames == 0) {
    // An explicit empty member list.
    st().sput(&SetTable::member_count, curSet, 0);
    st().sput(&SetTable::attr_base, curSet, wa->element_capacity - wa->set_elements + 1);
    st().sput(&SetTable::allocated, curSet, 1);
  }
  return true;
}

bool Frame::set_condition_open() {
  condition = true;
  condCodeStart = wa->code_used;
  return true;
}

bool Frame::section_end() {
  inSets = inData = inInit = false;
  reset_data();
  state = 1;
  error = depth > 0 ? 1 : (parens > 0 ? 2 : 0);
  return false;
}

// ---- DATA and INIT sections -------------------------------------------------------

void Frame::reset_data() {
  lhs.clear();
  lhsKind.clear();
  lhsNumber.clear();
  cols.clear();
  commonParent = -1;
  differentParents = false;
  setsOnLeft = 0;
  valuesRead = 0;
  expected = kUnknownCount;
  definesSet = false;
  frame = false;
  frameWidth = frameRows = 0;
  negate = 0;
  afterValue = false;
  commaSeparator = false;
  setColumnPrimitive = 0;
  dataLink = 0;
  linkArgs.clear();
}

bool Frame::data_start() {
  if (parens > 0) {
    error = 2;
    return false;
  }
  if (depth > 0 || inSubmodel > 0 || calcStatement || inData || inInit) {
    error = 1;
    return false;
  }
  if (tok == 294 || tok == 302) {
    static const short kName[1] = {2};
    LexValue nv;
    int lerr = 0;
    if (outlineLevel < 1 || getsym_(heap, wa, kName, 1, nv, 1, lerr) != 1 || cmp_next_char(wa) != ':') {
      error = 1;
      return false;
    }
  }
  inData = tok == 293 || tok == 294;
  inInit = !inData;
  reset_data();
  return true;
}

bool Frame::data_name() {
  int k = 0, n = 0;
  lookup(v.name, k, n);
  int parent = 0;
  switch (k) {
    case 1:
      if (inInit) {
        error = 143;
        return false;
      }
      if (st().sf(&SetTable::allocated, n) > 0 && members(n) > 0) {
        error = 144;
        return false;
      }
      ++setsOnLeft;
      parent = n;
      break;
    case 4:
      parent = attr_set(n);
      break;
    case 0:
    case 5:
      break;
    case 2:
      error = 18;
      return false;
    case 6:
      error = 237;
      return false;
    default:
      error = 1;
      return false;
  }
  if (commonParent == -1) {
    commonParent = parent;
  } else if (parent != commonParent) {
    differentParents = true;
    if (k == 4) commonParent = 0;
  }
  lhs.emplace_back(v.name, size_t(v.nameLength));
  lhsKind.push_back(k);
  lhsNumber.push_back(n);
  return true;
}

int Frame::data_element(int s, int attr, int member) {
  TvrStore t = st();
  int na = t.sf(&SetTable::attr_start, s + 1) - t.sf(&SetTable::attr_start, s);
  return t.sf(&SetTable::attr_base, s) + (member - 1) * na + (attr - t.sf(&SetTable::attr_start, s));
}

bool Frame::data_equals() {
  cs.memberNameMode = 1;
  int64_t sum = 0;
  bool unknown = false;
  for (size_t i = 0; i < lhs.size(); ++i) {
    int k = lhsKind[i], n = lhsNumber[i];
    if (k == 1) {
      if (is_primitive(n)) {
        Column c;
        c.kind = NTSETP;
        c.object = n;
        c.objKind = 1;
        c.set = n;
        cols.push_back(c);
      } else {
        int d = set_dim(n), ps = st().sf(&SetTable::prim_start, n);
        if (defprnt_(heap, wa, n) != 0) {
          error = 167;
          return false;
        }
        st().sput(&SetTable::member_order, n, 0);
        for (int j = 0; j < d; ++j) {
          Column c;
          c.kind = NTSETD;
          c.object = n;
          c.objKind = 1;
          c.set = st().get(wa->sets.prim_list, ps + j);
          cols.push_back(c);
        }
      }
      unknown = true;
    } else if (k == 4) {
      int s = attr_set(n);
      Column c;
      c.kind = NTOPT;
      c.object = n;
      c.objKind = 4;
      c.set = s;
      if (setsOnLeft == 0 && allocset_(heap, wa, s) != 0) {
        error = 167;
        return false;
      }
      if (setsOnLeft > 0 || members(s) == 0 || st().sf(&SetTable::allocated, s) <= 0) {
        // Its members come with this statement: it is allocated afresh then.
        st().sput(&SetTable::allocated, s, 0);
        st().sput(&SetTable::attr_base, s, 0);
        definesSet = true;
        c.temp = true;
        unknown = true;
      } else {
        TvrStore t = st();
        c.var = data_element(s, n, 1);
        c.stride = t.sf(&SetTable::attr_start, s + 1) - t.sf(&SetTable::attr_start, s);
        sum += members(s);
      }
      cols.push_back(c);
    } else {
      if (k == 0) {
        n = cmp_new_scalar(heap, wa, lhs[i].data(), int(lhs[i].size()));
        if (n <= 0) {
          error = 41;
          return false;
        }
        lhsKind[i] = 5;
        lhsNumber[i] = n;
      }
      Column c;
      c.kind = NTOPT;
      c.object = n;
      c.objKind = 5;
      c.var = n;
      c.stride = 1;
      cols.push_back(c);
      sum += 1;
    }
  }
  expected = unknown ? kUnknownCount : sum;
  return true;
}

bool Frame::store_value(Column &col, double value, int status) {
  if (col.temp) {
    col.values.push_back(value);
    col.status.push_back(status);
    return true;
  }
  TvrStore t = st();
  int e = col.var;
  if (status == 6) {
    if (inData) {
      int old = t.get(wa->var_kind_block, e);
      if (old == 5 || old == 6) {
        error = 204;
        return false;
      }
      t.dput(wa->var_value_block, e, value);
      t.put(wa->var_kind_block, e, 6);
      if (wa->elem_mark_block > 0) t.put(wa->elem_mark_block, e, 0);
    } else if (t.get(wa->var_kind_block, e) < 4) {
      t.dput(wa->var_value_block, e, value);
    }
  } else if (status == 5) {
    t.dput(wa->var_value_block, e, kTvrHuge);
    int &blk = inData ? wa->runtime_data_block : wa->runtime_start_block;
    int &cnt = inData ? wa->runtime_data_count : wa->runtime_start_count;
    int cap = blk > 0 ? blocksize_(wa, blk) : 0;
    if (!append_int(heap, wa, blk, cnt, cap, e)) {
      error = 41;
      return false;
    }
    if (inData) {
      t.put(wa->var_kind_block, e, 5);
      if (wa->elem_mark_block > 0) t.put(wa->elem_mark_block, e, 0);
    }
  }
  col.var += col.stride;
  return true;
}

// The column the next value belongs to; false with the error set.
bool Frame::data_value_slot(int &c) {
  if (frame) {
    int w = frameWidth;
    int pos = int(valuesRead % w);
    c = pos == 0 ? 0 : 1;
    return true;
  }
  if (valuesRead >= expected) {
    wa->MessageInt1 = int(expected);
    error = 19;
    return false;
  }
  if (differentParents) {
    error = 6;
    return false;
  }
  c = int(valuesRead % int64_t(cols.size()));
  return true;
}

bool Frame::data_number() {
  double value = (negate % 2) ? -v.number : v.number;
  negate = 0;
  int c = 0;
  if (!data_value_slot(c)) return false;
  Column &col = cols[c];
  afterValue = true;
  commaSeparator = false;
  if (col.kind == NTSETP || col.kind == NTSETD) {
    if (value <= 0 || value != std::floor(value) || value > kTvrMaxInt) {
      error = 148;
      return false;
    }
    std::string text = std::to_string(int64_t(value));
    std::memset(v.name, ' ', 64);
    std::memcpy(v.name, text.data(), text.size());
    v.nameLength = int(text.size());
    return data_member_name();
  }
  if (frame && c == 1 && valuesRead % frameWidth == 0) {
    error = 1;
    return false;
  }
  col.kind = NTFIX;
  if (!store_value(col, value, 6)) return false;
  ++valuesRead;
  return true;
}

bool Frame::data_question() {
  int c = 0;
  if (!data_value_slot(c)) return false;
  Column &col = cols[c];
  afterValue = true;
  if (col.kind == NTSETP || col.kind == NTSETD) {
    error = 159;
    return false;
  }
  col.kind = NTRNT;
  if (!store_value(col, kTvrHuge, 5)) return false;
  ++valuesRead;
  return true;
}

bool Frame::data_omitted() {
  if (afterValue) {
    afterValue = false;
    commaSeparator = true;
    return true;
  }
  commaSeparator = false;
  int c = 0;
  if (!data_value_slot(c)) return false;
  Column &col = cols[c];
  if (col.kind == NTSETP || col.kind == NTSETD) {
    error = 159;
    return false;
  }
  if (col.kind != NTFIX && col.kind != NTRNT) col.kind = NTOPT;
  if (col.temp) {
    col.values.push_back(0.0);
    col.status.push_back(0);
  } else {
    col.var += col.stride;
  }
  ++valuesRead;
  return true;
}

bool Frame::data_member_name() {
  // The data-frame form: a set column and a two-dimensional attribute.
  if (valuesRead == 0 && !frame && cols.size() == 2 && cols[0].kind == NTSETP && cols[1].objKind == 4) {
    int d2 = cols[1].set;
    if (!is_primitive(d2) && set_dim(d2) == 2) {
      int ps = st().sf(&SetTable::prim_start, d2);
      int s1 = st().get(wa->sets.prim_list, ps), s2 = st().get(wa->sets.prim_list, ps + 1);
      if (s1 != cols[0].object) {
        error = 364;
        return false;
      }
      if (members(d2) > 0 || members(s1) > 0 || members(s2) == 0) {
        error = 1;
        return false;
      }
      frame = true;
      frameWidth = 1 + members(s2);
      differentParents = false;
      cols[1].temp = true;
      definesSet = true;
    }
  }
  int c = 0;
  if (!data_value_slot(c)) return false;
  Column &col = cols[c];
  afterValue = true;
  if (col.kind == NTSETP) {
    if (!new_member(col.object, v.name, v.nameLength)) return false;
    setColumnPrimitive = col.object;
  } else if (col.kind == NTSETD) {
    int m = member_in(heap, wa, col.set, v.name, v.nameLength);
    if (m == 0) {
      message_name(v.name, v.nameLength);
      error = 29;
      return false;
    }
    // Positions of one derived set are consecutive columns.
    int first = c;
    while (first > 0 && cols[first - 1].kind == NTSETD && cols[first - 1].object == col.object) --first;
    tuple[c - first] = m;
    bool last = c + 1 >= int(cols.size()) || cols[c + 1].kind != NTSETD || cols[c + 1].object != col.object;
    if (last) {
      int r = set_hash_add_member_(heap, wa, col.object, tuple);
      if (r != 0) {
        error = r == 1 ? 41 : r == 2 ? 305 : r == 3 ? 167 : 149;
        if (r == 2) wa->MessageInt1 = col.object;
        return false;
      }
    }
  } else {
    error = 1;
    return false;
  }
  ++valuesRead;
  return true;
}

bool Frame::data_range() {
  if (cols.size() != 1 || cols[0].kind != NTSETP || valuesRead != 1) {
    error = 180;
    return false;
  }
  int r = iterateset_(heap, wa, cols[0].object, v.name, v.nameLength);
  if (r != 0) {
    error = r == 1 ? 180 : r == 3 ? 376 : 41;
    return false;
  }
  valuesRead = members(cols[0].object);
  return true;
}

bool Frame::data_end() {
  if (prevState == 32 && commaSeparator && !cols.empty()) {
    // A "," directly before ";" counts as one omitted value.
    if (!data_omitted()) return false;
  }
  int ncols = int(cols.size());
  if (ncols == 0) {
    reset_data();
    return true;
  }
  if (!definesSet && setsOnLeft == 0) {
    if (valuesRead != expected) {
      if (valuesRead != ncols) {
        wa->MessageInt1 = int(expected);
        error = 19;
        return false;
      }
      // One value per column applies to every element of its object.
      int s = commonParent > 0 ? commonParent : 0;
      if (s > 0 && allocset_(heap, wa, s) != 0) {
        error = 167;
        return false;
      }
      for (Column &col : cols) {
        if (col.objKind != 4) continue;
        int m = members(col.set);
        TvrStore t = st();
        int first = data_element(col.set, col.object, 1);
        double value = t.dget(wa->var_value_block, first);
        for (int i = 2; i <= m; ++i) {
          col.var = data_element(col.set, col.object, i);
          if (col.kind == NTFIX) {
            if (!store_value(col, value, 6)) return false;
          } else if (col.kind == NTRNT) {
            if (!store_value(col, kTvrHuge, 5)) return false;
          }
        }
      }
    }
  } else {
    int64_t width = frame ? frameWidth : ncols;
    if (valuesRead % width != 0) {
      wa->MessageInt1 = int(width);
      wa->MessageInt2 = int(valuesRead);
      error = 146;
      return false;
    }
    int64_t m = frame ? valuesRead - valuesRead / width : valuesRead / width;
    // The set that the statement defines: the attributes' owner.
    int s = 0;
    for (Column &col : cols)
      if (col.objKind == 4) s = col.set;
    bool setColumn = false;
    for (Column &col : cols)
      if (col.kind == NTSETP || col.kind == NTSETD) setColumn = true;
    if (s == 0) {
      for (Column &col : cols)
        if (col.objKind == 1) s = col.object;
    }
    if (!setColumn && s > 0) {
      if (is_primitive(s)) {
        if (gendefprimset_(heap, wa, s, int(m)) != 0) {
          error = 167;
          return false;
        }
      } else {
        int empty = 0, emptyCount = 0;
        int64_t product = 1;
        int a = st().sf(&SetTable::parent_start, s), b = st().sf(&SetTable::parent_start, s + 1);
        for (int i = a; i < b; ++i) {
          int p = st().get(wa->sets.parent_list, i);
          if (members(p) == 0) {
            empty = p;
            ++emptyCount;
          } else {
            product *= members(p);
          }
        }
        if (emptyCount != 1 || product <= 0 || m % product != 0 || !is_primitive(empty)) {
          wa->MessageInt1 = s;
          error = 268;
          return false;
        }
        if (gendefprimset_(heap, wa, empty, int(m / product)) != 0) {
          error = 167;
          return false;
        }
      }
    } else if (frame && setColumnPrimitive > 0) {
      allocset_(heap, wa, setColumnPrimitive);
    }
    if (s > 0 && allocset_(heap, wa, s) != 0) {
      wa->MessageInt1 = s;
      error = 167;
      return false;
    }
    for (Column &col : cols) {
      if (!col.temp) continue;
      int mm = members(col.set);
      if (int(col.values.size()) != mm) {
        wa->MessageInt1 = col.set;
        error = 268;
        return false;
      }
      col.temp = false;
      for (int i = 1; i <= mm; ++i) {
        col.var = data_element(col.set, col.object, i);
        int status = col.status[size_t(i - 1)];
        if (status == 0) continue;
        if (!store_value(col, col.values[size_t(i - 1)], status)) return false;
      }
    }
  }
  int lastKind = lhsKind.back(), lastNumber = lhsNumber.back();
  reset_data();
  cs.memberNameMode = 11;
  int s = lastKind == 1 ? lastNumber : lastKind == 4 ? attr_set(lastNumber) : 0;
  if (s > 0 && allocset_(heap, wa, s) != 0) {
    wa->MessageInt1 = s;
    error = 167;
    return false;
  }
  return true;
}

// ---- Data links of DATA and INIT statements ----------------------------------------

// "@TEXT(", "@POINTER(" and the refused links directly after "=" [72], or
// "@ODBC(" and "@OLE(" in a set's member list [62].
bool Frame::data_link_open() {
  const bool platform = wa->host_kind >= 11 && wa->host_kind <= 14;
  switch (tok) {
    case 272:  // @WKX(
      error = 182;
      return false;
    case 273:  // @OLE(
      if (!platform) {
        error = 138;
        return false;
      }
      break;
    case 274:  // @ODBC(
      if (!platform) {
        error = 140;
        return false;
      }
      break;
    case 305:  // @POINTER(
      if (!(wa->host_kind >= 7 && wa->host_kind <= 14)) {
        error = 141;
        return false;
      }
      if (setsOnLeft > 0 && differentParents) {
        error = 6;
        return false;
      }
      break;
    case 275:  // @TEXT(
      if (setsOnLeft > 1) {
        error = 150;
        return false;
      }
      if (differentParents && !text_table_form()) {
        error = 6;
        return false;
      }
      break;
    default:
      break;
  }
  if (state == 62) {
    // Member lists from a spreadsheet or a database need their back ends.
    error = 20;
    return false;
  }
  dataLink = tok;
  linkArgs.clear();
  return true;
}

bool Frame::data_link_argument() {
  linkArgs.emplace_back(v.text, size_t(std::max(0, v.textLength)));
  return true;
}

// A "," directly after the opener leaves the first argument out: only the
// open workbook could stand for it, and there is none.
bool Frame::data_link_comma() {
  if (prevState == 72 || prevState == 62) {
    error = dataLink == 273 ? 216 : 1;
    return false;
  }
  return true;
}

bool Frame::data_link_close() {
  switch (dataLink) {
    case 275:
      if (linkArgs.size() != 1) {
        error = 50;
        return false;
      }
      return data_text_input();
    case 305:
      if (linkArgs.size() != 1) {
        error = 134;
        return false;
      }
      return data_pointer_input();
    default:
      // @IMPORT( reads nothing.
      return true;
  }
}

// The items of a CALC output link: each name, text literal or modified
// name (@DUAL, @RANGEU, @RANGED around it) becomes an (object, item type)
// pair counted in the word after the link's arguments; ";" ends the
// statement. The checks are those of the DATA section's output statements.
// An output expression after "=" compiles as a function.
bool Frame::calc_output_item(int s) {
  auto emit_item = [&](int object, int type) {
    if (!emit2(object, type)) return false;
    patch(calcOutputPos, ++calcOutputCount);
    return true;
  };
  switch (s) {
    case 68:
      return out_step(out_equals(output));
    case 70:
      return true;
    case 71:
      return out_step(out_modifier_open(output, tok));
    case 78:
      return out_step(out_modifier_close(output));
    case 69: {
      int k = 0, n = 0;
      lookup(v.name, k, n);
      if (k == 3 && n > 0) {
        // An index of an enclosing loop prints its current member.
        if (output.modifier) {
          error = 1;
          return false;
        }
        output.parents.push_back(0);
        return emit_item(cs.indexSlot[n], kItemNumber);
      }
      if (!out_step(out_name(heap, wa, output, v))) return false;
      return emit_item(output.refs.back(), output.types.back());
    }
    case 86:
      if (!out_step(out_literal(heap, wa, output, v))) return false;
      return emit_item(output.refs.back(), output.types.back());
    case 79:
      return calc_output_status();
    default: {
      if (output.modifier) {
        error = 2;
        return false;
      }
      // Objects listed to a file or to host memory share one parent set.
      if ((linkKind == T_TEXT || linkKind == T_POINTER || linkKind == T_ODBC) && !out_step(out_check_parents(output)))
        return false;
      output.reset();
      calcOutputPos = 0;
      state = 1;
      return act_statement_end();
    }
  }
}

// A status item of a CALC output link (@STATUS(), @ITERS(), ...): the
// special item's code twice as the one pair; the statement ends with it.
bool Frame::calc_output_status() {
  const int code = tok == T_STATUS ? kItemStatus
                   : tok == T_ITERS ? kItemIterations
                   : tok == T_TIME ? kItemRunTime
                   : tok == T_OBJBND ? kItemBound
                                     : kItemVersion;
  if (calcOutputCount != 0 || output.modifier || cmp_peek_char(heap, wa) != ')') {
    error = 1;
    return false;
  }
  cmp_next_char(wa);
  if (cmp_peek_char(heap, wa) != ';') {
    error = 1;
    return false;
  }
  cmp_next_char(wa);
  if (!emit2(code, code)) return false;
  patch(calcOutputPos, ++calcOutputCount);
  output.reset();
  calcOutputPos = 0;
  state = 1;
  return act_statement_end();
}

// The table form of a text read: a new primitive set S and an attribute
// over (S, T), T having members; the member count of T, else 0.
int Frame::text_table_form() {
  if (cols.size() != 2 || cols[0].kind != NTSETP || cols[1].objKind != 4) return 0;
  int d2 = cols[1].set;
  if (is_primitive(d2) || set_dim(d2) != 2) return 0;
  int ps = st().sf(&SetTable::prim_start, d2);
  int s1 = st().get(wa->sets.prim_list, ps), s2 = st().get(wa->sets.prim_list, ps + 1);
  if (s1 != cols[0].object || members(d2) != 0 || members(s1) != 0) return 0;
  return members(s2);
}

// The values of a data statement from a text file, fed to the statement's
// columns in the order read, as if the model text held them.
bool Frame::data_text_input() {
  const std::string file = linkArgs[0];
  std::vector<int> type;
  for (const Column &c : cols)
    type.push_back(c.kind == NTSETP ? kColumnPrimitiveName : c.kind == NTSETD ? kColumnDerivedName : kColumnNumber);
  int64_t E = expected == kUnknownCount ? kLinkCountOpen : expected;
  // A set and an attribute over it and a second set: one record per member.
  if (int k = text_table_form(); k > 0) {
    type.assign(size_t(1 + k), kColumnNumber);
    type[0] = kColumnPrimitiveName;
    E = kLinkCountOpen;
  }
  const int C = int(type.size());
  if (C == 0) {
    error = 1;
    return false;
  }
  TextReadValues values;
  int r = getextd3_(heap, wa, kLinkOpText, file, C, E, type, 0, std::string(), 0, values);
  tvr_set_message_text(wa->MessageText2, file.data(), int(std::min<size_t>(file.size(), kTvrMaxLine)));
  if (r != 0) {
    switch (r) {
      case 1: error = 45; break;
      case 2: error = 46; break;
      case 3: error = 47; break;
      case 5: error = 49; break;
      case 6: error = 41; break;
      default:
        if (E != kLinkCountOpen) {
          wa->MessageInt1 = int(E);
          error = 19;
        } else {
          wa->MessageInt1 = C;
          error = 146;
        }
        break;
    }
    return false;
  }
  size_t nextNumber = 0, nextName = 0;
  const int64_t total = int64_t(values.numbers.size() + values.names.size());
  for (int64_t t = 0; t < total; ++t) {
    int c = type[size_t(t % C)];
    if (c == kColumnNumber) {
      if (nextNumber >= values.numbers.size()) break;
      v.number = values.numbers[nextNumber++];
      negate = 0;
      if (!data_number()) return false;
    } else {
      if (nextName >= values.names.size()) break;
      const std::string &name = values.names[nextName++];
      std::memset(v.name, ' ', sizeof v.name);
      std::memcpy(v.name, name.data(), std::min(name.size(), sizeof v.name));
      v.nameLength = int(std::min(name.size(), sizeof v.name));
      if (!data_member_name()) return false;
    }
  }
  afterValue = false;
  commaSeparator = false;
  return true;
}

// ";" after an output expression of a DATA section: the expression's code
// moves out of the model's code into the output-expression store, where the
// generator never sees it, and the statement's record joins the output queue.
bool Frame::data_output_expression_end() {
  if (!pop_operators()) return false;
  if (depth > 0 || parens > 0 || loopCount > 0) {
    error = parens > 0 ? 2 : 1;
    return false;
  }
  if (rel != kUnset) {
    error = 199;
    return false;
  }
  const int from = output.exprStart;
  if (from < 0 || wa->code_used <= from) {
    error = 1;
    return false;
  }
  std::vector<int32_t> words(code() + from, code() + wa->code_used);
  int number = 0;
  if (outq_add_expression(heap, wa, words.data(), int(words.size()), number) != 0) {
    error = 41;
    return false;
  }
  wa->code_used = from;
  if (!out_step(out_expression_end(heap, wa, output, closingItems, number))) return false;
  state = 67;
  lastCode = -1024;
  return true;
}

// The values of a data statement, or the members of the set on its left,
// read from host memory, fed to the statement's columns in record order.
bool Frame::data_pointer_input() {
  const int m = int(lhs.size());
  if (m == 0) {
    error = 134;
    return false;
  }
  if (lhsKind[0] == 1) {
    if (m != 1) {
      error = 274;
      return false;
    }
    std::vector<std::string> names;
    int r = 0, target = lhsNumber[0];
    getpntrset_(heap, wa, std::max(1, set_dim(target)), linkArgs, 1, &target, names, r);
    if (r != 0) {
      static const int kError[] = {0, 274, 41, 144, 30};
      error = r >= 1 && r <= 4 ? kError[r] : 274;
      return false;
    }
    for (const std::string &name : names) {
      std::memset(v.name, ' ', sizeof v.name);
      std::memcpy(v.name, name.data(), std::min(name.size(), sizeof v.name));
      v.nameLength = int(std::min(name.size(), sizeof v.name));
      if (!data_member_name()) return false;
    }
  } else {
    std::vector<int> classes;
    for (int k : lhsKind) {
      if (k != 4 && k != 5) {
        error = 134;
        return false;
      }
      classes.push_back(k == 4 ? 4 : 0);
    }
    std::vector<double> values;
    int r = 0;
    getpntrd_(heap, wa, m, linkArgs, lhsNumber.data(), classes.data(), values, r);
    if (r != 0) {
      error = r == 2 ? 41 : r == 3 ? 6 : 134;
      return false;
    }
    // Target order back to the statement's record order.
    const int64_t L = int64_t(values.size()) / m;
    if (L * m != int64_t(values.size())) {
      error = 6;
      return false;
    }
    for (int64_t i = 0; i < L; ++i)
      for (int j = 0; j < m; ++j) {
        v.number = values[size_t(j * L + i)];
        negate = 0;
        if (!data_number()) return false;
      }
  }
  afterValue = false;
  commaSeparator = false;
  ++wa->compile.volatileReferenceCount;
  return true;
}

}  // namespace

void cmpexptvr_(int32_t *heap, EngineWorkArea *wa, int &state, int &errorColumn, int &calcStatement,
                int &procedureStatement, int &inSubmodel, int outlineLevel, int &threadSafe, int &error) {
  calcStatement = 0;
  threadSafe = 1;
  error = 0;
  Frame f(heap, wa, state, errorColumn, calcStatement, procedureStatement, inSubmodel, outlineLevel, threadSafe,
          error);
  f.run();
  if (error < 0) error = 0;
}
