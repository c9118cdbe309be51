/*
 * tevro.h - public C interface of libtevro64, the modelling-language engine.
 * A host creates an engine environment, optionally registers data pointers,
 * callbacks and a log file, and runs scripts with VQexecuteScriptTvr. Each
 * run prints to the log file (or standard output); numbered messages also
 * reach the error callback. Environments are independent of each other.
 */
#ifndef TEVRO_H
#define TEVRO_H

#if defined(VARKO_BUILDING_LIBRARY)
#define TVR_API __attribute__((visibility("default")))
#else
#define TVR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of the ...Tvr functions. */
#define TVR_OK 0                 /* success */
#define TVR_ERR_NO_MEMORY 1      /* out of memory: no script copy, no run heap, no pointer room */
#define TVR_ERR_LOG_FILE 2       /* the log file could not be opened */
#define TVR_ERR_NULL_ARGUMENT 3  /* a required argument is null */
#define TVR_ERR_BAD_ITEM 4       /* callback information item outside 0 to 12 */
#define TVR_ERR_UNDEFINED 5      /* the value is undefined now */
#define TVR_ERR_BUSY 6           /* called from a callback while a script of the environment runs */
#define TVR_ERR_NOT_FOUND 8      /* no variable of that name */

/* Callback information items: 0 to 8 are ints, 9 to 12 doubles. */
#define TVR_INFO_VARIABLES 0
#define TVR_INFO_INTEGER_VARIABLES 1
#define TVR_INFO_NONLINEAR_VARIABLES 2
#define TVR_INFO_CONSTRAINTS 3
#define TVR_INFO_NONLINEAR_CONSTRAINTS 4
#define TVR_INFO_NONZEROS 5
#define TVR_INFO_NONLINEAR_NONZEROS 6
#define TVR_INFO_ITERATIONS 7
#define TVR_INFO_BRANCHES 8
#define TVR_INFO_INFEASIBILITY 9
#define TVR_INFO_OBJECTIVE 10
#define TVR_INFO_OBJECTIVE_BOUND 11
#define TVR_INFO_BEST_OBJECTIVE 12

typedef struct EngineEnv *pTVRenv;
/* Progress callback: location is always 0; a non-zero result asks the engine to interrupt. */
typedef int (*TVRsolverCallback)(pTVRenv env, int location, void *userData);
/* Error callback: the message number and its text, each line ended by CR LF. */
typedef void (*TVRerrorCallback)(pTVRenv env, void *userData, int code, const char *text);

TVR_API pTVRenv VQcreateEnvTvr(void);
TVR_API int VQdeleteEnvTvr(pTVRenv env);
TVR_API int VQexecuteScriptTvr(pTVRenv env, const char *script);
TVR_API int VQsetPointerTvr(pTVRenv env, double *data, int *count);
TVR_API int VQclearPointersTvr(pTVRenv env);
TVR_API int VQopenLogFileTvr(pTVRenv env, const char *path);
TVR_API int VQcloseLogFileTvr(pTVRenv env);
TVR_API int VQsetCallbackSolverTvr(pTVRenv env, TVRsolverCallback cb, void *userData);
TVR_API int VQsetCallbackErrorTvr(pTVRenv env, TVRerrorCallback cb, void *userData);
TVR_API int VQgetCallbackInfoTvr(pTVRenv env, int item, void *value);
TVR_API int VQgetCallbackVarPrimalTvr(pTVRenv env, const char *name, double *values);

#ifdef __cplusplus
}
#endif

#endif /* TEVRO_H */
