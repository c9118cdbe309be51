// Temporary weak stand-ins (basis factorisation and instance builder side) for
// functions other modules own; each is replaced by the real definition as soon
// as that lands (the strong symbol wins at link time).
#include <cstdio>
#include <cstring>



#include "varko.h"

__attribute__((weak)) void vqi_strcpy_newext(char *dest, const char *path, const char *ext) {
  const char *dot = std::strrchr(path, '.');
  size_t n = dot ? static_cast<size_t>(dot - path) : std::strlen(path);
  std::memcpy(dest, path, n);
  dest[n] = '\0';
  if (ext[0] != '.') std::strcat(dest, ".");
  std::strcat(dest, ext);
}

extern "C" __attribute__((weak)) int VQgetQuickbackInfo(pVQmodel, int, int, void *pvValue) {
  if (pvValue) *static_cast<int *>(pvValue) = 0;
  return 2009;
}


