// Path and array helpers shared across the library: splitting a file path
// into directory and file name, expanding a leading $VARIABLE in a path,
// lower-casing text and zero-filling arrays. Paths are bounded by a 264-byte
// working buffer; longer inputs and expansions are refused, never truncated
// past a buffer.
#include <cstdlib>
#include <cstring>

#include "clib/simplex/simplex.h"
#include "varko.h"
#include "clib/base/vq_internal.h"

namespace {

constexpr size_t kPathBuf = 264;  // working buffer: 263 characters and the NUL

// Position of the last separator (slash or backslash) in s, or nullptr.
const char *last_sep(const char *s) {
  const char *b = std::strrchr(s, '\\');
  const char *f = std::strrchr(s, '/');
  if (!b) return f;
  if (!f) return b;
  return b > f ? b : f;
}

}  // namespace

void vqi_memset_dzero(double *a, int n) {
  if (!a || n <= 0) return;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    a[i] = 0.0; a[i + 1] = 0.0; a[i + 2] = 0.0; a[i + 3] = 0.0;
    a[i + 4] = 0.0; a[i + 5] = 0.0; a[i + 6] = 0.0; a[i + 7] = 0.0;
  }
  for (; i < n; ++i) a[i] = 0.0;
}

void vqi_memset_izero(int *a, int n) {
  if (!a || n <= 0) return;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    a[i] = 0; a[i + 1] = 0; a[i + 2] = 0; a[i + 3] = 0;
    a[i + 4] = 0; a[i + 5] = 0; a[i + 6] = 0; a[i + 7] = 0;
  }
  for (; i < n; ++i) a[i] = 0;
}

extern "C" {

void lowercase(char *text) {
  if (!text) return;
  for (unsigned char *p = reinterpret_cast<unsigned char *>(text); *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<unsigned char>(*p - 'A' + 'a');
}

VQ_API int VQbreakPathName(const char *path, char *dirname, char *name, char *dirpath) try {
  if (!path || !name) return 2010;
  size_t len = std::strlen(path);
  if (len >= kPathBuf) return 2058;
  char buf[kPathBuf];
  std::memcpy(buf, path, len + 1);

  const char *sep = last_sep(buf);
  if (!sep) {
    // No directory part: the caller's name text is extended by the path.
    size_t have = std::strlen(name);
    if (have + len >= kPathBuf) return 2058;
    std::memcpy(name + have, buf, len + 1);
    if (dirname) std::strcpy(dirname, ".");
    if (dirpath) std::strcpy(dirpath, ".");
    return 0;
  }
  size_t dlen = static_cast<size_t>(sep - buf);
  std::strcpy(name, sep + 1);
  buf[dlen] = '\0';
  if (dirpath) std::memcpy(dirpath, buf, dlen + 1);
  if (dirname) {
    // Last component of the directory text: after its last backslash, or
    // failing that after its last slash.
    const char *comp = std::strrchr(buf, '\\');
    if (!comp) comp = std::strrchr(buf, '/');
    if (comp) {
      std::strcpy(dirname, comp + 1);
      lowercase(dirname);
    } else {
      std::strcpy(dirname, ".");
    }
  }
  return 0;
} VQI_API_CATCH(int)

VQ_API int VQbreakFullPathName(const char *path, char *dirpath, char *name) try {
  if (!path || !dirpath || !name) return 2010;
  size_t len = std::strlen(path);
  if (len >= kPathBuf) return 2058;
  char buf[kPathBuf];
  std::memcpy(buf, path, len + 1);
  const char *sep = last_sep(buf);
  if (!sep) {
    std::strcpy(dirpath, ".");
    std::memcpy(name, buf, len + 1);
    return 0;
  }
  size_t dlen = static_cast<size_t>(sep - buf);
  std::strcpy(name, sep + 1);
  buf[dlen] = '\0';
  std::memcpy(dirpath, buf, dlen + 1);
  lowercase(dirpath);
  return 0;
} VQI_API_CATCH(int)

int VQparseMacroName(const char *path, char *out) {
  if (!path || !out) return 2010;
  size_t len = std::strlen(path);
  if (len >= kPathBuf) {
    out[0] = '\0';
    return 2058;
  }
  char buf[kPathBuf];
  std::memcpy(buf, path, len + 1);
  std::memcpy(out, buf, len + 1);

  const char *dollar = std::strchr(buf, '$');
  if (!dollar) return 0;
  const char *b = std::strchr(buf, '\\');
  const char *f = std::strchr(buf, '/');
  const char *sep = (!b) ? f : (!f ? b : (b < f ? b : f));
  if (!sep) return 0;

  // The variable name runs from after the dollar sign to the first separator
  // of the whole path; a separator before the dollar sign makes it run to
  // the end of the path.
  const char *nstart = dollar + 1;
  const char *nend = (sep > dollar) ? sep : buf + len;
  char var[kPathBuf];
  size_t vlen = static_cast<size_t>(nend - nstart);
  std::memcpy(var, nstart, vlen);
  var[vlen] = '\0';
  const char *value = std::getenv(var);
  if (!value) return 0;
  const char *rest = (sep > dollar) ? sep : buf + len;
  size_t vl = std::strlen(value), rl = std::strlen(rest);
  if (vl + rl >= kPathBuf) return 2058;  // out keeps the path
  std::memcpy(out, value, vl);
  std::memcpy(out + vl, rest, rl + 1);
  return 0;
}

}  // extern "C"
