// Stand-ins for the routines of the text, workbook and database links that
// the output operations call, for as long as those links are built
// elsewhere. Each is weak: the real module replaces it. The open text-file
// list keeps nothing (every file is refused, so no handle is left open),
// and no workbook or database back end exists.
#include "modeling/engine/engine.h"
#include "modeling/solve/links/pending_links.h"

#define TVR_PENDING __attribute__((weak))

TVR_PENDING int isfileopen_(EngineWorkArea *, const char *, int) { return 0; }
TVR_PENDING int addfiletolist_(EngineWorkArea *, const char *, std::FILE *, int) { return 1; }
TVR_PENDING std::FILE *textfilehandle_(EngineWorkArea *, int) { return nullptr; }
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
