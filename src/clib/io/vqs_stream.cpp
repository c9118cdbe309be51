// Buffered byte streams over plain files, gzip files (zlib), the standard
// streams and a null device, used by the model-file readers.
#include "clib/io/vqs_stream.h"

#include <zlib.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "clib/base/env.h"

namespace {

thread_local char tStrerrorBuf[1024];

void store_sys_error(Env *env, int err) { vqs_errmsg(env, vqs_strerror(err)); }

void store_gz_error(Env *env, VqsStream *s) {
  int zerr = 0;
  const char *msg = gzerror(static_cast<gzFile>(s->handle), &zerr);
  if (zerr == Z_ERRNO)
    store_sys_error(env, errno);
  else
    vqs_errmsg(env, msg ? msg : "zlib error");
}

// Writes the buffered bytes of a write stream; 0 or -1.
int flush(Env *env, VqsStream *s) {
  if (s->count <= 0 || (s->flags & VQS_NULLDEV)) {
    s->count = 0;
    s->cursor = s->buffer;
    return 0;
  }
  int want = s->count;
  int wrote;
  if (s->flags & VQS_GZIP) {
    wrote = gzwrite(static_cast<gzFile>(s->handle), s->buffer, static_cast<unsigned>(want));
  } else {
    wrote = static_cast<int>(std::fwrite(s->buffer, 1, static_cast<size_t>(want),
                                         static_cast<FILE *>(s->handle)));
  }
  s->count = 0;
  s->cursor = s->buffer;
  if (wrote < want) {
    s->flags |= VQS_IOERR;
    if (s->flags & VQS_GZIP)
      store_gz_error(env, s);
    else
      store_sys_error(env, errno);
    return -1;
  }
  return 0;
}

bool has_gzip_magic(const char *path) {
  FILE *f = std::fopen(path, "rb");
  if (!f) return false;
  unsigned char m[2] = {0, 0};
  size_t n = std::fread(m, 1, 2, f);
  std::fclose(f);
  return n == 2 && m[0] == 0x1f && m[1] == 0x8b;
}

}  // namespace

bool vqs_is_gzip_path(const char *path) {
  if (!path) return false;
  size_t len = std::strlen(path);
  if (len >= 3 && strcasecmp(path + len - 3, ".gz") == 0) return true;
  return has_gzip_magic(path);
}

const char *vqs_strerror(int errnum) {
  tStrerrorBuf[0] = '\0';
#if (_POSIX_C_SOURCE >= 200112L) && !_GNU_SOURCE
  if (strerror_r(errnum, tStrerrorBuf, sizeof tStrerrorBuf) != 0)
    std::snprintf(tStrerrorBuf, sizeof tStrerrorBuf, "error %d", errnum);
  return tStrerrorBuf;
#else
  const char *r = strerror_r(errnum, tStrerrorBuf, sizeof tStrerrorBuf);
  if (r != tStrerrorBuf) std::snprintf(tStrerrorBuf, sizeof tStrerrorBuf, "%s", r ? r : "");
  return tStrerrorBuf;
#endif
}

void vqs_errmsg(Env *env, const char *text) {
  if (!env) return;
  if (!text) text = "";
  size_t n = std::strlen(text);
  if (n > sizeof(env->streamErrText) - 1) n = sizeof(env->streamErrText) - 1;
  std::memcpy(env->streamErrText, text, n);
  if (n > 0 && env->streamErrText[n - 1] == '\n') --n;
  env->streamErrText[n] = '\0';
}

VqsStream *vqs_fopen(Env *env, const char *path, const char *mode) {
  if (!path || !mode) return nullptr;
  bool write;
  if (!std::strcmp(mode, "r") || !std::strcmp(mode, "rb")) {
    write = false;
  } else if (!std::strcmp(mode, "w") || !std::strcmp(mode, "wb") || !std::strcmp(mode, "a") ||
             !std::strcmp(mode, "ab")) {
    write = true;
  } else {
    vqs_errmsg(env, "Error: invalid mode string\n");
    return nullptr;
  }
  int flags = write ? VQS_WRITE : 0;
  void *handle = nullptr;
  if (!std::strcmp(path, "/dev/null")) {
    flags |= VQS_NULLDEV;
  } else if (!std::strcmp(path, "/dev/stdin")) {
    flags |= VQS_STDSTREAM;
    handle = stdin;
  } else if (!std::strcmp(path, "/dev/stdout")) {
    flags |= VQS_STDSTREAM;
    handle = stdout;
  } else if (!std::strcmp(path, "/dev/stderr")) {
    flags |= VQS_STDSTREAM;
    handle = stderr;
  } else {
    size_t len = std::strlen(path);
    bool gz = write ? (len >= 3 && strcasecmp(path + len - 3, ".gz") == 0) : vqs_is_gzip_path(path);
    if (gz) {
      const char *gm = mode;
      if (!std::strcmp(mode, "r")) gm = "rb";
      if (!std::strcmp(mode, "w")) gm = "wb";
      if (!std::strcmp(mode, "a")) gm = "ab";
      errno = 0;
      handle = gzopen(path, gm);
      flags |= VQS_GZIP;
    } else {
      handle = std::fopen(path, mode);
    }
    if (!handle) {
      store_sys_error(env, errno ? errno : ENOENT);
      return nullptr;
    }
  }
  VqsStream *s = static_cast<VqsStream *>(std::calloc(1, sizeof(VqsStream)));
  unsigned char *buf = static_cast<unsigned char *>(std::calloc(VQS_BUFSIZE, 1));
  if (!s || !buf) {
    std::free(s);
    std::free(buf);
    if (flags & VQS_GZIP)
      gzclose(static_cast<gzFile>(handle));
    else if (handle && !(flags & VQS_STDSTREAM))
      std::fclose(static_cast<FILE *>(handle));
    vqs_errmsg(env, "Could not allocate enough memory.");
    return nullptr;
  }
  s->buffer = buf;
  s->bufsize = VQS_BUFSIZE;
  s->cursor = buf;
  s->count = 0;
  s->flags = flags;
  s->handle = handle;
  return s;
}

int vqs_fread(Env *env, VqsStream *s, void *dst, int n) {
  if (!s || !dst) return -1;
  if (s->flags & VQS_WRITE) {
    vqs_errmsg(env, "vqs_read: attempt to read from output stream\n");
    s->flags |= VQS_IOERR;
    return -1;
  }
  if (n <= 0) {
    vqs_errmsg(env, "vqs_read: invalid byte count\n");
    return -1;
  }
  unsigned char *out = static_cast<unsigned char *>(dst);
  int done = 0;
  while (done < n) {
    if (s->count <= 0) {
      if (s->flags & VQS_NULLDEV) break;
      int got;
      if (s->flags & VQS_GZIP) {
        got = gzread(static_cast<gzFile>(s->handle), s->buffer, static_cast<unsigned>(s->bufsize));
        int zerr = Z_OK;
        // A compressed stream that ends early is an I/O error, not the end.
        if (got == 0) gzerror(static_cast<gzFile>(s->handle), &zerr);
        if (got < 0 || (got == 0 && zerr != Z_OK)) {
          s->flags |= VQS_IOERR;
          store_gz_error(env, s);
          return -1;
        }
      } else {
        FILE *f = static_cast<FILE *>(s->handle);
        got = static_cast<int>(std::fread(s->buffer, 1, static_cast<size_t>(s->bufsize), f));
        if (std::ferror(f)) {
          s->flags |= VQS_IOERR;
          store_sys_error(env, errno);
          return -1;
        }
      }
      if (got == 0) break;
      s->cursor = s->buffer;
      s->count = got;
    }
    int take = s->count < n - done ? s->count : n - done;
    std::memcpy(out + done, s->cursor, static_cast<size_t>(take));
    s->cursor += take;
    s->count -= take;
    done += take;
  }
  if (done == 0) s->flags |= VQS_EOF;
  return done;
}

int vqs_getc(Env *env, VqsStream *s) {
  unsigned char c;
  int r = vqs_fread(env, s, &c, 1);
  return r == 1 ? c : -1;
}

char *vqs_fgets(Env *env, char *dst, int size, VqsStream *s) {
  if (!dst || size <= 0) return nullptr;
  if (size == 1) {
    dst[0] = '\0';
    return nullptr;
  }
  int k = 0;
  bool hitEnd = false;
  while (k < size - 1) {
    int c = vqs_getc(env, s);
    if (c < 0) {
      hitEnd = true;
      break;
    }
    dst[k++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  dst[k] = '\0';
  if (k == 0 || hitEnd) return nullptr;
  return dst + k;
}

int vqs_fwrite(Env *env, VqsStream *s, const void *src, int n) {
  if (!s || !src) return -1;
  if (!(s->flags & VQS_WRITE)) {
    vqs_errmsg(env, "vqs_write: attempt to write to input stream\n");
    s->flags |= VQS_IOERR;
    return -1;
  }
  if (n <= 0) {
    vqs_errmsg(env, "vqs_write: invalid byte count\n");
    return -1;
  }
  const unsigned char *in = static_cast<const unsigned char *>(src);
  int done = 0;
  while (done < n) {
    int room = s->bufsize - s->count;
    int take = room < n - done ? room : n - done;
    std::memcpy(s->cursor, in + done, static_cast<size_t>(take));
    s->cursor += take;
    s->count += take;
    done += take;
    if (s->count == s->bufsize && flush(env, s) != 0) return -1;
  }
  return n;
}

int vqs_format(Env *env, VqsStream *s, const char *fmt, ...) {
  if (!env || !s || !fmt) return -1;
  if (!(s->flags & VQS_WRITE)) {
    vqs_errmsg(env, "Attempt to write to input stream\n");
    return -1;
  }
  va_list ap;
  va_start(ap, fmt);
  int len = std::vsnprintf(env->streamBuf, sizeof env->streamBuf, fmt, ap);
  va_end(ap);
  if (len <= 0) return len < 0 ? -1 : 0;
  if (len >= static_cast<int>(sizeof env->streamBuf)) len = static_cast<int>(sizeof env->streamBuf) - 1;
  return vqs_fwrite(env, s, env->streamBuf, len);
}

int vqs_fclose(Env *env, VqsStream *s) {
  if (!s) return -1;
  bool failed = false;
  if ((s->flags & VQS_WRITE) && s->count > 0 && !(s->flags & VQS_NULLDEV)) {
    if (flush(env, s) != 0) failed = true;
  }
  if (!(s->flags & (VQS_NULLDEV | VQS_STDSTREAM))) {
    if (s->flags & VQS_GZIP) {
      int r = gzclose(static_cast<gzFile>(s->handle));
      if (r != 0) {
        if (!failed) {
          if (r == Z_ERRNO) {
            store_sys_error(env, errno);
          } else if (env) {
            std::snprintf(env->streamBuf, sizeof env->streamBuf, "gzclose returned %d", r);
            vqs_errmsg(env, env->streamBuf);
          }
        }
        failed = true;
      }
    } else if (std::fclose(static_cast<FILE *>(s->handle)) != 0) {
      if (!failed) store_sys_error(env, errno);
      failed = true;
    }
  }
  std::free(s->buffer);
  std::free(s);
  return failed ? -1 : 0;
}

void vqs_rewind(VqsStream *s) {
  if (!s) return;
  s->cursor = s->buffer;
  s->bufsize = VQS_BUFSIZE;
  s->count = 0;
  if (s->flags & VQS_NULLDEV) return;
  if (s->flags & VQS_GZIP)
    gzrewind(static_cast<gzFile>(s->handle));
  else
    std::rewind(static_cast<FILE *>(s->handle));
}

int vqs_feof(const VqsStream *s) { return s && (s->flags & VQS_EOF) ? 1 : 0; }
int vqs_ioerr(const VqsStream *s) { return s && (s->flags & VQS_IOERR) ? 1 : 0; }
