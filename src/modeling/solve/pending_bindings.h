// Bindings of the solver library that the reports, the parameter passing and
// the solver log call. Each converts the engine's argument forms and returns
// the library's code unchanged (0 success). Their definitions are weak until
// the binding layer of the solve driver defines them.
#pragma once

#include <cstdio>

#include "modeling/engine/work_area.h"
#include "varko.h"

int _FVQSETENVINTPARAMETER(void *env, int id, int value);
int _FVQSETENVDOUPARAMETER(void *env, int id, double value);
int _FVQSETMODELINTPARAMETER(void *model, int id, int value);
int _FVQSETMODELDOUPARAMETER(void *model, int id, double value);
int _FVQSETMODELSTOCINTPARAMETER(void *model, int id, int value);
int _FVQSETMODELSTOCDOUPARAMETER(void *model, int id, double value);
int _FVQSETXSOLVERLIBRARY(void *env, int vendor, const char *library);
int _FVQREADMODELPARAMETER(void *model, const char *file);
// Deletes the environment in the cell; the library clears the cell.
int _FVQDELETEENV(void **env);
int _FVQSETMODELLOGFUNC(void *model, void (*func)(void *, const char *, void *), void *data);
int _FVQSETENVLOGFUNC(void *env, void (*func)(void *, const char *, void *), void *data);
// Writes the text unchanged to the open log file; nothing when there is none.
void _FVQWRITETOSOLVERLOG(std::FILE *file, const char *text);
// Block count only when the arrays are null.
int _FVQGETBLOCKSTRUCTURE(void *model, int *count, int *rowBlocks, int *colBlocks, int *type);
int _FVQGETROWINDEXNUMERICERROR(void *model, int *row);
int _FVQGETINFOI(void *model, int item, int *value);

// The rows, columns and integer columns linearization added to the solver model.
void getlinearizationcounts_(EngineWorkArea *wa, int &rows, int &columns, int &integers);
