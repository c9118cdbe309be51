// Stream layer: one small buffered, one-directional byte stream over a plain
// file, a gzip-compressed file, the standard streams or a null device. I/O
// failures set the stream's error bit, leave the message in the
// environment's stream-error text and return -1; misuse (bad mode, wrong
// direction, non-positive count) is refused the same way and never ends the
// process.
#pragma once

#include <cstdint>

struct Env;

constexpr int VQS_BUFSIZE = 8192;

enum VqsFlags : int {
  VQS_NULLDEV = 1,
  VQS_STDSTREAM = 2,
  VQS_GZIP = 4,
  VQS_WRITE = 8,
  VQS_EOF = 16,
  VQS_IOERR = 32,
};

struct VqsStream {
  unsigned char *buffer;
  int bufsize;
  unsigned char *cursor;
  int count;
  int flags;
  void *handle;  // FILE* or gzFile
};

// True when a path names a gzip-compressed file: the name ends in ".gz" (any
// case) or, for an existing file, it starts with the gzip magic bytes.
bool vqs_is_gzip_path(const char *path);

VqsStream *vqs_fopen(Env *env, const char *path, const char *mode);
int vqs_fread(Env *env, VqsStream *s, void *dst, int n);
int vqs_getc(Env *env, VqsStream *s);
char *vqs_fgets(Env *env, char *dst, int size, VqsStream *s);
int vqs_fwrite(Env *env, VqsStream *s, const void *src, int n);
int vqs_format(Env *env, VqsStream *s, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
int vqs_fclose(Env *env, VqsStream *s);
void vqs_rewind(VqsStream *s);
int vqs_feof(const VqsStream *s);
int vqs_ioerr(const VqsStream *s);
const char *vqs_strerror(int errnum);
void vqs_errmsg(Env *env, const char *text);
