// The instruction-list store of a model: nonlinear rows and objectives kept as
// postfix instruction code (instruction_codes.h) with a number table, a
// variable table, string and stochastic-parameter data, the built-in
// constants and the work areas that the loader, the symbolic parser, the
// evaluator, the linearizer and the convex relaxation keep between calls.
// The model holds one store in `instrList`; it owns every array below.
#pragma once

#include <cstdint>

#include "clib/nlp/instruction_codes.h"

struct Model;
struct RandomGenerator;
struct RowWiseLoad;  // work record of an open row-wise load (loadnlp_rowwise.cpp)

// Growable arrays owned by the record that holds them: capacity, count (the
// elements in use, or a high-water mark where a user says so) and elements.
struct IntArray {
  int capacity;
  int count;
  int *data;
};
struct DoubleArray {
  int capacity;
  int count;
  double *data;
};

// One list of rows (the objectives, or the constraints). Row i is the stretch
// code[rowStart[i]] .. code[rowEnd[i] - 1].
struct EquationList {
  int nRows;       // rows held
  int rowCap;      // row slots allocated (constraints: one more than rows)
  int nAddedRows;  // rows appended by rewriting after the load
  int codeLen;     // code words in use
  int codeCap;     // code words allocated
  int nPadWords;   // no-op words written by rewriting
  // Row and variable counts before the global optimiser reformulated its
  // working model (-1 until it records them).
  int origRowCount;
  int origVarCount;
  int *rowStart;
  int *rowEnd;
  int *code;  // during a load without copy it may point into the caller's code
  int *rowLen;
  char *rowType;  // constraints E/G/L/N; objectives L minimise, G maximise
  int *rowClass;  // 0 linear, 1 nonlinear, 2 quadratic, 3 set-type objective
  double *rowConst;
  int *rowFlags;   // 2 set-type row, 64 generated row, others the linearizer's
  int *rowOrigin;  // 0, or 2 + the row a generated row was made from
  int *gopRowA;
  int *gopRowB;
  int *gopRowC;
  int *gopRowD;
  int *rowProp;  // 0 unknown, 1 constant, 2 affine, 3 convex, 4 concave, 5/6 quasi
  int ownsCode;  // 1 when `code` is the list's own array
};

struct NumberTable {
  int count;
  int capacity;
  int nAdded;
  double *values;
};

struct InstVariableTable {
  int nVars;
  int capacity;
  int nInts;
  int nAdded;
  int *varIndex;
  double *lower;
  double *upper;
  double *start;
  double *gradWork;
  char *varType;  // C, I or B
  double *redLower;
  double *redUpper;
  int *gopPriority;
};

// String constants: records sorted by text once built (index = load
// position), and per string in load order its rank (`values`, equal texts
// share one) and its position among the sorted records (`order`).
struct StringRecord {
  int index;
  char *text;
};
struct StringData {
  int count;
  int capacity;
  StringRecord *records;
  double *values;
  int *order;
};

// One stochastic parameter pushed by EP_PUSH_SPAR, with the code positions
// of its pushes in the objective and in the constraint list.
struct StvEntry {
  int parIndex;  // -1 in a free slot
  int stage;
  double value;
  int objPosCount;
  int objPosCap;
  int conPosCount;
  int conPosCap;
  int *objPos;
  int *conPos;
};

// An expression buffer: postfix code of one stochastic coefficient.
struct StoExpr {
  int capacity;
  int length;
  int *code;
};

// Where one stochastic parameter occurs among the coefficient expressions:
// the W entry and the position of its parameter-index word.
struct SparWijList {
  int parIndex;
  int stage;
  double value;
  int count;
  int capacity;
  int *wijIndex;
  int *wijPos;
};

// Stochastic-parameter data; the parameter list (`stvList`) leads, then the
// coefficient expressions W(row, column) of a linear stochastic program
// written as code (row -1 the objective, column -5 the constant part).
struct StoLPData {
  int count;
  int capacity;
  StvEntry *entries;
  SparWijList *sparWij;
  int nSparWij;
  int nWij;
  int wijCap;
  int *wijRow;
  int *wijCol;
  StoExpr *wijExpr;
};

// Pointer vectors grown by the evaluator (second-order data per stack
// position, per quadratic row).
struct PtrVectorList {
  int count;
  double **vecs;
};

// Opaque evaluator and relaxation records; only their ownership is fixed.
struct OwnedBlock {
  int count;
  int capacity;
  void *data;
};

// Rows with a property 3 to 6, each with an owned member list.
struct ConPropEntry {
  int row;
  int prop;
  int nMembers;
  int *members;
};
struct ConPropList {
  int count;
  int capacity;
  ConPropEntry *entries;
  int *rowIndex;
  int *aux;
};

struct ProdTerms {
  int nLists;
  int capacity;
  int nTerms;
  int *a;
  int *b;
  int *c;
  int *d;
  RandomGenerator *rg;
  IntArray *lists;  // nLists owned lists
};

struct InstCutlist {
  int count;
  int *first;
  IntArray *lists;
};

struct LinzEntry {
  void *p[8];  // second, fourth, sixth, seventh and eighth are owned
};
struct LinzData {
  int count;
  int capacity;
  LinzEntry *entries;
};

struct InstructionList {
  EquationList objList;
  EquationList conList;
  NumberTable numTable;
  StringData strData;
  StoLPData *stoLP;  // absent until a load makes room for parameters
  double instConst[5];
  InstVariableTable varTable;
  // Stack-variable area 0 (evaluator).
  DoubleArray lowStack;
  DoubleArray uppStack;
  DoubleArray valStack;
  DoubleArray derStack;
  PtrVectorList hesVecStack;
  PtrVectorList rowHesVecs;
  IntArray infStack;
  IntArray flagStack;
  IntArray lfStack;
  IntArray qfStack;
  // Term pool of linear forms.
  DoubleArray lfCoef;
  IntArray lfNonlin;
  IntArray lfVar;
  IntArray lfNext;
  // Stack-variable area 2: row extraction of the parse.
  IntArray objLinCount;
  IntArray conLinCount;
  IntArray objTransWork;
  IntArray nlVarFlag;
  IntArray conColStart;
  IntArray conLinRow;
  IntArray conLinNonlin;
  IntArray objColStart;
  IntArray objLinVar;
  IntArray objLinNonlin;
  DoubleArray conLinVal;
  DoubleArray objLinVal;
  DoubleArray objCoefDense;
  DoubleArray conConst;
  DoubleArray objConst;
  // Nonlinear structure.
  IntArray nlmColStart;
  IntArray nlmRow;
  IntArray nlmColLen;
  IntArray nlmObjVar;
  // Evaluator row data.
  IntArray nlRowStart;
  IntArray nlRowVars;
  OwnedBlock hesStructA;
  OwnedBlock hesStructB;
  // Quadratic terms, homogeneous form.
  IntArray qcRow;
  IntArray qcVar1;
  IntArray qcVar2;
  IntArray qcMark;
  DoubleArray qcVal;
  OwnedBlock hesWork;
  IntArray lnzRowStart;
  IntArray lnzNext;
  IntArray lnzPos;
  // Per set of the model, in load order: 1 + the constraint that stands for
  // it (a block row), 0 when none.
  IntArray setRows;
  ConPropList conProps;
  ProdTerms prodTerms;
  InstCutlist cutList;
  LinzData *linzData;
  // The evaluator's tape, Taylor vectors and structure-pass pool; created on
  // first use and never shared: a copy of the list starts without one.
  struct EvalWork *evalWork;
  int lfFree;
  int nQC;
  int qcUnitVar;
  int quadCheck;
  int genFlag;
  int nNlObjVars;
  int nNlEntries;
  int nObjLinTerms;
  int nConLinTerms;
  int errRow;
  int64_t nFunEvals;
  int64_t nGradEvals;
  int64_t nHessEvals;
  int spareA;
  int spareB;
  double loadTime;
  RowWiseLoad *rowWise;  // present only while a row-wise load is open
};

// ---- Built-in constants ------------------------------------------------------
// Value of a number operand: -1..-5 the built-in constants, -6 1, -7 -1,
// -8 0, 0..count-1 the number table. 2067 for any other operand.
int get_inst_numval(const InstructionList *il, int operand, double *value);
// Fills the five built-in constants from the model's big-M and delta
// parameters and the fixed values; the code of a failing parameter read.
int vqi_set_builtin_constants(Model *m, InstructionList *il);

// ---- Creation, sizing and release (loadnlp_store.cpp) ---------------------------
int VQallocateInstruction(Model *model);
int VQdeleteInstruction(InstructionList **list);
// Deletes the model's list but keeps its string constants in a fresh one
// (none when it held no strings); 0 or 2001.
int vqi_renew_instruction(Model *m);
int VQallocateEquation(EquationList **list, int n);
int VQdeleteEquation(EquationList **list);
int AllocSV0(InstructionList *il);
int AllocSV1(InstructionList *il, int copy);
int setjust_stv_space(InstructionList *il, int which, int entry);
int AllocSV2(InstructionList *il);
int allocInstructionSV2(Model *model);
void FreeSV2(Model *model);
int allocInstructionNLM(Model *model);
void freeInstructionNLM(Model *model);
void free_string_data(StringData *sd);
// Releases the coefficient expressions and occurrence lists of `stoLP`.
void StoLPData_delete(StoLPData *s);
// Builds the coefficient expressions of a linear stochastic program written
// as code (parsenlp_stoch.cpp).
int StochLP_setup(Model *model);
int XSP_compareStvIndex(const void *a, const void *b);
int compare_int_sort(const void *a, const void *b);
// Releases the work record of a row-wise load (loadnlp_rowwise.cpp).
void RowWiseLoad_delete(RowWiseLoad **load);

// Array record growth: keeps the elements, zeroes the new part; 0 or 2001.
int ia_reserve(IntArray *a, int64_t capacity);
int da_reserve(DoubleArray *a, int64_t capacity);
void ia_free(IntArray *a);
void da_free(DoubleArray *a);

// ---- Code building (loadnlp_store.cpp) -------------------------------------------
int PushInstKode(EquationList *eq, int word);
int PushInstExpr(const int *words, EquationList *eq, int first, int end);
int PushInstruction(EquationList *eq, int opcode, int operand);
int AddNumber(NumberTable *nt, int *index, double value);
int PushNumber(EquationList *eq, NumberTable *nt, double value);
int AddVariable(InstVariableTable *vt, char type, int *index, double lower, double upper);
int AddConstraint(EquationList *eq, char type);
