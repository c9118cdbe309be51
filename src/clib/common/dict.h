// Ordered dictionary: a red-black tree of caller-supplied nodes whose
// sentinel is the dictionary record itself. Keys and data belong to the
// caller; the dictionary links nodes and orders them with the caller's
// comparison. Precondition violations are refused (result 0 or null) instead
// of ending the process.
#pragma once

#include <cstdint>

enum dnode_color_t { dnode_red = 0, dnode_black = 1 };

struct dnode {
  dnode *dict_left;
  dnode *dict_right;
  dnode *dict_parent;
  int32_t dict_color;
  const void *dict_key;
  void *dict_data;
};

struct dict;
using dict_comp_t = int (*)(const void *, const void *);
using dnode_alloc_t = dnode *(*)(void *);
using dnode_free_t = void (*)(dnode *, void *);
using dnode_process_t = void (*)(dict *, dnode *, void *);

struct dict {
  dnode dict_nilnode;
  uint64_t dict_nodecount;
  uint64_t dict_maxcount;
  dict_comp_t dict_compare;
  dnode_alloc_t dict_alloc_fn;
  dnode_free_t dict_free_fn;
  void *dict_user;
  int32_t dict_dupes;
};

dict *dict_create(uint64_t maxcount, dict_comp_t comp);
int dict_set_allocator(dict *d, dnode_alloc_t al, dnode_free_t fr, void *context);
void dict_destroy(dict *d);
void dict_free_nodes(dict *d);
void dict_free(dict *d);
dict *dict_init(dict *d, uint64_t maxcount, dict_comp_t comp);
void dict_init_like(dict *d, const dict *orig);
int dict_verify(dict *d);
int dict_similar(const dict *a, const dict *b);
dnode *dict_lookup(dict *d, const void *key);
dnode *dict_lower_bound(dict *d, const void *key);
dnode *dict_upper_bound(dict *d, const void *key);
int dict_insert(dict *d, dnode *node, const void *key);
dnode *dict_delete(dict *d, dnode *node);
int dict_alloc_insert(dict *d, const void *key, void *data);
int dict_delete_free(dict *d, dnode *node);
dnode *dict_first(dict *d);
dnode *dict_last(dict *d);
dnode *dict_next(dict *d, dnode *node);
dnode *dict_prev(dict *d, dnode *node);
uint64_t dict_count(dict *d);
int dict_isempty(dict *d);
int dict_isfull(dict *d);
int dict_contains(dict *d, dnode *node);
void dict_allow_dupes(dict *d);
int dict_process(dict *d, void *context, dnode_process_t fn);

dnode *dnode_create(void *data);
dnode *dnode_init(dnode *n, void *data);
void dnode_destroy(dnode *n);
void *dnode_get(dnode *n);
const void *dnode_getkey(dnode *n);
void dnode_put(dnode *n, void *data);
int dnode_is_in_a_dict(dnode *n);
dnode *dnode_alloc(void *context);
void dnode_free(dnode *n, void *context);
