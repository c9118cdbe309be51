// A weighted ordered tree (AVL balanced) over items the caller describes
// through callbacks: how two keys compare, the key of an item, how an item
// is made from a key and released, what data of an item a lookup hands
// out, and how memory is taken and given back. Its weight is the number of
// items inserted. Readers use it for their name and number tables; the
// infeasibility analysis for its ordered sets.
#pragma once

#include <cstddef>

using tavl_compare_fn = int (*)(const void *a, const void *b);
using tavl_key_fn = const void *(*)(const void *item);
using tavl_make_fn = void *(*)(const void *key);
using tavl_free_item_fn = void (*)(void *item);
using tavl_data_fn = void *(*)(void *dest, const void *item);
using tavl_alloc_fn = void *(*)(size_t size);
using tavl_free_fn = void (*)(void *block);

struct TavlNode;
struct TavlTree;

// A new empty tree, or null when the allocate callback fails.
TavlTree *tavl_init(tavl_compare_fn compare, tavl_key_fn key, tavl_make_fn make, tavl_free_item_fn freeItem,
                    tavl_data_fn data, tavl_alloc_fn alloc, tavl_free_fn release);
// With `replace` 0 and an equal key present, nothing changes and that node
// is returned; otherwise a node with an item made from the key is added (an
// equal key then goes after the ones present) and the weight rises by one.
// Null when memory runs out.
TavlNode *tavl_insert(TavlTree *tree, const void *key, int replace);
// The node whose item's key compares equal to `key` (the first such), or null.
TavlNode *tavl_find(TavlTree *tree, const void *key);
// What the data-of-item callback returns for the node's item.
void *tavl_getdata(TavlTree *tree, TavlNode *node, void *dest);
// The number of items inserted.
long tavl_get_weight(const TavlTree *tree);
// Releases every item and node; the tree stays usable with weight 0.
void tavl_delete_all(TavlTree *tree);
// Releases every item and node and the tree itself.
void tavl_destroy(TavlTree *tree);
