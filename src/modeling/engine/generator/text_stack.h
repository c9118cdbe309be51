// A stack of growing texts in C memory (StringObjectStack): the caller owns
// the object count, an array of object handles (each the C-memory address
// of one object's characters) and an array of object lengths. Objects are
// numbered from 1 (bottom) to the count (top); texts carry no terminator.
// The display of the generated model keeps its declaration text as a
// one-object stack, and cuts such texts into tokens for wrapped printing.
#pragma once

#include <cstdint>

struct EngineWorkArea;

constexpr int kTextStackSlots = 2048;
// The work buffer the trace display copies each object into.
constexpr int kTextStackShowRoom = 10000;

// Status of the operations that change the stack: 0 success, 1 C memory
// short, 2 stack full (push only); on a non-zero status the stack is as it was.
void pushstring_(EngineWorkArea *wa, const char *text, int length, void **handles, int *lengths, int &count,
                 int &status);
void wraptopwithparens_(EngineWorkArea *wa, void **handles, int *lengths, int k, int &status);
void appendtoptwoobjs_(EngineWorkArea *wa, int &count, void **handles, int *lengths, int &status);
void appendstringtoobj_(EngineWorkArea *wa, int k, const char *text, int length, void **handles, int *lengths,
                        int &count, int &status);
void prependstringtoobj_(EngineWorkArea *wa, int k, const char *text, int length, void **handles, int *lengths,
                         int &count, int &status);
// Trace display of the stack.
void showstack_(EngineWorkArea *wa, void *const *handles, const int *lengths, int count);
// Next token of a text from position (0-based count of characters already
// taken, in/out): leading blanks, a word and the blank that ends it. At most
// room characters are copied to token; tokenLength is the count copied, 0 at
// the end of the text.
void pulltoken_(const void *handle, int length, int &position, char *token, int &tokenLength, int room);
// Frees objects 1..count and sets the count to 0.
void freetextstack_(void **handles, int *lengths, int &count);
