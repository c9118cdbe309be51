// Internal interface of the file-based LP solver: the block reader over an
// MPS file and its section readers, the column lists with their selection
// and merge operations, the solver's solution record and the binary solution
// file. The exported entry points (VQsolveFileLP, VQreadSolutionFileLP and
// the sparse-vector store) are declared in varko.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "varko.h"

struct HashTable;
struct Model;

// ---- Block reader and MPS section readers (sprint_filereader.cpp) --------

// One reader over one open file; several may be open on the same file, each
// with its own position. A block always ends with a newline and holds whole
// lines, so a line just read can be pushed back by moving the position.
struct DataBlock {
  FILE *pFile = nullptr;
  std::string pszBuffer;       // current block
  int64_t nLength = 0;         // bytes in the block
  int64_t nPosition = 0;       // next unread byte
  int64_t lLineCount = 0;      // lines consumed so far
  int nEndOfFile = 0;          // end of file met while reading a block
  int nBlockSize = 4096;       // bytes requested per block (lines are never split)
  int64_t lastLineStart = -1;  // start of the line read last, for pushing it back
  int nFixedFormat = 0;        // data lines are split by the fixed-MPS fields
};

// Bounds of one column collected from the BOUNDS section.
struct SprintBound {
  double lower = 0.0;
  double upper = 1e30;
  int mandatory = 0;
};
using SprintBoundMap = std::unordered_map<std::string, SprintBound>;

int DataBlockMalloc(DataBlock **blocks, int count);
void VQIinitializeDataBlock(DataBlock *block);
void VQIdeleteDataBlock(DataBlock *block);
// Opens a reader on the file ("r") and reads its first block. 0, 2002, 2001.
int VQIopenDataBlock(DataBlock *block, const char *path);
void VQIcloseDataBlock(DataBlock *block);
// Reads the next block. 0, 2597 (already at the end of the file) or 2001.
int VQIreadBlockOfLines(DataBlock *block);
// The next line without its newline. 0, or 2597 when the file has no more
// lines (the caller decides whether that ends a scan or is an error).
int VQInextLine(DataBlock *block, std::string_view *line);
// Gives back the line read last; it is read again by the next VQInextLine.
void VQIpushBackLine(DataBlock *block);
// Splits a line into tokens: runs of bytes above 32 (as signed characters)
// separated by spaces; any other byte at or below 32 ends the tokens.
// At most `maxTokens` are kept; the result is the number found (up to
// maxTokens + 1, so one extra token can be detected).
int VQIsplitTokens(std::string_view line, std::string_view *tokens, int maxTokens, bool skipAllWhite = false);
// True for a comment or blank line.
bool VQIisCommentLine(std::string_view line, bool skipAllWhite = false);
// Passes over lines until one whose first token equals `tag`. 0 or 2597.
int VQIskipToTag(DataBlock *block, const char *tag);

// Checks the section tags of the file in one pass. *fixedFormat (may be
// null) becomes 1 when every data line fits the fixed-MPS field layout, so
// names with spaces and blank set names are read by their fields. Progress
// lines go to the model's log when `logCond` is set.
int VQIcheckForMandatoryTags(const char *path, int *fixedFormat = nullptr, pVQmodel model = nullptr,
                             int logCond = 0);
// Splits a line of a section: by the fixed-MPS fields when the reader is in
// fixed mode and the line is a data line (blank first column), else as
// VQIsplitTokens does. Fixed fields give the type field when it is not
// blank, then the name and value fields up to the last non-blank one; a
// blank name field gives an empty token.
int VQIsplitLine(const DataBlock *block, std::string_view line, std::string_view *tokens, int maxTokens,
                 bool skipAllWhite = false);
// ROWS section. Row names go to `rowNames`, row types (L, G, E) to
// `rowTypes`; the objective row name to `objName`.
int VQIgetConstraintInfoFromMpsFile(DataBlock *block, std::string *objName, int *nRows,
                                    std::vector<std::string> *rowNames, std::vector<char> *rowTypes,
                                    int *nEqRows, int64_t *errLine);
int VQIgetNextColumnNameFromFile(DataBlock *block, const std::string &objName, HashTable *rows,
                                 std::string *colName, int *endFlag, int64_t *nNonzeros, double *objCoef,
                                 int64_t *errLine);
int VQIgetNoOfColumns(DataBlock *block, const std::string &objName, HashTable *rows, int64_t *nCols,
                      int64_t *nNonzeros, double *maxAbsObj, int64_t *errLine);
// RHS section. *rangesFollow (may be null) becomes 1 when a RANGES
// section follows, which VQIgetRangesInfoFromMpsFile then reads.
int VQIgetRhsInfoFromMpsFile(DataBlock *block, HashTable *rows, int nRows, const std::string &objName,
                             double *rhs, double *objConst, int *boundsFollow, int64_t *errLine,
                             int *rangesFollow = nullptr);
// RANGES section, after its header: the range value of each row (0 for a
// row without one) and the rows given a range (flags, 1 each). Entries for
// the objective row are ignored.
int VQIgetRangesInfoFromMpsFile(DataBlock *block, HashTable *rows, int nRows, const std::string &objName,
                                double *ranges, int *hasRange, int *boundsFollow, int64_t *errLine);
// One group of consecutive bound lines naming one column.
int VQIgetBoundsInfoForNextColumn(DataBlock *block, std::string *colName, int *boundsEnd, int *hasLower,
                                  double *lower, int *hasUpper, double *upper, int *mandatory,
                                  int64_t *errLine);
// Reads the whole BOUNDS section once into a map by column name, so bound
// lines may come in any order. The reader must stand after the BOUNDS line.
int VQIreadAllBounds(DataBlock *block, SprintBoundMap *bounds, int64_t *errLine);
int VQIgetNextColumnFromMpsFile(DataBlock *block, const std::string &objName, HashTable *rows,
                                std::string *colName, double *objCoef, std::vector<int> *rowIdx,
                                std::vector<double> *values, int *endOfColumns, int64_t *errLine);
// Strips bytes at or below 32 from both ends. 0, 2061 (200 or more
// characters) or 2058 (nothing left).
int VQItrimString(std::string *text);

// Trace hooks: the solver writes no trace file, so they do nothing.
void VQIlogMessage(const char *file, const char *fmt, ...);
void VQIemptyLogFile(const char *file);

// ---- Column lists (sprint_columns.cpp) -----------------------------------

// A list of file columns in ascending column index, with their data.
struct ColInfo {
  int nCols = 0;
  int nAllocated = 2;
  std::vector<int64_t> panColIds;
  std::vector<std::string> paszColNames;
  std::vector<int> panColLengths;
  std::vector<double> padObjCoefs;
  std::vector<std::vector<double>> papadRowCoefs;
  std::vector<std::vector<int>> papanRowIndices;
  std::vector<double> padLower;
  std::vector<double> padUpper;
  std::vector<double> padReducedCosts;
  std::vector<int> panHeapIndices;
};

int ColInfoMalloc(ColInfo **lists, int count);
void VQIinitializeColInfo(ColInfo *list);
void VQIdeleteColInfo(ColInfo *list);

double VQIgetCostOfAddingNewColumn(int n, const double *values, const int *rows, const double *duals,
                                   double objCoef, double weight);
// Offers a column to a basket: 1 appended, 2 replaced the worst, 0 not kept.
int VQIaddColInfo(ColInfo *basket, int64_t colId, const std::string &name, int n, const double *values,
                  const int *rows, double objCoef, double lower, double upper, double redCost, int limit);
void VQIaddElementToHeap(ColInfo *list, int slot);
void VQIreplaceRootElementOfHeap(ColInfo *list, double key);
int VQIsortCols(ColInfo *list);
// Merges the sorted list b into the sorted list a (b is left as it was).
int VQImergeCols(ColInfo *a, const ColInfo *b);
int VQIdoesElementExistInList(const int64_t *list, int64_t n, int64_t id, int64_t *pos);

// The state a selection pass reads columns through.
struct SprintPassInput {
  const char *path = nullptr;
  HashTable *rows = nullptr;
  const std::string *objName = nullptr;
  const double *duals = nullptr;
  const ColInfo *working = nullptr;  // ascending column indices
  const SprintBoundMap *bounds = nullptr;
  double weight = 0.0;
  int basketSize = 1;
  int basketLimit = 0;
  int64_t nFileCols = 0;
  int fixedFormat = 0;  // data lines are read by the fixed-MPS fields
  int quiet = 0;        // no progress lines in the log
  pVQmodel model = nullptr;  // whose log takes the progress lines
};
int VQIgetListOfGoodColumns(const SprintPassInput &in, ColInfo *newCols, int64_t *errLine);

// ---- Solution record and binary solution file (sprint_solfile.cpp) -------

struct SolutionInfo {
  int nCons = 0;
  int nArtificialCols = 0;
  int nVars = 0;
  std::vector<double> padPrimal;
  std::vector<double> padDual;
  std::vector<int64_t> panColIds;  // file column of each working-model column
  double dObjective = 0.0;
  int nStatus = 0;
  int nPasses = 0;
  double dSeconds = 0.0;
};

int VQIwriteSolutionToSolFile(const char *path, int format, int64_t nFileCols, const SolutionInfo &info);

// ---- Driver helpers (sprint_lp.cpp) --------------------------------------

// Basket size and limit from the columns, nonzeros and rows of the file.
void VQIparamDetermine(int64_t nCols, int64_t nNonzeros, int64_t nRows, int *basketSize, int *basketLimit);
int VQIisNumberCloseToZero(double v);
