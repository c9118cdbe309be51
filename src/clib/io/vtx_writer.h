// Writers of the vtx text format and helpers shared with the other text
// writers.
#pragma once

#include <string>

struct Model;

// 1 when c occurs in the set string.
int vqi_isBadChar(int c, const char *set);
// Copies at most len characters of src into dst, every character of the vtx
// name stop set replaced by '_'.
void vqi_strncpy_rmbad(char *dst, const char *src, int len);
// Signed fixed-point number with the fewest digits that read back exactly.
std::string vqi_vtx_number(double x);
int vqi_write_vtx(Model *model, const char *path);
