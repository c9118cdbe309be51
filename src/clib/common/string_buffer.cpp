// Growable text buffer used for log and report text.
#include "clib/common/string_buffer.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

StringBuffer *StringBuffer_new(const char *initial) {
  StringBuffer *sb = static_cast<StringBuffer *>(std::malloc(sizeof(StringBuffer)));
  if (!sb) return nullptr;
  size_t len = initial ? std::strlen(initial) : 0;
  if (len >= INT32_MAX) {
    std::free(sb);
    return nullptr;
  }
  int cap = 1024;
  if (static_cast<int64_t>(len) + 1 > cap) cap = static_cast<int>(len) + 1;
  sb->text = static_cast<char *>(std::malloc(static_cast<size_t>(cap) + 1));
  if (!sb->text) {
    std::free(sb);
    return nullptr;
  }
  if (len) std::memcpy(sb->text, initial, len);
  sb->text[len] = '\0';
  sb->capacity = cap;
  sb->length = static_cast<int>(len);
  return sb;
}

void StringBuffer_delete(StringBuffer *sb) {
  if (!sb) return;
  std::free(sb->text);
  std::free(sb);
}

char *StringBuffer_deleteGet(StringBuffer *sb) {
  if (!sb) return nullptr;
  char *t = sb->text;
  std::free(sb);
  return t;
}

int StringBuffer_makeRoom(StringBuffer *sb, int r) {
  if (r < sb->capacity && sb->text) return 1;
  int64_t c = sb->capacity;
  int64_t nc = 2 * c;
  if (nc < r) nc = 2 * c + r;
  char *t = nc < INT32_MAX ? static_cast<char *>(std::realloc(sb->text, static_cast<size_t>(nc) + 1))
                           : nullptr;
  if (!t) {
    std::free(sb->text);
    sb->text = nullptr;
    sb->capacity = 0;
    sb->length = 0;
    return 0;
  }
  if (!sb->text) t[0] = '\0';
  sb->text = t;
  sb->capacity = static_cast<int>(nc);
  return 1;
}

char *StringBuffer_addN(StringBuffer *sb, const char *text, int n) {
  if (!sb || n < 0) return nullptr;
  if (static_cast<int64_t>(sb->length) + n + 1 >= INT32_MAX) return nullptr;
  if (!StringBuffer_makeRoom(sb, sb->length + n + 1)) return nullptr;
  char *dst = sb->text + sb->length;
  int k = 0;
  if (text)
    for (; k < n && text[k]; ++k) dst[k] = text[k];
  for (; k < n; ++k) dst[k] = '\0';
  sb->length += n;
  sb->text[sb->length] = '\0';
  return sb->text;
}

char *StringBuffer_add(StringBuffer *sb, const char *text) {
  if (!sb) return nullptr;
  size_t n = text ? std::strlen(text) : 0;
  if (n >= INT32_MAX) return nullptr;
  return StringBuffer_addN(sb, text, static_cast<int>(n));
}

char *StringBuffer_addChar(StringBuffer *sb, char c) { return StringBuffer_addN(sb, &c, 1); }

char *StringBuffer_set(StringBuffer *sb, const char *text) {
  if (!sb) return nullptr;
  StringBuffer_prune(sb);
  return StringBuffer_add(sb, text);
}

const char *StringBuffer_getRef(const StringBuffer *sb) { return sb ? sb->text : nullptr; }

char *StringBuffer_getCopy(const StringBuffer *sb) {
  if (!sb || !sb->text) return nullptr;
  char *c = static_cast<char *>(std::malloc(static_cast<size_t>(sb->length) + 1));
  if (c) std::memcpy(c, sb->text, static_cast<size_t>(sb->length) + 1);
  return c;
}

int StringBuffer_len(const StringBuffer *sb) { return sb ? sb->length : 0; }

void StringBuffer_prune(StringBuffer *sb) {
  if (!sb) return;
  sb->length = 0;
  if (sb->text) sb->text[0] = '\0';
}

int StringBuffer_addPrintf(StringBuffer *sb, const char *fmt, ...) {
  if (!sb || !fmt) return -1;
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  if (n < 0 || !StringBuffer_makeRoom(sb, sb->length + n + 1)) {
    va_end(ap2);
    return -1;
  }
  std::vsnprintf(sb->text + sb->length, static_cast<size_t>(n) + 1, fmt, ap2);
  va_end(ap2);
  sb->length += n;
  return n;
}
