// Weak stand-ins for the link entry points that other parts of the data
// links provide: the export writer's object tables and host memory. Each
// answers the failure its caller maps to the link's "not available" error;
// the real routines replace them.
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
