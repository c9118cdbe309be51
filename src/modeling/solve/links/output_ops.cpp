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
#include "modeling/solve/links/backend_links.h"
#include "modeling/solve/links/text_links.h"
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

int outq_add_expression(int32_t *heap, EngineWorkArea *wa, const int32_t *code, int words, int &number) {
  EngineHeapLock lock;
  number = 0;
  if (words < 1 || !code) return 1;
  if (!ensure_room(heap, wa, 2, wa->output_expr_code_block, wa->output_expr_code_capacity, wa->output_expr_code_used,
                   words) ||
      !ensure_room(heap, wa, 2, wa->output_expr_start_block, wa->output_expr_start_capacity, wa->output_expr_count,
                   2))
    return 1;
  std::memcpy(tvr_block(heap, wa, wa->output_expr_code_block) + wa->output_expr_code_used, code,
              size_t(words) * sizeof(int32_t));
  int32_t *starts = tvr_block(heap, wa, wa->output_expr_start_block);
  starts[wa->output_expr_count] = wa->output_expr_code_used + 1;
  wa->output_expr_code_used += words;
  starts[wa->output_expr_count + 1] = wa->output_expr_code_used + 1;
  number = ++wa->output_expr_count;
  return 0;
}

bool outq_expression_bounds(int32_t *heap, EngineWorkArea *wa, int e, int &first, int &last) {
  EngineHeapLock lock;
  first = last = 0;
  if (e < 1 || e > wa->output_expr_count || wa->output_expr_start_block <= 0) return false;
  const int32_t *starts = tvr_block(heap, wa, wa->output_expr_start_block);
  first = starts[e - 1];
  last = starts[e] - 1;
  return first >= 1 && last >= first && last <= wa->output_expr_code_used;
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
  int record = 0;       // the record running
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
    int slot = isfileopen_(wa, name);
    if (slot > 0 && wa->include_file[slot]) return wa->include_file[slot];
    bool append = mode == 'A' || mode == 'a';
    std::FILE *f = _FOPEN(name.c_str(), append ? (table ? "at" : "a+") : (table ? "wt" : "w+"));
    if (!f) {
      tvr_set_message_text(wa->MessageText1, name.data(), int(name.size()));
      tvr_set_message_text(wa->MessageText2, name.data(), int(name.size()));
      fail(48, 16);
      return nullptr;
    }
    if (addfiletolist_(wa, name, f, slot) > 0) {
      _FCLOSE(f);
      tvr_set_message_text(wa->MessageText1, name.data(), int(name.size()));
      tvr_set_message_text(wa->MessageText2, name.data(), int(name.size()));
      fail(47, 2);
      return nullptr;
    }
    return f;
  }

  void run_record(int first, int last);
  void object_list(int kind, int n, int first, int last);
  void pointer_record(int n, int first, int last);
  void table_record(int first, int last);
  void expression_record(int kind, int n, int first, int last);
  void pointer_expression(const std::string &index);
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
    items.push_back({item_name(heap, wa, type, ref), type});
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
    // Names packed back to back with the end of each, as the manager reads them.
    std::string names, rangeChars;
    std::vector<int> nameEnds, rangeEnds, types;
    for (const ExportItem &it : items) {
      names += it.name;
      nameEnds.push_back(int(names.size()));
      types.push_back(it.type);
    }
    for (const std::string &r : ranges) {
      rangeChars += r;
      rangeEnds.push_back(int(rangeChars.size()));
    }
    names += '\0';
    rangeChars += '\0';
    cmpact_(heap, wa);
    int s = 0;
    exportx_(heap, wa, book.c_str(), n < 0 ? n : int(items.size()), names.data(), int(ranges.size()),
             rangeChars.data(), nameEnds.data(), rangeEnds.data(), types.data(), 1, nullptr, s);
    if (s > 0) fail(-1, 33);
    return;
  }
  if (kind == kOutLinkDatabase) {
    std::string source = text(k, last);
    std::string table = text(k, last);
    std::vector<std::string> columns;
    while (k <= last && outq_word(heap, wa, k) != 0) columns.push_back(text(k, last));
    std::memset(wa->ScratchText, ' ', sizeof wa->ScratchText);
    int r = 0;
    initdbs_(heap, wa, source.c_str(), int(source.size()), r);
    if (r == 1) {
      fail_memory();
      return;
    }
    if (r != 0) {
      fail(38, 20);
      return;
    }
    std::string names, columnChars;
    std::vector<int> types;
    for (const ExportItem &it : items) {
      names += it.name;
      names += '\0';
      types.push_back(it.type);
    }
    names += '\0';
    for (const std::string &c : columns) {
      columnChars += c;
      columnChars += '\0';
    }
    columnChars += '\0';
    cmpact_(heap, wa);
    int s = 0;
    odbcexp_(heap, wa, int(items.size()), source.c_str(), int(source.size()), table.c_str(), int(table.size()),
             names.data(), columnChars.data(), types.data(), 1, nullptr, s);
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
    std::string name = item_name(heap, wa, type, ref);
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
  if (!outq_expression_bounds(heap, wa, e, a, b)) {
    fail(142, 100);
    return;
  }
  if (kind == kOutLinkSheet || kind == kOutLinkWorkbook) {
    // Expression lists to a workbook are not written by this engine:
    // refused with a message rather than skipped in silence.
    fail(30, 15);
    return;
  }
  if (kind != kOutLinkText && kind != kOutLinkPointer && kind != kOutLinkDatabase) {
    fail(142, 100);
    return;
  }
  cmpact_(heap, wa);
  wa->eval_output.itemCount = wa->eval_output.numberCount = 0;
  wa->eval_output.textLength = 0;
  int stop = 0, st = 0;
  double acc = 0, result = 0;
  xecute_(heap, wa, wa->output_expr_code_block, a, b, nullptr, 0, nullptr, stop, target.empty() ? 0 : 1, st, acc,
          result);
  if (st != 0) {
    if (st == 7) {
      fail_memory();
      return;
    }
    for (const ExecFailure &f : kExecFailures)
      if (f.exec == st) {
        if (st == 16) wa->MessageInt0 = record;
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
    // The file stays open for later records and solves; what was written is
    // on disk for the host at once.
    if (unit) std::fflush(unit);
    return;
  }
  if (kind == kOutLinkPointer) return pointer_expression(target);
  // Database: the data source, the table and the n column names; the
  // values go to the columns row after row through the back end.
  std::vector<std::string> args = {target, text(k, last)};
  for (int i = 0; i < n && k <= last; ++i) args.push_back(text(k, last));
  int r = odbcwriteitems_(heap, wa, args);
  if (r == 3) fail_memory();
  else if (r == 8) fail(166, 100);
  else if (r != 0) fail(38, 20);
}

// The values of an expression list to host memory: numbers as doubles, or
// texts as one running text; the two kinds are not mixed in one pointer.
void Runner::pointer_expression(const std::string &index) {
  const EvalOutputList &out = wa->eval_output;
  int pointer = 0;
  if (parse_pointer_index(wa, index.c_str(), int(index.size()), 1e-6, pointer) != 0) {
    fail(144, 28);
    return;
  }
  int texts = 0;
  for (int i = 0; i < out.itemCount; ++i) texts += out.itemKinds[i] == 1;
  if (texts > 0 && texts < out.itemCount) {
    fail(283, 100);
    return;
  }
  int r = 0;
  if (texts > 0) {
    std::string joined;
    for (int i = 0; i < out.itemCount; ++i) {
      const char *t = out.text + out.itemPositions[i] - 1;
      joined.append(t, strnlen(t, size_t(out.textLength - out.itemPositions[i] + 1)));
    }
    r = putptrset_(&wa->env, pointer, int(joined.size()), joined.data());
  } else {
    std::vector<double> values(size_t(out.itemCount));
    for (int i = 0; i < out.itemCount; ++i) values[size_t(i)] = out.numbers[out.itemPositions[i] - 1];
    r = putptrvals_(&wa->env, pointer, int(values.size()), values.data());
  }
  if (r != 0) {
    wa->MessageInt0 = pointer;
    fail(107, 30);
  }
}

void Runner::write_expression_lines(std::FILE *unit) {
  int W = wa->text_line_width > 0 ? wa->text_line_width : kTvrMaxLine;
  W = std::max(W, 3);
  auto number = [](double v) {
    char field[24];
    int len = 0;
    nm2txt_(std::fabs(v), field, len);
    return (v < 0 ? std::string("-") : std::string()) + std::string(field + 24 - len, size_t(len));
  };
  tvr_write_running_text(wa, W, number, [&](const std::string &line) {
    int saved = wa->settings.LINLEN;
    wa->settings.LINLEN = W;
    lprintlf_(wa, unit, line.data(), 1, int(line.size()));
    wa->settings.LINLEN = saved;
    printb_();
  });
}

}  // namespace

void runoutops_(int32_t *heap, EngineWorkArea *wa, int &status) {
  status = 0;
  wa->eval_output.itemCount = wa->eval_output.numberCount = 0;
  wa->eval_output.textLength = 0;
  wa->output_ops_running = 1;
  int divert = wa->divert_level;
  Runner run{heap, wa};
  if (wa->output_op_count >= 1) {
    vqbremv_();
    std::string title = " Running output operations ...";
    vqbpost_(wa, "", title.c_str(), int(title.size()));
    if (wa->settings.TERSEO == 0) blankl_(wa, wa->output_stream, 1);
    try {
      for (int k = 1; k <= wa->output_op_count && !run.failed; ++k) {
        vqbupdt_(k);
        run.record = k;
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
