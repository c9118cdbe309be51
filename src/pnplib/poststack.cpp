// The presolve undo stack's storage: allocation, growth on demand and release.
#include "pnplib/poststack.h"

#include <cstdlib>
#include <cstring>

void genpre_deinstall_par_model_post_stack(poststack *stack, Model **workers);
void genpre_free_bridge(GenPresolveBridge *bridge);

namespace {

template <class T>
int resize(T **arr, int *cap, int top, int capacity) {
  if (capacity < top) capacity = top;
  if (capacity < 1) capacity = 1;
  void *p = std::realloc(*arr, sizeof(T) * static_cast<size_t>(capacity));
  if (!p) return 0;
  *arr = static_cast<T *>(p);
  *cap = capacity;
  return 1;
}

// New capacity when `count` more entries do not fit: count + (3 cap + 2) / 2,
// or 0 when that does not fit an int.
int grown(int cap, int count) {
  const long long c = static_cast<long long>(count) + (3LL * cap + 2) / 2;
  return c > 2147483647LL ? 0 : static_cast<int>(c);
}

}  // namespace

int allocate_poststack(poststack *s, int count) {
  if (!s) return 0;
  if (count < 1) count = 1;
  s->istack = static_cast<int *>(std::malloc(sizeof(int) * static_cast<size_t>(count)));
  s->rstack = static_cast<double *>(std::malloc(sizeof(double) * static_cast<size_t>(count)));
  if (!s->istack || !s->rstack) {
    deallocate_poststack(s);
    return 0;
  }
  s->icap = s->rcap = count;
  s->ilen = s->rlen = 0;
  return 1;
}

void deallocate_poststack(poststack *s) {
  if (!s) return;
  genpre_deinstall_par_model_post_stack(s, nullptr);
  std::free(s->istack);
  std::free(s->rstack);
  std::free(s->xextra);
  std::free(s->sextra);
  std::free(s->nlrowcnt);
  std::free(s->nlrowlist);
  std::free(s->cbdouble);
  std::free(s->cbint);
  std::free(s->cb_x);
  std::free(s->cb_row_map);
  std::free(s->cb_par_idx);
  genpre_free_bridge(s->nlbridge);
  std::memset(s, 0, sizeof(*s));
}

int reallocate_post_istack(poststack *s, int capacity) {
  return s ? resize(&s->istack, &s->icap, s->ilen, capacity) : 0;
}

int reallocate_post_rstack(poststack *s, int capacity) {
  return s ? resize(&s->rstack, &s->rcap, s->rlen, capacity) : 0;
}

namespace {

// Reserves count entries on top of one stack, growing it when needed.
template <class T>
T *reserve(T **arr, int *cap, int *len, int count) {
  if (count < 0 || static_cast<long long>(*len) + count > 2147483646LL) return nullptr;
  if (*len + count >= *cap) {
    const int want = grown(*cap, count);
    if (want <= *len + count || !resize(arr, cap, *len, want)) return nullptr;
  }
  T *p = *arr + *len;
  *len += count;
  return p;
}

}  // namespace

int *get_post_stack_ispace(poststack *s, int count) {
  return s ? reserve(&s->istack, &s->icap, &s->ilen, count) : nullptr;
}

double *get_post_stack_rspace(poststack *s, int count) {
  return s ? reserve(&s->rstack, &s->rcap, &s->rlen, count) : nullptr;
}

void release_post_stack_ispace(poststack *s, int count) {
  if (s && count > 0) s->ilen = count > s->ilen ? 0 : s->ilen - count;
}

void release_post_stack_rspace(poststack *s, int count) {
  if (s && count > 0) s->rlen = count > s->rlen ? 0 : s->rlen - count;
}
