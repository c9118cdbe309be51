// The solve driver's steps and the solver-library bindings the DEBUG command
// goes through. Each call is routed through one table so that the analysis can
// be driven before the driver and the library's infeasibility analysis exist:
// the defaults call the engine's driver and the library, and answer 2029 (not
// supported) where the library has no such analysis yet.
#pragma once

#include <cstdint>
#include <cstdio>

#include "modeling/engine/work_area.h"

struct TvrSolveBindings {
  // solver_ with a submodel count and list; bit 0 of the result is success.
  int (*solver)(int32_t *heap, EngineWorkArea *wa, int mode, int count, const int *list);
  // Reads the model status into wa->model_status; 0 or a library error code.
  int (*set_model_status)(EngineWorkArea *wa);
  int (*find_iis)(void *model, int *nSufRows, int *nRows, int *rows, int *nSufBounds, int *nBounds, int *cols,
                  int *boundTypes, int level);
  int (*find_ius)(void *model, int *nSuf, int *nVars, int *cols, int level);
  int (*get_dimensions)(void *model, int *nVars, int *nCons);
  int (*get_lp_bounds)(void *model, double *lower, double *upper);
  // Installs the engine's solve callback with the work area, or removes it.
  int (*set_callback)(void *model, int install, EngineWorkArea *wa);
  int (*write_model_parameter)(void *model, const char *file);
  // Prints generated row `position` (library row + 2) as a statement; status.
  int (*display_generated_row)(EngineWorkArea *wa, int position);
  void (*update_final_status)(EngineWorkArea *wa);
  // Compresses the variable arrays and passes the iteration and time limits.
  void (*prepare_run)(EngineWorkArea *wa);
  // Passes the engine parameters and the stored APISET parameters.
  void (*pass_parameters)(EngineWorkArea *wa);
};

// Installs a table (null: the defaults); returns the previous one.
const TvrSolveBindings *tvr_set_solve_bindings(const TvrSolveBindings *bindings);
const TvrSolveBindings &tvr_solve_bindings();

// ---- Bindings of the solver library ---------------------------------------------
// Each calls the library function of the same name (without the VQ prefix,
// upper-cased after _FVQ) and returns its code unchanged: handles, integers,
// doubles and characters by value, arrays, outputs and texts (NUL-ended)
// passed through. A function the library does not offer yet answers 2029
// (not supported), which the driver reports as message 191 with that code.
// Handles that the library clears are passed by the address of their cell.

// Environment, messages and version.
void *_FVQCREATEENVPRODCODE(int *error, const char *text);
void *_FVQCREATEENV(int *error, const char *text);
int _FVQDELETEENV(void **env);
int _FVQGETFILEERROR(void *model, int *line, char *text);
int _FVQGETROWINDEXNUMERICERROR(void *model, int *row);
int _FVQSETXSOLVERLIBRARY(void *env, int vendor, const char *library);
// Parameters.
int _FVQSETENVINTPARAMETER(void *env, int id, int value);
int _FVQSETENVDOUPARAMETER(void *env, int id, double value);
int _FVQSETMODELINTPARAMETER(void *model, int id, int value);
int _FVQSETMODELDOUPARAMETER(void *model, int id, double value);
int _FVQGETMODELINTPARAMETER(void *model, int id, int *value);
int _FVQSETMODELSTOCINTPARAMETER(void *model, int id, int value);
int _FVQSETMODELSTOCDOUPARAMETER(void *model, int id, double value);
int _FVQREADMODELPARAMETER(void *model, const char *file);
// Model lifecycle.
void *_FVQCREATEMODEL(void *env, int *error);
void *_FVQCOPYMODEL(void *model, int *error);
// Loading.
int _FVQADDLRWNUMBERS(void *model, int count, double *values, int *index);
int _FVQADDLRWOBJECTIVE(void *model, int sense, int length, int *code, int *index);
int _FVQADDLRWCONSTRAINT(void *model, char type, int length, int *code, int *index);
int _FVQBUILDLRWMODEL(void *model);
int _FVQLOADSEMICONTDATA(void *model, int count, int *vars, double *lower, double *upper);
int _FVQLOADSETSDATA(void *model, int count, char *types, int *cardinality, int *starts, int *members);
int _FVQLOADALLDIFFDATA(void *model, int count, int *sizes, int *lower, int *upper, int *starts, int *members);
int _FVQLOADVARPRIORITIES(void *model, int *priorities);
int _FVQLOADVARSTARTPOINT(void *model, double *values);
int _FVQLOADVARSTARTPOINTPARTIAL(void *model, int count, int *cols, double *values);
int _FVQLOADMIPVARSTARTPOINT(void *model, double *values);
int _FVQLOADMIPVARSTARTPOINTPARTIAL(void *model, int count, int *cols, int *values);
int _FVQLOADPRIMALSTARTPOINT(void *model, int count, int *cols, double *values);
int _FVQSETCONSTRAINTPROPERTY(void *model, int row, int property);
// Model queries.
int _FVQGETLPDATA(void *model, int *sense, double *constant, double *c, double *b, char *types, int *starts,
                  int *lengths, double *values, int *rows, double *lower, double *upper);
int _FVQGETNLPDATA(void *model, int *starts, int *counts, double *values, int *rows, int *nObj, int *objVars,
                   double *objValues, char *rowKinds);
int _FVQGETQCDATA(void *model, int *rows, int *cols1, int *cols2, double *values);
int _FVQGETQCDATAI(void *model, int row, int *count, int *cols1, int *cols2, double *values);
// The instruction lists: code words, constants, objective and row starts
// (0-based) and lengths.
int _FVQGETINSTRUCT(void *model, int *code, double *constants, int *objStart, int *objLength, int *rowStarts,
                    int *rowLengths);
int _FVQGETVARTYPE(void *model, char *types);
int _FVQGETVARIABLETYPES(void *model, char *types);
int _FVQGETCONSTRAINTDATAI(void *model, int row, char *type, char *special, double *rhs);
int _FVQGETLPCONSTRAINTDATAI(void *model, int row, char *type, double *rhs, int *count, int *cols, double *values);
int _FVQGETCONSTRAINTNAMEI(void *model, int row, char *name);
int _FVQGETVARIABLENAMEJ(void *model, int col, char *name);
int _FVQGETCONENAMEI(void *model, int cone, char *name);
int _FVQGETCONSTRAINTPROPERTY(void *model, int row, int *property);
int _FVQGETSEMICONTDATA(void *model, int *count, int *vars, double *lower, double *upper);
int _FVQGETSETSDATA(void *model, int *sets, int *members, char *types, int *cardinality, int *count, int *starts,
                    int *vars);
int _FVQGETALLDIFFDATA(void *model, int *count, int *sizes, int *lower, int *upper, int *starts, int *members);
// Solving.
int _FVQOPTIMIZE(void *model, int method, int *status);
int _FVQOPTIMIZEQP(void *model, int *status);
int _FVQSOLVEMIP(void *model, int *status);
int _FVQSOLVEGOP(void *model, int *status);
int _FVQSOLVESP(void *model, int *status);
int _FVQSOLVEMIPBNP(void *model, int blocks);
// Solutions and information.
int _FVQGETPRIMALSOLUTION(void *model, double *values);
int _FVQGETDUALSOLUTION(void *model, double *values);
int _FVQGETSLACKS(void *model, double *values);
int _FVQGETREDUCEDCOSTS(void *model, double *values);
int _FVQGETMIPSOLUTION(void *model, double *objective, double *values);
int _FVQGETMIPSLACKS(void *model, double *values);
int _FVQGETNEXTBESTMIPSOL(void *model, int *status);
int _FVQGETSOLUTIONSTATUS(void *model, int *status);
int _FVQGETINFOI(void *model, int item, int *value);
int _FVQGETINFOD(void *model, int item, double *value);
int _FVQGETCURRENTMIPSOLUTIONINFO(void *model, int *status, double *objective, double *bound);
int _FVQGETMIPDUALS(void *model, double *duals);
int _FVQGETMIPREDUCEDCOSTS(void *model, double *redcosts);
// Sensitivity.
int _FVQGETCONSTRAINTRANGES(void *model, double *decrease, double *increase);
int _FVQGETOBJECTIVERANGES(void *model, double *decrease, double *increase);
int _FVQGETNLPRANGES(void *model, int *status, int flag1, double *dec1, double *inc1, int flag2, double *dec2,
                     double *inc2, int flag3, double *dec3, double *inc3);
// Callbacks.
int _FVQSETCALLBACK(void *model, int (*func)(void *, int, void *), void *data);
int _FVQSETMIPCALLBACK(void *model, int (*func)(void *, void *, double, double *), void *data);
int _FVQSETGOPCALLBACK(void *model, int (*func)(void *, void *, double, double *), void *data);
int _FVQSETMODELLOGFUNC(void *model, void (*func)(void *, const char *, void *), void *data);
int _FVQSETENVLOGFUNC(void *env, void (*func)(void *, const char *, void *), void *data);
int _FVQGETCALLBACKINFOI(void *model, int location, int item, int *value);
int _FVQGETCALLBACKINFOD(void *model, int location, int item, double *value);
int _FVQGETQUICKBACKINFOI(void *model, int location, int item, int *value);
int _FVQGETQUICKBACKINFOD(void *model, int location, int item, double *value);
// Files.
int _FVQREADMPSFILE(void *model, const char *file, int format);
int _FVQREADLPFILE(void *model, const char *file);
int _FVQREADMPIFILE(void *model, const char *file);
int _FVQWRITEMPSFILE(void *model, const char *file, int format);
int _FVQWRITEVARKOFILE(void *model, const char *file);
int _FVQWRITEMPIFILE(void *model, const char *file);
int _FVQWRITELPFILE(void *model, const char *file);
// Selectors: one output group of a query, null elsewhere.
int _FVQGETOBJECTIVEDATA(void *model, int *sense, double *constant, double *c);
int _FVQGETRHSVALS(void *model, double *rhs);
int _FVQGETCONSTRAINTTYPES(void *model, char *types);
int _FVQGETLPCONSTMATRIX(void *model, int *starts, int *rows, double *values);
int _FVQGETVARIABLEBOUNDS(void *model, double *lower, double *upper);
// The full dimension query: the cone count is not asked for.
int _FVQGETDIMENSIONS(void *model, int *nVars, int *nCons, int *nnz, int *qcnnz, int *conenz, int *nlpnz,
                      int *nlpobj, int *varNameLen, int *conNameLen, int *coneNameLen);
int _FVQLOADNAMEDATATTL(void *model, char *title);
int _FVQLOADNAMEDATAOBJ(void *model, char *name);
int _FVQLOADNAMEDATAROW(void *model, char **names);
int _FVQLOADNAMEDATAVAR(void *model, char **names);
int _FVQGETBLOCKCOUNT(void *model, int *blocks);
int _FVQGETSEMICONTCOUNT(void *model, int *count);
int _FVQGETSETSDATACOUNTS(void *model, int *sets, int *members);
int _FVQGETLPCONSTRAINTNZCOUNT(void *model, int row, int *count);
// Optional arguments: -1 as the first column block means none.
int _FVQGETBLOCKSTRUCTURE(void *model, int *blocks, int *rowBlocks, int *colBlocks, int *type);
int _FVQLOADBLOCKSTRUCTURE(void *model, int blocks, int *rowBlocks, int *colBlocks, int type);
// The count cell holding 0 asks for the count only.
int _FVQGETCONEDATAI(void *model, int cone, char *type, int *count, int *cols);
int _FVQLOADNLPCODE(void *model, int nCons, int nObjs, int nVars, int nNumbers, int *objSense, char *conTypes,
                    char *varTypes, int *code, int codeLength, int varsFlag, int *vars, double *numbers,
                    int startFlag, double *start, int *objBeg, int *objLen, int *conBeg, int *conLen,
                    double *lower, double *upper);
int _FVQLOADLPINSTROWWISE(void *model, int nCons, int nObjs, int nVars, char *varTypes, double *lower,
                          double *upper);
// C-memory forms: the listed positions take the address of a CM pointer word.
int _FVQLOADLPINSTROWWISECM(void *model, int nCons, int nObjs, int nVars, void **varTypes, void **lower,
                            void **upper);
int _FVQADDLRWNUMBERSCM(void *model, int count, void **values, int *index);
int _FVQADDLRWOBJECTIVECM(void *model, int sense, int length, void **code, int *index);
int _FVQADDLRWCONSTRAINTCM(void *model, char type, int length, void **code, int *index);
// Offered without an engine caller.
int _FVQCHECKCONVEXITY(void *model);
int _FVQGETOBJECTIVE(void *model, double *objective);
int _FVQGETMIPSOLUTIONSTATUS(void *model, int *status);
int _FVQGETMIPCALLBACKINFOI(void *model, int item, int *value);
int _FVQGETMIPCALLBACKINFOD(void *model, int item, double *value);
int _FVQGETNLPOBJECTIVEDATA(void *model, int *count, int *vars, double *values);
int FVQGETNLPOBJECTIVENZCOUNT(void *model, int *count);
int FVQGETLPOBJECTIVENZCOUNT(void *model, int *count);
int FVQGETCOLLENGTHS(void *model, int *lengths);
int _FVQSOLVEEXTERNALLY(void *model, int solver);
int _FVQMODIFYUPPERBOUND(void *model, int var, double upper);
int _FVQCOMPUTEFUNCTION(int op, double *args, double *result);
void *_FVQSAMPCREATE(void *env, int distribution, int *error);
int _FVQSAMPDELETE(void **sampler);
// Computed counts: the count is 0 after any failure.
int _FVQGETCCCOUNT(void *model, int *total);
int _FVQGETOBJECTIVENZCOUNT(void *model, int *count);
int _FVQGETQCEXPRESSIONCOUNT(void *model, int *count);
int _FVQGETQCVARCOUNT(void *model, int *count);
int _FVQGETNLPVARCOUNT(void *model, int *count);
int _FVQGETNLPCONSTRAINTCOUNT(void *model, int *count);
int _FVQGETALLDIFFDATACOUNT(void *model, int *sets, int *members);
// All names; row and variable names packed without separators, ends[i] the
// characters of names 0..i.
int _FVQGETNAMEDATA(void *model, char *title, char *objName, char *rhsName, char *rngName, char *bndName,
                    int *rowEnds, char *rowNames, int *varEnds, char *varNames);
// User-defined instructions: installs the adaptor below with the user data.
int _SETUSERINSTRUCTCALLBACK(void *model, void *userData);
double CTEVRUSERINSTRUCTCALLBACK(void *model, int argc, double *args, void *userData);
// Writes a NUL-ended text unchanged to the solver log file, when one is open.
void _FVQWRITETOSOLVERLOG(std::FILE *file, const char *text);
// The date bindings live with the executor's date functions.

int _FVQFINDIIS(void *model, int *nSufRows, int *nRows, int *rows, int *nSufBounds, int *nBounds, int *cols,
                int *boundTypes, int level);
int _FVQFINDIUS(void *model, int *nSuf, int *nVars, int *cols, int level);
int _FVQGETDIMENSIONS(void *model, int *nVars, int *nCons);
int _FVQGETLPBOUNDS(void *model, double *lower, double *upper);
int _FVQWRITEMODELPARAMETER(void *model, const char *file);
