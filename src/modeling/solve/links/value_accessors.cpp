// Read-only accessors that hand the values or names of one attribute or one
// row family to callers that want plain arrays (the statistics-package link,
// charts, hosts), and the list table builder, which lays one object, or all
// rows or all scalar variables, out as a grid with column headings for a
// host that shows model data.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/links/output_links.h"
#include "modeling/solve/reports/reports.h"
#include "modeling/solve/solve_driver.h"

using namespace outlinks;

namespace {

bool kept(EngineWorkArea *wa, double v, int flags) { return !(flags & 1) || std::fabs(v) >= wa->settings.CUTOFF; }

// Copies names, each followed by a NUL, while they fit; the capacity is
// replaced by the characters needed.
void copy_names(const std::vector<std::string> &names, char *out, int &capacity) {
  int64_t used = 0;
  const int64_t room = std::max(capacity, 0);
  for (const std::string &n : names) {
    for (char c : n) {
      if (used < room && out) out[used] = c;
      ++used;
    }
    if (used < room && out) out[used] = '\0';
    ++used;
  }
  capacity = int(std::min<int64_t>(used, kTvrMaxInt));
}

}  // namespace

int getattrlength2_(int32_t *heap, EngineWorkArea *wa, int attr) { return attr_length(heap, wa, attr); }

int getattrlength_(int32_t *heap, EngineWorkArea *wa, const char *name, int &attr) {
  int kind = 0, number = 0;
  fndnmm_(heap, wa, name, kind, number);
  attr = kind == 4 ? number : 0;
  return attr ? attr_length(heap, wa, attr) : 0;
}

void getattrvalues_(int32_t *heap, EngineWorkArea *wa, int attr, int flags, int &count, double *values, int &status) {
  count = 0;
  status = 0;
  if (wa->attr_rebuild_flag > 0 && mergedynamicsetattributes_(heap, wa, 0) != 0) {
    status = 1;
    return;
  }
  int n = attr_length(heap, wa, attr);
  for (int r = 1; r <= n; ++r) {
    double v = var_double(heap, wa, wa->var_value_block, attr_variable(heap, wa, attr, r));
    if (kept(wa, v, flags)) values[count++] = v;
  }
}

void getattrnames_(int32_t *heap, EngineWorkArea *wa, int attr, char *names, int &capacity, int flags, int &count,
                   int &overflow) {
  std::vector<std::string> list;
  int n = attr_length(heap, wa, attr);
  for (int r = 1; r <= n; ++r) {
    int v = attr_variable(heap, wa, attr, r);
    if (!kept(wa, var_double(heap, wa, wa->var_value_block, v), flags)) continue;
    list.push_back(variable_name(heap, wa, v, 512));
  }
  count = int(list.size());
  int given = capacity;
  copy_names(list, names, capacity);
  overflow = capacity > given ? kTvrTrue : 0;
}

int getrowlength_(int32_t *heap, EngineWorkArea *wa, const char *name, int &family) {
  int kind = 0, number = 0;
  fndnmm_(heap, wa, name, kind, number);
  family = 0;
  if (kind != 2) return 0;
  RowFamilyInfo info;
  int r = getrownameinfo_(heap, wa, number, info);
  if (r != 0 && r != 4) return 0;
  family = number;
  return int(info.rows.size());
}

void getrowvalues_(int32_t *heap, EngineWorkArea *wa, int family, int flags, int &count, double *values,
                   int &status) {
  count = 0;
  RowFamilyInfo info;
  int r = getrownameinfo_(heap, wa, family, info);
  status = r == 4 ? 0 : r;
  if (status != 0) return;
  for (double s : info.slack)
    if (kept(wa, s, flags)) values[count++] = s;
}

void getrownames_(int32_t *heap, EngineWorkArea *wa, int family, char *names, int &capacity, int flags, int &count,
                  int &status) {
  count = 0;
  RowFamilyInfo info;
  int r = getrownameinfo_(heap, wa, family, info);
  if (r >= 1 && r <= 3) {
    status = 1;
    return;
  }
  std::vector<std::string> list;
  for (size_t i = 0; i < info.rows.size(); ++i)
    if (kept(wa, info.slack[i], flags)) list.push_back(row_name(heap, wa, info.rows[i], kTvrMaxLine));
  count = int(list.size());
  int given = capacity;
  copy_names(list, names, capacity);
  status = capacity > given ? 2 : 0;
}

// ---- List table builder ------------------------------------------------------

namespace {

struct ListBuilder {
  int32_t *heap;
  EngineWorkArea *wa;
  ListTable &t;
  void text(const std::string &s) {
    t.cellKind.push_back(0);
    t.cellPos.push_back(int64_t(t.text.size()));
    t.text += s;
    t.text += '\0';
  }
  void number(double v) {
    chopoff_(wa, v);
    t.cellKind.push_back(1);
    t.cellPos.push_back(int64_t(t.numbers.size()));
    t.numbers.push_back(v);
  }
  void bound(double v) {
    const double inf = wa->engine_infinity > 0 ? wa->engine_infinity : kTvrHuge;
    chopoff_(wa, v);
    if (std::fabs(v) >= inf) text(v > 0 ? "+INFINITY" : "-INFINITY");
    else number(v);
  }
  void variable(int v, bool all) {
    text(variable_name(heap, wa, v, kTvrMaxLine));
    number(var_double(heap, wa, wa->var_value_block, v));
    if (!all) return;
    number(var_double(heap, wa, wa->var_redcost_block, v));
    const double inf = wa->engine_infinity > 0 ? wa->engine_infinity : kTvrHuge;
    double lo = var_double(heap, wa, wa->var_lower_bound_block > 0 ? wa->var_lower_bound_block : wa->elem_lower_block, v);
    double up = var_double(heap, wa, wa->var_upper_bound_block > 0 ? wa->var_upper_bound_block : wa->elem_upper_block, v);
    bool free = up <= -inf && lo == 0;
    bound(free ? -inf : lo);
    bound(free ? inf : up);
    text(var_int(heap, wa, wa->var_integer_block, v) == 1 ? "I" : "C");
    const char *cls = "L";
    if (var_int(heap, wa, wa->var_kind_block, v) >= 4) {
      cls = "F";
    } else {
      int p = var_int(heap, wa, wa->gen_maps.var_position, v) - wa->gen_maps.solved_out;
      if (p >= 1 && var_int(heap, wa, wa->generated.column_nonlinear, p) == 1) cls = "N";
    }
    text(cls);
  }
  // The rows of one family; false after a failed lookup (message printed).
  bool family(int f, bool all) {
    RowFamilyInfo info;
    int r = getrownameinfo_(heap, wa, f, info);
    if (r == 1 || r == 3) {
      errmsh_(heap, wa, 142);
      return false;
    }
    if (r == 2) {
      errmsh_(heap, wa, 0);
      return false;
    }
    for (size_t i = 0; i < info.rows.size(); ++i) {
      int row = info.rows[i];
      text(row_name(heap, wa, row, kTvrMaxLine));
      number(info.slack[i]);
      if (!all) continue;
      number(info.dual[i]);
      int sense = var_int(heap, wa, wa->row_sense_block, row);
      text(sense == 0 ? "=" : sense == 1 ? "<" : sense == -1 ? ">" : sense == -2 ? "MIN" : "MAX");
      int p = 0;
      {
        EngineHeapLock lock;
        p = wa->gen_maps.row_position > 0 ? SolveHeap{heap, wa}.iget(wa->gen_maps.row_position, row) : 0;
      }
      p -= wa->gen_maps.solved_out;
      text(p >= 1 && p <= wa->gen_maps.last_row
               ? (var_int(heap, wa, wa->generated.nonlinear_rows, p) == 1 ? "N" : "L")
               : "F");
    }
    return true;
  }
};

const std::vector<std::string> kVariableHeadings = {"VARIABLE", "PRIMAL", "DUAL", "LOWER", "UPPER", "TYPE", "CLASS"};
const std::vector<std::string> kRowHeadings = {"ROW", "SLACK", "DUAL", "TYPE", "CLASS"};

void unrecognised(int32_t *heap, EngineWorkArea *wa, const char *name) {
  std::string s(name ? name : "");
  s = s.substr(0, std::min<size_t>(s.size(), kTvrMaxLine - 1)) + " ";
  tvr_set_message_text(wa->ScratchText, s.data(), int(s.size()));
  errmsh_(heap, wa, 102);
}

}  // namespace

bool buildlisttable_(int32_t *heap, EngineWorkArea *wa, int mode, const char *name, ListTable &table) {
  table = ListTable{};
  ListBuilder b{heap, wa, table};
  auto fail = [&](int message) {
    if (message >= 0) errmsh_(heap, wa, message);
    table = ListTable{};
    return false;
  };
  try {
    int kind = 0, number = 0;
    if (mode >= 3 && mode <= 8 && name) {
      std::string key;
      for (const char *p = name; *p && *p != ' ' && key.size() < size_t(kTvrNameLength); ++p)
        key += char(std::toupper(static_cast<unsigned char>(*p)));
      fndnmm_(heap, wa, key.c_str(), kind, number);
    }
    switch (mode) {
      case 1:
      case 2: {
        char parsed[kTvrNameLength + 1];
        int len = 0;
        int s = name ? parsesetname_(heap, wa, name, parsed, len) : 0;
        if (s == 0) return fail(24);
        int d = set_dimension(heap, wa, s);
        std::vector<int> attrs;
        {
          EngineHeapLock lock;
          SolveHeap h{heap, wa};
          if (mode == 2)
            for (int a = h.iget(wa->sets.attr_start, s); a < h.iget(wa->sets.attr_start, s + 1); ++a) attrs.push_back(a);
        }
        for (int i = 0; i < d; ++i)
          table.headings.push_back(isprim_(heap, wa, s) ? list_name(heap, wa, wa->set_names, s)
                                                        : list_name(heap, wa, wa->set_names, set_primitive(heap, wa, s, i)));
        for (int a : attrs) table.headings.push_back(list_name(heap, wa, wa->attr_names, a));
        int n = set_size(heap, wa, s);
        for (int m = 1; m <= n; ++m) {
          for (const std::string &part : member_names(heap, wa, s, m)) b.text(part);
          for (int a : attrs) b.number(var_double(heap, wa, wa->var_value_block, attr_variable(heap, wa, a, m)));
        }
        table.rows = n;
        break;
      }
      case 3:
      case 4: {
        if (kind != 4) {
          unrecognised(heap, wa, name);
          return fail(-1);
        }
        int n = attr_length(heap, wa, number);
        for (int r = 1; r <= n; ++r) b.variable(attr_variable(heap, wa, number, r), mode == 4);
        table.rows = n;
        table.headings.assign(kVariableHeadings.begin(), kVariableHeadings.begin() + (mode == 4 ? 7 : 2));
        break;
      }
      case 5:
      case 6: {
        if (kind != 2) {
          unrecognised(heap, wa, name);
          return fail(-1);
        }
        size_t before = table.cellKind.size();
        if (!b.family(number, mode == 6)) return fail(-1);
        int cols = mode == 6 ? 5 : 2;
        table.rows = int((table.cellKind.size() - before) / size_t(cols));
        table.headings.assign(kRowHeadings.begin(), kRowHeadings.begin() + cols);
        break;
      }
      case 7:
      case 8:
      case 16:
      case 17: {
        bool all = mode == 8 || mode == 17;
        if (mode <= 8) {
          if (kind != 5) {
            unrecognised(heap, wa, name);
            return fail(-1);
          }
          b.variable(number, all);
          table.rows = 1;
        } else {
          for (int v = 1; v <= wa->scalar_var_count; ++v) b.variable(v, all);
          table.rows = wa->scalar_var_count;
        }
        table.headings.assign(kVariableHeadings.begin(), kVariableHeadings.begin() + (all ? 7 : 2));
        break;
      }
      case 14:
      case 15: {
        int cols = mode == 15 ? 5 : 2;
        for (int f = 1; f <= wa->row_names.count; ++f)
          if (!b.family(f, mode == 15)) return fail(-1);
        table.rows = int(table.cellKind.size() / size_t(cols));
        table.headings.assign(kRowHeadings.begin(), kRowHeadings.begin() + cols);
        break;
      }
      default:
        return true;
    }
  } catch (const std::bad_alloc &) {
    return fail(0);
  }
  table.columns = int(table.headings.size());
  return true;
}
