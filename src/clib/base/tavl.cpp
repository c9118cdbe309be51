// The weighted ordered tree of tavl.h: an AVL tree whose nodes and items
// come from the caller's callbacks. Insertion and lookup walk down from the
// root without recursion on the caller's data; rebalancing uses the path
// recorded on the way down, so depth stays logarithmic.
#include "clib/base/tavl.h"

#include <new>

struct TavlNode {
  void *item;
  TavlNode *child[2];
  int height;
};

struct TavlTree {
  tavl_compare_fn compare;
  tavl_key_fn key;
  tavl_make_fn make;
  tavl_free_item_fn freeItem;
  tavl_data_fn data;
  tavl_alloc_fn alloc;
  tavl_free_fn release;
  TavlNode *root;
  long weight;
};

namespace {

int height(const TavlNode *n) { return n ? n->height : 0; }

void fix_height(TavlNode *n) {
  const int a = height(n->child[0]), b = height(n->child[1]);
  n->height = (a > b ? a : b) + 1;
}

// Rotates so that child `dir` of n becomes the subtree's root.
TavlNode *rotate(TavlNode *n, int dir) {
  TavlNode *c = n->child[dir];
  n->child[dir] = c->child[1 - dir];
  c->child[1 - dir] = n;
  fix_height(n);
  fix_height(c);
  return c;
}

TavlNode *balance(TavlNode *n) {
  fix_height(n);
  const int diff = height(n->child[1]) - height(n->child[0]);
  if (diff > 1 || diff < -1) {
    const int dir = diff > 1 ? 1 : 0;
    TavlNode *c = n->child[dir];
    if (height(c->child[1 - dir]) > height(c->child[dir])) n->child[dir] = rotate(c, 1 - dir);
    return rotate(n, dir);
  }
  return n;
}

void release_all(TavlTree *t, TavlNode *n) {
  // Iterative post-order release: left spine first, then right subtrees.
  while (n) {
    if (n->child[0]) {
      TavlNode *l = n->child[0];
      n->child[0] = l->child[1];
      l->child[1] = n;
      n = l;
      continue;
    }
    TavlNode *next = n->child[1];
    if (t->freeItem && n->item) t->freeItem(n->item);
    t->release(n);
    n = next;
  }
}

}  // namespace

TavlTree *tavl_init(tavl_compare_fn compare, tavl_key_fn key, tavl_make_fn make, tavl_free_item_fn freeItem,
                    tavl_data_fn data, tavl_alloc_fn alloc, tavl_free_fn release) {
  if (!compare || !key || !make || !alloc || !release) return nullptr;
  void *mem = alloc(sizeof(TavlTree));
  if (!mem) return nullptr;
  return new (mem) TavlTree{compare, key, make, freeItem, data, alloc, release, nullptr, 0};
}

TavlNode *tavl_find(TavlTree *t, const void *key) {
  if (!t) return nullptr;
  TavlNode *n = t->root, *found = nullptr;
  while (n) {
    const int c = t->compare(key, t->key(n->item));
    if (c == 0) found = n;  // keep going left for the first equal one
    n = n->child[c > 0 ? 1 : 0];
  }
  return found;
}

TavlNode *tavl_insert(TavlTree *t, const void *key, int replace) {
  if (!t) return nullptr;
  if (!replace)
    if (TavlNode *n = tavl_find(t, key)) return n;
  // The path from the root, with the direction taken at each node.
  TavlNode **path[64];
  int depth = 0;
  TavlNode **link = &t->root;
  while (*link && depth < 64) {
    path[depth++] = link;
    const int c = t->compare(key, t->key((*link)->item));
    link = &(*link)->child[c >= 0 ? 1 : 0];
  }
  if (*link) return nullptr;  // cannot happen below 2^44 items
  void *mem = t->alloc(sizeof(TavlNode));
  if (!mem) return nullptr;
  void *item = t->make(key);
  if (!item) {
    t->release(mem);
    return nullptr;
  }
  TavlNode *node = new (mem) TavlNode{item, {nullptr, nullptr}, 1};
  *link = node;
  while (depth > 0) {
    TavlNode **p = path[--depth];
    *p = balance(*p);
  }
  ++t->weight;
  return node;
}

void *tavl_getdata(TavlTree *t, TavlNode *node, void *dest) {
  if (!t || !node || !t->data) return nullptr;
  return t->data(dest, node->item);
}

long tavl_get_weight(const TavlTree *t) { return t ? t->weight : 0; }

void tavl_delete_all(TavlTree *t) {
  if (!t) return;
  release_all(t, t->root);
  t->root = nullptr;
  t->weight = 0;
}

void tavl_destroy(TavlTree *t) {
  if (!t) return;
  tavl_delete_all(t);
  tavl_free_fn release = t->release;
  t->~TavlTree();
  release(t);
}
