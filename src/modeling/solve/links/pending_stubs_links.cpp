// Weak stand-ins for the routines of the workbook, database and R links that
// the output operations and the statement executor call, for as long as
// those links are built elsewhere: the real module replaces each of them.
// Every one answers the failure its caller maps to the link's "not
// available" error; no workbook, database or R back end exists here.
#include "modeling/engine/engine.h"
#include "modeling/solve/links/pending_links.h"
#include "modeling/solve/links/text_links.h"

#define TVR_PENDING __attribute__((weak))

TVR_PENDING void exportx_(int32_t *heap, EngineWorkArea *wa, const std::string &, int, const std::vector<ExportItem> &,
                          const std::vector<std::string> &, int &status) {
  errmsh_(heap, wa, 30);
  status = 1;
}
TVR_PENDING int initdbs_(int32_t *, EngineWorkArea *, const char *, int) { return 2; }
TVR_PENDING void odbcexp_(int32_t *, EngineWorkArea *, int, const std::string &, const std::string &,
                          const std::vector<ExportItem> &, const std::vector<std::string> &, int &status) {
  status = 1;
}
TVR_PENDING void excelread_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, int, int &status) {
  status = 6;
}
TVR_PENDING void excelwrite_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, const int *,
                             int &status) {
  status = 16;
}
TVR_PENDING void odbcread_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, int, int &status) {
  status = 3;
}
TVR_PENDING void odbcwrite_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, const int *,
                            int &status) {
  status = 4;
}
TVR_PENDING int initr_(EngineWorkArea *wa) {
  if (wa->r_link_handle != 0) return 0;
  wa->r_link_context = 0;
  return 7;
}
TVR_PENDING int _RTEVROQUERY(int64_t &, int64_t &, const char *) { return 7; }
TVR_PENDING void rread_(int32_t *, EngineWorkArea *, int, int, int, int, int, const char *, int, int &result) {
  result = 7;
}
TVR_PENDING void rwrite_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, int &result) {
  result = 5;
}
