// Thread-prefixed and debugging log routines beside the plain model and
// environment routes of log.cpp: the model route with a "ThreadNN:" prefix
// for lines written inside parallel regions, the prefixed printers into a
// buffer or a stream, the console aids and the log route of records other
// than a model. All formatting is bounded to the routine's buffer; a longer
// text is cut.
#include "clib/base/solve_log.h"

#include <omp.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "clib/base/model.h"
#include "clib/base/vq_internal.h"

namespace {

constexpr size_t kMsgBuf = 512;
constexpr size_t kThreadBuf = 256;
constexpr size_t kStampBuf = 1024;

// The length vsnprintf reports, limited to what the buffer kept.
int kept_length(int n, size_t cap) {
  if (n < 0) return 0;
  return n < static_cast<int>(cap) ? n : static_cast<int>(cap) - 1;
}

// A worker thread that is not an OpenMP thread names itself here.
thread_local int t_logThread = -1;

int thread_number() {
  if (t_logThread >= 0) return t_logThread;
  return omp_in_parallel() ? omp_get_thread_num() : 0;
}

std::mutex g_threadLogMutex;

}  // namespace

extern "C" VQ_API int VQlogmodtid(pVQmodel model, int cond, const char *fmt, ...) try {
  if (!cond || !model || !model->logFunc || !fmt) return 0;
  char msg[kMsgBuf];
  va_list ap;
  va_start(ap, fmt);
  const int n = kept_length(vsnprintf(msg, sizeof msg, fmt, ap), sizeof msg);
  va_end(ap);
  char lead = ' ';
  if (msg[0] == '\n') {
    msg[0] = ' ';
    lead = '\n';
  }
  char line[kMsgBuf];
  snprintf(line, sizeof line, "%cThread%02d: %s", lead, thread_number(), msg);
  // Threads of one solve share the parent model's relay, which marks the
  // model while the caller's function runs: one message at a time.
  {
    std::lock_guard<std::mutex> lock(g_threadLogMutex);
    model->logFunc(model, line, model->logData);
  }
  return n;
} VQI_API_CATCH(int)

void vqi_set_log_thread_number(int n) { t_logThread = n; }

int VQdsprintf(char *buf, int cond, const char *fmt, ...) {
  if (!cond || !buf || !fmt) return 0;
  char msg[kThreadBuf];
  va_list ap;
  va_start(ap, fmt);
  const int n = kept_length(vsnprintf(msg, sizeof msg, fmt, ap), sizeof msg);
  va_end(ap);
  // The caller's buffer is of the routine's own size; a longer line is cut.
  const int tid = thread_number() % 100;
  snprintf(buf, kThreadBuf, "Thread%02d:%.*s", tid, static_cast<int>(kThreadBuf) - 12, msg);
  return n;
}

int VQdfprintf(FILE *stream, int cond, const char *fmt, ...) {
  if (!cond || !stream || !fmt) return 0;
  char msg[kThreadBuf];
  va_list ap;
  va_start(ap, fmt);
  const int n = kept_length(vsnprintf(msg, sizeof msg, fmt, ap), sizeof msg);
  va_end(ap);
  fprintf(stream, "\nThread%02d:%s", thread_number(), msg);
  fflush(stream);
  return n;
}

int VQdprintf(int cond, const char *fmt, ...) {
  if (!cond || !fmt) return 0;
  char msg[kThreadBuf];
  va_list ap;
  va_start(ap, fmt);
  const int n = kept_length(vsnprintf(msg, sizeof msg, fmt, ap), sizeof msg);
  va_end(ap);
  fputs(msg, stdout);
  if (cond & 4) {
    fputs(" <Enter>", stdout);
    fflush(stdout);
    (void)getchar();
  }
  return n;
}

int VQprintlog(FILE *stream, int cond, const char *fmt, ...) {
  if (!cond || !stream || !fmt) return 0;
  static const char *const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char msg[kStampBuf];
  va_list ap;
  va_start(ap, fmt);
  const int n = kept_length(vsnprintf(msg, sizeof msg, fmt, ap), sizeof msg);
  va_end(ap);
  const time_t now = time(nullptr);
  struct tm t {};
  localtime_r(&now, &t);
  fprintf(stream, "VQdebug|%.3s %.3s%3d %.2d:%.2d:%.2d %d|%s", kDays[t.tm_wday % 7], kMonths[t.tm_mon % 12],
          t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900, msg);
  fflush(stream);
  return n;
}

int vqi_spx_log(LogRecord *rec, int cond, const char *fmt, ...) {
  if (!cond || !rec || !rec->logFunc || !fmt) return 0;
  char msg[kMsgBuf];
  va_list ap;
  va_start(ap, fmt);
  const int n = kept_length(vsnprintf(msg, sizeof msg, fmt, ap), sizeof msg);
  va_end(ap);
  rec->logFunc(rec, msg, rec->logData);
  return n;
}
