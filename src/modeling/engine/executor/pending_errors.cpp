// The executor's message-argument record and its pending errors. An error
// met deep inside an expression while the executor defers errors is filed
// here under the stack entry whose value it spoils, and reported only when
// that value is used. Records live in two C-memory blocks (int32 and double)
// of six elements each.
#include <cstring>
#include <mutex>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/executor/exec_errors.h"
#include "modeling/engine/executor/exec_services.h"

namespace {

constexpr int kIntBlock = 2;  // C-memory element code of 4-byte integers
constexpr int kDoubleBlock = 6;
constexpr int kRecordWords = 6;

// Growing the blocks must not interleave with the filing of another thread.
std::mutex &recerr_01() {
  static std::mutex m;
  return m;
}

bool blank_text(const char *t) {
  for (int i = 0; i < kTvrMaxLine; ++i)
    if (t[i] != ' ' && t[i] != '\0') return false;
  return true;
}

}  // namespace

void clearerr_(MessageArgs &record) { clear_exec_error(record); }

void lerrtoeerr_(int32_t *, EngineWorkArea *wa, MessageArgs &r) {
  tvr_save_message_numbers(wa, r.intArgs, r.realArgs);
  std::memcpy(r.text1, wa->MessageText1, sizeof r.text1);
  std::memcpy(r.text2, wa->MessageText2, sizeof r.text2);
}

void eerrtolerr_(int32_t *, EngineWorkArea *wa, const MessageArgs &r) {
  tvr_restore_message_numbers(wa, r.intArgs, r.realArgs);
  std::memcpy(wa->MessageText1, r.text1, sizeof r.text1);
  std::memcpy(wa->MessageText2, r.text2, sizeof r.text2);
}

void eerrtolerrconditional_(int32_t *, EngineWorkArea *wa, const MessageArgs &r) {
  int *ints[4] = {&wa->MessageInt0, &wa->MessageInt1, &wa->MessageInt2, &wa->MessageInt3};
  for (int i = 0; i < 4; ++i)
    if (r.intArgs[i] != 0) *ints[i] = r.intArgs[i];
  double *reals[5] = {&wa->MessageReal1, &wa->MessageReal2, &wa->MessageReal3, &wa->MessageReal4,
                      &wa->MessageReal5};
  for (int i = 0; i < 5; ++i)
    if (r.realArgs[i] != 0.0) *reals[i] = r.realArgs[i];
  if (!blank_text(r.text1)) std::memcpy(wa->MessageText1, r.text1, sizeof r.text1);
  if (!blank_text(r.text2)) std::memcpy(wa->MessageText2, r.text2, sizeof r.text2);
}

int recordpenderr3_(int32_t *, EngineWorkArea *, const MessageArgs &record, int lineMark, int errorCode,
                    void *&ints, void *&reals, int &count, int &capacity, int32_t &marker, int flag) {
  std::lock_guard<std::mutex> guard(recerr_01());
  const int c = count;
  if (kRecordWords * c + 22 >= capacity) {
    int64_t want = 24 * (int64_t(c) + 1);
    if (want > kTvrMaxInt) return 0;
    // Both blocks are grown into fresh copies first, so that a failure of
    // either leaves the list exactly as it was.
    void *newInts = nullptr, *newReals = nullptr;
    int n1 = int(want), n2 = int(want), st1 = 0, st2 = 0;
    setblkcm_(kIntBlock, n1, newInts, st1);
    if (st1 == 0) setblkcm_(kDoubleBlock, n2, newReals, st2);
    if (st1 != 0 || st2 != 0) {
      rlsblkcm_(newInts);
      rlsblkcm_(newReals);
      return 0;
    }
    if (ints && c > 0) std::memcpy(newInts, ints, size_t(kRecordWords) * c * 4);
    if (reals && c > 0) std::memcpy(newReals, reals, size_t(kRecordWords) * c * 8);
    rlsblkcm_(ints);
    rlsblkcm_(reals);
    ints = newInts;
    reals = newReals;
    capacity = int(want);
  }
  const int base = kRecordWords * c;
  _IPUT(ints, base + 1, errorCode);
  for (int i = 0; i < 4; ++i) _IPUT(ints, base + 2 + i, record.intArgs[i]);
  _IPUT(ints, base + 6, lineMark);
  for (int i = 0; i < 5; ++i) _DPUT(reals, base + 1 + i, record.realArgs[i]);
  _DPUT(reals, base + 6, double(flag));
  count = c + 1;
  marker = count;
  return 1;
}

void unpackpenderr3_(int32_t *, EngineWorkArea *, MessageArgs &record, int &lineMark, int &errorCode,
                     const void *ints, const void *reals, int marker, int &flag) {
  if (marker < 1 || !ints || !reals) return;
  const int base = kRecordWords * (marker - 1);
  _IGET(ints, base + 1, errorCode);
  for (int i = 0; i < 4; ++i) _IGET(ints, base + 2 + i, record.intArgs[i]);
  _IGET(ints, base + 6, lineMark);
  for (int i = 0; i < 5; ++i) _DGET(reals, base + 1 + i, record.realArgs[i]);
  double f = 0;
  _DGET(reals, base + 6, f);
  flag = int(f);
}
