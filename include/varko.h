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
/* Symmetry group of a model's linear data (VQfindSymmetry). */
typedef struct SymInfo *pVQsymInfo;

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
#define VQERR_STRING_LENGTH 2061
#define VQERR_INSTRUCT_LENGTH 2064
#define VQERR_INSTRUCT_TOO_SHORT 2065
#define VQERR_INSTRUCT_BOUND_CONFLICT 2066
#define VQERR_INSTRUCT_SYNTAX 2067
#define VQERR_COLUMN_TOKEN_NOT_FOUND 2068
#define VQERR_ROW_TOKEN_NOT_FOUND 2069
#define VQERR_NAME_TOKEN_NOT_FOUND 2070
#define VQERR_NOT_LSQ_MODEL 2071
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
#define VQERR_SINGULAR_MATRIX 2598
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
/* Value types of parameters and information items. */
#define VQ_INT_PARAMETER_TYPE    4
#define VQ_DOUBLE_PARAMETER_TYPE 8

/* Class bits of a parameter descriptor. */
#define VQ_PARCLASS_BITMASK   1
#define VQ_PARCLASS_MULTSTEP  2
#define VQ_PARCLASS_TUNPAR    4
#define VQ_PARCLASS_ENV       1024
#define VQ_PARCLASS_MODEL     2048

/* Parameter identifiers. */
#define VQ_IPARAM_VER_MAJOR                           990
#define VQ_IPARAM_VER_MINOR                           991
#define VQ_IPARAM_VER_BUILD                           992
#define VQ_IPARAM_VER_REVISION                        993
#define VQ_IPARAM_VER_NUMBER                          999
#define VQ_IPARAM_OBJSENSE                            1022
#define VQ_DPARAM_CALLBACKFREQ                        1023
#define VQ_DPARAM_OBJPRINTMUL                         1024
#define VQ_IPARAM_CHECK_FOR_ERRORS                    1025
#define VQ_IPARAM_ALLOW_CNTRLBREAK                    1026
#define VQ_IPARAM_DECOMPOSITION_TYPE                  1027
#define VQ_IPARAM_BARRIER_SOLVER                      1033
#define VQ_IPARAM_MPS_OBJ_WRITESTYLE                  1036
#define VQ_IPARAM_SOL_REPORT_STYLE                    1038
#define VQ_IPARAM_INSTRUCT_LOADTYPE                   1039
#define VQ_IPARAM_STRING_LENLMT                       1042
#define VQ_IPARAM_USE_NAMEDATA                        1043
#define VQ_IPARAM_COPY_MODE                           1046
#define VQ_IPARAM_SBD_NUM_THREADS                     1047
#define VQ_IPARAM_NUM_THREADS                         1048
#define VQ_IPARAM_MULTITHREAD_MODE                    1049
#define VQ_IPARAM_FIND_BLOCK                          1050
#define VQ_IPARAM_PROFILER_LEVEL                      1051
#define VQ_IPARAM_INSTRUCT_READMODE                   1052
#define VQ_IPARAM_INSTRUCT_SUBOUT                     1053
#define VQ_IPARAM_SOLPOOL_LIM                         1054
#define VQ_IPARAM_FIND_SYMMETRY_LEVEL                 1055
#define VQ_IPARAM_FIND_SYMMETRY_PRINT_LEVEL           1056
#define VQ_IPARAM_TUNER_PRINT_LEVEL                   1057
#define VQ_IPARAM_DEFAULT_SEED                        1058
#define VQ_IPARAM_SOLVER_IUSOL                        1251
#define VQ_IPARAM_SOLVER_TIMLMT                       1252
#define VQ_DPARAM_SOLVER_CUTOFFVAL                    1253
#define VQ_DPARAM_SOLVER_FEASTOL                      1254
#define VQ_IPARAM_SOLVER_RESTART                      1255
#define VQ_IPARAM_SOLVER_IPMSOL                       1256
#define VQ_DPARAM_SOLVER_OPTTOL                       1257
#define VQ_IPARAM_SOLVER_USECUTOFFVAL                 1258
#define VQ_IPARAM_SOLVER_PRE_ELIM_FILL                1259
#define VQ_DPARAM_SOLVER_TIMLMT                       1260
#define VQ_IPARAM_SOLVER_CONCURRENT_OPTMODE           1261
#define VQ_DPARAM_SOLVER_PERT_FEASTOL                 1262
#define VQ_IPARAM_SOLVER_PARTIALSOL_LEVEL             1263
#define VQ_IPARAM_SOLVER_MODE                         1264
#define VQ_IPARAM_SOLVER_METHOD                       1265
#define VQ_IPARAM_IIS_ANALYZE_LEVEL                   1550
#define VQ_IPARAM_IUS_ANALYZE_LEVEL                   1551
#define VQ_IPARAM_IIS_TOPOPT                          1552
#define VQ_IPARAM_IIS_REOPT                           1553
#define VQ_IPARAM_IIS_USE_SFILTER                     1554
#define VQ_IPARAM_IIS_PRINT_LEVEL                     1555
#define VQ_IPARAM_IIS_INFEAS_NORM                     1556
#define VQ_IPARAM_IIS_ITER_LIMIT                      1557
#define VQ_DPARAM_IIS_ITER_LIMIT                      1558
#define VQ_IPARAM_IIS_TIME_LIMIT                      1559
#define VQ_IPARAM_IIS_METHOD                          1560
#define VQ_IPARAM_IIS_USE_EFILTER                     1561
#define VQ_IPARAM_IIS_USE_GOP                         1562
#define VQ_IPARAM_IIS_NUM_THREADS                     1563
#define VQ_IPARAM_IIS_GETMODE                         1564
#define VQ_IPARAM_FMT_ISSQL                           1590
#define VQ_IPARAM_NLP_SOLVE_AS_LP                     2500
#define VQ_IPARAM_NLP_SOLVER                          2501
#define VQ_IPARAM_NLP_SUBSOLVER                       2502
#define VQ_IPARAM_NLP_PRINTLEVEL                      2503
#define VQ_DPARAM_NLP_PSTEP_FINITEDIFF                2504
#define VQ_IPARAM_NLP_DERIV_DIFFTYPE                  2505
#define VQ_DPARAM_NLP_FEASTOL                         2506
#define VQ_DPARAM_NLP_REDGTOL                         2507
#define VQ_IPARAM_NLP_USE_CRASH                       2508
#define VQ_IPARAM_NLP_USE_STEEPEDGE                   2509
#define VQ_IPARAM_NLP_USE_SLP                         2510
#define VQ_IPARAM_NLP_USE_SELCONEVAL                  2511
#define VQ_IPARAM_NLP_PRELEVEL                        2512
#define VQ_IPARAM_NLP_ITRLMT                          2513
#define VQ_IPARAM_NLP_LINEARZ                         2514
#define VQ_IPARAM_NLP_LINEARITY                       2515
#define VQ_IPARAM_NLP_STARTPOINT                      2516
#define VQ_IPARAM_NLP_CONVEXRELAX                     2517
#define VQ_IPARAM_NLP_CR_ALG_REFORM                   2518
#define VQ_IPARAM_NLP_QUADCHK                         2519
#define VQ_IPARAM_NLP_AUTODERIV                       2520
#define VQ_IPARAM_NLP_MAXLOCALSEARCH                  2521
#define VQ_IPARAM_NLP_CONVEX                          2522
#define VQ_IPARAM_NLP_CONOPT_VER                      2523
#define VQ_IPARAM_NLP_USE_VARKO_CRASH                 2524
#define VQ_IPARAM_NLP_STALL_ITRLMT                    2525
#define VQ_IPARAM_NLP_AUTOHESS                        2526
#define VQ_IPARAM_NLP_FEASCHK                         2527
#define VQ_DPARAM_NLP_ITRLMT                          2528
#define VQ_IPARAM_NLP_MAXSUP                          2529
#define VQ_IPARAM_NLP_MSW_SOLIDX                      2530
#define VQ_IPARAM_NLP_ITERS_PER_LOGLINE               2531
#define VQ_IPARAM_NLP_MAX_RETRY                       2532
#define VQ_IPARAM_NLP_MSW_NORM                        2533
#define VQ_IPARAM_NLP_MSW_POPSIZE                     2534
#define VQ_IPARAM_NLP_MSW_MAXPOP                      2535
#define VQ_IPARAM_NLP_MSW_MAXNOIMP                    2536
#define VQ_IPARAM_NLP_MSW_FILTMODE                    2537
#define VQ_DPARAM_NLP_MSW_POXDIST_THRES               2538
#define VQ_DPARAM_NLP_MSW_EUCDIST_THRES               2539
#define VQ_DPARAM_NLP_MSW_XNULRAD_FACTOR              2540
#define VQ_DPARAM_NLP_MSW_XKKTRAD_FACTOR              2541
#define VQ_IPARAM_NLP_MAXLOCALSEARCH_TREE             2542
#define VQ_IPARAM_NLP_MSW_NUM_THREADS                 2543
#define VQ_IPARAM_NLP_MSW_RG_SEED                     2544
#define VQ_IPARAM_NLP_MSW_PREPMODE                    2545
#define VQ_IPARAM_NLP_MSW_RMAPMODE                    2546
#define VQ_IPARAM_NLP_XSMODE                          2547
#define VQ_DPARAM_NLP_MSW_OVERLAP_RATIO               2548
/* Bits of VQ_IPARAM_NLP_MSW_PREPMODE (default 272). */
#define VQ_MSW_MODE_TRUNCATE_FREE                     1
#define VQ_MSW_MODE_SCALE_REFSET                      2
#define VQ_MSW_MODE_EXPAND_RADIUS                     4
#define VQ_MSW_MODE_SKEWED_SAMPLE                     8
#define VQ_MSW_MODE_BEST_LOCAL_BND                    16
#define VQ_MSW_MODE_BEST_GLOBAL_BND                   32
#define VQ_MSW_MODE_SAMPLE_FREEVARS                   64
#define VQ_MSW_MODE_PRECOLLECT                        128
#define VQ_MSW_MODE_POWER_SOLVE                       256
#define VQ_DPARAM_NLP_INF                             2549
#define VQ_IPARAM_NLP_IPM2GRG                         2550
#define VQ_IPARAM_NLP_USE_SDP                         2551
#define VQ_IPARAM_NLP_LINEARZ_QS_CONSISTENT           2552
#define VQ_DPARAM_NLP_CUTOFFOBJ                       2553
#define VQ_IPARAM_NLP_USECUTOFFOBJ                    2554
#define VQ_IPARAM_NLP_CONIC_REFORM                    2555
#define VQ_DPARAM_IPM_TOL_INFEAS                      3150
#define VQ_DPARAM_IPM_TOL_PATH                        3151
#define VQ_DPARAM_IPM_TOL_PFEAS                       3152
#define VQ_DPARAM_IPM_TOL_REL_STEP                    3153
#define VQ_DPARAM_IPM_TOL_PSAFE                       3154
#define VQ_DPARAM_IPM_TOL_DFEAS                       3155
#define VQ_DPARAM_IPM_TOL_DSAFE                       3156
#define VQ_DPARAM_IPM_TOL_MU_RED                      3157
#define VQ_DPARAM_IPM_BASIS_REL_TOL_S                 3158
#define VQ_DPARAM_IPM_BASIS_TOL_S                     3159
#define VQ_DPARAM_IPM_BASIS_TOL_X                     3160
#define VQ_DPARAM_IPM_BI_LU_TOL_REL_PIV               3161
#define VQ_DPARAM_IPM_CO_TOL_INFEAS                   3162
#define VQ_DPARAM_IPM_CO_TOL_PFEAS                    3163
#define VQ_DPARAM_IPM_CO_TOL_DFEAS                    3164
#define VQ_DPARAM_IPM_CO_TOL_MU_RED                   3165
#define VQ_IPARAM_IPM_MAX_ITERATIONS                  3166
#define VQ_IPARAM_IPM_OFF_COL_TRH                     3167
#define VQ_IPARAM_IPM_NUM_THREADS                     3168
#define VQ_IPARAM_IPM_CHECK_CONVEXITY                 3169
#define VQ_IPARAM_LP_SCALE                            4029
#define VQ_IPARAM_LP_ITRLMT                           4030
#define VQ_IPARAM_SPLEX_PPRICING                      4031
#define VQ_IPARAM_SPLEX_REFACFRQ                      4032
#define VQ_IPARAM_PROB_TO_SOLVE                       4034
#define VQ_IPARAM_LP_PRINTLEVEL                       4035
#define VQ_IPARAM_SPLEX_DPRICING                      4037
#define VQ_IPARAM_SPLEX_DUAL_PHASE                    4040
#define VQ_IPARAM_LP_PRELEVEL                         4041
#define VQ_IPARAM_SPLEX_USE_EXTERNAL                  4044
#define VQ_DPARAM_LP_ITRLMT                           4045
#define VQ_DPARAM_LP_MIN_FEASTOL                      4060
#define VQ_DPARAM_LP_MAX_FEASTOL                      4061
#define VQ_DPARAM_LP_MIN_OPTTOL                       4062
#define VQ_DPARAM_LP_MAX_OPTTOL                       4063
#define VQ_DPARAM_LP_MIN_PIVTOL                       4064
#define VQ_DPARAM_LP_MAX_PIVTOL                       4065
#define VQ_DPARAM_LP_AIJ_ZEROTOL                      4066
#define VQ_DPARAM_LP_PIV_ZEROTOL                      4067
#define VQ_DPARAM_LP_PIV_BIGTOL                       4068
#define VQ_DPARAM_LP_BIGM                             4069
#define VQ_DPARAM_LP_BNDINF                           4070
#define VQ_DPARAM_LP_INFINITY                         4071
#define VQ_IPARAM_LP_PPARTIAL                         4072
#define VQ_IPARAM_LP_DPARTIAL                         4073
#define VQ_IPARAM_LP_DRATIO                           4074
#define VQ_IPARAM_LP_PRATIO                           4075
#define VQ_IPARAM_LP_RATRANGE                         4076
#define VQ_IPARAM_LP_DPSWITCH                         4077
#define VQ_IPARAM_LP_PALLOC                           4078
#define VQ_IPARAM_LP_PRTFG                            4079
#define VQ_IPARAM_LP_OPRFREE                          4080
#define VQ_IPARAM_LP_SPRINT_SUB                       4081
#define VQ_IPARAM_LP_XMODE                            4082
#define VQ_IPARAM_LP_PCOLAL_FACTOR                    4083
#define VQ_IPARAM_LP_MAXMERGE                         4084
#define VQ_DPARAM_LP_PERTFACT                         4085
#define VQ_DPARAM_LP_DYNOBJFACT                       4086
#define VQ_IPARAM_LP_DYNOBJMODE                       4087
#define VQ_DPARAM_LP_MERGEFACT                        4088
#define VQ_IPARAM_LP_UMODE                            4089
#define VQ_IPARAM_LP_SPRINT_MAXPASS                   4090
#define VQ_IPARAM_LP_SPRINT_COLFACT                   4091
#define VQ_IPARAM_LP_BASRECOV_METHOD                  4092
#define VQ_IPARAM_LP_BASPOLISH_ITRLMT                 4093
#define VQ_IPARAM_LP_BASPOLISH_DEPTH                  4094
#define VQ_IPARAM_LP_BASPOLISH_MODE                   4095
#define VQ_IPARAM_LU_NUM_CANDITS                      4800
#define VQ_IPARAM_LU_MAX_UPDATES                      4801
#define VQ_IPARAM_LU_PRINT_LEVEL                      4802
#define VQ_IPARAM_LU_UPDATE_TYPE                      4803
#define VQ_IPARAM_LU_MODE                             4804
#define VQ_IPARAM_LU_PIVMOD                           4806
#define VQ_DPARAM_LU_EPS_DIAG                         4900
#define VQ_DPARAM_LU_EPS_NONZ                         4901
#define VQ_DPARAM_LU_EPS_PIVABS                       4902
#define VQ_DPARAM_LU_EPS_PIVREL                       4903
#define VQ_DPARAM_LU_INI_RCOND                        4904
#define VQ_DPARAM_LU_SPVTOL_UPDATE                    4905
#define VQ_DPARAM_LU_SPVTOL_FTRAN                     4906
#define VQ_DPARAM_LU_SPVTOL_BTRAN                     4907
#define VQ_IPARAM_LU_CORE                             4908
#define VQ_IPARAM_MIP_TIMLIM                          5300
#define VQ_IPARAM_MIP_AOPTTIMLIM                      5301
#define VQ_IPARAM_MIP_LSOLTIMLIM                      5302
#define VQ_IPARAM_MIP_PRELEVEL                        5303
#define VQ_IPARAM_MIP_NODESELRULE                     5304
#define VQ_DPARAM_MIP_INTTOL                          5305
#define VQ_DPARAM_MIP_RELINTTOL                       5306
#define VQ_DPARAM_MIP_RELOPTTOL                       5307
#define VQ_DPARAM_MIP_PEROPTTOL                       5308
#define VQ_IPARAM_MIP_MAXCUTPASS_TOP                  5309
#define VQ_IPARAM_MIP_MAXCUTPASS_TREE                 5310
#define VQ_DPARAM_MIP_ADDCUTPER                       5311
#define VQ_DPARAM_MIP_ADDCUTPER_TREE                  5312
#define VQ_IPARAM_MIP_MAXNONIMP_CUTPASS               5313
#define VQ_IPARAM_MIP_CUTLEVEL_TOP                    5314
#define VQ_IPARAM_MIP_CUTLEVEL_TREE                   5315
#define VQ_IPARAM_MIP_CUTTIMLIM                       5316
#define VQ_IPARAM_MIP_CUTDEPTH                        5317
#define VQ_IPARAM_MIP_CUTFREQ                         5318
#define VQ_IPARAM_MIP_HEULEVEL                        5319
#define VQ_IPARAM_MIP_PRINTLEVEL                      5320
#define VQ_IPARAM_MIP_PREPRINTLEVEL                   5321
#define VQ_DPARAM_MIP_CUTOFFOBJ                       5322
#define VQ_IPARAM_MIP_USECUTOFFOBJ                    5323
#define VQ_IPARAM_MIP_STRONGBRANCHLEVEL               5324
#define VQ_IPARAM_MIP_TREEREORDERLEVEL                5325
#define VQ_IPARAM_MIP_BRANCHDIR                       5326
#define VQ_IPARAM_MIP_TOPOPT                          5327
#define VQ_IPARAM_MIP_REOPT                           5328
#define VQ_IPARAM_MIP_SOLVERTYPE                      5329
#define VQ_IPARAM_MIP_KEEPINMEM                       5330
#define VQ_IPARAM_MIP_BRANCHRULE                      5331
#define VQ_DPARAM_MIP_REDCOSTFIX_CUTOFF               5332
#define VQ_DPARAM_MIP_ADDCUTOBJTOL                    5333
#define VQ_IPARAM_MIP_HEUMINTIMLIM                    5334
#define VQ_IPARAM_MIP_BRANCH_PRIO                     5335
#define VQ_IPARAM_MIP_SCALING_BOUND                   5336
#define VQ_DPARAM_MIP_PSEUDOCOST_WEIGT                5337
#define VQ_DPARAM_MIP_LBIGM                           5338
#define VQ_DPARAM_MIP_DELTA                           5339
#define VQ_IPARAM_MIP_DUAL_SOLUTION                   5340
#define VQ_IPARAM_MIP_BRANCH_LIMIT                    5341
#define VQ_DPARAM_MIP_ITRLIM                          5342
#define VQ_IPARAM_MIP_AGGCUTLIM_TOP                   5343
#define VQ_IPARAM_MIP_AGGCUTLIM_TREE                  5344
#define VQ_DPARAM_MIP_SWITCHFAC_SIM_IPM_ITER          5345
#define VQ_IPARAM_MIP_ANODES_SWITCH_DF                5346
#define VQ_DPARAM_MIP_ABSOPTTOL                       5347
#define VQ_DPARAM_MIP_MINABSOBJSTEP                   5348
#define VQ_IPARAM_MIP_PSEUDOCOST_RULE                 5349
#define VQ_IPARAM_MIP_ENUM_HEUMODE                    5350
#define VQ_IPARAM_MIP_PRELEVEL_TREE                   5351
#define VQ_DPARAM_MIP_REDCOSTFIX_CUTOFF_TREE          5352
#define VQ_IPARAM_MIP_USE_INT_ZERO_TOL                5353
#define VQ_IPARAM_MIP_USE_CUTS_HEU                    5354
#define VQ_DPARAM_MIP_BIGM_FOR_INTTOL                 5355
#define VQ_IPARAM_MIP_STRONGBRANCHDONUM               5366
#define VQ_IPARAM_MIP_MAKECUT_INACTIVE_COUNT          5367
#define VQ_IPARAM_MIP_PRE_ELIM_FILL                   5368
#define VQ_IPARAM_MIP_HEU_MODE                        5369
#define VQ_DPARAM_MIP_TIMLIM                          5370
#define VQ_DPARAM_MIP_AOPTTIMLIM                      5371
#define VQ_DPARAM_MIP_LSOLTIMLIM                      5372
#define VQ_DPARAM_MIP_CUTTIMLIM                       5373
#define VQ_DPARAM_MIP_HEUMINTIMLIM                    5374
#define VQ_IPARAM_MIP_FP_MODE                         5375
#define VQ_DPARAM_MIP_FP_WEIGHT                       5376
#define VQ_IPARAM_MIP_FP_OPT_METHOD                   5377
#define VQ_DPARAM_MIP_FP_TIMLIM                       5378
#define VQ_IPARAM_MIP_FP_ITRLIM                       5379
#define VQ_IPARAM_MIP_FP_HEU_MODE                     5380
#define VQ_DPARAM_MIP_OBJ_THRESHOLD                   5381
#define VQ_IPARAM_MIP_LOCALBRANCHNUM                  5382
#define VQ_DPARAM_MIP_SWITCHFAC_SIM_IPM_TIME          5383
#define VQ_DPARAM_MIP_ITRLIM_SIM                      5384
#define VQ_DPARAM_MIP_ITRLIM_NLP                      5385
#define VQ_DPARAM_MIP_ITRLIM_IPM                      5386
#define VQ_IPARAM_MIP_MAXNUM_MIP_SOL_STORAGE          5387
#define VQ_IPARAM_MIP_CONCURRENT_TOPOPTMODE           5388
#define VQ_IPARAM_MIP_CONCURRENT_REOPTMODE            5389
#define VQ_IPARAM_MIP_PREHEU_LEVEL                    5390
#define VQ_IPARAM_MIP_PREHEU_PRE_LEVEL                5391
#define VQ_IPARAM_MIP_PREHEU_PRINT_LEVEL              5392
#define VQ_IPARAM_MIP_PREHEU_TC_ITERLIM               5393
#define VQ_IPARAM_MIP_PREHEU_DFE_VSTLIM               5394
#define VQ_IPARAM_MIP_PREHEU_VAR_SEQ                  5395
#define VQ_IPARAM_MIP_USE_PARTIALSOL_LEVEL            5396
#define VQ_IPARAM_MIP_GENERAL_MODE                    5397
#define VQ_IPARAM_MIP_NUM_THREADS                     5398
#define VQ_IPARAM_MIP_POLISH_NUM_BRANCH_NEXT          5399
#define VQ_IPARAM_MIP_POLISH_MAX_BRANCH_COUNT         5400
#define VQ_DPARAM_MIP_POLISH_ALPHA_TARGET             5401
#define VQ_IPARAM_MIP_CONCURRENT_STRATEGY             5402
#define VQ_DPARAM_MIP_BRANCH_TOP_VAL_DIFF_WEIGHT      5403
#define VQ_IPARAM_MIP_BASCUTS_DONUM                   5404
#define VQ_IPARAM_MIP_PARA_SUB                        5405
#define VQ_DPARAM_MIP_PARA_RND_ITRLMT                 5406
#define VQ_DPARAM_MIP_PARA_INIT_NODE                  5407
#define VQ_IPARAM_MIP_PARA_ITR_MODE                   5408
#define VQ_IPARAM_MIP_PARA_FP                         5409
#define VQ_IPARAM_MIP_PARA_FP_MODE                    5410
#define VQ_IPARAM_MIP_HEU_DROP_OBJ                    5411
#define VQ_DPARAM_MIP_ABSCUTTOL                       5412
#define VQ_IPARAM_MIP_PERSPECTIVE_REFORM              5413
#define VQ_IPARAM_MIP_TREEREORDERMODE                 5414
#define VQ_IPARAM_MIP_XSOLVER                         5415
#define VQ_IPARAM_MIP_BNB_TRY_BNP                     5416
#define VQ_IPARAM_MIP_KBEST_USE_GOP                   5417
#define VQ_IPARAM_MIP_SYMMETRY_MODE                   5418
#define VQ_IPARAM_MIP_ALLDIFF_METHOD                  5419
#define VQ_IPARAM_MIP_SOLLIM                          5420
#define VQ_DPARAM_GOP_RELOPTTOL                       6400
#define VQ_DPARAM_GOP_FLTTOL                          6401
#define VQ_DPARAM_GOP_BOXTOL                          6402
#define VQ_DPARAM_GOP_WIDTOL                          6403
#define VQ_DPARAM_GOP_DELTATOL                        6404
#define VQ_DPARAM_GOP_BNDLIM                          6405
#define VQ_IPARAM_GOP_TIMLIM                          6406
#define VQ_IPARAM_GOP_OPTCHKMD                        6407
#define VQ_IPARAM_GOP_BRANCHMD                        6408
#define VQ_IPARAM_GOP_MAXWIDMD                        6409
#define VQ_IPARAM_GOP_PRELEVEL                        6410
#define VQ_IPARAM_GOP_POSTLEVEL                       6411
#define VQ_IPARAM_GOP_BBSRCHMD                        6412
#define VQ_IPARAM_GOP_DECOMPPTMD                      6413
#define VQ_IPARAM_GOP_ALGREFORMMD                     6414
#define VQ_IPARAM_GOP_RELBRNDMD                       6415
#define VQ_IPARAM_GOP_PRINTLEVEL                      6416
#define VQ_IPARAM_GOP_BNDLIM_MODE                     6417
#define VQ_IPARAM_GOP_BRANCH_LIMIT                    6418
#define VQ_IPARAM_GOP_CORELEVEL                       6419
#define VQ_IPARAM_GOP_OPT_MODE                        6420
#define VQ_IPARAM_GOP_HEU_MODE                        6421
#define VQ_IPARAM_GOP_SUBOUT_MODE                     6422
#define VQ_IPARAM_GOP_USE_NLPSOLVE                    6423
#define VQ_IPARAM_GOP_LSOLBRANLIM                     6424
#define VQ_IPARAM_GOP_LPSOPT                          6425
#define VQ_DPARAM_GOP_TIMLIM                          6426
#define VQ_DPARAM_GOP_BRANCH_LIMIT                    6427
#define VQ_IPARAM_GOP_QUADMD                          6428
#define VQ_IPARAM_GOP_LIM_MODE                        6429
#define VQ_DPARAM_GOP_ITRLIM                          6430
#define VQ_DPARAM_GOP_ITRLIM_SIM                      6431
#define VQ_DPARAM_GOP_ITRLIM_IPM                      6432
#define VQ_DPARAM_GOP_ITRLIM_NLP                      6433
#define VQ_DPARAM_GOP_ABSOPTTOL                       6434
#define VQ_DPARAM_GOP_PEROPTTOL                       6435
#define VQ_DPARAM_GOP_AOPTTIMLIM                      6436
#define VQ_IPARAM_GOP_LINEARZ                         6437
#define VQ_IPARAM_GOP_NUM_THREADS                     6438
#define VQ_IPARAM_GOP_MULTILINEAR                     6439
#define VQ_DPARAM_GOP_OBJ_THRESHOLD                   6440
#define VQ_IPARAM_GOP_QUAD_METHOD                     6441
#define VQ_IPARAM_GOP_SOLLIM                          6442
#define VQ_IPARAM_GOP_CMINLP                          6443
#define VQ_IPARAM_GOP_CONIC_REFORM                    6444
#define VQ_IPARAM_STOC_NSAMPLE_SPAR                   6600
#define VQ_IPARAM_STOC_NSAMPLE_STAGE                  6601
#define VQ_IPARAM_STOC_RG_SEED                        6602
#define VQ_IPARAM_STOC_METHOD                         6603
#define VQ_IPARAM_STOC_REOPT                          6604
#define VQ_IPARAM_STOC_TOPOPT                         6605
#define VQ_IPARAM_STOC_ITER_LIM                       6606
#define VQ_IPARAM_STOC_PRINT_LEVEL                    6607
#define VQ_IPARAM_STOC_DETEQ_TYPE                     6608
#define VQ_IPARAM_STOC_CALC_EVPI                      6609
#define VQ_IPARAM_STOC_SAMP_CONT_ONLY                 6611
#define VQ_IPARAM_STOC_BUCKET_SIZE                    6612
#define VQ_IPARAM_STOC_MAX_NUMSCENS                   6613
#define VQ_IPARAM_STOC_SHARE_BEGSTAGE                 6614
#define VQ_IPARAM_STOC_NODELP_PRELEVEL                6615
#define VQ_DPARAM_STOC_TIME_LIM                       6616
#define VQ_DPARAM_STOC_RELOPTTOL                      6617
#define VQ_DPARAM_STOC_ABSOPTTOL                      6618
#define VQ_IPARAM_STOC_DEBUG_MASK                     6619
#define VQ_IPARAM_STOC_VARCONTROL_METHOD              6620
#define VQ_IPARAM_STOC_CORRELATION_TYPE               6621
#define VQ_IPARAM_STOC_WSBAS                          6622
#define VQ_IPARAM_STOC_ALD_OUTER_ITER_LIM             6623
#define VQ_IPARAM_STOC_ALD_INNER_ITER_LIM             6624
#define VQ_DPARAM_STOC_ALD_DUAL_FEASTOL               6625
#define VQ_DPARAM_STOC_ALD_PRIMAL_FEASTOL             6626
#define VQ_DPARAM_STOC_ALD_DUAL_STEPLEN               6627
#define VQ_DPARAM_STOC_ALD_PRIMAL_STEPLEN             6628
#define VQ_IPARAM_CORE_ORDER_BY_STAGE                 6629
#define VQ_SPARAM_STOC_FMT_NODE_NAME                  6630
#define VQ_SPARAM_STOC_FMT_SCENARIO_NAME              6631
#define VQ_IPARAM_STOC_MAP_MPI2LP                     6632
#define VQ_IPARAM_STOC_AUTOAGGR                       6633
#define VQ_IPARAM_STOC_BENCHMARK_SCEN                 6634
#define VQ_DPARAM_STOC_INFBND                         6635
#define VQ_IPARAM_STOC_ADD_MPI                        6636
#define VQ_IPARAM_STOC_ELIM_FXVAR                     6637
#define VQ_DPARAM_STOC_SBD_OBJCUTVAL                  6638
#define VQ_IPARAM_STOC_SBD_OBJCUTFLAG                 6639
#define VQ_IPARAM_STOC_SBD_NUMCANDID                  6640
#define VQ_DPARAM_STOC_BIGM                           6641
#define VQ_IPARAM_STOC_NAMEDATA_LEVEL                 6642
#define VQ_IPARAM_STOC_SBD_MAXCUTS                    6643
#define VQ_IPARAM_STOC_DEQOPT                         6644
#define VQ_IPARAM_STOC_DS_SUBFORM                     6645
#define VQ_DPARAM_STOC_REL_PSTEPTOL                   6646
#define VQ_DPARAM_STOC_REL_DSTEPTOL                   6647
#define VQ_IPARAM_STOC_NUM_THREADS                    6648
#define VQ_IPARAM_STOC_DETEQ_NBLOCKS                  6649
#define VQ_IPARAM_SAMP_NCM_METHOD                     7701
#define VQ_DPARAM_SAMP_NCM_CUTOBJ                     7702
#define VQ_IPARAM_SAMP_NCM_DSTORAGE                   7703
#define VQ_DPARAM_SAMP_CDSINC                         7704
#define VQ_IPARAM_SAMP_SCALE                          7705
#define VQ_IPARAM_SAMP_NCM_ITERLIM                    7706
#define VQ_DPARAM_SAMP_NCM_OPTTOL                     7707
#define VQ_IPARAM_SAMP_NUM_THREADS                    7708
#define VQ_IPARAM_SAMP_RG_BUFFER_SIZE                 7709
#define VQ_DPARAM_BNP_INFBND                          8010
#define VQ_IPARAM_BNP_LEVEL                           8011
#define VQ_IPARAM_BNP_PRINT_LEVEL                     8012
#define VQ_DPARAM_BNP_BOX_SIZE                        8013
#define VQ_IPARAM_BNP_NUM_THREADS                     8014
#define VQ_DPARAM_BNP_SUB_ITRLMT                      8015
#define VQ_IPARAM_BNP_FIND_BLK                        8016
#define VQ_IPARAM_BNP_PRELEVEL                        8017
#define VQ_DPARAM_BNP_COL_LMT                         8018
#define VQ_DPARAM_BNP_TIMLIM                          8019
#define VQ_DPARAM_BNP_ITRLIM_SIM                      8020
#define VQ_DPARAM_BNP_ITRLIM_IPM                      8021
#define VQ_IPARAM_BNP_BRANCH_LIMIT                    8022
#define VQ_DPARAM_BNP_ITRLIM                          8023
#define VQ_DPARAM_GA_CXOVER_PROB                      8501
#define VQ_DPARAM_GA_XOVER_SPREAD                     8502
#define VQ_DPARAM_GA_IXOVER_PROB                      8503
#define VQ_DPARAM_GA_CMUTAT_PROB                      8504
#define VQ_DPARAM_GA_MUTAT_SPREAD                     8505
#define VQ_DPARAM_GA_IMUTAT_PROB                      8506
#define VQ_DPARAM_GA_TOL_ZERO                         8507
#define VQ_DPARAM_GA_TOL_PFEAS                        8508
#define VQ_DPARAM_GA_INF                              8509
#define VQ_DPARAM_GA_INFBND                           8510
#define VQ_DPARAM_GA_BLXA                             8511
#define VQ_DPARAM_GA_BLXB                             8512
#define VQ_IPARAM_GA_CXOVER_METHOD                    8513
#define VQ_IPARAM_GA_IXOVER_METHOD                    8514
#define VQ_IPARAM_GA_CMUTAT_METHOD                    8515
#define VQ_IPARAM_GA_IMUTAT_METHOD                    8516
#define VQ_IPARAM_GA_SEED                             8517
#define VQ_IPARAM_GA_NGEN                             8518
#define VQ_IPARAM_GA_POPSIZE                          8519
#define VQ_IPARAM_GA_FILEOUT                          8520
#define VQ_IPARAM_GA_PRINTLEVEL                       8521
#define VQ_IPARAM_GA_INJECT_OPT                       8522
#define VQ_IPARAM_GA_NUM_THREADS                      8523
#define VQ_IPARAM_GA_OBJDIR                           8524
#define VQ_DPARAM_GA_OBJSTOP                          8525
#define VQ_DPARAM_GA_MIGRATE_PROB                     8526
#define VQ_IPARAM_GA_SSPACE                           8527

/* ---- Information items ------------------------------------------------ */
/* (section: information identifiers) */

/* Identifiers of VQgetInfo. Integer items (IINFO) take an int result,
 * double items (DINFO) a double, text items (SINFO) a character buffer. */
#define VQ_IINFO_NUM_CONS                             11010
#define VQ_IINFO_NUM_VARS                             11011
#define VQ_IINFO_NUM_NONZ                             11012
#define VQ_IINFO_NUM_BIN                              11013
#define VQ_IINFO_NUM_INT                              11014
#define VQ_IINFO_NUM_CONT                             11015
#define VQ_IINFO_NUM_QC_NONZ                          11016
#define VQ_IINFO_NUM_NLP_NONZ                         11017
#define VQ_IINFO_NUM_NLPOBJ_NONZ                      11018
#define VQ_IINFO_NUM_RDCONS                           11019
#define VQ_IINFO_NUM_RDVARS                           11020
#define VQ_IINFO_NUM_RDNONZ                           11021
#define VQ_IINFO_NUM_RDINT                            11022
#define VQ_IINFO_LEN_VARNAMES                         11023
#define VQ_IINFO_LEN_CONNAMES                         11024
#define VQ_IINFO_NUM_NLP_CONS                         11025
#define VQ_IINFO_NUM_NLP_VARS                         11026
#define VQ_IINFO_NUM_SUF_ROWS                         11027
#define VQ_IINFO_NUM_IIS_ROWS                         11028
#define VQ_IINFO_NUM_SUF_BNDS                         11029
#define VQ_IINFO_NUM_IIS_BNDS                         11030
#define VQ_IINFO_NUM_SUF_COLS                         11031
#define VQ_IINFO_NUM_IUS_COLS                         11032
#define VQ_IINFO_NUM_CONES                            11033
#define VQ_IINFO_NUM_CONE_NONZ                        11034
#define VQ_IINFO_LEN_CONENAMES                        11035
#define VQ_DINFO_INST_VAL_MIN_COEF                    11036
#define VQ_IINFO_INST_VARNDX_MIN_COEF                 11037
#define VQ_IINFO_INST_CONNDX_MIN_COEF                 11038
#define VQ_DINFO_INST_VAL_MAX_COEF                    11039
#define VQ_IINFO_INST_VARNDX_MAX_COEF                 11040
#define VQ_IINFO_INST_CONNDX_MAX_COEF                 11041
#define VQ_IINFO_NLP_CALL_FUN                         11221
#define VQ_IINFO_NLP_CALL_DEV                         11222
#define VQ_IINFO_NLP_CALL_HES                         11223
#define VQ_IINFO_METHOD                               11200
#define VQ_DINFO_POBJ                                 11201
#define VQ_DINFO_DOBJ                                 11202
#define VQ_DINFO_PINFEAS                              11203
#define VQ_DINFO_DINFEAS                              11204
#define VQ_IINFO_MODEL_STATUS                         11205
#define VQ_IINFO_PRIMAL_STATUS                        11206
#define VQ_IINFO_DUAL_STATUS                          11207
#define VQ_IINFO_BASIC_STATUS                         11208
#define VQ_IINFO_BAR_ITER                             11209
#define VQ_IINFO_SIM_ITER                             11210
#define VQ_IINFO_NLP_ITER                             11211
#define VQ_IINFO_ELAPSED_TIME                         11212
#define VQ_DINFO_MSW_POBJ                             11213
#define VQ_IINFO_MSW_PASS                             11214
#define VQ_IINFO_MSW_NSOL                             11215
#define VQ_IINFO_IPM_STATUS                           11216
#define VQ_DINFO_IPM_POBJ                             11217
#define VQ_DINFO_IPM_DOBJ                             11218
#define VQ_DINFO_IPM_PINFEAS                          11219
#define VQ_DINFO_IPM_DINFEAS                          11220
#define VQ_IINFO_MIP_STATUS                           11300
#define VQ_DINFO_MIP_OBJ                              11301
#define VQ_DINFO_MIP_BESTBOUND                        11302
#define VQ_IINFO_MIP_SIM_ITER                         11303
#define VQ_IINFO_MIP_BAR_ITER                         11304
#define VQ_IINFO_MIP_NLP_ITER                         11305
#define VQ_IINFO_MIP_BRANCHCOUNT                      11306
#define VQ_IINFO_MIP_NEWIPSOL                         11307
#define VQ_IINFO_MIP_LPCOUNT                          11308
#define VQ_IINFO_MIP_ACTIVENODES                      11309
#define VQ_IINFO_MIP_LTYPE                            11310
#define VQ_IINFO_MIP_AOPTTIMETOSTOP                   11311
#define VQ_IINFO_MIP_NUM_TOTAL_CUTS                   11312
#define VQ_IINFO_MIP_GUB_COVER_CUTS                   11313
#define VQ_IINFO_MIP_FLOW_COVER_CUTS                  11314
#define VQ_IINFO_MIP_LIFT_CUTS                        11315
#define VQ_IINFO_MIP_PLAN_LOC_CUTS                    11316
#define VQ_IINFO_MIP_DISAGG_CUTS                      11317
#define VQ_IINFO_MIP_KNAPSUR_COVER_CUTS               11318
#define VQ_IINFO_MIP_LATTICE_CUTS                     11319
#define VQ_IINFO_MIP_GOMORY_CUTS                      11320
#define VQ_IINFO_MIP_COEF_REDC_CUTS                   11321
#define VQ_IINFO_MIP_GCD_CUTS                         11322
#define VQ_IINFO_MIP_OBJ_CUT                          11323
#define VQ_IINFO_MIP_BASIS_CUTS                       11324
#define VQ_IINFO_MIP_CARDGUB_CUTS                     11325
#define VQ_IINFO_MIP_CLIQUE_CUTS                      11326
#define VQ_IINFO_MIP_CONTRA_CUTS                      11327
#define VQ_IINFO_MIP_GUB_CONS                         11328
#define VQ_IINFO_MIP_GLB_CONS                         11329
#define VQ_IINFO_MIP_PLANTLOC_CONS                    11330
#define VQ_IINFO_MIP_DISAGG_CONS                      11331
#define VQ_IINFO_MIP_SB_CONS                          11332
#define VQ_IINFO_MIP_IKNAP_CONS                       11333
#define VQ_IINFO_MIP_KNAP_CONS                        11334
#define VQ_IINFO_MIP_NLP_CONS                         11335
#define VQ_IINFO_MIP_CONT_CONS                        11336
#define VQ_DINFO_MIP_TOT_TIME                         11347
#define VQ_DINFO_MIP_OPT_TIME                         11348
#define VQ_DINFO_MIP_HEU_TIME                         11349
#define VQ_IINFO_MIP_SOLSTATUS_LAST_BRANCH            11350
#define VQ_DINFO_MIP_SOLOBJVAL_LAST_BRANCH            11351
#define VQ_IINFO_MIP_HEU_LEVEL                        11352
#define VQ_DINFO_MIP_PFEAS                            11353
#define VQ_DINFO_MIP_INTPFEAS                         11354
#define VQ_IINFO_MIP_STRATEGY_MASK                    11374
#define VQ_DINFO_GOP_OBJ                              11600
#define VQ_IINFO_GOP_SIM_ITER                         11601
#define VQ_IINFO_GOP_BAR_ITER                         11602
#define VQ_IINFO_GOP_NLP_ITER                         11603
#define VQ_DINFO_GOP_BESTBOUND                        11604
#define VQ_IINFO_GOP_STATUS                           11605
#define VQ_IINFO_GOP_LPCOUNT                          11606
#define VQ_IINFO_GOP_NLPCOUNT                         11607
#define VQ_IINFO_GOP_MIPCOUNT                         11608
#define VQ_IINFO_GOP_NEWSOL                           11609
#define VQ_IINFO_GOP_BOX                              11610
#define VQ_IINFO_GOP_BBITER                           11611
#define VQ_IINFO_GOP_SUBITER                          11612
#define VQ_IINFO_GOP_MIPBRANCH                        11613
#define VQ_IINFO_GOP_ACTIVEBOXES                      11614
#define VQ_IINFO_GOP_TOT_TIME                         11615
#define VQ_IINFO_GOP_MAXDEPTH                         11616
#define VQ_DINFO_GOP_SIM_ITER                         11619
#define VQ_DINFO_GOP_BAR_ITER                         11620
#define VQ_DINFO_GOP_NLP_ITER                         11621
#define VQ_DINFO_GOP_LPCOUNT                          11622
#define VQ_DINFO_GOP_NLPCOUNT                         11623
#define VQ_DINFO_GOP_MIPCOUNT                         11624
#define VQ_DINFO_GOP_BBITER                           11625
#define VQ_DINFO_GOP_SUBITER                          11626
#define VQ_DINFO_GOP_MIPBRANCH                        11627
#define VQ_DINFO_GOP_FIRST_TIME                       11628
#define VQ_DINFO_GOP_BEST_TIME                        11629
#define VQ_DINFO_SUB_OBJ                              11700
#define VQ_DINFO_SUB_PINF                             11701
#define VQ_DINFO_CUR_OBJ                              11702
#define VQ_IINFO_CUR_ITER                             11703
#define VQ_DINFO_CUR_ITER                             11712
#define VQ_DINFO_CUR_TIME                             11713
#define VQ_DINFO_CUR_BEST_BOUND                       11704
#define VQ_IINFO_CUR_STATUS                           11705
#define VQ_IINFO_CUR_LP_COUNT                         11706
#define VQ_IINFO_CUR_BRANCH_COUNT                     11707
#define VQ_IINFO_CUR_ACTIVE_COUNT                     11708
#define VQ_IINFO_CUR_NLP_COUNT                        11709
#define VQ_IINFO_CUR_MIP_COUNT                        11710
#define VQ_IINFO_CUR_CUT_COUNT                        11711
#define VQ_DINFO_GEN_PERCENT                          11800
#define VQ_IINFO_GEN_NONZ_TTL                         11801
#define VQ_IINFO_GEN_NONZ_NL                          11802
#define VQ_IINFO_GEN_ROW_NL                           11803
#define VQ_IINFO_GEN_VAR_NL                           11804
#define VQ_IINFO_IIS_BAR_ITER                         11850
#define VQ_IINFO_IIS_SIM_ITER                         11851
#define VQ_IINFO_IIS_TOT_TIME                         11856
#define VQ_IINFO_IIS_ACT_NODE                         11857
#define VQ_IINFO_IIS_LPCOUNT                          11858
#define VQ_IINFO_IIS_NLPCOUNT                         11859
#define VQ_IINFO_IIS_MIPCOUNT                         11860
#define VQ_IINFO_IUS_BAR_ITER                         11875
#define VQ_IINFO_IUS_SIM_ITER                         11876
#define VQ_IINFO_IUS_TOT_TIME                         11881
#define VQ_IINFO_IUS_ACT_NODE                         11882
#define VQ_IINFO_IUS_LPCOUNT                          11883
#define VQ_IINFO_IUS_NLPCOUNT                         11884
#define VQ_IINFO_IUS_MIPCOUNT                         11885
#define VQ_IINFO_OBJSENSE                             1022
#define VQ_IINFO_VER_MAJOR                            990
#define VQ_IINFO_VER_MINOR                            991
#define VQ_IINFO_VER_BUILD                            992
#define VQ_IINFO_VER_REVISION                         993
#define VQ_IINFO_ERR_OPTIM                            11999
#define VQ_IINFO_NUM_SPARS                            11059
#define VQ_IINFO_STOC_NUM_STAGES                      13222
#define VQ_DINFO_STOC_EVOBJ                           13201
#define VQ_DINFO_STOC_EVPI                            13202
#define VQ_DINFO_STOC_NUM_SCENARIOS                   13221
#define VQ_DINFO_STOC_NUM_COLS_DETEQI                 13231
#define VQ_DINFO_STOC_NUM_ROWS_DETEQI                 13233
#define VQ_IINFO_NUM_VARS_CARD                        11042
#define VQ_IINFO_NUM_VARS_SOS1                        11043
#define VQ_IINFO_NUM_VARS_SOS2                        11044
#define VQ_IINFO_NUM_VARS_SOS3                        11045
#define VQ_IINFO_NUM_VARS_SCONT                       11046
#define VQ_IINFO_NUM_CONS_L                           11047
#define VQ_IINFO_NUM_CONS_E                           11048
#define VQ_IINFO_NUM_CONS_G                           11049
#define VQ_IINFO_NUM_CONS_R                           11050
#define VQ_IINFO_NUM_CONS_N                           11051
#define VQ_IINFO_NUM_VARS_LB                          11052
#define VQ_IINFO_NUM_VARS_UB                          11053
#define VQ_IINFO_NUM_VARS_LUB                         11054
#define VQ_IINFO_NUM_VARS_FR                          11055
#define VQ_IINFO_NUM_VARS_FX                          11056
#define VQ_IINFO_NUM_SUF_INTS                         11062
#define VQ_IINFO_NUM_IIS_INTS                         11063
#define VQ_IINFO_BAR_THREADS                          11229
#define VQ_IINFO_NLP_THREADS                          11230
#define VQ_IINFO_SIM_THREADS                          11231
#define VQ_SINFO_NLP_THREAD_LOAD                      11233
#define VQ_IINFO_ARCH_ID                              11237
#define VQ_IINFO_LPTOOL                               11241
#define VQ_IINFO_MIP_THREADS                          11367
#define VQ_SINFO_MIP_THREAD_LOAD                      11368
#define VQ_IINFO_GOP_THREADS                          11631
#define VQ_SINFO_GOP_THREAD_LOAD                      11632
#define VQ_IINFO_IIS_NLP_ITER                         11852
#define VQ_IINFO_IIS_THREADS                          11861
#define VQ_IINFO_IUS_NLP_ITER                         11877
#define VQ_IINFO_IUS_THREADS                          11886
#define VQ_SINFO_MODEL_FILENAME                       12950
#define VQ_SINFO_MODEL_SOURCE                         12951
#define VQ_SINFO_STOC_FILENAME                        12954
#define VQ_DINFO_STOC_PINFEAS                         13203
#define VQ_DINFO_STOC_DINFEAS                         13204
#define VQ_IINFO_STOC_SIM_ITER                        13207
#define VQ_IINFO_STOC_BAR_ITER                        13208
#define VQ_IINFO_STOC_NLP_ITER                        13209
#define VQ_DINFO_STOC_TOTAL_TIME                      13217
#define VQ_IINFO_STOC_STATUS                          13218
#define VQ_IINFO_STOC_NUM_SCENARIOS                   13220
#define VQ_IINFO_STOC_NUM_NBF_CUTS                    13244
#define VQ_IINFO_STOC_NUM_NBO_CUTS                    13245
#define VQ_DINFO_STOC_EVMU                            13287
#define VQ_IINFO_STOC_THREADS                         13341
#define VQ_SINFO_STOC_THREAD_LOAD                     13344
#define VQ_IINFO_STOC_NUM_BUCKETS                     13345

/* Objective-pool items (also parameters of the pool's objectives); 11201
 * and 11301 are a pool objective's attained objective. The sense of a pool
 * objective is its own item, apart from the model's VQ_IINFO_OBJSENSE. */
#define VQ_IINFO_OBJRANK                              11073
#define VQ_DINFO_OBJWEIGHT                            11074
#define VQ_IINFO_OBJPOOL_SENSE                        11075
#define VQ_DINFO_OBJRELTOL                            11076
#define VQ_DINFO_OBJABSTOL                            11077
#define VQ_DINFO_OBJAUX                               11078

/* ---- Methods, basis types and other enumerations --------------------- */
/* (section: enumerations) */
/* Bits of VQ_IPARAM_SOLVER_MODE. */
#define VQ_SOLVER_MODE_POOLBAS 1
#define VQ_SOLVER_MODE_POOLEDGE 2
#define VQ_SOLVER_MODE_INTBAS 4
#define VQ_SOLVER_MODE_LEX_EXPEACH 32
#define VQ_SOLVER_MODE_LEX_EXPFAIL 64
#define VQ_SOLVER_MODE_LEX_RESOLVEFAIL 128
/* Solution methods (VQoptimize, VQ_IPARAM_SOLVER_METHOD). */
#define VQ_METHOD_FREE 0
#define VQ_METHOD_PSIMPLEX 1
#define VQ_METHOD_DSIMPLEX 2
#define VQ_METHOD_BARRIER 3
#define VQ_METHOD_NLP 4
#define VQ_METHOD_MIP 5
#define VQ_METHOD_MULTIS 6
#define VQ_METHOD_GOP 7
#define VQ_METHOD_IIS 8
#define VQ_METHOD_IUS 9
#define VQ_METHOD_SBD 10
#define VQ_METHOD_SPRINT 11
#define VQ_METHOD_GA 12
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
/* Parameters of an environment by identifier; the typed forms route the
 * stochastic identifiers and ignore identifiers of the other type. */
VQ_API int VQsetEnvParameter(pVQenv env, int id, void *value);
VQ_API int VQgetEnvParameter(pVQenv env, int id, void *result);
VQ_API int VQsetEnvIntParameter(pVQenv env, int id, int value);
VQ_API int VQsetEnvDouParameter(pVQenv env, int id, double value);
VQ_API int VQgetEnvIntParameter(pVQenv env, int id, int *value);
VQ_API int VQgetEnvDouParameter(pVQenv env, int id, double *value);
/* Parameter metadata. */
VQ_API int VQgetParamCount(pVQenv env, int flag);
VQ_API const char *VQgetParamShortDescPtr(pVQenv env, int id);
VQ_API int VQgetParamShortDesc(pVQenv env, int id, char *buf);
VQ_API const char *VQgetParamLongDescPtr(pVQenv env, int id);
VQ_API int VQgetParamLongDesc(pVQenv env, int id, char *buf);
VQ_API const char *VQgetParamMacroNamePtr(pVQenv env, int id);
VQ_API int VQgetParamMacroName(pVQenv env, int id, char *buf);
VQ_API int VQgetParamMacroID(pVQenv env, const char *name, int *type, int *id);
VQ_API int VQsearchParamHasKeyword(pVQenv env, const char *keyword, int *pos, int *id);
/* Parameter files: one "MACRO_NAME = value" line per setting, "!" comments.
 * The load functions take a descriptor table and its length. */
struct par_list_t;
VQ_API int VQwriteEnvParameter(pVQenv env, const char *file);
VQ_API int VQreadEnvParameter(pVQenv env, const char *file);
VQ_API int VQloadEnvParameter(pVQenv env, const char *file, int nParams, struct par_list_t *table);
VQ_API int VQwriteParameterAsciiDoc(pVQenv env, const char *file);
/* Command-line option scanner (state kept in the environment). */
VQ_API int VQgetCLOpt(pVQenv env, int argc, char **argv, const char *optstring);
VQ_API int VQgetCLOptArg(pVQenv env, char **arg);
VQ_API int VQgetCLOptInd(pVQenv env, int *ind);
/* Processor time of the process in seconds. */
VQ_API double VQgetTic(void);
/* Text of an error code into buf (at least 512 bytes; a longer text of a
 * message file is cut to 511 characters). env may be null. 0, or 2051 for a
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
/* Run-time MUMPS solver hooks: no MUMPS library is supported, so loading
 * answers 2029 and the library name is null. */
VQ_API int VQloadMUMPS(pVQenv env, const char *pszLibFile);
VQ_API const char *VQgetMUMPSDllName(pVQenv env);

/* Random-number generators (types 0..6, -1 for the default Mersenne
 * twister) and samplers. A generator is owned by its creator. */
VQ_API pVQrg VQcreateRG(pVQenv env, int nMethod);
VQ_API pVQrg VQcreateRGMT(pVQenv env, int nMethod);
VQ_API void VQsetRGSeed(pVQrg rg, int nSeed);
/* With a null generator: seed 0, draw 0.0, and nLow. */
VQ_API int VQgetInitSeed(pVQrg rg);
VQ_API double VQgetDoubleRV(pVQrg rg);
/* Normal quantile: *pdOut = dMean + dSigma * inverse standard normal of dP;
 * 2344 for dP outside [0, 1], 2346 for a negative dSigma. */
VQ_API int VQcalcCdfInverseNormal(double dP, double dMean, double dSigma, double *pdOut);
VQ_API int VQgetInt32RV(pVQrg rg, int nLow, int nHigh);
VQ_API int VQgetRGNumThreads(pVQrg rg, int *pnThreads);
VQ_API double *VQgetRGBufferPtr(pVQrg rg, int *pnBufferSize);
VQ_API int VQfillRGBuffer(pVQrg rg);
VQ_API void VQdisposeRG(pVQrg *prg);
/* nDistType is a distribution code, 701 to 820 (else null with 2012). */
VQ_API pVQsampler VQsampCreate(pVQenv env, int nDistType, int *pnErrorCode);
VQ_API int VQsampDelete(pVQsampler *pSampler);

/* ---- Models: lifecycle, loading, modification and queries ------------- */
/* (section: model functions) */
/* Parameters of a model by identifier; the typed forms route the
 * stochastic identifiers and ignore identifiers of the other type. */
VQ_API int VQsetModelParameter(pVQmodel model, int id, void *value);
VQ_API int VQgetModelParameter(pVQmodel model, int id, void *result);
VQ_API int VQsetModelIntParameter(pVQmodel model, int id, int value);
VQ_API int VQsetModelDouParameter(pVQmodel model, int id, double value);
VQ_API int VQgetModelIntParameter(pVQmodel model, int id, int *value);
VQ_API int VQgetModelDouParameter(pVQmodel model, int id, double *value);
VQ_API int VQsetModelStocParameter(pVQmodel model, int id, void *value);
VQ_API int VQgetModelStocParameter(pVQmodel model, int id, void *value);
VQ_API int VQsetModelStocIntParameter(pVQmodel model, int id, int value);
VQ_API int VQgetModelStocIntParameter(pVQmodel model, int id, int *value);
VQ_API int VQsetModelStocDouParameter(pVQmodel model, int id, double value);
VQ_API int VQgetModelStocDouParameter(pVQmodel model, int id, double *value);
/* Smallest and largest value of a parameter; a null bound is skipped. */
VQ_API int VQgetIntParameterRange(pVQmodel model, int id, int *lower, int *upper);
VQ_API int VQgetDouParameterRange(pVQmodel model, int id, double *lower, double *upper);
/* Parameter files of a model; a number as file name writes only the
 * companion .param.csv file, once. VQsetParModel names the model whose values
 * the loader compares against when it logs. */
VQ_API int VQwriteModelParameter(pVQmodel model, const char *file);
VQ_API int VQreadModelParameter(pVQmodel model, const char *file);
VQ_API int VQloadModelParameter(pVQmodel model, const char *file, int nParams, struct par_list_t *table);
VQ_API int VQsetParModel(pVQmodel model, pVQmodel ref);
/* Log route of a model: only the model's own log function. */
VQ_API int VQlogmod(pVQmodel model, int cond, const char *fmt, ...);
VQ_API int VQsetModelLogfunc(pVQmodel model, VQmodelLogFunc func, void *userData);
/* Row recorded with a numerical error (model status 11) of the last solve;
 * 2009 when there is none. */
VQ_API int VQgetErrorRowIndex(pVQmodel model, int *pnRow);
/* Line number and text of the last failed model-file read; 0 and "" when
 * there is none. The text is at most 1023 characters. Always 0. */
VQ_API int VQgetFileError(pVQmodel model, int *pnLinenum, char *pszLinetxt);
/* Frees all names of a model (title, row, column, cone and stage names). */
VQ_API int VQfreeNameData(pVQmodel model);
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

/* Model data getters */
VQ_API int VQgetLPData(pVQmodel model, int *pdObjSense, double *pdObjConst, double *padC, double *padB, char *pachConTypes, int *paiAcols, int *panAcols, double *padAcoef, int *paiArows, double *padL, double *padU);
VQ_API int VQgetLowerBoundj(pVQmodel model, int j, double *pdL);
VQ_API int VQgetUpperBoundj(pVQmodel model, int j, double *pdU);
VQ_API int VQgetConstraintDatai(pVQmodel model, int i, char *pchType, char *pchIsNlp, double *pdB);
VQ_API int VQgetLPVariableDataj(pVQmodel model, int j, char *pchVartype, double *pdC, double *pdL, double *pdU, int *pnAnnz, int *paiArows, double *padAcoef);
VQ_API int VQgetLPConstraintDatai(pVQmodel model, int i, char *pchConType, double *pdB, int *pnNnz, int *paiVar, double *padAcoef);
VQ_API int VQgetNLPConstraintDatai(pVQmodel model, int i, int *pnNnz, int *paiVar, double *padAcoef);
VQ_API int VQgetNLPVariableDataj(pVQmodel model, int j, int *pnNnz, int *paiR, double *padX);
VQ_API int VQgetNLPObjectiveData(pVQmodel model, int *pnObj, int *paiObj, double *padObjCoef);
VQ_API int VQgetNLPData(pVQmodel model, int *paiCols, int *panCols, double *padCoef, int *paiRows, int *pnObj, int *paiObj, double *padObjCoef, char *pachConType);
/* Sparse derivatives of a model, objective as row 0 and constraint r as
 * row r + 1. Without a point only the structure is returned; with padX the
 * values at that point. VQgetHess gives per row the pairs of variables of
 * its second derivatives; 2009 when a nonlinear model has no Hessian
 * structure (VQ_IPARAM_NLP_AUTOHESS bit 2 at load time). */
VQ_API int VQinitJac(pVQmodel model);
VQ_API int VQgetJac(pVQmodel model, int *pnNnz, int *pnObjNnz, int *paiRowStart, int *paiCols, double *padVals, double *padX);
VQ_API int VQgetHess(pVQmodel model, int *pnNnz, int *paiRowStart, int *paiVar1, int *paiVar2, double *padVals, double *padX);
VQ_API int VQgetNameData(pVQmodel model, char *pszTitle, char *pszObjName, char *pszRhsName, char *pszRngName, char *pszBndName, char **paszConNames, char *pachConNameData, char **paszVarNames, char *pachVarNameData);
VQ_API int VQgetVariableNamej(pVQmodel model, int j, char *pachName);
VQ_API int VQgetConstraintNamei(pVQmodel model, int i, char *pachName);
VQ_API int VQgetConeNamei(pVQmodel model, int i, char *pachName);
VQ_API int VQgetVariableIndex(pVQmodel model, const char *pszName, int *pnIndex);
VQ_API int VQgetConstraintIndex(pVQmodel model, const char *pszName, int *pnIndex);
VQ_API int VQgetConeIndex(pVQmodel model, const char *pszName, int *pnIndex);
VQ_API int VQgetVarType(pVQmodel model, char *pachVarTypes);
VQ_API int VQgetQCDatai(pVQmodel model, int iCon, int *pnQCnnz, int *paiQCcols1, int *paiQCcols2, double *padQCcoef);
VQ_API int VQgetQCData(pVQmodel model, int *paiQCrows, int *paiQCcols1, int *paiQCcols2, double *padQCcoef);
VQ_API int VQgetConeDatai(pVQmodel model, int k, char *pchConeType, double *pdConeAlpha, int *piNnz, int *paiCols);
VQ_API int VQgetSETSData(pVQmodel model, int *piNsets, int *piNtnz, char *pachSETtype, int *piCardnum, int *piNnz, int *piBegset, int *piVarndx);
VQ_API int VQgetSETSDatai(pVQmodel model, int iSet, char *pachSETType, int *piCardnum, int *piNnz, int *piVarndx);
VQ_API int VQgetSemiContData(pVQmodel model, int *piNvars, int *piVarndx, double *padC, double *padD);
VQ_API int VQgetALLDIFFData(pVQmodel model, int *pinALLDIFF, int *paiAlldiffDim, int *paiAlldiffL, int *paiAlldiffU, int *paiAlldiffBeg, int *paiAlldiffVar);
VQ_API int VQgetALLDIFFDatai(pVQmodel model, int iALLDIFF, int *piAlldiffDim, int *piAlldiffL, int *piAlldiffU, int *paiAlldiffVar);
VQ_API int VQgetPOSDData(pVQmodel model, int *pinPOSD, int *paiPOSDdim, int *paiPOSDnnz, int *paiPOSDbeg, int *paiPOSDrowndx, int *paiPOSDcolndx, int *paiPOSDvarndx);
VQ_API int VQgetPOSDDatai(pVQmodel model, int iPOSD, int *piPOSDdim, int *piPOSDnnz, int *paiPOSDrowndx, int *paiPOSDcolndx, int *paiPOSDvarndx);
VQ_API int VQgetInstruct(pVQmodel model, int *pnObjSense, char *pachConType, char *pachVarType, int *panCode, double *padNumVal, double *padVarVal, int *panObjBeg, int *panObjLength, int *panConBeg, int *panConLength, double *padLwrBnd, double *padUprBnd);
VQ_API int VQgetConstraintProperty(pVQmodel model, int ndxCons, int *pnConptype);
VQ_API int VQgetGOPVariablePriority(pVQmodel model, int ndxVar, int *pnPriority);
VQ_API int VQgetVarTypeCount(pVQmodel model, int *pnCont, int *pnBin, int *pnGin);
VQ_API int VQgetVarTypeCountByCons(pVQmodel model, int *pnCont, int *pnBin, int *pnGin);

/* Modifying coefficients, bounds, right-hand sides, types and objective */
VQ_API int VQmodifyAj(pVQmodel model, int iVar1, int nRows, int *paiCons, double *padAj);
VQ_API int VQdeleteAj(pVQmodel model, int iVar1, int nRows, int *paiCons);
VQ_API int VQmodifyRHS(pVQmodel model, int nCons, int *paiCons, double *padB);
VQ_API int VQmodifyConstraintType(pVQmodel model, int nCons, int *paiCons, char *pszConTypes);
VQ_API int VQmodifyLowerBounds(pVQmodel model, int nVars, int *paiVars, double *padL);
VQ_API int VQmodifyUpperBounds(pVQmodel model, int nVars, int *paiVars, double *padU);
VQ_API int VQmodifyObjective(pVQmodel model, int nVars, int *paiVars, double *padC);
VQ_API int VQmodifyObjConstant(pVQmodel model, double dObjConst);
VQ_API int VQmodifyVariableType(pVQmodel model, int nVars, int *paiVars, char *pszVarTypes);

/* Adding and deleting constraints and variables */
VQ_API int VQaddConstraints(pVQmodel model, int nNumaddcons, char *pszConTypes, char **paszConNames, int *paiArows, double *padAcoef, int *paiAcols, double *padB);
VQ_API int VQaddVariables(pVQmodel model, int nNumaddvars, char *pszVarTypes, char **paszVarNames, int *paiAcols, int *panAcols, double *padAcoef, int *paiArows, double *padC, double *padL, double *padU);
VQ_API int VQdeleteConstraints(pVQmodel model, int nCons, int *paiCons);
VQ_API int VQdeleteVariables(pVQmodel model, int nVars, int *paiVars);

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

/* Quadratic, conic, semidefinite, set, all-different and nonlinear data */
VQ_API int VQloadQCData(pVQmodel model, int QCnonzeros, int *QCrowndx, int *QCcolndx1, int *QCcolndx2, double *QCcoef);
VQ_API int VQloadConeData(pVQmodel model, int nCone, char *pszConeTypes, double *padConeAlpha, int *paiConebegcone, int *paiConecols);
VQ_API int VQloadPOSDData(pVQmodel model, int nPOSD, int *paiPOSDdim, int *paiPOSDbeg, int *paiPOSDrowndx, int *paiPOSDcolndx, int *paiPOSDvarndx);
VQ_API int VQloadSETSData(pVQmodel model, int nSETS, char *pszSETStype, int *paiCARDnum, int *paiSETSbegcol, int *paiSETScols);
VQ_API int VQloadALLDIFFData(pVQmodel model, int nALLDIFF, int *paiAlldiffDim, int *paiAlldiffL, int *paiAlldiffU, int *paiAlldiffBeg, int *paiAlldiffVar);
VQ_API int VQloadNLPData(pVQmodel model, int *paiNLPcols, int *panNLPcols, double *padNLPcoef, int *paiNLProws, int nNLPobj, int *paiNLPobj, double *padNLPobj);
VQ_API int VQloadNLPObjectiveData(pVQmodel model, int nNLPobj, int *paiNLPobj, double *padNLPobj);
VQ_API int VQloadNLPDense(pVQmodel model, int nCons, int nVars, int dObjSense, char *pszConTypes, char *pszVarTypes, double *padX0, double *padL, double *padU);
/* A whole model written as instruction lists (postfix code over a number
 * table and the variables), and the symbolic parse of its rows. */
VQ_API int VQloadNLPCode(pVQmodel model, int nCons, int nObjs, int nVars, int nNumbers, int *panObjSense, char *pszConType, char *pszVarType, int *panInstruct, int nInstruct, int *paiVars, double *padNumVal, double *padVarVal, int *paiObjBeg, int *panObjLen, int *paiConBeg, int *panConLen, double *padLB, double *padUB);
VQ_API int VQloadInstruct(pVQmodel model, int nCons, int nObjs, int nVars, int nNumbers, int *panObjSense, char *pszConType, char *pszVarType, int *panInstruct, int nInstruct, int *paiVars, double *padNumVal, double *padVarVal, int *paiObjBeg, int *panObjLen, int *paiConBeg, int *panConLen, double *padLB, double *padUB);
VQ_API int VQparseModel(pVQmodel model);
/* Row-wise loading of a linear model: start, numbers, the objective, one
 * constraint at a time, then the build. */
VQ_API int VQloadLPInstRowWise(pVQmodel model, int nCons, int nObjs, int nVars, char *pszVarType, int *paiVars, double *padVarVal, double *padLB, double *padUB);
VQ_API int VQaddLRWNumbers(pVQmodel model, int nNumbers, double *padNumVal, int *paiNumIndex);
VQ_API int VQaddLRWobjective(pVQmodel model, int nSense, int nInstruct, int *panInstruct, int *pnObjIndex);
VQ_API int VQaddLRWconstraint(pVQmodel model, char chConType, int nInstruct, int *panInstruct, int *pnConIndex);
VQ_API int VQbuildLRWModel(pVQmodel model);
/* Extending a loaded model with instruction rows, the model's data written
 * as instruction lists, and the services around them. */
VQ_API int VQaddInstruct(pVQmodel model, int nCons, int nObjs, int nVars, int nNumbers, int *panObjSense, char *pszConType, char *pszVarType, int *panInstruct, int nInstruct, int *paiCons, double *padNumVal, double *padVarVal, int *paiObjBeg, int *panObjLen, int *paiConBeg, int *panConLen, double *padLB, double *padUB);
VQ_API int VQloadData2Inst(pVQmodel model);
VQ_API int VQaddInstructDummyVariable(int *pnVars, int *pnCons, int *pnInstruct, int *paiConBeg, int *panConLen, int *panInstruct, char *pszVarType, char *pszConType, double *padLB, double *padUB, int *paiVarAux, int *paiConAux);
VQ_API int VQsetConstraintProperty(pVQmodel model, int ndxCons, int nProperty);
VQ_API int VQsetGOPVariablePriority(pVQmodel model, int ndxVar, int nPriority);
VQ_API int VQgetLnzInfo(pVQmodel model, int *pnConsBefore, int *pnVarsBefore, int *pnIntsBefore, int *pnConsAdded, int *pnVarsAdded, int *pnIntsAdded, int *pnObjsRewritten, int *pnConsRewritten, int *paiObjsRewritten, int *paiConsRewritten);
/* One instruction operator computed on numbers. */
VQ_API int VQcomputeFunction(int nInst, double *padInput, double *pdOutput);
/* String constants of instruction lists, numbered by their rank in byte
 * order; loaded before any other model data. */
VQ_API int VQloadStringData(pVQmodel model, int nStrings, char **paszStringData);
VQ_API int VQloadString(pVQmodel model, char *pszString);
VQ_API int VQbuildStringData(pVQmodel model);
VQ_API int VQgetStringValue(pVQmodel model, int iString, double *pdValue);
VQ_API int VQdeleteStringData(pVQmodel model);
VQ_API int VQdeleteString(pVQmodel model);

/* Quadratic, conic, set, semicontinuous and nonlinear modifications */
VQ_API int VQaddQCterms(pVQmodel model, int nQCnonzeros, int *paiQCconndx, int *paiQCvarndx1, int *paiQCvarndx2, double *padQCcoef);
VQ_API int VQdeleteQCterms(pVQmodel model, int nCons, int *paiCons);
VQ_API int VQaddCones(pVQmodel model, int nCone, char *pszConeTypes, double *padConeAlpha, char **pcConenames, int *paiConebegcol, int *paiConecols);
VQ_API int VQmodifyCone(pVQmodel model, char cConeType, int iConeNum, int iConeNz, int *paiConeCols, double dConeAlpha);
VQ_API int VQdeleteCones(pVQmodel model, int nCones, int *paiCones);
VQ_API int VQaddSETS(pVQmodel model, int nSETS, char *pszSETStype, int *paiCARDnum, int *paiSETSbegcol, int *paiSETScols);
VQ_API int VQmodifySET(pVQmodel model, char cSETtype, int iSET, int iSETnnz, int *paiSETcols);
VQ_API int VQdeleteSETS(pVQmodel model, int nSETS, int *paiSETS);
VQ_API int VQmodifySemiContVars(pVQmodel model, int nSC, int *paiSCvars, double *padL, double *padU);
VQ_API int VQdeleteSemiContVars(pVQmodel model, int nSC, int *paiSCpos);
VQ_API int VQaddNLPAj(pVQmodel model, int iVar1, int nRows, int *paiRows, double *padAj);
VQ_API int VQaddNLPobj(pVQmodel model, int nCols, int *paiCols, double *padColj);
VQ_API int VQdeleteNLPobj(pVQmodel model, int nCols, int *paiCols);

/* Bases, start points and priorities */
VQ_API int VQloadBasis(pVQmodel model, int *panCstatus, int *panRstatus);
VQ_API int VQloadVarStartPoint(pVQmodel model, double *padPrimal);
VQ_API int VQloadMIPVarStartPoint(pVQmodel model, double *padPrimal);
VQ_API int VQloadVarStartPointPartial(pVQmodel model, int nCols, int *paiCols, double *padPrimal);
VQ_API int VQloadMIPVarStartPointPartial(pVQmodel model, int nCols, int *paiCols, int *panPrimal);
VQ_API int VQloadPrimalStartPoint(pVQmodel model, int nCols, int *paiCols, double *padPrimal);
VQ_API int VQgetVarStartPoint(pVQmodel model, double *padPrimal);
VQ_API int VQgetMIPVarStartPoint(pVQmodel model, double *padPrimal);
VQ_API int VQgetVarStartPointPartial(pVQmodel model, int *pnCols, int *paiCols, double *padPrimal);
VQ_API int VQgetMIPVarStartPointPartial(pVQmodel model, int *pnCols, int *paiCols, int *panPrimal);
VQ_API int VQreadVarStartPoint(pVQmodel model, const char *pszFname);
VQ_API int VQloadVarPriorities(pVQmodel model, int *panCprior);
VQ_API int VQreadVarPriorities(pVQmodel model, const char *pszFname);
VQ_API int VQwriteVarPriorities(pVQmodel model, const char *pszFname, int nMode);
VQ_API int VQloadIISPriorities(pVQmodel model, int *panRprior, int *panCprior);

/* Loading solutions and block structure */
VQ_API int VQloadModelStatus(pVQmodel model, int nStatus, int nErrorCode);
VQ_API int VQloadPrimalSolution(pVQmodel model, int nPrimalStatus, double *pdObjval, double *padPrimal, double *padSlacks, double *pdPinfeas);
VQ_API int VQloadDualSolution(pVQmodel model, int nDualStatus, double *pdDobjval, double *padDual, double *padRedcosts, double *pdDinfeas);
VQ_API int VQloadSolutionInfo(pVQmodel model, int *pnMethod, int *pnElapsed, int *pnSpxIter, int *pnBarIter, int *pnNlpIter, int *pnPrimStatus, int *pnDualStatus, int *pnBasStatus, double *pdPobjval, double *pdDobjval, double *pdPinfeas, double *pdDinfeas);
VQ_API int VQloadMIPSolutionInfo(pVQmodel model, double *padPrimal, int *pnMIPStatus, double *pdObjval, double *pdBestBound, double *pdSpxIter, double *pdBarIter, double *pdNlpIter, int *pnLPcnt, int *pnBranchcnt, int *pnActivecnt, int *pnCounter1, int *pnCounter2, int *pnCounter3, int *pnCounter4, int *pnContraCuts, int *pnObjCuts, int *pnGUBCuts, int *pnLiftCuts, int *pnFlowCuts, int *pnGomoryCuts, int *pnGCDCuts, int *pnCliqueCuts, int *pnDisaggCuts, int *pnPlanLocCuts, int *pnLatticeCuts, int *pnCoefRedcCuts);
VQ_API int VQloadMultiStartSolution(pVQmodel model, int nIndex);
VQ_API int VQloadGASolution(pVQmodel model, int nIndex);
VQ_API int VQloadBlockStructure(pVQmodel model, int nBlock, int *panRblock, int *panCblock, int nType);
VQ_API int VQloadTemporalBlockStructure(pVQmodel model, int nStages, int *paiRstage, int *paiCstage, int nType);
VQ_API int VQsetTaskFile(pVQmodel model, const char *pszFname);

/* Objective pool */
VQ_API int VQaddObjPool(pVQmodel model, double *padC, int nSense, int nRank, double dRelOptTol);
VQ_API int VQremObjPool(pVQmodel model, int nObjIndex);
VQ_API int VQfreeObjPool(pVQmodel model);
VQ_API int VQsetObjPoolName(pVQmodel model, int nObjIndex, const char *pszName);
VQ_API int VQsetObjPoolParam(pVQmodel model, int nObjIndex, int nParameter, double dValue);
VQ_API int VQsetObjPoolInfo(pVQmodel model, int nObjIndex, int nParameter, double dValue);
VQ_API int VQgetObjPoolParam(pVQmodel model, int nObjIndex, int nParameter, double *pdValue);
VQ_API int VQgetObjPoolInfo(pVQmodel model, int nObjIndex, int nParameter, double *pdValue);
VQ_API int VQgetObjPoolNumSol(pVQmodel model, int nObjIndex, int *pNumSol);
VQ_API int VQloadSolutionAt(pVQmodel model, int nObjIndex, int nSolIndex);
/* Information items: one value of a model by identifier (VQ_IINFO_*,
 * VQ_DINFO_*, VQ_SINFO_*); result points to an int, a double or a text buffer
 * as the item's type requires. model may be null for the library items. */
VQ_API int VQgetInfo(pVQmodel model, int nQuery, void *pvResult);

/* Profiler of a model: calls and CPU time of region nId - 12000 (nId 12000 to
 * 12499); 2009 without profiler tables. VQgetProfilerContext gives the
 * region's name, or null. */
VQ_API int VQgetProfilerInfo(pVQmodel model, int nId, int *pnCalls, double *pdTime);
VQ_API const char *VQgetProfilerContext(pVQmodel model, int nId);

/* Range values of the rows (nCons doubles; 0 means no range); 2009 when the
 * model keeps none. */
VQ_API int VQgetRangeData(pVQmodel model, double *padR);

/* Model copies: a new model in the source's environment that owns all its
 * data. VQcopyPermutedModel puts source row paiRowPerm[i] at row i and source
 * column paiColPerm[j] at column j (2052 / 2049 for an index out of range,
 * 2032 for a repeated one); pContext is reserved (null). VQcopyParam copies
 * the parameter blocks and items (nMode above 0 copies nothing). */
VQ_API pVQmodel VQcopyModel(pVQmodel source, int *pnErrorcode);
VQ_API pVQmodel VQcopyPermutedModel(pVQmodel source, int nCopyStoc, int *paiRowPerm, int *paiColPerm,
                                    int *pnErrorcode, void *pContext);
VQ_API int VQcopyParam(pVQmodel source, pVQmodel target, int nMode);
VQ_API int VQcopyAllPam(pVQmodel source, pVQmodel target);
VQ_API int VQcopyStocParam(pVQmodel source, pVQmodel target);

/* Evaluation at a caller's point: the objective value; the slack of every
 * row (iRow < 0) or the function value of row iRow through the function
 * callback; partial derivatives of the objective or a row for the listed
 * variables through the gradient callback. */
VQ_API int VQcalcObjFunc(pVQmodel model, double *padPrimal, double *pdObjval);
VQ_API int VQcalcConFunc(pVQmodel model, int iRow, double *padPrimal, double *padSlacks);
VQ_API int VQcalcObjGrad(pVQmodel model, double *padPrimal, int nParList, int *paiParList, double *padParGrad);
VQ_API int VQcalcConGrad(pVQmodel model, int iRow, double *padPrimal, int nParList, int *paiParList,
                         double *padParGrad);

/* Formatted information: a header line of labels and a line of values for
 * the items of a format file ("label format key" lines) or, without one, of
 * the built-in table nSelector (0-16; 10 the main parameters). Each buffer
 * needs room for every column. */
VQ_API int VQgetFormattedInfo(pVQmodel model, const char *pszFmtFile, char *pszHeader, char *pszValues,
                              int nSelector);

/* ---- Solving and post-solve services ---------------------------------- */
/* (section: solve functions) */
/* Solves a continuous model (method VQ_METHOD_*); pnStatus (may be null)
 * receives the model status. */
VQ_API int VQoptimize(pVQmodel model, int nMethod, int *pnStatus);
/* Successive linear programming on a nonlinear model (continuous or with
 * integer variables); pnStatus (may be null) receives the final status. */
VQ_API int VQoptimizeSLP(pVQmodel model, int *pnStatus);
/* Levenberg-Marquardt fit of a model that minimises a sum of squared
 * residuals; 2071 when the model is not of that form. */
VQ_API int VQsolveLSQ(pVQmodel model, int *pnStatus);
/* Sets (on) or clears (off) the given bits of a model's integer parameter.
 * on: the read error, else the result of the set; off: the read result (the
 * set is made only when the read succeeds and its result is not reported). */
VQ_API int VQupdate_bitmask_on(pVQmodel model, int nParameter, int nBits);
VQ_API int VQupdate_bitmask_off(pVQmodel model, int nParameter, int nBits);

/* Builds the explicit dual of a loaded linear model into dualModel, an
 * empty model the caller created and owns. */
VQ_API int VQgetDualModel(pVQmodel model, pVQmodel dualModel);
/* Log route of a model for lines written inside parallel regions: the text
 * is delivered with a "ThreadNN:" prefix (a leading newline stays in front). */
VQ_API int VQlogmodtid(pVQmodel model, int cond, const char *fmt, ...);
/* Releases what a model derived during solves (kept simplex instance,
 * outside-solver handle, row-wise copies, presolved model), nonlinear matrix
 * copies, solution records and name lookup tables; a null model does nothing. */
VQ_API int VQfreeSolverMemory(pVQmodel model);
VQ_API int VQfreeNLPSolverMemory(pVQmodel model);
VQ_API int VQfreeSolutionMemory(pVQmodel model);
VQ_API int VQfreeMIPSolutionMemory(pVQmodel model);
VQ_API int VQfreeGOPSolutionMemory(pVQmodel model);
VQ_API int VQfreeHashMemory(pVQmodel model);
/* Gives up the spare room of the column-wise matrix and the row arrays;
 * 2010 for a null model. */
VQ_API int VQcompressModel(pVQmodel model);
/* Statistics of the last LP/NLP solve; every output may be null. */
VQ_API int VQgetSolutionInfo(pVQmodel model, int *pnMethod, double *pdElapsed, int *pnSpxIter, int *pnBarIter,
                             int *pnNlpIter, int *pnPrimStatus, int *pnDualStatus, int *pnBasStatus,
                             double *pdPobjval, double *pdDobjval, double *pdPinfeas, double *pdDinfeas);
/* Statistics of the MIP solution: status, objective, bound, iterations, LP,
 * branch and active counts, four reduced-model sizes and twelve cut counts. */
VQ_API int VQgetCurrentMIPSolutionInfo(pVQmodel model, int *pnMIPstatus, double *pdMIPobjval,
                                       double *pdBestBound, double *pdSpxIter, double *pdBarIter,
                                       double *pdNlpIter, int *pnLPcnt, int *pnBranchCnt, int *pnActiveCnt,
                                       int *pnCntRedCons, int *pnCntRedVars, int *pnCntRedNnz,
                                       int *pnCntRedInts, int *pnCntContraCuts, int *pnCntObjCuts,
                                       int *pnCntGubCuts, int *pnCntLiftCuts, int *pnCntFlowCuts,
                                       int *pnCntGomoryCuts, int *pnCntGcdCuts, int *pnCntCliqueCuts,
                                       int *pnCntDisaggCuts, int *pnCntPlanLocCuts, int *pnCntLatticeCuts,
                                       int *pnCntCoefCuts);
/* Integer and primal infeasibility of a point (null: the MIP solution). */
VQ_API int VQcalinfeasMIPsolution(pVQmodel model, double *pdIntInf, double *pdPrimInf, double *padX);
/* Symmetry of the linear data: permutations of the variables that, with a
 * permutation of the constraints, leave types, bounds, costs, senses,
 * right-hand sides and coefficients unchanged (VQ_IPARAM_FIND_SYMMETRY_LEVEL,
 * VQ_IPARAM_FIND_SYMMETRY_PRINT_LEVEL). Returns the record (null only when it
 * cannot be allocated) and the code in *pnErrorcode; free it with
 * VQdeleteSymmetry, also when the code is not 0. */
VQ_API pVQsymInfo VQfindSymmetry(pVQmodel model, int *pnErrorcode);
/* Generator count, variable orbit count, the start of each variable orbit
 * and the members orbit after orbit (n entries); outputs may be null. */
VQ_API int VQgetOrbitInfo(pVQsymInfo pSymInfo, int *pnNumGenerators, int *pnNumOrbits, int *panOrbitBeg,
                          int *panOrbits);
VQ_API int VQdeleteSymmetry(pVQsymInfo *ppSymInfo);
/* Solves with the final basis of the last simplex solve, in unscaled terms:
 * BTRAN takes entries by basis position and answers by row, FTRAN takes
 * entries by row and answers by basis position. */
VQ_API int VQdoBTRAN(pVQmodel model, int *pnInLen, int *paiInInd, double *padInVal, int *pnOutLen,
                     int *paiOutInd, double *padOutVal);
VQ_API int VQdoFTRAN(pVQmodel model, int *pnInLen, int *paiInInd, double *padInVal, int *pnOutLen,
                     int *paiOutInd, double *padOutVal);
/* Basis exchanges on the kept simplex instance: variable nEnter (columns
 * 0..n-1, then the slack of row i as n + i) takes the place of nLeave, which
 * gets nStatus (-1 to -4). PivotIn makes the slacks of rows basic, PivotOut
 * makes columns nonbasic at their lower bounds. */
VQ_API int VQdoPivotij(pVQmodel model, int nEnter, int nLeave, int nStatus);
VQ_API int VQdoPivotIn(pVQmodel model, int *paiRows, int nRows);
VQ_API int VQdoPivotOut(pVQmodel model, int *paiCols, int nCols);
/* Extreme ray of an unbounded LP: the entering column's index (or -(i + 1)
 * for the slack of row i), the column part and the row part. */
VQ_API int VQgetExtremeRay(pVQmodel model, int *pnIndex, double *padColRay, double *padRowRay);
/* Sensitivity ranges of a basic optimal solution: allowed decrease and
 * increase of each right-hand side, objective coefficient and bound (1e30:
 * unlimited). */
VQ_API int VQgetConstraintRanges(pVQmodel model, double *padDec, double *padInc);
VQ_API int VQgetObjectiveRanges(pVQmodel model, double *padDec, double *padInc);
VQ_API int VQgetBoundRanges(pVQmodel model, double *padDec, double *padInc);
VQ_API int VQgetNLPRanges(pVQmodel model, int *pnStatus, double *padCDec, double *padCInc, double *padODec,
                          double *padOInc, double *padBDec, double *padBInc);

/* Outside solvers. A bridge installs its 33 relay functions (cast to
 * VQxsFunc) on an environment; see the manual for their order. */
typedef int (*VQxsFunc)(void);
VQ_API int VQinstalExternalSolver(pVQenv env, int nVendor, void *pUser, VQxsFunc f1, VQxsFunc f2, VQxsFunc f3,
                                  VQxsFunc f4, VQxsFunc f5, VQxsFunc f6, VQxsFunc f7, VQxsFunc f8, VQxsFunc f9,
                                  VQxsFunc f10, VQxsFunc f11, VQxsFunc f12, VQxsFunc f13, VQxsFunc f14,
                                  VQxsFunc f15, VQxsFunc f16, VQxsFunc f17, VQxsFunc f18, VQxsFunc f19,
                                  VQxsFunc f20, VQxsFunc f21, VQxsFunc f22, VQxsFunc f23, VQxsFunc f24,
                                  VQxsFunc f25, VQxsFunc f26, VQxsFunc f27, VQxsFunc f28, VQxsFunc f29,
                                  VQxsFunc f30, VQxsFunc f31, VQxsFunc f32, VQxsFunc f33);
VQ_API int VQdeleteExternalSolver(pVQenv env);
/* Solves the model with an outside command-line solver program (kind 4:
 * "gurobi_cl" found on the search path; kind 6: 2029; other kinds: 0);
 * 2010 for a null model. */
VQ_API int VQsolveExternally(pVQmodel model, int nSolver, int nMethod, int nFormat);
/* Callbacks of a model. The progress callback receives the location code of
 * the calling solver; a non-zero return stops the solve with 2023. */
typedef int (*VQcallbackFunc)(pVQmodel model, int nLocation, void *userData);
typedef int (*VQmipCallbackFunc)(pVQmodel model, void *userData, double dObj, double *padPrimal);
typedef int (*VQinsMIPSolFunc)(pVQmodel model, void *userData, double *padPrimal, int *pnVars);
typedef int (*VQinsMIPObjFunc)(pVQmodel model, void *userData, double *pdObj);
typedef int (*VQfdeFunc)(pVQmodel model, void *userData, int nRowBase, int nRow, int nMode, double *padX,
                         int nChanged, int *paiVars, int nCount, double *pdValue, double *padPartials,
                         int *pnFailures);
typedef int (*VQfuncalcFunc)(pVQmodel model, void *userData, int nRow, double *padX, int nJchange,
                             double *pdValue, double dBase, void *reserved);
typedef int (*VQgradcalcFunc)(pVQmodel model, void *userData, int nRow, double *padX, double *padLB,
                              double *padUB, int nNewPnt, int nCount, int *paiVars, double *padPartials);
/* Hessian of row nRow (-1 the objective) at padX times the direction padDir,
 * for each of the nCount listed variables (padOut[k] for paiVars[k]). */
typedef int (*VQhessFunc)(pVQmodel model, void *userData, int nRow, double *padX, double *padDir, double *padLB,
                          double *padUB, int nNewPnt, int nCount, int *paiVars, double *padOut);
typedef double (*VQuserInstructFunc)(pVQmodel model, int nArgs, double *padArgs, void *userData);
VQ_API int VQsetCallback(pVQmodel model, VQcallbackFunc func, void *userData);
VQ_API int VQsetMIPCallback(pVQmodel model, VQmipCallbackFunc func, void *userData);
VQ_API int VQsetMIPCallbackInsMIPSol(pVQmodel model, VQinsMIPSolFunc func, void *userData);
VQ_API int VQsetMIPCallbackInsMIPObj(pVQmodel model, VQinsMIPObjFunc func, void *userData);
VQ_API int VQsetGOPCallback(pVQmodel model, VQmipCallbackFunc func, void *userData);
VQ_API int VQsetFDECallback(pVQmodel model, VQfdeFunc func, void *userData);
VQ_API int VQsetFuncalc(pVQmodel model, VQfuncalcFunc func, void *userData);
/* Gradient callbacks with the rows (-1 the objective) whose partials they
 * supply; without a list every row uses them. */
VQ_API int VQsetGradcalc(pVQmodel model, VQgradcalcFunc func, void *userData, int nLenUseGrad, int *pnUseGrad);
VQ_API int VQsetGradcalcFullPartial(pVQmodel model, VQgradcalcFunc func, void *userData, int nLenUseGrad,
                                    int *pnUseGrad);
VQ_API int VQsetHessdccalc(pVQmodel model, VQhessFunc func, void *userData);
VQ_API int VQsetUserInstructCallback(pVQmodel model, VQuserInstructFunc func, void *userData);
VQ_API int VQsetUsercalc(pVQmodel model, VQuserInstructFunc func, void *userData);
/* Information a callback reads while a solve runs, by location code and
 * information identifier; after a solve VQgetFinalInfo answers the progress
 * identifiers from the solution the model holds. */
VQ_API int VQgetCallbackInfo(pVQmodel model, int nLocation, int nQuery, void *pvResult);
VQ_API int VQgetMIPCallbackInfo(pVQmodel model, int nQuery, void *pvResult);
VQ_API int VQgetQuickbackInfo(pVQmodel model, int nLocation, int nQuery, void *pvResult);
VQ_API int VQgetProgressInfo(pVQmodel model, int nLocation, int nQuery, void *pvResult);
VQ_API int VQgetFinalInfo(pVQmodel model, int nQuery, void *pvResult);

/* 0 when the model's quadratic part is convex or needs no check; 2029 for
 * nonlinear models; else the barrier's code. */
VQ_API int VQcheckConvexity(pVQmodel model);

/* Makes the next alternative optimal solution of a solved LP current;
 * pnStatus (may be null) receives its primal status when it is not basic
 * optimal, or the model's status when there is no optimum to start from. */
VQ_API int VQgetNextBestSol(pVQmodel model, int *pnStatus);

/* Optimises the objectives of the model's objective pool in ascending rank,
 * each on the optimal face of those before it; runs at the end of every
 * top-level LP solve of a model with an objective pool. The solutions of
 * each objective are read with VQloadSolutionAt. */
VQ_API int VQoptimizePool(pVQmodel model);

/* Mixed-integer solves. VQsolveMIP routes the solve (outside MIP solver,
 * concurrent solver, serial path) and restores the settings it changed;
 * VQsolveMIPSerial is the serial path; pnStatus (may be null) receives the
 * MIP status. VQbnbSolve solves and, on success, writes the solution file. */
VQ_API int VQsolveMIP(pVQmodel model, int *pnStatus);
VQ_API int VQsolveMIPSerial(pVQmodel model, int *pnStatus);
VQ_API int VQbnbSolve(pVQmodel model, const char *pszFname);
/* MIP presolve around another algorithm, called as (model to solve, user
 * argument, conflict graph, status); a print level of -1 takes the model's
 * MIP print level. VQPreRelaxMIP runs the pre-relaxation heuristic so. */
typedef int (*VQmipAlgFunc)(pVQmodel model, void *userData, void *pGraph, int *pnStatus);
VQ_API int VQPreAlgMIP(pVQmodel model, VQmipAlgFunc func, int nPreLevel, int nPrintLevel, void *userData,
                       int *pnStatus);
VQ_API int VQPreRelaxMIP(pVQmodel model, int nHeuLevel, int nPreLevel, int nPrintLevel, int *pnResult);
/* Column bounds tightened by the rows (either output may be null). */
VQ_API int VQgetBestBounds(pVQmodel model, double *padBestL, double *padBestU);
/* Writes the model as an MPS file with its set constraints, semicontinuous
 * columns and all-different constraints written as binary columns and rows. */
VQ_API int VQwriteWithSetsAndSC(pVQmodel model, char *pszFname, int nFormat);
/* Post-solve services of a MIP solution: duals, reduced costs and basis with
 * the integers fixed; a rounded point (of padX, or of the MIP solution) with
 * its objective, infeasibility and status, re-solving the continuous part
 * when nResolve is set; row slacks; groups of identical columns. */
VQ_API int VQgetDualMIPsolution(pVQmodel model, double *padPrimal, double *padDual, double *padRedcosts,
                                int *panCstatus, int *panRstatus);
VQ_API int VQgetRoundMIPsolution(pVQmodel model, double *padX, double *padXround, double *pdObjRound,
                                 double *pdPfeasRound, int *pnStatus, int nResolve);
VQ_API int VQgetMIPSlacks(pVQmodel model, double *padSlacks);
VQ_API int VQgetDuplicateColumns(pVQmodel model, int nCheckVals, int *pnSets, int *paiSetsBeg, int *paiCols);
/* Further solutions of a solved MIP: the next best one (its exclusion row
 * stays in the model), and the k best ones, each passed to the callback
 * (a non-zero return stops with 2023) and, with a base name, written as
 * "<base>_<i>.sol"; the model keeps its rows and its MIP solution. */
VQ_API int VQgetNextBestMIPSol(pVQmodel model, int *pnStatus);
VQ_API int VQgetKBestMIPSols(pVQmodel model, const char *pszFname, VQmipCallbackFunc func, void *userData,
                             int nMaxSols);

/* ---- Model files ------------------------------------------------------ */
/* (section: file functions) */
/* Splits a path (slash and backslash both separate) into its file name and
 * directory; dirname receives the lower-cased last directory component and
 * dirpath the directory text ("." for both when the path has no separator,
 * in which case name is extended by the path). dirname and dirpath may be
 * null. 0, 2010 for a null path or name, 2058 for a path of 264 characters
 * or more. */
VQ_API int VQbreakPathName(const char *path, char *dirname, char *name, char *dirpath);
/* Splits a path into the lower-cased directory text and the file name.
 * 0, 2010 for a null argument, 2058 for a path of 264 characters or more. */
VQ_API int VQbreakFullPathName(const char *path, char *dirpath, char *name);
/* MPS files: nFormat 0 free, 1 fixed, 2 free and 3 fixed with binary-default
 * integer markers. Plain or gzip-compressed. */
VQ_API int VQreadMPSFile(pVQmodel model, const char *pszFname, int nFormat);
VQ_API int VQreadMPSFileFR(pVQmodel model, const char *pszFname, int nFormat, int nObjOrdinal,
                           int nKeepFreeRows);
VQ_API int VQwriteMPSFile(pVQmodel model, const char *pszFname, int nFormat);

/* LP-format models: objective, constraints, bounds, binaries, generals,
 * integers and semi-continuous sections; the lines of an sos section are
 * skipped with a warning. Plain or gzip-compressed files, or a text in memory.
 * 0; 2010 null argument; 2030 model not empty; 2002 file cannot be opened;
 * 2003 empty text or repeated row name; 2025 malformed text; 2029 quadratic
 * terms or indicator constraints. A refused text leaves the model empty with
 * the failing line recorded (VQgetFileError). */
VQ_API int VQreadLPFile(pVQmodel model, const char *pszFname);
VQ_API int VQreadLPStream(pVQmodel model, const char *pszStream, int nStreamLen);

/* Instruction-list models in the library's own text form (plain or gzip).
 * Read: 0; 2010 null argument; 2030 model not empty; 2002 file cannot be
 * read; 2008 malformed file (line and text in VQgetFileError, the model
 * left empty); codes of the instruction-list loader. Write: any loaded
 * model (its instruction list is built from its data when it has none);
 * 0; 2010; 2009 nothing to write; 2002 file cannot be written; 2008 code
 * that the format cannot express. */
VQ_API int VQreadMPIFile(pVQmodel model, const char *pszFname);
VQ_API int VQwriteMPIFile(pVQmodel model, const char *pszFname);

/* AMPL NL models, text ("g") or binary ("b") form. 0; 2010 null argument;
 * 2030 model not empty; 2002 file cannot be read; 2025 malformed file (line
 * and text in VQgetFileError, the model left as it was); 2029 a construct
 * the library does not take (logical constraints, several objectives,
 * complementarity, string nodes, unsupported operators); codes of the
 * instruction-list loader. The model keeps the file's header for
 * VQwriteNLSolution, which writes the AMPL solution file in the NL file's
 * form: 0; 2010 null argument or a model not read from an NL file; 2009 no
 * solution; 2002 file cannot be written. */
VQ_API int VQreadNLFile(pVQmodel model, const char *pszFname);
VQ_API int VQwriteNLSolution(pVQmodel model, const char *pszFname);

/* Algebraic MPX text, read through the expression-parser library
 * libvarkoexpr (found beside the solver library): 0; 2010; 2002; 2008 text
 * the algebraic part cannot take (line in VQgetFileError); 2025 malformed
 * section line; 2015 parser error; 2080 library not found; loader codes.
 * Writers of linear and quadratic models as MPX (flags: bit 0 a blank
 * rather than "*" between coefficient and name, bit 2 no labels and no line
 * breaks inside a row; 0 counts as 1) and as modelling-language text: 0
 * (nothing written for a null file name); 2010; 2009 model not loaded;
 * 2002; 2004 a row type the text cannot express; 2007 invalid sense. */
VQ_API int VQreadMPXFile(pVQmodel model, const char *pszFname);
VQ_API int VQreadMPXStream(pVQmodel model, const char *pszStream, int nStreamLen);
VQ_API int VQwriteMPXFile(pVQmodel model, const char *pszFname, int nFlags);
VQ_API int VQwriteTEVROFile(pVQmodel model, const char *pszFname);

/* Prints one row of the instruction list (-1 the objective) as an
 * expression tree on standard output. 0; 2010 null model; 2025 row out of
 * range; 2067 code the display cannot show or malformed code. */
VQ_API int VQdisplayExprTree(pVQmodel model, int iRow);

/* Solution files. VQwriteSolution writes the report or, with
 * VQ_IPARAM_SOL_REPORT_STYLE 1, the plain column-activity file; 2015 for a
 * style above 2. VQwriteSolutionOfType: types 0-2 the report of that kind,
 * 3 the plain file of the LP solution, 4 of the MIP solution, any other type
 * writes nothing. 2010 null model or path, 2009 no usable solution, 2002
 * file cannot be created. */
VQ_API int VQwriteSolution(pVQmodel model, const char *pszFname);
VQ_API int VQwriteSolutionOfType(pVQmodel model, const char *pszFname, int nType);
/* Readable report of the continuous (kind 0, 2 barrier) or MIP (kind 1)
 * solution; the file always ends with "END OF REPORT" once it was opened. */
VQ_API int VQwriteSolutionReport(pVQmodel model, const char *pszFname, int nKind);

/* Conic models in the Conic Benchmark Format (versions 1 to 3): linear,
 * free/sign/zero, quadratic and rotated quadratic cones, integer variables.
 * 0; 2010 null argument; 2030 model not empty; 2002 file cannot be opened;
 * 2003 malformed file (line recorded, VQgetFileError); 2029 semidefinite,
 * exponential or power cones; 2001 out of memory. */
VQ_API int VQreadCBFFile(pVQmodel model, const char *pszFname);
/* Semidefinite programs in the sparse SDPA format: maximise F0 . X subject
 * to Fk . X = ck with every block of X positive semidefinite. 0; 2010; 2030;
 * 2002; 2025 malformed file (line recorded); 2001. */
VQ_API int VQreadSDPAFile(pVQmodel model, const char *pszFname);

/* Sparse-vector store: an index file "<base>.coff" of 8-byte offsets and a
 * record file "<base>.spv". A vector record holds its count, its index (its
 * slot in the index file), three values and its entries. */
typedef struct SPV {
  int capacity;    /* room of the two arrays */
  int count;       /* entries in use */
  int index;       /* slot of the vector in the store */
  double adVal[3]; /* carried with the vector */
  int *paiIdx;     /* entry indices */
  double *padVal;  /* entry values */
} SPV;
typedef struct SpvStore SpvStore;
/* Create (truncate) or open (append) a store; *pnErrorCode (may be null)
 * gets 0, 2010 for a null base name, 2001, or 2002. The handle's files are
 * closed by VQbioCloseFile; the handle itself is released with free(). */
VQ_API SpvStore *VQbioNewFile(void *pReserved, const char *pszBaseName, int *pnErrorCode);
VQ_API SpvStore *VQbioOpenFile(void *pReserved, const char *pszBaseName, int *pnErrorCode);
VQ_API int VQbioCloseFile(SpvStore *store);
/* Number of index slots (index file size / 8); -1 for no store. */
VQ_API long long VQbioGetSPVCount(SpvStore *store);
/* Slot read / write: the number of slots read or written (1 or 0). */
VQ_API int VQbioReadIdxAt(SpvStore *store, int iSlot, unsigned long long *pnOffset);
VQ_API int VQbioWriteIdxAt(SpvStore *store, int iSlot, unsigned long long nOffset);
/* Record write / read: the number of items (5 + 2 count, 0 for an empty
 * vector). A record whose count exceeds the vector's capacity is not read
 * (result 0, vector unchanged). */
VQ_API int VQbioWriteSPVAt(SpvStore *store, unsigned long long nOffset, SPV *vec);
VQ_API int VQbioAppendSPV(SpvStore *store, SPV *vec);
VQ_API int VQbioReadSPVAt(SpvStore *store, unsigned long long nOffset, SPV *vec);
/* A zero-filled vector with room for nCapacity entries; null when memory is
 * short or nCapacity is negative. VQdeleteSPV frees it and nulls the reference. */
VQ_API SPV *VQcreateSPV(void *pReserved, int nCapacity);
VQ_API int VQdeleteSPV(SPV **pVec);

/* File-based LP solver: solves the LP of a (plain, free-format) MPS file by
 * sifting columns from the file into the empty model, and writes the
 * solution over all file columns to a binary solution file. nBasketSize 0
 * chooses the basket size and the columns kept per basket. Returns 0 or an
 * error code (2577-2597 for the file, with *pnErrorLine the number of lines
 * before the offending one, else -1). */
VQ_API int VQsolveFileLP(pVQmodel model, const char *pszMpsFile, const char *pszSolFile, int nBasketSize,
                         int nBasketLimit, int nReserved, int *pnStatus, int *pnRows, long long *pnCols,
                         long long *pnErrorLine);
/* Reads the header, the primal values of columns first..last and all duals
 * of a binary solution file. 0; 2010 null path or output; 2002; 2012 for a
 * column range outside 0 <= first <= last < n; 2596 read error. */
VQ_API int VQreadSolutionFileLP(const char *pszFname, int nFormat, long long nFirst, long long nLast,
                                int *pnStatus, double *pdObjective, int *pnRows, long long *pnCols,
                                int *pnArtCols, int *pnPasses, double *pdSeconds, double *padPrimal,
                                double *padDual);
/* vtx text format: read from a file (plain or gzip) or a text in memory;
 * VQ_IPARAM_COPY_MODE bit 0x400 selects the grammar-driven reader, which is
 * also VQreadVARKOFileX (plain files). VQwriteVARKOFile writes the linear
 * and integer data; VQwriteDualVARKOFile the LP dual (nObjSense 1 negates
 * its objective coefficients, -1 keeps them; else 2007). */
VQ_API int VQreadVARKOFile(pVQmodel model, const char *pszFname);
VQ_API int VQreadVARKOStream(pVQmodel model, const char *pszStream, int nStreamLen);
VQ_API int VQreadVARKOFileX(pVQmodel model, const char *pszFname);
VQ_API int VQwriteVARKOFile(pVQmodel model, const char *pszFname);
VQ_API int VQwriteDualVARKOFile(pVQmodel model, const char *pszFname, int nObjSense);
/* The LP dual as MPS (nFormat 0 free, else fixed); the presolved model as
 * MPS and vtx under the path with its extension replaced. */
VQ_API int VQwriteDualMPSFile(pVQmodel model, const char *pszFname, int nFormat, int nObjSense);
VQ_API int VQwriteReducedMPSFile(pVQmodel model, const char *pszFname, int nFormat);
/* Basis files: |nFormat| 1 binary statuses, 2 MPS basis model, 3 text list,
 * 4 basis matrix in coordinate form; a negative format takes the basis from
 * the working simplex instance. VQreadBasis reads the binary form (+-1). */
VQ_API int VQwriteBasis(pVQmodel model, const char *pszFname, int nFormat);
VQ_API int VQreadBasis(pVQmodel model, const char *pszFname, int nFormat);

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

/* ---- Dense matrix functions ------------------------------------------- */
/* (section: dense linear algebra over LAPACK) */
/* Matrices are row-major: entry (i, j) of an m x n matrix is element
 * i * n + j. Eigenvector arrays hold one vector after another. Triangle
 * letters are 'U' or 'L' in either case. Codes: 2001 memory, 2010 a null
 * array, 2015 LAPACK failed, 2018 not positive definite, 2025 invalid
 * argument, 2598 singular matrix. */
VQ_API int VQgetMatrixTranspose(int m, int n, const double *A, double *AT);
VQ_API int VQgetMatrixInverse(int n, const double *A, double *B);
VQ_API int VQgetMatrixQRFactor(int m, int n, const double *A, double *Q, double *R);
VQ_API int VQgetMatrixDeterminant(int n, const double *A, double *det);
/* Only the named triangle of C receives the factor; the other keeps A's
 * entries. info receives the LAPACK status (the failing minor). */
VQ_API int VQgetMatrixCholFactor(int n, char uplo, const double *A, double *C, int *info);
/* job 'R' right vectors, 'L' left, 'B' both, any other letter none; the
 * real and imaginary parts of conjugate pairs' vectors are split. */
VQ_API int VQgetEigg(int n, char job, const double *A, double *WR, double *WI, double *RR, double *RI,
                     double *LR, double *LI);
/* Least squares of y (n) on X (n x p, observation by observation); B0 null
 * fits no constant term. stats: R squared, F, its p-value, residual
 * variance (degrees of freedom p and n - p - 1). */
VQ_API int VQregress(int n, int p, const double *y, const double *X, double *B, double *B0, double *R,
                     double *stats);

#ifdef __cplusplus
}
#endif

#endif /* VARKO_H */
