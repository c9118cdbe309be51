// The record of the loadable NLP solver object of an environment: the
// library handle, the file name it was opened from and its entry points in
// the order of the symbol table (null where a symbol is missing).
#pragma once

struct Env;

enum ConoptEntry {
  CE_Create, CE_Free, CE_GetVersion, CE_NumVar, CE_NumCon, CE_NumNz, CE_NumNlNz, CE_NumHess, CE_Base, CE_Fortran,
  CE_C, CE_OptDir, CE_ObjVar, CE_ObjCon, CE_DebugFV, CE_StdOut, CE_Square, CE_ItLim, CE_ErrLim, CE_IniStat,
  CE_FVincLin, CE_FVforAll, CE_MaxSup, CE_EmptyRow, CE_EmptyCol, CE_Debug2D, CE_DisCont, CE_ClearM, CE_ResLim,
  CE_MaxHeap, CE_ThreadS, CE_ThreadF, CE_Thread2D, CE_ThreadC, CE_Optfile, CE_ReadMatrix, CE_FDEval, CE_FDEvalIni,
  CE_FDEvalEnd, CE_Status, CE_Solution, CE_Message, CE_ErrMsg, CE_Progress, CE_Option, CE_TriOrd, CE_FDInterval,
  CE_2DDir, CE_2DDirIni, CE_2DDirEnd, CE_2DDirLagr, CE_2DLagrSize, CE_2DLagrStr, CE_2DLagrVal, CE_UsrMem,
  CE_GetMaxThreads, CE_GetMaxHeapUsed, CE_GetRangeErrors, CE_Solve, CE_Count
};

struct ConoptLibrary {
  Env *env;
  void *lib;
  char name[264];
  void *entries[CE_Count];
};

// Symbol names, indexed by ConoptEntry.
extern const char *const kConoptSymbols[CE_Count];
