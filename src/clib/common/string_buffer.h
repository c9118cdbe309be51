// StringBuffer: a growable, always terminated text buffer.
#pragma once

#include <cstdint>

struct StringBuffer {
  char *text;        // owned; null after a failed growth
  int32_t capacity;  // characters the array holds before it must grow
  int32_t length;    // characters in use
};

StringBuffer *StringBuffer_new(const char *initial);
void StringBuffer_delete(StringBuffer *sb);
char *StringBuffer_deleteGet(StringBuffer *sb);
char *StringBuffer_add(StringBuffer *sb, const char *text);
char *StringBuffer_addN(StringBuffer *sb, const char *text, int n);
char *StringBuffer_addChar(StringBuffer *sb, char c);
char *StringBuffer_set(StringBuffer *sb, const char *text);
int StringBuffer_makeRoom(StringBuffer *sb, int required);
const char *StringBuffer_getRef(const StringBuffer *sb);
char *StringBuffer_getCopy(const StringBuffer *sb);
int StringBuffer_len(const StringBuffer *sb);
void StringBuffer_prune(StringBuffer *sb);
int StringBuffer_addPrintf(StringBuffer *sb, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));
