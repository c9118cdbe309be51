// Services of the data links that the executor and the chart builders use:
// heap texts, block transposition, and plain-array access to the values of
// one attribute.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

// Copies the text of a character block from position start (1-based) up to
// and including its NUL into buffer (room for 800 characters); length = the
// characters before the NUL. A text that reaches 800 characters is cut to
// 799 and its NUL.
void strfrmhp_(int32_t *heap, EngineWorkArea *wa, int block, int start, char *buffer, int &length);
// Replaces a block of P x Q doubles (Q running fastest) by its transpose (P
// running fastest) in a new block; nothing unless P > 1 and Q > 1. result 1
// when the new block cannot be had (the old one stays), else 0.
void transpose_(int32_t *heap, EngineWorkArea *wa, int &block, int p, int q, int &result);

// The element count of an attribute: the member count of its set.
int getattrlength2_(int32_t *heap, EngineWorkArea *wa, int attribute);
// The values of the attribute's variables in member order into values (room
// for getattrlength2_ entries); flags bit 0 keeps only values whose magnitude
// reaches CUTOFF. Sets that grew at run time are merged first; status 1 when
// that fails (nothing stored), else 0.
void getattrvalues_(int32_t *heap, EngineWorkArea *wa, int attribute, int flags, int &count, double *values,
                    int &status);
