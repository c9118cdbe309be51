// Internal interface of the instruction-list loader and parser: row
// classification, row storing, quadratic-term ordering, the nonlinear
// structure, the transpositions of the extracted entries, and the stand-ins
// of the services (linearizer, relaxation, substitution, evaluator) that
// later subsystems provide.
#pragma once

#include <cstdint>
#include <vector>

#include "clib/nlp/instruction_list.h"
#include "clib/nlp/executenlp/execute.h"
#include "varko.h"

struct Model;

// ---- Row classification and storing (loadnlp.cpp) ----------------------------
// Kinds: 0 linear or constant, 1 nonlinear, 2 linear in stochastic
// parameters, 3 set-type row. `flags` receives kRowHasMarker when the row
// holds an EP_USRCOD marker pair and kRowNeedsRewrite for EP_LSQ and
// EP_QUADPROD rows.
constexpr int kRowHasMarker = 1;
constexpr int kRowNeedsRewrite = 2;
constexpr int kRowStructural = 4;  // EP_SETS, EP_CARD, EP_POSD or EP_ALLDIFF

// Set, semidefinite and all-different constraints met in rows while they are
// copied; loaded as the model's block data once its LP data is in.
struct PendingBlocks {
  std::vector<char> setType;
  std::vector<int> setCard, setBeg{0}, setVars;
  std::vector<int> adDim, adLo, adUp, adBeg{0}, adVars;
  std::vector<int> psdDim, psdBeg{0}, psdRow, psdCol, psdVar;
  // Per block: the constraint it stands for, or -1 when it is part of a
  // larger expression.
  std::vector<int> setConRow, adConRow, psdConRow;
  bool empty() const { return setType.empty() && adDim.empty() && psdDim.empty(); }
};
int CheckNonlinearRow(const int *code, long first, long end, int nVars, uint8_t **stack, int *stackCap, int base,
                      int *kind, int *flags);
int CheckNonlinearModel(Model *model, const int *code, const int *objStart, const int *objLen, const int *conStart,
                        const int *conLen, int base, int *kind, int *flags);
int VQloadInstModel(Model *model, int copy, const int *code, const int *objStart, const int *objLen,
                    const int *objSense, const int *conStart, const int *conLen, const char *conType,
                    PendingBlocks *blocks);
// Appends one row to list 0 (objectives) or 1 (constraints) in copy mode,
// consuming marker pairs; sets the row's start and end.
int VQloadInstRow(Model *model, int row, int list, const int *code, int first, int end, PendingBlocks *blocks);

// Progress check of a load at callback location `loc` (7 start, 8 a row, 9
// the end), skipped for models the library derived for itself and for models
// without a callback; 2023 when the callback asks to stop.
int vqi_load_progress(Model *m, int loc);
// Row-wise entries into column order in place (no memory): on input
// `rowCount` holds each row's entry count, `colStart[j]` the count of column
// j and `idx` the column of each entry (entries grouped by row); on output
// `colStart` holds nCols + 1 starts, `idx` the row of each entry, `rowCount`
// each row's last position and `fill` (nCols slots) the column counts.
int VQTransM(int nCols, int nRows, int *rowCount, int *colStart, int *idx, int *flags, double *vals, int *fill);

// A whole instruction model as the arguments of VQloadNLPCode (string
// constants in load order, loaded first into a model without them).
struct InstModelArrays {
  int nObjs = 0, nCons = 0, nVars = 0;
  std::vector<int> code, objSense, objBeg, objLen, conBeg, conLen, varIndex;
  std::vector<char> conType, varType;
  std::vector<double> numbers, start, lower, upper;
  std::vector<char *> strings;
  // The list's string texts in load order (borrowed, not copied).
  void take_strings(const StringData &sd);
  int load(Model *m);  // loadnlp_add.cpp
};

// ---- Emptying a model, side data, properties (loadnlp_side.cpp) --------------
// Returns the model to the state of one holding no data; parameters,
// callbacks and the list record (reset for a new load) stay. Always 0.
int VQdeleteMatrixData(Model *m);
void VQdeleteSETSData(Model *m);
void VQdeleteSCData(Model *m);
void VQdeletePOSDData(Model *m);
int VQdeleteALLDIFFData(Model *m);
int VQdeleteCONEData(Model *m);
// Replace the target's blocks by independent copies of the source's; 0 or 2001.
int VQcopyPOSDData(Model *src, Model *dst);
int VQcopyALLDIFFData(Model *src, Model *dst);
// Appends a row-property entry with its own copy of the row's variables.
int vqi_add_property_entry(InstructionList *il, int row, int prop, const int *vars, int nVars);

// ---- Copies (loadnlp_copy.cpp) --------------------------------------------------
// An independent copy of the model's loaded list into *out (what *out held
// is released first); 2033 when no list is loaded, 2001 with a partial copy
// that VQdeleteInstruction releases.
int VQgetInstruction(Model *m, InstructionList **out);

// ---- Objective edits and compact sub-models (loadnlp_edit.cpp) ---------------
// Installs `code` as the objective (after the current one with keep set, so
// that it can be restored) and rederives the objective's LP data; a failure
// puts the previous objective back.
int VQmodifyInstructionObjective(Model *m, int keep, int nWords, const int *code);
int VQzeroOutInstructionObjective(Model *m, int keep);
int VQrestoreInstructionObjective(Model *m);
// Loads into dst the sub-model of src's kept variables and constraints
// (map entries >= 0 are the new indices, 0 .. k-1 without gaps).
int VQIgetCompactSubNLPmodel(Model *src, Model *dst, const int *varMap, const int *conMap);

// ---- Quadratic terms and nonlinear structure (loadnlp_quad.cpp) -------------
int sort_qc_maxtrix(int *count, int *rows, int *var1, int *var2, double *vals);
int qc_eliminate_dup_element(int bound, int row, int count, const int *var1, const int *var2, const double *vals,
                             int *outCount, int *outRow, int *outVar1, int *outVar2, double *outVal);
int AllocNLM(InstructionList *il);
void GenNLMod(InstructionList *il);
void FreeNLM(InstructionList *il);

// ---- Transpositions of extracted entries (loadnlp_quad.cpp) -----------------
// Row-wise entries (per-row counts, column index per entry) into column
// order: `colStart` gets nCols + 1 starts, `idx` the row of each entry, and
// flags and values move along. 0 or 2001.
int VQTransM_r(int nCols, int nRows, const int *rowCount, int *flags, int *colStart, int *idx, double *vals,
               int nEntries);
// Column-wise matrix into row-wise form, rows ascending and columns ascending
// inside a row.
int VQCCS2CRS_0(int m, int n, const int *colStart, const int *colLen, const int *rowIdx, const double *vals,
                int *rowStart, int *colIdx, double *outVals);

// ---- Parser (parsenlp_driver.cpp) --------------------------------------------

// ---- Services of later subsystems: stand-ins (nlp_stand_ins.cpp) ------------
int VQlinearizeModel(Model *model, int level);
int VQsuboutModel(Model *model);
int VQconvexrelaxModel(Model *model, int mode);
int SetupNLPInfo(Model *model);
// Distribution families: one table of signatures; every entry answers 2029
// until the distribution subsystem supplies the functions.
int vqi_distribution_call(int code, const double *args, int nArgs, double *result);
