// Export tables: the grid of numbers and texts that the output links build
// from a list of model objects with the quantity wanted of each (values,
// duals, ranges, bounds, names, type letters), or from one special item. The
// text writer and the host-memory link format or copy the same table. Also
// the model-data helpers the output links share: row families with their
// values, the language status code and a set streamed as text.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/solve/links/output_links.h"
#include "modeling/solve/reports/reports.h"
#include "modeling/solve/solve_driver.h"

namespace outlinks {

int set_size(int32_t *heap, EngineWorkArea *wa, int s) {
  if (s < 1 || s > wa->set_count) return 0;
  EngineHeapLock lock;
  return SolveHeap{heap, wa}.iget(wa->sets.member_count, s);
}

int set_dimension(int32_t *heap, EngineWorkArea *wa, int s) {
  int d = numberofdindices_(heap, wa, s);
  return d < 1 ? 1 : d;
}

int set_primitive(int32_t *heap, EngineWorkArea *wa, int s, int i) {
  if (isprim_(heap, wa, s)) return s;
  EngineHeapLock lock;
  SolveHeap h{heap, wa};
  return h.iget(wa->sets.prim_list, h.iget(wa->sets.prim_start, s) + i);
}

std::string list_name(int32_t *heap, EngineWorkArea *wa, const NameHashTable &t, int k) {
  if (k < 1 || k > t.count || t.names <= 0) return {};
  EngineHeapLock lock;
  const char *p = reinterpret_cast<const char *>(tvr_block(heap, wa, t.names)) + int64_t(k - 1) * kTvrNameLength;
  int n = kTvrNameLength;
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
  return std::string(p, size_t(n));
}

std::string member_name(int32_t *heap, EngineWorkArea *wa, int s, int m) {
  char text[kTvrNameLength + 8];
  int room = sizeof text;
  getsetmembername_(heap, wa, s, m, room, text);
  int n = 0;
  while (n < int(sizeof text) && text[n] && text[n] != ' ') ++n;
  return std::string(text, size_t(n));
}

std::vector<std::string> member_names(int32_t *heap, EngineWorkArea *wa, int s, int m) {
  std::vector<std::string> out;
  if (isprim_(heap, wa, s)) {
    out.push_back(member_name(heap, wa, s, m));
    return out;
  }
  int tuple[kTvrMaxDim] = {};
  int d = getderivedsetelement_(heap, wa, s, m, tuple);
  for (int i = 0; i < d; ++i) out.push_back(member_name(heap, wa, set_primitive(heap, wa, s, i), tuple[i]));
  return out;
}

int attr_length(int32_t *heap, EngineWorkArea *wa, int a) {
  if (a < 1 || a > wa->attribute_count) return 0;
  int s = 0;
  {
    EngineHeapLock lock;
    s = SolveHeap{heap, wa}.iget(wa->attr_set_block, a);
  }
  return set_size(heap, wa, s);
}

int attr_variable(int32_t *heap, EngineWorkArea *wa, int a, int r) {
  EngineHeapLock lock;
  SolveHeap h{heap, wa};
  int s = h.iget(wa->attr_set_block, a);
  int first = h.iget(wa->sets.attr_start, s), count = h.iget(wa->sets.attr_start, s + 1) - first;
  return h.iget(wa->sets.attr_base, s) + (a - first) + (r - 1) * count;
}

std::string variable_name(int32_t *heap, EngineWorkArea *wa, int v, int room) {
  std::string text(size_t(room), ' ');
  int n = room;
  vdx2nh_(heap, wa, v, text.data(), n);
  text.resize(size_t(std::clamp(n, 0, room)));
  return text;
}

std::string row_name(int32_t *heap, EngineWorkArea *wa, int r, int room) {
  std::string text(size_t(room), ' ');
  int n = room;
  rdx2nh_(heap, wa, r, text.data(), n);
  text.resize(size_t(std::clamp(n, 0, room)));
  return text;
}

double var_double(int32_t *heap, EngineWorkArea *wa, int block, int v) {
  EngineHeapLock lock;
  return block > 0 ? SolveHeap{heap, wa}.dget(block, v) : 0.0;
}

int var_int(int32_t *heap, EngineWorkArea *wa, int block, int v) {
  EngineHeapLock lock;
  return block > 0 ? SolveHeap{heap, wa}.iget(block, v) : 0;
}

std::string item_name(int32_t *heap, EngineWorkArea *wa, int type, int ref) {
  if (type >= 0 && type <= 3) return list_name(heap, wa, wa->scalar_names, ref);
  if (type >= 4 && type <= 7) return list_name(heap, wa, wa->attr_names, ref);
  if (type >= 8 && type <= 11) return list_name(heap, wa, wa->row_names, ref);
  if (type == kItemSet) return list_name(heap, wa, wa->set_names, ref);
  if (type == kItemText) return literal_text(heap, wa, ref);
  return {};
}

}  // namespace outlinks

void vqbremv_();

using namespace outlinks;

void status_(EngineWorkArea *wa, int &code) {
  switch (wa->model_status) {
    case 1: code = 0; break;
    case 3: code = 1; break;
    case 4: code = 2; break;
    case 5: code = 4; break;
    case 6: code = 5; break;
    case 8: code = 6; break;
    case 9: code = 7; break;
    case 10: code = 8; break;
    case 11: code = 9; break;
    default: code = 3; break;
  }
}

int streamset_(int32_t *heap, EngineWorkArea *wa, int set, char separator, std::string &out) {
  out.clear();
  if (set < 1 || set > wa->set_count) return 2;
  try {
    int n = set_size(heap, wa, set);
    for (int m = 1; m <= n; ++m)
      for (const std::string &name : member_names(heap, wa, set, m)) {
        out += name;
        out += separator;
      }
  } catch (const std::bad_alloc &) {
    return 1;
  }
  return 0;
}

namespace {

// Position of engine row r in the generated model, 0 when it has none.
int row_position(int32_t *heap, EngineWorkArea *wa, int r) {
  EngineHeapLock lock;
  return wa->gen_maps.row_position > 0 ? SolveHeap{heap, wa}.iget(wa->gen_maps.row_position, r) : 0;
}

int row_family_of(int32_t *heap, EngineWorkArea *wa, int r) {
  EngineHeapLock lock;
  if (wa->row_int_block[0] <= 0 || r > wa->row_capacity) return 0;
  return SolveHeap{heap, wa}.iget(wa->row_int_block[0], r);
}

// The (set, member) pairs of row r's index tuple.
int row_index_tuple(int32_t *heap, EngineWorkArea *wa, int r, std::vector<std::pair<int, int>> *tuple) {
  EngineHeapLock lock;
  SolveHeap h{heap, wa};
  if (wa->row_start_block <= 0 || wa->row_index_block <= 0) return 0;
  int a = h.iget(wa->row_start_block, r), b = h.iget(wa->row_start_block, r + 1);
  if (a < 1 || b - 1 > wa->row_index_count || b <= a) return 0;
  int c = (b - a) / 2;
  if (tuple)
    for (int i = 0; i < c; ++i) tuple->emplace_back(h.iget(wa->row_index_block, a + i), h.iget(wa->row_index_block, a + c + i));
  return c;
}

}  // namespace

int getrownameinfo_(int32_t *heap, EngineWorkArea *wa, int family, RowFamilyInfo &info) {
  info = RowFamilyInfo{};
  if (family < 1 || family > wa->row_names.count) return 1;
  int result = 0;
  try {
    bool first = true;
    for (int r = 1; r <= wa->row_count; ++r) {
      if (row_family_of(heap, wa, r) != family) continue;
      if (first) {
        first = false;
        if (row_index_tuple(heap, wa, r, nullptr) > 32) return 3;
      }
      double slack = 0, dual = 0, up = 0, down = 0;
      getrval_(heap, wa, r, slack, dual, kTvrTrue);
      int p = row_position(heap, wa, r);
      if (p > wa->gen_maps.solved_out && p > 0) {
        if (wa->settings.DUALCO < 1) dual = 0;
        if (r == wa->gen_maps.objective_row) up = down = 1e30;
        if (r != wa->gen_maps.objective_row && wa->settings.DUALCO == 2) {
          double rowDual = 0;
          getrangerow_(heap, wa, r, 1, rowDual, up, down);
        }
      } else {
        result = 4;
      }
      info.rows.push_back(r);
      info.slack.push_back(slack);
      info.dual.push_back(dual);
      info.rangeUp.push_back(up);
      info.rangeDown.push_back(down);
    }
  } catch (const std::bad_alloc &) {
    info = RowFamilyInfo{};
    return 2;
  }
  return result;
}

int export_status_message(int status) {
  static const int kMessage[] = {0, 48, 102, 0, 140, 141, 142, 143, 184};
  return status >= 1 && status <= 8 ? kMessage[status] : 142;
}

namespace {

enum ObjectClass { kNone, kSet, kRowFamily, kAttr, kScalar, kRowNumber, kLiteral, kInteger };

struct Item {
  int type = 0;
  ObjectClass cls = kNone;
  int number = 0;          // set, family, attribute, scalar, row or integer index
  int count = 0;           // elements
  bool substituted = false;
  RowFamilyInfo rows;
  std::string text;
};

bool is_row_type(int t) { return (t >= 8 && t <= 11) || t == 14 || t == 23 || t == 24 || t == 25; }

// Text up to the first blank or NUL, at most 64 characters, upper-cased.
std::string object_name(const std::string &s) {
  size_t n = 0;
  while (n < s.size() && n < size_t(kTvrNameLength) && s[n] != ' ' && s[n] != '\0') ++n;
  std::string out = s.substr(0, n);
  for (char &c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool read_int(const std::string &s, int64_t &v) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  v = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > kTvrMaxInt) return false;
  }
  while (i < s.size() && (s[i] == ' ' || s[i] == '\0')) ++i;
  return i == s.size();
}

struct Builder {
  int32_t *heap;
  EngineWorkArea *wa;
  ExportTable &t;
  int col = 0;  // first column of the current item (0-based)

  double chop(double v) {
    chopoff_(wa, v);
    return v;
  }
  void number(int r, int c, double v) {
    size_t k = size_t(r) * size_t(t.columns) + size_t(c);
    t.cellKind[k] = 1;
    t.cellPos[k] = int64_t(t.numbers.size());
    t.numbers.push_back(chop(v));
  }
  void text(int r, int c, const std::string &s, int minWidth = 0) {
    size_t k = size_t(r) * size_t(t.columns) + size_t(c);
    t.cellKind[k] = 2;
    t.cellPos[k] = int64_t(t.text.size());
    t.text += s;
    t.text += '\0';
    t.width[size_t(c)] = std::max({t.width[size_t(c)], int(s.size()), minWidth});
  }
};

}  // namespace

void buildexporttable_(int32_t *heap, EngineWorkArea *wa, int n, const std::vector<ExportItem> &items, int flags,
                       ExportTable &table, const std::vector<int> &values, int &status) {
  table = ExportTable{};
  status = 0;
  struct BoxRemoval {
    EngineWorkArea *wa;
    int flags;
    ~BoxRemoval() {
      if (flags & 1) vqbremv_();
    }
  } box{wa, flags};
  try {
    if (n < 0) {
      if (n < -5) {
        status = 2;
        return;
      }
      double v = 0;
      switch (n) {
        case kItemStatus: {
          int code = 0;
          status_(wa, code);
          v = code;
          break;
        }
        case kItemIterations: v = wa->progress_int[kPrgIterations]; break;
        case kItemRunTime: v = clockgetruntime_(wa); break;
        case kItemBound: v = wa->objective_bound; break;
        default: v = kEngineVersionNumber; break;
      }
      table.rows = table.columns = 1;
      table.cellKind = {1};
      table.cellPos = {0};
      table.numbers = {v};
      table.width = {0};
      return;
    }
    if (int(items.size()) < n) {
      status = 2;
      return;
    }
    // First pass: the shape.
    std::vector<Item> list(static_cast<size_t>(n));
    int64_t K = -1;
    bool lookedUp = false;
    std::string previousName;
    for (int i = 0; i < n; ++i) {
      Item &it = list[size_t(i)];
      it.type = items[size_t(i)].type;
      it.text = items[size_t(i)].name;
      tvr_set_message_text(wa->ScratchText, it.text.data(), int(std::min<size_t>(it.text.size(), kTvrMaxLine)));
      table.itemColumns.push_back(1);
      if (it.type == kItemText) {
        it.cls = kLiteral;
        continue;
      }
      if (it.type == kItemNumber) {
        int64_t k = 0;
        if (!read_int(it.text, k) || k < 1 || k > int64_t(values.size())) {
          status = 2;
          return;
        }
        it.cls = kInteger;
        it.number = int(k);
        continue;
      }
      if (it.type < 0 || it.type > 25) {
        status = 2;
        return;
      }
      lookedUp = true;
      std::string name = object_name(it.text);
      int kind = 0, number = 0;
      fndnmm_(heap, wa, name.c_str(), kind, number);
      bool ok = false;
      if (kind == 1 && it.type == kItemSet) {
        it.cls = kSet;
        it.number = number;
        it.count = set_size(heap, wa, number);
        table.itemColumns.back() = set_dimension(heap, wa, number);
        ok = true;
      } else if (kind == 2 && is_row_type(it.type)) {
        int r = getrownameinfo_(heap, wa, number, it.rows);
        if (r == 1 || r == 3) {
          status = 6;
          return;
        }
        if (r == 2) {
          status = 3;
          return;
        }
        it.substituted = r == 4;
        it.cls = kRowFamily;
        it.number = number;
        it.count = int(it.rows.rows.size());
        if (it.type == kItemRowMembers && it.count > 0)
          table.itemColumns.back() = std::max(1, row_index_tuple(heap, wa, it.rows.rows[0], nullptr));
        ok = true;
      } else if (kind == 4 && ((it.type >= 4 && it.type <= 7) || (it.type >= 15 && it.type <= 18) || it.type == 25)) {
        it.cls = kAttr;
        it.number = number;
        it.count = attr_length(heap, wa, number);
        ok = true;
      } else if (kind == 5 && ((it.type >= 0 && it.type <= 3) || (it.type >= 19 && it.type <= 22) || it.type == 25)) {
        it.cls = kScalar;
        it.number = number;
        it.count = 1;
        ok = true;
      } else if (kind == 0 || kind == 3) {
        // A row named by its number, when it has no name of its own.
        int64_t r = 0;
        if (is_row_type(it.type) && read_int(name, r) && r >= 1 && r <= wa->row_count &&
            row_family_of(heap, wa, int(r)) == 0) {
          it.cls = kRowNumber;
          it.number = int(r);
          it.count = 1;
          ok = true;
        }
      }
      if (!ok) {
        status = 2;
        return;
      }
      if (it.count != 0) {
        if (K < 0) {
          K = it.count;
        } else if (it.count != K) {
          std::string both = " " + object_name(previousName) + "   " + name;
          tvr_set_message_text(wa->MessageText1, both.data(), int(std::min<size_t>(both.size(), kTvrMaxLine)));
          tvr_set_message_text(wa->MessageText2, both.data(), int(std::min<size_t>(both.size(), kTvrMaxLine)));
          status = 7;
          return;
        }
      }
      previousName = it.text;
    }
    for (int c : table.itemColumns) table.columns += c;
    table.rows = K > 0 ? int(K) : (lookedUp ? 0 : 1);
    size_t cells = size_t(table.rows) * size_t(table.columns);
    table.cellKind.assign(cells, 1);
    table.cellPos.assign(cells, 0);
    table.width.assign(size_t(table.columns), 0);
    table.numbers.reserve(cells);

    // Second pass: the cells.
    Builder b{heap, wa, table};
    const double inf = wa->engine_infinity > 0 ? wa->engine_infinity : kTvrHuge;
    for (int i = 0; i < n; ++i) {
      Item &it = list[size_t(i)];
      const int c = b.col;
      b.col += table.itemColumns[size_t(i)];
      if (it.cls == kLiteral) {
        // One text shared by every row.
        int64_t pos = int64_t(table.text.size());
        table.text += it.text;
        table.text += '\0';
        table.width[size_t(c)] = std::max(table.width[size_t(c)], int(it.text.size()));
        for (int r = 0; r < table.rows; ++r) {
          size_t k = size_t(r) * size_t(table.columns) + size_t(c);
          table.cellKind[k] = 2;
          table.cellPos[k] = pos;
        }
        continue;
      }
      if (it.cls == kInteger) {
        for (int r = 0; r < table.rows; ++r) b.number(r, c, values[size_t(it.number - 1)]);
        continue;
      }
      for (int r = 0; r < table.rows; ++r) {
        int v = it.cls == kAttr ? attr_variable(heap, wa, it.number, r + 1) : it.cls == kScalar ? it.number : 0;
        int row = it.cls == kRowFamily ? it.rows.rows[size_t(r)] : it.cls == kRowNumber ? it.number : 0;
        int kind = v > 0 ? var_int(heap, wa, wa->var_kind_block, v) : 0;
        switch (it.type) {
          case 0: case 4:
            b.number(r, c, var_double(heap, wa, wa->var_value_block, v));
            break;
          case 1: case 5:
            if (wa->settings.DUALCO < 1) {
              status = 4;
              return;
            }
            b.number(r, c, var_double(heap, wa, wa->var_redcost_block, v));
            break;
          case 2: case 3: case 6: case 7:
            if (kind >= 4) {
              b.number(r, c, 1e30);
            } else {
              if (wa->settings.DUALCO != 2 || wa->num_int_vars != 0) {
                status = 8;
                return;
              }
              double reduced = 0, up = 1e30, down = 1e30;
              getrangevar_(heap, wa, v, 1, reduced, up, down);
              b.number(r, c, (it.type == 2 || it.type == 6) ? up : down);
            }
            break;
          case 8: case 9: {
            if (it.type == 9 && wa->settings.DUALCO < 1) {
              status = 4;
              return;
            }
            double slack = 0, dual = 0;
            if (it.cls == kRowFamily) {
              slack = it.rows.slack[size_t(r)];
              dual = it.rows.dual[size_t(r)];
            } else {
              getrval_(heap, wa, row, slack, dual, kTvrTrue);
            }
            b.number(r, c, it.type == 8 ? slack : dual);
            break;
          }
          case 10: case 11:
            // A row named by its number has no family blocks to read ranges
            // from, and this engine keeps no per-row range blocks: range
            // analysis is not available for it.
            if (it.cls == kRowNumber) {
              status = 8;
              return;
            }
            if (it.substituted) {
              status = 5;
              return;
            }
            if (wa->settings.DUALCO != 2) {
              status = 8;
              return;
            }
            b.number(r, c, it.type == 10 ? it.rows.rangeUp[size_t(r)] : it.rows.rangeDown[size_t(r)]);
            break;
          case 12: {
            std::vector<std::string> names = member_names(heap, wa, it.number, r + 1);
            for (int j = 0; j < table.itemColumns[size_t(i)]; ++j)
              b.text(r, c + j, j < int(names.size()) ? names[size_t(j)] : std::string());
            break;
          }
          case 14: {
            int cols = table.itemColumns[size_t(i)];
            if (it.cls == kRowNumber) {
              b.text(r, c, std::to_string(row));
              for (int j = 1; j < cols; ++j) b.text(r, c + j, "");
              break;
            }
            std::vector<std::pair<int, int>> tuple;
            row_index_tuple(heap, wa, row, &tuple);
            if (tuple.empty()) {
              b.text(r, c, row_name(heap, wa, row, kTvrMaxLine));
              for (int j = 1; j < cols; ++j) b.text(r, c + j, "");
            } else {
              for (int j = 0; j < cols; ++j)
                b.text(r, c + j,
                       j < int(tuple.size()) ? member_name(heap, wa, tuple[size_t(j)].first, tuple[size_t(j)].second)
                                             : std::string());
            }
            break;
          }
          case 15: case 19: case 16: case 20: {
            double lo = var_double(heap, wa, wa->var_lower_bound_block > 0 ? wa->var_lower_bound_block : wa->elem_lower_block, v);
            double up = var_double(heap, wa, wa->var_upper_bound_block > 0 ? wa->var_upper_bound_block : wa->elem_upper_block, v);
            bool free = up <= -inf && lo == 0;
            bool lower = it.type == 15 || it.type == 19;
            b.number(r, c, lower ? (free ? -inf : lo) : (free ? inf : up));
            break;
          }
          case 17: case 21:
            b.text(r, c, var_int(heap, wa, wa->var_integer_block, v) == 1 ? "I" : "C", 1);
            break;
          case 18: case 22: {
            const char *letter = "L";
            if (kind >= 4) {
              letter = "F";
            } else {
              int p = var_int(heap, wa, wa->gen_maps.var_position, v) - wa->gen_maps.solved_out;
              if (p >= 1 && var_int(heap, wa, wa->generated.column_nonlinear, p) == 1) letter = "N";
            }
            b.text(r, c, letter, 1);
            break;
          }
          case 23: {
            int sense = var_int(heap, wa, wa->row_sense_block, row);
            const char *s = sense == 0 ? "=" : sense == 1 ? "<" : sense == -1 ? ">" : sense == -2 ? "MIN" : "MAX";
            b.text(r, c, s, 1);
            break;
          }
          case 24: {
            int p = row_position(heap, wa, row) - wa->gen_maps.solved_out;
            const char *s = "F";
            if (p >= 1 && p <= wa->gen_maps.last_row)
              s = var_int(heap, wa, wa->generated.nonlinear_rows, p) == 1 ? "N" : "L";
            b.text(r, c, s, 1);
            break;
          }
          case 25:
            b.text(r, c, row > 0 ? (it.cls == kRowNumber ? std::to_string(row) : row_name(heap, wa, row, kTvrMaxLine))
                                 : variable_name(heap, wa, v, kTvrMaxLine));
            break;
          default:
            status = 2;
            return;
        }
      }
    }
  } catch (const std::bad_alloc &) {
    status = 3;
  }
}
