// Weak stand-ins for the link entry points that other parts of the data
// links provide: the export writer's object tables, host memory, the
// spreadsheet, database and R back ends. Each answers the failure its caller
// maps to the link's "not available" error; the real routines replace them.
#include "modeling/solve/links/text_links.h"

#define TVR_WEAK __attribute__((weak))

TVR_WEAK int textwriteobjects_(int32_t *, EngineWorkArea *, const std::string &, char, const int *, int) {
  return 6;
}
TVR_WEAK void pointerread_(int32_t *, EngineWorkArea *, const double *, const int *, const int *, int, int,
                           int &result) {
  result = 1;
}
TVR_WEAK void pointerwrite_(int32_t *, EngineWorkArea *, const double *, const int *, int, int, int &valueCount,
                            int &result) {
  valueCount = 0;
  result = 1;
}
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
