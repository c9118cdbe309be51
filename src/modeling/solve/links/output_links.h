// The output side of the data links: the queue of compiled output statements
// of DATA sections and its runner, export tables and their text writer, the
// host-memory pointer link, the two-dimensional table writer, and the small
// value accessors and list tables hosts read model results through.
//
// The output-operation queue is the one record layout the compiler writes
// and runoutops_ reads. Every record lies in the work area's word stream
// (output_stream_block); output_op_end_block holds, per record, the index of
// its last word. Texts inside a record are one character per word ending in
// a word 0. A record begins with the link kind and a count n; the third word
// selects the form:
//   object list   kind, n, n object references, n item types, the kind's tail
//   status item   kind, code -1..-5, the kind's tail (n negative: no refs/types)
//   expression    kind, n, -2, expression number (in the expression store),
//                 the kind's tail: text the file name and mode word, host
//                 memory the pointer-index text, database the data source,
//                 the table and n column names
//   table         1, 0, -3, set, attribute position, form 1..4, order words,
//                 column count word, file name, mode word
// Tails: text (kind 1) the file name and one mode word ('A'/'a' append);
// workbook (2, 4) the workbook name, kind 4 one more text, the range names
// ended by an empty text; database (3) data source, table, column names ended
// by an empty text; host memory (5) the pointer-index text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "modeling/engine/work_area.h"

struct EngineEnv;

// ---- Output-operation queue ----------------------------------------------------
enum OutputLinkKind : int {
  kOutLinkNone = 0,
  kOutLinkText = 1,
  kOutLinkSheet = 2,
  kOutLinkDatabase = 3,
  kOutLinkWorkbook = 4,
  kOutLinkPointer = 5,
};
constexpr int kOutFormExpression = -2;
constexpr int kOutFormTable = -3;
constexpr int kOutModeCreate = 'W';   // mode word when no mode was given

// Appends one record (its words) to the queue and enters its end; 0, or 1
// when the heap cannot hold it (the queue is unchanged then).
int outq_append_record(int32_t *heap, EngineWorkArea *wa, const std::vector<int32_t> &words);
// Appends the code of one output expression to the work area's expression
// store; its number (1-based) in `number`. 0, or 1 when the heap cannot hold
// it. The words of expression e are first..last of output_expr_code_block.
int outq_add_expression(int32_t *heap, EngineWorkArea *wa, const int32_t *code, int words, int &number);
bool outq_expression_bounds(int32_t *heap, EngineWorkArea *wa, int e, int &first, int &last);
// Appends a text, one character a word, and its word 0 to a record.
void outq_put_text(std::vector<int32_t> &words, const char *text, int length);
// Word k (1-based) of the stream; record k's first word index and last.
int outq_word(int32_t *heap, EngineWorkArea *wa, int k);
void outq_record_bounds(int32_t *heap, EngineWorkArea *wa, int record, int &first, int &last);
// Reads the text that starts at word k (at most room - 1 characters kept);
// k moves past its word 0. Returns the text's length.
int outq_read_text(int32_t *heap, EngineWorkArea *wa, int &k, int last, char *out, int room);
// Appends a text literal and its NUL to the literal store; position of its
// first character (1-based) in `position`. 0, or 2 when out of memory.
int storelt_(int32_t *heap, EngineWorkArea *wa, const char *text, int length, int &position);
// The literal that starts at position p.
std::string literal_text(int32_t *heap, EngineWorkArea *wa, int p);

// Runs every queued record after a solve; status 0 when all ran (codes of
// the output runner otherwise, message 134 printed).
void runoutops_(int32_t *heap, EngineWorkArea *wa, int &status);
// Number of texts of a name list that starts at word `start`, ended by an
// empty text.
int nrangelistcount_(int32_t *heap, EngineWorkArea *wa, int start);
// Position (1-based) of the first line feed among characters from..to of
// text, to + 1 when there is none.
int findnextbreak_(const char *text, int from, int to);

// ---- Export tables ----------------------------------------------------------------
enum ExportItemType : int {
  kItemScalarValue = 0, kItemScalarDual = 1, kItemScalarRangeUp = 2, kItemScalarRangeDown = 3,
  kItemAttrValue = 4, kItemAttrDual = 5, kItemAttrRangeUp = 6, kItemAttrRangeDown = 7,
  kItemRowSlack = 8, kItemRowDual = 9, kItemRowRangeUp = 10, kItemRowRangeDown = 11,
  kItemSet = 12, kItemText = 13, kItemRowMembers = 14,
  kItemAttrLower = 15, kItemAttrUpper = 16, kItemAttrType = 17, kItemAttrClass = 18,
  kItemScalarLower = 19, kItemScalarUpper = 20, kItemScalarType = 21, kItemScalarClass = 22,
  kItemRowType = 23, kItemRowClass = 24, kItemFullName = 25, kItemNumber = 26,
};
// Special items, passed as a negative item count.
enum : int { kItemStatus = -1, kItemIterations = -2, kItemRunTime = -3, kItemBound = -4, kItemVersion = -5 };
// The engine's version number as special item -5 reports it.
constexpr double kEngineVersionNumber = 19.0;

// A grid of number and text cells, one row per element of the listed objects.
struct ExportTable {
  int rows = 0, columns = 0;
  std::vector<int> cellKind;       // rows x columns: 1 number, 2 text
  std::vector<int64_t> cellPos;    // index in numbers, or first character in text (0-based)
  std::vector<int> itemColumns;    // columns each item produced
  std::string text;                // texts, each ended by a NUL
  std::vector<double> numbers;
  std::vector<int> width;          // longest text of each column, 0 numbers only
};
// One output item: the object's name (or literal text, or the integer's
// position for type 26) and its type.
struct ExportItem {
  std::string name;
  int type = 0;
};
// Builds the table of n items, or of one special item when n is -5..-1.
// Status 0; 2 unknown name (left in ScratchText), 3 memory, 4 duals off,
// 5 ranges of a substituted family, 6 row lookup failed, 7 lengths differ
// (the two names in MessageText1), 8 ranges off.
void buildexporttable_(int32_t *heap, EngineWorkArea *wa, int n, const std::vector<ExportItem> &items, int flags,
                       ExportTable &table, const std::vector<int> &values, int &status);
// Writes the table of the items as text lines to the file (empty name: the
// output stream). headerMode < 0 none, 1 labels from the item names, else
// from headerLabels (32 characters an item). Status 0; 1 cannot open; 2..8
// as buildexporttable_. reportErrors bit 0 prints the failure's message.
void exportf4_(int32_t *heap, EngineWorkArea *wa, const char *fileName, int n, const std::vector<ExportItem> &items,
               int mode, int headerMode, const char *headerLabels, int flags, std::vector<int> &headerLines,
               int &headerLineCount, int &outputLineCount, int reportErrors, const std::vector<int> &values,
               int &status);
// @TEXT output of n (object, item type) pairs as a table to the file (empty:
// the output stream); the export writer's status, its message not printed.
int textwriteobjects_(int32_t *heap, EngineWorkArea *wa, const std::string &file, char mode, const int *pairs, int n);
// The message of an export-table failure status 2..8.
int export_status_message(int status);

// ---- Row families and the language status -------------------------------------------
struct RowFamilyInfo {
  std::vector<int> rows;
  std::vector<double> slack, dual, rangeUp, rangeDown;
};
// Rows of family f with their values. 0; 1 no such family; 2 memory; 3 more
// than 32 index positions; 4 success with a row not in the solver model.
int getrownameinfo_(int32_t *heap, EngineWorkArea *wa, int family, RowFamilyInfo &info);
// Language status code 0..9 of the last solve.
void status_(EngineWorkArea *wa, int &code);
// A set's members as one text, each name part followed by the separator.
// 0; 1 memory; 2 set number outside 1..set_count.
int streamset_(int32_t *heap, EngineWorkArea *wa, int set, char separator, std::string &out);

// ---- Host memory pointer link ------------------------------------------------------
// The copy primitives (pointer_links.cpp): 0, or 1 when k is not a
// registered pointer (also when none was ever registered).
int putptrvals_(EngineEnv **slot, int k, int n, const double *values);
int putptrset_(EngineEnv **slot, int k, int n, const char *bytes);
int getptrvals_(EngineEnv **slot, int k, int n, double *values);
int getptrnames_(EngineEnv **slot, int k, int maxCount, int nameLength, char *names, int &stored, int &found);

// Run-time read of numbers into m targets (object numbers with their value
// kinds: -16003 scalar, -16005 attribute); values holds the m targets'
// entries and then the p pointer numbers. Result 0; 1 bad arguments or
// pointer; 2 memory; 3 lengths differ; 4 a pointer number that is not whole
// (MessageInt0 = it, truncated).
void pointerread_(int32_t *heap, EngineWorkArea *wa, const double *values, const int *objects, const int *kinds,
                  int m, int p, int &result);
// Compile-time read of numbers: the pointer numbers arrive as texts. The
// values come back in target order for the compiler to store.
void getpntrd_(int32_t *heap, EngineWorkArea *wa, int m, const std::vector<std::string> &pointerTexts,
               const int *objects, const int *classes, std::vector<double> &values, int &result);
// Compile-time read of a set's member names (64 characters each, packed).
// 0; 1 bad request or pointer; 2 memory; 3 set already defined; 4 count not
// a multiple of the dimension.
void getpntrset_(int32_t *heap, EngineWorkArea *wa, int dimension, const std::vector<std::string> &pointerTexts,
                 int m, const int *targets, std::vector<std::string> &names, int &result);
// Run-time write of m objects, given as (number, item type) pairs, to p
// pointers. Result 0..9 (see the executor's message map).
void pointerwrite_(int32_t *heap, EngineWorkArea *wa, const double *pointerNumbers, const int *pairs, int p, int m,
                   int &valueCount, int &result);
// Adds item j of J of object `name` to the transfer block (positions j,
// j + J, ...; 1-based). Prints its own messages; result 0 or 2..7.
void ptrput2_(int32_t *heap, EngineWorkArea *wa, std::vector<double> &block, const char *name, int type, int j,
              int J, int &lastPosition, int &result);
// Writes one special item (or one object) straight to pointer k.
void ptrput_(int32_t *heap, EngineWorkArea *wa, int k, const char *name, int type, int &result);
// Reads a pointer index text: 0 and the index, or 1 when it is not a whole
// number within 1..2147483640 (value truncated in `index`).
int parse_pointer_index(EngineWorkArea *wa, const char *text, int length, double tolerance, int &index);

// ---- Two-dimensional table writer ------------------------------------------------------
// Prints attribute `attr` (position within set s, 0 for the membership) with
// table positions in `order` (1-based dimensions), the last c across.
// status 0; 1 more than 48 dimensions (MessageInt0 = 48); 2 too narrow.
void writetable_(int32_t *heap, EngineWorkArea *wa, int s, int attr, const int *order, int c, std::FILE *unit,
                 int &lines, int &status);
int getmaxprimsetnamelength_(int32_t *heap, EngineWorkArea *wa, int s);
int getattrmaxtextlen_(int32_t *heap, EngineWorkArea *wa, int s, int attr);
bool incrementtuple_(int *tuple, const int *sizes, int n);
bool incrementtupleby_(int *tuple, const int *sizes, int n, int64_t step);
int parsesetname_(int32_t *heap, EngineWorkArea *wa, const char *text, char *name, int &length);

// ---- Attribute and row value accessors -------------------------------------------------
int getattrlength2_(int32_t *heap, EngineWorkArea *wa, int attr);
int getattrlength_(int32_t *heap, EngineWorkArea *wa, const char *name, int &attr);
void getattrvalues_(int32_t *heap, EngineWorkArea *wa, int attr, int flags, int &count, double *values, int &status);
void getattrnames_(int32_t *heap, EngineWorkArea *wa, int attr, char *names, int &capacity, int flags, int &count,
                   int &overflow);
int getrowlength_(int32_t *heap, EngineWorkArea *wa, const char *name, int &family);
void getrowvalues_(int32_t *heap, EngineWorkArea *wa, int family, int flags, int &count, double *values,
                   int &status);
void getrownames_(int32_t *heap, EngineWorkArea *wa, int family, char *names, int &capacity, int flags, int &count,
                  int &status);

// ---- List table builder ---------------------------------------------------------------
struct ListTable {
  int rows = 0, columns = 0;
  std::vector<int> cellKind;       // 0 text, 1 number
  std::vector<int64_t> cellPos;
  std::string text;
  std::vector<double> numbers;
  std::vector<std::string> headings;
};
bool buildlisttable_(int32_t *heap, EngineWorkArea *wa, int mode, const char *name, ListTable &table);

// ---- Model data the output links share ------------------------------------------------
namespace outlinks {
// Variable of element r (1-based) of attribute a.
int attr_variable(int32_t *heap, EngineWorkArea *wa, int a, int r);
// Members of the attribute's set.
int attr_length(int32_t *heap, EngineWorkArea *wa, int a);
// Name k of a name list, trailing blanks dropped.
std::string list_name(int32_t *heap, EngineWorkArea *wa, const NameHashTable &t, int k);
// Display name of a variable or row.
std::string variable_name(int32_t *heap, EngineWorkArea *wa, int v, int room);
std::string row_name(int32_t *heap, EngineWorkArea *wa, int r, int room);
// Name of member m of set s (a primitive set), and the dimension of s.
std::string member_name(int32_t *heap, EngineWorkArea *wa, int s, int m);
int set_dimension(int32_t *heap, EngineWorkArea *wa, int s);
// The primitive set at position i (0-based) of s (s itself when primitive).
int set_primitive(int32_t *heap, EngineWorkArea *wa, int s, int i);
int set_size(int32_t *heap, EngineWorkArea *wa, int s);
// One member's names, one per dimension.
std::vector<std::string> member_names(int32_t *heap, EngineWorkArea *wa, int s, int m);
double var_double(int32_t *heap, EngineWorkArea *wa, int block, int v);
// The name of an output item's object by its item type (the literal's text
// for type 13); empty for a type without a name table.
std::string item_name(int32_t *heap, EngineWorkArea *wa, int type, int ref);
int var_int(int32_t *heap, EngineWorkArea *wa, int block, int v);
}  // namespace outlinks
