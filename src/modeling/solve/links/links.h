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

// The attribute accessors (getattrlength2_, getattrvalues_) are the value
// accessors of the output links.
#include "modeling/solve/links/output_links.h"
