// Red-black tree dictionary. Insertion and deletion check their preconditions
// by walking the tree and verify the invariants afterwards; the dictionaries
// in use (tuner option tables and tried combinations) stay small.
#include "clib/common/dict.h"

#include <cstdlib>

#define nil(D) (&(D)->dict_nilnode)
#define root(D) ((D)->dict_nilnode.dict_left)

namespace {

void rotate_left(dnode *upper) {
  dnode *lower = upper->dict_right;
  dnode *lowleft = lower->dict_left;
  upper->dict_right = lowleft;
  lowleft->dict_parent = upper;
  lower->dict_parent = upper->dict_parent;
  dnode *up = upper->dict_parent;
  if (upper == up->dict_left)
    up->dict_left = lower;
  else
    up->dict_right = lower;
  lower->dict_left = upper;
  upper->dict_parent = lower;
}

void rotate_right(dnode *upper) {
  dnode *lower = upper->dict_left;
  dnode *lowright = lower->dict_right;
  upper->dict_left = lowright;
  lowright->dict_parent = upper;
  lower->dict_parent = upper->dict_parent;
  dnode *up = upper->dict_parent;
  if (upper == up->dict_right)
    up->dict_right = lower;
  else
    up->dict_left = lower;
  lower->dict_right = upper;
  upper->dict_parent = lower;
}

void free_nodes(dict *d, dnode *n, dnode *nil) {
  if (n == nil) return;
  free_nodes(d, n->dict_left, nil);
  free_nodes(d, n->dict_right, nil);
  d->dict_free_fn(n, d->dict_user);
}

bool verify_bintree(dict *d) {
  dnode *first = dict_first(d);
  if (!first) return true;
  dnode *prev = first;
  for (dnode *n = dict_next(d, first); n; n = dict_next(d, n)) {
    int c = d->dict_compare(prev->dict_key, n->dict_key);
    if (d->dict_dupes ? c > 0 : c >= 0) return false;
    prev = n;
  }
  return true;
}

// Returns the black height, or 0 on a violation.
unsigned verify_redblack(dnode *nil, dnode *root) {
  if (root == nil) return 1;
  unsigned hl = verify_redblack(nil, root->dict_left);
  if (!hl) return 0;
  unsigned hr = verify_redblack(nil, root->dict_right);
  if (!hr || hl != hr) return 0;
  if (root->dict_color == dnode_red) {
    if (root->dict_left->dict_color != dnode_black) return 0;
    if (root->dict_right->dict_color != dnode_black) return 0;
    return hl;
  }
  return hl + 1;
}

uint64_t verify_count(dnode *nil, dnode *root) {
  if (root == nil) return 0;
  return 1 + verify_count(nil, root->dict_left) + verify_count(nil, root->dict_right);
}

bool contains_walk(dnode *nil, dnode *root, dnode *node) {
  if (root == nil) return false;
  if (root == node) return true;
  return contains_walk(nil, root->dict_left, node) || contains_walk(nil, root->dict_right, node);
}

}  // namespace

dnode *dnode_alloc(void *) { return static_cast<dnode *>(std::malloc(sizeof(dnode))); }
void dnode_free(dnode *n, void *) { std::free(n); }

dict *dict_init(dict *d, uint64_t maxcount, dict_comp_t comp) {
  d->dict_compare = comp;
  d->dict_alloc_fn = dnode_alloc;
  d->dict_free_fn = dnode_free;
  d->dict_user = nullptr;
  d->dict_nodecount = 0;
  d->dict_maxcount = maxcount;
  d->dict_nilnode.dict_left = &d->dict_nilnode;
  d->dict_nilnode.dict_right = &d->dict_nilnode;
  d->dict_nilnode.dict_parent = &d->dict_nilnode;
  d->dict_nilnode.dict_color = dnode_black;
  d->dict_nilnode.dict_key = nullptr;
  d->dict_nilnode.dict_data = nullptr;
  d->dict_dupes = 0;
  return d;
}

dict *dict_create(uint64_t maxcount, dict_comp_t comp) {
  dict *d = static_cast<dict *>(std::malloc(sizeof(dict)));
  if (!d) return nullptr;
  return dict_init(d, maxcount, comp);
}

void dict_init_like(dict *d, const dict *orig) {
  dict_init(d, orig->dict_maxcount, orig->dict_compare);
  d->dict_alloc_fn = orig->dict_alloc_fn;
  d->dict_free_fn = orig->dict_free_fn;
  d->dict_user = orig->dict_user;
  d->dict_dupes = orig->dict_dupes;
}

int dict_set_allocator(dict *d, dnode_alloc_t al, dnode_free_t fr, void *context) {
  if (!d || d->dict_nodecount != 0) return 0;
  if ((al == nullptr) != (fr == nullptr)) return 0;
  d->dict_alloc_fn = al ? al : dnode_alloc;
  d->dict_free_fn = fr ? fr : dnode_free;
  d->dict_user = context;
  return 1;
}

void dict_destroy(dict *d) {
  if (!d || d->dict_nodecount != 0) return;  // a non-empty dictionary is kept
  std::free(d);
}

void dict_free_nodes(dict *d) {
  free_nodes(d, root(d), nil(d));
  d->dict_nodecount = 0;
  root(d) = nil(d);
  nil(d)->dict_right = nil(d);
  nil(d)->dict_parent = nil(d);
}

void dict_free(dict *d) { dict_free_nodes(d); }

int dict_verify(dict *d) {
  dnode *nil = nil(d), *r = root(d);
  if (r->dict_color != dnode_black) return 0;
  if (nil->dict_color != dnode_black) return 0;
  if (nil->dict_right != nil) return 0;
  if (r->dict_parent != nil) return 0;
  if (!verify_bintree(d)) return 0;
  if (!verify_redblack(nil, r)) return 0;
  if (verify_count(nil, r) != d->dict_nodecount) return 0;
  return 1;
}

int dict_similar(const dict *a, const dict *b) {
  return a->dict_compare == b->dict_compare && a->dict_alloc_fn == b->dict_alloc_fn &&
         a->dict_free_fn == b->dict_free_fn && a->dict_user == b->dict_user &&
         a->dict_dupes == b->dict_dupes;
}

dnode *dict_lookup(dict *d, const void *key) {
  dnode *n = root(d), *nil = nil(d), *saved = nullptr;
  while (n != nil) {
    int r = d->dict_compare(key, n->dict_key);
    if (r < 0) {
      n = n->dict_left;
    } else if (r > 0) {
      n = n->dict_right;
    } else {
      if (!d->dict_dupes) return n;
      saved = n;
      n = n->dict_left;
      while (n != nil) {
        if (d->dict_compare(key, n->dict_key) != 0) {
          n = n->dict_right;
        } else {
          saved = n;
          n = n->dict_left;
        }
      }
      return saved;
    }
  }
  return nullptr;
}

dnode *dict_lower_bound(dict *d, const void *key) {
  dnode *n = root(d), *nil = nil(d), *tentative = nullptr;
  while (n != nil) {
    int r = d->dict_compare(key, n->dict_key);
    if (r > 0) {
      n = n->dict_right;
    } else if (r < 0) {
      tentative = n;
      n = n->dict_left;
    } else {
      if (!d->dict_dupes) return n;
      tentative = n;
      n = n->dict_left;
    }
  }
  return tentative;
}

dnode *dict_upper_bound(dict *d, const void *key) {
  dnode *n = root(d), *nil = nil(d), *tentative = nullptr;
  while (n != nil) {
    int r = d->dict_compare(key, n->dict_key);
    if (r < 0) {
      n = n->dict_left;
    } else if (r > 0) {
      tentative = n;
      n = n->dict_right;
    } else {
      if (!d->dict_dupes) return n;
      tentative = n;
      n = n->dict_right;
    }
  }
  return tentative;
}

int dict_insert(dict *d, dnode *node, const void *key) {
  if (!d || !node) return 0;
  if (dict_isfull(d)) return 0;
  if (dnode_is_in_a_dict(node) || dict_contains(d, node)) return 0;
  dnode *where = root(d), *nil = nil(d), *parent = nil;
  int result = -1;
  node->dict_key = key;
  while (where != nil) {
    parent = where;
    result = d->dict_compare(key, where->dict_key);
    if (!d->dict_dupes && result == 0) return 0;
    where = result < 0 ? where->dict_left : where->dict_right;
  }
  if (parent == nil || result < 0)
    parent->dict_left = node;
  else
    parent->dict_right = node;
  node->dict_parent = parent;
  node->dict_left = nil;
  node->dict_right = nil;
  d->dict_nodecount++;

  node->dict_color = dnode_red;
  parent = node->dict_parent;
  while (parent->dict_color == dnode_red) {
    dnode *grandpa = parent->dict_parent;
    if (parent == grandpa->dict_left) {
      dnode *uncle = grandpa->dict_right;
      if (uncle->dict_color == dnode_red) {
        parent->dict_color = dnode_black;
        uncle->dict_color = dnode_black;
        grandpa->dict_color = dnode_red;
        node = grandpa;
        parent = grandpa->dict_parent;
      } else {
        if (node == parent->dict_right) {
          rotate_left(parent);
          parent = node;
        }
        parent->dict_color = dnode_black;
        grandpa->dict_color = dnode_red;
        rotate_right(grandpa);
        break;
      }
    } else {
      dnode *uncle = grandpa->dict_left;
      if (uncle->dict_color == dnode_red) {
        parent->dict_color = dnode_black;
        uncle->dict_color = dnode_black;
        grandpa->dict_color = dnode_red;
        node = grandpa;
        parent = grandpa->dict_parent;
      } else {
        if (node == parent->dict_left) {
          rotate_right(parent);
          parent = node;
        }
        parent->dict_color = dnode_black;
        grandpa->dict_color = dnode_red;
        rotate_left(grandpa);
        break;
      }
    }
  }
  root(d)->dict_color = dnode_black;
  return dict_verify(d);
}

dnode *dict_delete(dict *d, dnode *del) {
  if (!d || !del || dict_isempty(d) || !dict_contains(d, del)) return nullptr;
  dnode *nil = nil(d), *child, *delparent = del->dict_parent;

  if (del->dict_left != nil && del->dict_right != nil) {
    // Exchange places with the in-order successor by relinking.
    dnode *next = dict_next(d, del);
    dnode *nextparent = next->dict_parent;
    int32_t nextcolor = next->dict_color;
    child = next->dict_right;
    child->dict_parent = nextparent;
    if (nextparent->dict_left == next) {
      nextparent->dict_left = child;
    } else {
      nextparent->dict_right = child;
    }
    next->dict_parent = delparent;
    next->dict_left = del->dict_left;
    next->dict_right = del->dict_right;
    next->dict_left->dict_parent = next;
    next->dict_right->dict_parent = next;
    next->dict_color = del->dict_color;
    del->dict_color = nextcolor;
    if (delparent->dict_left == del)
      delparent->dict_left = next;
    else
      delparent->dict_right = next;
  } else {
    child = del->dict_left != nil ? del->dict_left : del->dict_right;
    child->dict_parent = delparent;
    if (del == delparent->dict_left)
      delparent->dict_left = child;
    else
      delparent->dict_right = child;
  }
  del->dict_parent = nullptr;
  del->dict_right = nullptr;
  del->dict_left = nullptr;
  d->dict_nodecount--;

  if (del->dict_color == dnode_black) {
    dnode *parent, *sister;
    root(d)->dict_color = dnode_red;
    while (child->dict_color == dnode_black) {
      parent = child->dict_parent;
      if (child == parent->dict_left) {
        sister = parent->dict_right;
        if (sister->dict_color == dnode_red) {
          sister->dict_color = dnode_black;
          parent->dict_color = dnode_red;
          rotate_left(parent);
          sister = parent->dict_right;
        }
        if (sister->dict_left->dict_color == dnode_black &&
            sister->dict_right->dict_color == dnode_black) {
          sister->dict_color = dnode_red;
          child = parent;
        } else {
          if (sister->dict_right->dict_color == dnode_black) {
            sister->dict_left->dict_color = dnode_black;
            sister->dict_color = dnode_red;
            rotate_right(sister);
            sister = parent->dict_right;
          }
          sister->dict_color = parent->dict_color;
          sister->dict_right->dict_color = dnode_black;
          parent->dict_color = dnode_black;
          rotate_left(parent);
          break;
        }
      } else {
        sister = parent->dict_left;
        if (sister->dict_color == dnode_red) {
          sister->dict_color = dnode_black;
          parent->dict_color = dnode_red;
          rotate_right(parent);
          sister = parent->dict_left;
        }
        if (sister->dict_right->dict_color == dnode_black &&
            sister->dict_left->dict_color == dnode_black) {
          sister->dict_color = dnode_red;
          child = parent;
        } else {
          if (sister->dict_left->dict_color == dnode_black) {
            sister->dict_right->dict_color = dnode_black;
            sister->dict_color = dnode_red;
            rotate_left(sister);
            sister = parent->dict_left;
          }
          sister->dict_color = parent->dict_color;
          sister->dict_left->dict_color = dnode_black;
          parent->dict_color = dnode_black;
          rotate_right(parent);
          break;
        }
      }
    }
    child->dict_color = dnode_black;
    root(d)->dict_color = dnode_black;
  }
  // The sentinel's parent and right link may have been touched by the
  // fix-up; restore them.
  nil->dict_parent = nil;
  nil->dict_right = nil;
  return del;
}

int dict_alloc_insert(dict *d, const void *key, void *data) {
  dnode *n = d->dict_alloc_fn(d->dict_user);
  if (!n) return 0;
  dnode_init(n, data);
  if (!dict_insert(d, n, key)) {
    d->dict_free_fn(n, d->dict_user);
    return 0;
  }
  return 1;
}

int dict_delete_free(dict *d, dnode *node) {
  dnode *n = dict_delete(d, node);
  if (!n) return 0;
  d->dict_free_fn(n, d->dict_user);
  return 1;
}

dnode *dict_first(dict *d) {
  dnode *nil = nil(d), *r = root(d), *left;
  if (r != nil)
    while ((left = r->dict_left) != nil) r = left;
  return r == nil ? nullptr : r;
}

dnode *dict_last(dict *d) {
  dnode *nil = nil(d), *r = root(d), *right;
  if (r != nil)
    while ((right = r->dict_right) != nil) r = right;
  return r == nil ? nullptr : r;
}

dnode *dict_next(dict *d, dnode *curr) {
  dnode *nil = nil(d), *parent, *left;
  if (curr->dict_right != nil) {
    curr = curr->dict_right;
    while ((left = curr->dict_left) != nil) curr = left;
    return curr;
  }
  parent = curr->dict_parent;
  while (parent != nil && curr == parent->dict_right) {
    curr = parent;
    parent = curr->dict_parent;
  }
  return parent == nil ? nullptr : parent;
}

dnode *dict_prev(dict *d, dnode *curr) {
  dnode *nil = nil(d), *parent, *right;
  if (curr->dict_left != nil) {
    curr = curr->dict_left;
    while ((right = curr->dict_right) != nil) curr = right;
    return curr;
  }
  parent = curr->dict_parent;
  while (parent != nil && curr == parent->dict_left) {
    curr = parent;
    parent = curr->dict_parent;
  }
  return parent == nil ? nullptr : parent;
}

uint64_t dict_count(dict *d) { return d->dict_nodecount; }
int dict_isempty(dict *d) { return d->dict_nodecount == 0; }
int dict_isfull(dict *d) { return d->dict_nodecount == d->dict_maxcount; }
void dict_allow_dupes(dict *d) { d->dict_dupes = 1; }

int dict_contains(dict *d, dnode *node) { return contains_walk(nil(d), root(d), node) ? 1 : 0; }

int dict_process(dict *d, void *context, dnode_process_t fn) {
  dnode *node = dict_first(d);
  while (node) {
    dnode *next = dict_next(d, node);
    if (!dict_contains(d, node)) return 0;
    fn(d, node, context);
    node = next;
  }
  return 1;
}

dnode *dnode_init(dnode *n, void *data) {
  n->dict_data = data;
  n->dict_parent = nullptr;
  n->dict_left = nullptr;
  n->dict_right = nullptr;
  n->dict_key = nullptr;
  n->dict_color = dnode_red;
  return n;
}

dnode *dnode_create(void *data) {
  dnode *n = static_cast<dnode *>(std::malloc(sizeof(dnode)));
  if (!n) return nullptr;
  return dnode_init(n, data);
}

void dnode_destroy(dnode *n) {
  if (n && !dnode_is_in_a_dict(n)) std::free(n);
}

void *dnode_get(dnode *n) { return n->dict_data; }
const void *dnode_getkey(dnode *n) { return n->dict_key; }
void dnode_put(dnode *n, void *data) { n->dict_data = data; }
int dnode_is_in_a_dict(dnode *n) {
  return n->dict_parent && n->dict_left && n->dict_right;
}
