// Thread-prefixed and debugging log routines (solve_log.cpp). The model and
// environment routes VQlogmod, VQlogenv and VQlogmodtid are public (varko.h).
#pragma once

#include <cstdio>

#include "varko.h"

// A record other than a model that carries a log function of its own.
struct LogRecord {
  void (*logFunc)(LogRecord *rec, const char *text, void *data);
  void *logData;
};

// "ThreadNN:" and the message into buf, which must hold 256 bytes.
// The number a worker thread that OpenMP did not start shows in the
// "ThreadNN:" prefix of VQlogmodtid; -1 goes back to the OpenMP number.
void vqi_set_log_thread_number(int n);
int VQdsprintf(char *buf, int cond, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
// "\nThreadNN:" and the message to the stream, flushed.
int VQdfprintf(FILE *stream, int cond, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
// The message to standard output; with bit 4 of cond waits for a key.
int VQdprintf(int cond, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// A time-stamped "VQdebug|..." line to the stream, flushed.
int VQprintlog(FILE *stream, int cond, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
// The model route for a record with its own log function.
int vqi_spx_log(LogRecord *rec, int cond, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
