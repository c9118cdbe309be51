// Small builder interface through which the file readers set the parts of a
// model that the public loaders do not carry (range values, the last file
// error), so the readers do not depend on the model's layout.
#pragma once

struct Model;

// Copies the range values of the model's rows (m of them) into padR.
int vqi_model_set_ranges(Model *model, const double *ranges, int m);
// Records the line number and text of a file-format error (line 0 and null
// text clear it).
int vqi_model_set_file_error(Model *model, int line, const char *text);
