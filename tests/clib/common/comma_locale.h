// A locale whose decimal point is a comma, for tests of number text under a
// host locale other than "C". The test builds it itself: a LC_NUMERIC source
// compiled by localedef into a temporary folder, so no system locale needs
// to be installed. CommaLocaleScope makes it the calling thread's locale
// (uselocale) while it lives; ok() is false when it could not be built.
#pragma once

#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

inline locale_t make_comma_locale() {
  const std::string dir = ::testing::TempDir() + "varko_comma_locale_" + std::to_string(getpid());
  const std::string src = dir + ".src";
  std::ofstream(src) << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\n"
                        "END LC_NUMERIC\n";
  const std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && localedef -c --no-warnings=ascii -i '" +
                          src + "' '" + dir + "/xx_COMMA' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) == -1) return static_cast<locale_t>(nullptr);
  const char *old = std::getenv("LOCPATH");
  const std::string saved = old ? old : "";
  setenv("LOCPATH", dir.c_str(), 1);
  // glibc keeps the search list it splits from LOCPATH in newlocale; that
  // block is the C library's, not a leak of the code under test.
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  locale_t loc = newlocale(LC_NUMERIC_MASK, "xx_COMMA", static_cast<locale_t>(nullptr));
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  if (old) setenv("LOCPATH", saved.c_str(), 1);
  else unsetenv("LOCPATH");
  std::remove(src.c_str());
  std::system(("rm -rf '" + dir + "'").c_str());
  return loc;
}

class CommaLocaleScope {
 public:
  CommaLocaleScope() : loc_(make_comma_locale()) {
    if (loc_) prev_ = uselocale(loc_);
  }
  ~CommaLocaleScope() {
    if (prev_) uselocale(prev_);
    if (loc_) freelocale(loc_);
  }
  CommaLocaleScope(const CommaLocaleScope &) = delete;
  CommaLocaleScope &operator=(const CommaLocaleScope &) = delete;
  // True when the locale is in force: "%.1f" of 1.5 reads "1,5".
  bool ok() const {
    if (!loc_) return false;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    return std::string(probe) == "1,5";
  }

 private:
  locale_t loc_ = nullptr, prev_ = nullptr;
};
