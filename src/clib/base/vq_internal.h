// Small definitions shared by every module of the solver library: the export
// macro comes from varko.h; this header adds the guard used at API boundaries.
//
// Every exported function runs inside the guard, so no C++ exception crosses
// the API (an allocation failure answers 2001, anything else 2015). Either
// wrap the body:
//
//   VQ_API int VQdoThing(pVQmodel model) {
//     return vqi_api_guard([&] { return do_thing(model); });
//   }
//
// or write the function as a function-try-block closed by VQI_API_CATCH with
// its return type (VQI_API_CATCH_ERR for a constructor that reports its code
// through an out-parameter):
//
//   VQ_API int VQdoThing(pVQmodel model) try {
//     ...
//   } VQI_API_CATCH(int)
//
// A test (ApiGuard) reads the sources and names any exported function
// written without either form.
#pragma once

#include <new>
#include <type_traits>

#include "varko.h"

// What a guarded function answers when its body throws: the code for an int
// result, otherwise a zero value (null pointer, 0.0), nothing for void.
template <class R>
constexpr R vqi_api_failure(int code) noexcept {
  if constexpr (std::is_same_v<R, int>) {
    return code;
  } else if constexpr (!std::is_void_v<R>) {
    (void)code;
    return R{};
  } else {
    (void)code;
  }
}

// Runs an API body and turns an escaping allocation failure into 2001 and any
// other exception into 2015 (for an int result; see vqi_api_failure).
template <class F>
inline auto vqi_api_guard(F &&body) noexcept -> decltype(body()) {
  using R = decltype(body());
  try {
    return body();
  } catch (const std::bad_alloc &) {
    return vqi_api_failure<R>(2001);
  } catch (...) {
    return vqi_api_failure<R>(2015);
  }
}

// Handlers closing an exported function written as a function-try-block.
#define VQI_API_CATCH(R)                                      \
  catch (const std::bad_alloc &) {                            \
    return vqi_api_failure<R>(2001);                          \
  }                                                           \
  catch (...) {                                               \
    return vqi_api_failure<R>(2015);                          \
  }

// The same for a constructor whose int out-parameter `err` (may be null)
// receives the code; the result is null.
#define VQI_API_CATCH_ERR(R, err)                             \
  catch (const std::bad_alloc &) {                            \
    if (err) *(err) = 2001;                                   \
    return vqi_api_failure<R>(2001);                          \
  }                                                           \
  catch (...) {                                               \
    if (err) *(err) = 2015;                                   \
    return vqi_api_failure<R>(2015);                          \
  }
