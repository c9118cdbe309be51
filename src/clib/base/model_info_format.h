// Formatted information (model_info_format.cpp): one row of a format table
// and the formatters behind VQgetFormattedInfo.
#pragma once

struct Model;

struct info_fmt_t {
  int id;            // item identifier; resolved from key when it names one
  char key[60];      // macro name; "DINFO", "IINFO", "SINFO", "DPARAM", "IPARAM" decide the kind
  char label[255];   // header text of the column
  char fmt[12];      // printf format of the value with its separator
  char fmt_sql[12];  // format of a text item when VQ_IPARAM_FMT_ISSQL is 1
};

// Formats the rows of a table ending with an empty key into the value and
// header lines; the code of the last row read. Formats must hold exactly one
// conversion of the item's kind (2025 otherwise, the row left out).
int VQI_get_info_byfmt(Model *model, const info_fmt_t *items, char *values, char *header);
// Formats the parameters of bapps_partable.
int VQI_get_param_byfmt(Model *model, char *header, char *values);
// Callback-time items of the last solve (solve dispatch).
extern "C" int VQgetFinalInfo(Model *model, int id, void *result);
