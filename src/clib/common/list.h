// Circular doubly linked list of caller-owned data pointers with the
// sentinel node embedded in the list record. The list links caller-supplied
// nodes and owns nothing but its record. Precondition violations are refused
// (result 0 or null) instead of ending the process.
#pragma once

#include <cstdint>

struct lnode {
  lnode *lnode_next;
  lnode *lnode_prev;
  void *lnode_data;
};

struct list {
  lnode list_nilnode;
  uint64_t list_nodecount;
  uint64_t list_maxcount;
};

using list_comp_t = int (*)(const void *, const void *);
using list_process_t = void (*)(list *, lnode *, void *);

list *list_create(uint64_t maxcount);
list *list_init(list *l, uint64_t maxcount);
int list_destroy(list *l);
void list_destroy_nodes(list *l);
lnode *lnode_create(void *data);
lnode *lnode_init(lnode *n, void *data);
int lnode_destroy(lnode *n);
int lnode_is_in_a_list(const lnode *n);
int list_ins_before(list *l, lnode *newnode, lnode *thisnode);
int list_ins_after(list *l, lnode *newnode, lnode *thisnode);
int list_append(list *l, lnode *n);
int list_prepend(list *l, lnode *n);
lnode *list_delete(list *l, lnode *n);
lnode *list_find(list *l, const void *key, list_comp_t comp);
int list_process(list *l, void *context, list_process_t fn);
int list_contains(list *l, lnode *n);
lnode *list_first(list *l);
lnode *list_last(list *l);
lnode *list_next(list *l, lnode *n);
lnode *list_prev(list *l, lnode *n);
lnode *list_del_first(list *l);
lnode *list_del_last(list *l);
uint64_t list_count(list *l);
int list_isempty(list *l);
int list_isfull(list *l);
int list_verify(list *l);
void *lnode_get(lnode *n);
void lnode_put(lnode *n, void *data);
