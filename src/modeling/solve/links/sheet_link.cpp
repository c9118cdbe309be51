// The spreadsheet link: @OLE on the right of a data statement reads named
// workbook ranges into sets, attributes and scalars; on the left it writes a
// list of objects (through the spreadsheet export manager) or the items of an
// output expression list. Every workbook operation goes through the
// spreadsheet back end's table.
#include <algorithm>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/links/backend_links.h"

namespace {

constexpr int kItemSet = 12;
constexpr int kKindAttribute = -16005;
constexpr int kKindScalar = -16003;
constexpr int kNameBuffer = 100;   // names the first read of a range has room for
constexpr int kValueBuffer = 100;  // numbers the first read of a range has room for
constexpr int kMaxGrowCalls = 8;
constexpr int64_t kImplicitMemberLimit = 33554431;

// Arguments of a call as one list in heap blocks, released on every path.
struct ArgList {
  int32_t *heap;
  EngineWorkArea *wa;
  int ends = 0, text = 0, count = 0, endsSize = 0, textSize = 0;
  ~ArgList() {
    rlsblk_(wa, ends);
    rlsblk_(wa, text);
  }
  std::vector<std::string> read() const { return tvr_link_args_read(heap, wa, ends, text, count); }
};

// Defines one set from its names; the reader's status for loadset_'s result.
int store_set(int32_t *heap, EngineWorkArea *wa, int s, const std::vector<std::string> &names) {
  static const int kStatus[] = {0, 1, 17, 18, 19, 16, 20};
  int result = loadset_(heap, wa, s, names, 0, names.size());
  return result >= 0 && result <= 6 ? kStatus[result] : 20;
}

}  // namespace

// ---- Reader -----------------------------------------------------------------------------

void excelread_(int32_t *heap, EngineWorkArea *wa, const int *objectsAndArgs, const int *kinds, int n, int argCount,
                int storeMode, int &status) {
  status = 0;
  if (n <= 0) {
    status = 2;
    return;
  }
  std::vector<int> objects(static_cast<size_t>(n)), types(static_cast<size_t>(n)), aux(static_cast<size_t>(n), 0), shapes(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    objects[size_t(i)] = objectsAndArgs[i];
    if (kinds[i] == kKindAttribute) {
      types[size_t(i)] = 4;
    } else if (kinds[i] == kKindScalar) {
      types[size_t(i)] = 0;
    } else {
      types[size_t(i)] = kItemSet;
      aux[size_t(i)] = objects[size_t(i)];
      shapes[size_t(i)] = tvr_link_set_dim(heap, wa, objects[size_t(i)]) > 0 ? 4 : 5;
    }
  }
  ArgList args{heap, wa};
  if (!tvr_link_args_from_blocks(heap, wa, objectsAndArgs + n, argCount, args.ends, args.text, args.count,
                                 args.endsSize, args.textSize)) {
    status = 1;
    return;
  }
  LinkEntries entries;
  int g = 0;
  ssargs4_(heap, wa, -1, n, args.ends, args.text, args.count, args.endsSize, args.textSize, objects.data(),
           types.data(), aux.data(), shapes.data(), entries, g, status);
  if (status != 0) return;
  const std::vector<std::string> list = args.read();
  const bool oneRangePerEntry = args.count == g + 1;

  const SheetBackend &be = tvr_sheet_backend();
  if (xlxinit_(wa) == 0) {
    status = 6;
    return;
  }
  tvr_link_set_text(link_text_arg(wa), list[0]);
  if (!be.open_file(wa->sheet_link_state, list[0].c_str())) {
    status = 7;
    return;
  }
  // What each object read: its names (a set) or its numbers.
  std::vector<std::vector<std::string>> setNames(static_cast<size_t>(n));
  std::vector<std::vector<double>> values(static_cast<size_t>(n));
  size_t nextRange = 1;
  for (int i = 0; i < n; ++i) {
    const bool isSet = types[size_t(i)] == kItemSet;
    const int d = shapes[size_t(i)] == 4 ? std::max(1, tvr_link_set_dim(heap, wa, objects[size_t(i)])) : 1;
    const int rangesOfEntry = shapes[size_t(i)] == 4 && !oneRangePerEntry ? d : 1;
    int firstCount = -1;
    for (int col = 0; col < rangesOfEntry; ++col) {
      if (nextRange >= list.size()) {
        status = 2;
        return;
      }
      const std::string range = list[nextRange++];
      tvr_link_set_text(link_text_arg2(wa), range);
      if (isSet) {
        std::vector<char> names(size_t(kNameBuffer) * kTvrNameLength, ' ');
        int count = 0, rc = 0;
        for (int call = 0; call < kMaxGrowCalls; ++call) {
          rc = be.get_set(wa->sheet_link_state, range.c_str(), names.data(), int(names.size() / kTvrNameLength),
                          kTvrNameLength, count);
          if (rc != 8 || count <= int(names.size() / kTvrNameLength)) break;
          names.assign(size_t(count) * kTvrNameLength, ' ');
        }
        if (rc == 7) status = 14;
        else if (rc == 5) status = 8;
        else if (rc != 0) status = 6;
        if (status != 0) return;
        count = std::clamp(count, 0, int(names.size() / kTvrNameLength));
        // Empty cells give no member.
        std::vector<std::string> column;
        for (int k = 0; k < count; ++k) {
          char name[kTvrNameLength + 1];
          std::memcpy(name, names.data() + int64_t(k) * kTvrNameLength, kTvrNameLength);
          int len = kTvrNameLength;
          while (len > 0 && (name[len - 1] == ' ' || name[len - 1] == '\0')) --len;
          if (len == 0) continue;
          std::string typed(name, size_t(len));
          int unchanged = 0;
          if (fixaname_(name, len, 0, unchanged) != kTvrTrue) {
            tvr_link_set_text(link_text_arg2(wa), typed.substr(0, 132));
            status = 11;
            return;
          }
          column.emplace_back(name, size_t(len));
        }
        if (firstCount >= 0 && int(column.size()) != firstCount) {
          status = 12;
          return;
        }
        if (firstCount < 0) firstCount = int(column.size());
        std::vector<std::string> &all = setNames[size_t(i)];
        if (rangesOfEntry == 1) {
          all.insert(all.end(), column.begin(), column.end());
        } else {
          // Column col of member j goes to position (j-1)*d + col.
          all.resize(size_t(firstCount) * size_t(d));
          for (size_t j = 0; j < column.size(); ++j) all[j * size_t(d) + size_t(col)] = column[j];
        }
      } else {
        std::vector<double> buffer(kValueBuffer);
        int count = 0, cells = 0, leftOut = 0, rc = 0;
        for (int call = 0; call < kMaxGrowCalls; ++call) {
          rc = be.get_values(wa->sheet_link_state, range.c_str(), buffer.data(), int(buffer.size()), count, cells,
                             leftOut);
          if (rc != 0 || !(cells >= int(buffer.size()) && leftOut > 0)) break;
          buffer.assign(size_t(std::max(cells + 1, 1024)), 0.0);
        }
        if (rc == 5) {
          status = 8;
          return;
        }
        if (rc != 0) {
          wa->MessageInt1 = 3;
          status = 10;
          return;
        }
        count = std::clamp(count, 0, int(buffer.size()));
        values[size_t(i)].insert(values[size_t(i)].end(), buffer.begin(), buffer.begin() + count);
      }
    }
    // A derived set's columns are the next d-1 entries of a per-column list.
    (void)d;
  }
  // Sets first, so an attribute read with its set sees the new members.
  for (int i = 0; i < n; ++i) {
    if (types[size_t(i)] != kItemSet) continue;
    const int s = objects[size_t(i)];
    const int d = std::max(1, tvr_link_set_dim(heap, wa, s));
    const int m = int(setNames[size_t(i)].size());
    if (m % d != 0) {
      tvr_link_set_text(link_text_arg2(wa), tvr_link_object_name(heap, wa, kItemSet, s));
      wa->MessageInt1 = m;
      wa->MessageInt2 = (m / d + 1) * d;
      status = 15;
      return;
    }
    if (int rc = store_set(heap, wa, s, setNames[size_t(i)])) {
      status = rc;
      return;
    }
  }
  for (int i = 0; i < n; ++i) {
    if (types[size_t(i)] == kItemSet) continue;
    const int o = objects[size_t(i)];
    const int m = int(values[size_t(i)].size());
    const bool scalar = types[size_t(i)] == 0;
    int expected = 1;
    if (!scalar) {
      int s = 0, first = 0, stride = 0;
      if (!tvr_link_attr_layout(heap, wa, o, s, first, stride)) {
        status = 2;
        return;
      }
      expected = getsetlength_(heap, wa, s);
      if (expected == 0) {
        if (allocset_(heap, wa, s) != 0) {
          wa->MessageInt1 = s;
          status = 16;
          return;
        }
        expected = getsetlength_(heap, wa, s);
      }
      if (expected == 0) {
        // A set without members takes the members 1 to m.
        if (int64_t(wa->member_names.count) + m >= kImplicitMemberLimit) {
          status = 21;
          return;
        }
        if (gendefprimset_(heap, wa, s, m) != 0) {
          wa->MessageInt1 = s;
          status = 16;
          return;
        }
        expected = getsetlength_(heap, wa, s);
      }
    }
    if (m != expected) {
      tvr_link_set_text(link_text_arg2(wa), tvr_link_object_name(heap, wa, types[size_t(i)], o));
      wa->MessageInt1 = m;
      wa->MessageInt2 = expected;
      status = 15;
      return;
    }
    // The read goes on whatever a store answers.
    if (scalar) putval_(heap, wa, o, values[size_t(i)][0], storeMode);
    else loadattr_(heap, wa, o, values[size_t(i)].data(), m, storeMode);
  }
}

// ---- Writers ----------------------------------------------------------------------------

namespace {

// Output items to ranges: range r takes items r, r+R, r+2R, ...
int write_output_items(EngineWorkArea *wa, const std::vector<std::string> &args) {
  const EvalOutputList &items = wa->eval_output;
  const int R = int(args.size()) - 1;
  if (R < 1 || items.itemCount <= 0 || items.itemCount % R != 0) {
    wa->MessageInt0 = 0;
    wa->MessageInt1 = 0;
    return 11;
  }
  const int p = items.itemCount / R;
  const SheetBackend &be = tvr_sheet_backend();
  if (xlxinit_(wa) == 0) return 6;
  std::string book = args[0];
  if (book.empty()) {
    char name[kTvrMaxLine + 1];
    if (!getopenwbname_(wa, name, sizeof name)) return 4;
    book = name;
  }
  tvr_link_set_text(link_text_arg(wa), book);
  if (!be.open_file(wa->sheet_link_state, book.c_str())) return 1;
  int found = 0, mismatches = 0, transferred = 0;
  std::string all;
  std::vector<int> ends;
  std::vector<int> kinds(static_cast<size_t>(p));
  std::vector<const void *> refs(static_cast<size_t>(p));
  for (int r = 0; r < R; ++r) {
    const std::string &range = args[size_t(r) + 1];
    all += range;
    ends.push_back(int(all.size()));
    for (int k = 0; k < p; ++k) {
      int item = r + k * R;
      kinds[size_t(k)] = items.itemKinds[item];
      refs[size_t(k)] = items.itemKinds[item] == 1
                            ? static_cast<const void *>(items.text + items.itemPositions[item] - 1)
                            : static_cast<const void *>(items.numbers + items.itemPositions[item] - 1);
    }
    int cells = 0, written = 0;
    int rc = be.put_mixed(wa->sheet_link_state, range.c_str(), p, kinds.data(), refs.data(), cells, written);
    tvr_link_set_text(link_text_arg2(wa), range);
    if (rc == 5) return 18;
    if (rc == 7) return 19;
    if (rc == 3) return 6;
    if (rc != 0) return 16;
    if (cells < p) {
      wa->MessageInt0 = cells;
      wa->MessageInt1 = p;
      return 17;
    }
    if (cells > 0) ++found;
    if (cells > 0 && cells != p) ++mismatches;
    transferred += written;
  }
  olerep_(wa, book.c_str(), R, all.data(), ends.data(), found, mismatches, transferred);
  return 0;
}

}  // namespace

void excelwrite_(int32_t *heap, EngineWorkArea *wa, const int *argBlocks, const int *pairs, int argCount, int n,
                 const int *indexValues, int &status) {
  status = 0;
  ArgList args{heap, wa};
  if (!tvr_link_args_from_blocks(heap, wa, argBlocks, argCount, args.ends, args.text, args.count, args.endsSize,
                                 args.textSize)) {
    status = 3;
    return;
  }
  if (n == 0) {
    const std::vector<std::string> list = args.read();
    if (list.size() < 2) {
      status = 11;
      return;
    }
    status = write_output_items(wa, list);
    return;
  }
  // The object list, with a derived set standing as one entry per column.
  std::vector<int> objects, types, aux, shapes;
  for (int i = 0; i < n; ++i) {
    int o = pairs[2 * i], t = pairs[2 * i + 1];
    int d = t == kItemSet ? tvr_link_set_dim(heap, wa, o) : 0;
    if (t == kItemSet && d > 0) {
      EngineHeapLock lock;
      TvrStore st{heap, wa};
      for (int k = 0; k < d; ++k) {
        objects.push_back(st.get(wa->sets.parent_list, st.sf(&SetTable::parent_start, o) + k));
        types.push_back(kItemSet);
        aux.push_back(o);
        shapes.push_back(5);
      }
    } else {
      objects.push_back(o);
      types.push_back(t);
      aux.push_back(t == kItemSet ? o : 0);
      shapes.push_back(t == kItemSet ? 4 : 0);
    }
  }
  LinkEntries entries;
  int g = 0, rc = 0;
  ssargs4_(heap, wa, 0, int(objects.size()), args.ends, args.text, args.count, args.endsSize, args.textSize,
           objects.data(), types.data(), aux.data(), shapes.data(), entries, g, rc);
  if (rc != 0) {
    static const int kMap[] = {0, 3, 11, 14, 4, 5, 16, 1, 18};
    status = rc >= 1 && rc <= 8 ? kMap[rc] : 10;
    return;
  }
  // Object names back to back with their ends; a special item names none.
  std::string kattr;
  std::vector<int> iatend, itemTypes;
  int numran = n;
  for (int i = 0; i < n; ++i) {
    int o = pairs[2 * i], t = pairs[2 * i + 1];
    if (o < 1 && t != 26) {
      numran = o;
      continue;
    }
    std::string name = t == 26 ? std::to_string(o) : tvr_link_object_name(heap, wa, t, o);
    if (name.empty()) {
      status = 10;
      return;
    }
    kattr += name;
    iatend.push_back(int(kattr.size()));
    itemTypes.push_back(t);
  }
  const std::vector<std::string> list = args.read();
  std::string krng;
  std::vector<int> irnend;
  for (size_t k = 1; k < list.size(); ++k) {
    krng += list[k];
    irnend.push_back(int(krng.size()));
  }
  exportx_(heap, wa, list[0].c_str(), numran, kattr.data(), int(list.size()) - 1, krng.data(), iatend.data(),
           irnend.data(), itemTypes.data(), 0, indexValues, status);
}
