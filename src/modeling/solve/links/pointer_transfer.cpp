// Transfers between model objects and host memory registered with
// VQsetPointerTvr: numbers and set members read into the model (while it is
// compiled and at run time) and values, sets and special items written out
// (at run time and by the output operations after a solve). Several objects
// through one pointer travel in record order: member by member, the
// objects' values one after the other.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/engine/executor/numeric/numeric.h"
#include "modeling/solve/links/output_links.h"
#include "modeling/solve/reports/reports.h"
#include "modeling/solve/solve_driver.h"

using namespace outlinks;

namespace {

constexpr int kKindScalar = -16003;
constexpr int kKindAttribute = -16005;

// Within tol of a whole number at least 1 and at most the engine's largest
// integer.
bool whole_index(double v, double tol, int &index) {
  index = std::fabs(v) < 2.2e9 ? int(std::trunc(v)) : 0;
  if (!(v >= 1) || v > kTvrMaxInt) return false;
  double r = std::round(v);
  if (std::fabs(v - r) > tol) return false;
  index = int(r);
  return true;
}

bool parse_number(const std::string &text, double &v) {
  std::string s = text;
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return false;
  s = s.substr(a);
  char *end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(v);
}

// Length of a target: 1 for a scalar, the set's member count for an attribute.
int target_length(int32_t *heap, EngineWorkArea *wa, int object, int cls) {
  return cls == 4 ? attr_length(heap, wa, object) : 1;
}

// Reads m targets' values from the pointers into `values` in target order.
void read_targets(int32_t *heap, EngineWorkArea *wa, const std::vector<int> &pointers, const int *objects,
                  const int *classes, int m, std::vector<double> &values, int &result) {
  values.clear();
  result = 0;
  try {
    if (int(pointers.size()) == m) {
      for (int i = 0; i < m; ++i) {
        int len = target_length(heap, wa, objects[i], classes[i]);
        size_t at = values.size();
        values.resize(at + size_t(len));
        if (len > 0 && getptrvals_(&wa->env, pointers[size_t(i)], len, values.data() + at) != 0) {
          result = 1;
          return;
        }
      }
      return;
    }
    int L = target_length(heap, wa, objects[0], classes[0]);
    for (int i = 1; i < m; ++i)
      if (target_length(heap, wa, objects[i], classes[i]) != L) {
        result = 3;
        return;
      }
    std::vector<double> record(size_t(m) * size_t(L));
    if (!record.empty() && getptrvals_(&wa->env, pointers[0], int(record.size()), record.data()) != 0) {
      result = 1;
      return;
    }
    values.resize(record.size());
    for (int i = 0; i < L; ++i)
      for (int j = 0; j < m; ++j) values[size_t(j) * size_t(L) + size_t(i)] = record[size_t(i) * size_t(m) + size_t(j)];
  } catch (const std::bad_alloc &) {
    values.clear();
    result = 2;
  }
}

}  // namespace

int parse_pointer_index(EngineWorkArea *, const char *text, int length, double tolerance, int &index) {
  double v = 0;
  index = 0;
  if (!parse_number(std::string(text, size_t(std::max(0, length))), v)) return 1;
  return whole_index(v, tolerance, index) ? 0 : 1;
}

void pointerread_(int32_t *heap, EngineWorkArea *wa, const double *values_, const int *objects, const int *kinds,
                  int m, int p, int &result) {
  result = 1;
  if (m < 1 || p < 1 || (p != 1 && p != m) || !values_ || !objects || !kinds) return;
  const double *pointerNumbers = values_ + m;  // the pointer arguments follow the targets
  std::vector<int> classes(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) {
    if (kinds[i] == kKindScalar) classes[size_t(i)] = 0;
    else if (kinds[i] == kKindAttribute) classes[size_t(i)] = 4;
    else return;
  }
  std::vector<int> pointers(static_cast<size_t>(p));
  for (int i = 0; i < p; ++i) {
    double v = pointerNumbers[i];
    double tol = p == m ? 1e-8 : std::max(wa->settings.FLFTOL, 1e-8);
    if (!(v >= 1)) return;
    if (!whole_index(v, tol, pointers[size_t(i)])) {
      wa->MessageInt0 = v < 2.2e9 ? int(std::trunc(v)) : kTvrMaxInt;
      result = 4;
      return;
    }
  }
  std::vector<double> values;
  read_targets(heap, wa, pointers, objects, classes.data(), m, values, result);
  if (result != 0) return;
  // The values are computed values of the targets' variables.
  EngineHeapLock lock;
  SolveHeap h{heap, wa};
  size_t k = 0;
  for (int i = 0; i < m; ++i) {
    int len = target_length(heap, wa, objects[i], classes[size_t(i)]);
    for (int r = 1; r <= len; ++r, ++k) {
      int v = classes[size_t(i)] == 4 ? attr_variable(heap, wa, objects[i], r) : objects[i];
      if (v < 1 || v > h.doubles(wa->var_value_block)) {
        result = 1;
        return;
      }
      h.dput(wa->var_value_block, v, values[k]);
      h.iput(wa->var_kind_block, v, 6);
    }
  }
}

void getpntrd_(int32_t *heap, EngineWorkArea *wa, int m, const std::vector<std::string> &pointerTexts,
               const int *objects, const int *classes, std::vector<double> &values, int &result) {
  values.clear();
  result = 1;
  int p = int(pointerTexts.size());
  if (m < 1 || p < 1 || (p != 1 && p != m) || !objects || !classes) return;
  for (int i = 0; i < m; ++i)
    if (classes[i] != 0 && classes[i] != 4) return;
  std::vector<int> pointers(static_cast<size_t>(p));
  for (int i = 0; i < p; ++i) {
    double v = 0;
    if (!parse_number(pointerTexts[size_t(i)], v) || std::fabs(v) > kTvrMaxInt) return;
    if (!whole_index(v, 1e-8, pointers[size_t(i)])) return;
  }
  read_targets(heap, wa, pointers, objects, classes, m, values, result);
}

void getpntrset_(int32_t *heap, EngineWorkArea *wa, int dimension, const std::vector<std::string> &pointerTexts,
                 int m, const int *targets, std::vector<std::string> &names, int &result) {
  names.clear();
  result = 1;
  if (m != 1 || !targets || pointerTexts.size() != 1) return;
  int s = targets[0];
  if (s < 1 || s > wa->set_count || dimension < 1 || set_dimension(heap, wa, s) != dimension) return;
  if (set_size(heap, wa, s) > 0) {
    result = 3;
    return;
  }
  double v = 0;
  int k = 0;
  if (!parse_number(pointerTexts[0], v) || std::fabs(v) > kTvrMaxInt || !whole_index(v, 1e-8, k)) return;
  try {
    int room = 100, stored = 0, found = 0;
    std::vector<char> buf;
    for (int pass = 0; pass < 2; ++pass) {
      buf.assign(size_t(room) * kTvrNameLength, ' ');
      if (getptrnames_(&wa->env, k, room, kTvrNameLength, buf.data(), stored, found) != 0) return;
      if (found <= room) break;
      room = found;
    }
    for (int i = 0; i < stored; ++i) {
      std::string name(buf.data() + size_t(i) * kTvrNameLength, kTvrNameLength);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      for (char &c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
      names.push_back(name);
    }
  } catch (const std::bad_alloc &) {
    names.clear();
    result = 2;
    return;
  }
  if (int(names.size()) % dimension != 0) {
    result = 4;
    return;
  }
  result = 0;
}

void pointerwrite_(int32_t *heap, EngineWorkArea *wa, const double *pointerNumbers, const int *pairs, int p, int m,
                   int &valueCount, int &result) {
  valueCount = 0;
  result = 1;
  if (p < 1 || m < 1 || (p != 1 && p != m) || !pointerNumbers || !pairs) return;
  std::vector<int> objects(static_cast<size_t>(m)), types(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) {
    objects[size_t(i)] = pairs[2 * i];
    types[size_t(i)] = pairs[2 * i + 1];
  }
  auto bad_index = [&](double v) {
    wa->MessageInt0 = std::fabs(v) < 2.2e9 ? int(std::trunc(v)) : kTvrMaxInt;
    result = 4;
  };
  if (p == 1 && m == 1 && types[0] == kItemSet && objects[0] >= 1 && objects[0] <= wa->set_count) {
    std::string text;
    int r = streamset_(heap, wa, objects[0], '\n', text);
    if (r != 0) {
      result = r == 1 ? 3 : 5;
      return;
    }
    int k = 0;
    if (!whole_index(pointerNumbers[0], 1e-6, k) || putptrset_(&wa->env, k, int(text.size()), text.data()) != 0) {
      bad_index(pointerNumbers[0]);
      return;
    }
    valueCount = int(text.size());
    result = 0;
    return;
  }
  // A status item (@STATUS(), @ITERS(), ...) is one pair holding its code
  // and writes one number.
  const bool special = m == 1 && types[0] >= kItemVersion && types[0] <= kItemStatus;
  std::vector<ExportItem> items(static_cast<size_t>(special ? 0 : m));
  std::vector<int> numbers;
  for (int i = 0; i < m && !special; ++i) {
    int t = types[i];
    ExportItem &it = items[size_t(i)];
    it.type = t;
    if (t >= 0 && t <= 11) {
      it.name = item_name(heap, wa, t, objects[i]);
    } else if (t == kItemNumber) {
      numbers.push_back(objects[i]);
      it.name = std::to_string(numbers.size());
    } else {
      result = t == kItemSet || t == kItemText ? 2 : 5;
      return;
    }
  }
  ExportTable table;
  int status = 0;
  buildexporttable_(heap, wa, special ? types[0] : m, items, 0, table, numbers, status);
  if (status != 0) {
    // Table statuses 2..8 as the write's results; 6 is an internal failure.
    static const int kResult[] = {5, 5, 1, 3, 6, 7, 5, 8, 9};
    result = status >= 0 && status <= 8 ? kResult[status] : 5;
    return;
  }
  int rows = table.rows;
  if (rows > 0) {
    // Column order: all values of object 1, then object 2, ...
    std::vector<double> cols(size_t(rows) * size_t(m));
    for (int j = 0; j < m; ++j)
      for (int r = 0; r < rows; ++r) {
        size_t k = size_t(r) * size_t(table.columns) + size_t(j);
        cols[size_t(j) * size_t(rows) + size_t(r)] = table.numbers[size_t(table.cellPos[k])];
      }
    if (p == 1) {
      std::vector<double> record(cols.size());
      for (int j = 0; j < m; ++j)
        for (int r = 0; r < rows; ++r) record[size_t(r) * size_t(m) + size_t(j)] = cols[size_t(j) * size_t(rows) + size_t(r)];
      int k = 0;
      if (!whole_index(pointerNumbers[0], 1e-6, k) ||
          putptrvals_(&wa->env, k, int(record.size()), record.data()) != 0) {
        bad_index(pointerNumbers[0]);
        return;
      }
    } else {
      for (int j = 0; j < m; ++j) {
        int k = 0;
        if (!whole_index(pointerNumbers[j], 1e-6, k) ||
            putptrvals_(&wa->env, k, rows, cols.data() + size_t(j) * size_t(rows)) != 0) {
          bad_index(pointerNumbers[j]);
          return;
        }
      }
    }
    valueCount = rows * m;
  }
  result = 0;
}

namespace {

// The values of one object (item type t) in member order; result 0, or the
// result codes of ptrput2_ with their messages printed.
int object_values(int32_t *heap, EngineWorkArea *wa, const char *name, int type, std::vector<double> &out) {
  out.clear();
  std::memset(wa->ScratchText, ' ', sizeof wa->ScratchText);
  int n = 0;
  while (n < 32 && name[n] && name[n] != ' ') ++n;
  std::memcpy(wa->ScratchText, name, size_t(n));
  std::string key(name, size_t(n));
  for (char &c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
  int kind = 0, number = 0;
  fndnmm_(heap, wa, key.c_str(), kind, number);
  RowFamilyInfo rows;
  bool substituted = false;
  int count = 0;
  if (kind == 4 && type >= 4 && type <= 7) {
    count = attr_length(heap, wa, number);
  } else if (kind == 5 && type >= 0 && type <= 3) {
    count = 1;
  } else if (kind == 2 && type >= 8 && type <= 11) {
    int r = getrownameinfo_(heap, wa, number, rows);
    if (r == 1) {
      errmsh_(heap, wa, 102);
      return 2;
    }
    if (r == 2) {
      errmsh_(heap, wa, 0);
      return 3;
    }
    if (r == 3) {
      errmsh_(heap, wa, 142);
      return 6;
    }
    substituted = r == 4;
    count = int(rows.rows.size());
  } else {
    errmsh_(heap, wa, 102);
    return 2;
  }
  try {
    out.reserve(size_t(count));
  } catch (const std::bad_alloc &) {
    errmsh_(heap, wa, 0);
    return 3;
  }
  for (int r = 1; r <= count; ++r) {
    double v = 0;
    if (type <= 7) {
      int var = kind == 4 ? attr_variable(heap, wa, number, r) : number;
      int t = type % 4;
      if (t == 0) {
        v = var_double(heap, wa, wa->var_value_block, var);
      } else if (t == 1) {
        if (wa->settings.DUALCO < 1) {
          errmsh_(heap, wa, 140);
          return 4;
        }
        v = var_double(heap, wa, wa->var_redcost_block, var);
      } else if (var_int(heap, wa, wa->var_kind_block, var) >= 4) {
        v = 1e30;
      } else {
        if (wa->settings.DUALCO != 2) {
          errmsh_(heap, wa, 184);
          return 7;
        }
        double reduced = 0, up = 1e30, down = 1e30;
        getrangevar_(heap, wa, var, 1, reduced, up, down);
        v = t == 2 ? up : down;
      }
    } else {
      size_t i = size_t(r - 1);
      if (type == 8) {
        v = rows.slack[i];
      } else if (type == 9) {
        if (wa->settings.DUALCO < 1) {
          errmsh_(heap, wa, 140);
          return 4;
        }
        v = rows.dual[i];
      } else {
        if (substituted) {
          errmsh_(heap, wa, 141);
          return 5;
        }
        if (wa->settings.DUALCO != 2) {
          errmsh_(heap, wa, 184);
          return 7;
        }
        v = type == 10 ? rows.rangeUp[i] : rows.rangeDown[i];
      }
    }
    chopoff_(wa, v);
    out.push_back(v);
  }
  return 0;
}

}  // namespace

void ptrput2_(int32_t *heap, EngineWorkArea *wa, std::vector<double> &block, const char *name, int type, int j,
              int J, int &lastPosition, int &result) {
  std::vector<double> values;
  result = object_values(heap, wa, name, type, values);
  if (result != 0) return;
  int count = int(values.size());
  try {
    int64_t need = int64_t(j) + int64_t(std::max(count - 1, 0)) * J;
    if (int64_t(block.size()) < need) block.resize(size_t(need + 256), 0.0);
  } catch (const std::bad_alloc &) {
    errmsh_(heap, wa, 0);
    result = 3;
    return;
  }
  for (int r = 0; r < count; ++r) block[size_t(j - 1 + int64_t(r) * J)] = values[size_t(r)];
  lastPosition = j + (std::max(count, 1) - 1) * J;
  result = 0;
}

void ptrput_(int32_t *heap, EngineWorkArea *wa, int k, const char *name, int type, int &result) {
  std::vector<double> values;
  if (type >= -5 && type <= -1) {
    ExportTable t;
    int status = 0;
    buildexporttable_(heap, wa, type, {}, 0, t, {}, status);
    values.push_back(t.numbers.empty() ? 0.0 : t.numbers[0]);
  } else {
    result = object_values(heap, wa, name, type, values);
    if (result != 0) return;
  }
  if (putptrvals_(&wa->env, k, int(values.size()), values.data()) != 0) {
    wa->MessageInt0 = k;
    errmsh_(heap, wa, 107);
    result = 2;
    return;
  }
  result = 0;
}
