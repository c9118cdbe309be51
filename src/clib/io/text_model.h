// Blocks shared by the line-oriented algebraic model readers: character
// classes, keyword patterns, number and sense tokens, line preparation and a
// whole-file-to-text helper built on the stream layer. Tokens are read from
// std::string lines, so names, labels and numbers may be of any length.
#pragma once

#include <string>

struct Env;
struct Model;

// Name-start class strings of the two text formats.
extern const char *const VQI_LP_NAMESTART;
extern const char *const VQI_VTX_NAMESTART;

int vqi_isWhite(int c);
int vqi_isSense(const char *p);
int vqi_isValue(const char *p);
int vqi_isColname(const char *p, const char *cls);
int vqi_isFree(const char *p);
int vqi_isInfinity(const char *p);
// Pattern in lower case; "[...]" is an optional part matched by any prefix.
// On a match the cursor is moved past the keyword.
int vqi_isKeyword(const char **cursor, const char *pattern);
char vqi_readSense(const char **cursor);
// Reads a number in the C locale. Returns 0, or 2025 when the digits do not
// form a finite double. *explicitNum is 1 when digits were present.
int vqi_readValue(const char **cursor, double *value, int *explicitNum);
double vqi_readInfinity(const char **cursor);
// Row label ended by `term`; 1 with the label in *label (possibly empty when
// only spaces stood before the terminator), 0 when the line holds none.
int vqi_isRowname(const char **cursor, std::string *label, char term);
// Strips white space and folds repeated signs (see text_model.cpp).
std::string vqi_prepareLine(const char *p);
// Reads a whole file (plain or gzip) into *text. 0, 2001 or 2002.
int vqi_file2str(Env *env, const char *path, std::string *text);

// LP-format reader over a text of `length` bytes (lp_reader.cpp).
int vqi_readLPText(Model *model, const char *text, long long length);
