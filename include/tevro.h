/*
 * tevro.h - public C interface of libtevro64, the modelling-language engine.
 * A host creates an engine environment, optionally registers data pointers,
 * callbacks and a log file, and runs scripts with VQexecuteScriptTvr.
 * Results: 0 success, 1 out of memory or script failure, 2 log file not
 * opened, 3 null argument, 4 information item out of range, 5 value
 * undefined, 8 name not found.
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

typedef struct EngineEnv *pTVRenv;
typedef int (*TVRsolverCallback)(pTVRenv env, int location, void *userData);
typedef int (*TVRerrorCallback)(pTVRenv env, void *userData, int code, const char *text);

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
