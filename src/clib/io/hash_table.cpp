// Name hash table: PJW hashing into a prime number of buckets, chains of
// nodes kept in one growable array, names appended to the owner's
// name-pointer array and text buffer.
#include "clib/io/hash_table.h"

#include <cstdlib>
#include <cstring>

namespace {

const int kPrimes[] = {29,      229,     883,     1671,    2791,    4801,    8629,    15289,   25303,
                       34843,   65269,   99709,   129403,  147673,  166669,  201403,  222163,  242729,
                       261431,  303491,  320237,  402761,  501131,  602309,  701507,  800999,  900551,
                       1000619, 1100837, 1200359, 1500007, 2000003, 3000017, 4000037, 4500007, 5000011,
                       6000011, 7000003, 8000009, 9000011, 9999991};

uint64_t pjw(const char *name) {
  uint64_t h = 0;
  for (const char *p = name; *p; ++p) {
    int64_t c = (signed char)*p;
    h = h * 16 + (uint64_t)c;
    uint64_t g = h & 0xF0000000ULL;
    if (g) h = (h ^ (g >> 24)) & ~g;
  }
  return h;
}

}  // namespace

void VQclearHashTable(HashTable *t) {
  if (!t) return;
  memset(t, 0, sizeof(*t));
  t->lastNode = -1;
}

void HashTable_Hash(HashTable *t, const char *name) {
  t->lastBucket = t->nBuckets > 0 ? (int)(pjw(name) % (uint64_t)t->nBuckets) : 0;
}

int HashTable_Initialize(HashTable *t, char ***names, char **text, int expected) {
  if (!t || !names || !text) return 2010;
  if (expected < 0) expected = 0;
  t->names = *names;
  t->text = *text;
  int nb = kPrimes[sizeof(kPrimes) / sizeof(kPrimes[0]) - 1];
  for (int p : kPrimes) {
    if (p >= expected) {
      nb = p;
      break;
    }
  }
  t->nBuckets = nb;
  t->lastNode = -1;
  t->heads = static_cast<int *>(malloc(sizeof(int) * (size_t)nb));
  if (!t->heads) return 2001;
  for (int i = 0; i < nb; ++i) t->heads[i] = -1;
  t->nNodes = 0;
  int cap = (expected + 1) / 10 + 1000;
  if (expected < cap) cap = expected;
  t->nNodesCap = cap;
  if (cap > 0) {
    t->nodes = static_cast<HashNode *>(calloc((size_t)cap, sizeof(HashNode)));
    if (!t->nodes) return 2001;
  }
  if (*names) return 2015;
  char **na = static_cast<char **>(calloc((size_t)nb, sizeof(char *)));
  if (!na) return 2001;
  *names = t->names = na;
  t->nNamesCap = nb;
  if (*text) return 2015;
  char *tx = static_cast<char *>(calloc((size_t)nb, 8));
  if (!tx) return 2001;
  *text = t->text = tx;
  t->nTextCap = 8 * nb;
  t->nKeys = 0;
  t->nTextUsed = 0;
  t->probes = 0;
  t->lastBucket = 0;
  return 0;
}

int HashTable_Lookup(HashTable *t, const char *name, int *value) {
  if (!t || !name || !t->heads) return -1;
  HashTable_Hash(t, name);
  int node = t->heads[t->lastBucket];
  if (node < 0) {
    t->lastNode = -1;
    return -1;
  }
  for (;;) {
    const HashNode &n = t->nodes[node];
    if (strcmp(t->names[n.key], name) == 0) {
      if (value) *value = n.value;
      return n.key;
    }
    ++t->probes;
    t->lastNode = node;
    if (n.next < 0) return -1;
    node = n.next;
  }
}

int HashTable_Insert(HashTable *t, const char *name, int value, char ***names, char **text, int *index) {
  if (index) *index = -1;
  if (!t || !name || !names || !text || !t->heads) return 2010;
  if (HashTable_Lookup(t, name, nullptr) >= 0) return 0;
  if (t->nKeys >= t->nNamesCap) {
    char **na = static_cast<char **>(realloc(t->names, sizeof(char *) * ((size_t)t->nNamesCap + 100)));
    if (!na) return 2001;
    t->names = *names = na;
    t->nNamesCap += 100;
  }
  size_t len = strlen(name);
  if ((int64_t)len + t->nTextUsed >= t->nTextCap) {
    int64_t cap = (int64_t)t->nTextCap + (int64_t)len + 801;
    if (cap > 0x7fffffff) return 2001;
    char *old = t->text;
    char *tx = static_cast<char *>(malloc((size_t)cap));
    if (!tx) return 2001;
    if (old) memcpy(tx, old, (size_t)t->nTextUsed);
    for (int k = 0; k < t->nKeys; ++k) t->names[k] = tx + (t->names[k] - old);
    free(old);
    t->text = *text = tx;
    t->nTextCap = (int)cap;
  }
  if (t->nNodes >= t->nNodesCap) {
    int64_t cap = (int64_t)t->nNodesCap + t->nNodesCap / 10 + 100000;
    HashNode *nd = static_cast<HashNode *>(realloc(t->nodes, sizeof(HashNode) * (size_t)cap));
    if (!nd) return 2001;
    t->nodes = nd;
    t->nNodesCap = (int)cap;
  }
  char *dst = t->text + t->nTextUsed;
  memcpy(dst, name, len + 1);
  t->names[t->nKeys] = dst;
  t->nTextUsed += (int)len + 1;
  int node = t->nNodes;
  t->nodes[node].key = t->nKeys;
  t->nodes[node].value = value;
  t->nodes[node].next = -1;
  if (t->lastNode < 0)
    t->heads[t->lastBucket] = node;
  else
    t->nodes[t->lastNode].next = node;
  ++t->nNodes;
  if (index) *index = t->nKeys;
  ++t->nKeys;
  return 0;
}

int HashTable_Delete(HashTable *t) {
  if (!t) return 2015;
  free(t->heads);
  t->heads = nullptr;
  free(t->nodes);
  t->nodes = nullptr;
  return 0;
}
