// The generated model written back as text of the modelling language (the
// GEN and SHOWNL displays): a "MODEL:" line, one bracketed row per generated
// row, the declarations the rows do not show and an "END" line. The text
// reads back as the same model, so every name is made a legal identifier.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

// Prints the display; option bit 0 set shows only the nonlinear rows.
// Returns 0; a failure raises its numbered message and ends the display.
int displaygeneratedmodel_(int32_t *heap, EngineWorkArea *wa, int option);
// Prints display row r (1 the objective, k + 2 solver constraint k).
// status 0, 1 heap memory short, 2 solver-library call failed, 3 C memory
// short, 4 an instruction the text conversion does not handle, 5 text stack
// overflow; a row outside 1 .. display row count prints nothing.
void displaygeneratedrow_(int32_t *heap, EngineWorkArea *wa, int row, int &status);
// Engine row of a solver row counted from 0.
int apirowx2tvrrowx_(int32_t *heap, EngineWorkArea *wa, int solverRow);
// The legal identifier of a name: a leading digit gets "_" in front,
// letters and digits stay, blanks and ")" are dropped, every other
// character becomes "_". length is in/out; the result never passes capacity.
void legalname_(const char *name, char *result, int &length, int capacity);
// The six warning lines when variables were solved out of the model.
void dispfixedvwarn_(int32_t *heap, EngineWorkArea *wa);

// Line building of a display row (800-character line, last used position
// length, 1-based): appends a piece after `blanks` blanks, printing the line
// first when it would reach the width. A piece too long for any line is
// printed whole on a line of its own.
void movetobuffer_(EngineWorkArea *wa, char *line, int &length, int blanks, const char *piece, int pieceLength);
// Prints a bracketed name and a text as wrapped lines: continuation lines
// begin with two blanks, runs of blanks between tokens become one, and a
// token too long for a line is printed whole on a line of its own.
void displayrow_(EngineWorkArea *wa, const char *name, int nameLength, const void *text, int textLength);
