// Model storage of the engine: name lists with their hash blocks, the set
// directory with per-set member tables, set allocation and membership, the
// attribute element arrays and the generated-row table with their growth and
// release, the printed name forms of variables, rows and members, and the
// accessors hosts and data links read them through.
//
// Every routine takes the heap and the work area first. Storage routines
// never print; they answer a status (0 success) and their callers raise the
// numbered messages. Logical results are -1 for true and 0 for false.
#pragma once

#include <cstdint>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/work_area.h"

// Largest dimension of a derived set and depth of the allocation stack.
constexpr int kTvrMaxDim = 48;
constexpr int kTvrSetStack = 256;
constexpr int kTvrSetGrowStep = 32;
// Executor value kinds that mark a decision-variable reference.
constexpr int kTvrKindVariableRef = -16003;
constexpr int kTvrKindVariableDependent = -16004;

// Reads and writes of heap arrays by handle and 1-based index. The caller
// holds EngineHeapLock while it uses them, as blocks may move otherwise.
struct TvrStore {
  int32_t *heap;
  EngineWorkArea *wa;
  int32_t *ints(int h) const { return tvr_block(heap, wa, h); }
  double *dbls(int h) const { return reinterpret_cast<double *>(tvr_block(heap, wa, h)); }
  char *chars(int h) const { return reinterpret_cast<char *>(tvr_block(heap, wa, h)); }
  int get(int h, int k) const { return ints(h)[k - 1]; }
  void put(int h, int k, int v) const { ints(h)[k - 1] = v; }
  double dget(int h, int k) const { return dbls(h)[k - 1]; }
  void dput(int h, int k, double v) const { dbls(h)[k - 1] = v; }
  // SetTable field of set k.
  int sf(int SetTable::*f, int k) const { return get(wa->sets.*f, k); }
  void sput(int SetTable::*f, int k, int v) const { put(wa->sets.*f, k, v); }
};

// ---- Name lists ---------------------------------------------------------------
int _HASH_FUNK_FC8(const char *text, int n);
int _HASH_FUNK_FI8(const int *v, int m, int n);
int HASH_FUNK_FC(const char *text, int n);
int _HASH_FUNK(const char *text, int n);
int HASH_FUNK_FI(const int *v, int m, int n);
int fprime_(int n);
void getnam2_(const char *first, int k, int w, char *text, int &length);
void putnam_(const void *, char *first, int k, const char *text, int length);
// Appends a name; status 0, 1 when a block could not be grown or no slot was
// free (the list is unchanged then).
int add_name_hash_(int32_t *heap, EngineWorkArea *wa, NameHashTable &t, const char *name, int length);
// As add_name_hash_, also reporting an equal name already present (0 none).
int add_name_hashd_(int32_t *heap, EngineWorkArea *wa, NameHashTable &t, const char *name, int length,
                    int &present);
// Entry number; -s when absent and the search ended at empty slot s; 0 when
// there is no hash block or no empty slot was met.
int find_name_hash_(int32_t *heap, EngineWorkArea *wa, const NameHashTable &t, const char *name, int length);
int find_name_rng_hash_(int32_t *heap, EngineWorkArea *wa, const NameHashTable &t, const char *name, int length,
                        int low, int high);
int grow_hash_table_(int32_t *heap, EngineWorkArea *wa, NameHashTable &t, int wanted);
// Releases both blocks of a list and empties it.
void tvr_free_name_list(EngineWorkArea *wa, NameHashTable &t);

// ---- Set member tables ------------------------------------------------------------
int getsetdim_(int32_t *heap, EngineWorkArea *wa, int k);
int set_hash_init_(int32_t *heap, EngineWorkArea *wa, int k);
// Status 0 added, 1 out of memory, 2 already a member, 3 a parent could not be
// allocated, 4 not a combination of the parents' members, 5 primitive set.
int set_hash_add_member_(int32_t *heap, EngineWorkArea *wa, int k, const int *tuple);
int set_hash_lookup_member_(int32_t *heap, EngineWorkArea *wa, int k, const int *tuple, int &result);
int derived_set_add_member_(int32_t *heap, EngineWorkArea *wa, int k, const int *tuple);
void set_hash_free_(int32_t *heap, EngineWorkArea *wa);
void err315setup_(int32_t *heap, EngineWorkArea *wa, int k, int m);

// ---- Set storage and membership ---------------------------------------------------
int allocset_(int32_t *heap, EngineWorkArea *wa, int k);
int defprnt_(int32_t *heap, EngineWorkArea *wa, int k);
int isprim_(int32_t *heap, EngineWorkArea *wa, int k);
int psendx_(int32_t *heap, EngineWorkArea *wa, const char *name, int &set);
int validprim2_(int32_t *heap, EngineWorkArea *wa, int s, int m);
int validmember2_(int32_t *heap, EngineWorkArea *wa, int k, const int *tuple);
int prntsparse_(int32_t *heap, EngineWorkArea *wa, int k);
void fixanametable_(int32_t *heap, EngineWorkArea *wa, int handle, int count, int options, int &empty, int &changed);
int nulloutset_(int32_t *heap, EngineWorkArea *wa, int k);
int cmptup_(const int *a, int pa, const int *b, int pb, int length);
void ghepit_(int n, int length, int *h, const int *tuples);
int ghepfr_(int n, int length, int *h, const int *tuples);


// ---- Release and regrowth -----------------------------------------------------------
void rlsgenerated_(int32_t *heap, EngineWorkArea *wa);
void releasesp_(EngineWorkArea *wa);
int setvarblocks_(int32_t *heap, EngineWorkArea *wa, int count);
int grwvr3_(int32_t *heap, EngineWorkArea *wa, int needed);
int mergedynamicsetattributes_(int32_t *heap, EngineWorkArea *wa, int needed);
int rebuildattrtables_(int32_t *heap, EngineWorkArea *wa, int needed);
int grwset_(int32_t *heap, EngineWorkArea *wa);
int setrowmemblocks_(int32_t *heap, EngineWorkArea *wa, int rows);
int grwrow_(int32_t *heap, EngineWorkArea *wa, int needed);
// Gives element e its fresh values (value, mark, kind, type, reduced cost,
// bounds, and while stochastic the stage and second stochastic integer).
void tvr_fresh_element(int32_t *heap, EngineWorkArea *wa, int e);

// Clears every handle and count of the model storage without releasing:
// the block directory has been set up afresh and no old handle is valid.
void tvr_forget_model_storage(EngineWorkArea *wa);

// Release routines of the compiler, generator and links that the release
// calls; each empties its own tables.
void freescalarlists_(EngineWorkArea *wa);
void freematrix_(EngineWorkArea *wa);
void freeconvexrows_(EngineWorkArea *wa);
// Releases the generator's own stores (declared sets, semicontinuous and
// priority lists, ranges, row variable lists); the saved model text, the
// no-substitution marks and the request's counters stay.
void tvr_release_generator_state(EngineWorkArea *wa);
// Releases the executor's declaration tables (semicontinuous, priorities,
// SOS/cardinality and all-different sets) and empties them.
void tvr_release_declarations(EngineWorkArea *wa);
void deleteoutline_(int32_t *heap, EngineWorkArea *wa);

// ---- Index and name conversion ------------------------------------------------------
void rdx2nh_(int32_t *heap, EngineWorkArea *wa, int row, char *text, int &length);
int getderivedsetelement_(int32_t *heap, EngineWorkArea *wa, int s, int k, int *tuple);
int numberofdindices_(int32_t *heap, EngineWorkArea *wa, int s);
void nm2txt_(double value, char *text24, int &count);
void ndx2nm_(const char *prefix, int prefixLength, int index, char *text8);
int getvx3_(int32_t *heap, EngineWorkArea *wa, const char *text, int length);
void getnam_(const char *first, int k, char *text, int &length);

// Services of the executor, compiler and generator that are storage arithmetic.
void wrtrcnam_(EngineWorkArea *wa, const char *prefix, int width, int number, char *out);
void getvecvarindex_(int32_t *heap, EngineWorkArea *wa, int attrPos, int s, int check, const double *values,
                     const int *kinds, int last, int &result);
// Name of attribute i, scalar variable i or generated row i (length 0 when
// i is outside its list); a name buffer of 64 characters.
void gtattr_(int32_t *heap, EngineWorkArea *wa, int i, char *name, int &length);
void gtsclr_(int32_t *heap, EngineWorkArea *wa, int i, char *name, int &length);
void gtrown_(int32_t *heap, EngineWorkArea *wa, int i, char *name, int &length);
// True (-1) for "NONE" in any letter case with length 4.
int isnone_(const char *text, int length);
int get2dimsetexpanded2_(int32_t *heap, EngineWorkArea *wa, int s, int &handle, int &length);
void printoutofrangev_(int32_t *heap, EngineWorkArea *wa, int element, int attr, const double *subs, char *buf,
                       int &length, int size);
void printsetmember_(int32_t *heap, EngineWorkArea *wa, int s, int member, char *text, int &length);
void setdefbounds_(int32_t *heap, EngineWorkArea *wa, int element);
// Progress update of the solve driver: hands the progress record to the host.
// Progress report to the host, then a trace line (forced when force is odd).
void nwatsup_(EngineWorkArea *wa, int force);

// ---- Accessors for hosts and links ----------------------------------------------------
void getsetmembername_(int32_t *heap, EngineWorkArea *wa, int s, int k, int &room, char *text);
int getsetmembers_(int32_t *heap, EngineWorkArea *wa, int s, int &handle, int &length);
int printsetmembername_(int32_t *heap, EngineWorkArea *wa, int s, const double *values, const int *kinds, int last,
                        int check, int &handle, int &length);
int getindexset_(int32_t *heap, EngineWorkArea *wa, const char *attr, int room, char *text, int &dim, int &count);
int getsetindex_(int32_t *heap, EngineWorkArea *wa, const char *name);
void getnodelabels_(int32_t *heap, EngineWorkArea *wa, int kind, const int *attrs, int room, char *text, int &count);
int getsetlength_(int32_t *heap, EngineWorkArea *wa, int s);
int getattrset_(int32_t *heap, EngineWorkArea *wa, const char *attr);
int getattrindex_(int32_t *heap, EngineWorkArea *wa, const char *attr);
int cleannames_(int32_t *heap, EngineWorkArea *wa, int &handle, int &length);
void dispname_(EngineWorkArea *wa, const char *text, int n);

// ---- DEBUG ---------------------------------------------------------------------------
int apirndx2tvrndx_(int caller, EngineWorkArea *wa, int index);
int apivndx2tvrndx_(int caller, EngineWorkArea *wa, int index);
