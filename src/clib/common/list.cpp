// Doubly linked list with an embedded sentinel. Insertion and deletion check
// containment by walking the list; the lists in use are short.
#include "clib/common/list.h"

#include <cstdlib>

#define nil(L) (&(L)->list_nilnode)

list *list_init(list *l, uint64_t maxcount) {
  if (!l || maxcount == 0) return nullptr;
  l->list_nilnode.lnode_next = nil(l);
  l->list_nilnode.lnode_prev = nil(l);
  l->list_nilnode.lnode_data = nullptr;
  l->list_nodecount = 0;
  l->list_maxcount = maxcount;
  return l;
}

list *list_create(uint64_t maxcount) {
  if (maxcount == 0) return nullptr;
  list *l = static_cast<list *>(std::malloc(sizeof(list)));
  if (!l) return nullptr;
  return list_init(l, maxcount);
}

int list_destroy(list *l) {
  if (!l || l->list_nodecount != 0) return 0;
  std::free(l);
  return 1;
}

void list_destroy_nodes(list *l) {
  lnode *n = l->list_nilnode.lnode_next, *nil = nil(l);
  while (n != nil) {
    lnode *next = n->lnode_next;
    n->lnode_next = n->lnode_prev = nullptr;
    std::free(n);
    n = next;
  }
  list_init(l, l->list_maxcount);
}

lnode *lnode_init(lnode *n, void *data) {
  n->lnode_data = data;
  n->lnode_next = nullptr;
  n->lnode_prev = nullptr;
  return n;
}

lnode *lnode_create(void *data) {
  lnode *n = static_cast<lnode *>(std::malloc(sizeof(lnode)));
  if (!n) return nullptr;
  return lnode_init(n, data);
}

int lnode_destroy(lnode *n) {
  if (!n || lnode_is_in_a_list(n)) return 0;
  std::free(n);
  return 1;
}

int lnode_is_in_a_list(const lnode *n) { return n->lnode_next != nullptr || n->lnode_prev != nullptr; }

int list_contains(list *l, lnode *node) {
  for (lnode *n = l->list_nilnode.lnode_next; n != nil(l); n = n->lnode_next)
    if (n == node) return 1;
  return 0;
}

int list_ins_before(list *l, lnode *newnode, lnode *thisnode) {
  if (!l || !newnode || !thisnode) return 0;
  if (lnode_is_in_a_list(newnode)) return 0;
  if (thisnode != nil(l) && !list_contains(l, thisnode)) return 0;
  if (l->list_nodecount + 1 == 0 || l->list_nodecount + 1 > l->list_maxcount) return 0;
  lnode *that = thisnode->lnode_prev;
  newnode->lnode_prev = that;
  newnode->lnode_next = thisnode;
  that->lnode_next = newnode;
  thisnode->lnode_prev = newnode;
  l->list_nodecount++;
  return 1;
}

int list_ins_after(list *l, lnode *newnode, lnode *thisnode) {
  if (!l || !newnode || !thisnode) return 0;
  if (lnode_is_in_a_list(newnode)) return 0;
  if (thisnode != nil(l) && !list_contains(l, thisnode)) return 0;
  if (l->list_nodecount + 1 == 0 || l->list_nodecount + 1 > l->list_maxcount) return 0;
  lnode *that = thisnode->lnode_next;
  newnode->lnode_prev = thisnode;
  newnode->lnode_next = that;
  that->lnode_prev = newnode;
  thisnode->lnode_next = newnode;
  l->list_nodecount++;
  return 1;
}

int list_append(list *l, lnode *n) { return list_ins_before(l, n, nil(l)); }
int list_prepend(list *l, lnode *n) { return list_ins_after(l, n, nil(l)); }

lnode *list_delete(list *l, lnode *del) {
  if (!l || !del || !list_contains(l, del)) return nullptr;
  lnode *next = del->lnode_next, *prev = del->lnode_prev;
  next->lnode_prev = prev;
  prev->lnode_next = next;
  l->list_nodecount--;
  del->lnode_next = del->lnode_prev = nullptr;
  return del;
}

lnode *list_find(list *l, const void *key, list_comp_t comp) {
  for (lnode *n = l->list_nilnode.lnode_next; n != nil(l); n = n->lnode_next)
    if (comp(n->lnode_data, key) == 0) return n;
  return nullptr;
}

int list_process(list *l, void *context, list_process_t fn) {
  lnode *n = l->list_nilnode.lnode_next;
  while (n != nil(l)) {
    lnode *next = n->lnode_next;
    if (!list_contains(l, n)) return 0;
    fn(l, n, context);
    n = next;
  }
  return 1;
}

lnode *list_first(list *l) { return l->list_nodecount ? l->list_nilnode.lnode_next : nullptr; }
lnode *list_last(list *l) { return l->list_nodecount ? l->list_nilnode.lnode_prev : nullptr; }
lnode *list_next(list *l, lnode *n) {
  if (!list_contains(l, n) || n->lnode_next == nil(l)) return nullptr;
  return n->lnode_next;
}
lnode *list_prev(list *l, lnode *n) {
  if (!list_contains(l, n) || n->lnode_prev == nil(l)) return nullptr;
  return n->lnode_prev;
}
lnode *list_del_first(list *l) {
  lnode *n = list_first(l);
  return n ? list_delete(l, n) : nullptr;
}
lnode *list_del_last(list *l) {
  lnode *n = list_last(l);
  return n ? list_delete(l, n) : nullptr;
}
uint64_t list_count(list *l) { return l->list_nodecount; }
int list_isempty(list *l) { return l->list_nodecount == 0; }
int list_isfull(list *l) { return l->list_nodecount == l->list_maxcount; }

int list_verify(list *l) {
  lnode *nil = nil(l), *n = nil->lnode_next;
  uint64_t count = 0;
  if (nil->lnode_prev->lnode_next != nil) return 0;
  while (n != nil) {
    if (n->lnode_prev->lnode_next != n) return 0;
    if (n->lnode_next->lnode_prev != n) return 0;
    ++count;
    n = n->lnode_next;
  }
  return count == l->list_nodecount && count <= l->list_maxcount;
}

void *lnode_get(lnode *n) { return n->lnode_data; }
void lnode_put(lnode *n, void *data) { n->lnode_data = data; }
