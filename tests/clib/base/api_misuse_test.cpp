// Misuse of the exported functions: a null handle, a count of -1 and indices
// of -1 and 1,000,000, on an empty, a loaded and a solved model. Each is
// refused with its documented code (a null handle 2009 or 2010, a bad count
// or index 2012) and leaves the model as it was; nothing crashes (the
// sanitizer build runs this suite).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "varko.h"
#include "../common/env_fixture.h"

namespace {

// Zeroed memory behind every pointer argument but the handle, so that only
// the handle is wrong.
alignas(64) unsigned char g_scratch[1 << 16];
template <class T>
T S() {
  std::memset(g_scratch, 0, sizeof g_scratch);
  return reinterpret_cast<T>(static_cast<void *>(g_scratch));
}

// Results of calls that answer no code.
constexpr int kVoid = -1, kNull = -2, kNotNull = -3;
constexpr int kParamId = VQ_IPARAM_LP_PRINTLEVEL;
constexpr int kDouParamId = VQ_DPARAM_SOLVER_TIMLMT;
constexpr int kStocParamId = VQ_IPARAM_STOC_NSAMPLE_SPAR;
constexpr int kStocDouParamId = VQ_DPARAM_STOC_RELOPTTOL;

struct Probe {
  const char *name;
  int (*call)();
};

// One row per exported function taking a handle first, the handle null.
const Probe kNullHandle[] = {
    {"VQsetEnvParameter", [] { return VQsetEnvParameter(nullptr, kParamId, S<void*>()); }},
    {"VQgetEnvParameter", [] { return VQgetEnvParameter(nullptr, kParamId, S<void*>()); }},
    {"VQsetEnvIntParameter", [] { return VQsetEnvIntParameter(nullptr, kParamId, 1); }},
    {"VQsetEnvDouParameter", [] { return VQsetEnvDouParameter(nullptr, kDouParamId, 0); }},
    {"VQgetEnvIntParameter", [] { return VQgetEnvIntParameter(nullptr, kParamId, S<int*>()); }},
    {"VQgetEnvDouParameter", [] { return VQgetEnvDouParameter(nullptr, kDouParamId, S<double*>()); }},
    {"VQgetParamCount", [] { return VQgetParamCount(nullptr, 1); }},
    {"VQgetParamShortDescPtr", [] { return VQgetParamShortDescPtr(nullptr, kParamId) ? kNotNull : kNull; }},
    {"VQgetParamShortDesc", [] { return VQgetParamShortDesc(nullptr, kParamId, S<char*>()); }},
    {"VQgetParamLongDescPtr", [] { return VQgetParamLongDescPtr(nullptr, kParamId) ? kNotNull : kNull; }},
    {"VQgetParamLongDesc", [] { return VQgetParamLongDesc(nullptr, kParamId, S<char*>()); }},
    {"VQgetParamMacroNamePtr", [] { return VQgetParamMacroNamePtr(nullptr, kParamId) ? kNotNull : kNull; }},
    {"VQgetParamMacroName", [] { return VQgetParamMacroName(nullptr, kParamId, S<char*>()); }},
    {"VQgetParamMacroID", [] { return VQgetParamMacroID(nullptr, S<const char*>(), S<int*>(), S<int*>()); }},
    {"VQsearchParamHasKeyword", [] { return VQsearchParamHasKeyword(nullptr, S<const char*>(), S<int*>(), S<int*>()); }},
    {"VQwriteEnvParameter", [] { return VQwriteEnvParameter(nullptr, S<const char*>()); }},
    {"VQreadEnvParameter", [] { return VQreadEnvParameter(nullptr, S<const char*>()); }},
    {"VQloadEnvParameter", [] { return VQloadEnvParameter(nullptr, S<const char*>(), kParamId, S<struct par_list_t*>()); }},
    {"VQwriteParameterAsciiDoc", [] { return VQwriteParameterAsciiDoc(nullptr, S<const char*>()); }},
    {"VQgetCLOpt", [] { return VQgetCLOpt(nullptr, 1, S<char**>(), S<const char*>()); }},
    {"VQgetCLOptArg", [] { return VQgetCLOptArg(nullptr, S<char**>()); }},
    {"VQgetCLOptInd", [] { return VQgetCLOptInd(nullptr, S<int*>()); }},
    {"VQgetErrorMessage", [] { return VQgetErrorMessage(nullptr, 1, S<char*>()); }},
    {"VQdeleteEnv", [] { return VQdeleteEnv(nullptr); }},
    {"VQsetXSolverLibrary", [] { return VQsetXSolverLibrary(nullptr, 1, S<const char*>()); }},
    {"VQgetXSolverLibrary", [] { return VQgetXSolverLibrary(nullptr, 1, S<char*>()); }},
    {"VQgetEnvLogModel", [] { return VQgetEnvLogModel(nullptr) ? kNotNull : kNull; }},
    {"VQsetEnvExitFunc", [] { return VQsetEnvExitFunc(nullptr, nullptr, S<void*>()); }},
    {"VQsetEnvLogfunc", [] { return VQsetEnvLogfunc(nullptr, nullptr, S<void*>()); }},
    {"VQclearTuner", [] { return VQclearTuner(nullptr); }},
    {"VQloadMUMPS", [] { return VQloadMUMPS(nullptr, S<const char*>()); }},
    {"VQgetMUMPSDllName", [] { return VQgetMUMPSDllName(nullptr) ? kNotNull : kNull; }},
    {"VQcreateRG", [] { return VQcreateRG(nullptr, 1) ? kNotNull : kNull; }},
    {"VQcreateRGMT", [] { return VQcreateRGMT(nullptr, 1) ? kNotNull : kNull; }},
    {"VQsampCreate", [] { return VQsampCreate(nullptr, 1, S<int*>()) ? kNotNull : kNull; }},
    {"VQcreateModel", [] { return VQcreateModel(nullptr, S<int*>()) ? kNotNull : kNull; }},
    {"VQgetEnvModelList", [] { return VQgetEnvModelList(nullptr, S<pVQmodel*>()); }},
    {"VQgetEnvModelCount", [] { return VQgetEnvModelCount(nullptr, S<int*>()); }},
    {"VQinstalExternalSolver", [] { return VQinstalExternalSolver(nullptr, 1, S<void*>(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }},
    {"VQdeleteExternalSolver", [] { return VQdeleteExternalSolver(nullptr); }},
    {"VQsetRGSeed", [] { VQsetRGSeed(nullptr, 1); return kVoid; }},
    {"VQgetInitSeed", [] { return VQgetInitSeed(nullptr); }},
    {"VQgetDoubleRV", [] { (void)VQgetDoubleRV(nullptr); return kVoid; }},
    {"VQgetInt32RV", [] { return VQgetInt32RV(nullptr, 1, 1); }},
    {"VQgetRGNumThreads", [] { return VQgetRGNumThreads(nullptr, S<int*>()); }},
    {"VQgetRGBufferPtr", [] { return VQgetRGBufferPtr(nullptr, S<int*>()) ? kNotNull : kNull; }},
    {"VQfillRGBuffer", [] { return VQfillRGBuffer(nullptr); }},
    {"VQdisposeRG", [] { VQdisposeRG(nullptr); return kVoid; }},
    {"VQsampDelete", [] { return VQsampDelete(nullptr); }},
    {"VQsetModelParameter", [] { return VQsetModelParameter(nullptr, kParamId, S<void*>()); }},
    {"VQgetModelParameter", [] { return VQgetModelParameter(nullptr, kParamId, S<void*>()); }},
    {"VQsetModelIntParameter", [] { return VQsetModelIntParameter(nullptr, kParamId, 1); }},
    {"VQsetModelDouParameter", [] { return VQsetModelDouParameter(nullptr, kDouParamId, 0); }},
    {"VQgetModelIntParameter", [] { return VQgetModelIntParameter(nullptr, kParamId, S<int*>()); }},
    {"VQgetModelDouParameter", [] { return VQgetModelDouParameter(nullptr, kDouParamId, S<double*>()); }},
    {"VQsetModelStocParameter", [] { return VQsetModelStocParameter(nullptr, kStocParamId, S<void*>()); }},
    {"VQgetModelStocParameter", [] { return VQgetModelStocParameter(nullptr, kStocParamId, S<void*>()); }},
    {"VQsetModelStocIntParameter", [] { return VQsetModelStocIntParameter(nullptr, kStocParamId, 1); }},
    {"VQgetModelStocIntParameter", [] { return VQgetModelStocIntParameter(nullptr, kStocParamId, S<int*>()); }},
    {"VQsetModelStocDouParameter", [] { return VQsetModelStocDouParameter(nullptr, kDouParamId, 0); }},
    {"VQgetModelStocDouParameter", [] { return VQgetModelStocDouParameter(nullptr, kDouParamId, S<double*>()); }},
    {"VQgetIntParameterRange", [] { return VQgetIntParameterRange(nullptr, kParamId, S<int*>(), S<int*>()); }},
    {"VQgetDouParameterRange", [] { return VQgetDouParameterRange(nullptr, kDouParamId, S<double*>(), S<double*>()); }},
    {"VQwriteModelParameter", [] { return VQwriteModelParameter(nullptr, S<const char*>()); }},
    {"VQreadModelParameter", [] { return VQreadModelParameter(nullptr, S<const char*>()); }},
    {"VQloadModelParameter", [] { return VQloadModelParameter(nullptr, S<const char*>(), kParamId, S<struct par_list_t*>()); }},
    {"VQsetParModel", [] { return VQsetParModel(nullptr, nullptr); }},
    {"VQsetModelLogfunc", [] { return VQsetModelLogfunc(nullptr, nullptr, S<void*>()); }},
    {"VQgetErrorRowIndex", [] { return VQgetErrorRowIndex(nullptr, S<int*>()); }},
    {"VQgetFileError", [] { return VQgetFileError(nullptr, S<int*>(), S<char*>()); }},
    {"VQfreeNameData", [] { return VQfreeNameData(nullptr); }},
    {"VQdeleteModel", [] { return VQdeleteModel(nullptr); }},
    {"VQgetMasterModel", [] { return VQgetMasterModel(nullptr) ? kNotNull : kNull; }},
    {"VQsetSETSStatei", [] { return VQsetSETSStatei(nullptr, 1, 1); }},
    {"VQloadLPData", [] { return VQloadLPData(nullptr, 1, 1, 1, 0, S<double*>(), S<double*>(), S<char*>(), 1, S<int*>(), S<int*>(), S<double*>(), S<int*>(), S<double*>(), S<double*>()); }},
    {"VQloadVarType", [] { return VQloadVarType(nullptr, S<char*>()); }},
    {"VQloadSemiContData", [] { return VQloadSemiContData(nullptr, 1, S<int*>(), S<double*>(), S<double*>()); }},
    {"VQloadNameData", [] { return VQloadNameData(nullptr, S<char*>(), S<char*>(), S<char*>(), S<char*>(), S<char*>(), S<char**>(), S<char**>(), S<char**>()); }},
    {"VQsetProbAllocSizes", [] { return VQsetProbAllocSizes(nullptr, 1, 1, 1, 1, 1, 1); }},
    {"VQsetProbNameAllocSizes", [] { return VQsetProbNameAllocSizes(nullptr, 1, 1); }},
    {"VQaddEmptySpacesAcolumns", [] { return VQaddEmptySpacesAcolumns(nullptr, S<int*>()); }},
    {"VQaddEmptySpacesNLPAcolumns", [] { return VQaddEmptySpacesNLPAcolumns(nullptr, S<int*>()); }},
    {"VQgetLPData", [] { return VQgetLPData(nullptr, S<int*>(), S<double*>(), S<double*>(), S<double*>(), S<char*>(), S<int*>(), S<int*>(), S<double*>(), S<int*>(), S<double*>(), S<double*>()); }},
    {"VQgetLowerBoundj", [] { return VQgetLowerBoundj(nullptr, 1, S<double*>()); }},
    {"VQgetUpperBoundj", [] { return VQgetUpperBoundj(nullptr, 1, S<double*>()); }},
    {"VQgetConstraintDatai", [] { return VQgetConstraintDatai(nullptr, 1, S<char*>(), S<char*>(), S<double*>()); }},
    {"VQgetLPVariableDataj", [] { return VQgetLPVariableDataj(nullptr, 1, S<char*>(), S<double*>(), S<double*>(), S<double*>(), S<int*>(), S<int*>(), S<double*>()); }},
    {"VQgetLPConstraintDatai", [] { return VQgetLPConstraintDatai(nullptr, 1, S<char*>(), S<double*>(), S<int*>(), S<int*>(), S<double*>()); }},
    {"VQgetNLPConstraintDatai", [] { return VQgetNLPConstraintDatai(nullptr, 1, S<int*>(), S<int*>(), S<double*>()); }},
    {"VQgetNLPVariableDataj", [] { return VQgetNLPVariableDataj(nullptr, 1, S<int*>(), S<int*>(), S<double*>()); }},
    {"VQgetNLPObjectiveData", [] { return VQgetNLPObjectiveData(nullptr, S<int*>(), S<int*>(), S<double*>()); }},
    {"VQgetNLPData", [] { return VQgetNLPData(nullptr, S<int*>(), S<int*>(), S<double*>(), S<int*>(), S<int*>(), S<int*>(), S<double*>(), S<char*>()); }},
    {"VQgetNameData", [] { return VQgetNameData(nullptr, S<char*>(), S<char*>(), S<char*>(), S<char*>(), S<char*>(), S<char**>(), S<char*>(), S<char**>(), S<char*>()); }},
    {"VQgetVariableNamej", [] { return VQgetVariableNamej(nullptr, 1, S<char*>()); }},
    {"VQgetConstraintNamei", [] { return VQgetConstraintNamei(nullptr, 1, S<char*>()); }},
    {"VQgetConeNamei", [] { return VQgetConeNamei(nullptr, 1, S<char*>()); }},
    {"VQgetVariableIndex", [] { return VQgetVariableIndex(nullptr, S<const char*>(), S<int*>()); }},
    {"VQgetConstraintIndex", [] { return VQgetConstraintIndex(nullptr, S<const char*>(), S<int*>()); }},
    {"VQgetConeIndex", [] { return VQgetConeIndex(nullptr, S<const char*>(), S<int*>()); }},
    {"VQgetVarType", [] { return VQgetVarType(nullptr, S<char*>()); }},
    {"VQgetQCDatai", [] { return VQgetQCDatai(nullptr, 1, S<int*>(), S<int*>(), S<int*>(), S<double*>()); }},
    {"VQgetQCData", [] { return VQgetQCData(nullptr, S<int*>(), S<int*>(), S<int*>(), S<double*>()); }},
    {"VQgetConeDatai", [] { return VQgetConeDatai(nullptr, 1, S<char*>(), S<double*>(), S<int*>(), S<int*>()); }},
    {"VQgetSETSData", [] { return VQgetSETSData(nullptr, S<int*>(), S<int*>(), S<char*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetSETSDatai", [] { return VQgetSETSDatai(nullptr, 1, S<char*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetSemiContData", [] { return VQgetSemiContData(nullptr, S<int*>(), S<int*>(), S<double*>(), S<double*>()); }},
    {"VQgetALLDIFFData", [] { return VQgetALLDIFFData(nullptr, S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetALLDIFFDatai", [] { return VQgetALLDIFFDatai(nullptr, 1, S<int*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetPOSDData", [] { return VQgetPOSDData(nullptr, S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetPOSDDatai", [] { return VQgetPOSDDatai(nullptr, 1, S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetInstruct", [] { return VQgetInstruct(nullptr, S<int*>(), S<char*>(), S<char*>(), S<int*>(), S<double*>(), S<double*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<double*>(), S<double*>()); }},
    {"VQgetConstraintProperty", [] { return VQgetConstraintProperty(nullptr, 1, S<int*>()); }},
    {"VQgetGOPVariablePriority", [] { return VQgetGOPVariablePriority(nullptr, 1, S<int*>()); }},
    {"VQgetVarTypeCount", [] { return VQgetVarTypeCount(nullptr, S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetVarTypeCountByCons", [] { return VQgetVarTypeCountByCons(nullptr, S<int*>(), S<int*>(), S<int*>()); }},
    {"VQmodifyAj", [] { return VQmodifyAj(nullptr, 1, 1, S<int*>(), S<double*>()); }},
    {"VQdeleteAj", [] { return VQdeleteAj(nullptr, 1, 1, S<int*>()); }},
    {"VQmodifyRHS", [] { return VQmodifyRHS(nullptr, 1, S<int*>(), S<double*>()); }},
    {"VQmodifyConstraintType", [] { return VQmodifyConstraintType(nullptr, 1, S<int*>(), S<char*>()); }},
    {"VQmodifyLowerBounds", [] { return VQmodifyLowerBounds(nullptr, 1, S<int*>(), S<double*>()); }},
    {"VQmodifyUpperBounds", [] { return VQmodifyUpperBounds(nullptr, 1, S<int*>(), S<double*>()); }},
    {"VQmodifyObjective", [] { return VQmodifyObjective(nullptr, 1, S<int*>(), S<double*>()); }},
    {"VQmodifyObjConstant", [] { return VQmodifyObjConstant(nullptr, 0); }},
    {"VQmodifyVariableType", [] { return VQmodifyVariableType(nullptr, 1, S<int*>(), S<char*>()); }},
    {"VQaddConstraints", [] { return VQaddConstraints(nullptr, 1, S<char*>(), S<char**>(), S<int*>(), S<double*>(), S<int*>(), S<double*>()); }},
    {"VQaddVariables", [] { return VQaddVariables(nullptr, 1, S<char*>(), S<char**>(), S<int*>(), S<int*>(), S<double*>(), S<int*>(), S<double*>(), S<double*>(), S<double*>()); }},
    {"VQdeleteConstraints", [] { return VQdeleteConstraints(nullptr, 1, S<int*>()); }},
    {"VQdeleteVariables", [] { return VQdeleteVariables(nullptr, 1, S<int*>()); }},
    {"VQgetSolution", [] { return VQgetSolution(nullptr, 1, S<double*>()); }},
    {"VQgetSolution2", [] { return VQgetSolution2(nullptr, 1, S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>()); }},
    {"VQgetBasis", [] { return VQgetBasis(nullptr, S<int*>(), S<int*>()); }},
    {"VQgetDimensions", [] { return VQgetDimensions(nullptr, S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetReducedDim", [] { return VQgetReducedDim(nullptr, S<int*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetCutCount", [] { return VQgetCutCount(nullptr, kParamId, S<int*>()); }},
    {"VQgetPrimalSolution", [] { return VQgetPrimalSolution(nullptr, S<double*>()); }},
    {"VQgetDualSolution", [] { return VQgetDualSolution(nullptr, S<double*>()); }},
    {"VQgetSlacks", [] { return VQgetSlacks(nullptr, S<double*>()); }},
    {"VQgetReducedCosts", [] { return VQgetReducedCosts(nullptr, S<double*>()); }},
    {"VQgetReducedCostsCone", [] { return VQgetReducedCostsCone(nullptr, S<double*>()); }},
    {"VQgetObjective", [] { return VQgetObjective(nullptr, S<double*>()); }},
    {"VQgetSolutionStatus", [] { return VQgetSolutionStatus(nullptr, S<int*>()); }},
    {"VQgetMIPSolution", [] { return VQgetMIPSolution(nullptr, S<double*>(), S<double*>()); }},
    {"VQgetMIPPrimalSolution", [] { return VQgetMIPPrimalSolution(nullptr, S<double*>()); }},
    {"VQgetMIPSolutionStatus", [] { return VQgetMIPSolutionStatus(nullptr, S<int*>()); }},
    {"VQgetMIPDualSolution", [] { return VQgetMIPDualSolution(nullptr, S<double*>()); }},
    {"VQgetMIPReducedCosts", [] { return VQgetMIPReducedCosts(nullptr, S<double*>()); }},
    {"VQgetMIPBasis", [] { return VQgetMIPBasis(nullptr, S<int*>(), S<int*>()); }},
    {"VQgetIIS", [] { return VQgetIIS(nullptr, S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetIISInts", [] { return VQgetIISInts(nullptr, S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetIISSETs", [] { return VQgetIISSETs(nullptr, S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetIUS", [] { return VQgetIUS(nullptr, S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetBlockStructure", [] { return VQgetBlockStructure(nullptr, S<int*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQgetModelEnv", [] { return VQgetModelEnv(nullptr, S<pVQenv*>()); }},
    {"VQloadQCData", [] { return VQloadQCData(nullptr, 1, S<int*>(), S<int*>(), S<int*>(), S<double*>()); }},
    {"VQloadConeData", [] { return VQloadConeData(nullptr, 1, S<char*>(), S<double*>(), S<int*>(), S<int*>()); }},
    {"VQloadPOSDData", [] { return VQloadPOSDData(nullptr, 1, S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQloadSETSData", [] { return VQloadSETSData(nullptr, 1, S<char*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQloadALLDIFFData", [] { return VQloadALLDIFFData(nullptr, 1, S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQloadNLPData", [] { return VQloadNLPData(nullptr, S<int*>(), S<int*>(), S<double*>(), S<int*>(), 1, S<int*>(), S<double*>()); }},
    {"VQloadNLPObjectiveData", [] { return VQloadNLPObjectiveData(nullptr, 1, S<int*>(), S<double*>()); }},
    {"VQloadNLPDense", [] { return VQloadNLPDense(nullptr, 1, 1, 1, S<char*>(), S<char*>(), S<double*>(), S<double*>(), S<double*>()); }},
    {"VQaddQCterms", [] { return VQaddQCterms(nullptr, 1, S<int*>(), S<int*>(), S<int*>(), S<double*>()); }},
    {"VQdeleteQCterms", [] { return VQdeleteQCterms(nullptr, 1, S<int*>()); }},
    {"VQaddCones", [] { return VQaddCones(nullptr, 1, S<char*>(), S<double*>(), S<char**>(), S<int*>(), S<int*>()); }},
    {"VQmodifyCone", [] { return VQmodifyCone(nullptr, 1, 1, 1, S<int*>(), 0); }},
    {"VQdeleteCones", [] { return VQdeleteCones(nullptr, 1, S<int*>()); }},
    {"VQaddSETS", [] { return VQaddSETS(nullptr, 1, S<char*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQmodifySET", [] { return VQmodifySET(nullptr, 1, 1, 1, S<int*>()); }},
    {"VQdeleteSETS", [] { return VQdeleteSETS(nullptr, 1, S<int*>()); }},
    {"VQmodifySemiContVars", [] { return VQmodifySemiContVars(nullptr, 1, S<int*>(), S<double*>(), S<double*>()); }},
    {"VQdeleteSemiContVars", [] { return VQdeleteSemiContVars(nullptr, 1, S<int*>()); }},
    {"VQaddNLPAj", [] { return VQaddNLPAj(nullptr, 1, 1, S<int*>(), S<double*>()); }},
    {"VQaddNLPobj", [] { return VQaddNLPobj(nullptr, 1, S<int*>(), S<double*>()); }},
    {"VQdeleteNLPobj", [] { return VQdeleteNLPobj(nullptr, 1, S<int*>()); }},
    {"VQloadBasis", [] { return VQloadBasis(nullptr, S<int*>(), S<int*>()); }},
    {"VQloadVarStartPoint", [] { return VQloadVarStartPoint(nullptr, S<double*>()); }},
    {"VQloadMIPVarStartPoint", [] { return VQloadMIPVarStartPoint(nullptr, S<double*>()); }},
    {"VQloadVarStartPointPartial", [] { return VQloadVarStartPointPartial(nullptr, 1, S<int*>(), S<double*>()); }},
    {"VQloadMIPVarStartPointPartial", [] { return VQloadMIPVarStartPointPartial(nullptr, 1, S<int*>(), S<int*>()); }},
    {"VQloadPrimalStartPoint", [] { return VQloadPrimalStartPoint(nullptr, 1, S<int*>(), S<double*>()); }},
    {"VQgetVarStartPoint", [] { return VQgetVarStartPoint(nullptr, S<double*>()); }},
    {"VQgetMIPVarStartPoint", [] { return VQgetMIPVarStartPoint(nullptr, S<double*>()); }},
    {"VQgetVarStartPointPartial", [] { return VQgetVarStartPointPartial(nullptr, S<int*>(), S<int*>(), S<double*>()); }},
    {"VQgetMIPVarStartPointPartial", [] { return VQgetMIPVarStartPointPartial(nullptr, S<int*>(), S<int*>(), S<int*>()); }},
    {"VQreadVarStartPoint", [] { return VQreadVarStartPoint(nullptr, S<const char*>()); }},
    {"VQloadVarPriorities", [] { return VQloadVarPriorities(nullptr, S<int*>()); }},
    {"VQreadVarPriorities", [] { return VQreadVarPriorities(nullptr, S<const char*>()); }},
    {"VQwriteVarPriorities", [] { return VQwriteVarPriorities(nullptr, S<const char*>(), 1); }},
    {"VQloadIISPriorities", [] { return VQloadIISPriorities(nullptr, S<int*>(), S<int*>()); }},
    {"VQloadModelStatus", [] { return VQloadModelStatus(nullptr, 1, 1); }},
    {"VQloadPrimalSolution", [] { return VQloadPrimalSolution(nullptr, 1, S<double*>(), S<double*>(), S<double*>(), S<double*>()); }},
    {"VQloadDualSolution", [] { return VQloadDualSolution(nullptr, 1, S<double*>(), S<double*>(), S<double*>(), S<double*>()); }},
    {"VQloadSolutionInfo", [] { return VQloadSolutionInfo(nullptr, S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>()); }},
    {"VQloadMIPSolutionInfo", [] { return VQloadMIPSolutionInfo(nullptr, S<double*>(), S<int*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQloadMultiStartSolution", [] { return VQloadMultiStartSolution(nullptr, 1); }},
    {"VQloadGASolution", [] { return VQloadGASolution(nullptr, 1); }},
    {"VQloadBlockStructure", [] { return VQloadBlockStructure(nullptr, 1, S<int*>(), S<int*>(), 1); }},
    {"VQloadTemporalBlockStructure", [] { return VQloadTemporalBlockStructure(nullptr, 1, S<int*>(), S<int*>(), 1); }},
    {"VQsetTaskFile", [] { return VQsetTaskFile(nullptr, S<const char*>()); }},
    {"VQaddObjPool", [] { return VQaddObjPool(nullptr, S<double*>(), 1, 1, 0); }},
    {"VQremObjPool", [] { return VQremObjPool(nullptr, 1); }},
    {"VQfreeObjPool", [] { return VQfreeObjPool(nullptr); }},
    {"VQsetObjPoolName", [] { return VQsetObjPoolName(nullptr, 1, S<const char*>()); }},
    {"VQsetObjPoolParam", [] { return VQsetObjPoolParam(nullptr, 1, kParamId, 0); }},
    {"VQsetObjPoolInfo", [] { return VQsetObjPoolInfo(nullptr, 1, kParamId, 0); }},
    {"VQgetObjPoolParam", [] { return VQgetObjPoolParam(nullptr, 1, kParamId, S<double*>()); }},
    {"VQgetObjPoolInfo", [] { return VQgetObjPoolInfo(nullptr, 1, kParamId, S<double*>()); }},
    {"VQgetObjPoolNumSol", [] { return VQgetObjPoolNumSol(nullptr, 1, S<int*>()); }},
    {"VQloadSolutionAt", [] { return VQloadSolutionAt(nullptr, 1, 1); }},
    {"VQgetInfo", [] { return VQgetInfo(nullptr, kParamId, S<void*>()); }},
    {"VQgetProfilerInfo", [] { return VQgetProfilerInfo(nullptr, kParamId, S<int*>(), S<double*>()); }},
    {"VQgetProfilerContext", [] { return VQgetProfilerContext(nullptr, kParamId) ? kNotNull : kNull; }},
    {"VQgetRangeData", [] { return VQgetRangeData(nullptr, S<double*>()); }},
    {"VQcopyModel", [] { return VQcopyModel(nullptr, S<int*>()) ? kNotNull : kNull; }},
    {"VQcopyPermutedModel", [] { return VQcopyPermutedModel(nullptr, 1, S<int*>(), S<int*>(), S<int*>(), S<void*>()) ? kNotNull : kNull; }},
    {"VQcopyParam", [] { return VQcopyParam(nullptr, nullptr, 1); }},
    {"VQcopyAllPam", [] { return VQcopyAllPam(nullptr, nullptr); }},
    {"VQcopyStocParam", [] { return VQcopyStocParam(nullptr, nullptr); }},
    {"VQcalcObjFunc", [] { return VQcalcObjFunc(nullptr, S<double*>(), S<double*>()); }},
    {"VQcalcConFunc", [] { return VQcalcConFunc(nullptr, 1, S<double*>(), S<double*>()); }},
    {"VQcalcObjGrad", [] { return VQcalcObjGrad(nullptr, S<double*>(), 1, S<int*>(), S<double*>()); }},
    {"VQcalcConGrad", [] { return VQcalcConGrad(nullptr, 1, S<double*>(), 1, S<int*>(), S<double*>()); }},
    {"VQgetFormattedInfo", [] { return VQgetFormattedInfo(nullptr, S<const char*>(), S<char*>(), S<char*>(), 1); }},
    {"VQoptimize", [] { return VQoptimize(nullptr, 1, S<int*>()); }},
    {"VQupdate_bitmask_on", [] { return VQupdate_bitmask_on(nullptr, kParamId, 1); }},
    {"VQupdate_bitmask_off", [] { return VQupdate_bitmask_off(nullptr, kParamId, 1); }},
    {"VQgetDualModel", [] { return VQgetDualModel(nullptr, nullptr); }},
    {"VQfreeSolverMemory", [] { return VQfreeSolverMemory(nullptr); }},
    {"VQfreeNLPSolverMemory", [] { return VQfreeNLPSolverMemory(nullptr); }},
    {"VQfreeSolutionMemory", [] { return VQfreeSolutionMemory(nullptr); }},
    {"VQfreeMIPSolutionMemory", [] { return VQfreeMIPSolutionMemory(nullptr); }},
    {"VQfreeGOPSolutionMemory", [] { return VQfreeGOPSolutionMemory(nullptr); }},
    {"VQfreeHashMemory", [] { return VQfreeHashMemory(nullptr); }},
    {"VQcompressModel", [] { return VQcompressModel(nullptr); }},
    {"VQgetSolutionInfo", [] { return VQgetSolutionInfo(nullptr, S<int*>(), S<double*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>()); }},
    {"VQgetCurrentMIPSolutionInfo", [] { return VQgetCurrentMIPSolutionInfo(nullptr, S<int*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>(), S<int*>()); }},
    {"VQcalinfeasMIPsolution", [] { return VQcalinfeasMIPsolution(nullptr, S<double*>(), S<double*>(), S<double*>()); }},
    {"VQdoBTRAN", [] { return VQdoBTRAN(nullptr, S<int*>(), S<int*>(), S<double*>(), S<int*>(), S<int*>(), S<double*>()); }},
    {"VQdoFTRAN", [] { return VQdoFTRAN(nullptr, S<int*>(), S<int*>(), S<double*>(), S<int*>(), S<int*>(), S<double*>()); }},
    {"VQdoPivotij", [] { return VQdoPivotij(nullptr, 1, 1, 1); }},
    {"VQdoPivotIn", [] { return VQdoPivotIn(nullptr, S<int*>(), 1); }},
    {"VQdoPivotOut", [] { return VQdoPivotOut(nullptr, S<int*>(), 1); }},
    {"VQgetExtremeRay", [] { return VQgetExtremeRay(nullptr, S<int*>(), S<double*>(), S<double*>()); }},
    {"VQgetConstraintRanges", [] { return VQgetConstraintRanges(nullptr, S<double*>(), S<double*>()); }},
    {"VQgetObjectiveRanges", [] { return VQgetObjectiveRanges(nullptr, S<double*>(), S<double*>()); }},
    {"VQgetBoundRanges", [] { return VQgetBoundRanges(nullptr, S<double*>(), S<double*>()); }},
    {"VQgetNLPRanges", [] { return VQgetNLPRanges(nullptr, S<int*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>(), S<double*>()); }},
    {"VQsolveExternally", [] { return VQsolveExternally(nullptr, 1, 1, 1); }},
    {"VQsetCallback", [] { return VQsetCallback(nullptr, nullptr, S<void*>()); }},
    {"VQsetMIPCallback", [] { return VQsetMIPCallback(nullptr, nullptr, S<void*>()); }},
    {"VQsetMIPCallbackInsMIPSol", [] { return VQsetMIPCallbackInsMIPSol(nullptr, nullptr, S<void*>()); }},
    {"VQsetMIPCallbackInsMIPObj", [] { return VQsetMIPCallbackInsMIPObj(nullptr, nullptr, S<void*>()); }},
    {"VQsetGOPCallback", [] { return VQsetGOPCallback(nullptr, nullptr, S<void*>()); }},
    {"VQsetFDECallback", [] { return VQsetFDECallback(nullptr, nullptr, S<void*>()); }},
    {"VQsetFuncalc", [] { return VQsetFuncalc(nullptr, nullptr, S<void*>()); }},
    {"VQsetGradcalc", [] { return VQsetGradcalc(nullptr, nullptr, S<void*>(), 1, S<int*>()); }},
    {"VQsetGradcalcFullPartial", [] { return VQsetGradcalcFullPartial(nullptr, nullptr, S<void*>(), 1, S<int*>()); }},
    {"VQsetHessdccalc", [] { return VQsetHessdccalc(nullptr, nullptr, S<void*>()); }},
    {"VQsetUserInstructCallback", [] { return VQsetUserInstructCallback(nullptr, nullptr, S<void*>()); }},
    {"VQsetUsercalc", [] { return VQsetUsercalc(nullptr, nullptr, S<void*>()); }},
    {"VQgetCallbackInfo", [] { return VQgetCallbackInfo(nullptr, 1, kParamId, S<void*>()); }},
    {"VQgetMIPCallbackInfo", [] { return VQgetMIPCallbackInfo(nullptr, kParamId, S<void*>()); }},
    {"VQgetQuickbackInfo", [] { return VQgetQuickbackInfo(nullptr, 1, kParamId, S<void*>()); }},
    {"VQgetProgressInfo", [] { return VQgetProgressInfo(nullptr, 1, kParamId, S<void*>()); }},
    {"VQgetFinalInfo", [] { return VQgetFinalInfo(nullptr, kParamId, S<void*>()); }},
    {"VQcheckConvexity", [] { return VQcheckConvexity(nullptr); }},
    {"VQgetNextBestSol", [] { return VQgetNextBestSol(nullptr, S<int*>()); }},
    {"VQoptimizePool", [] { return VQoptimizePool(nullptr); }},
    {"VQreadMPSFile", [] { return VQreadMPSFile(nullptr, S<const char*>(), 1); }},
    {"VQreadMPSFileFR", [] { return VQreadMPSFileFR(nullptr, S<const char*>(), 1, 1, 1); }},
    {"VQwriteMPSFile", [] { return VQwriteMPSFile(nullptr, S<const char*>(), 1); }},
    {"VQreadLPFile", [] { return VQreadLPFile(nullptr, S<const char*>()); }},
    {"VQreadLPStream", [] { return VQreadLPStream(nullptr, S<const char*>(), 1); }},
    {"VQwriteSolution", [] { return VQwriteSolution(nullptr, S<const char*>()); }},
    {"VQwriteSolutionOfType", [] { return VQwriteSolutionOfType(nullptr, S<const char*>(), 1); }},
    {"VQwriteSolutionReport", [] { return VQwriteSolutionReport(nullptr, S<const char*>(), 1); }},
    {"VQreadCBFFile", [] { return VQreadCBFFile(nullptr, S<const char*>()); }},
    {"VQreadSDPAFile", [] { return VQreadSDPAFile(nullptr, S<const char*>()); }},
    {"VQsolveFileLP", [] { return VQsolveFileLP(nullptr, S<const char*>(), S<const char*>(), 1, 1, 1, S<int*>(), S<int*>(), S<long long*>(), S<long long*>()); }},
    {"VQreadVARKOFile", [] { return VQreadVARKOFile(nullptr, S<const char*>()); }},
    {"VQreadVARKOStream", [] { return VQreadVARKOStream(nullptr, S<const char*>(), 1); }},
    {"VQreadVARKOFileX", [] { return VQreadVARKOFileX(nullptr, S<const char*>()); }},
    {"VQwriteVARKOFile", [] { return VQwriteVARKOFile(nullptr, S<const char*>()); }},
    {"VQwriteDualVARKOFile", [] { return VQwriteDualVARKOFile(nullptr, S<const char*>(), 1); }},
    {"VQwriteDualMPSFile", [] { return VQwriteDualMPSFile(nullptr, S<const char*>(), 1, 1); }},
    {"VQwriteReducedMPSFile", [] { return VQwriteReducedMPSFile(nullptr, S<const char*>(), 1); }},
    {"VQwriteBasis", [] { return VQwriteBasis(nullptr, S<const char*>(), 1); }},
    {"VQreadBasis", [] { return VQreadBasis(nullptr, S<const char*>(), 1); }},
    {"VQbioCloseFile", [] { return VQbioCloseFile(nullptr); }},
    {"VQbioGetSPVCount", [] { (void)VQbioGetSPVCount(nullptr); return kVoid; }},
    {"VQbioReadIdxAt", [] { return VQbioReadIdxAt(nullptr, 1, S<unsigned long long*>()); }},
    {"VQbioWriteIdxAt", [] { return VQbioWriteIdxAt(nullptr, 1, 1); }},
    {"VQbioWriteSPVAt", [] { return VQbioWriteSPVAt(nullptr, 1, S<SPV*>()); }},
    {"VQbioAppendSPV", [] { return VQbioAppendSPV(nullptr, S<SPV*>()); }},
    {"VQbioReadSPVAt", [] { return VQbioReadSPVAt(nullptr, 1, S<SPV*>()); }},
    {"VQdeleteSPV", [] { return VQdeleteSPV(nullptr); }},
};

}  // namespace

TEST(ApiMisuse, NullHandleIsRefused) {
  // Calls where a null handle has a meaning of its own.
  const std::vector<std::string> valid = {
      "VQgetErrorMessage",  // the built-in texts without an environment
      "VQgetFileError",     // always 0: no model, no failed line
      // Values rather than codes: seed 0, the low end, no parameters, and
      // the slot and record counts of the vector store (0: nothing moved).
      "VQgetInitSeed", "VQgetInt32RV", "VQgetParamCount", "VQbioReadIdxAt", "VQbioWriteIdxAt",
      "VQbioWriteSPVAt", "VQbioAppendSPV", "VQbioReadSPVAt",
      "VQloadMUMPS",  // 2029 for every call: no MUMPS library is supported
      // Releasing nothing is a no-op, as free(NULL) is.
      "VQdeleteModel", "VQsampDelete", "VQdeleteSPV", "VQfreeSolverMemory", "VQfreeNLPSolverMemory",
      "VQfreeSolutionMemory", "VQfreeMIPSolutionMemory", "VQfreeGOPSolutionMemory", "VQfreeHashMemory",
  };
  for (const Probe &p : kNullHandle) {
    SCOPED_TRACE(p.name);
    bool skip = false;
    for (const std::string &v : valid) skip = skip || v == p.name;
    if (skip) continue;
    const int rc = p.call();
    if (rc == kVoid) continue;  // no code to answer with: it must just not crash
    EXPECT_TRUE(rc == 2009 || rc == 2010 || rc == kNull) << p.name << " answered " << rc;
  }
}

namespace {

// Functions of the modify, add and delete families that take a count and, for
// most, an index list; `idx` holds `count` entries when count > 0. The delete
// functions of quadratic terms, cones, sets, semicontinuous columns and
// nonlinear objectives skip indices they do not hold (row -1 of quadratic
// terms is the objective), so only their count is probed.
struct CountedProbe {
  const char *name;
  bool takesIndices;
  int (*call)(pVQmodel m, int count, int *idx);
};

const CountedProbe kCounted[] = {
    {"VQdeleteVariables", true, [](pVQmodel m, int n, int *i) { return VQdeleteVariables(m, n, i); }},
    {"VQdeleteConstraints", true, [](pVQmodel m, int n, int *i) { return VQdeleteConstraints(m, n, i); }},
    {"VQmodifyRHS", true, [](pVQmodel m, int n, int *i) { return VQmodifyRHS(m, n, i, S<double *>()); }},
    {"VQmodifyLowerBounds", true,
     [](pVQmodel m, int n, int *i) { return VQmodifyLowerBounds(m, n, i, S<double *>()); }},
    {"VQmodifyUpperBounds", true,
     [](pVQmodel m, int n, int *i) { return VQmodifyUpperBounds(m, n, i, S<double *>()); }},
    {"VQmodifyObjective", true, [](pVQmodel m, int n, int *i) { return VQmodifyObjective(m, n, i, S<double *>()); }},
    {"VQmodifyConstraintType", true,
     [](pVQmodel m, int n, int *i) {
       char t[] = "LLLL";
       return VQmodifyConstraintType(m, n, i, t);
     }},
    {"VQmodifyVariableType", true,
     [](pVQmodel m, int n, int *i) {
       char t[] = "CCCC";
       return VQmodifyVariableType(m, n, i, t);
     }},
    {"VQdeleteQCterms", false, [](pVQmodel m, int n, int *i) { return VQdeleteQCterms(m, n, i); }},
    {"VQdeleteCones", false, [](pVQmodel m, int n, int *i) { return VQdeleteCones(m, n, i); }},
    {"VQdeleteSETS", false, [](pVQmodel m, int n, int *i) { return VQdeleteSETS(m, n, i); }},
    {"VQdeleteSemiContVars", false, [](pVQmodel m, int n, int *i) { return VQdeleteSemiContVars(m, n, i); }},
    {"VQdeleteNLPobj", false, [](pVQmodel m, int n, int *i) { return VQdeleteNLPobj(m, n, i); }},
    {"VQaddVariables", false,
     [](pVQmodel m, int n, int *) {
       return VQaddVariables(m, n, nullptr, nullptr, S<int *>(), nullptr, S<double *>(), S<int *>(), S<double *>(),
                             S<double *>(), S<double *>());
     }},
    {"VQaddConstraints", false,
     [](pVQmodel m, int n, int *) {
       char t[] = "LLLL";
       return VQaddConstraints(m, n, t, nullptr, S<int *>(), S<double *>(), S<int *>(), S<double *>());
     }},
    {"VQaddQCterms", false,
     [](pVQmodel m, int n, int *) {
       return VQaddQCterms(m, n, S<int *>(), S<int *>(), S<int *>(), S<double *>());
     }},
    {"VQaddCones", false,
     [](pVQmodel m, int n, int *) {
       char t[] = "QQQQ";
       return VQaddCones(m, n, t, nullptr, nullptr, S<int *>(), S<int *>());
     }},
    {"VQaddSETS", false,
     [](pVQmodel m, int n, int *) {
       char t[] = "1111";
       return VQaddSETS(m, n, t, S<int *>(), S<int *>(), S<int *>());
     }},
};

// min -x - y  s.t.  x + 2y <= 4,  3x + y <= 6,  x, y >= 0.
void load_small_lp(pVQmodel m) {
  double c[] = {-1, -1}, b[] = {4, 6}, val[] = {1, 3, 2, 1}, l[] = {0, 0}, u[] = {1e30, 1e30};
  int start[] = {0, 2, 4}, rows[] = {0, 1, 0, 1};
  char types[] = "LL";
  ASSERT_EQ(VQloadLPData(m, 2, 2, 1, 0.0, c, b, types, 4, start, nullptr, val, rows, l, u), 0);
}

// What a refused call must leave as it was.
struct Snapshot {
  int vars = -1, cons = -1, nonz = -1, status = -1;
  std::vector<double> b, l, u, c;
  explicit Snapshot(pVQmodel m) {
    VQgetInfo(m, VQ_IINFO_NUM_VARS, &vars);
    VQgetInfo(m, VQ_IINFO_NUM_CONS, &cons);
    VQgetInfo(m, VQ_IINFO_NUM_NONZ, &nonz);
    VQgetInfo(m, VQ_IINFO_MODEL_STATUS, &status);
    if (vars > 0 && cons > 0) {
      b.resize(cons);
      c.resize(vars);
      l.resize(vars);
      u.resize(vars);
      VQgetLPData(m, nullptr, nullptr, c.data(), b.data(), nullptr, nullptr, nullptr, nullptr, nullptr, l.data(),
                  u.data());
    }
  }
  bool operator==(const Snapshot &o) const {
    return vars == o.vars && cons == o.cons && nonz == o.nonz && status == o.status && b == o.b && l == o.l &&
           u == o.u && c == o.c;
  }
};

}  // namespace

TEST(ApiMisuse, BadCountsAndIndicesAreRefusedWithNothingChanged) {
  enum State { kEmpty, kLoaded, kSolved };
  for (State state : {kEmpty, kLoaded, kSolved}) {
    for (const CountedProbe &p : kCounted) {
      struct Case {
        int count, index;
      };
      std::vector<Case> cases = {{-1, 0}};
      if (p.takesIndices) cases.insert(cases.end(), {{1, -1}, {1, 1000000}});
      for (const Case &c : cases) {
        SCOPED_TRACE(std::string(p.name) + " state " + std::to_string(state) + " count " + std::to_string(c.count) +
                     " index " + std::to_string(c.index));
        TestEnvModel f;
        if (state != kEmpty) load_small_lp(f.model);
        if (state == kSolved) ASSERT_EQ(VQoptimize(f.model, VQ_METHOD_FREE, nullptr), 0);
        const Snapshot before(f.model);
        int idx[1] = {c.index};
        EXPECT_EQ(p.call(f.model, c.count, idx), 2012);
        EXPECT_TRUE(Snapshot(f.model) == before);
      }
    }
  }
}

// Calls outside the model families whose plainly wrong input was answered
// with success.
TEST(ApiMisuse, OtherWrongInputIsRefused) {
  TestEnvModel f;
  load_small_lp(f.model);
  ASSERT_EQ(VQoptimize(f.model, VQ_METHOD_FREE, nullptr), 0);
  for (int type : {0, 1, 2, 3, 4}) EXPECT_EQ(VQwriteSolutionOfType(f.model, nullptr, type), 2010) << type;
  for (int code : {-1, 1000000}) {
    int err = 0;
    EXPECT_EQ(VQsampCreate(f.env, code, &err), nullptr) << code;
    EXPECT_EQ(err, 2012) << code;
  }
  EXPECT_EQ(VQcreateSPV(nullptr, -1), nullptr);
  SPV *ok = VQcreateSPV(nullptr, 0);
  EXPECT_NE(ok, nullptr);
  VQdeleteSPV(&ok);
  // Documented no-ops stay: a getter with every output null.
  EXPECT_EQ(VQgetLPData(f.model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr),
            0);
}
