// Services the statement executor calls while it runs data, calculation and
// procedure code: the message-argument record and the list of pending
// errors, the attribute and scalar loaders with the format check, and the
// table, matrix and integral helpers. Each is a plain routine over the
// engine's heap and work area; none keeps state between calls. Logical
// results are -1 (true) and 0 (false).
#pragma once

#include <cstdint>

#include "modeling/engine/executor/evaluator.h"
#include "modeling/engine/executor/exec_errors.h"
#include "modeling/engine/work_area.h"

// ---- Message arguments and pending errors ------------------------------------
// The executor's message-argument record: four integers, five reals and two
// blank-padded 800-character texts, field for field as the work area's.
using MessageArgs = ExecErrorRecord;

// Zeros the numbers and blanks the texts.
void clearerr_(MessageArgs &record);
// Copies all eleven message arguments of the work area into the record.
void lerrtoeerr_(int32_t *heap, EngineWorkArea *wa, MessageArgs &record);
// Copies all eleven fields of the record into the work area.
void eerrtolerr_(int32_t *heap, EngineWorkArea *wa, const MessageArgs &record);
// Copies into the work area only the numbers that are not 0 and the texts
// that are not all blank; the other arguments keep their values.
void eerrtolerrconditional_(int32_t *heap, EngineWorkArea *wa, const MessageArgs &record);

// Files a pending error: record c + 1 (six int32 and six double elements of
// the two C-memory blocks) holds the error code, the record's integers, the
// line mark, its reals and the flag; marker (the pending entry of the stack
// position) becomes c + 1. The blocks grow to 24(c + 1) elements when
// 6c + 22 reaches their capacity. Returns 1, or 0 when they cannot grow
// (nothing filed, capacity unchanged). Serialised across threads.
int recordpenderr3_(int32_t *heap, EngineWorkArea *wa, const MessageArgs &record, int lineMark, int errorCode,
                    void *&ints, void *&reals, int &count, int &capacity, int32_t &marker, int flag);
// Gives back pending record `marker` (1-based; 0 names none and unpacks
// nothing): its error code, integers, line mark and reals; the flag is the
// stored double truncated. The record's texts are left as they are.
void unpackpenderr3_(int32_t *heap, EngineWorkArea *wa, MessageArgs &record, int &lineMark, int &errorCode,
                     const void *ints, const void *reals, int marker, int &flag);

// ---- Loaders and format checks --------------------------------------------------
// Slot of element k (from 1) of attribute a; 0 when there is none.
int tvr_attribute_slot(int32_t *heap, EngineWorkArea *wa, int a, int k);
// Stores a given value into a variable slot (nothing for slot <= 0): value,
// kind 6, the definition code, and while stochastic stage "unknown" and no
// distribution binding.
void loadscalar_(int32_t *heap, EngineWorkArea *wa, int slot, double value, int definitionCode);
// Stores values 1..m into elements 1..m of the attribute, m = min(count,
// member count of its set).
void loadattribute_(int32_t *heap, EngineWorkArea *wa, int attribute, const double *values, int count,
                    int definitionCode);
// True when the NUL-terminated text is a usable format: "%", one optional
// flag, up to two width digits, ".", up to two precision digits and a
// conversion (e f g E G for numbers, s for texts). F and S are rewritten in
// place as f and s.
bool formatok_(char *text, bool numeric);
void loadstr_(const char *source, int n, char *target);
// Position of the last blank of block characters from..to; to + 1 when none.
int findlastblankinrange_(int32_t *heap, EngineWorkArea *wa, int block, int from, int to);
// Prints count NUL-terminated names of a character block, one per line.
void dumpnames_(int32_t *heap, EngineWorkArea *wa, int block, int count);

// ---- Table, matrix and integral helpers -------------------------------------------
// Checks the n arguments of @TABLE (columns 0..n-1) and derives the object,
// the attribute's position in its set (0 for a set), the index position
// printed across and the order of the index positions (order[0..d-1]).
int tablecheck_(int32_t *heap, EngineWorkArea *wa, int n, const int32_t *handles, const int32_t *kinds,
                const double *values, int &object, int &position, int &horizontal, int *order);
// True when candidate is in the set's parent-set list; position from 1, else 0.
int isparentofset_(int32_t *heap, EngineWorkArea *wa, int set, int candidate, int &position);
// @INTEGRAL(procedure, X, a, b, Y) over the five argument columns: composite
// Simpson with interval halving, at most 12 estimates. Status 0, 1 for bad
// arguments (result -1), or the error of a failing procedure run (result 0).
// X and Y keep their values.
double integral_(int32_t *heap, EngineWorkArea *wa, const double *values, const int32_t *handles,
                 const int32_t *kinds, int &status);
// Sets variable xSlot to x, runs the procedure and returns variable ySlot's
// value (0 when the run fails, status its error). X and Y are put back. The
// slots follow the variable blocks when the run grows them.
double execprocxy_(int32_t *heap, EngineWorkArea *wa, int procedure, double x, int &xSlot, int &ySlot, int &status);
// A = B x C over attributes of two-index dense sets: 0, 1 out of memory, 2
// shapes not valid (A unchanged then).
int mtxmul_(int32_t *heap, EngineWorkArea *wa, int a, int b, int c, int definitionCode);
int issquare_(int32_t *heap, EngineWorkArea *wa, int set);
int issymmetric_(int32_t *heap, EngineWorkArea *wa, int attribute);
// Member count of index set r of the set (of the set itself when primitive
// and r = 1); -1 for r outside 1..d or an invalid set.
int getdimensionlength_(int32_t *heap, EngineWorkArea *wa, int set, int r);
// The set an attribute is declared over (0 for no such attribute), and the
// index set at position r (from 1) of a set (the set itself when primitive).
int tvr_attribute_set(int32_t *heap, EngineWorkArea *wa, int a);
int tvr_index_set(int32_t *heap, EngineWorkArea *wa, int s, int r);
// True when every combination of the index sets' members is a member.
bool tvr_set_is_dense(int32_t *heap, EngineWorkArea *wa, int set);
int seedqrand_(double value);
// Adds shift to the slot of every variable reference among entries
// 1..height whose slot lies above the variables that never move.
void updatevarindexstack_(int32_t *heap, EngineWorkArea *wa, EvalStackEntry *entries, int height, int shift);
// Copies a text block from position 1 up to and including its NUL; length
// counts the NUL; -1 when 800 characters pass without one.
void stringfromhandle_(int32_t *heap, EngineWorkArea *wa, int block, char *text, int &length);
