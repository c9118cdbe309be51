// The call frame of one evaluation, shared by the evaluator's source files:
// stack, index slots, set-loop records, the texts of the call and the
// pending-error records, with the helpers every opcode uses.
#pragma once

#include <cstdint>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/executor/evaluator.h"

struct PendingErrorRecord {
  int status;
  int intArgs[4];
  double realArgs[5];
  int lineMark;
};

struct SetLoop {
  int set, members, dim, position, slotBase;
  bool primitive;
};

// Builds set when it is not built yet; the variable references among the
// stack entries 1..depth follow the attribute elements that building moves.
// False when the set could not be built.
bool tvr_build_set(int32_t *heap, EngineWorkArea *wa, int set, EvalStackEntry *stack, int depth);
// Opens a loop over set (SETUP) with its index slots set to "no index";
// 1 when the loops or slots would pass their limits, else 0.
int tvr_open_set_loop(int32_t *heap, EngineWorkArea *wa, int set, SetLoop *loops, int &loopCount, int loopLimit,
                      int *slots, int &slotCount, int slotLimit);
// Moves loop L to its next member (GETNEXT) and fills its index slots;
// false when the loop has run through its members.
bool tvr_next_set_member(int32_t *heap, EngineWorkArea *wa, SetLoop &L, int *slots);

// Appends the n characters of text block y to the m characters of block x,
// which grows to m + n + 1; y shrinks to an empty text. False when a block
// cannot be resized.
bool tvr_join_text_blocks(int32_t *heap, EngineWorkArea *wa, int x, int64_t m, int y, int64_t n);
// Repeats the text of block y in place as often as the whole part of count
// says (none when negative); length out. False when the block cannot grow.
bool tvr_repeat_text_block(int32_t *heap, EngineWorkArea *wa, int y, double count, int64_t &length);

// @IN and @INDEX: the number of a name given as a text (the form without a
// set); the position of a member name in the i-th primitive set of set (0
// none); the member of set at the index values (0 none).
int tvr_name_number(int32_t *heap, EngineWorkArea *wa, const char *text);
double tvr_member_by_name(int32_t *heap, EngineWorkArea *wa, int set, bool prim, int i, const char *text);
int tvr_member_at(int32_t *heap, EngineWorkArea *wa, int set, bool prim, const double *vals, const int *kinds, int d);

struct EvalFrame {
  EvalFrame(int32_t *h, EngineWorkArea *w, int &st, double &acc, EvalReport &rep)
      : heap(h), wa(w), status(st), accumulator(acc), report(rep) {}

  int32_t *heap;
  EngineWorkArea *wa;
  int &status;
  double &accumulator;
  EvalReport &report;

  int codeBlock = 0;
  const int32_t *words = nullptr;
  const int32_t *code = nullptr;  // current address of the words
  int codeLength = 0;
  int first = 1, last = 0, p = 0, pc = 0;
  const int *callerVector = nullptr;
  int stopFlagIn = 0;
  int fnResult = 0;
  bool ended = false, finished = false;

  EvalStackEntry s[kEvalStackLimit + 2];
  int depth = 0;
  int slots[kEvalSlotLimit + 1];
  int slotCount = 0;
  SetLoop loops[kEvalLoopLimit + 1];
  int loopCount = 0;
  int texts[kEvalTextLimitCount];
  int textCount = 0;
  std::vector<PendingErrorRecord> pending;

  const double *valueBase = nullptr;  // current addresses of the variable values and kinds
  const int32_t *kindBase = nullptr;
  void refresh_values() {
    valueBase = wa->var_value_block > 0 ? reinterpret_cast<const double *>(tvr_block(heap, wa, wa->var_value_block))
                                        : nullptr;
    kindBase = wa->var_kind_block > 0 ? tvr_block(heap, wa, wa->var_kind_block) : nullptr;
  }
  void refresh() {
    code = codeBlock > 0 ? tvr_block(heap, wa, codeBlock) : words;
    refresh_values();
  }
  int word(int q) const { return (q >= 1 && q <= codeLength) ? code[q - 1] : 0; }
  char *text_chars(int handle) { return reinterpret_cast<char *>(tvr_block(heap, wa, handle)); }

  int run();
  bool execute(int c);
  bool loop_opcode(int c);
  bool jump(int q);
  bool binary_operator(int c);
  // The count word of a function of c numeric arguments and the first of
  // them; false when the evaluation ended (a text, too few entries).
  bool counted_arguments(int c, int &n, int &b);
  bool multinv();
  bool distribution(int c);
  bool text_opcode(int c);
  bool join_texts();
  bool repeat_text();
  bool write_items();
  bool format();

  // Ends the evaluation with a status.
  void fail(int code);
  void stack_overflow();
  void invalid_code(int code);
  // True when the stack holds n entries; else a serious error.
  bool need(int n);
  // Records a pending error of status code on e; false when it ended the run.
  bool record(EvalStackEntry &e, int code);
  // Records an arithmetic error with its violation measure.
  bool domain(EvalStackEntry &e, double measure);
  // Merges the markers of the top n entries into the deepest; true (and the
  // depth reduced) when the result carries an error, so nothing is computed.
  bool merge(int n);
  void unpack();

  // The first error marker among the n entries from b (0 none), and the
  // result entry b carrying marker m.
  int first_marker(int b, int n) const {
    if (pending.empty()) return 0;
    for (int i = b; i < b + n; ++i)
      if (s[i].pendingError > 0) return s[i].pendingError;
    return 0;
  }
  void carry(int b, int m) {
    s[b].kind = kindPendingError;
    s[b].ref = -1;
    s[b].pendingError = m;
  }
  // Copies the values and kinds of the n entries from b, which becomes the
  // top; returns the first error marker among them (0 none).
  int take_entries(int b, int n, double *vals, int *kinds) {
    for (int i = 0; i < n; ++i) {
      vals[i] = s[b + i].value;
      kinds[i] = s[b + i].kind;
    }
    int m = first_marker(b, n);
    depth = b;
    return m;
  }
  // The entries from b become one that records that set could not be built.
  bool set_not_built(int b, int set) {
    report.errorIntArgs[0] = set;
    depth = b;
    s[b].value = set;
    return record(s[b], kEvalSetBuild);
  }
  bool ensure_set(int set);
  int set_members(int set);
  void fetch_variable(EvalStackEntry &e, int v);

  int new_text(const char *chars, int64_t length);
  bool resize_text(int handle, int64_t characters);
  void release_text(int handle);
  void release_all_texts();

  // Pushes a new number; false on overflow.
  bool push(double v) {
    if (depth >= kEvalStackLimit) {
      stack_overflow();
      return false;
    }
    s[++depth] = EvalStackEntry{v, kindNumber, -1, 0};
    return true;
  }
  static void set_number(EvalStackEntry &e, double v) {
    e.value = v;
    e.kind = kindNumber;
    e.ref = -1;
    e.pendingError = 0;
  }
};
