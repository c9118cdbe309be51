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

#define VQ_INFINITY 1e30

/* ---- Error codes ------------------------------------------------------ */
#define VQERR_NO_ERROR 0
/* (section: error codes) */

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

/* ---- Environment, messages and parameters ----------------------------- */
/* (section: environment functions) */
/* Processor time of the process in seconds. */
VQ_API double VQgetTic(void);

/* ---- Models: lifecycle, loading, modification and queries ------------- */
/* (section: model functions) */

/* ---- Solving and post-solve services ---------------------------------- */
/* (section: solve functions) */

/* ---- Model files ------------------------------------------------------ */
/* (section: file functions) */

/* ---- Dates ------------------------------------------------------------ */
/* (section: date functions) */

#ifdef __cplusplus
}
#endif

#endif /* VARKO_H */
