// The executor's numeric library: the probability and queuing routines behind
// the @P... functions, standard time and calendar conversion, row sorting,
// the engine's random numbers, row lookups, variable bounds, stochastic
// stages, the distribution evaluator and the @USER function. The evaluator
// and the statement executor share them; the probability routines are pure
// and report invalid arguments through a negative result.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

// ---- Probability and queuing ---------------------------------------------------
void psnrml_(double x, double &cdf, double &aux);
void vqiptd_(double x, int n, double &cdf, int &flag);
void vqrptd_(double x, double nu, double &cdf, double &aux);
void vqipcx_(int n, double x, double &cdf, int &flag);
void vqrpcx_(double nu, double x, double &cdf, double &aux);
void vqipfd_(int m, int n, double x, double &cdf, double &aux);
void vqrpfd_(double m, double n, double x, double &cdf, double &aux);
void cumbin_(double n, double p, double x, double &cdf, double &aux);
void cumbok_(double n, double p, double x, double &cdf);
void cumhyg_(double N, double K, double n, double x, double &cdf, double &aux);
void cumhok_(double N, double K, int n, double x, double &cdf, double &aux);
void cumpoi_(double lambda, double x, double &cdf, double &lossprob, double &waitprob, double &loss, double &aux);
void erlngb_(double A, double c, double &prob, double &aux);
void erlngl_(double A, double c, double &prob, double &aux);
void finsrc_(double c, double N, double A, double &L, double &aux);
void srcfin_(int c, double N, double A, int start, double &L);
void logama_(double x, double &lgamma, double &aux);

// ---- Standard time ------------------------------------------------------------------
constexpr double kTvrInvalidTime = -1.0000000150474662e30;
int ymd2stm_(EngineWorkArea *wa, int year, int month, int day, int hour, int minute, double second, double &stime);
int stm2dmy_(EngineWorkArea *wa, double stime, int &year, int &month, int &day, int &hour, int &minute,
             double &second, int &weekday);
void droundtime_(int &year, int &month, int &day, int &hour, int &minute, double &second);
// Calendar arithmetic of the solver library's date functions (bindings).
int _FVQDATEYMDHMS(double seconds, int by, int bm, int bd, int bh, int bmin, double bs, int &year, int &month,
                   int &day, int &hour, int &minute, double &second, int &weekday);
int _FVQDATEDIFFSECS(int y1, int m1, int d1, int h1, int min1, double s1, int y2, int m2, int d2, int h2, int min2,
                     double s2, double &difference);
int _FVQDATEISLEAPYEAR(int year);
void _FVQDATETODAY(int &year, int &month, int &day, int &hour, int &minute, double &second, int &weekday);

// ---- Sorting -----------------------------------------------------------------------
int _SORTIT(int n, int k, const double *keys, double *result);
int _SORTITSTR(int n, int k, const char *texts, double *result);
int _SORTTEXTNUM(const char *texts, int n, double *result);
void heapit_(int n, int spare, int *list, const int *keys);
void heapfr_(int n, int spare, int *list, const int *keys);

// ---- Random numbers ----------------------------------------------------------------
double VQrand(int &seed);
void randlf_(double &seed, double &value);
int VQqrand(int npoints, int ndim, double *out, int &seed, int *divisions, double *work);
int _VQQRANDF(const int &npoints, const int &ndim, double *out, int &seed, int *divisions, double *work);

// ---- Lookups, bounds, stages, distributions, @USER ---------------------------------
int getrx2_(int32_t *heap, EngineWorkArea *wa, int owner, const int *setIds, const double *values, int top);
// Sensitivity values of a variable (element number) or a generated row from
// the last solve: the reduced cost or dual price and the allowable increase
// and decrease from range analysis. 0: values read; 2: not in the solved
// model or no range analysis kept (increase and decrease 1e30). An odd
// `zeroing` reads values within the engine's zero tolerance as 0.
int getrangevar_(int32_t *heap, EngineWorkArea *wa, int element, int zeroing, double &reduced, double &increase,
                 double &decrease);
int getrangerow_(int32_t *heap, EngineWorkArea *wa, int row, int zeroing, double &dual, double &increase,
                 double &decrease);
void bounds_(int32_t *heap, EngineWorkArea *wa, int variable, double lower, double upper, int &status);
void setthestage_(int32_t *heap, EngineWorkArea *wa, int stage, int &status);
double evaldist_(EngineWorkArea *wa, int distribution, const double *parameters, int function, double x,
                 int &status);
double user_(EngineWorkArea *wa, int argumentCount, const double *arguments);
