// Library version text, built once from the numbers in version.h.
#include "clib/base/version.h"

#include <cstdio>

const char *vqi_version_text() {
  static const char *text = [] {
    static char buf[64];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%03d", VQI_VER_MAJOR, VQI_VER_MINOR, VQI_VER_BUILD,
                  VQI_VER_REVISION);
    return buf;
  }();
  return text;
}
