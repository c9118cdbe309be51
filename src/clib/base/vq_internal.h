// Small definitions shared by every module of the solver library: the export
// macro comes from varko.h; this header adds the guard used at API boundaries.
#pragma once

#include <new>

#include "varko.h"

// Runs an API body and turns an escaping allocation failure into 2001, so no
// C++ exception crosses an exported function.
template <class F>
inline int vqi_api_guard(F &&body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc &) {
    return 2001;
  } catch (...) {
    return 2015;
  }
}
