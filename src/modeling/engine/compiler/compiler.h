// The model compiler: the compile driver with its recompile test, the source
// reader and lexer, the table-driven statement compiler of the modelling
// language, the compiler of the solver-native row syntax, and the listing of
// compiled code. The compiled model is the ExpressionCode of the work area:
// code_block holds 4-byte instruction words (code_used of them), code_ptr_block
// the 1-based first word of each expression (code_ptr_count expressions, plus
// one entry past the last) and code_flag_block 1 where an expression may be
// evaluated concurrently.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "modeling/engine/work_area.h"

// Engine codes named by their listing mnemonics.
enum EngineCode : int32_t {
  OP_ALLDIFF = -67, OP_BLOCKROW = -65, OP_STOPGEN = -63, OP_BEGINGEN = -62, OP_PRIORITY = -61,
  OP_SPDISTTABLE = -60, OP_BEGSUBSCR = -59, OP_ENDSUBSCR = -58, OP_LINEMARK = -16, OP_NOPCLOSE = -15,
  OP_SUBND = -14, OP_SLBND = -13, OP_WARN = -12, OP_BIN = -11, OP_FREE = -10, OP_BND = -8, OP_ROWNAME = -7,
  OP_GIN = -6, OP_BEGCND = -5, OP_ENDCND = -4, OP_BEGFOR = -3, OP_ENDFOR = -2, OP_BEGROW = -1, OP_ENDROW = 0,
  OP_PUSHN = 1, OP_PUSHV = 2, OP_PUSHS = 3, OP_PUSHX = 4, OP_PUSHZ = 5, OP_SETUP = 6, OP_GETNEXT = 7,
  OP_GOTO = 8, OP_IFGOTO = 9, OP_POPSET = 10, OP_PUSHINF = 11, OP_PUSHATX = 12, OP_PUSHSTR = 13,
  OP_WRITEFOR = 14, OP_PUSHSETN = 15, OP_PUSHSR = 16, OP_NEGATE = 21, OP_NOT = 22, OP_ADD = 31, OP_SUB = 32,
  OP_MUL = 33, OP_DIV = 34, OP_POW = 35, OP_CMPEQ = 36, OP_AND = 42, OP_MAX = 44, OP_MIN = 45, OP_IN = 79,
  OP_INDEX = 95, OP_PSHATREF = 155, OP_PSHSTREF = 156, OP_SIZE = 161, OP_DUPETOS = 162,
  OP_CONVEXROW = 250, OP_QCONVEXROW = 251, OP_CONCAVEROW = 252
};

// Row types written after ENDROW.
enum { ROW_MIN = -2, ROW_GE = -1, ROW_EQ = 0, ROW_LE = 1, ROW_MAX = 2, ROW_DECL = 3, ROW_CALC = 4 };

// ---- Tables of the language -------------------------------------------------
constexpr int kTokenCount = 363;
constexpr int kStateCount = 166;
// Text of token t (1..363) and its length.
const char *cmp_token_text(int t, int &length);
// Admissible tokens of parser state s and their next states.
int cmp_state_tokens(int s, const short *&tokens, const short *&next);
int cmp_token_code(int t);         // engine code, -1000 when none
int cmp_token_args(int t);         // required argument count, -1 any; t >= 44
int cmp_token_model_ok(int t);     // 1 when admissible in a model statement; t >= 44
int cmp_token_parallel_ok(int t);  // 1 when thread-safe
// Mnemonic of an engine code, "" outside -67..336.
const char *cmp_mnemonic(int code);
// Words an instruction at position p of code occupies (0 for an unknown code).
int cmp_instruction_words(const int32_t *code, int p);

// ---- Compile driver -----------------------------------------------------------
int compile_(int32_t *heap, EngineWorkArea *wa, int outlineLevel);
int needtocompile_(int32_t *heap, EngineWorkArea *wa);
void cinit_(int32_t *heap, EngineWorkArea *wa, int &err);
int markasvarkomodel_(EngineWorkArea *wa);
void savet_(int32_t *heap, EngineWorkArea *wa, const char *text, int length, int &err);
void gettitle_(int32_t *heap, EngineWorkArea *wa, std::string &out);
void printt_(int32_t *heap, EngineWorkArea *wa, std::FILE *unit, int style);

// The statement compilers: one unit per call.
void cmpexptvr_(int32_t *heap, EngineWorkArea *wa, int &state, int &errorColumn, int &calcStatement,
                int &procedureStatement, int &inSubmodel, int outlineLevel, int &threadSafe, int &error);
void cmpexpvrk_(int32_t *heap, EngineWorkArea *wa, int &state, int &errorColumn, int &result);


// ---- Source reader --------------------------------------------------------------
// Resets the reader to the start of the model text.
void cmp_reader_reset(EngineWorkArea *wa);
// Refills the line buffer; err 0 or 1..4.
void filbuf_(int32_t *heap, EngineWorkArea *wa, int &err);
// Next non-blank character of the line buffer from BUFFPTR, skipping comments
// and line markers (which set currentLine); a blank at the end. Advances
// BUFFPTR past it.
char cmp_next_char(EngineWorkArea *wa);
// The same without consuming.
char cmp_peek_char(int32_t *heap, EngineWorkArea *wa);
// Closes every include file of the compile.
void cmp_close_includes(EngineWorkArea *wa);
// Line markers.
void i2put_(int value, char *bytes);
void i2xtr_(const char *bytes, int &value);

// ---- Lexer ----------------------------------------------------------------------
struct LexValue {
  double number = 0;
  int integer = 0;
  char name[65] = {};
  int nameLength = 0;
  char text[801] = {};
  int textLength = 0;
  int start = 0;      // line-buffer position where the token began
  int truncated = 0;  // the number was cut to the limit
};
// Tries the admissible tokens in order: k >= 1 the k-th matched, 0 none, -1
// end of text. err: a reader error 1..4.
int getsym_(int32_t *heap, EngineWorkArea *wa, const short *list, int n, LexValue &v, int noNumbers, int &err);
// The same over explicit token texts ("!1" a number, "!2" a name, ...).
int cmp_lex(int32_t *heap, EngineWorkArea *wa, const char *const *texts, const int *lengths, int n, LexValue &v,
            int noNumbers, int &err);
// Reads a number from text at pos; status 0 read, 1 none, 2 read and truncated.
int txt2np_(EngineWorkArea *wa, const char *text, int &pos, int length, int native, double &value);
// Reads a text token ("!3"); length 0 when none.
void getmst_(int32_t *heap, EngineWorkArea *wa, char *text, int &length);

// ---- Implicit member lists --------------------------------------------------------
// Adds the members of the range from the set's first member (already
// registered) to `last` to primitive set s. 0, 1 invalid range, 2 memory, 3
// too large.
int iterateset_(int32_t *heap, EngineWorkArea *wa, int s, const char *last, int lastLength);
// Gives primitive set s the generated members 1..m.
int gendefprimset_(int32_t *heap, EngineWorkArea *wa, int s, int m);

// ---- Object view and outline ------------------------------------------------------
// Rebuilds the object view of the compiled model; 1 when a block cannot grow.
int buildobjvw_(int32_t *heap, EngineWorkArea *wa);
int addobjtoobjvw_(int32_t *heap, EngineWorkArea *wa, int type, int level, const char *text, int length);
int getobjvwcount_(EngineWorkArea *wa);
// Type, level and text (at most 255 characters and a NUL); -1, -1, "" out of range.
void getobjvwobj_(int32_t *heap, EngineWorkArea *wa, int index, int &type, int &level, char *text);
void trimobjvwmem_(int32_t *heap, EngineWorkArea *wa);
void deleteobjvw_(int32_t *heap, EngineWorkArea *wa);
// Records nothing: no caller asks for outline objects.
int addobjtooutline_(int32_t *heap, EngineWorkArea *wa, int type, int level, int third, const char *text, int length);
int appendtolastoutlineobject_(int32_t *heap, EngineWorkArea *wa, const char *text, int length);
int getoutlobjcount_(EngineWorkArea *wa);
void getoutlobj_(int32_t *heap, EngineWorkArea *wa, int index, int &type, int &level, int &third, char *text);
void trimoutlinemem_(int32_t *heap, EngineWorkArea *wa);

// ---- Listing and displays -----------------------------------------------------------
void intran_(int32_t *heap, EngineWorkArea *wa, int block, int first, int last);
void shoins_(int32_t *heap, EngineWorkArea *wa);
void shoset_(int32_t *heap, EngineWorkArea *wa);
// The procedure display: each procedure with its argument count, first
// code position and argument names.
void shoprocs_(int32_t *heap, EngineWorkArea *wa);

// ---- Set member checks ------------------------------------------------------------
int duplicatesetmembersfound_(int32_t *heap, EngineWorkArea *wa, int primitiveOnly);
// Reports (message 146) up to three primitive members named like other model objects.
void chkdup_(int32_t *heap, EngineWorkArea *wa);

// ---- Small helpers shared by the compilers ------------------------------------------
// Appends words to the code block, growing it; false when the heap is full.
bool cmp_emit(int32_t *heap, EngineWorkArea *wa, int32_t word);
bool cmp_emit_double(int32_t *heap, EngineWorkArea *wa, double value);
bool cmp_emit_text(int32_t *heap, EngineWorkArea *wa, const char *text, int length);
bool cmp_grow_code(int32_t *heap, EngineWorkArea *wa, int needed);
// A new scalar variable; its number, 0 when the tables cannot grow.
int cmp_new_scalar(int32_t *heap, EngineWorkArea *wa, const char *name, int length);
void dp2int_(double value, int32_t *words);
double int2dp_(const int32_t *words);
