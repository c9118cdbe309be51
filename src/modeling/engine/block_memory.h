// Block memory manager of the engine: the per-run heap of 4-byte words is
// divided into numbered blocks whose start and length live in the block
// directory of the work area. Owners keep only handles; positions are looked
// up afresh after every call that may allocate, because blocks move
// (relocation, compaction, shifting). CM blocks are C memory held through a
// pointer word; they never move behind their owner's back.
//
// One process-wide re-entrant lock serialises every change of the directory
// and every move of heap words. Code that reads or writes heap data while
// other threads may allocate holds the same lock through EngineHeapLock (or
// works in CM blocks), so no block moves under a reader.
#pragma once

#include <cstdint>
#include <cstring>
#include <mutex>

#include "modeling/engine/work_area.h"

// Element sizes: entry 0 name length, 1 largest count, 2 type code of the
// heap word, then the byte sizes of type codes 1 to 9.
extern const int glbl6_[12];

// Fatal fault of the storage layer (a handle without a block): the run that
// meets it ends with a numbered message; the process goes on.
struct EngineStorageFault {
  const char *stop_text;
};

std::recursive_mutex &tvr_heap_mutex();

// Holds the block manager's lock for a scope.
class EngineHeapLock {
 public:
  EngineHeapLock() : guard_(tvr_heap_mutex()) {}
 private:
  std::lock_guard<std::recursive_mutex> guard_;
};

// Address of the first word of block h (the heap is numbered from 1).
inline int32_t *tvr_block(int32_t *heap, const EngineWorkArea *wa, int h) {
  return heap + (wa->blk_start[h] - 1);
}

void intmem_(int32_t *heap, EngineWorkArea *wa);
void setblk_(int code, int &count, int32_t *heap, EngineWorkArea *wa, int &handle, int &status);
void getblk_(int code, int &count, int32_t *heap, EngineWorkArea *wa, int &handle, int &status);
void rlsblk_(EngineWorkArea *wa, int &handle);
void cmpact_(int32_t *heap, EngineWorkArea *wa);
void movblk_(int32_t *heap, EngineWorkArea *wa, int64_t to, int64_t from, int64_t count);
void movbdn_(int32_t *heap, int64_t to, int64_t from, int64_t count);
void cloneb_(int32_t *heap, EngineWorkArea *wa, int source, int &dest, int &status);
int compb_(int32_t *heap, EngineWorkArea *wa, int h1, int h2);
void mem_(EngineWorkArea *wa);
void dumpmem_(EngineWorkArea *wa);
int blocksize_(const EngineWorkArea *wa, int handle);

// Growth policies for callers' own tables.
int ldoub_(int &size, int need);
void idoub_(int &size);

// C-memory blocks.
void setblkcm_(int code, int &count, void *&ptr, int &status);
void rlsblkcm_(void *&ptr);
int _FVQMALLOC(void *&ptr, int64_t bytes);
void _FVQFREE(void *&ptr);

// Typed accessors: the first argument is the block's first element (a heap
// address looked up just before the call, or a CM block's pointer), k is
// 1-based. Bounds are the caller's affair.
inline void _IGET(const void *first, int k, int &v) { std::memcpy(&v, static_cast<const char *>(first) + 4 * int64_t(k - 1), 4); }
inline void _IPUT(void *first, int k, int v) { std::memcpy(static_cast<char *>(first) + 4 * int64_t(k - 1), &v, 4); }
inline void _I8GET(const void *first, int k, int64_t &v) { std::memcpy(&v, static_cast<const char *>(first) + 8 * int64_t(k - 1), 8); }
inline void _I8PUT(void *first, int k, int64_t v) { std::memcpy(static_cast<char *>(first) + 8 * int64_t(k - 1), &v, 8); }
inline void _DGET(const void *first, int k, double &v) { std::memcpy(&v, static_cast<const char *>(first) + 8 * int64_t(k - 1), 8); }
inline void _DPUT(void *first, int k, double v) { std::memcpy(static_cast<char *>(first) + 8 * int64_t(k - 1), &v, 8); }
inline void _C1GET(const void *first, int k, char &v) { v = static_cast<const char *>(first)[k - 1]; }
inline void _C1PUT(void *first, int k, char v) { static_cast<char *>(first)[k - 1] = v; }
inline void _C8GET(const void *first, int k, char *v) { std::memcpy(v, static_cast<const char *>(first) + 8 * int64_t(k - 1), 8); }
inline void _C8PUT(void *first, int k, const char *v) { std::memcpy(static_cast<char *>(first) + 8 * int64_t(k - 1), v, 8); }
inline void rget_(const void *first, int k, float &v) { std::memcpy(&v, static_cast<const char *>(first) + 4 * int64_t(k - 1), 4); }
inline void rput_(void *first, int k, float v) { std::memcpy(static_cast<char *>(first) + 4 * int64_t(k - 1), &v, 4); }
inline void _IGETCM(const void *p, int k, int &v) { _IGET(p, k, v); }
inline void _IPUTCM(void *p, int k, int v) { _IPUT(p, k, v); }
inline void _I8GETCM(const void *p, int k, int64_t &v) { _I8GET(p, k, v); }
inline void _I8PUTCM(void *p, int k, int64_t v) { _I8PUT(p, k, v); }
inline void _DGETCM(const void *p, int k, double &v) { _DGET(p, k, v); }
inline void _DPUTCM(void *p, int k, double v) { _DPUT(p, k, v); }
inline void _C1GETCM(const void *p, int k, char &v) { _C1GET(p, k, v); }
inline void _C1PUTCM(void *p, int k, char v) { _C1PUT(p, k, v); }
inline void _GETPTR(const void *x, int64_t &address) { address = reinterpret_cast<int64_t>(x); }
inline void _ADDTOPTR(int64_t address, int offset, int64_t &result) { result = address + offset; }
