// Binding of the expression-parser library libvarkoexpr, loaded at run time
// for the MPX reader: the per-environment context with the library handle,
// its entry points resolved by name and the store of variable slots that the
// library's variable factory hands out.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "clib/base/env.h"

// Entry points, in the order in which they are resolved.
#define VQ_MUP_ENTRY_POINTS(X)                                                                                   \
  X(mupCreate) X(mupRelease) X(mupSetExpr) X(mupSetVarFactory) X(mupGetVersion) X(mupDumpRPN) X(mupEval)           \
  X(mupEvalMulti) X(mupEvalBulk) X(mupGetMPIData) X(mupDefineFun0) X(mupDefineFun1) X(mupDefineFun2)               \
  X(mupDefineFun3) X(mupDefineFun4) X(mupDefineFun5) X(mupDefineFun6) X(mupDefineFun7) X(mupDefineFun8)            \
  X(mupDefineFun9) X(mupDefineFun10) X(mupDefineBulkFun0) X(mupDefineBulkFun1) X(mupDefineBulkFun2)                \
  X(mupDefineBulkFun3) X(mupDefineBulkFun4) X(mupDefineBulkFun5) X(mupDefineBulkFun6) X(mupDefineBulkFun7)         \
  X(mupDefineBulkFun8) X(mupDefineBulkFun9) X(mupDefineBulkFun10) X(mupDefineStrFun1) X(mupDefineStrFun2)          \
  X(mupDefineStrFun3) X(mupDefineMultFun) X(mupDefineOprt) X(mupDefineConst) X(mupDefineStrConst) X(mupDefineVar)  \
  X(mupDefineBulkVar) X(mupDefinePostfixOprt) X(mupDefineInfixOprt) X(mupDefineNameChars) X(mupDefineOprtChars)    \
  X(mupDefineInfixOprtChars) X(mupRemoveVar) X(mupClearVar) X(mupClearConst) X(mupClearOprt) X(mupClearFun)        \
  X(mupGetExprVarNum) X(mupGetVarNum) X(mupGetConstNum) X(mupGetExprVar) X(mupGetVar) X(mupGetVarOrderByName)      \
  X(mupGetVarNameByOrder) X(mupGetConst) X(mupSetArgSep) X(mupSetExprSep) X(mupSetDecSep) X(mupSetThousandsSep)    \
  X(mupResetLocale) X(mupAddValIdent) X(mupError) X(mupGetErrorMsg) X(mupGetErrorToken) X(mupErrorReset)           \
  X(mupSetErrorHandler) X(mupGetErrorCode) X(mupGetErrorPos) X(mupEnableDebugDump) X(mupEnableOrderInex)           \
  X(mupCreateVar) X(mupReleaseVar)

struct ExprParserContext {
  Env *env = nullptr;
  void *library = nullptr;
  char fileName[255] = {};
  // Slots handed out by the variable factory: blocks of 1000 that never
  // move, so an address once given stays valid until the unload.
  std::vector<std::unique_ptr<double[]>> blocks;
  int capacity = 0;
  int count = 0;
  // Reads on one environment share the parser context and the slot store.
  std::mutex lock;
#define VQ_MUP_FIELD(name) void *name = nullptr;
  VQ_MUP_ENTRY_POINTS(VQ_MUP_FIELD)
#undef VQ_MUP_FIELD
};

// Binds the library named by the environment's parameters: 0, 2010, 2081
// no name, 2001, 2080 library not found, 2083 no mupCreate, 2015 no parser.
int VQloadMuParser(Env *env);
// Closes the library and frees the context: 0, or 2015 when closing failed.
int VQunloadMuParser(Env *env);
// The bound library's file name, or null.
const char *VQgetMuParserDllName(Env *env);

// Callbacks handed to the library.
extern "C" void *mupMalloc(size_t bytes);
extern "C" double *mupCallbackAddVariableDyn(const char *name, void *context);
extern "C" void mupCallbackOnError(void *parser, void *context);
