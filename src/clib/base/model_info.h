// Information items of a model (model_info.cpp): membership tests of the
// integer, double and text item sets, the thread-load text, and the services
// of other modules that VQgetInfo passes identifiers on to.
#pragma once

struct Model;

int int_info_ok(int id);
int dou_info_ok(int id);
int string_info_ok(int id);
int string_par_ok(int id);

// "|p1%|p2%|...|": each of the first `count` threads' share of the summed
// work amounts, at most 248 characters; "|100%|" for one thread or none.
void vqi_thread_load_text(char *out, const double *work, int count);

// Stochastic items of a model (stochastic API) and profiler items
// (model_profiler.cpp); both answer 2009 for an identifier they do not hold.
extern "C" int VQgetStocInfo(Model *model, int id, int index, void *result);
extern "C" int VQgetProfilerInfo(Model *model, int id, int *pnCalls, double *pdTime);
