// Compile driver: decides whether the stored model text must be compiled
// again, resets the compiled model, picks the modelling-language or the
// solver-native statement compiler, files each statement's words as one
// expression with its thread-safety flag, allocates every set's members,
// trims the tables and checks primitive sets for duplicate members.
#include <algorithm>
#include <cstring>

#include "modeling/api/engine_env.h"
#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/executor/statement_executor.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"

namespace {

bool model_is_empty(int32_t *heap, EngineWorkArea *wa) {
  if (wa->model_text_line_count <= 0 || wa->model_text_line_block <= 0) return true;
  EngineHeapLock lock;
  return tvr_block(heap, wa, wa->model_text_line_block)[wa->model_text_line_count] - 1 <= 0;
}

// The first characters of the text outside comments, upper-cased.
std::string leading_text(int32_t *heap, EngineWorkArea *wa, int room) {
  std::string out;
  const CompileState &cs = wa->compile;
  const char *t = reinterpret_cast<const char *>(tvr_block(heap, wa, wa->model_text_block));
  bool comment = false;
  for (int p = 0; p < cs.textEnd && int(out.size()) < room; ++p) {
    char c = t[p];
    if (comment) {
      if (c == ';') comment = false;
      continue;
    }
    if (c == '!') {
      comment = true;
      continue;
    }
    if (c == ' ' || c == '\t') continue;
    out.push_back((c >= 'a' && c <= 'z') ? char(c - 32) : c);
  }
  return out;
}

void report_error(int32_t *heap, EngineWorkArea *wa, int number, int column) {
  CompileState &cs = wa->compile;
  int n = std::min(cs.bufferLength, kTvrStatementRoom);
  std::memcpy(wa->StatementBuffer, cs.buffer + 1, size_t(std::max(n, 0)));
  wa->StatementLength = n;
  wa->CompilePositionFlag = 1;
  wa->CurrentLineNumber = cs.currentLine;
  wa->MessageInt0 = column;
  if (number >= 46 && number <= 49) {
    tvr_set_message_text(wa->MessageText2, cs.errorFileName, int(std::strlen(cs.errorFileName)));
  }
  errmsh_(heap, wa, number);
}

}  // namespace

bool cmp_grow_code(int32_t *heap, EngineWorkArea *wa, int needed) {
  CompileState &cs = wa->compile;
  if (wa->code_block > 0 && wa->code_used + needed + 256 <= cs.codeCapacity) return true;
  int64_t cap = std::max<int64_t>(1000, 2 * int64_t(std::max(cs.codeCapacity, wa->code_used + needed)));
  if (cap > kTvrMaxInt) return false;
  int n = int(cap), status = 0;
  setblk_(2, n, heap, wa, wa->code_block, status);
  if (status) return false;
  cs.codeCapacity = int(cap);
  return true;
}

bool cmp_emit(int32_t *heap, EngineWorkArea *wa, int32_t word) {
  if (wa->code_used + 1 > wa->compile.codeCapacity || wa->code_block <= 0) {
    if (!cmp_grow_code(heap, wa, 1)) return false;
  }
  tvr_block(heap, wa, wa->code_block)[wa->code_used++] = word;
  return true;
}

void dp2int_(double value, int32_t *words) { std::memcpy(words, &value, 8); }
double int2dp_(const int32_t *words) {
  double d;
  std::memcpy(&d, words, 8);
  return d;
}

bool cmp_emit_double(int32_t *heap, EngineWorkArea *wa, double value) {
  int32_t w[2];
  dp2int_(value, w);
  return cmp_emit(heap, wa, w[0]) && cmp_emit(heap, wa, w[1]);
}

bool cmp_emit_text(int32_t *heap, EngineWorkArea *wa, const char *text, int length) {
  int words = (length + 3) / 4;
  if (!cmp_grow_code(heap, wa, words + 1) || !cmp_emit(heap, wa, length)) return false;
  for (int i = 0; i < words; ++i) {
    char b[4] = {' ', ' ', ' ', ' '};
    for (int j = 0; j < 4 && 4 * i + j < length; ++j) b[j] = text[4 * i + j];
    int32_t w;
    std::memcpy(&w, b, 4);
    if (!cmp_emit(heap, wa, w)) return false;
  }
  return true;
}

int cmp_new_scalar(int32_t *heap, EngineWorkArea *wa, const char *name, int length) {
  if (wa->scalar_elements + wa->set_elements + 1 > wa->element_capacity) {
    if (grwvr3_(heap, wa, std::max(256, wa->element_capacity)) != 0) return 0;
  }
  if (add_name_hash_(heap, wa, wa->scalar_names, name, length) != 0) return 0;
  int n = ++wa->scalar_elements;
  wa->elements_in_use = wa->scalar_elements + wa->set_elements;
  EngineHeapLock lock;
  tvr_fresh_element(heap, wa, n);
  TvrStore{heap, wa}.put(wa->var_kind_block, n, 0);
  return n;
}

void savet_(int32_t *heap, EngineWorkArea *wa, const char *text, int length, int &err) {
  CompileState &cs = wa->compile;
  err = 0;
  int n = length;
  while (n > 0 && text[n - 1] == ' ') --n;
  if (n <= 0) {
    rlsblk_(wa, cs.titleBlock);
    cs.titleLength = 0;
    return;
  }
  int size = n, status = 0;
  setblk_(1, size, heap, wa, cs.titleBlock, status);
  if (status) {
    err = status;
    return;
  }
  std::memcpy(tvr_block(heap, wa, cs.titleBlock), text, size_t(n));
  cs.titleLength = n;
}

void gettitle_(int32_t *heap, EngineWorkArea *wa, std::string &out) {
  const CompileState &cs = wa->compile;
  out.clear();
  if (cs.titleLength > 0 && cs.titleBlock > 0)
    out.assign(reinterpret_cast<const char *>(tvr_block(heap, wa, cs.titleBlock)), size_t(cs.titleLength));
}

void printt_(int32_t *heap, EngineWorkArea *wa, std::FILE *unit, int style) {
  std::string title;
  gettitle_(heap, wa, title);
  if (title.empty()) return;
  int width = wa->settings.LINLEN > 0 ? wa->settings.LINLEN : 80;
  std::string line;
  if (style == 1) line = " Model Title: ";
  else if (style == 2) line = "NAME          ";
  else line = " TITLE ";
  int room = width - (style == 3 ? 8 : 14);
  if (room < 0) room = 0;
  if (style == 3) {
    // Quoted, so that a title with commas or blanks reads back as a title.
    char quote = title.find('\'') == std::string::npos ? '\'' : '"';
    line += quote + title.substr(0, size_t(std::max(room - 2, 0))) + quote + ";";
  } else {
    line += title.substr(0, size_t(room));
  }
  lprint_(wa, unit, line.data(), int(line.size()));
}

void cinit_(int32_t *heap, EngineWorkArea *wa, int &err) {
  err = 0;
  wa->apiset_changed = 0;
  wa->CompilePositionFlag = 1;
  CompileState &cs = wa->compile;
  cs.executing = 0;
  if (!heap) return;
  rlscompandgen_(heap, wa);
  deleteobjvw_(heap, wa);
  cmp_close_includes(wa);
  cs.codeCapacity = wa->code_block > 0 ? blocksize_(wa, wa->code_block) : 0;
  wa->code_used = 0;
  wa->code_ptr_count = 0;
  cs.expressionTableCapacity = 0;
  rlsblk_(wa, cs.titleBlock);
  cs.titleLength = 0;
  cs.truncatedCount = 0;
  cs.volatileReferenceCount = 0;
  cs.rowInstances = 0;
  rlsblk_(wa, cs.rowIndexBlock);
  rlsblk_(wa, cs.rowFirstBlock);
  rlsblk_(wa, cs.rowDimBlock);
  cs.rowIndexCount = cs.rowIndexCapacity = cs.rowTableCapacity = 0;
  cs.condCapacity = 0;
  cs.splitLoops = 0;
  cs.userCount = 0;
  for (int *h : {&cs.procedureArgBlock, &cs.procedureEntryBlock, &cs.procedureCodeBlock, &cs.submodelRangeBlock,
                 &cs.procedureArgNameBlock, &cs.procedureFirstArgBlock})
    rlsblk_(wa, *h);
  cs.procedureArgNameCount = 0;
  cs.procedureCapacity = cs.procedureCodeLength = cs.procedureCodeCapacity = cs.submodelCapacity = 0;
  cs.statementRun = 0;
  rlsblk_(wa, wa->gen.posd_attrs);
  wa->gen.posd_count = 0;
  wa->compile_index_count = 0;
  cs.BUFFPTR = 1;
  cs.bufferLength = 0;
  cs.currentLine = 0;
  wa->model_status = 12;
  if (grwset_(heap, wa) != 0) {
    err = 1;
    return;
  }
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  for (int SetTable::*f : {&SetTable::prim_start, &SetTable::parent_start, &SetTable::attr_start,
                           &SetTable::cond_start})
    st.sput(f, 1, 1);
}

void cinit_(EngineWorkArea *wa) {
  int err = 0;
  cinit_(wa->heap_address, wa, err);
}

int needtocompile_(int32_t *heap, EngineWorkArea *wa) {
  CompileState &cs = wa->compile;
  if (wa->settings.MREGEN >= 2) return kTvrTrue;
  if (cs.savedTextLength <= 0 || cs.savedTextBlock <= 0) return kTvrTrue;
  if (criticalgenoptschanged_(wa)) return kTvrTrue;
  if (wa->settings.LOWMEM > 0) return kTvrTrue;
  if (!compare_(heap, wa, cs.savedTextBlock, cs.savedTextLength)) return kTvrTrue;
  if (wa->settings.MREGEN == 1 && cs.volatileReferenceCount > 0) return kTvrTrue;
  return 0;
}

int markasvarkomodel_(EngineWorkArea *wa) {
  blankl_(wa, wa->console_stream, 1);
  tvr_print(wa, wa->console_stream, " The model appears to be using VARKO syntax.");
  tvr_print(wa, wa->console_stream, " Do you wish to process it using the VARKO compiler?");
  getrsp_(wa, "  ", 1);
  char c = wa->input_cursor >= 1 && wa->input_cursor <= wa->input_length ? wa->input_line[wa->input_cursor - 1] : ' ';
  blankl_(wa, wa->console_stream, 1);
  return (c == 'Y' || c == 'y') ? kTvrTrue : 0;
}

// Appends the words first..last of the code block to the procedure code
// block as the body of procedure p (the procedures are filed in the order
// they are declared); false when a block cannot grow.
static bool file_procedure(int32_t *heap, EngineWorkArea *wa, int p, int first, int last) {
  CompileState &cs = wa->compile;
  int words = last - first + 1;
  if (words < 0) words = 0;
  int need = cs.procedureCodeLength + words;
  if (need > cs.procedureCodeCapacity || cs.procedureCodeBlock <= 0) {
    int cap = std::max(1000, 2 * need), status = 0;
    setblk_(2, cap, heap, wa, cs.procedureCodeBlock, status);
    if (status) return false;
    cs.procedureCodeCapacity = cap;
  }
  int entries = std::max(p + 1, wa->procedure_names.count + 1), status = 0;
  if (cs.procedureEntryBlock <= 0 || blocksize_(wa, cs.procedureEntryBlock) < entries) {
    int cap = std::max(16, 2 * entries);
    setblk_(2, cap, heap, wa, cs.procedureEntryBlock, status);
    if (status) return false;
  }
  int32_t *entry = tvr_block(heap, wa, cs.procedureEntryBlock);
  entry[p - 1] = cs.procedureCodeLength + 1;
  entry[p] = cs.procedureCodeLength + words + 1;
  if (words > 0)
    std::memcpy(tvr_block(heap, wa, cs.procedureCodeBlock) + cs.procedureCodeLength,
                tvr_block(heap, wa, wa->code_block) + first - 1, size_t(words) * 4);
  cs.procedureCodeLength = need;
  return true;
}

int compile_(int32_t *heap, EngineWorkArea *wa, int outlineLevel) {
  CompileState &cs = wa->compile;
  cs.executionLine = 0;
  if (!heap) return 0;
  if (model_is_empty(heap, wa)) {
    errmsh_(heap, wa, 5);
    savmod_(heap, wa, cs.savedTextBlock, cs.savedTextLength);
    return kTvrTrue;
  }
  if (!needtocompile_(heap, wa)) return kTvrTrue;
  int state = interruptcheck_ui_(wa);
  if (state == 1 || state == 4) {
    errmsh_(heap, wa, 73);
    return 0;
  }
  if (state == 2) {
    errmsh_(heap, wa, 90);
    return 0;
  }
  if (state == 3) {
    errmsh_(heap, wa, 109);
    return 0;
  }
  int err = 0;
  cinit_(heap, wa, err);
  if (err) {
    errmsh_(heap, wa, 0);
    return 0;
  }
  cmp_reader_reset(wa);
  {
    int n = 64, status = 0;
    setblk_(2, n, heap, wa, wa->code_ptr_block, status);
    int m = 64;
    setblk_(2, m, heap, wa, wa->code_flag_block, status);
    if (status) {
      errmsh_(heap, wa, 0);
      return 0;
    }
    cs.expressionTableCapacity = 64;
    tvr_block(heap, wa, wa->code_ptr_block)[0] = 1;
    if (!cmp_grow_code(heap, wa, 0)) {
      errmsh_(heap, wa, 0);
      return 0;
    }
  }
  // A text that opens with MAX or MIN (not MAX=) is in the solver-native syntax.
  if (wa->model_syntax == 0) {
    std::string lead = leading_text(heap, wa, 4);
    bool native = lead.size() >= 4 && (lead.compare(0, 3, "MAX") == 0 || lead.compare(0, 3, "MIN") == 0) && lead[3] != '=';
    if (native && markasvarkomodel_(wa)) setvarkomod_(wa, 1);
    if (wa->model_syntax == 0 && lead.empty() && cs.textEnd >= 4 && markasvarkomodel_(wa)) setvarkomod_(wa, 1);
  }
  cs.compiling = 1;
  bool native = wa->model_syntax == 1;
  int pstate = native ? 1 : 126;
  int inSubmodel = 0;
  bool ok = true;
  for (;;) {
    int before = wa->code_used;
    int errorColumn = 0, calc = 0, proc = 0, threadSafe = 1, error = 0;
    if (wa->trace_level >= 2) {
      char line[96];
      std::snprintf(line, sizeof line, "BEGIN COMPILATION AT BUFFPTR, NUMINS: %d %d", cs.BUFFPTR, wa->code_used);
      tvr_print(wa, wa->output_stream, line);
    }
    if (native) {
      int result = 0;
      cmpexpvrk_(heap, wa, pstate, errorColumn, result);
      error = result > 0 ? result : 0;
      threadSafe = 1;
      if (result < 0) {
        // The text ended; a call that wrote only framing words leaves them.
      }
    } else {
      cmpexptvr_(heap, wa, pstate, errorColumn, calc, proc, inSubmodel, outlineLevel, threadSafe, error);
    }
    int st = interruptcheck_ui_(wa);
    if (st == 1 || st == 4 || st == 2 || st == 3) {
      errmsh_(heap, wa, st == 2 ? 90 : st == 3 ? 109 : 73);
      ok = false;
      break;
    }
    if (error >= 1) {
      report_error(heap, wa, error + 10, errorColumn);
      int e2 = 0;
      cinit_(heap, wa, e2);
      ok = false;
      break;
    }
    int words = wa->code_used - before;
    if (words > 0) {
      int n = ++wa->code_ptr_count;
      if (n + 1 >= cs.expressionTableCapacity) {
        int cap = std::max(64, 2 * cs.expressionTableCapacity), s1 = 0, s2 = 0;
        setblk_(2, cap, heap, wa, wa->code_ptr_block, s1);
        cap = std::max(64, 2 * cs.expressionTableCapacity);
        setblk_(2, cap, heap, wa, wa->code_flag_block, s2);
        if (s1 || s2) {
          errmsh_(heap, wa, 0);
          ok = false;
          break;
        }
        cs.expressionTableCapacity = cap;
      }
      int32_t *ptr = tvr_block(heap, wa, wa->code_ptr_block);
      ptr[n - 1] = before + 1;
      ptr[n] = wa->code_used + 1;
      tvr_block(heap, wa, wa->code_flag_block)[n - 1] = threadSafe ? 1 : 0;
      if (wa->trace_level >= 1) {
        char line[96];
        std::snprintf(line, sizeof line, "HAVE A NEW EXPRESSION, NUMEXP= %d", n);
        tvr_print(wa, wa->output_stream, line);
        if (!native)
          tvr_print(wa, wa->output_stream, threadSafe ? "EXPRESSION IS THREAD SAFE" : "EXPRESSION IS *NOT* THREAD SAFE");
      }
    }
    if (calc) {
      // CALC and procedure statements leave the model's expressions: a
      // procedure body is filed apart, a CALC section runs at once.
      if (words > 0) --wa->code_ptr_count;
      if (wa->trace_level >= 1 && words > 0) {
        shoset_(heap, wa);
        tvr_print(wa, wa->output_stream, " CALC/PROC SECTION I-LIST:");
        intran_(heap, wa, wa->code_block, before + 1, wa->code_used);
      }
      if (proc > 0) {
        if (!file_procedure(heap, wa, proc, before + 1, wa->code_used)) {
          errmsh_(heap, wa, 0);
          ok = false;
          break;
        }
        wa->code_used = before;
        if (wa->trace_level >= 1) {
          const int32_t *entry = tvr_block(heap, wa, cs.procedureEntryBlock);
          intran_(heap, wa, cs.procedureCodeBlock, entry[proc - 1], entry[proc] - 1);
        }
      } else {
        int e = 0;
        cs.compiling = 0;
        cs.executing = 1;
        int divertLevel = wa->divert_level;
        if (words > 0) execcalc_(heap, wa, before + 1, wa->code_used, e);
        // Output a section diverted and left diverted returns to where it went before.
        while (wa->divert_level > divertLevel) dorvrt_(wa);
        // Sets that gained members while the section ran get their
        // attribute tables laid out again.
        const bool laidOut = mergedynamicsetattributes_(heap, wa, 0) == 0;
        wa->code_used = before;
        if (e != 0) {
          // The message quotes the model line the run had reached.
          if (e == 18) wa->compile.errorColumn = errorColumn;
          wa->ExecLineMode = 1;
          symxec_emess_(heap, wa, e);
          wa->ExecLineMode = 0;
        }
        cs.executing = 0;
        if (e != 0 || !laidOut) {
          if (e == 0) errmsh_(heap, wa, 0);
          cs.compiling = 0;
          ok = false;
          break;
        }
        cs.compiling = 1;
      }
    }
    if (pstate == 15) break;
    if (native && words == 0 && cs.MODPTR >= cs.textEnd) break;
    char c = cmp_peek_char(heap, wa);
    if (c == ' ' && !(cs.MODPTR < cs.textEnd || cs.includeSlot > 0)) break;
  }
  if (ok && inSubmodel > 0) {
    errmsh_(heap, wa, 251);
    ok = false;
  }
  if (ok && cs.truncatedCount > 0) {
    wa->MessageInt1 = cs.truncatedCount;
    wa->MessageReal1 = cs.truncatedValue;
    errmsh_(heap, wa, 234);
  }
  if (ok) {
    for (int s = 1; s <= wa->set_count; ++s)
      if (allocset_(heap, wa, s) != 0) {
        ok = false;
        break;
      }
  }
  if (ok) {
    wa->variable_count = wa->scalar_elements + wa->set_elements;
    // Trim the instruction block to what was written, never below 1000 words.
    int n = std::max(1000, wa->code_used), status = 0;
    setblk_(2, n, heap, wa, wa->code_block, status);
    if (status == 0) cs.codeCapacity = n;
    if (duplicatesetmembersfound_(heap, wa, kTvrTrue)) ok = false;
  }
  if (ok) {
    savmod_(heap, wa, cs.savedTextBlock, cs.savedTextLength);
    wa->compiled_flag = 1;
  }
  cmp_close_includes(wa);
  cs.compiling = 0;
  cs.executionLine = 0;
  return ok ? kTvrTrue : 0;
}

int duplicatesetmembersfound_(int32_t *heap, EngineWorkArea *wa, int) {
  TvrStore st{heap, wa};
  for (int s = 1; s <= wa->set_count; ++s) {
    if (!isprim_(heap, wa, s) || st.sf(&SetTable::member_order, s) == -2) continue;
    int first = st.sf(&SetTable::first_member, s), n = st.sf(&SetTable::member_count, s);
    if (first <= 0) continue;
    for (int k = first; k < first + n - 1; ++k) {
      char name[kTvrNameLength + 1];
      int len = 0;
      {
        EngineHeapLock lock;
        getnam2_(st.chars(wa->member_names.names), k, kTvrNameLength, name, len);
      }
      int e = find_name_rng_hash_(heap, wa, wa->member_names, name, len, k + 1, first + n - 1);
      if (e > k) {
        err315setup_(heap, wa, s, k - first + 1);
        errmsh_(heap, wa, 315);
        return kTvrTrue;
      }
    }
  }
  return 0;
}

void chkdup_(int32_t *heap, EngineWorkArea *wa) {
  TvrStore st{heap, wa};
  int found[3] = {0, 0, 0}, n = 0;
  for (int s = 1; s <= wa->set_count && n < 3; ++s) {
    if (!isprim_(heap, wa, s)) continue;
    int first = st.sf(&SetTable::first_member, s), count = st.sf(&SetTable::member_count, s);
    for (int k = first; first > 0 && k < first + count && n < 3; ++k) {
      char name[kTvrNameLength + 1];
      int len = 0;
      {
        EngineHeapLock lock;
        getnam2_(st.chars(wa->member_names.names), k, kTvrNameLength, name, len);
      }
      std::memset(name + len, ' ', size_t(kTvrNameLength - len));
      name[kTvrNameLength] = 0;
      int kind = 0, number = 0;
      fndnmm_(heap, wa, name, kind, number);
      if (kind != 0) found[n++] = k;
    }
  }
  if (n == 0) return;
  wa->MessageInt0 = found[0];
  wa->MessageInt1 = found[1];
  wa->MessageInt2 = found[2];
  errmsh_(heap, wa, 146);
}
