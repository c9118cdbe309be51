// Small services the engine's routines call for files, texts, numbers, time
// and dates: thin wrappers of the C library with the engine's conventions,
// bounded formatting (formats that come from a model are checked first), the
// include-file table, the run clock's stop and start-up values, day numbers,
// the number reader of the language and the character scanners of command and
// model lines.
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <sys/stat.h>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"

std::FILE *_FOPEN(const char *path, const char *mode) {
  if (!path || !mode) return nullptr;
  // "t" is a text-mode marker of other platforms; the C library here ignores it.
  return std::fopen(path, mode);
}

int _FCLOSE(std::FILE *&handle) {
  if (!handle) return -1;
  int r = std::fclose(handle);
  handle = nullptr;  // the stream is gone whatever fclose reported
  return r;
}

int _FEOF(std::FILE *handle) { return handle && std::feof(handle) ? kTvrTrue : 0; }

char *_FGETS(char *buffer, int size, std::FILE *handle) {
  if (!buffer || size < 1 || !handle) return nullptr;
  return std::fgets(buffer, size, handle);
}

int _FEXISTS(const char *path) {
  struct stat st;
  return path && ::stat(path, &st) == 0 ? 1 : 0;
}

int _FPUTS(const char *text, std::FILE *handle) {
  if (std::fputs(text, handle) < 0 || std::fputc('\n', handle) == EOF) return -1;
  return 0;
}

int _FPUTSNOLF(const char *text, std::FILE *handle) { return std::fputs(text, handle) < 0 ? -1 : 0; }

int _PUTS(const char *text) { return std::puts(text) < 0 ? -1 : 0; }

int _PUTSNOCR(const char *text) {
  for (const char *p = text; *p; ++p) std::putchar(*p);
  return 0;
}

int _PUTP(char a, char b) {
  std::putchar(a);
  std::putchar(b);
  return 0;
}

int _STRCMP(const char *a, const char *b) {
  int r = std::strcmp(a, b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int _STRICMP(const char *a, const char *b) { return strcasecmp(a, b); }

int _FGETENV(const char *name, char *text, int capacity) {
  const char *v = std::getenv(name);
  if (!v || capacity < 1) return 1;
  size_t n = std::strlen(v);
  if (n >= size_t(capacity)) return 1;
  std::memcpy(text, v, n + 1);
  return 0;
}

int _GETSTARTUPDIR2(char *text, int &length) {
  std::memset(text, ' ', 1024);
  char link[64];
  std::snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(::getpid()));
  ssize_t n = ::readlink(link, text, 1024);
  if (n < 0) n = 0;
  int slash = -1;
  for (int i = static_cast<int>(n) - 1; i >= 0; --i)
    if (text[i] == '/') {
      slash = i;
      break;
    }
  if (slash < 0 || slash + 1 >= 1024) {
    text[0] = '\0';
    length = 0;
    return 1;
  }
  text[slash + 1] = '\0';
  length = slash + 1;
  return 1;
}

namespace {

// A format from a model holds exactly one conversion of the wanted kind
// ('s' for a text, one of f e E g G for a double), no '*' and no %n, and a
// bounded width and precision.
bool format_is_safe(const char *format, bool wantText) {
  if (!format) return false;
  int conversions = 0;
  for (const char *p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    int width = 0, digits = 0;
    while (*p >= '0' && *p <= '9') {
      width = width * 10 + (*p++ - '0');
      if (++digits > 3) return false;
    }
    if (*p == '.') {
      ++p;
      digits = 0;
      while (*p >= '0' && *p <= '9') {
        ++p;
        if (++digits > 2) return false;
      }
    }
    if (!*p) return false;
    bool ok = wantText ? *p == 's' : std::strchr("feEgG", *p) != nullptr;
    if (!ok || width > 400) return false;
    ++conversions;
  }
  return conversions == 1;
}

}  // namespace

int _SPRINTFS(char *out, int room, const char *format, const char *text) {
  if (!out || room < 1) return -1;
  if (!format_is_safe(format, true) || !text) {
    out[0] = '\0';
    return -1;
  }
  return std::snprintf(out, size_t(room), format, text);
}

int _SPRINTFD(char *out, int room, const char *format, double value) {
  if (!out || room < 1) return -1;
  if (!format_is_safe(format, false)) {
    out[0] = '\0';
    return -1;
  }
  if (value == 0.0) value = 0.0;  // negative zero prints as zero
  return std::snprintf(out, size_t(room), format, value);
}

void _DOUBLE2TXT(double value, char *text) {
  if (value == 0.0) value = 0.0;
  std::snprintf(text, 32, "%.16g", value);
}

void _INT2TXTC(int value, char *text, int &length) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%-10d", value);
  std::memcpy(text, buf, std::strlen(buf) + 1);
  length = 10;
  for (int i = 0; i < 10; ++i)
    if (buf[i] == ' ') {
      length = i;
      break;
    }
}

int _APPVERTOSTR(char *text, int room, int a, int b, int c, int d, const char *date) {
  char tail[96];
  std::snprintf(tail, sizeof tail, " %d.%d.%d.%d (%s)", a, b, c, d, date);
  return strapp_(text, room, tail);
}

int _APPVERTOSTR2(char *text, int room, int a, int b, int c, const char *date) {
  char tail[96];
  std::snprintf(tail, sizeof tail, " %d.%d.%d (%s)", a, b, c, date);
  return strapp_(text, room, tail);
}

int _APPINTTOSTR(char *text, int room, int value) {
  char tail[24];
  std::snprintf(tail, sizeof tail, " %d", value);
  return strapp_(text, room, tail);
}

int tvr_general_form(double v, int digits, char *out, size_t room) {
  if (!out || room < 1) return 0;
  out[0] = '\0';
  int d = std::clamp(digits, 1, 30);
  char buf[80];
  if (v == 0.0) return std::snprintf(out, room, "%.*f", d - 1, 0.0);
  if (!std::isfinite(v)) return std::snprintf(out, room, "%f", v);
  double a = std::fabs(v);
  // Fixed point when 0.1 - 0.5e(-d-1) <= |v| < 10^d - 0.5, with d - k
  // decimals where k is the count of digits before the point after rounding.
  if (a >= 0.1 - 0.5 * std::pow(10.0, -d - 1))
    for (int k = 0; k <= d; ++k)
      if (a < std::pow(10.0, k) - 0.5 * std::pow(10.0, k - d)) return std::snprintf(out, room, "%#.*f", d - k, v);
  // Exponent form: 0.<d digits> and E+nn, or +nnn for three-digit exponents.
  std::snprintf(buf, sizeof buf, "%.*e", d - 1, a);
  char digitsText[48];
  int n = 0;
  const char *p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && n < 47) digitsText[n++] = *p;
  digitsText[n] = '\0';
  int e = (*p == 'e') ? std::atoi(p + 1) + 1 : 0;
  if (e >= -99 && e <= 99) return std::snprintf(out, room, "%s0.%sE%+03d", v < 0 ? "-" : "", digitsText, e);
  return std::snprintf(out, room, "%s0.%s%+04d", v < 0 ? "-" : "", digitsText, e);
}

// Fortran-style general format: fixed notation followed by four blanks for
// 0 and 0.1 <= |v| < 10^digits, else a 0.ddd mantissa with its exponent.
void tvr_format_g(char *out, size_t room, double v, int width, int digits) {
  char text[80];
  tvr_general_form(v, digits, text, sizeof text);
  // Only the exponent forms hold a sign after their first character.
  if (std::strpbrk(text + 1, "+-E"))
    std::snprintf(out, room, "%*s", width, text);
  else
    std::snprintf(out, room, "%*s    ", std::max(0, width - 4), text);
}

void _ERRMESS234(int count, double value, char *text, int room) {
  std::snprintf(text, size_t(room), "%d large number(s) were truncated to a value of: %.3g", count, value);
}

void int2txt_(int value, char *text, int &length) {
  char buf[16];
  long long v = value < 0 ? -static_cast<long long>(value) : value;
  int n = std::snprintf(buf, sizeof buf, "%lld", v);
  std::memset(text, ' ', 10);
  n = std::min(n, 10);
  std::memcpy(text, buf, size_t(n));
  length = n;
}

char kshift_(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int strapp_(char *text, int room, const char *tail) {
  if (!text || room < 1) return 0;
  size_t n = strnlen(text, size_t(room - 1));
  size_t t = tail ? std::strlen(tail) : 0;
  size_t m = std::min(t, size_t(room - 1) - n);
  std::memcpy(text + n, tail, m);
  text[n + m] = '\0';
  return static_cast<int>(n + m);
}

int strlen_(const char *text800) {
  for (int i = 800; i > 0; --i)
    if (text800[i - 1] != ' ') return i;
  return 0;
}

void initfi_(EngineWorkArea *wa) {
  wa->include_top = 0;
  wa->include_free = 1;
  wa->include_capacity = kTvrIncludeSlots;
  for (int k = 1; k <= kTvrIncludeSlots; ++k) {
    wa->include_next[k] = k < kTvrIncludeSlots ? k + 1 : 0;
    wa->include_prev[k] = k - 1;
    wa->include_file[k] = nullptr;
    wa->include_buffer[k] = 0;
    wa->open_file_name[k].clear();
    wa->open_file_saved_line[k].clear();
    wa->open_file_comment[k] = 0;
  }
  wa->current_text_file = 0;
  wa->reader_line_counters[0] = 0;
  wa->reader_line_counters[1] = 0;
  wa->reader_line_counters[2] = 1;
}

int shutfi_(EngineWorkArea *wa, int slot) {
  while (wa->include_top != slot && wa->include_top > 0) {
    int t = wa->include_top;
    rlsblk_(wa, wa->include_buffer[t]);
    _FCLOSE(wa->include_file[t]);
    wa->open_file_name[t].clear();
    wa->open_file_saved_line[t].clear();
    if (wa->current_text_file == t) wa->current_text_file = 0;
    int below = wa->include_prev[t];
    wa->include_next[t] = wa->include_free;
    wa->include_free = t;
    wa->include_top = below;
  }
  return wa->include_top;
}

namespace {

std::tm local_now(double *fraction = nullptr) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tmv{};
  time_t t = ts.tv_sec;
  localtime_r(&t, &tmv);
  if (fraction) *fraction = ts.tv_nsec / 1e9;
  return tmv;
}

int64_t days_from_civil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

void getime_(int &hundredths) {
  double frac = 0;
  std::tm t = local_now(&frac);
  hundredths = (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec) * 100 + static_cast<int>(frac * 100);
}

void cumtim_(double &seconds) {
  int h = 0;
  getime_(h);
  seconds = static_cast<float>(h) * 0.01f;
}

void dmy2d_(int day, int month, int year, int &dayNumber, int &weekday) {
  dayNumber = 0;
  weekday = 0;
  static const int mdays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1800 || month < 1 || month > 12 || day < 1) return;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int dim = mdays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > dim) return;
  int64_t n = days_from_civil(year, month, day) - days_from_civil(1800, 3, 1) + 1;
  if (n < 1 || n > kTvrMaxInt) return;
  dayNumber = static_cast<int>(n);
  weekday = static_cast<int>((n - 1 + 5) % 7) + 1;  // 1 March 1800 was a Saturday (6); Monday is 1
}

void vqgtdt_(int &day) {
  std::tm t = local_now();
  int wd = 0;
  dmy2d_(t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, day, wd);
}

double stmnow_(EngineWorkArea *wa) {
  double frac = 0;
  std::tm t = local_now(&frac);
  // Seconds since 1 January of this environment's BASEYR, the origin of its
  // date functions.
  int64_t days = days_from_civil(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) - days_from_civil(wa->settings.BASEYR, 1, 1);
  return double(days) * 86400.0 + t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec + frac;
}

void clockinit_(EngineWorkArea *wa) {
  wa->run_clock_start = 0;
  wa->run_clock_stop = 0;
  wa->run_clock_elapsed = 0;
}

void clockstop_(EngineWorkArea *wa) {
  if (wa->run_clock_stop == -1) {
    wa->run_clock_stop = stmnow_(wa);
    wa->run_clock_elapsed = wa->run_clock_stop - wa->run_clock_start;
  }
}

int timeout_(EngineWorkArea *wa) {
  int limit = wa->settings.TIMLIM;
  if (limit < 1) return 0;
  return static_cast<int64_t>(clockgetruntime_(wa)) >= limit ? kTvrTrue : 0;
}

int compare_(int32_t *heap, EngineWorkArea *wa, int handle, int length) {
  if (handle == 0 || length == 0) return 0;
  if (wa->model_text_line_block == 0 || wa->model_text_block == 0) return 0;
  EngineHeapLock lock;
  int next = 0;
  _IGET(tvr_block(heap, wa, wa->model_text_line_block), wa->model_text_line_count + 1, next);
  if (next - 1 != length) return 0;
  const char *a = reinterpret_cast<const char *>(tvr_block(heap, wa, handle));
  const char *b = reinterpret_cast<const char *>(tvr_block(heap, wa, wa->model_text_block));
  return std::memcmp(a, b, size_t(length)) == 0 ? kTvrTrue : 0;
}

int tstopt_(int32_t *heap, EngineWorkArea *wa, int &out) {
  out = 0;
  if (!wa->solution_stored) return 0;
  int s = wa->model_status;
  bool ok = s == 1 || s == 8 || s == 10 || (s == 5 && !wa->objective_flag);
  if (!ok) return 0;
  out = compare_(heap, wa, wa->solution_text_block, wa->solution_text_length);
  return out;
}

void i2xtr_(const void *source, int *dest, int count) {
  if (count > 0) std::memcpy(dest, source, size_t(count) * 4);
}

void ndxfn2_(const char *name, const char *table, int count, int width, int &index) {
  if (count < 1) {
    index = 1;
    return;
  }
  for (int k = count; k >= 1; --k) {
    const char *e = table + int64_t(k - 1) * width;
    bool match = true;
    for (int i = 0; i < width; ++i) {
      if (name[i] == ' ' && e[i] == ' ') break;
      if (name[i] != e[i]) {
        match = false;
        break;
      }
    }
    if (match) {
      index = k;
      return;
    }
  }
  index = count + 1;
}

void txt2nm_(EngineWorkArea *wa, const char *text, int &pos, int len, int &error, double &value) {
  error = 1;
  value = 0;
  int p = pos + 1;  // the number begins after the start position
  while (p <= len && text[p - 1] == ' ') ++p;
  char buf[160];
  int n = 0, digits = 0;
  bool dot = false;
  int last = 0;
  auto ch = [&](int q) { return q <= len ? text[q - 1] : ' '; };
  while (p <= len) {
    char c = ch(p);
    if (c >= '0' && c <= '9') {
      if (++digits > 128) return;
      buf[n++] = c;
      last = p++;
    } else if (c == '.' && !dot) {
      dot = true;
      buf[n++] = c;
      if (digits == 0 && !(ch(p + 1) >= '0' && ch(p + 1) <= '9')) return;
      last = p++;
    } else {
      break;
    }
  }
  if (digits == 0) return;
  char c = ch(p);
  if ((c == 'E' || c == 'e') && wa->model_syntax != 1) {
    int q = p + 1;
    char sign = ch(q);
    if (sign == '+' || sign == '-') ++q;
    if (ch(q) >= '0' && ch(q) <= '9') {
      buf[n++] = 'E';
      if (sign == '+' || sign == '-') buf[n++] = sign;
      int ed = 0;
      while (ch(q) >= '0' && ch(q) <= '9' && q <= len) {
        if (++ed > 6) return;
        buf[n++] = ch(q);
        last = q++;
      }
    }
  }
  buf[n] = '\0';
  double v = std::strtod(buf, nullptr);
  pos = last;
  if (!(v <= kTvrHuge)) {
    value = kTvrHuge;
    error = 2;
    return;
  }
  value = v;
  error = 0;
}

void getkx2_(EngineWorkArea *wa, char comment, const char *text, int &pos, int len, int trace, char &ch) {
  for (;;) {
    int p = pos + 1;
    while (p <= len) {
      char c = text[p - 1];
      if (c == '\0' && p + 5 <= len) {  // embedded line marker: NUL, 4-byte line number, NUL
        int line = 0;
        std::memcpy(&line, text + p, 4);
        wa->CurrentLineNumber = line;
        p += 6;
        continue;
      }
      if (c != ' ') break;
      ++p;
    }
    if (trace > 5) {
      char line[96];
      std::snprintf(line, sizeof line, " GETKX2: POSITION %d LENGTH %d", p, len);
      tvr_print(wa, wa->output_stream, line);
    }
    if (p > len) {
      pos = len + 1;
      ch = ' ';
      return;
    }
    pos = p;
    ch = text[p - 1];
    if (comment == ' ' || ch != comment) return;
    while (pos <= len && text[pos - 1] != ';') ++pos;  // skip the comment up to its ";"
  }
}

void getch_(EngineWorkArea *wa, char &ch) {
  int p = wa->input_cursor + 1;
  while (p <= wa->input_length && wa->input_line[p - 1] == ' ') ++p;
  if (p > wa->input_length) {
    wa->input_cursor = wa->input_length + 1;
    ch = ' ';
    return;
  }
  wa->input_cursor = p;
  ch = wa->input_line[p - 1];
}

void setvarkomod_(EngineWorkArea *wa, int syntax) {
  wa->model_syntax = syntax;
  if (syntax == 1 && !wa->native_model_seen) {
    wa->native_model_seen = 1;
    wa->settings.TERSEO = 0;
    wa->settings.DUALCO = 2;
  }
}

int getuserthreadlimit_(EngineWorkArea *wa) {
  int s = wa->settings.NTHRDS;
  if (s == 0) return std::max(1, omp_get_max_threads());
  if (s == -1) {
    // The environment's thread count: leading blanks, then the digits up to
    // the first other character; a value of 16 characters or more, or one
    // without digits, counts as missing.
    const char *v = std::getenv("OMP_NUM_THREADS");
    if (!v || std::strlen(v) >= 16) return 1;
    while (*v == ' ') ++v;
    long n = 0;
    bool digits = false;
    for (; *v >= '0' && *v <= '9'; ++v) {
      digits = true;
      n = std::min(10 * n + (*v - '0'), 1000L);
    }
    if (!digits) return 1;
    return static_cast<int>(std::clamp(n, 1L, 32L));
  }
  return std::max(1, s);
}

void getuserfncptr_(int &entry, int &state) {
  entry = 0;
  state = 0;
}
