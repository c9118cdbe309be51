// Routines of the neighbouring data links that the output operations call:
// the open text-file list of the text link, and the workbook and database
// export managers. Until their modules land, weak stand-ins answer for them
// (pending_stubs_links.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "modeling/engine/work_area.h"
#include "modeling/solve/links/output_links.h"

// Slot of an open text file of that name, 0 when none.
int isfileopen_(EngineWorkArea *wa, const char *name, int length);
// Adds an opened file to the list: 0, or 1 when no slot is free.
int addfiletolist_(EngineWorkArea *wa, const char *name, std::FILE *stream, int length);
// The stream of an open slot, null when the slot is not open.
std::FILE *textfilehandle_(EngineWorkArea *wa, int slot);
// Writes the items to the workbook's ranges; status > 0 on failure.
void exportx_(int32_t *heap, EngineWorkArea *wa, const std::string &workbook, int n,
              const std::vector<ExportItem> &items, const std::vector<std::string> &ranges, int &status);
// Opens a data source: 0 ready, 1 cannot create the database object, 2 the
// data source reported an error.
int initdbs_(int32_t *heap, EngineWorkArea *wa, const char *source, int length);
// Writes the items to the table's columns; status 0 on success.
void odbcexp_(int32_t *heap, EngineWorkArea *wa, int n, const std::string &source, const std::string &table,
              const std::vector<ExportItem> &items, const std::vector<std::string> &columns, int &status);
