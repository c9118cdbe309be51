// Weak stand-ins for the link entry points that other parts of the data
// links provide: the spreadsheet, database and R back ends and the export
// managers the output operations call. Each answers the failure its caller
// maps to the link's "not available" error; the real routines replace them.
#include "modeling/engine/engine.h"
#include "modeling/solve/links/pending_links.h"
#include "modeling/solve/links/text_links.h"

#define TVR_WEAK __attribute__((weak))

TVR_WEAK void excelread_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, int, int &status) {
  status = 6;
}
TVR_WEAK void excelwrite_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, const int *,
                          int &status) {
  status = 16;
}
TVR_WEAK void odbcread_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, int, int &status) {
  status = 3;
}
TVR_WEAK void odbcwrite_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, const int *,
                         int &status) {
  status = 4;
}
TVR_WEAK int initr_(EngineWorkArea *wa) {
  if (wa->r_link_handle != 0) return 0;
  wa->r_link_handle = 0;
  wa->r_link_context = 0;
  return 7;
}
TVR_WEAK int _RTEVROQUERY(int64_t &, int64_t &, const char *) { return 7; }
TVR_WEAK void rread_(int32_t *, EngineWorkArea *, int, int, int, int, int, const char *, int, int &result) {
  result = 7;
}
TVR_WEAK void rwrite_(int32_t *, EngineWorkArea *, const int *, const int *, int, int, int &result) { result = 5; }
TVR_WEAK void exportx_(int32_t *heap, EngineWorkArea *wa, const char *, int, const char *, int, const char *,
                       const int *, const int *, const int *, int flags, const int *, int &status) {
  if (flags & 1) errmsh_(heap, wa, 30);
  status = 6;
}
TVR_WEAK void initdbs_(int32_t *, EngineWorkArea *, const char *, int, int &status) { status = 2; }
TVR_WEAK void odbcexp_(int32_t *, EngineWorkArea *, int, const char *, int, const char *, int, const char *,
                       const char *, const int *, int, const int *, int &status) {
  status = 4;
}
