// Argument lists of the spreadsheet and database links: before any call into
// a back end the text arguments of @OLE and @ODBC are brought into one shape
// (workbook, then one range per object; or data source, table, then one
// column per object column), with missing pieces taken from defaults: the
// open workbook, the model's title, and the names of the objects.
#include <algorithm>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/solve/links/backend_links.h"

namespace {

constexpr int kItemSet = 12;
constexpr int kItemIndexValue = 26;

void trace(EngineWorkArea *wa, const std::string &line) {
  lprint_(wa, wa->output_stream, line.data(), int(line.size()));
}

void trace_list(EngineWorkArea *wa, const char *head, const std::vector<std::string> &args) {
  trace(wa, std::string(head) + std::to_string(args.size()));
  for (const std::string &a : args) trace(wa, "    STRING( I)=" + a);
}

std::string name_of(int32_t *heap, EngineWorkArea *wa, const NameHashTable &t, int k) {
  if (k < 1 || k > t.count || t.names <= 0) return {};
  EngineHeapLock lock;
  char text[kTvrNameLength + 1];
  int len = 0;
  getnam2_(reinterpret_cast<const char *>(tvr_block(heap, wa, t.names)), k, kTvrNameLength, text, len);
  return std::string(text, size_t(std::max(len, 0)));
}

int attr_set(int32_t *heap, EngineWorkArea *wa, int a) {
  if (a < 1 || a > wa->attribute_count || wa->attr_set_block <= 0) return 0;
  EngineHeapLock lock;
  return TvrStore{heap, wa}.get(wa->attr_set_block, a);
}

int parent_of(int32_t *heap, EngineWorkArea *wa, int s, int position) {
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  return st.get(wa->sets.parent_list, st.sf(&SetTable::parent_start, s) + position - 1);
}

int member_count(int32_t *heap, EngineWorkArea *wa, int s) {
  return s >= 1 && s <= wa->set_count ? getsetlength_(heap, wa, s) : 0;
}

std::string set_name(int32_t *heap, EngineWorkArea *wa, int s) { return name_of(heap, wa, wa->set_names, s); }

// Default name of column k (1-based) of a set: the parent set at that
// position, or the set itself when it is primitive.
std::string set_column_name(int32_t *heap, EngineWorkArea *wa, int s, int k) {
  int d = tvr_link_set_dim(heap, wa, s);
  return d == 0 ? set_name(heap, wa, s) : set_name(heap, wa, parent_of(heap, wa, s, k));
}

std::string model_title(int32_t *heap, EngineWorkArea *wa) {
  const CompileState &cs = wa->compile;
  if (cs.titleBlock <= 0 || cs.titleLength <= 0) return {};
  EngineHeapLock lock;
  const char *t = reinterpret_cast<const char *>(tvr_block(heap, wa, cs.titleBlock));
  std::string title(t, size_t(cs.titleLength));
  while (!title.empty() && (title.back() == ' ' || title.back() == '\0')) title.pop_back();
  return title;
}

bool arg_given(const std::vector<std::string> &args, size_t k) { return k < args.size() && !args[k].empty(); }

}  // namespace

// ---- Shared pieces -----------------------------------------------------------------------

std::vector<std::string> tvr_link_args_read(int32_t *heap, EngineWorkArea *wa, int endsBlock, int textBlock,
                                            int count) {
  std::vector<std::string> args;
  if (count <= 0 || endsBlock <= 0 || textBlock <= 0) return args;
  EngineHeapLock lock;
  const int32_t *ends = tvr_block(heap, wa, endsBlock);
  const char *text = reinterpret_cast<const char *>(tvr_block(heap, wa, textBlock));
  int64_t textRoom = wa->blk_length[textBlock] * 4;
  int prev = 0;
  for (int k = 0; k < count; ++k) {
    int end = ends[k];
    if (end < prev + 1 || end > textRoom) end = prev + 1;  // an end that cannot be: an empty argument
    // The argument runs to its NUL (or the recorded end, whichever comes first).
    std::string a(text + prev, size_t(end - prev - 1));
    size_t nul = a.find('\0');
    if (nul != std::string::npos) a.resize(nul);
    args.push_back(a);
    prev = end;
  }
  return args;
}

bool tvr_link_args_write(int32_t *heap, EngineWorkArea *wa, const std::vector<std::string> &args, int &endsBlock,
                         int &textBlock, int &count, int &endsSize, int &textSize) {
  int64_t chars = 0;
  for (const std::string &a : args) chars += int64_t(a.size()) + 1;
  if (chars >= kTvrMaxInt) return false;
  int nEnds = std::max<int>(1, int(args.size())), nText = int(std::max<int64_t>(chars, 1));
  int ends = 0, text = 0, status = 0;
  setblk_(2, nEnds, heap, wa, ends, status);
  if (status != 0 || ends <= 0) return false;
  setblk_(1, nText, heap, wa, text, status);
  if (status != 0 || text <= 0) {
    rlsblk_(wa, ends);
    return false;
  }
  {
    EngineHeapLock lock;
    int32_t *e = tvr_block(heap, wa, ends);
    char *t = reinterpret_cast<char *>(tvr_block(heap, wa, text));
    int pos = 0;
    for (size_t k = 0; k < args.size(); ++k) {
      std::memcpy(t + pos, args[k].data(), args[k].size());
      pos += int(args[k].size());
      t[pos++] = '\0';
      e[k] = pos;
    }
  }
  if (endsBlock > 0) rlsblk_(wa, endsBlock);
  if (textBlock > 0) rlsblk_(wa, textBlock);
  endsBlock = ends;
  textBlock = text;
  count = int(args.size());
  endsSize = nEnds;
  textSize = nText;
  return true;
}

bool tvr_link_args_from_blocks(int32_t *heap, EngineWorkArea *wa, const int *blocks, int argCount, int &endsBlock,
                               int &textBlock, int &count, int &endsSize, int &textSize) {
  std::vector<std::string> args;
  {
    EngineHeapLock lock;
    for (int k = 0; k < argCount; ++k) {
      int h = blocks[k];
      if (h <= 0 || h > kTvrHandleLimit || wa->blk_start[h] <= 0) {
        args.emplace_back();
        continue;
      }
      const char *t = reinterpret_cast<const char *>(tvr_block(heap, wa, h));
      size_t room = size_t(wa->blk_length[h]) * 4;
      args.emplace_back(t, strnlen(t, room));
    }
  }
  endsBlock = textBlock = count = endsSize = textSize = 0;
  return tvr_link_args_write(heap, wa, args, endsBlock, textBlock, count, endsSize, textSize);
}

std::string tvr_link_object_name(int32_t *heap, EngineWorkArea *wa, int itemType, int index) {
  if (itemType >= 0 && itemType <= 3) return name_of(heap, wa, wa->scalar_names, index);
  if (itemType >= 4 && itemType <= 7) return name_of(heap, wa, wa->attr_names, index);
  if (itemType >= 8 && itemType <= 11) return name_of(heap, wa, wa->row_names, index);
  if (itemType == kItemSet) return name_of(heap, wa, wa->set_names, index);
  return {};
}

int tvr_link_set_dim(int32_t *heap, EngineWorkArea *wa, int s) {
  if (s < 1 || s > wa->set_count) return 0;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  return st.sf(&SetTable::parent_start, s + 1) - st.sf(&SetTable::parent_start, s);
}

bool getopenwbname_(EngineWorkArea *wa, char *name, int room) {
  if (room <= 0) return false;
  name[0] = '\0';
  if (xlxinit_(wa) == 0) return false;
  tvr_sheet_backend().active_workbook(wa->sheet_link_state, name, room);
  name[room - 1] = '\0';
  return name[0] != '\0';
}

// ---- Spreadsheet lists -----------------------------------------------------------------

void ssargs4_(int32_t *heap, EngineWorkArea *wa, int mode, int n, int &endsBlock, int &textBlock, int &ntxtlit,
              int &endsSize, int &textSize, const int *objects, const int *itemTypes, const int *aux,
              const int *shapes, LinkEntries &entries, int &entryCount, int &status) {
  status = 0;
  entries = LinkEntries{};
  entryCount = 0;
  // One entry per object; a set entry marked 5 stands for the d columns of its set.
  for (int i = 0; i < n; ++i) {
    if (itemTypes[i] == kItemSet && shapes[i] == 5) {
      int d = tvr_link_set_dim(heap, wa, aux[i]);
      entries.object.push_back(aux[i]);
      entries.itemType.push_back(kItemSet);
      entries.width.push_back(std::max(1, d));
      i += std::max(0, d - 1);
    } else {
      entries.object.push_back(objects[i]);
      entries.itemType.push_back(itemTypes[i]);
      entries.width.push_back(1);
    }
  }
  const int g = int(entries.object.size());
  std::vector<std::string> args = tvr_link_args_read(heap, wa, endsBlock, textBlock, ntxtlit);
  if (wa->debug_level > 3)
    for (const std::string &a : args) trace(wa, " ON ENTRY-> " + a);
  if (args.empty()) args.emplace_back();
  if (args[0].empty()) {
    char book[kTvrMaxLine + 1];
    if (!getopenwbname_(wa, book, sizeof book)) {
      status = 4;
      return;
    }
    args[0] = book;
    if (wa->debug_level > 3)
      for (const std::string &a : args) trace(wa, " ON ENTRY->" + a);
  }
  const int given = int(args.size());
  std::vector<std::string> out{args[0]};
  if (given == 2 && g >= 2) {
    // One range for several objects: split it into one sub-range per entry.
    if (mode == -1)
      for (int i = 1; i < n; ++i)
        if (itemTypes[i] == kItemSet && shapes[i] == 5) {
          status = 2;
          return;
        }
    const SheetBackend &be = tvr_sheet_backend();
    if (xlxinit_(wa) == 0) {
      status = 6;
      return;
    }
    tvr_link_set_text(link_text_arg(wa), args[0]);
    if (!be.open_file(wa->sheet_link_state, args[0].c_str())) {
      status = 7;
      return;
    }
    tvr_link_set_text(link_text_arg2(wa), args[1]);
    char sheet[kTvrMaxLine + 1] = {};
    int rows = 0, firstColumn = 0, firstRow = 0, columns = 0;
    int rc = be.range_info(wa->sheet_link_state, args[1].c_str(), sheet, sizeof sheet - 1, rows, firstColumn,
                           firstRow, columns);
    if (rc != 0) {
      status = rc == 5 ? 8 : 6;
      return;
    }
    if (columns != n) {
      wa->MessageInt1 = n;
      status = 9;
      return;
    }
    for (int k = 0; k < g; ++k) {
      char sub[kTvrMaxLine + 1] = {};
      if (!be.build_range(wa->sheet_link_state, sheet, rows, firstColumn, firstRow, entries.width[k], sub,
                          sizeof sub - 1)) {
        status = 6;
        return;
      }
      firstColumn += entries.width[k];
      out.emplace_back(sub);
    }
  } else {
    if (given != g + 1 && given != n + 1 && given != 1) {
      status = 2;
      return;
    }
    // One range per entry, or per object column; an empty one takes the
    // object's own name. (No width check: any entry may take a default name.)
    const bool perColumn = given == n + 1 && given != g + 1;
    const int ranges = perColumn ? n : g;
    for (int k = 1; k <= ranges; ++k) {
      if (arg_given(args, size_t(k))) {
        out.push_back(args[size_t(k)]);
        continue;
      }
      int type = perColumn ? itemTypes[k - 1] : entries.itemType[size_t(k - 1)];
      int object = perColumn ? objects[k - 1] : entries.object[size_t(k - 1)];
      if (type == kItemIndexValue) {
        status = 5;
        return;
      }
      out.push_back(tvr_link_object_name(heap, wa, type, object));
    }
  }
  if (!tvr_link_args_write(heap, wa, out, endsBlock, textBlock, ntxtlit, endsSize, textSize)) {
    status = 1;
    return;
  }
  entryCount = g;
  if (wa->debug_level > 1) trace_list(wa, " LEAVING SSARGS, NTXTLIT = ", out);
}

void ssargs_(int32_t *heap, EngineWorkArea *wa, int setMode, int n, int &endsBlock, int &textBlock, int &ntxtlit,
             int &endsSize, int &textSize, const int *objects, const int *, int, int &status) {
  status = 0;
  if (setMode < 1 || setMode > n) {
    status = 2;
    return;
  }
  const int s = objects[setMode - 1];
  const int g = std::max(1, tvr_link_set_dim(heap, wa, s));
  std::vector<std::string> args = tvr_link_args_read(heap, wa, endsBlock, textBlock, ntxtlit);
  if (args.empty()) {
    char book[kTvrMaxLine + 1];
    if (!getopenwbname_(wa, book, sizeof book)) {
      status = 6;
      return;
    }
    args.emplace_back(book);
  }
  const int given = int(args.size());
  if (given != 1 && given != 2 && given != g + 1) {
    status = 2;
    return;
  }
  std::vector<std::string> out{args[0]};
  if (given == 2) {
    out.push_back(args[1]);
  } else if (given == 1) {
    out.push_back(set_name(heap, wa, s));
  } else {
    for (int k = 1; k <= g; ++k) out.push_back(arg_given(args, size_t(k)) ? args[size_t(k)] : set_name(heap, wa, s));
  }
  if (!tvr_link_args_write(heap, wa, out, endsBlock, textBlock, ntxtlit, endsSize, textSize)) {
    status = 1;
    return;
  }
  if (wa->debug_level > 1) trace_list(wa, " LEAVING SSARGS, NTXTLIT = ", out);
}

// ---- Database lists ---------------------------------------------------------------------

namespace {

enum class DbList { Write, Read, Compiler };

void db_list(int32_t *heap, EngineWorkArea *wa, DbList kind, int mode, int commonSet, int n, int &endsBlock,
             int &textBlock, int &ntxtlit, int &endsSize, int &textSize, const int *objects, const int *itemTypes,
             int &sourcePos, int &tablePos, int &columnPos, int &columns, int &status) {
  status = 0;
  const int noRoom = 2;
  // Columns: each names a set column (set, position) or another object (index).
  struct Column {
    int object, itemType, position;
  };
  std::vector<Column> cols;
  if (mode == 1) {
    int s = n > 0 ? objects[0] : 0;
    for (int k = 1; k <= std::max(1, tvr_link_set_dim(heap, wa, s)); ++k) cols.push_back({s, kItemSet, k});
  } else {
    for (int i = 0; i < n; ++i) {
      if (kind == DbList::Write && itemTypes[i] == kItemSet) {
        for (int k = 1; k <= std::max(1, tvr_link_set_dim(heap, wa, objects[i])); ++k)
          cols.push_back({objects[i], kItemSet, k});
      } else {
        cols.push_back({objects[i], itemTypes[i], 1});
      }
    }
  }
  const int c = int(cols.size());
  std::vector<std::string> args = tvr_link_args_read(heap, wa, endsBlock, textBlock, ntxtlit);
  const int given = int(args.size());
  if (given >= 3 && given != c + 2) {
    status = 1;
    return;
  }
  std::vector<std::string> out;
  // Data source: the first argument, else the model's title.
  if (arg_given(args, 0)) {
    out.push_back(args[0]);
  } else {
    std::string title = model_title(heap, wa);
    if (title.empty() && kind == DbList::Write) {
      status = 1;
      return;
    }
    out.push_back(title);
  }
  // Table: the second argument, else a set's name.
  if (arg_given(args, 1)) {
    out.push_back(args[1]);
  } else {
    int s = 0;
    if (mode == 1) {
      s = n > 0 ? objects[0] : 0;
    } else if (kind == DbList::Read) {
      s = commonSet;
    } else {
      for (int i = 0; i < n && s == 0; ++i) {
        if (itemTypes[i] == kItemSet) s = objects[i];
        else if (itemTypes[i] >= 4 && itemTypes[i] <= 7) s = attr_set(heap, wa, objects[i]);
        if (kind == DbList::Compiler) break;
      }
    }
    if (s < 1 || s > wa->set_count) {
      if (kind == DbList::Write) {
        status = 1;
        return;
      }
      out.emplace_back();
    } else {
      out.push_back(set_name(heap, wa, s));
    }
  }
  // Columns: the given names, else defaults; a write compares the lengths of
  // the objects that take a default.
  const bool scalarNames = n > 0 && itemTypes[0] >= 0 && itemTypes[0] <= 3;
  int commonLength = -1;
  for (int k = 1; k <= c; ++k) {
    const Column &col = cols[size_t(k - 1)];
    if (arg_given(args, size_t(k + 1))) {
      out.push_back(args[size_t(k + 1)]);
      continue;
    }
    int length = -1;
    if (col.itemType == kItemSet) {
      out.push_back(set_column_name(heap, wa, col.object, col.position));
      length = member_count(heap, wa, col.object);
    } else if (kind == DbList::Write) {
      if (col.itemType == kItemIndexValue) {
        status = 4;
        return;
      }
      out.push_back(tvr_link_object_name(heap, wa, col.itemType, col.object));
      if (col.itemType <= 3) length = 1;
      else if (col.itemType <= 7) length = member_count(heap, wa, attr_set(heap, wa, col.object));
    } else {
      out.push_back(tvr_link_object_name(heap, wa, scalarNames ? 0 : 4, col.object));
    }
    if (kind == DbList::Write && length > 0) {
      if (commonLength >= 0 && commonLength != length) {
        status = 3;
        return;
      }
      commonLength = length;
    }
  }
  if (!tvr_link_args_write(heap, wa, out, endsBlock, textBlock, ntxtlit, endsSize, textSize)) {
    status = noRoom;
    return;
  }
  sourcePos = 1;
  tablePos = int(out[0].size()) + 2;
  columnPos = tablePos + int(out[1].size()) + 1;
  columns = c;
  if (wa->debug_level >= 4)
    trace_list(wa, kind == DbList::Write ? " LEAVING ODBCARG3, NTXTLIT = " : " LEAVING ODBCARGS, NTXTLIT = ", out);
}

}  // namespace

void odbcarg3_(int32_t *heap, EngineWorkArea *wa, int mode, int n, int &endsBlock, int &textBlock, int &ntxtlit,
               int &endsSize, int &textSize, const int *objects, const int *itemTypes, int &sourcePos,
               int &tablePos, int &columnPos, int &columns, int &status) {
  db_list(heap, wa, DbList::Write, mode, 0, n, endsBlock, textBlock, ntxtlit, endsSize, textSize, objects, itemTypes,
          sourcePos, tablePos, columnPos, columns, status);
}

void odbcargs_(int32_t *heap, EngineWorkArea *wa, int mode, int n, int &endsBlock, int &textBlock, int &ntxtlit,
               int &endsSize, int &textSize, const int *objects, const int *itemTypes, int &sourcePos,
               int &tablePos, int &columnPos, int &columns, int &status) {
  db_list(heap, wa, DbList::Compiler, mode, 0, n, endsBlock, textBlock, ntxtlit, endsSize, textSize, objects,
          itemTypes, sourcePos, tablePos, columnPos, columns, status);
}

void odbcarg2_(int32_t *heap, EngineWorkArea *wa, int mode, int columnMode, int commonSet, int &n, int &endsBlock,
               int &textBlock, int &ntxtlit, int &endsSize, int &textSize, int *objects, int *itemTypes,
               int &sourcePos, int &tablePos, int &columnPos, int &columns, int &status) {
  if (mode != 1) {
    // Mode 0 gives columns to the objects that are not sets, mode 2 to the sets.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
      bool isSet = itemTypes[i] == kItemSet;
      if (isSet == (columnMode == 2)) {
        objects[kept] = objects[i];
        itemTypes[kept] = itemTypes[i];
        ++kept;
      }
    }
    n = kept;
  }
  db_list(heap, wa, DbList::Read, mode, commonSet, n, endsBlock, textBlock, ntxtlit, endsSize, textSize, objects,
          itemTypes, sourcePos, tablePos, columnPos, columns, status);
}
