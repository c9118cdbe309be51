// The engine's bindings of the solver library: the only way from the engine
// into libvarko64. Each calls the solver-library function of the same name
// and returns its error code.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "modeling/engine/neighbours.h"
#include "modeling/solve/solve_bindings.h"
#include "modeling/solve/solve_driver.h"
#include "varko.h"

namespace {

pVQmodel M(void *model) { return static_cast<pVQmodel>(model); }
pVQenv E(void *env) { return static_cast<pVQenv>(env); }

}  // namespace

int _FVQGETVERSIONINFO(char *version, char *build) { return VQgetVersionInfo(version, build); }

int _FVQDELETEMODEL(void **model) {
  if (!model || !*model) return 0;
  pVQmodel m = static_cast<pVQmodel>(*model);
  int code = VQdeleteModel(&m);
  *model = m;
  return code;
}

// ---- Environment, messages, parameters, lifecycle ---------------------------------
// The library has no product-code variant of environment creation: the text
// goes to the plain constructor.
void *_FVQCREATEENVPRODCODE(int *error, const char *text) { return VQcreateEnv(error, text); }
void *_FVQCREATEENV(int *error, const char *text) { return VQcreateEnv(error, text); }
int _FVQDELETEENV(void **env) {
  if (!env) return VQERR_ILLEGAL_NULL_POINTER;
  pVQenv e = E(*env);
  int code = VQdeleteEnv(&e);
  *env = e;
  return code;
}
int _FVQGETFILEERROR(void *model, int *line, char *text) { return VQgetFileError(M(model), line, text); }
int _FVQGETROWINDEXNUMERICERROR(void *model, int *row) { return VQgetErrorRowIndex(M(model), row); }
int _FVQSETXSOLVERLIBRARY(void *env, int vendor, const char *library) {
  return VQsetXSolverLibrary(E(env), vendor, library);
}
int _FVQSETENVINTPARAMETER(void *env, int id, int value) { return VQsetEnvIntParameter(E(env), id, value); }
int _FVQSETENVDOUPARAMETER(void *env, int id, double value) { return VQsetEnvDouParameter(E(env), id, value); }
int _FVQSETMODELINTPARAMETER(void *model, int id, int value) { return VQsetModelIntParameter(M(model), id, value); }
int _FVQSETMODELDOUPARAMETER(void *model, int id, double value) {
  return VQsetModelDouParameter(M(model), id, value);
}
int _FVQGETMODELINTPARAMETER(void *model, int id, int *value) { return VQgetModelIntParameter(M(model), id, value); }
int _FVQSETMODELSTOCINTPARAMETER(void *model, int id, int value) {
  return VQsetModelStocIntParameter(M(model), id, value);
}
int _FVQSETMODELSTOCDOUPARAMETER(void *model, int id, double value) {
  return VQsetModelStocDouParameter(M(model), id, value);
}
int _FVQREADMODELPARAMETER(void *model, const char *file) { return VQreadModelParameter(M(model), file); }
void *_FVQCREATEMODEL(void *env, int *error) { return VQcreateModel(E(env), error); }
void *_FVQCOPYMODEL(void *model, int *error) { return VQcopyModel(M(model), error); }

// ---- Loading ------------------------------------------------------------------------
int _FVQADDLRWNUMBERS(void *model, int count, double *values, int *index) {
  return VQaddLRWNumbers(M(model), count, values, index);
}
int _FVQADDLRWOBJECTIVE(void *model, int sense, int length, int *code, int *index) {
  return VQaddLRWobjective(M(model), sense, length, code, index);
}
int _FVQADDLRWCONSTRAINT(void *model, char type, int length, int *code, int *index) {
  return VQaddLRWconstraint(M(model), type, length, code, index);
}
int _FVQBUILDLRWMODEL(void *model) { return VQbuildLRWModel(M(model)); }
int _FVQLOADSEMICONTDATA(void *model, int count, int *vars, double *lower, double *upper) {
  return VQloadSemiContData(M(model), count, vars, lower, upper);
}
int _FVQLOADSETSDATA(void *model, int count, char *types, int *cardinality, int *starts, int *members) {
  return VQloadSETSData(M(model), count, types, cardinality, starts, members);
}
int _FVQLOADALLDIFFDATA(void *model, int count, int *sizes, int *lower, int *upper, int *starts, int *members) {
  return VQloadALLDIFFData(M(model), count, sizes, lower, upper, starts, members);
}
int _FVQLOADVARPRIORITIES(void *model, int *priorities) { return VQloadVarPriorities(M(model), priorities); }
int _FVQLOADVARSTARTPOINT(void *model, double *values) { return VQloadVarStartPoint(M(model), values); }
int _FVQLOADVARSTARTPOINTPARTIAL(void *model, int count, int *cols, double *values) {
  return VQloadVarStartPointPartial(M(model), count, cols, values);
}
int _FVQLOADMIPVARSTARTPOINT(void *model, double *values) { return VQloadMIPVarStartPoint(M(model), values); }
int _FVQLOADMIPVARSTARTPOINTPARTIAL(void *model, int count, int *cols, int *values) {
  return VQloadMIPVarStartPointPartial(M(model), count, cols, values);
}
int _FVQLOADPRIMALSTARTPOINT(void *model, int count, int *cols, double *values) {
  return VQloadPrimalStartPoint(M(model), count, cols, values);
}
int _FVQSETCONSTRAINTPROPERTY(void *model, int row, int property) {
  return VQsetConstraintProperty(M(model), row, property);
}

// ---- Model queries --------------------------------------------------------------------
int _FVQGETLPDATA(void *model, int *sense, double *constant, double *c, double *b, char *types, int *starts,
                  int *lengths, double *values, int *rows, double *lower, double *upper) {
  return VQgetLPData(M(model), sense, constant, c, b, types, starts, lengths, values, rows, lower, upper);
}
int _FVQGETNLPDATA(void *model, int *starts, int *counts, double *values, int *rows, int *nObj, int *objVars,
                   double *objValues, char *rowKinds) {
  return VQgetNLPData(M(model), starts, counts, values, rows, nObj, objVars, objValues, rowKinds);
}
int _FVQGETQCDATA(void *model, int *rows, int *cols1, int *cols2, double *values) {
  return VQgetQCData(M(model), rows, cols1, cols2, values);
}
int _FVQGETQCDATAI(void *model, int row, int *count, int *cols1, int *cols2, double *values) {
  return VQgetQCDatai(M(model), row, count, cols1, cols2, values);
}
int _FVQGETVARTYPE(void *model, char *types) { return VQgetVarType(M(model), types); }
int _FVQGETVARIABLETYPES(void *model, char *types) { return VQgetVarType(M(model), types); }
int _FVQGETCONSTRAINTDATAI(void *model, int row, char *type, char *special, double *rhs) {
  return VQgetConstraintDatai(M(model), row, type, special, rhs);
}
int _FVQGETLPCONSTRAINTDATAI(void *model, int row, char *type, double *rhs, int *count, int *cols, double *values) {
  return VQgetLPConstraintDatai(M(model), row, type, rhs, count, cols, values);
}
int _FVQGETCONSTRAINTNAMEI(void *model, int row, char *name) { return VQgetConstraintNamei(M(model), row, name); }
int _FVQGETVARIABLENAMEJ(void *model, int col, char *name) { return VQgetVariableNamej(M(model), col, name); }
int _FVQGETCONENAMEI(void *model, int cone, char *name) { return VQgetConeNamei(M(model), cone, name); }
int _FVQGETCONSTRAINTPROPERTY(void *model, int row, int *property) {
  return VQgetConstraintProperty(M(model), row, property);
}
int _FVQGETINSTRUCT(void *model, int *code, double *constants, int *objStart, int *objLength, int *rowStarts,
                    int *rowLengths) {
  return VQgetInstruct(M(model), nullptr, nullptr, nullptr, code, constants, nullptr, objStart, objLength, rowStarts,
                       rowLengths, nullptr, nullptr);
}
int _FVQGETSEMICONTDATA(void *model, int *count, int *vars, double *lower, double *upper) {
  return VQgetSemiContData(M(model), count, vars, lower, upper);
}
int _FVQGETSETSDATA(void *model, int *sets, int *members, char *types, int *cardinality, int *count, int *starts,
                    int *vars) {
  return VQgetSETSData(M(model), sets, members, types, cardinality, count, starts, vars);
}
int _FVQGETALLDIFFDATA(void *model, int *count, int *sizes, int *lower, int *upper, int *starts, int *members) {
  return VQgetALLDIFFData(M(model), count, sizes, lower, upper, starts, members);
}

// ---- Solving ---------------------------------------------------------------------------
int _FVQOPTIMIZE(void *model, int method, int *status) { return VQoptimize(M(model), method, status); }
// The library's continuous solve dispatches quadratic and conic models itself.
int _FVQOPTIMIZEQP(void *model, int *status) { return VQoptimize(M(model), VQ_METHOD_FREE, status); }
int _FVQSOLVEMIP(void *model, int *status) { return VQsolveMIP(M(model), status); }
// The global, stochastic and branch-and-price solvers are not offered by the
// library yet.
int _FVQSOLVEGOP(void *, int *) { return VQERR_NOT_SUPPORTED; }
int _FVQSOLVESP(void *, int *) { return VQERR_NOT_SUPPORTED; }
int _FVQSOLVEMIPBNP(void *, int) { return VQERR_NOT_SUPPORTED; }

// ---- Solutions and information ---------------------------------------------------------
int _FVQGETPRIMALSOLUTION(void *model, double *values) { return VQgetPrimalSolution(M(model), values); }
int _FVQGETDUALSOLUTION(void *model, double *values) { return VQgetDualSolution(M(model), values); }
int _FVQGETSLACKS(void *model, double *values) { return VQgetSlacks(M(model), values); }
int _FVQGETREDUCEDCOSTS(void *model, double *values) { return VQgetReducedCosts(M(model), values); }
int _FVQGETMIPSOLUTION(void *model, double *objective, double *values) {
  return VQgetMIPSolution(M(model), objective, values);
}
int _FVQGETMIPSLACKS(void *model, double *values) { return VQgetMIPSlacks(M(model), values); }
int _FVQGETNEXTBESTMIPSOL(void *model, int *status) { return VQgetNextBestMIPSol(M(model), status); }
int _FVQGETSOLUTIONSTATUS(void *model, int *status) { return VQgetSolutionStatus(M(model), status); }
int _FVQGETINFOI(void *model, int item, int *value) { return VQgetInfo(M(model), item, value); }
int _FVQGETINFOD(void *model, int item, double *value) { return VQgetInfo(M(model), item, value); }
int _FVQGETCURRENTMIPSOLUTIONINFO(void *model, int *status, double *objective, double *bound) {
  double spx = 0, bar = 0, nlp = 0;
  int c[19] = {};
  return VQgetCurrentMIPSolutionInfo(M(model), status, objective, bound, &spx, &bar, &nlp, &c[0], &c[1], &c[2], &c[3],
                                     &c[4], &c[5], &c[6], &c[7], &c[8], &c[9], &c[10], &c[11], &c[12], &c[13],
                                     &c[14], &c[15], &c[16], &c[17], &c[18]);
}
int _FVQGETMIPDUALS(void *model, double *duals) {
  return VQgetDualMIPsolution(M(model), nullptr, duals, nullptr, nullptr, nullptr);
}
int _FVQGETMIPREDUCEDCOSTS(void *model, double *redcosts) {
  return VQgetDualMIPsolution(M(model), nullptr, nullptr, redcosts, nullptr, nullptr);
}

// ---- Sensitivity --------------------------------------------------------------------------
int _FVQGETCONSTRAINTRANGES(void *model, double *decrease, double *increase) {
  return VQgetConstraintRanges(M(model), decrease, increase);
}
int _FVQGETOBJECTIVERANGES(void *model, double *decrease, double *increase) {
  return VQgetObjectiveRanges(M(model), decrease, increase);
}
int _FVQGETNLPRANGES(void *model, int *status, int flag1, double *dec1, double *inc1, int flag2, double *dec2,
                     double *inc2, int flag3, double *dec3, double *inc3) {
  return VQgetNLPRanges(M(model), status, flag1 ? dec1 : nullptr, flag1 ? inc1 : nullptr, flag2 ? dec2 : nullptr,
                        flag2 ? inc2 : nullptr, flag3 ? dec3 : nullptr, flag3 ? inc3 : nullptr);
}

// ---- Callbacks -------------------------------------------------------------------------------
// The engine's callbacks take the model handle as an untyped pointer; the
// library passes the same pointer.
int _FVQSETCALLBACK(void *model, int (*func)(void *, int, void *), void *data) {
  return VQsetCallback(M(model), reinterpret_cast<VQcallbackFunc>(func), data);
}
int _FVQSETMIPCALLBACK(void *model, int (*func)(void *, void *, double, double *), void *data) {
  return VQsetMIPCallback(M(model), reinterpret_cast<VQmipCallbackFunc>(func), data);
}
int _FVQSETGOPCALLBACK(void *model, int (*func)(void *, void *, double, double *), void *data) {
  return VQsetGOPCallback(M(model), reinterpret_cast<VQmipCallbackFunc>(func), data);
}
int _FVQSETMODELLOGFUNC(void *model, void (*func)(void *, const char *, void *), void *data) {
  return VQsetModelLogfunc(M(model), reinterpret_cast<VQmodelLogFunc>(func), data);
}
int _FVQSETENVLOGFUNC(void *env, void (*func)(void *, const char *, void *), void *data) {
  return VQsetEnvLogfunc(E(env), reinterpret_cast<VQenvLogFunc>(func), data);
}
int _FVQGETCALLBACKINFOI(void *model, int location, int item, int *value) {
  return VQgetCallbackInfo(M(model), location, item, value);
}
int _FVQGETCALLBACKINFOD(void *model, int location, int item, double *value) {
  return VQgetCallbackInfo(M(model), location, item, value);
}
int _FVQGETQUICKBACKINFOI(void *model, int location, int item, int *value) {
  return VQgetQuickbackInfo(M(model), location, item, value);
}
int _FVQGETQUICKBACKINFOD(void *model, int location, int item, double *value) {
  return VQgetQuickbackInfo(M(model), location, item, value);
}

// ---- Files ------------------------------------------------------------------------------------
int _FVQREADMPSFILE(void *model, const char *file, int format) { return VQreadMPSFile(M(model), file, format); }
int _FVQREADLPFILE(void *model, const char *file) { return VQreadLPFile(M(model), file); }
int _FVQREADMPIFILE(void *model, const char *file) { return VQreadMPIFile(M(model), file); }
int _FVQWRITEMPSFILE(void *model, const char *file, int format) { return VQwriteMPSFile(M(model), file, format); }
int _FVQWRITEVARKOFILE(void *model, const char *file) { return VQwriteVARKOFile(M(model), file); }
int _FVQWRITEMPIFILE(void *model, const char *file) { return VQwriteMPIFile(M(model), file); }
// Writing the LP format is not offered through the engine.
int _FVQWRITELPFILE(void *, const char *) { return VQERR_NOT_SUPPORTED; }

// ---- Selectors ----------------------------------------------------------------------------------
int _FVQGETOBJECTIVEDATA(void *model, int *sense, double *constant, double *c) {
  return VQgetLPData(M(model), sense, constant, c, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
}
int _FVQGETRHSVALS(void *model, double *rhs) {
  return VQgetLPData(M(model), nullptr, nullptr, nullptr, rhs, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
}
int _FVQGETCONSTRAINTTYPES(void *model, char *types) {
  return VQgetLPData(M(model), nullptr, nullptr, nullptr, nullptr, types, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr);
}
int _FVQGETLPCONSTMATRIX(void *model, int *starts, int *rows, double *values) {
  return VQgetLPData(M(model), nullptr, nullptr, nullptr, nullptr, nullptr, starts, nullptr, values, rows, nullptr,
                     nullptr);
}
int _FVQGETVARIABLEBOUNDS(void *model, double *lower, double *upper) {
  return VQgetLPData(M(model), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     lower, upper);
}
int _FVQGETDIMENSIONS(void *model, int *nVars, int *nCons, int *nnz, int *qcnnz, int *conenz, int *nlpnz,
                      int *nlpobj, int *varNameLen, int *conNameLen, int *coneNameLen) {
  return VQgetDimensions(M(model), nVars, nCons, nullptr, nnz, qcnnz, conenz, nlpnz, nlpobj, varNameLen, conNameLen,
                         coneNameLen);
}
int _FVQLOADNAMEDATATTL(void *model, char *title) {
  return VQloadNameData(M(model), title, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}
int _FVQLOADNAMEDATAOBJ(void *model, char *name) {
  return VQloadNameData(M(model), nullptr, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}
int _FVQLOADNAMEDATAROW(void *model, char **names) {
  return VQloadNameData(M(model), nullptr, nullptr, nullptr, nullptr, nullptr, names, nullptr, nullptr);
}
int _FVQLOADNAMEDATAVAR(void *model, char **names) {
  return VQloadNameData(M(model), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, names, nullptr);
}
int _FVQGETBLOCKCOUNT(void *model, int *blocks) {
  int type = 0;
  return VQgetBlockStructure(M(model), blocks, nullptr, nullptr, &type);
}
int _FVQGETSEMICONTCOUNT(void *model, int *count) {
  return VQgetSemiContData(M(model), count, nullptr, nullptr, nullptr);
}
int _FVQGETSETSDATACOUNTS(void *model, int *sets, int *members) {
  return VQgetSETSData(M(model), sets, members, nullptr, nullptr, nullptr, nullptr, nullptr);
}
int _FVQGETLPCONSTRAINTNZCOUNT(void *model, int row, int *count) {
  return VQgetLPConstraintDatai(M(model), row, nullptr, nullptr, count, nullptr, nullptr);
}
int _FVQGETBLOCKSTRUCTURE(void *model, int *blocks, int *rowBlocks, int *colBlocks, int *type) {
  bool noCols = colBlocks && colBlocks[0] == -1;
  return VQgetBlockStructure(M(model), blocks, rowBlocks, noCols ? nullptr : colBlocks, type);
}
int _FVQLOADBLOCKSTRUCTURE(void *model, int blocks, int *rowBlocks, int *colBlocks, int type) {
  bool noCols = colBlocks && colBlocks[0] == -1;
  return VQloadBlockStructure(M(model), blocks, rowBlocks, noCols ? nullptr : colBlocks, type);
}
int _FVQGETCONEDATAI(void *model, int cone, char *type, int *count, int *cols) {
  bool countOnly = count && *count == 0;
  return VQgetConeDatai(M(model), cone, type, nullptr, count, countOnly ? nullptr : cols);
}
int _FVQLOADNLPCODE(void *model, int nCons, int nObjs, int nVars, int nNumbers, int *objSense, char *conTypes,
                    char *varTypes, int *code, int codeLength, int varsFlag, int *vars, double *numbers,
                    int startFlag, double *start, int *objBeg, int *objLen, int *conBeg, int *conLen,
                    double *lower, double *upper) {
  return VQloadNLPCode(M(model), nCons, nObjs, nVars, nNumbers, objSense, conTypes, varTypes, code, codeLength,
                       varsFlag ? vars : nullptr, numbers, startFlag ? start : nullptr, objBeg, objLen, conBeg,
                       conLen, lower, upper);
}
int _FVQLOADLPINSTROWWISE(void *model, int nCons, int nObjs, int nVars, char *varTypes, double *lower,
                          double *upper) {
  return VQloadLPInstRowWise(M(model), nCons, nObjs, nVars, varTypes, nullptr, nullptr, lower, upper);
}
int _FVQLOADLPINSTROWWISECM(void *model, int nCons, int nObjs, int nVars, void **varTypes, void **lower,
                            void **upper) {
  return _FVQLOADLPINSTROWWISE(model, nCons, nObjs, nVars, varTypes ? static_cast<char *>(*varTypes) : nullptr,
                               lower ? static_cast<double *>(*lower) : nullptr,
                               upper ? static_cast<double *>(*upper) : nullptr);
}
int _FVQADDLRWNUMBERSCM(void *model, int count, void **values, int *index) {
  return VQaddLRWNumbers(M(model), count, values ? static_cast<double *>(*values) : nullptr, index);
}
int _FVQADDLRWOBJECTIVECM(void *model, int sense, int length, void **code, int *index) {
  return VQaddLRWobjective(M(model), sense, length, code ? static_cast<int *>(*code) : nullptr, index);
}
int _FVQADDLRWCONSTRAINTCM(void *model, char type, int length, void **code, int *index) {
  return VQaddLRWconstraint(M(model), type, length, code ? static_cast<int *>(*code) : nullptr, index);
}

// ---- Bindings offered without an engine caller ----------------------------------------
int _FVQCHECKCONVEXITY(void *model) { return VQcheckConvexity(M(model)); }
int _FVQGETOBJECTIVE(void *model, double *objective) { return VQgetObjective(M(model), objective); }
int _FVQGETMIPSOLUTIONSTATUS(void *model, int *status) { return VQgetMIPSolutionStatus(M(model), status); }
int _FVQGETMIPCALLBACKINFOI(void *model, int item, int *value) { return VQgetMIPCallbackInfo(M(model), item, value); }
int _FVQGETMIPCALLBACKINFOD(void *model, int item, double *value) {
  return VQgetMIPCallbackInfo(M(model), item, value);
}
int _FVQGETNLPOBJECTIVEDATA(void *model, int *count, int *vars, double *values) {
  return VQgetNLPObjectiveData(M(model), count, vars, values);
}
int FVQGETNLPOBJECTIVENZCOUNT(void *model, int *count) {
  return VQgetNLPObjectiveData(M(model), count, nullptr, nullptr);
}
int _FVQSOLVEEXTERNALLY(void *model, int solver) { return VQsolveExternally(M(model), solver, 0, 0); }
int _FVQMODIFYUPPERBOUND(void *model, int var, double upper) {
  return VQmodifyUpperBounds(M(model), 1, &var, &upper);
}
int _FVQCOMPUTEFUNCTION(int op, double *args, double *result) { return VQcomputeFunction(op, args, result); }
void *_FVQSAMPCREATE(void *env, int distribution, int *error) { return VQsampCreate(E(env), distribution, error); }
int _FVQSAMPDELETE(void **sampler) {
  if (!sampler) return VQERR_ILLEGAL_NULL_POINTER;
  pVQsampler s = static_cast<pVQsampler>(*sampler);
  int code = VQsampDelete(&s);
  *sampler = s;
  return code;
}

// ---- Computed counts ---------------------------------------------------------------------------
namespace {

struct Dims {
  int vars = 0, cons = 0, cones = 0, nnz = 0, qcnnz = 0, conenz = 0, nlpnz = 0, nlpobj = 0, vlen = 0, clen = 0,
      konlen = 0;
  int read(void *model) {
    return VQgetDimensions(M(model), &vars, &cons, &cones, &nnz, &qcnnz, &conenz, &nlpnz, &nlpobj, &vlen, &clen,
                           &konlen);
  }
};

// Counts the marks; the vectors are scratch, freed on every path.
int count_marks(const std::vector<char> &marks) {
  int n = 0;
  for (char c : marks) n += c != 0;
  return n;
}

template <class F>
int computed(int *count, F body) {
  if (!count) return VQERR_ILLEGAL_NULL_POINTER;
  *count = 0;
  try {
    return body();
  } catch (const std::bad_alloc &) {
    *count = 0;
    return VQERR_OUT_OF_MEMORY;
  }
}

}  // namespace

int _FVQGETOBJECTIVENZCOUNT(void *model, int *count) {
  return computed(count, [&] {
    Dims d;
    if (int rc = d.read(model)) return rc;
    std::vector<char> mark(size_t(std::max(d.vars, 0)), 0);
    std::vector<double> c(size_t(std::max(d.vars, 1)));
    if (int rc = _FVQGETOBJECTIVEDATA(model, nullptr, nullptr, c.data())) return rc;
    for (int j = 0; j < d.vars; ++j)
      if (!(c[size_t(j)] == 0.0)) mark[size_t(j)] = 1;  // a NaN counts as non-zero
    std::vector<int> idx(size_t(std::max(d.vars, 1)));
    int nObj = 0;
    if (int rc = VQgetNLPObjectiveData(M(model), &nObj, idx.data(), nullptr)) return rc;
    for (int k = 0; k < nObj; ++k)
      if (idx[size_t(k)] >= 0 && idx[size_t(k)] < d.vars) mark[size_t(idx[size_t(k)])] = 1;
    *count = count_marks(mark);
    return 0;
  });
}

int _FVQGETQCEXPRESSIONCOUNT(void *model, int *count) {
  return computed(count, [&] {
    int qc = 0;
    if (int rc = VQgetInfo(M(model), VQ_IINFO_NUM_QC_NONZ, &qc)) return rc;
    if (qc <= 0) return 0;
    std::vector<int> rows(static_cast<size_t>(qc));
    if (int rc = VQgetQCData(M(model), rows.data(), nullptr, nullptr, nullptr)) return rc;
    Dims d;
    if (int rc = d.read(model)) return rc;
    std::vector<char> flag(size_t(d.cons) + 1, 0);
    for (int r : rows)
      if (r >= -1 && r < d.cons) flag[size_t(r + 1)] = 1;
    *count = count_marks(flag);
    return 0;
  });
}

int _FVQGETQCVARCOUNT(void *model, int *count) {
  return computed(count, [&] {
    int qc = 0, n = 0;
    if (int rc = VQgetInfo(M(model), VQ_IINFO_NUM_QC_NONZ, &qc)) return rc;
    if (qc <= 0) return 0;
    if (int rc = VQgetInfo(M(model), VQ_IINFO_NUM_VARS, &n)) return rc;
    std::vector<int> c1(static_cast<size_t>(qc)), c2(static_cast<size_t>(qc));
    if (int rc = VQgetQCData(M(model), nullptr, c1.data(), c2.data(), nullptr)) return rc;
    std::vector<char> mark(size_t(std::max(n, 0)), 0);
    for (int k = 0; k < qc; ++k) {
      if (c1[size_t(k)] >= 0 && c1[size_t(k)] < n) mark[size_t(c1[size_t(k)])] = 1;
      if (c2[size_t(k)] >= 0 && c2[size_t(k)] < n) mark[size_t(c2[size_t(k)])] = 1;
    }
    *count = count_marks(mark);
    return 0;
  });
}

int _FVQGETNLPVARCOUNT(void *model, int *count) {
  return computed(count, [&] {
    Dims d;
    if (int rc = d.read(model)) return rc;
    if (d.nlpnz == 0 && d.nlpobj == 0) return 0;
    std::vector<int> perCol(size_t(std::max(d.vars, 1))), objVars(size_t(std::max(d.vars, 1)));
    int nObj = 0;
    if (int rc = VQgetNLPData(M(model), nullptr, perCol.data(), nullptr, nullptr, &nObj, objVars.data(), nullptr,
                              nullptr))
      return rc;
    std::vector<char> mark(size_t(std::max(d.vars, 0)), 0);
    for (int j = 0; j < d.vars; ++j)
      if (perCol[size_t(j)] != 0) mark[size_t(j)] = 1;
    for (int k = 0; k < nObj && k < d.vars; ++k)
      if (objVars[size_t(k)] >= 0 && objVars[size_t(k)] < d.vars) mark[size_t(objVars[size_t(k)])] = 1;
    *count = count_marks(mark);
    return 0;
  });
}

int _FVQGETNLPCONSTRAINTCOUNT(void *model, int *count) {
  return computed(count, [&] {
    Dims d;
    if (int rc = d.read(model)) return rc;
    if (d.nlpnz == 0 && d.nlpobj == 0) return 0;
    std::vector<char> kinds(size_t(std::max(d.cons, 1)), 0);
    if (int rc = VQgetNLPData(M(model), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kinds.data()))
      return rc;
    int n = 0;
    for (int i = 0; i < d.cons; ++i) n += kinds[size_t(i)] != 0;
    *count = n;
    return 0;
  });
}

int FVQGETLPOBJECTIVENZCOUNT(void *model, int *count) {
  return computed(count, [&] {
    Dims d;
    if (int rc = d.read(model)) return rc;
    std::vector<double> c(static_cast<size_t>(std::max(d.vars, 1)));
    if (int rc = _FVQGETOBJECTIVEDATA(model, nullptr, nullptr, c.data())) return rc;
    int n = 0;
    for (int j = 0; j < d.vars; ++j) n += !(c[size_t(j)] == 0.0);
    *count = n;
    return 0;
  });
}

int FVQGETCOLLENGTHS(void *model, int *lengths) {
  return VQgetLPData(M(model), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, lengths, nullptr, nullptr,
                     nullptr, nullptr);
}

// Chance-constrained sets belong to the stochastic solver, which the library
// does not offer yet: the total is 0 and the answer 2029.
int _FVQGETCCCOUNT(void *, int *total) {
  if (total) *total = 0;
  return VQERR_NOT_SUPPORTED;
}

int _FVQGETALLDIFFDATACOUNT(void *model, int *sets, int *members) {
  if (!sets || !members) return VQERR_ILLEGAL_NULL_POINTER;
  *members = 0;
  *sets = 0;
  int rc = VQgetALLDIFFData(M(model), sets, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (rc != 0) return rc;
  // No sets: no member either, and no array to read the last set from.
  if (*sets <= 0) {
    *sets = 0;
    return 0;
  }
  try {
    std::vector<int> sizes(static_cast<size_t>(*sets)), starts(static_cast<size_t>(*sets));
    rc = VQgetALLDIFFData(M(model), sets, sizes.data(), nullptr, nullptr, starts.data(), nullptr);
    if (rc != 0) return rc;
    *members = starts.back() + sizes.back();
  } catch (const std::bad_alloc &) {
    return -1;
  }
  return 0;
}

int _FVQGETNAMEDATA(void *model, char *title, char *objName, char *rhsName, char *rngName, char *bndName,
                    int *rowEnds, char *rowNames, int *varEnds, char *varNames) {
  Dims d;
  if (d.read(model) != 0) return 9001;
  std::vector<char *> rowPtr, varPtr;
  try {
    if (d.cons > 0) rowPtr.assign(size_t(d.cons), nullptr);
    if (d.vars > 0) varPtr.assign(size_t(d.vars), nullptr);
  } catch (const std::bad_alloc &) {
    return 9002;
  }
  int rc = VQgetNameData(M(model), title, objName, rhsName, rngName, bndName, d.cons > 0 ? rowPtr.data() : nullptr,
                         rowNames, d.vars > 0 ? varPtr.data() : nullptr, varNames);
  if (rc != 0) return rc;
  // Packs the names to the front of their buffer; ends[i] counts names 0..i.
  auto pack = [](std::vector<char *> &ptr, char *buffer, int *ends) {
    if (!buffer) return;
    int used = 0;
    for (size_t i = 0; i < ptr.size(); ++i) {
      const char *p = ptr[i];
      int len = p ? int(std::strlen(p)) : 0;
      if (len > 0) std::memmove(buffer + used, p, size_t(len));
      used += len;
      if (ends) ends[i] = used;
    }
  };
  pack(rowPtr, rowNames, rowEnds);
  pack(varPtr, varNames, varEnds);
  return 0;
}

// ---- User instructions and solver log ------------------------------------------------------
int _SETUSERINSTRUCTCALLBACK(void *model, void *userData) {
  return VQsetUsercalc(M(model), reinterpret_cast<VQuserInstructFunc>(&CTEVRUSERINSTRUCTCALLBACK), userData);
}

double CTEVRUSERINSTRUCTCALLBACK(void *model, int argc, double *args, void *userData) {
  void *m = model;
  int n = argc;
  double result = 0.0;
  tevruserinstructcallback_(m, n, args, userData, result);
  return result;
}

void _FVQWRITETOSOLVERLOG(std::FILE *file, const char *text) {
  if (file && text) std::fputs(text, file);
}

int _FVQGETERRORMESSAGE(void *env, int code, char *text) {
  return VQgetErrorMessage(static_cast<pVQenv>(env), code, text);
}

int _FVQDATESETBASEDATE(int year, int month, int day) { return VQdateSetBaseDate(year, month, day); }

// ---- Dense matrices -------------------------------------------------------------
// The library reports no separate status for these routines but the
// Cholesky factor's failing minor; the others leave it 0.

int _FVQGETEIGG(int n, char option, const double *a, double *realValues, double *imagValues, double *realVectors,
                double *imagVectors, double *leftReal, double *leftImag, int &status) {
  status = 0;
  return VQgetEigg(n, option, a, realValues, imagValues, realVectors, imagVectors, leftReal, leftImag);
}

int _FVQGETMATRIXCHOLFACTOR(int n, char option, const double *a, double *factor, int &status) {
  status = 0;
  return VQgetMatrixCholFactor(n, option, a, factor, &status);
}

int _FVQGETMATRIXINVERSE(int n, const double *a, double *inverse, int &status) {
  status = 0;
  return VQgetMatrixInverse(n, a, inverse);
}

int _FVQGETMATRIXQRFACTOR(int m, int n, const double *a, double *q, double *r, int &status) {
  status = 0;
  return VQgetMatrixQRFactor(m, n, a, q, r);
}

int _FVQGETMATRIXDETERMINANT(int n, const double *a, double &determinant, int &status) {
  status = 0;
  return VQgetMatrixDeterminant(n, a, &determinant);
}

// An intercept cell holding 0.0 asks for a fit without a constant term.
int _FVQREGRESS(int nobs, int npar, const double *y, const double *x, double *coefficients, double &intercept,
                double *residuals, double stats[4]) {
  return VQregress(nobs, npar, y, x, coefficients, intercept == 0.0 ? nullptr : &intercept, residuals, stats);
}

// ---- Bindings of the DEBUG analysis -------------------------------------------

namespace {

int driver_step(int32_t *heap, EngineWorkArea *wa, int mode, int count, const int *list) {
  return solver_(heap, wa, mode, count, list, 0, 0, " ", 1, -1);
}

int model_status(EngineWorkArea *wa) { return setmodelstatus_(wa); }

int no_iis(void *, int *, int *, int *, int *, int *, int *, int *, int) { return VQERR_NOT_SUPPORTED; }

int no_ius(void *, int *, int *, int *, int) { return VQERR_NOT_SUPPORTED; }

int library_dimensions(void *model, int *nVars, int *nCons) {
  if (!model) return VQERR_NOT_SUPPORTED;
  int cones = 0, nnz = 0, qcnnz = 0, conenz = 0, nlpnz = 0, nlpobj = 0, vlen = 0, clen = 0, konlen = 0;
  return VQgetDimensions(static_cast<pVQmodel>(model), nVars, nCons, &cones, &nnz, &qcnnz, &conenz, &nlpnz, &nlpobj,
                         &vlen, &clen, &konlen);
}

int library_lp_bounds(void *model, double *lower, double *upper) {
  if (!model) return VQERR_NOT_SUPPORTED;
  return VQgetLPData(static_cast<pVQmodel>(model), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, lower, upper);
}

int solve_callback(void *model, int install, EngineWorkArea *wa) {
  if (!model) return 0;
  return install ? _FVQSETCALLBACK(model, tevrcallbacksolve_, wa) : _FVQSETCALLBACK(model, nullptr, nullptr);
}

int library_write_parameters(void *model, const char *file) {
  if (!model) return VQERR_NOT_SUPPORTED;
  return VQwriteModelParameter(static_cast<pVQmodel>(model), file);
}

int no_row_display(EngineWorkArea *, int) { return 2; }

void final_status(EngineWorkArea *wa) { updatefinalsolutionstatus_(wa); }

void prepare_run(EngineWorkArea *wa) { passrunlimitstoapi_(wa, 1); }

void pass_parameters(EngineWorkArea *wa) {
  passparamstoapi_(wa);
  if (wa->heap_address) passapisetparams_(wa->heap_address, wa);
}

const TvrSolveBindings kDefaultBindings = {driver_step,   model_status,       no_iis,
                                           no_ius,        library_dimensions, library_lp_bounds,
                                           solve_callback, library_write_parameters, no_row_display,
                                           final_status,  prepare_run,        pass_parameters};

std::atomic<const TvrSolveBindings *> g_bindings{&kDefaultBindings};

}  // namespace

const TvrSolveBindings *tvr_set_solve_bindings(const TvrSolveBindings *bindings) {
  return g_bindings.exchange(bindings ? bindings : &kDefaultBindings);
}

const TvrSolveBindings &tvr_solve_bindings() { return *g_bindings.load(); }

int _FVQFINDIIS(void *model, int *nSufRows, int *nRows, int *rows, int *nSufBounds, int *nBounds, int *cols,
                int *boundTypes, int level) {
  return tvr_solve_bindings().find_iis(model, nSufRows, nRows, rows, nSufBounds, nBounds, cols, boundTypes, level);
}

int _FVQFINDIUS(void *model, int *nSuf, int *nVars, int *cols, int level) {
  return tvr_solve_bindings().find_ius(model, nSuf, nVars, cols, level);
}

int _FVQGETDIMENSIONS(void *model, int *nVars, int *nCons) {
  return tvr_solve_bindings().get_dimensions(model, nVars, nCons);
}

int _FVQGETLPBOUNDS(void *model, double *lower, double *upper) {
  return tvr_solve_bindings().get_lp_bounds(model, lower, upper);
}

int _FVQWRITEMODELPARAMETER(void *model, const char *file) {
  return tvr_solve_bindings().write_model_parameter(model, file);
}
