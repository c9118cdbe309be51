// Weak stand-ins for the workbook and database export entry points in the
// form the output operations call them (pending_links.h); the export
// managers of the workbook and database links answer in a form of their
// own, and these stay until the two are joined.
#include "modeling/engine/engine.h"
#include "modeling/solve/links/pending_links.h"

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
