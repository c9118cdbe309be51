// Text data links: the reader of text data files and console answers
// (@TEXT on the right of a data statement, @READLN, @READRM, @INPUT), the
// list of open text data files it keeps between reads, the storing of link
// values into sets and variables that every link shares, and the writer of
// @TEXT on the left of a statement.
//
// Link routines never print: they answer a small result code and leave the
// names and numbers a message needs in the work area's message fields; the
// caller turns the code into a numbered message or an execution error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "modeling/engine/work_area.h"

// Argument kinds of the executor's value stack that the links receive.
constexpr int kLinkArgNumber = -16000;
constexpr int kLinkArgText = -16001;
constexpr int kLinkArgScalar = -16003;
constexpr int kLinkArgAttribute = -16005;
constexpr int kLinkArgSet = -16006;
constexpr int kLinkArgOmitted = -16009;

// Operation codes of the reads (the executor's codes of the statements).
constexpr int kLinkOpText = 143;
constexpr int kLinkOpReadln = 324;
constexpr int kLinkOpReadrm = 325;
constexpr int kLinkOpGet = 335;

// No fixed count of values: a set is read or an index set is not defined.
constexpr int64_t kLinkCountOpen = 2147483640;

// Column types of a read plan.
enum : int { kColumnSkip = 0, kColumnNumber = 3, kColumnPrimitiveName = 4, kColumnDerivedName = 5 };

// ---- Open text data files --------------------------------------------------------
// Slot of the open file of exactly that name, 0 when none is open.
int isfileopen_(EngineWorkArea *wa, const std::string &name);
// Takes a free slot for an opened file and makes it the newest; 0, or 1
// when every slot is in use.
int addfiletolist_(EngineWorkArea *wa, const std::string &name, std::FILE *handle, int &slot);
// The same for callers that pass a name and its length; the stream of a slot.
int isfileopen_(EngineWorkArea *wa, const char *name, int length);
int addfiletolist_(EngineWorkArea *wa, const char *name, std::FILE *handle, int length);
std::FILE *textfilehandle_(EngineWorkArea *wa, int slot);
// Closes the slot's file and gives the slot back.
void removefilefromlist_(EngineWorkArea *wa, int slot);

// ---- Token helpers --------------------------------------------------------------------
// Blank, comma, tab, line feed and carriage return.
bool iswhitespace_(char c);
// Removes every blank of a record marker and turns its letters to upper case.
std::string cleaneorstr_(const std::string &marker);
// Blanks out tabs and "!" comments (to the next ";") of a line; state is 1
// inside a comment and carries over to the next line.
void stripcommentsandtabs_(std::string &line, int &state, char commentChar);

// ---- Reading ------------------------------------------------------------------------
// Values a text read returns, in the order read.
struct TextReadValues {
  std::vector<double> numbers;
  std::vector<std::string> names;  // normalised member names
  int64_t skipped = 0;             // texts of skip columns
};

// Reads the values of one statement from a text file (or, for operation
// kLinkOpGet, from console answers to the prompt `source`). C columns with
// the types in `type`; E values expected (kLinkCountOpen: whole records);
// read mode 0 to the end, 1 at most lineLimit lines, 2 to the record marker.
// Result 0 success; 1 the file cannot be opened; 2 a read error; 3 invalid
// input; 4 wrong count (MessageInt2 = found, MessageInt1 = E); 5 more than E
// values (MessageInt1 = E); 6 the open-file list is full.
int getextd3_(int32_t *heap, EngineWorkArea *wa, int op, const std::string &source, int C, int64_t E,
              const std::vector<int> &type, int mode, const std::string &marker, int lineLimit, TextReadValues &out);

// Fills the n targets (refs and kinds of the executor's stack, entry n the
// file argument or the prompt) from a text source. Result codes 0 to 16 of
// the reader: 1 memory, 2 open, 3 read error, 4 internal, 5 mixed objects,
// 6 derived member not in its parent, 7 set memory, 8 null set, 9 invalid
// input, 10 count, 11 whole records, 12 too many values, 14 set defined
// twice, 15 index elements, 16 duplicate member.
int textread3_(int32_t *heap, EngineWorkArea *wa, int op, const int *refs, const int *kinds, int n, int mode,
               const std::string &marker, int lineLimit, int origin);

// Stores the records read into the n targets: a set's members, then the
// attributes' and scalars' numbers. Same result codes as textread3_.
int loaddatastmnt_(int32_t *heap, EngineWorkArea *wa, int n, int64_t records, const int *refs, const int *kinds,
                   TextReadValues &values, int origin, bool tableForm);

// ---- Storing link values --------------------------------------------------------------
// Store modes: 0 initial values (only where no data value is set), 1 data
// (fails on a fixed variable), 2 computed values (always stored).
// 0, or 1 under mode 1 when the variable is fixed already (MessageInt2).
int putval_(int32_t *heap, EngineWorkArea *wa, int variable, double value, int mode);
// One value per member of the attribute's index set, member by member.
int loadattr_(int32_t *heap, EngineWorkArea *wa, int attribute, const double *values, int64_t count, int mode);
// Numbers in one running order into scalars (type below 4) and attributes.
int loadem2_(int32_t *heap, EngineWorkArea *wa, const double *numbers, int64_t count, const int *objects,
             const int *types, int n, int mode);
// Defines set s from member names in record order (d names per member).
// 0; 1 memory; 2 s has members; 3 count not a multiple of d; 4 a name not
// in its parent set (MessageText2); 5 s cannot be allocated; 6 duplicate.
int loadset_(int32_t *heap, EngineWorkArea *wa, int s, const std::vector<std::string> &names, size_t first,
             size_t count);
// Records of Q values become Q runs of P values; nothing unless P, Q > 1.
void transpose_(std::vector<double> &block, int64_t P, int64_t Q);
// Text of a heap character block up to its NUL (at most text_line_width - 1
// characters).
std::string strfrmhp_(int32_t *heap, EngineWorkArea *wa, int block);
// Text of a heap character block from position start (1-based) up to its
// NUL, at most limit characters; empty for a handle that holds no block.
std::string tvr_heap_text(int32_t *heap, EngineWorkArea *wa, int block, int64_t start, int64_t limit);

// ---- Writing --------------------------------------------------------------------------
// First non-blank position (1-based) of text, length + 1 when there is none.
int nfirstchar_(const char *text, int length);
// Writes the values of the output item list (wa->eval_output) as running
// text to the file (empty name: the current output unit); append when mode
// is 'A' or 'a'. 0; 1 the file cannot be opened (MessageText1); 3 memory.
int textwritewithilist_(int32_t *heap, EngineWorkArea *wa, const std::string &file, char mode);
// @TEXT on the left of a statement: argument texts (file name, mode), and
// either no objects (the output item list is written) or the (object, item
// type) pairs, written as a table by the export writer.
int textwrite_(int32_t *heap, EngineWorkArea *wa, const int *argumentRefs, const int *pairs, int a, int n);

// The values of the output item list (wa->eval_output) as running text:
// texts as they stand, numbers through `number`. Each line ended by a line
// feed within `width` characters goes to `line` without its line feed;
// after the last value the rest goes in pieces of width - 2 characters.
void tvr_write_running_text(EngineWorkArea *wa, int width, const std::function<std::string(double)> &number,
                            const std::function<void(const std::string &)> &line);

// ---- Entry points of the other links ----------------------------------------------------
// Spreadsheet and database links.
void excelread_(int32_t *heap, EngineWorkArea *wa, const int *refs, const int *kinds, int n, int a, int storeMode,
                int &status);
void excelwrite_(int32_t *heap, EngineWorkArea *wa, const int *argumentRefs, const int *pairs, int a, int n,
                 const int *indexValues, int &status);
void odbcread_(int32_t *heap, EngineWorkArea *wa, const int *refs, const int *kinds, int n, int a, int storeMode,
               int &status);
void odbcwrite_(int32_t *heap, EngineWorkArea *wa, const int *argumentRefs, const int *pairs, int a, int n,
                const int *indexValues, int &status);
// The values of the output item list (wa->eval_output) written to database
// columns, row after row: args are the data source, the table and the
// column names. 0; 3 memory; 4 the back end failed (its text in
// MessageText1); 8 the values do not fill the columns evenly, or a column
// mixes texts and numbers (the table or column in MessageText2).
int odbcwriteitems_(int32_t *heap, EngineWorkArea *wa, const std::vector<std::string> &args);
// The R link: opening (0 when open), commands, reading one object, writing.
int initr_(EngineWorkArea *wa);
int _RTEVROQUERY(int64_t &context, int64_t &handle, const char *command);
void rread_(int32_t *heap, EngineWorkArea *wa, int target, int kind, int count, int caller, int pass,
            const char *name, int length, int &result);
void rwrite_(int32_t *heap, EngineWorkArea *wa, const int *argumentRefs, const int *pairs, int n, int a,
             int &result);
