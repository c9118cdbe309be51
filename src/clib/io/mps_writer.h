// MPS writer and the number formatter of the text writers.
#pragma once

struct Model;

// Text of x in at most width characters (22 when width <= 0): the most
// significant digits that fit, exponents written without padding (1E30,
// 1.5E-3). Never null for width >= 6.
char *free_fmt(int width, char *dst, double x);

// Writes the model as MPS: format 0 or 2 free form, 1 or any other fixed.
// writeStyle: how a maximisation model is written (0 note, 1 OBJSENSE card,
// 2 flipped objective signs); useNames: write the model's names.
int vqi_write_mps(Model *model, const char *path, int format, int writeStyle, int useNames);

// Copies path into dst (at least 255 bytes) with the extension of its last
// component replaced by ext, or ext added when it has none.
void vqi_strcpy_newext(char *dst, const char *path, const char *ext);
