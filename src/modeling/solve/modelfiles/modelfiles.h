// Model text in and out: rendering the solver library's model as model text,
// installing that text as the engine's model, and reading MPS, MPI and LP
// files into the engine through the solver library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modeling/engine/work_area.h"

// Renders the solver model of the work area as model text, one entry per
// line (each as it is stored, without line separator). options bit 0 prints
// message 179 when names had to be patched; scenario is the scenario number
// of a single-scenario model, else 0. Returns the status: 0 success,
// 2 unreadable model data, 3 unsupported instruction, 5 out of memory,
// 6 solver-library error; the numbered message has been printed.
int model2textnl_(int32_t *heap, EngineWorkArea *wa, std::vector<std::string> &lines, int options, int scenario);

// Makes the rendered lines the current model text. 0 success, 1 no memory.
int installmod_(int32_t *heap, EngineWorkArea *wa, const std::vector<std::string> &lines);

// Reads the file name of a command; its length (0 when none).
int getcomfil_(EngineWorkArea *wa, std::string &name);

// Reads a model file (type 1 MPS, 2 MPI, 3 LP) and installs it as model
// text. Returns the status of the import: 0 success, 1 model not created,
// 3 file error, 4 file not opened, 5 text not installed, 6 library error,
// or the renderer's status.
int loadmpfile_(int32_t *heap, EngineWorkArea *wa, const char *file, int type, int mpsFormat);

// Writes the instruction list of one row (code words start..start+length-1,
// 1-based) as infix text. rowNumber counts the objective as row 1 when
// objectiveRow is not 0; rowKind 1 L, 2 E, 3 G, 4 MIN, 5 MAX. Returns 0, or
// 3 an instruction that cannot be written, 4 the row's property unreadable,
// 5 more than 2048 pending sub-expressions; detail holds the code.
int inslisttotextnl3_(void *model, int objectiveRow, int rowNumber, const std::vector<int> &code,
                      const std::vector<double> &constants, int start, int length, std::string &out, int rowKind,
                      const std::vector<std::string> &varNames, int &detail);

// ---- Model file export ------------------------------------------------------------------
// Writes the generated model under file: kind 1 MPS, 2 MPI (SMPS or SMPI
// file sets for a stochastic model). Reports through numbered messages.
void dosmp_(int32_t *heap, EngineWorkArea *wa, const char *file, int kind);
void appext_(char *name, const char *extension);
// Cuts the extension of the last path component, if it has one.
void removeext_(char *name);
// True (-1) when the file opens for writing (mode 1, created empty) or reading.
int canopenfile_(const char *name, int mode);
