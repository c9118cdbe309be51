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

/* ---- Parameters ------------------------------------------------------- */
/* (section: parameter identifiers) */

/* ---- Information items ------------------------------------------------ */
/* (section: information identifiers) */

/* ---- Methods, basis types and other enumerations --------------------- */
/* (section: enumerations) */

/* ---- Environment, messages and parameters ----------------------------- */
/* (section: environment functions) */
/* Command-line option scanner (state kept in the environment). */
VQ_API int VQgetCLOpt(pVQenv env, int argc, char **argv, const char *optstring);
VQ_API int VQgetCLOptArg(pVQenv env, char **arg);
VQ_API int VQgetCLOptInd(pVQenv env, int *ind);

/* ---- Models: lifecycle, loading, modification and queries ------------- */
/* (section: model functions) */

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
