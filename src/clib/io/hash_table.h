// String-keyed hash table mapping names to dense indices 0, 1, 2, ... in
// insertion order, with one int value kept per name. The table does not own
// the names: it appends them to a name-pointer array and a text buffer owned
// by the caller (normally the model) and writes the caller's pointers back
// whenever it has to move them.
#pragma once

#include <cstdint>

struct HashNode {
  int key;    // key index
  int value;  // value stored with the name
  int next;   // next node of the chain, -1 ends it
};

struct HashTable {
  int probes;      // chain steps taken by lookups (a statistic)
  int nKeys;       // names stored; also the next index
  int nBuckets;    // a prime from the prime list
  int lastBucket;  // bucket of the key hashed last
  char **names;    // owner's array: entry k points at name k
  char *text;      // owner's buffer holding all names
  int nNamesCap;   // entries available in names
  int nTextCap;    // bytes available in text
  int nTextUsed;   // bytes of text in use
  int *heads;      // first node per bucket, -1 for empty
  int lastNode;    // last node visited by the latest lookup
  HashNode *nodes;
  int nNodesCap;
  int nNodes;
};

// Empties the record (all counts 0, pointers null, last node -1).
void VQclearHashTable(HashTable *table);
// Prepares the table for about `expected` names; allocates the owner's names
// array and text buffer through the addresses, which must hold null. Returns
// 0, 2001 when memory is short, 2015 when the owner's arrays already exist.
int HashTable_Initialize(HashTable *table, char ***names, char **text, int expected);
// Inserts a name. The status (0, or 2001 when memory is short) is the result;
// the index goes to *index: the new name's index, or -1 when the name was
// present already. index may be null.
int HashTable_Insert(HashTable *table, const char *name, int value, char ***names, char **text, int *index);
// The name's index with its value through *value (value may be null), or -1.
int HashTable_Lookup(HashTable *table, const char *name, int *value);
// Stores the name's bucket as the last bucket.
void HashTable_Hash(HashTable *table, const char *name);
// Frees buckets and nodes; the names stay with their owner. 2015 for null.
int HashTable_Delete(HashTable *table);
