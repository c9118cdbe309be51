// Profiler tables of a model (model_profiler.cpp): the region table (calls
// and CPU time per profiled region of the solver code) and the event-counter
// table, 501 entries each (identifiers 0 to 500, entry 500 closes the table).
#pragma once

struct Model;

constexpr int kProfEntries = 501;

// One profiled region.
struct ProfRegion {
  char reserved[8];
  double dTime;   // accumulated CPU seconds
  int nCalls;     // times the region was entered
  int nId;        // identifier, equal to the entry's index
  char szName[256];
};
using ProfilerRegion = ProfRegion;

// One event counter.
struct ProfCounter {
  int nCount;
  int nId;
  char szName[256];
};
using EventCounter = ProfCounter;

// Creates the model's own tables from the schemas: 2030 when it has tables.
int VQIprofNew(Model *model);
// Makes `model` share the tables of `source` (its own are disposed of).
int VQIprofHook(Model *model, Model *source);
// Forgets shared tables without freeing them.
int VQIprofUnHook(Model *model);
int VQIprofDispose(Model *model);
// Adds the source's regions into the model's.
int VQIprofAccum(Model *model, Model *source);
// Walks target and source from the given indices while the target identifier
// is not above `last` (negative: 499), adding calls and time.
int VQIprofAccumRange(ProfRegion *target, int first, int last, const ProfRegion *source, int firstSource);
// Region range of a display mode; returns the last identifier.
int VQIprofGetModeRange(int mode, int *first, int *last);
int VQIprofDisplayMode(Model *model, int mode);
int VQIprofDisplay(Model *model, const ProfRegion *first, int last);
int VQIcounterDisplay(Model *model, const ProfCounter *first, int last);
void vqi_prof_defn(ProfRegion *table, int index, const char *name);
