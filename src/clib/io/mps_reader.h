// MPS reader: fixed and free form, plain or gzip-compressed. The reader
// parses the whole file into its own build record and loads the model only
// when the file was read without error, so a refused file leaves the model
// as it was.
#pragma once

struct Model;

// Format codes: 0 free, 1 fixed, 2 free with binary-default markers, 3 fixed
// with binary-default markers.
int vqi_read_mps(Model *model, const char *path, int format, int objOrdinal, int keepFreeRows);

// String helpers shared with other readers.
int VQstrcmp(const char *a, const char *b);
int VQstrncmp(const char *a, const char *b, int n);
int VQI_IsNumber(const char *text);
char *VQI_strtrim(char *text);
char *VQI_strrep(char *text, const char *pattern, const char *replacement);
int VQI_IsFileExist(const char *path);
