// Small helpers shared by the source files of the sparse LU package: profile
// timing guarded by the profile level, list operations on the index-node
// lists of the factor record, and the log line writer.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "clib/slu/slu.h"

inline void slu_ptic(SluFactor *f, int k) {
  if (f->profile_level > 0) slu_tic(f->owner, k);
}
inline void slu_ptoc(SluFactor *f, int k) {
  if (f->profile_level > 0) slu_toc(f->owner, k);
}

// Index-node lists: unlinking leaves the node pointing at itself, so that
// unlinking a node that is in no list is harmless.
inline void slu_list_unlink(SluList &l, int i) {
  int nx = l.next[i], pv = l.prev[i];
  l.next[pv] = nx;
  l.prev[nx] = pv;
  l.next[i] = l.prev[i] = i;
}
inline void slu_list_push_front(SluList &l, int head, int i) {
  int first = l.next[head];
  l.next[i] = first;
  l.prev[i] = head;
  l.prev[first] = i;
  l.next[head] = i;
}
inline void slu_list_insert_before(SluList &l, int at, int i) {
  int pv = l.prev[at];
  l.next[pv] = i;
  l.prev[i] = pv;
  l.next[i] = at;
  l.prev[at] = i;
}
inline void slu_list_clear(SluList &l, int head) { l.next[head] = l.prev[head] = head; }
inline bool slu_list_empty(const SluList &l, int head) { return l.next[head] == head; }

// Writes a formatted line to the handle's log function, when there is one.
void slu_log(SluHandle *h, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
