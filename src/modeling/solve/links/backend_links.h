// The spreadsheet, database and statistics-package links: the operation
// tables through which they reach their back ends, the argument-list
// normalisers, the readers and writers, and the two export managers.
//
// Each back end is a table of operations. The library ships the empty tables
// (every transfer ends at its start-up check); tests install a table of their
// own through tvr_install_link_backends so the steps after start-up run. The
// engine code above the tables never knows which back end answers.
//
// Message fields: the links' "text argument" is MessageText2 (a file name)
// and their "second text argument" MessageText1 (a range, table, object or
// member name, or the back end's own message); the integer arguments 1 to 3
// are MessageInt0 to MessageInt2. That is how the numbered messages print them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modeling/engine/work_area.h"
#include "modeling/solve/links/text_links.h"

// ---- Back-end operation tables --------------------------------------------------

// Spreadsheet workbook operations. Each takes the link state word first.
// Texts are NUL-ended; results as the engine relies on them (0 success unless
// said otherwise; 3 start-up failure, 5 range not found, 6 out of memory,
// 7 range not contiguous, 8 buffer too small, any other a general failure).
struct SheetBackend {
  int (*init)(int64_t &state);  // non-zero when ready
  void (*exit)(int64_t &state);
  void (*active_workbook)(int64_t &state, char *name, int room);  // "" when none
  int (*open_file)(int64_t &state, const char *file);            // non-zero when open
  int (*range_info)(int64_t &state, const char *range, char *sheet, int sheetRoom, int &rows, int &firstColumn,
                    int &firstRow, int &columns);
  // Non-zero with the name of the sub-range of `width` columns from firstColumn.
  int (*build_range)(int64_t &state, const char *sheet, int rows, int firstColumn, int firstRow, int width,
                     char *name, int room);
  // Names of `width` characters, blank-padded; on 8 count is the number needed.
  int (*get_set)(int64_t &state, const char *range, char *names, int capacity, int width, int &count);
  int (*get_values)(int64_t &state, const char *range, double *values, int capacity, int &count, int &cells,
                    int &leftOut);
  int (*put_values)(int64_t &state, const char *range, const double *values, int count, int &cells);
  int (*put_set)(int64_t &state, const char *range, const char *names, int count, int width, int &cells);
  // Items of kind 1 are NUL-ended texts, of any other kind a double.
  int (*put_mixed)(int64_t &state, const char *range, int count, const int *kinds, const void *const *items,
                   int &cells, int &written);
  int (*cell_count)(int64_t &state, const char *range, int &cells);
};

// Database operations on a named data source. Each takes the link state word
// first; a positive status is a refusal with the reason in `message`.
// Column names are `columns` NUL-ended names back to back.
struct DatabaseBackend {
  void (*init)(int64_t &state);  // state non-zero when a connection object exists
  void (*select_source)(int64_t &state, const char *source, const char *user, const char *password, int &status,
                        char *message, int room);
  void (*end)(int64_t &state);
  void (*get_numbers)(int64_t &state, double *values, int capacity, const char *table, const char *columnNames,
                      int columns, int &count, int &needed, int &status, char *message, int room);
  void (*get_texts)(int64_t &state, char *names, int capacity, int width, const char *table,
                    const char *columnNames, int columns, int &count, int &needed, int &status, char *message,
                    int room);
  // Values row after row; `written` is a running count the back end adds to.
  void (*put_numbers)(int64_t &state, const double *values, int count, const char *table, const char *columnNames,
                      int columns, int &rows, int64_t &written, int filout, int &status, char *message, int room);
  void (*put_texts)(int64_t &state, const char *names, int count, int width, const char *table,
                    const char *columnNames, int columns, int &rows, int &written, int filout, int &status,
                    char *message, int room);
};

// Statistics-package (R) operations: every one takes the two link words.
// Results: 0 success, 1 no link, 2 R home not defined, 3 R library not found,
// 5 object not numeric, any other a failed call.
struct RBackend {
  int (*init)(int64_t &state, int64_t &handle);
  int (*query)(int64_t &state, int64_t &handle, const char *command);
  // Number of dimensions and of elements; lengths filled when not null.
  int (*dimensions)(int64_t &state, int64_t &handle, const char *object, int &dims, int64_t &count, int *lengths);
  int (*numeric)(int64_t &state, int64_t &handle, const char *object, double *values, int64_t count);
  int (*text_size)(int64_t &state, int64_t &handle, const char *object, int64_t &count, int64_t &characters);
  // The strings back to back, each NUL-ended.
  int (*text)(int64_t &state, int64_t &handle, const char *object, char *characters, int64_t room, int64_t count);
  int (*put_numeric)(int64_t &state, int64_t &handle, const char *object, const double *values, int dims,
                     const int *lengths);
  int (*put_strings)(int64_t &state, int64_t &handle, const char *object, const char *names, int count,
                     int width);
  int (*na_real)(int64_t &state, int64_t &handle, double &value);
  int (*last_error)(int64_t &state, int &length, char *text);
  void (*remove)(int64_t &state, int64_t &handle);
};

// The tables the library ships: every operation does nothing.
const SheetBackend &tvr_empty_sheet_backend();
const DatabaseBackend &tvr_empty_database_backend();
const RBackend &tvr_empty_r_backend();
// The tables in use; a null pointer puts the empty table back. Process-wide,
// as a platform's back end would be; for tests.
void tvr_install_link_backends(const SheetBackend *sheet, const DatabaseBackend *db, const RBackend *r);
const SheetBackend &tvr_sheet_backend();
const DatabaseBackend &tvr_database_backend();
const RBackend &tvr_r_backend();

// Engine-side entries of the back ends.
int xlxinit_(EngineWorkArea *wa);
void xlxexit_(EngineWorkArea *wa);
void odbcinit_(EngineWorkArea *wa);

// ---- Message fields ----------------------------------------------------------------
inline char *link_text_arg(EngineWorkArea *wa) { return wa->MessageText2; }
inline char *link_text_arg2(EngineWorkArea *wa) { return wa->MessageText1; }
void tvr_link_set_text(char *slot, const std::string &text);

// ---- Argument lists ------------------------------------------------------------------
// An argument list lives in two heap blocks: the characters of the arguments,
// each ended by NUL, and the 1-based end position of each. These read a list
// out and put a new one in place of the old (false, old list kept, on no room).
std::vector<std::string> tvr_link_args_read(int32_t *heap, EngineWorkArea *wa, int endsBlock, int textBlock,
                                            int count);
bool tvr_link_args_write(int32_t *heap, EngineWorkArea *wa, const std::vector<std::string> &args, int &endsBlock,
                         int &textBlock, int &count, int &endsSize, int &textSize);
// Builds a list from the executor's argument blocks (each a NUL-ended text).
bool tvr_link_args_from_blocks(int32_t *heap, EngineWorkArea *wa, const int *blocks, int argCount, int &endsBlock,
                               int &textBlock, int &count, int &endsSize, int &textSize);

// Entries of a spreadsheet object list after collapsing derived sets.
struct LinkEntries {
  std::vector<int> object, itemType, width;
};

bool getopenwbname_(EngineWorkArea *wa, char *name, int room);
void ssargs4_(int32_t *heap, EngineWorkArea *wa, int mode, int n, int &endsBlock, int &textBlock, int &ntxtlit,
              int &endsSize, int &textSize, const int *objects, const int *itemTypes, const int *aux,
              const int *shapes, LinkEntries &entries, int &entryCount, int &status);
void ssargs_(int32_t *heap, EngineWorkArea *wa, int setMode, int n, int &endsBlock, int &textBlock, int &ntxtlit,
             int &endsSize, int &textSize, const int *objects, const int *itemTypes, int flags, int &status);
// Database lists: on return [data source, table, column 1..c] with the 1-based
// positions of the source, the table and the first column in the new text.
void odbcarg3_(int32_t *heap, EngineWorkArea *wa, int mode, int n, int &endsBlock, int &textBlock, int &ntxtlit,
               int &endsSize, int &textSize, const int *objects, const int *itemTypes, int &sourcePos,
               int &tablePos, int &columnPos, int &columns, int &status);
void odbcargs_(int32_t *heap, EngineWorkArea *wa, int mode, int n, int &endsBlock, int &textBlock, int &ntxtlit,
               int &endsSize, int &textSize, const int *objects, const int *itemTypes, int &sourcePos,
               int &tablePos, int &columnPos, int &columns, int &status);
// Narrows the object list (n, objects, itemTypes) to the objects given columns.
void odbcarg2_(int32_t *heap, EngineWorkArea *wa, int mode, int columnMode, int commonSet, int &n, int &endsBlock,
               int &textBlock, int &ntxtlit, int &endsSize, int &textSize, int *objects, int *itemTypes,
               int &sourcePos, int &tablePos, int &columnPos, int &columns, int &status);

// Name of object `index` from the name table of its item type; "" when none.
std::string tvr_link_object_name(int32_t *heap, EngineWorkArea *wa, int itemType, int index);
// Number of parent sets of set s (0 for a primitive set).
int tvr_link_set_dim(int32_t *heap, EngineWorkArea *wa, int s);

// ---- Spreadsheet, database and R links ------------------------------------------------
// The entry points the statement executor calls (excelread_, excelwrite_,
// odbcread_, odbcwrite_, initr_, rread_, rwrite_, _RTEVROQUERY) are declared
// with the executor's other link routines in text_links.h. Their object lists
// hold the object numbers followed by the argument text blocks (readers), or
// (object, item type) pairs beside the argument blocks (writers); a writer
// with no objects writes the pending output items.

// ---- Database link -------------------------------------------------------------------
// Status 0 ready; 1 no room; 2 the back end refused the data source; 3 the
// back end made no connection object. Failures leave their text in MessageText1.
void initdbs_(int32_t *heap, EngineWorkArea *wa, const char *source, int length, int &status);
void exitdbs_(EngineWorkArea *wa);
void itcomp_(int32_t *heap, EngineWorkArea *wa, const char *name, int length, int &equal);
void dbuser_(EngineWorkArea *wa, int mode, char *user, char *password);
// Column descriptors: kind (0 values, 4 primitive members, 5 a component of
// derived members), attribute or set number, first element, stride.
void loademx_(int32_t *heap, EngineWorkArea *wa, const int *kinds, const int *numbers, const int *firsts,
              const int *strides, const char *names, const double *values, int rows, int columns, int storeMode,
              int &status);

// ---- Export managers -----------------------------------------------------------------
void exportx_(int32_t *heap, EngineWorkArea *wa, const char *file, int numran, const char *kattr, int nranges,
              const char *krng, const int *iatend, const int *irnend, const int *itemTypes, int flags,
              const int *indexValues, int &status);
void odbcexp_(int32_t *heap, EngineWorkArea *wa, int npairs, const char *kodbc, int lenodbc, const char *ktable,
              int lentab, const char *kattr, const char *kcol, const int *itemTypes, int flags,
              const int *indexValues, int &status);
void olerep_(EngineWorkArea *wa, const char *file, int nranges, const char *names, const int *ends, int found,
             int mismatches, int transferred);
void odbcrep_(EngineWorkArea *wa, const char *kodbc, int lenodbc, const char *ktable, int lentab, int columns,
              const char *kcol, int modelLength, int databaseLength);
void loadname_(int k, const char *characters, const int *ends, char *buffer, int &length);
void xtrstr_(const char *text, char *buffer, int &length);

// ---- Statistics-package (R) link -----------------------------------------------------
// The order conversions between member order and R order: 0, or 1 without room.
int rowmajororder_(int32_t *heap, EngineWorkArea *wa, int d, const int *lengths, const double *source,
                   std::vector<double> &out);
int colmajororder_(int32_t *heap, EngineWorkArea *wa, int d, const int *lengths, const double *source,
                   std::vector<double> &out);
void legalchar_(char &out, char c);
void shiftchar_(char &out, char c);

// ---- Numbered messages of link results -------------------------------------------------
// The message number a caller raises for a link's status; -1 for success.
enum class LinkCall { SheetRead, SheetWrite, DbRead, DbWrite, RStart, RRead, RWrite };
int tvr_link_message(LinkCall call, int status);
// Raises the numbered message of a failed link call (nothing for status 0).
void tvr_link_report(int32_t *heap, EngineWorkArea *wa, LinkCall call, int status);

// The first element and stride of an attribute over its set (false for no
// attribute).
bool tvr_link_attr_layout(int32_t *heap, EngineWorkArea *wa, int attr, int &set, int &first, int &stride);
