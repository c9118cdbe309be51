// Routines of the engine's reports after a solve: the number formatter every
// report column goes through, the value accessors and name matcher of the
// solution report, the result summary, the version header and the model size
// display. Logical results are ints, -1 for true and 0 for false.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "modeling/engine/work_area.h"

// ---- Number formatting ------------------------------------------------------
// Writes value into field[0..width-1] in the general form with PRECIS
// significant digits, flush right; with align set, fixed-point numbers end
// four columns early so they line up with exponent-form mantissas. Values
// not above CUTOFF in magnitude show as zero. False (0) when the width is
// below PRECIS + 7 or the number does not fit (the field is then untouched),
// or when alignment leaves fewer than four blanks (flush-right text kept).
int stdformatdble_(EngineWorkArea *wa, double value, char *field, int width, int align);

// ---- Solution report helpers -------------------------------------------------
// Value to zero when its magnitude is at most CUTOFF.
void chopoff_(EngineWorkArea *wa, double &value);
// Value and reduced cost of variable v (1-based).
void getxval_(int32_t *heap, EngineWorkArea *wa, int v, double &value, double &reducedCost, int chop);
// Slack (shown with the sign rule of the row's sense) and dual price of row i.
void getrval_(int32_t *heap, EngineWorkArea *wa, int i, double &slack, double &dual, int chop);
// Moves the text so its last non-blank character stands at position width.
void rtjust_(char *text, int width);
// Moves the text to position 1; width returns its last non-blank position.
void leftjust_(char *text, int &width);
// Blanks every "E+00" within the first width characters.
void stripe00_(char *line, int width);
// True when a name matches a blank-separated list of patterns (* and %).
int cmpnam_(const char *list, const char *name, int listLength, int nameLength);
// One variable line of the solution report (and the heading before the first).
void pvline_(int32_t *heap, EngineWorkArea *wa, int v, int dualsCount, const char *list, int listLength,
             int &headingPrinted, int namesOn, const char *title, int titleLength, int scenario, int includeZeros,
             int print);
// The display name of a variable (vdx2nh_) or a row (rdx2nh_), cut at
// width characters, trailing blanks dropped.
using NameForm = void (*)(int32_t *, EngineWorkArea *, int, char *, int &);
std::string report_name(NameForm form, int32_t *heap, EngineWorkArea *wa, int index, int width);
// The name column width of the solution report; duals says whether the dual
// columns are shown.
int solution_name_width(const EngineWorkArea *wa, bool duals);

// ---- Result summary and version header --------------------------------------------
void printruntime_(EngineWorkArea *wa);
void printiterations_(EngineWorkArea *wa);
void printinfeas_(EngineWorkArea *wa);
void printbestbound_(EngineWorkArea *wa);
void printreloptwarning_(EngineWorkArea *wa);

// ---- Model size display -------------------------------------------------------------
void dispmodelinfo_(int32_t *heap, EngineWorkArea *wa, std::FILE *unit);
void getmodsize_(EngineWorkArea *wa, int &vars, int &nlVars, int &intVars, int &rows, int &nlRows, int &posdRows,
                 int &nonzeros, int &nlNonzeros);
int isitlinear_(EngineWorkArea *wa, int &status);

// ---- Reports of the generated model ------------------------------------------------
// RANGE: one report row; index > 0 a variable, < 0 the negated engine row.
void prline_(int32_t *heap, EngineWorkArea *wa, int nameWidth, int index, double current, double increase,
             double decrease, int nonlinear);
// LISTFIX: the variables structure analysis fixed, with their key rows.
void dolistfix_(int32_t *heap, EngineWorkArea *wa);
// PICTURE: form 0 generated order, 1 lower-triangular, 2 block order.
void dopic_(int32_t *heap, EngineWorkArea *wa, int form, int blockCount);
// The picture character of one coefficient.
void piccoef_(char &out, double value);
void filloutd_(double *array, int count, double value);
// VECTOR: true (-1) when the listing was printed to the end.
int vectorize_(int32_t *heap, EngineWorkArea *wa);

// ---- Derived models ------------------------------------------------------------------
void dodual_(int32_t *heap, EngineWorkArea *wa);
void dodeteq_(int32_t *heap, EngineWorkArea *wa);
void doscenario_(int32_t *heap, EngineWorkArea *wa, int scenario);
// Refreshes the host's status counters from the current solver model; error 1
// with the failed routine in the message fields.
void resetstatuswndusingmodobj_(EngineWorkArea *wa, int &error);
