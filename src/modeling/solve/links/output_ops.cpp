// The output operations of DATA sections: the queue the compiler fills with
// one record per output statement, the store of the text literals those
// records name, and runoutops_, which runs the queue after every solve and
// sends each record's results to a text file or the output stream, host
// memory, a workbook or a database.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/evaluator.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/links/output_links.h"
#include "modeling/solve/links/pending_links.h"
#include "modeling/solve/solve_driver.h"

void vqbremv_();
void vqbupdt_(int);

using namespace outlinks;

// ---- Queue and literal store ------------------------------------------------------

namespace {

// Room for `need` more elements of kind code (2 ints, 1 characters) in
// block h of capacity cap; false when the heap cannot hold them.
bool ensure_room(int32_t *heap, EngineWorkArea *wa, int code, int &h, int &cap, int64_t used, int64_t need) {
  if (used + need <= cap) return true;
  int64_t want = std::max<int64_t>(2 * int64_t(cap) + need + 256, used + need);
  if (want > kTvrMaxInt) return false;
  int count = int(want), status = 0;
  setblk_(code, count, heap, wa, h, status);
  if (status != 0) return false;
  cap = int(want);
  return true;
}

}  // namespace

int outq_append_record(int32_t *heap, EngineWorkArea *wa, const std::vector<int32_t> &words) {
  EngineHeapLock lock;
  int64_t n = int64_t(words.size());
  if (n < 2) return 1;
  if (!ensure_room(heap, wa, 2, wa->output_stream_block, wa->output_stream_capacity, wa->output_stream_used, n) ||
      !ensure_room(heap, wa, 2, wa->output_op_end_block, wa->output_op_end_capacity, wa->output_op_count, 1))
    return 1;
  int32_t *stream = tvr_block(heap, wa, wa->output_stream_block);
  std::memcpy(stream + wa->output_stream_used, words.data(), size_t(n) * sizeof(int32_t));
  wa->output_stream_used += int(n);
  tvr_block(heap, wa, wa->output_op_end_block)[wa->output_op_count] = wa->output_stream_used;
  ++wa->output_op_count;
  return 0;
}

void outq_put_text(std::vector<int32_t> &words, const char *text, int length) {
  for (int i = 0; i < length && text[i]; ++i) words.push_back(static_cast<unsigned char>(text[i]));
  words.push_back(0);
}

int outq_word(int32_t *heap, EngineWorkArea *wa, int k) {
  EngineHeapLock lock;
  if (k < 1 || k > wa->output_stream_used || wa->output_stream_block <= 0) return 0;
  return tvr_block(heap, wa, wa->output_stream_block)[k - 1];
}

void outq_record_bounds(int32_t *heap, EngineWorkArea *wa, int record, int &first, int &last) {
  EngineHeapLock lock;
  first = last = 0;
  if (record < 1 || record > wa->output_op_count) return;
  const int32_t *ends = tvr_block(heap, wa, wa->output_op_end_block);
  first = record == 1 ? 1 : ends[record - 2] + 1;
  last = ends[record - 1];
}

int outq_read_text(int32_t *heap, EngineWorkArea *wa, int &k, int last, char *out, int room) {
  int n = 0;
  while (k <= last) {
    int w = outq_word(heap, wa, k++);
    if (w == 0) break;
    if (n < room - 1) out[n++] = char(w);
  }
  if (room > 0) out[std::min(n, room - 1)] = '\0';
  return n;
}

int storelt_(int32_t *heap, EngineWorkArea *wa, const char *text, int length, int &position) {
  EngineHeapLock lock;
  int cap = wa->literal_text_block > 0 ? blocksize_(wa, wa->literal_text_block) * 4 : 0;
  int capInts = cap / 4;
  // The store is a block of ints read as characters; it grows by whole ints.
  int64_t need = int64_t(length) + 1;
  if (wa->literal_text_used + need > cap) {
    int64_t want = (std::max<int64_t>(2 * int64_t(cap), wa->literal_text_used + need + 256) + 3) / 4;
    if (want > kTvrMaxInt) return 2;
    int count = int(want), status = 0;
    setblk_(2, count, heap, wa, wa->literal_text_block, status);
    if (status != 0) return 2;
    (void)capInts;
  }
  char *chars = reinterpret_cast<char *>(tvr_block(heap, wa, wa->literal_text_block));
  position = wa->literal_text_used + 1;
  std::memcpy(chars + wa->literal_text_used, text, size_t(length));
  chars[wa->literal_text_used + length] = '\0';
  wa->literal_text_used += length + 1;
  return 0;
}

std::string literal_text(int32_t *heap, EngineWorkArea *wa, int p) {
  EngineHeapLock lock;
  if (p < 1 || p > wa->literal_text_used || wa->literal_text_block <= 0) return {};
  const char *chars = reinterpret_cast<const char *>(tvr_block(heap, wa, wa->literal_text_block));
  return std::string(chars + p - 1, strnlen(chars + p - 1, size_t(wa->literal_text_used - p + 1)));
}

int nrangelistcount_(int32_t *heap, EngineWorkArea *wa, int start) {
  int k = start, count = 0;
  while (k <= wa->output_stream_used) {
    if (outq_word(heap, wa, k) == 0) break;
    while (k <= wa->output_stream_used && outq_word(heap, wa, k) != 0) ++k;
    ++count;
    ++k;
  }
  return count;
}

int findnextbreak_(const char *text, int from, int to) {
  for (int p = from; p <= to; ++p)
    if (text[p - 1] == '\n') return p;
  return to + 1;
}

// ---- The runner ------------------------------------------------------------------

namespace {

struct Runner {
  int32_t *heap;
  EngineWorkArea *wa;
  int status = 0;       // the failure's own code, 0 none
  bool failed = false;
  bool outOfMemory = false;
  std::FILE *openedHere = nullptr;

  void fail(int message, int code) {
    if (message >= 0) errmsh_(heap, wa, message);
    status = code;
    failed = true;
  }
  void fail_memory() {
    outOfMemory = true;
    failed = true;
    status = 100;
  }
  std::string text(int &k, int last) {
    char buf[kTvrMaxLine + 3];
    outq_read_text(heap, wa, k, last, buf, sizeof buf);
    return buf;
  }

  // The destination of an expression list or table: the output stream, a
  // file already in the open text-file list, or a file opened now and added
  // to the list. Null after a failure.
  std::FILE *open_destination(const std::string &name, int mode, bool table) {
    if (name.empty()) return wa->output_stream;
    int slot = isfileopen_(wa, name.c_str(), int(name.size()));
    if (slot > 0) {
      std::FILE *f = textfilehandle_(wa, slot);
      if (f) return f;
    }
    bool append = mode == 'A' || mode == 'a';
    std::FILE *f = _FOPEN(name.c_str(), append ? (table ? "at" : "a+") : (table ? "wt" : "w+"));
    if (!f) {
      tvr_set_message_text(wa->MessageText1, name.data(), int(name.size()));
      tvr_set_message_text(wa->MessageText2, name.data(), int(name.size()));
      fail(48, 16);
      return nullptr;
    }
    if (addfiletolist_(wa, name.c_str(), f, int(name.size())) > 0) {
      _FCLOSE(f);
      tvr_set_message_text(wa->MessageText1, name.data(), int(name.size()));
      tvr_set_message_text(wa->MessageText2, name.data(), int(name.size()));
      fail(47, 2);
      return nullptr;
    }
    return f;
  }

  std::string object_name(int type, int ref) {
    if (type >= 0 && type <= 3) return list_name(heap, wa, wa->scalar_names, ref);
    if (type >= 4 && type <= 7) return list_name(heap, wa, wa->attr_names, ref);
    if (type >= 8 && type <= 11) return list_name(heap, wa, wa->row_names, ref);
    if (type == kItemSet) return list_name(heap, wa, wa->set_names, ref);
    if (type == kItemText) return literal_text(heap, wa, ref);
    return {};
  }

  void run_record(int first, int last);
  void object_list(int kind, int n, int first, int last);
  void pointer_record(int n, int first, int last);
  void table_record(int first, int last);
  void expression_record(int kind, int n, int first, int last);
  void write_expression_lines(std::FILE *unit);
};

void Runner::run_record(int first, int last) {
  int kind = outq_word(heap, wa, first);
  if (kind == kOutLinkNone) return;
  int n = outq_word(heap, wa, first + 1);
  int third = outq_word(heap, wa, first + 2);
  if (third == kOutFormTable && n == 0) return table_record(first, last);
  if (third == kOutFormExpression && n >= 0) return expression_record(kind, n, first, last);
  if (kind == kOutLinkPointer) return pointer_record(n, first, last);
  object_list(kind, n, first, last);
}

void Runner::object_list(int kind, int n, int first, int last) {
  int m = n < 0 ? 0 : n;
  std::vector<ExportItem> items;
  for (int i = 1; i <= m; ++i) {
    int ref = outq_word(heap, wa, first + 1 + i), type = outq_word(heap, wa, first + 1 + m + i);
    if (type < 0 || type > 13 || (type == kItemText && kind != kOutLinkText)) {
      fail(142, 100);
      return;
    }
    items.push_back({object_name(type, ref), type});
  }
  int k = first + 2 + 2 * m;
  if (kind == kOutLinkText) {
    std::string file = text(k, last);
    int mode = k <= last ? outq_word(heap, wa, k) : kOutModeCreate;
    std::vector<int> headerLines;
    int headerCount = 0, lineCount = 0, s = 0;
    exportf4_(heap, wa, file.c_str(), n, items, mode, -1, nullptr, 0, headerLines, headerCount, lineCount, 1, {}, s);
    if (s > 0) {
      wa->MessageInt0 = s;
      fail(136, 27);
    }
    return;
  }
  if (kind == kOutLinkSheet || kind == kOutLinkWorkbook) {
    std::string book = text(k, last);
    if (kind == kOutLinkWorkbook) text(k, last);
    std::vector<std::string> ranges;
    if (n < 0) {
      ranges.push_back(text(k, last));
    } else {
      while (k <= last && outq_word(heap, wa, k) != 0) ranges.push_back(text(k, last));
    }
    cmpact_(heap, wa);
    int s = 0;
    exportx_(heap, wa, book, n, items, ranges, s);
    if (s > 0) fail(-1, 33);
    return;
  }
  if (kind == kOutLinkDatabase) {
    std::string source = text(k, last);
    std::string table = text(k, last);
    std::vector<std::string> columns;
    while (k <= last && outq_word(heap, wa, k) != 0) columns.push_back(text(k, last));
    std::memset(wa->ScratchText, ' ', sizeof wa->ScratchText);
    int r = initdbs_(heap, wa, source.c_str(), int(source.size()));
    if (r == 1) {
      fail_memory();
      return;
    }
    if (r != 0) {
      fail(38, 20);
      return;
    }
    cmpact_(heap, wa);
    int s = 0;
    odbcexp_(heap, wa, n, source, table, items, columns, s);
    // A failed export fails the run: its status is not dropped.
    if (s != 0) fail(-1, 20);
    return;
  }
  fail(142, 100);
}

void Runner::pointer_record(int n, int first, int last) {
  if (n < -5) {
    fail(142, 100);
    return;
  }
  int m = n < 0 ? 0 : n;
  std::vector<double> block;
  std::string setText;
  bool lastWasSet = false;
  int lastPosition = 0;
  for (int i = 1; i <= m; ++i) {
    int ref = outq_word(heap, wa, first + 1 + i), type = outq_word(heap, wa, first + 1 + m + i);
    if (type == kItemSet) {
      std::string t;
      int r = streamset_(heap, wa, ref, '\n', t);
      if (r == 1) {
        fail_memory();
        return;
      }
      if (r != 0) {
        fail(142, 22);
        return;
      }
      setText += t;
      lastWasSet = true;
      continue;
    }
    if (type < 0 || type > 11) {
      fail(142, 100);
      return;
    }
    std::string name = object_name(type, ref);
    name.resize(kTvrNameLength, ' ');
    int r = 0;
    ptrput2_(heap, wa, block, name.c_str(), type, i, m, lastPosition, r);
    if (r >= 1) {
      fail(-1, 100);
      return;
    }
    lastWasSet = false;
  }
  int k = first + 2 + 2 * m;
  std::string index = text(k, last);
  int pointer = 0;
  if (parse_pointer_index(wa, index.c_str(), int(index.size()), 1e-6, pointer) != 0) {
    fail(144, 28);
    return;
  }
  if (n < 0) {
    std::string blank(kTvrNameLength, ' ');
    int r = 0;
    ptrput_(heap, wa, pointer, blank.c_str(), n, r);
    if (r >= 1) {
      wa->MessageInt0 = r;
      fail(145, 29);
    }
    return;
  }
  int r = 0;
  if (lastWasSet) {
    r = putptrset_(&wa->env, pointer, int(setText.size()), setText.data());
  } else {
    int count = std::min<int>(lastPosition, int(block.size()));
    r = putptrvals_(&wa->env, pointer, count, block.data());
  }
  if (r != 0) {
    wa->MessageInt0 = pointer;
    fail(107, 30);
  }
}

void Runner::table_record(int first, int last) {
  int s = outq_word(heap, wa, first + 3), attr = outq_word(heap, wa, first + 4), form = outq_word(heap, wa, first + 5);
  if (s < 1 || s > wa->set_count || form < 1 || form > 4) {
    fail(142, 100);
    return;
  }
  int d = set_dimension(heap, wa, s);
  std::vector<int> order(static_cast<size_t>(d));
  for (int i = 0; i < d; ++i) order[size_t(i)] = i + 1;
  int k = first + 6;
  int c = d >= 2 ? 1 : 0;
  if (form == 3 || form == 4)
    for (int i = 0; i < d; ++i) order[size_t(i)] = outq_word(heap, wa, k++);
  if (form == 2 || form == 4) c = outq_word(heap, wa, k++);
  std::string file = text(k, last);
  int mode = k <= last ? outq_word(heap, wa, k) : kOutModeCreate;
  std::FILE *unit = open_destination(file, mode, true);
  if (failed) return;
  int lines = 0, st = 0;
  writetable_(heap, wa, s, attr, order.data(), c, unit, lines, st);
  if (st == 1) fail(238, 31);
  else if (st != 0) fail(239, 32);
}

// Evaluator statuses of an output expression and the runner's answer.
struct ExecFailure {
  int exec, message, code;
};
constexpr ExecFailure kExecFailures[] = {
    {1, 211, 3},  {5, 211, 3},  {2, 70, 4},   {3, 216, 5},   {4, 217, 8},   {6, 221, 13},  {8, 85, 6},
    {10, 212, 7}, {11, 219, 9}, {12, 222, 14}, {13, 140, 10}, {14, 184, 11}, {15, 220, 12}, {16, 236, 21},
    {17, 175, 26}, {18, 52, 34},
};

void Runner::expression_record(int kind, int n, int first, int last) {
  int e = outq_word(heap, wa, first + 3);
  int k = first + 4;
  std::string target = text(k, last);
  int a = 0, b = 0;
  {
    EngineHeapLock lock;
    SolveHeap h{heap, wa};
    if (e < 1 || e + 1 > h.ints(wa->code_ptr_block)) {
      fail(142, 100);
      return;
    }
    a = h.iget(wa->code_ptr_block, e);
    b = h.iget(wa->code_ptr_block, e + 1) - 1;
  }
  cmpact_(heap, wa);
  wa->eval_output.itemCount = wa->eval_output.numberCount = 0;
  wa->eval_output.textLength = 0;
  int stop = 0, st = 0;
  double acc = 0, result = 0;
  xecute_(heap, wa, wa->code_block, a, b, nullptr, 0, nullptr, stop, target.empty() ? 0 : 1, st, acc, result);
  if (st != 0) {
    if (st == 7) {
      fail_memory();
      return;
    }
    for (const ExecFailure &f : kExecFailures)
      if (f.exec == st) {
        if (st == 16) wa->MessageInt0 = n;
        fail(f.message, f.code);
        return;
      }
    fail(-1, 100);
    return;
  }
  if (kind == kOutLinkText) {
    int mode = k <= last ? outq_word(heap, wa, k) : kOutModeCreate;
    std::FILE *unit = open_destination(target, mode, false);
    if (failed) return;
    write_expression_lines(unit);
    return;
  }
  if (kind == kOutLinkSheet || kind == kOutLinkWorkbook || kind == kOutLinkPointer) {
    // Expression lists to a workbook or host memory are not written by this
    // engine: refused with a message rather than skipped in silence.
    fail(kind == kOutLinkPointer ? 144 : 30, kind == kOutLinkPointer ? 28 : 15);
    return;
  }
  if (kind == kOutLinkDatabase) {
    std::vector<std::string> columns;
    std::string table = text(k, last);
    for (int i = 0; i < n && k <= last; ++i) columns.push_back(text(k, last));
    int r = initdbs_(heap, wa, target.c_str(), int(target.size()));
    if (r == 1) fail_memory();
    else fail(38, 20);
    return;
  }
  fail(142, 100);
}

void Runner::write_expression_lines(std::FILE *unit) {
  const EvalOutputList &out = wa->eval_output;
  int W = wa->text_line_width > 0 ? wa->text_line_width : kTvrMaxLine;
  W = std::max(W, 3);
  std::string L;
  auto emit = [&](const char *p, int len) {
    int saved = wa->settings.LINLEN;
    wa->settings.LINLEN = W;
    lprintlf_(wa, unit, p, 1, len);
    wa->settings.LINLEN = saved;
    printb_();
  };
  auto flush = [&](bool lastValue) {
    int p = 1, len = int(L.size());
    while (p <= len) {
      int e = std::min(p + W - 1, len);
      int b = findnextbreak_(L.data(), p, e);
      if (b <= e) {
        emit(L.data() + p - 1, b - p + 1);
        p = b + 1;
      } else if (!lastValue) {
        L.erase(0, size_t(p - 1));
        return;
      } else {
        while (p <= len) {
          int piece = std::min(W - 2, len - p + 1);
          emit(L.data() + p - 1, piece);
          p += piece;
        }
      }
    }
    L.clear();
  };
  for (int i = 0; i < out.itemCount; ++i) {
    if (out.itemKinds[i] == 1) {
      const char *s = out.text + out.itemPositions[i] - 1;
      L += std::string(s, strnlen(s, size_t(out.textLength - out.itemPositions[i] + 1)));
    } else {
      double v = out.numbers[out.itemPositions[i] - 1];
      char field[24];
      int len = 0;
      nm2txt_(std::fabs(v), field, len);
      if (v < 0) L += '-';
      L.append(field + 24 - len, size_t(len));
    }
    bool lastValue = i + 1 == out.itemCount;
    if (int(L.size()) > 1024 || lastValue) flush(lastValue);
  }
}

}  // namespace

void runoutops_(int32_t *heap, EngineWorkArea *wa, int &status) {
  status = 0;
  wa->eval_output.itemCount = wa->eval_output.numberCount = 0;
  wa->eval_output.textLength = 0;
  wa->output_ops_running = 1;
  int divert = wa->divert_level;
  int include = wa->include_top;
  Runner run{heap, wa};
  if (wa->output_op_count >= 1) {
    vqbremv_();
    std::string title = " Running output operations ...";
    vqbpost_(wa, "", title.c_str(), int(title.size()));
    if (wa->settings.TERSEO == 0) blankl_(wa, wa->output_stream, 1);
    try {
      for (int k = 1; k <= wa->output_op_count && !run.failed; ++k) {
        vqbupdt_(k);
        int first = 0, last = 0;
        outq_record_bounds(heap, wa, k, first, last);
        if (last - first + 1 < 2) continue;
        run.run_record(first, last);
      }
    } catch (const std::bad_alloc &) {
      run.fail_memory();
    }
    if (run.failed) {
      if (run.outOfMemory) errmsh_(heap, wa, 0);
      errmsh_(heap, wa, 134);
      status = run.status > 0 ? run.status : 100;
    }
    vqbremv_();
  }
  wa->eval_output.itemCount = wa->eval_output.numberCount = 0;
  wa->eval_output.textLength = 0;
  shutfi_(wa, include);
  while (wa->divert_level > divert) {
    int before = wa->divert_level;
    rvrtout_(wa);
    if (wa->divert_level >= before) break;
  }
  wa->output_ops_running = 0;
}

void runoutops_(int32_t *heap, EngineWorkArea *wa) {
  int status = 0;
  runoutops_(heap, wa, status);
}
