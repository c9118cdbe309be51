// Routines of the engine's entry, storage and command-interpreter modules
// that other engine modules call: the run driver, console input and output,
// file/text/time/number services, desktop-host stubs, the command loop and
// its tokenizer, command and divert files, engine parameters and numbered
// messages. Texts are character arrays passed with their length; logical
// results are ints, -1 for true.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "modeling/engine/work_area.h"

// ---- Script run driver ----------------------------------------------------
int tevro_(EngineWorkArea *wa, EngineEnv **envHolder);
int stubs_(int32_t *heap, EngineWorkArea *wa, int k);
// Heap size of a run for a memory size in MB; 0 when not even the probe fits.
int64_t tvr_choose_heap_words(int64_t mxmemb, int32_t **heapOut);

// ---- Console input and output ---------------------------------------------
void lprint_(EngineWorkArea *wa, std::FILE *unit, const char *text, int len);
void lprintlf_(EngineWorkArea *wa, std::FILE *unit, const char *text, int lineEnd, int len);
// The printer with an explicit width in place of LINLEN.
void tvr_print_width(EngineWorkArea *wa, std::FILE *unit, const char *text, int len, int lineEnd, int width);
void tvr_print(EngineWorkArea *wa, std::FILE *unit, const char *text);  // NUL-terminated text
// Prints the len characters exactly as they are, blanks included, with no
// line end.
void tvr_print_chars(EngineWorkArea *wa, std::FILE *unit, const char *text, int len);
void blankl_(EngineWorkArea *wa, std::FILE *unit, int count);
void vqbpost_(EngineWorkArea *wa, const char *title, const char *text, int len);
void vqbupdt_(int step);
void vqbremv_();
void setpane0lock2_(EngineWorkArea *wa, const char *text, int len);
void ptekod_(EngineWorkArea *wa, std::FILE *unit, int number);
void record_(EngineWorkArea *wa, int flag);
void dmpstr_(EngineWorkArea *wa, int32_t *heap, int handle, int first, int count, int &out);
void gettxt_(EngineWorkArea *wa, const char *prompt, int promptUnits, char *line, int maxLen, int &cursor,
             int &length, int mode);
void getkch_(const char *line, int &pos, int len, char &ch);
void dvrtout_(EngineWorkArea *wa, const char *path, int &error);
void rvrtout_(EngineWorkArea *wa);

// ---- File, text, time and number services ---------------------------------
std::FILE *_FOPEN(const char *path, const char *mode);
int _FCLOSE(std::FILE *&handle);
int _FEOF(std::FILE *handle);
char *_FGETS(char *buffer, int size, std::FILE *handle);
int _FEXISTS(const char *path);
int _FPUTS(const char *text, std::FILE *handle);
int _FPUTSNOLF(const char *text, std::FILE *handle);
int _PUTS(const char *text);
int _PUTSNOCR(const char *text);
int _PUTP(char a, char b);
int _STRCMP(const char *a, const char *b);
int _STRICMP(const char *a, const char *b);
int _FGETENV(const char *name, char *text, int capacity);
int _GETSTARTUPDIR2(char *text, int &length);
// Formatting with a format that comes from a model: the format must hold
// exactly one conversion of the argument's kind; -1 when it does not.
int _SPRINTFS(char *out, int room, const char *format, const char *text);
int _SPRINTFD(char *out, int room, const char *format, double value);
void _DOUBLE2TXT(double value, char *text);
void _INT2TXTC(int value, char *text, int &length);
int _APPVERTOSTR(char *text, int room, int a, int b, int c, int d, const char *date);
int _APPVERTOSTR2(char *text, int room, int a, int b, int c, const char *date);
int _APPINTTOSTR(char *text, int room, int value);
// The general number form of the reports with the given significant digits:
// fixed point for 0 and moderate magnitudes (0.5000000, 123.4567, 1234567.),
// else a 0.ddd mantissa with E+nn or, for three-digit exponents, +nnn.
// Returns the length snprintf reports.
int tvr_general_form(double v, int digits, char *out, size_t room);
void tvr_format_g(char *out, size_t room, double v, int width, int digits);
void _ERRMESS234(int count, double value, char *text, int room);
void int2txt_(int value, char *text, int &length);
char kshift_(char c);
int strapp_(char *text, int room, const char *tail);
void initfi_(EngineWorkArea *wa);
int shutfi_(EngineWorkArea *wa, int slot);
void getime_(int &hundredths);
void cumtim_(double &seconds);
void vqgtdt_(int &day);
void clockinit_(EngineWorkArea *wa);
void clockstop_(EngineWorkArea *wa);
void clockstart_(EngineWorkArea *wa);
void clockreset20_(EngineWorkArea *wa);
double clockgetruntime_(EngineWorkArea *wa);
int compare_(int32_t *heap, EngineWorkArea *wa, int handle, int length);
int tstopt_(int32_t *heap, EngineWorkArea *wa, int &out);
int strlen_(const char *text800);
void dmy2d_(int day, int month, int year, int &dayNumber, int &weekday);
double stmnow_(EngineWorkArea *wa);
int timeout_(EngineWorkArea *wa);
void i2xtr_(const void *source, int *dest, int count);
void ndxfn2_(const char *name, const char *table, int count, int width, int &index);
void txt2nm_(EngineWorkArea *wa, const char *text, int &pos, int len, int &error, double &value);
void getkx2_(EngineWorkArea *wa, char comment, const char *text, int &pos, int len, int trace, char &ch);
void getch_(EngineWorkArea *wa, char &ch);
void setvarkomod_(EngineWorkArea *wa, int syntax);
int getuserthreadlimit_(EngineWorkArea *wa);
void getuserfncptr_(int &entry, int &state);

// ---- Desktop-host stubs -------------------------------------------------------
int chartcreate_(int32_t *heap, EngineWorkArea *wa);
int thisistheapi_();
void stsmem_(int64_t freeWords, int64_t heapWords);
void freelibrary_(EngineWorkArea *wa);
void settevrostabilityflag_(int flag);
void showstatuswindow_(int flag);
void displaystatusbar_(int flag);
void beeper_();
void printb_();
void ebox_(int number);
void gotolf_(int line);
void more_();
void nullname_();

// ---- Command interpreter ------------------------------------------------------
void commnd_(int32_t *heap, EngineWorkArea *wa, EngineEnv **envHolder);
void duincm_(EngineWorkArea *wa, int flag);
// Recognises the command word at the cursor: the command number, 0 when the
// word is unknown, -1 when it is ambiguous. The error count is reset on a full
// match.
int tvr_recognise_command(const EngineWorkArea *wa, int &errorCount);
int tvr_recognise_word(const char *upperLine, int length, int cursor, int &errorCount);
// The command table: its size, and per command number its name and its
// category (0: not listed by COM and CAT).
int tvr_command_count();
const char *tvr_command_name(int k);
int tvr_command_category(int k);
// True when an upper-cased command line is HIDE or DBPWD, whose rest is a password.
int tvr_line_carries_password(const char *upperLine, int length);

// ---- Tokenizer and prompts ---------------------------------------------------
void getrsp_(EngineWorkArea *wa, const char *prompt, int pairs);
void nxchar_(EngineWorkArea *wa);
void nxblnk_(EngineWorkArea *wa, int flag);
double getsgn_(EngineWorkArea *wa, double &sign);
void getnum_(EngineWorkArea *wa, int &error, double &value);
void getcst_(EngineWorkArea *wa, char *text, int &length);
void getcvn2_(EngineWorkArea *wa, char *text, int &length);
void getcvn_(EngineWorkArea *wa, char *text, int &length);
int read1r_(EngineWorkArea *wa, int &line);
void read2h_(int32_t *heap, EngineWorkArea *wa, int &first, int &last);
void rdchar_(EngineWorkArea *wa, char comment, char &ch);
void ushift_(char *text, int len, char *copy);
void stripblanks_(const char *text, char *result, int flag);

// ---- Interactive data input ---------------------------------------------------
void getrti_(int32_t *heap, EngineWorkArea *wa, int kind, int &result);
void getrtv_(int32_t *heap, EngineWorkArea *wa, int index, int &result);

// ---- Command files, diversion, pauses -----------------------------------------
void lunget2_(EngineWorkArea *wa, std::FILE *&handle, int mode);
void dotake_(EngineWorkArea *wa);
void autotv_(EngineWorkArea *wa);
void closetakefiles_(EngineWorkArea *wa);
void dodive_(EngineWorkArea *wa, int nameLength, const char *name, const char *mode, int &result);
void dorvrt_(EngineWorkArea *wa);
void pause_(int32_t *heap, EngineWorkArea *wa);
int paws_(EngineWorkArea *wa, const char *text, int &length);

// ---- Engine parameters ----------------------------------------------------------
struct EngineParameter {
  int number;
  const char *name;
  int kind;  // TVR_PARAM_INT, TVR_PARAM_DBL, TVR_PARAM_SPC
  int idef, imin, imax;
  double ddef, dmin, dmax;
};
extern const EngineParameter glbl8_[kTvrParamCount + 1];  // 1-based; entry 0 unused
extern const int glbl19_[kTvrCriticalCount + 1];          // count, then the numbers
void setpcom_(EngineWorkArea *wa);
void setpam_(EngineWorkArea *wa, const char *name, int ivalue, double dvalue, int &status);
void getparamx_(EngineWorkArea *wa, const char *name, int &number);
void defparam_(EngineWorkArea *wa);
void resetaparam_(EngineWorkArea *wa, int number);
void loadpvector_(EngineWorkArea *wa);
void loadpscalar_(EngineWorkArea *wa);
int getxsolver_(EngineWorkArea *wa, int &code, char *module);
void savecriticalgenopts_(EngineWorkArea *wa);
int criticalgenoptschanged_(EngineWorkArea *wa);

// ---- Numbered messages --------------------------------------------------------------
void errmsh_(int32_t *heap, EngineWorkArea *wa, int number);
void pt2err_(EngineWorkArea *wa, std::FILE *unit, int column);
// Fills MessageText1/2 with a text, blank-padded.
void tvr_set_message_text(char *slot, const char *text, int len);
