/*
 * varko.h - public C interface of libvarko64, the solver library.
 *
 * Every exported function returns an int code (0 success) unless stated
 * otherwise; constructors return the new object and report their code through
 * an int out-parameter. Every VQ_ constant and VQERR_ code lives here.
 *
 * The file is split into sections by family; each section is kept together so
 * that additions stay local.
 */
#ifndef VARKO_H
#define VARKO_H

#include <stddef.h>

#if defined(VARKO_BUILDING_LIBRARY)
#define VQ_API __attribute__((visibility("default")))
#else
#define VQ_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Handles ---------------------------------------------------------- */
typedef struct Env *pVQenv;
typedef struct Model *pVQmodel;
typedef struct Sampler *pVQsampler;
typedef struct RandomGenerator *pVQrg;

/* Log callback of an environment or model: receives the owner, one finished
 * text and the user data given when it was installed. */
typedef void (*VQenvLogFunc)(pVQenv env, const char *text, void *userData);
typedef void (*VQmodelLogFunc)(pVQmodel model, const char *text, void *userData);
/* Exit function of an environment: receives its user data, a source file
 * name, a line number and a message text. */
typedef void (*VQenvExitFunc)(void *userData, const char *file, int line, const char *text);

#define VQ_INFINITY 1e30

/* ---- Error codes ------------------------------------------------------ */
#define VQERR_NO_ERROR 0
/* (section: error codes) */
#define VQERR_OUT_OF_MEMORY 2001
#define VQERR_CANNOT_OPEN_FILE 2002
#define VQERR_BAD_MPS_FILE 2003
#define VQERR_BAD_CONSTRAINT_TYPE 2004
#define VQERR_BAD_MODEL 2005
#define VQERR_BAD_SOLVER_TYPE 2006
#define VQERR_BAD_OBJECTIVE_SENSE 2007
#define VQERR_BAD_MPI_FILE 2008
#define VQERR_INFO_NOT_AVAILABLE 2009
#define VQERR_ILLEGAL_NULL_POINTER 2010
#define VQERR_UNABLE_TO_SET_PARAM 2011
#define VQERR_INDEX_OUT_OF_RANGE 2012
#define VQERR_ERRMSG_FILE_NOT_FOUND 2013
#define VQERR_VARIABLE_NOT_FOUND 2014
#define VQERR_INTERNAL_ERROR 2015
#define VQERR_ITER_LIMIT 2016
#define VQERR_TIME_LIMIT 2017
#define VQERR_NOT_CONVEX 2018
#define VQERR_NUMERIC_INSTABILITY 2019
#define VQERR_STEP_TOO_SMALL 2021
#define VQERR_USER_INTERRUPT 2023
#define VQERR_PARAMETER_OUT_OF_RANGE 2024
#define VQERR_ERROR_IN_INPUT 2025
#define VQERR_NOT_SUPPORTED 2029
#define VQERR_ALREADY_LOADED 2030
#define VQERR_NO_MODEL_LOADED 2031
#define VQERR_INDEX_DUPLICATE 2032
#define VQERR_INSTRUCT_NOT_LOADED 2033
#define VQERR_BRANCH_LIMIT 2037
#define VQERR_GOP_FUNC_NOT_SUPPORTED 2038
#define VQERR_GOP_BRANCH_LIMIT 2039
#define VQERR_BAD_DECOMPOSITION_TYPE 2040
#define VQERR_BAD_VARIABLE_BASIS_STATUS 2042
#define VQERR_BAD_COLUMN_BASIS_STATUS 2043
#define VQERR_BAD_BASIS 2044
#define VQERR_BAD_SLACK_BASIS_STATUS 2045
#define VQERR_ALREADY_A_BLOCK 2046
#define VQERR_INPUT_OUT_OF_RANGE 2047
#define VQERR_BAD_COLUMN_STARTS 2048
#define VQERR_COLUMN_INDEX_OUT_OF_RANGE 2049
#define VQERR_BAD_COLUMN_LENGTHS 2050
#define VQERR_BAD_ERROR_CODE 2051
#define VQERR_ROW_INDEX_OUT_OF_RANGE 2052
#define VQERR_TOTAL_NONZCOUNT 2053
#define VQERR_MODEL_NOT_LINEAR 2054
#define VQERR_USER_FUNCTION_NOT_FOUND 2056
#define VQERR_BAD_STRING 2058
#define VQERR_STRING_ALREADY_LOADED 2059
#define VQERR_STRING_NOT_LOADED 2060
#define VQERR_INSTRUCT_LENGTH 2064
#define VQERR_INSTRUCT_TOO_SHORT 2065
#define VQERR_INSTRUCT_BOUND_CONFLICT 2066
#define VQERR_INSTRUCT_SYNTAX 2067
#define VQERR_COLUMN_TOKEN_NOT_FOUND 2068
#define VQERR_ROW_TOKEN_NOT_FOUND 2069
#define VQERR_NAME_TOKEN_NOT_FOUND 2070
#define VQERR_INCOMPATIBLE_DECOMPOSITION 2072
#define VQERR_NO_MULTITHREAD_SUPPORT 2073
#define VQERR_BAD_PARAMETER_ID 2074
#define VQERR_BAD_NUM_THREADS 2075
#define VQERR_COLUMN_LIMIT 2076
#define VQERR_QUADRATIC_NOT_LOADED 2077
#define VQERR_NO_QUADRATIC_ROW 2078
#define VQERR_XSOLVER_LOAD 2080
#define VQERR_XSOLVER_NO_FILENAME 2081
#define VQERR_XSOLVER_ALREADY_LOADED 2082
#define VQERR_XSOLVER_FUNC_NOT_INSTALLED 2083
#define VQERR_XSOLVER_LIB_NOT_INSTALLED 2084
#define VQERR_ZLIB_LOAD 2085
#define VQERR_XSOLVER_ENV_NOT_CREATED 2086
#define VQERR_SOLPOOL_EMPTY 2087
#define VQERR_SOLPOOL_FULL 2088
#define VQERR_SOL_LIMIT 2089
#define VQERR_TUNER_NOT_SETUP 2090
#define VQERR_XSOLVER_NOT_SUPPORTED 2091
#define VQERR_XSOLVER_INVALID_VERSION 2092
#define VQERR_FDE_NOT_INSTALLED 2093
#define VQERR_LDL_FACTORIZATION 2201
#define VQERR_LDL_EMPTY_COL 2202
#define VQERR_LDL_BAD_MATRIX_DATA 2203
#define VQERR_BAD_DIMENSION 2204
#define VQERR_EMPTY_MATRIX 2205
#define VQERR_MATRIX_NOT_SYMMETRIC 2206
#define VQERR_ZERO_DIAGONAL 2207
#define VQERR_BAD_PERMUTATION 2208
#define VQERR_LDL_DUPELEM 2209
#define VQERR_LDL_RANK 2210
#define VQERR_CORE_SPEC 2301
#define VQERR_TIME_SPEC 2302
#define VQERR_STOC_SPEC 2303
#define VQERR_MISC_CORE_MPI 2304
#define VQERR_MISC_STOC_MPI 2305
#define VQERR_CORE_FILE_OPEN 2306
#define VQERR_TIME_FILE_OPEN 2307
#define VQERR_STOC_FILE_OPEN 2308
#define VQERR_STOC_MODEL_NOT_LOADED 2309
#define VQERR_STOC_PARAM_NOT_FOUND_IN_STOC 2310
#define VQERR_STOC_PARAM_NOT_FOUND_IN_TIME 2311
#define VQERR_SCENARIO_OUT_OF_SEQUENCE 2312
#define VQERR_STOC_MODEL_ALREADY_LOADED 2313
#define VQERR_BAD_SCENARIO_CDF 2314
#define VQERR_NO_STOC_PARAMS_IN_CORE 2315
#define VQERR_CORE_TIME_PARAM_MISMATCH 2316
#define VQERR_BAD_STOC_PARAM_INDEX 2317
#define VQERR_UNEXPECTED_STOC_PARAM_IN_TIME 2318
#define VQERR_TIME_STOC_PARAM_MISMATCH 2319
#define VQERR_NO_VALID_OUTCOME 2320
#define VQERR_STOC_INFO_UNAVAILABLE 2321
#define VQERR_CORE_BOUND_NAME_TAG 2322
#define VQERR_CORE_OBJECTIVE_NAME_TAG 2323
#define VQERR_CORE_RHS_NAME_TAG 2324
#define VQERR_CORE_RANGE_NAME_TAG 2325
#define VQERR_STOC_TOKEN_NOT_FOUND 2326
#define VQERR_STOC_ROOT_NOT_FOUND 2327
#define VQERR_NODE_UNBOUNDED 2328
#define VQERR_NODE_INFEASIBLE 2329
#define VQERR_TOO_MANY_SCENARIOS 2330
#define VQERR_BAD_NODE_MODELS 2331
#define VQERR_BAD_AGGREGATION 2332
#define VQERR_EVENT_TREE_NOT_READY 2333
#define VQERR_BAD_STAGE_INDEX 2334
#define VQERR_BAD_ALGORITHM 2335
#define VQERR_BAD_NUM_STAGES 2336
#define VQERR_BAD_TEMPORAL_ORDER 2337
#define VQERR_BAD_TIME_STAGES 2338
#define VQERR_CORE_TIME_INCONSISTENT 2339
#define VQERR_BAD_STOC_CDF 2340
#define VQERR_BAD_DISTRIBUTION_TYPE 2341
#define VQERR_DIST_SCALE_OUT_OF_RANGE 2342
#define VQERR_DIST_SHAPE_OUT_OF_RANGE 2343
#define VQERR_BAD_PROBABILITY 2344
#define VQERR_DERIVATIVE_UNAVAILABLE 2345
#define VQERR_BAD_STANDARD_DEVIATION 2346
#define VQERR_BAD_VALUE 2347
#define VQERR_BAD_DISTRIBUTION_PARAMS 2348
#define VQERR_ROOT_FINDER_ITER_LIMIT 2349
#define VQERR_ARRAY_OUT_OF_BOUNDS 2350
#define VQERR_NO_LIMITING_PDF 2351
#define VQERR_RG_NOT_SET 2352
#define VQERR_DIST_TRUNCATED 2353
#define VQERR_STOC_PARAM_VALUE_MISSING 2354
#define VQERR_BAD_DIST_PARAM_COUNT 2355
#define VQERR_CORE_NOT_IN_TEMPORAL_ORDER 2357
#define VQERR_BAD_SAMPLE_SIZE 2358
#define VQERR_NODE_PROB_UNAVAILABLE 2359
#define VQERR_EVENT_TREE_TOO_BIG 2360
#define VQERR_BAD_CORRELATION_TYPE 2361
#define VQERR_NUM_STAGES_NOT_SET 2362
#define VQERR_SAMPLED_TREE_EXISTS 2363
#define VQERR_STOC_EVENTS_NOT_LOADED 2364
#define VQERR_STOC_TREE_ALREADY_INIT 2365
#define VQERR_RG_SEED_NOT_SET 2366
#define VQERR_SAMPLE_POINTS_EXHAUSTED 2367
#define VQERR_SAMPLING_WITH_SCENARIOS 2368
#define VQERR_SAMPLE_POINTS_NOT_GENERATED 2369
#define VQERR_SAMPLE_POINTS_ALREADY_GENERATED 2370
#define VQERR_SAMPLE_SIZES_TOO_SMALL 2371
#define VQERR_RG_ALREADY_SET 2372
#define VQERR_BLOCK_SAMPLING_NOT_ALLOWED 2373
#define VQERR_NO_STOC_PARAMS_IN_STAGE 2374
#define VQERR_NO_ROWS_IN_STAGE 2375
#define VQERR_NO_COLUMNS_IN_STAGE 2376
#define VQERR_SAMPLE_SIZE_CONFLICT 2377
#define VQERR_EMPTY_SCENARIO_DATA 2378
#define VQERR_CORRELATION_NOT_INDUCED 2379
#define VQERR_PDF_TABLE_NOT_LOADED 2380
#define VQERR_NO_CONTINUOUS_RANDOM_PARAMS 2381
#define VQERR_ROW_IN_OTHER_CHANCE_CONSTRAINT 2382
#define VQERR_NO_CHANCE_CONSTRAINTS 2383
#define VQERR_CUT_LIMIT 2384
#define VQERR_GA_NOT_INIT 2385
#define VQERR_STOC_ROWS_NOT_IN_CHANCE 2386
#define VQERR_SAMPLE_ALREADY_SOURCE 2387
#define VQERR_NO_USER_DISTRIBUTION 2388
#define VQERR_SAMPLE_CALL_INCOMPATIBLE 2389
#define VQERR_STOC_INSTRUCT_MULTIPLE 2390
#define VQERR_STOC_INSTRUCT_CONFLICT 2391
#define VQERR_STOC_PARAM_IN_OBJECTIVE 2392
#define VQERR_DIST_PARAM_NOT_SET 2393
#define VQERR_BAD_STOC_INPUT 2394
#define VQERR_MPS_MISSING_ROWS 2577
#define VQERR_MPS_MISSING_COLUMNS 2578
#define VQERR_MPS_MISSING_RHS 2579
#define VQERR_MPS_MISSING_ENDATA 2580
#define VQERR_MPS_ROW_MISSING_VALUE 2581
#define VQERR_MPS_ROW_EXTRA_VALUE 2582
#define VQERR_MPS_COLUMN_MISSING_VALUE 2583
#define VQERR_MPS_COLUMN_EXTRA_VALUE 2584
#define VQERR_MPS_RHS_MISSING_VALUE 2585
#define VQERR_MPS_RHS_EXTRA_VALUE 2586
#define VQERR_MPS_BOUND_MISSING_VALUE 2587
#define VQERR_MPS_BOUND_EXTRA_VALUE 2588
#define VQERR_MPS_INTEGER_VARIABLES 2589
#define VQERR_MPS_BINARY_VARIABLES 2590
#define VQERR_MPS_SEMICONT_VARIABLES 2591
#define VQERR_MPS_UNKNOWN_BOUND_TAG 2592
#define VQERR_MPS_MULTIPLE_OBJECTIVES 2593
#define VQERR_SUBPROBLEM_NOT_SOLVED 2594
#define VQERR_BINSOL_WRITE 2595
#define VQERR_BINSOL_READ 2596
#define VQERR_READ_PAST_EOF 2597
#define VQERR_SCRIPT 2700

/* ---- Model status ----------------------------------------------------- */
/* (section: status codes) */
#define VQ_STATUS_NA 0
#define VQ_STATUS_OPTIMAL 1
#define VQ_STATUS_BASIC_OPTIMAL 2
#define VQ_STATUS_INFEASIBLE 3
#define VQ_STATUS_UNBOUNDED 4
#define VQ_STATUS_FEASIBLE 5
#define VQ_STATUS_INFORUNB 6
#define VQ_STATUS_NEAR_OPTIMAL 7
#define VQ_STATUS_LOCAL_OPTIMAL 8
#define VQ_STATUS_LOCAL_INFEASIBLE 9
#define VQ_STATUS_CUTOFF 10
#define VQ_STATUS_NUMERICAL_ERROR 11
#define VQ_STATUS_UNKNOWN 12
#define VQ_STATUS_UNLOADED 13
#define VQ_STATUS_LOADED 14
#define VQ_STATUS_BOUNDED 15

/* ---- Parameters ------------------------------------------------------- */
/* (section: parameter identifiers) */

/* ---- Information items ------------------------------------------------ */
/* (section: information identifiers) */

/* ---- Methods, basis types and other enumerations --------------------- */
/* (section: enumerations) */
/* Solution vector types of VQgetSolution */
#define VQ_SOLVEC_PRIMAL 11
#define VQ_SOLVEC_DUAL 12
#define VQ_SOLVEC_SLACK 13
#define VQ_SOLVEC_REDCOST 14
#define VQ_SOLVEC_IPM_PRIMAL 15
#define VQ_SOLVEC_IPM_DUAL 16
#define VQ_SOLVEC_IPM_SLACK 17
#define VQ_SOLVEC_IPM_REDCOST 18

/* ---- Environment, messages and parameters ----------------------------- */
/* (section: environment functions) */
/* Command-line option scanner (state kept in the environment). */
VQ_API int VQgetCLOpt(pVQenv env, int argc, char **argv, const char *optstring);
VQ_API int VQgetCLOptArg(pVQenv env, char **arg);
VQ_API int VQgetCLOptInd(pVQenv env, int *ind);
/* Processor time of the process in seconds. */
VQ_API double VQgetTic(void);
/* Text of an error code into buf (at least 512 bytes for built-in texts;
 * texts of a message file may be longer). env may be null. 0, or 2051 for a
 * code outside 1..2750 (buf then holds "No errors." or "Unknown error."). */
VQ_API int VQgetErrorMessage(pVQenv env, int nErrorcode, char *pachMessage);
/* Environment lifecycle. VQcreateEnv returns null on failure with the code in
 * *pnErrorcode; the text argument is not used. VQdeleteEnv deletes the
 * environment with every model and sampler still in it and nulls *pEnv. */
VQ_API pVQenv VQcreateEnv(int *pnErrorcode, const char *pszText);
VQ_API int VQdeleteEnv(pVQenv *pEnv);
/* Outside solver libraries by vendor code (1, 9 MOSEK; 2, 4 Gurobi; 5-8, 12,
 * 13 OSI relay; 10 CONOPT; 99 older release). Names of 255 characters or more
 * are refused with 2025. */
VQ_API int VQsetXSolverLibrary(pVQenv env, int nVendor, const char *pszLibName);
VQ_API int VQgetXSolverLibrary(pVQenv env, int nVendor, char *pszLibName);
/* First model of the environment that has a log function, or null. */
VQ_API pVQmodel VQgetEnvLogModel(pVQenv env);
VQ_API int VQsetEnvExitFunc(pVQenv env, VQenvExitFunc func, void *userData);
/* Log route of an environment: its log function, else the debug hook, else
 * standard output. Texts are cut to 511 characters. */
VQ_API int VQlogenv(pVQenv env, int cond, const char *fmt, ...);
VQ_API int VQsetEnvLogfunc(pVQenv env, VQenvLogFunc func, void *userData);
VQ_API int VQsetDbgLogfunc(VQenvLogFunc func, void *userData);
/* Frees the parameter tuner's state of the environment. */
VQ_API int VQclearTuner(pVQenv env);

/* Random-number generators (types 0..6, -1 for the default Mersenne
 * twister) and samplers. A generator is owned by its creator. */
VQ_API pVQrg VQcreateRG(pVQenv env, int nMethod);
VQ_API pVQrg VQcreateRGMT(pVQenv env, int nMethod);
VQ_API void VQsetRGSeed(pVQrg rg, int nSeed);
VQ_API int VQgetInitSeed(pVQrg rg);
VQ_API double VQgetDoubleRV(pVQrg rg);
VQ_API int VQgetInt32RV(pVQrg rg, int nLow, int nHigh);
VQ_API int VQgetRGNumThreads(pVQrg rg, int *pnThreads);
VQ_API double *VQgetRGBufferPtr(pVQrg rg, int *pnBufferSize);
VQ_API int VQfillRGBuffer(pVQrg rg);
VQ_API void VQdisposeRG(pVQrg *prg);
VQ_API pVQsampler VQsampCreate(pVQenv env, int nDistType, int *pnErrorCode);
VQ_API int VQsampDelete(pVQsampler *pSampler);

/* ---- Models: lifecycle, loading, modification and queries ------------- */
/* (section: model functions) */
/* Log route of a model: only the model's own log function. */
VQ_API int VQlogmod(pVQmodel model, int cond, const char *fmt, ...);
VQ_API int VQsetModelLogfunc(pVQmodel model, VQmodelLogFunc func, void *userData);
VQ_API pVQmodel VQcreateModel(pVQenv env, int *pnErrorCode);
VQ_API int VQdeleteModel(pVQmodel *pModel);
VQ_API pVQmodel VQgetMasterModel(pVQmodel model);
VQ_API int VQsetSETSStatei(pVQmodel model, int iSet, int nState);

VQ_API int VQloadLPData(pVQmodel model, int nCons, int nVars, int dObjSense, double dObjConst, double *padC,
                        double *padB, char *pszConTypes, int nAnnz, int *paiAcols, int *panAcols,
                        double *padAcoef, int *paiArows, double *padL, double *padU);
VQ_API int VQloadVarType(pVQmodel model, char *pszVarTypes);
VQ_API int VQloadSemiContData(pVQmodel model, int nSC, int *paiVars, double *padL, double *padU);
VQ_API int VQloadNameData(pVQmodel model, char *pszTitle, char *pszObjName, char *pszRhsName, char *pszRngName,
                          char *pszBndName, char **paszConNames, char **paszVarNames, char **paszConeNames);

/* Storage capacities and spare room; a negative size leaves that capacity alone */
VQ_API int VQsetProbAllocSizes(pVQmodel model, int nCols, int nRows, int nQCrows, int nNnz, int nQCnnz,
                               int nNLPnnz);
VQ_API int VQsetProbNameAllocSizes(pVQmodel model, int nVarNameLen, int nConNameLen);
VQ_API int VQaddEmptySpacesAcolumns(pVQmodel model, int *panExtra);
VQ_API int VQaddEmptySpacesNLPAcolumns(pVQmodel model, int *panExtra);

/* Solution, basis and dimension queries */
VQ_API int VQgetSolution(pVQmodel model, int nWhich, double *padVal);
VQ_API int VQgetSolution2(pVQmodel model, int nSelector, int *pnModStatus, int *pnPrimStatus, int *pnDualStatus,
                          int *pnBasStatus, int *panCstatus, int *panRstatus, double *padX, double *padSlack,
                          double *padY, double *padDj, double *pdPobj, double *pdDobj, double *pdPinf,
                          double *pdDinf);
VQ_API int VQgetBasis(pVQmodel model, int *panCstatus, int *panRstatus);
VQ_API int VQgetDimensions(pVQmodel model, int *pnVars, int *pnCons, int *pnCones, int *pnAnnz, int *pnQCnnz,
                           int *pnConeNnz, int *pnNLPnnz, int *pnNLPobj, int *pnVarNamelen, int *pnConNamelen,
                           int *pnConeNamelen);
VQ_API int VQgetReducedDim(pVQmodel model, int *pnVars, int *pnCons, int *pnNnz, int *pnInts);
VQ_API int VQgetCutCount(pVQmodel model, int nCutId, int *pnCount);
VQ_API int VQgetLibArch(char *pszName, char *pchCode);

/* Solution and status getters */
VQ_API int VQgetPrimalSolution(pVQmodel model, double *padPrimal);
VQ_API int VQgetDualSolution(pVQmodel model, double *padDual);
VQ_API int VQgetSlacks(pVQmodel model, double *padSlack);
VQ_API int VQgetReducedCosts(pVQmodel model, double *padRedcosts);
VQ_API int VQgetReducedCostsCone(pVQmodel model, double *padRedcosts);
VQ_API int VQgetObjective(pVQmodel model, double *pdObjval);
VQ_API int VQgetSolutionStatus(pVQmodel model, int *pnStatus);
VQ_API int VQgetMIPSolution(pVQmodel model, double *pdMipObjVal, double *padPrimal);
VQ_API int VQgetMIPPrimalSolution(pVQmodel model, double *padPrimal);
VQ_API int VQgetMIPSolutionStatus(pVQmodel model, int *pnStatus);
VQ_API int VQgetMIPDualSolution(pVQmodel model, double *padDual);
VQ_API int VQgetMIPReducedCosts(pVQmodel model, double *padRedCosts);
VQ_API int VQgetMIPBasis(pVQmodel model, int *panCstatus, int *panRstatus);
VQ_API int VQgetIIS(pVQmodel model, int *pnSuf_r, int *pnIIS_r, int *paiCons, int *pnSuf_c, int *pnIIS_c,
                    int *paiVars, int *panBnds);
VQ_API int VQgetIISInts(pVQmodel model, int *pnSuf, int *pnIIS, int *paiVars);
VQ_API int VQgetIISSETs(pVQmodel model, int *pnSuf, int *pnIIS, int *paiSets);
VQ_API int VQgetIUS(pVQmodel model, int *pnSuf, int *pnIUS, int *paiVars);
VQ_API int VQgetBlockStructure(pVQmodel model, int *pnBlock, int *panRblock, int *panCblock, int *pnType);
VQ_API int VQgetModelEnv(pVQmodel model, pVQenv *pEnv);
VQ_API int VQgetEnvModelList(pVQenv env, pVQmodel *paModels);
VQ_API int VQgetEnvModelCount(pVQenv env, int *pnCount);
VQ_API int VQgetThreadNum(void);
VQ_API int VQgetVersionInfo(char *pszVersion, char *pszBuildData);

/* ---- Solving and post-solve services ---------------------------------- */
/* (section: solve functions) */

/* ---- Model files ------------------------------------------------------ */
/* (section: file functions) */

/* ---- Dates ------------------------------------------------------------ */
/* (section: date functions) */
/* Calendar dates are yyyymmdd integers; times of day are hhmmss.fff doubles. */
VQ_API int VQdateMakeDate(int year, int month, int day);
VQ_API double VQdateMakeTime(int hour, int minute, double second);
VQ_API int VQdateYear(int date);
VQ_API int VQdateMonth(int date);
VQ_API int VQdateDay(int date);
VQ_API int VQdateHour(double time);
VQ_API int VQdateMinute(double time);
VQ_API double VQdateSecond(double time);
VQ_API int VQdateIsLeapYear(int year);
VQ_API int VQdateIsValidDate(int date);
VQ_API int VQdateIsValidTime(double time);
VQ_API int VQdateDayOfWeek(int date);
VQ_API int VQdateDateToDays(int date);
VQ_API int VQdateDaysToDate(int days);
VQ_API int VQdateJulianDay(int date);
VQ_API int VQdateDateNum(int date);
VQ_API int VQdateMakeDateNum(int year, int month, int day);
VQ_API int VQdateDayOfYear(int date);
VQ_API int VQdateWeekOfYear(int date);
VQ_API int VQdateWeekOfMonth(int date);
VQ_API int VQdateQuarterOfYear(int date);
VQ_API int VQdateNextWeekDay(int date);
VQ_API int VQdatePrevWeekDay(int date);
VQ_API int VQdateNextMonth(int date);
VQ_API double VQdateTimeToSecs(double time);
VQ_API double VQdateSecsToTime(double seconds);
VQ_API double VQdateScalarSec(int date, double time);
VQ_API double VQdateScalarHour(int date, double time);
VQ_API int VQdateScalarSecInverse(double seconds, int *date, double *time);
VQ_API int VQdateScalarHourInverse(double hours, int *date, double *time);
VQ_API double VQdateJulianSec(int date, double time);
VQ_API double VQdateJulianHour(int date, double time);
VQ_API int VQdateJulianSecInverse(double seconds, int *date, double *time);
VQ_API int VQdateJulianHourInverse(double hours, int *date, double *time);
VQ_API int VQdateDiff(int date1, double time1, int date2, double time2, int *days, double *seconds);
VQ_API int VQdateDiffSecs(int year1, int month1, int day1, int hour1, int minute1, double second1,
                          int year2, int month2, int day2, int hour2, int minute2, double second2,
                          double *difference);
VQ_API int VQdateYmdhms(double seconds, int year, int month, int day, int hour, int minute,
                        double second, int *oyear, int *omonth, int *oday, int *ohour,
                        int *ominute, double *osecond, int *oweekday);
VQ_API int VQdateSetBaseDate(int year, int month, int day);
VQ_API int VQdateNow(int *date, double *time);
VQ_API int VQdateToday(int *year, int *month, int *day, int *hour, int *minute, double *second,
                       int *weekday);
VQ_API char *VQdateLocalTimeStamp(char *buffer);
VQ_API int VQdateIsDateFuture(int date, double time);
VQ_API int VQdateIsDatePast(int date, double time);
VQ_API int VQdateFutureDate(int *date, double *time, int days, int seconds);
VQ_API int VQdatePastDate(int *date, double *time, int days, double seconds);

#ifdef __cplusplus
}
#endif

#endif /* VARKO_H */
