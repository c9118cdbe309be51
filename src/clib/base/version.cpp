// Library version texts.
#include "clib/base/vq_internal.h"

namespace {
constexpr const char *kVersionText = "0.1.0";
}

const char *vqi_version_text() { return kVersionText; }
