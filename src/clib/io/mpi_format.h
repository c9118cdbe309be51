// The library's instruction-list text format: opcode names of instruction
// code, the reader and the writer of whole models (mpi_reader.cpp,
// mpi_writer.cpp). The name table itself lives with the instruction codes.
#pragma once

// Code of an opcode name, exact and case-sensitive; -1 for no name.
// "EP_PUSH_SVAR" and "EP_PUSH_SPAR" both give 1092.
int str2code(const char *name);
// Writes the name of a code (at most 13 characters and the NUL) into `out`,
// which holds at least 14 bytes; the empty text for a code without a name.
void code2str(int code, char *out);

// True for the codes whose text line must carry operand words.
bool mpi_needs_operand(int code);
