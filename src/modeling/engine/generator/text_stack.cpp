// Text object stack: the growing texts that turn postfix code back into
// model text and hold the declaration lines of the generated-model display.
// Every object is a C-memory block of characters (setblkcm_ rounds sizes up
// to 32); only the first length characters of a block count. At trace level
// 2 and up each operation prints its entry, its text and the stack.
#include "modeling/engine/generator/text_stack.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"

namespace {

bool tracing(const EngineWorkArea *wa) { return wa && wa->trace_level >= 2; }

void line(EngineWorkArea *wa, const std::string &s) { lprint_(wa, wa->output_stream, s.data(), int(s.size())); }

void enter(EngineWorkArea *wa, const char *entry, const char *text, int length, void *const *handles,
           const int *lengths, int count) {
  if (!tracing(wa)) return;
  blankl_(wa, wa->output_stream, 1);
  line(wa, entry);
  if (text) line(wa, "    STRING:" + std::string(text, size_t(std::max(length, 0))));
  showstack_(wa, handles, lengths, count);
}

void leave(EngineWorkArea *wa, const char *exit, void *const *handles, const int *lengths, int count) {
  if (!tracing(wa)) return;
  blankl_(wa, wa->output_stream, 1);
  if (exit) line(wa, exit);
  showstack_(wa, handles, lengths, count);
}

// A fresh block of n characters (at least one), null when memory is short.
char *new_block(int n) {
  void *p = nullptr;
  int count = std::max(n, 1), status = 0;
  setblkcm_(1, count, p, status);
  return status == 0 ? static_cast<char *>(p) : nullptr;
}

// Grows object k's block to hold n characters, keeping its text.
bool grow(void **handles, int k, int n) {
  void *p = handles[k - 1];
  int count = std::max(n, 1), status = 0;
  setblkcm_(1, count, p, status);
  if (status != 0) return false;
  handles[k - 1] = p;
  return true;
}

}  // namespace

void pushstring_(EngineWorkArea *wa, const char *text, int length, void **handles, int *lengths, int &count,
                 int &status) {
  length = std::max(length, 0);
  enter(wa, " ENTER PUSHSTRING:", text, length, handles, lengths, count);
  status = 0;
  if (count >= kTextStackSlots) {
    status = 2;
  } else if (char *b = new_block(length)) {
    if (length > 0) std::memcpy(b, text, size_t(length));
    handles[count] = b;
    lengths[count] = length;
    ++count;
  } else {
    status = 1;
  }
  leave(wa, " EXIT PUSHSTRING:", handles, lengths, count);
}

void wraptopwithparens_(EngineWorkArea *wa, void **handles, int *lengths, int k, int &status) {
  enter(wa, " ENTER WRAPTOPWITHPARENS:", nullptr, 0, handles, lengths, k);
  status = 0;
  const int n = lengths[k - 1];
  if (char *b = new_block(n + 4)) {
    b[0] = ' ';
    b[1] = '(';
    if (n > 0) std::memcpy(b + 2, handles[k - 1], size_t(n));
    b[n + 2] = ')';
    rlsblkcm_(handles[k - 1]);
    handles[k - 1] = b;
    lengths[k - 1] = n + 3;
  } else {
    status = 1;
  }
  leave(wa, " EXIT WRAPTOPWITHPARENS:", handles, lengths, k);
}

void appendtoptwoobjs_(EngineWorkArea *wa, int &count, void **handles, int *lengths, int &status) {
  enter(wa, " ENTER APPENDTOPTWOOBJS:", nullptr, 0, handles, lengths, count);
  status = 0;
  if (count >= 2) {
    const int lo = count - 1, hi = count;  // 1-based
    const char *low = static_cast<const char *>(handles[lo - 1]);
    const bool neutral = lengths[lo - 1] == 4 && (std::memcmp(low, " 0 +", 4) == 0 || std::memcmp(low, " 1 *", 4) == 0);
    if (neutral) {
      // Adding zero or multiplying by one leaves the other operand alone.
      rlsblkcm_(handles[lo - 1]);
      handles[lo - 1] = handles[hi - 1];
      lengths[lo - 1] = lengths[hi - 1];
      handles[hi - 1] = nullptr;
      lengths[hi - 1] = 0;
      --count;
    } else if (grow(handles, lo, lengths[lo - 1] + lengths[hi - 1])) {
      if (lengths[hi - 1] > 0)
        std::memcpy(static_cast<char *>(handles[lo - 1]) + lengths[lo - 1], handles[hi - 1], size_t(lengths[hi - 1]));
      lengths[lo - 1] += lengths[hi - 1];
      rlsblkcm_(handles[hi - 1]);
      lengths[hi - 1] = 0;
      --count;
    } else {
      status = 1;
    }
  }
  leave(wa, " EXIT APPENDTOPTWOOBJS:", handles, lengths, count);
}

void appendstringtoobj_(EngineWorkArea *wa, int k, const char *text, int length, void **handles, int *lengths,
                        int &count, int &status) {
  length = std::max(length, 0);
  enter(wa, " ENTER APPENDSTRINGTOOBJ:", text, length, handles, lengths, count);
  status = 0;
  const char *obj = static_cast<const char *>(handles[k - 1]);
  if (length > 0 && text[0] == ')' && k == count && lengths[k - 1] == 2 && obj && obj[0] == '(') {
    // An empty pair of parentheses disappears with its object.
    rlsblkcm_(handles[k - 1]);
    lengths[k - 1] = 0;
    --count;
  } else if (grow(handles, k, lengths[k - 1] + length)) {
    if (length > 0) std::memcpy(static_cast<char *>(handles[k - 1]) + lengths[k - 1], text, size_t(length));
    lengths[k - 1] += length;
  } else {
    status = 1;
  }
  leave(wa, " EXIT APPENDSTRINGTOOBJ:", handles, lengths, count);
}

void prependstringtoobj_(EngineWorkArea *wa, int k, const char *text, int length, void **handles, int *lengths,
                         int &count, int &status) {
  length = std::max(length, 0);
  enter(wa, " ENTER PREPENDSTRINGTOOBJ:", text, length, handles, lengths, count);
  status = 0;
  const int n = lengths[k - 1];
  if (char *b = new_block(length + n)) {
    if (length > 0) std::memcpy(b, text, size_t(length));
    if (n > 0) std::memcpy(b + length, handles[k - 1], size_t(n));
    rlsblkcm_(handles[k - 1]);
    handles[k - 1] = b;
    lengths[k - 1] = length + n;
  } else {
    status = 1;
  }
  leave(wa, nullptr, handles, lengths, count);
}

void showstack_(EngineWorkArea *wa, void *const *handles, const int *lengths, int count) {
  blankl_(wa, wa->output_stream, 1);
  line(wa, " SHOW STACK, NOBJS= " + std::to_string(count));
  // The handle word of slot 2 shown as an integer, as the trace always did.
  long long slot2 = count >= 2 ? static_cast<long long>(reinterpret_cast<intptr_t>(handles[1])) : 0;
  line(wa, " SHOW STACK, nobjhand(2)= " + std::to_string(static_cast<int32_t>(slot2)));
  static thread_local char work[kTextStackShowRoom];
  for (int k = count; k >= 1; --k) {
    line(wa, "   OBJECT #:" + std::to_string(k));
    // The object is copied within the work buffer: a longer text shows its
    // first 10,000 characters.
    int n = std::min(std::max(lengths[k - 1], 0), kTextStackShowRoom);
    if (n > 0 && handles[k - 1]) std::memcpy(work, handles[k - 1], size_t(n));
    line(wa, "   OBJ TEXT:" + std::string(work, size_t(n)));
  }
}

void pulltoken_(const void *handle, int length, int &position, char *token, int &tokenLength, int room) {
  tokenLength = 0;
  if (!handle || position >= length) return;
  const char *text = static_cast<const char *>(handle);
  bool word = false;
  while (position < length) {
    char c = text[position++];
    if (tokenLength < room) token[tokenLength++] = c;
    if (c != ' ') {
      word = true;
    } else if (word) {
      break;
    }
  }
}

void freetextstack_(void **handles, int *lengths, int &count) {
  for (int k = 0; k < count; ++k) {
    rlsblkcm_(handles[k]);
    lengths[k] = 0;
  }
  count = 0;
}
