// The export managers: a list of model objects, each taken by name, goes to
// the ranges of a workbook or the columns of a database table through the
// back ends, with each object's values chosen by its item type (values,
// reduced costs or dual prices, ranges, slacks, set members, index values)
// or, in place of a list, one special item (status, iterations, run time,
// bound, version). A summary of the transfer follows when TERSEO is 0.
#include <algorithm>
#include <cstring>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_storage.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/links/backend_links.h"
#include "modeling/solve/reports/reports.h"
#include "modeling/solve/solve_driver.h"

namespace {

constexpr int kItemSet = 12;
constexpr int kItemIndexValue = 26;
constexpr double kInfinite = 1e30;
constexpr double kEngineVersionNumber = 1.0;  // major and minor of the build

enum class Fault { None, Dual, Range, Substituted, NoRoom };

void out_line(EngineWorkArea *wa, const std::string &text) {
  lprint_(wa, wa->output_stream, text.data(), int(text.size()));
}

std::string field7(int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%7d", v);
  return buf;
}

// Language status code of the last solve.
int language_status(const EngineWorkArea *wa) {
  switch (wa->model_status) {
    case 1: return 0;
    case 3: return 1;
    case 4: return 2;
    case 5: return 4;
    case 6: return 5;
    case 8: return 6;
    case 9: return 7;
    case 10: return 8;
    case 11: return 9;
    default: return 3;
  }
}

double special_value(EngineWorkArea *wa, int code) {
  switch (code) {
    case -1: return language_status(wa);
    case -2: return wa->progress_int[kPrgIterations];
    case -3: return clockgetruntime_(wa);
    case -4: return wa->objective_bound;
    default: return kEngineVersionNumber;
  }
}

// What one object is: its variables (an attribute's elements or a scalar) or
// its rows (a row family), or a set.
struct ObjectInfo {
  int kind = 0;  // fndnmm_ kinds: 1 set, 2 row family, 4 attribute, 5 scalar; 26 an index value
  int number = 0;
  int set = 0;
  std::vector<int> elements;  // variables or rows, in member order
};

// Finds an object by name; false when the name is no object of those kinds.
bool find_object(int32_t *heap, EngineWorkArea *wa, const std::string &name, int itemType, ObjectInfo &info) {
  info = ObjectInfo{};
  if (itemType == kItemIndexValue) {
    info.kind = kItemIndexValue;
    info.number = std::atoi(name.c_str());
    info.elements.push_back(info.number);
    return true;
  }
  char padded[kTvrNameLength + 1] = {};
  std::memcpy(padded, name.data(), std::min<size_t>(name.size(), kTvrNameLength));
  fndnmm_(heap, wa, padded, info.kind, info.number);
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  switch (info.kind) {
    case 1:
      info.set = info.number;
      return true;
    case 4: {
      int first = 0, stride = 0;
      if (!tvr_link_attr_layout(heap, wa, info.number, info.set, first, stride)) return false;
      if (st.sf(&SetTable::allocated, info.set) <= 0 && getsetlength_(heap, wa, info.set) > 0)
        allocset_(heap, wa, info.set);
      tvr_link_attr_layout(heap, wa, info.number, info.set, first, stride);
      int m = getsetlength_(heap, wa, info.set);
      for (int k = 0; k < m; ++k) info.elements.push_back(first + k * stride);
      return true;
    }
    case 5:
      info.elements.push_back(info.number);
      return true;
    case 2:
      for (int r = 1; r <= wa->row_count && wa->row_int_block[0] > 0; ++r)
        if (st.get(wa->row_int_block[0], r) == info.number) info.elements.push_back(r);
      return true;
    default:
      return false;
  }
}

// Value of element e of an object by item type.
Fault element_value(int32_t *heap, EngineWorkArea *wa, const ObjectInfo &o, int itemType, int e,
                    const int *indexValues, double &value) {
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  value = 0;
  const int what = itemType % 4;
  const int dualco = wa->settings.DUALCO;
  if (o.kind == kItemIndexValue) {
    value = indexValues && e >= 1 ? double(indexValues[e - 1]) : 0.0;
  } else if (o.kind == 2) {
    if (what == 0) {
      value = wa->row_slack_block > 0 ? st.dget(wa->row_slack_block, e) : 0.0;
    } else if (what == 1) {
      if (dualco < 1) return Fault::Dual;
      value = wa->row_dual_block > 0 ? st.dget(wa->row_dual_block, e) : 0.0;
    } else {
      // Row ranges are not kept by this engine's solve readback.
      return Fault::Range;
    }
  } else {
    if (e < 1 || e > wa->element_capacity || wa->var_value_block <= 0) return Fault::None;
    if (what == 0) {
      value = st.dget(wa->var_value_block, e);
    } else if (what == 1) {
      if (dualco < 1) return Fault::Dual;
      value = wa->var_redcost_block > 0 ? st.dget(wa->var_redcost_block, e) : 0.0;
    } else {
      int state = wa->var_kind_block > 0 ? st.get(wa->var_kind_block, e) : 0;
      if (state < 4) return Fault::Range;  // objective ranges are not kept by the solve readback
      value = kInfinite;
    }
  }
  chopoff_(wa, value);
  return Fault::None;
}

// Member names of set s, 64 characters each: member j's d components
// together (record order).
std::vector<std::string> set_member_names(int32_t *heap, EngineWorkArea *wa, int s, int &d) {
  const int parents = tvr_link_set_dim(heap, wa, s);
  d = std::max(1, parents);
  std::vector<std::string> names;
  int m = getsetlength_(heap, wa, s);
  if (m > 0) allocset_(heap, wa, s);
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  char text[kTvrNameLength + 1];
  int tuple[kTvrMaxDim];
  for (int j = 1; j <= m; ++j) {
    int n = getderivedsetelement_(heap, wa, s, j, tuple);
    for (int i = 0; i < d; ++i) {
      const int p = parents == 0 ? s : st.get(wa->sets.parent_list, st.sf(&SetTable::parent_start, s) + i);
      int first = st.sf(&SetTable::first_member, p);
      int len = 0;
      int member = n >= 1 ? tuple[std::min(i, n - 1)] : j;
      getnam2_(st.chars(wa->member_names.names), first + member - 1, kTvrNameLength, text, len);
      names.emplace_back(text, size_t(std::max(len, 0)));
    }
  }
  return names;
}

std::vector<std::string> split_names(const char *chars, const int *ends, int count) {
  std::vector<std::string> out;
  char buf[kTvrMaxLine + 1];
  for (int k = 1; k <= count; ++k) {
    int len = 0;
    loadname_(k, chars, ends, buf, len);
    out.emplace_back(buf, size_t(len));
  }
  return out;
}

std::vector<std::string> split_nul_list(const char *list) {
  std::vector<std::string> out;
  if (!list) return out;
  while (*list) {
    out.emplace_back(list);
    list += out.back().size() + 1;
  }
  return out;
}

void report(int32_t *heap, EngineWorkArea *wa, int flags, LinkCall call, int status) {
  if ((flags & 1) && status != 0) tvr_link_report(heap, wa, call, status);
}

int sheet_result(EngineWorkArea *wa, int rc, const std::string &range) {
  tvr_link_set_text(link_text_arg2(wa), range);
  switch (rc) {
    case 3: return 6;
    case 5: return 18;
    case 6: return 20;
    case 7: return 19;
    default: return 16;
  }
}

}  // namespace

void loadname_(int k, const char *characters, const int *ends, char *buffer, int &length) {
  int start = k > 1 ? ends[k - 2] : 0;
  length = std::clamp(ends[k - 1] - start, 0, kTvrMaxLine);
  std::memcpy(buffer, characters + start, size_t(length));
  buffer[length] = '\0';
}

void xtrstr_(const char *text, char *buffer, int &length) {
  length = int(strnlen(text, kTvrMaxLine));
  std::memcpy(buffer, text, size_t(length));
  buffer[length] = '\0';
}

// ---- Spreadsheet export ------------------------------------------------------------------

void exportx_(int32_t *heap, EngineWorkArea *wa, const char *file, int numran, const char *kattr, int nranges,
              const char *krng, const int *iatend, const int *irnend, const int *itemTypes, int flags,
              const int *indexValues, int &status) {
  status = 0;
  const std::vector<std::string> objects = numran > 0 ? split_names(kattr, iatend, numran) : std::vector<std::string>{};
  const std::vector<std::string> ranges = split_names(krng, irnend, std::max(nranges, 0));
  if (wa->debug_level > 1) {
    out_line(wa, " INPUT  FILE FOR EXPORT: " + std::string(file, strnlen(file, 32)));
    out_line(wa, " NUMRAN: " + std::to_string(numran));
    for (int i = 0; i < std::max(numran, nranges); ++i) {
      out_line(wa, " I, IATEND( I), IRNEND( I):" + std::to_string(i + 1) + " " +
                       (i < numran ? std::to_string(iatend[i]) : "") + " " +
                       (i < nranges ? std::to_string(irnend[i]) : ""));
      out_line(wa, "    KRNG( I):  " + (size_t(i) < ranges.size() ? ranges[size_t(i)] : std::string()));
      out_line(wa, "    KATTR( I): " + (size_t(i) < objects.size() ? objects[size_t(i)] : std::string()));
    }
  }
  const SheetBackend &be = tvr_sheet_backend();
  int found = 0, mismatches = 0, transferred = 0;
  auto finish = [&](int s) {
    status = s;
    report(heap, wa, flags, LinkCall::SheetWrite, s);
  };
  if (xlxinit_(wa) == 0) return finish(6);
  tvr_link_set_text(link_text_arg(wa), file);
  if (!be.open_file(wa->sheet_link_state, file)) return finish(1);
  // Writes n values to a range and counts it.
  auto put = [&](const std::string &range, const double *values, const char *names, int n) -> int {
    int cells = 0;
    int rc = names ? be.put_set(wa->sheet_link_state, range.c_str(), names, n, kTvrNameLength, cells)
                   : be.put_values(wa->sheet_link_state, range.c_str(), values, n, cells);
    if (rc != 0) return sheet_result(wa, rc, range);
    if (cells < n || cells <= 0) {
      wa->MessageInt0 = cells;
      wa->MessageInt1 = n;
      tvr_link_set_text(link_text_arg2(wa), range);
      return 17;
    }
    ++found;
    if (cells > n) ++mismatches;
    transferred += n;
    return 0;
  };
  if (numran < 0) {
    double v = special_value(wa, numran);
    chopoff_(wa, v);
    if (ranges.empty()) return finish(11);
    if (int rc = put(ranges[0], &v, nullptr, 1)) return finish(rc);
  } else {
    // One range per object, or per set column.
    int s = 0, C = 0, v = 0;
    std::vector<int> dims(static_cast<size_t>(numran), 1);
    for (int i = 0; i < numran; ++i) {
      if (itemTypes[i] == kItemSet) {
        ++s;
        int kind = 0, number = 0;
        char padded[kTvrNameLength + 1] = {};
        std::memcpy(padded, objects[size_t(i)].data(), std::min<size_t>(objects[size_t(i)].size(), kTvrNameLength));
        fndnmm_(heap, wa, padded, kind, number);
        dims[size_t(i)] = kind == 1 ? std::max(1, tvr_link_set_dim(heap, wa, number)) : 1;
        C += dims[size_t(i)];
      } else {
        ++v;
      }
    }
    const int R = nranges;
    const bool perColumn = R == C + v && R != s + v;
    if (R != s + v && R != C + v) {
      wa->MessageInt0 = R;
      wa->MessageInt1 = s + v;
      return finish(11);
    }
    // Range of each object (the first of its ranges for a set per column).
    std::vector<int> firstRange(static_cast<size_t>(numran));
    for (int i = 0, r = 0; i < numran; ++i) {
      firstRange[size_t(i)] = r;
      r += perColumn && itemTypes[i] == kItemSet ? dims[size_t(i)] : 1;
    }
    for (int i = 0; i < numran; ++i) {
      if (itemTypes[i] == kItemSet) continue;
      ObjectInfo o;
      if (!find_object(heap, wa, objects[size_t(i)], itemTypes[i], o) || o.kind == 1) {
        tvr_link_set_text(link_text_arg2(wa), objects[size_t(i)]);
        return finish(2);
      }
      std::vector<double> values;
      for (int e : o.elements) {
        double x = 0;
        Fault f = element_value(heap, wa, o, itemTypes[i], e, indexValues, x);
        if (f == Fault::Dual) return finish(8);
        if (f == Fault::Range) return finish(15);
        if (f == Fault::Substituted) return finish(9);
        values.push_back(x);
      }
      if (int rc = put(ranges[size_t(firstRange[size_t(i)])], values.data(), nullptr, int(values.size())))
        return finish(rc);
    }
    for (int i = 0; i < numran; ++i) {
      if (itemTypes[i] != kItemSet) continue;
      ObjectInfo o;
      if (!find_object(heap, wa, objects[size_t(i)], itemTypes[i], o) || o.kind != 1) {
        tvr_link_set_text(link_text_arg2(wa), objects[size_t(i)]);
        return finish(2);
      }
      int d = 1;
      std::vector<std::string> names = set_member_names(heap, wa, o.set, d);
      const int m = d > 0 ? int(names.size()) / d : 0;
      const int pieces = perColumn ? d : 1;
      for (int k = 0; k < pieces; ++k) {
        std::string block;
        for (int j = 0; j < m; ++j)
          for (int c = 0; c < d; ++c) {
            if (perColumn && c != k) continue;
            std::string n = names[size_t(j * d + c)];
            n.resize(kTvrNameLength, ' ');
            block += n;
          }
        int count = int(block.size() / kTvrNameLength);
        if (count == 0) continue;
        if (int rc = put(ranges[size_t(firstRange[size_t(i)] + k)], nullptr, block.data(), count)) return finish(rc);
      }
    }
  }
  // The summary lists every range name.
  std::string all;
  std::vector<int> ends;
  for (const std::string &r : ranges) {
    all += r;
    ends.push_back(int(all.size()));
  }
  olerep_(wa, file, std::max(1, nranges), all.data(), ends.empty() ? nullptr : ends.data(), found, mismatches,
          transferred);
}

void olerep_(EngineWorkArea *wa, const char *file, int nranges, const char *names, const int *ends, int found,
             int mismatches, int transferred) {
  if (wa->settings.TERSEO != 0) return;
  blankl_(wa, wa->output_stream, 1);
  out_line(wa, "  Export Summary Report");
  out_line(wa, "  ---------------------");
  out_line(wa, "  Transfer Method:       OLE BASED");
  std::string book(file, strnlen(file, 170));
  book.resize(170, ' ');
  out_line(wa, "  Workbook:              " + book);
  out_line(wa, "  Ranges Specified:         " + field7(nranges));
  char buf[kTvrMaxLine + 1];
  for (int k = 1; k <= nranges && ends; ++k) {
    int len = 0;
    loadname_(k, names, ends, buf, len);
    if (len > 0) out_line(wa, "      " + std::string(buf, size_t(len)));
  }
  out_line(wa, "  Ranges Found:             " + field7(found));
  out_line(wa, "  Range Size Mismatches:    " + field7(mismatches));
  out_line(wa, "  Values Transferred:       " + field7(transferred));
  blankl_(wa, wa->output_stream, 1);
}

// ---- Database export ---------------------------------------------------------------------

void odbcexp_(int32_t *heap, EngineWorkArea *wa, int npairs, const char *kodbc, int lenodbc, const char *ktable,
              int lentab, const char *kattr, const char *kcol, const int *itemTypes, int flags,
              const int *indexValues, int &status) {
  status = 0;
  const std::vector<std::string> objects = split_nul_list(kattr);
  const std::vector<std::string> columns = split_nul_list(kcol);
  const std::string source(kodbc, size_t(std::max(lenodbc, 0))), table(ktable, size_t(std::max(lentab, 0)));
  if (wa->debug_level > 4) {
    out_line(wa, " ENTER ODBCEXP, NPAIRS=" + std::to_string(npairs));
    out_line(wa, " KODBC=" + source);
    out_line(wa, " ICHAR(KODBC(LENODBC+1)):" + std::to_string(int(static_cast<unsigned char>(kodbc[lenodbc]))));
    out_line(wa, " KTABLE=" + table);
    out_line(wa, " ICHAR(KTABLE(LENTAB+1)):" + std::to_string(int(static_cast<unsigned char>(ktable[lentab]))));
    out_line(wa, " KATTR=" + std::string(kattr, strnlen(kattr, 10)));
    out_line(wa, " KCOL=" + std::string(kcol, strnlen(kcol, 10)));
  }
  auto finish = [&](int s) {
    status = s;
    report(heap, wa, flags, LinkCall::DbWrite, s);
  };
  const DatabaseBackend &be = tvr_database_backend();
  char message[kTvrMaxLine + 1] = {};
  auto refused = [&] {
    tvr_link_set_text(link_text_arg2(wa), std::string(message, strnlen(message, kTvrMaxLine)));
    finish(4);
  };
  // The data source, selected with the credentials (reusing an open connection).
  int rc = 0;
  initdbs_(heap, wa, source.data(), int(source.size()), rc);
  if (rc == 1) return finish(3);
  if (rc != 0) return finish(4);
  auto names_of = [](const std::vector<std::string> &cols, size_t from, size_t count) {
    std::string s;
    for (size_t k = from; k < from + count && k < cols.size(); ++k) s += cols[k] + '\0';
    return s;
  };
  int64_t written = 0;
  int L = 0, K = 1;
  if (npairs < 0) {
    double v = special_value(wa, npairs);
    chopoff_(wa, v);
    int rows = 0;
    std::string col = names_of(columns, 0, 1);
    be.put_numbers(wa->db_link_state, &v, 1, table.c_str(), col.data(), 1, rows, written, wa->settings.FILOUT, rc,
                   message, kTvrMaxLine);
    if (rc > 0) return refused();
    L = 1;
  } else {
    const int n = std::min<int>(npairs, int(objects.size()));
    auto type_of = [&](int i) { return itemTypes ? itemTypes[i] : 0; };
    std::vector<ObjectInfo> infos(static_cast<size_t>(n));
    int s = 0, C = 0, v = 0;
    std::string lengthNames;
    std::vector<int> lengths;
    for (int i = 0; i < n; ++i) {
      if (!find_object(heap, wa, objects[size_t(i)], type_of(i), infos[size_t(i)]) ||
          (infos[size_t(i)].kind == 1) != (type_of(i) == kItemSet)) {
        tvr_link_set_text(link_text_arg2(wa), objects[size_t(i)]);
        return finish(1);
      }
      const ObjectInfo &o = infos[size_t(i)];
      if (o.kind == 1) {
        ++s;
        C += std::max(1, tvr_link_set_dim(heap, wa, o.set));
        lengths.push_back(getsetlength_(heap, wa, o.set));
      } else {
        ++v;
        lengths.push_back(int(o.elements.size()));
      }
    }
    // All objects have one length: the rows of the table.
    for (int i = 0; i < n; ++i)
      if (lengths[size_t(i)] != lengths[0]) {
        std::string all;
        for (int j = 0; j < n; ++j) all += (j ? "   " : "") + objects[size_t(j)];
        tvr_link_set_text(link_text_arg2(wa), all.size() <= 60 ? all : std::string());
        return finish(8);
      }
    L = n > 0 ? lengths[0] : 0;
    // Columns: the other objects' columns in object order, then the set columns.
    std::vector<std::string> valueCols, setCols;
    for (int i = 0, c = 0; i < n; ++i) {
      int width = infos[size_t(i)].kind == 1 ? std::max(1, tvr_link_set_dim(heap, wa, infos[size_t(i)].set)) : 1;
      for (int k = 0; k < width; ++k, ++c) {
        std::string name = size_t(c) < columns.size() ? columns[size_t(c)] : std::string();
        (infos[size_t(i)].kind == 1 ? setCols : valueCols).push_back(name);
      }
    }
    if (v > 0) {
      std::vector<double> block(size_t(L) * size_t(v));
      for (int i = 0, col = 0; i < n; ++i) {
        const ObjectInfo &o = infos[size_t(i)];
        if (o.kind == 1) continue;
        for (int j = 0; j < L; ++j) {
          double x = 0;
          Fault f = element_value(heap, wa, o, type_of(i), o.elements[size_t(j)], indexValues, x);
          if (f == Fault::Dual) return finish(5);
          if (f == Fault::Range) return finish(9);
          if (f == Fault::Substituted) return finish(6);
          block[size_t(j) * size_t(v) + size_t(col)] = x;
        }
        ++col;
      }
      int rows = 0;
      std::string cols = names_of(valueCols, 0, valueCols.size());
      be.put_numbers(wa->db_link_state, block.data(), int(block.size()), table.c_str(), cols.data(), v, rows,
                     written, wa->settings.FILOUT, rc, message, kTvrMaxLine);
      if (rc > 0) return refused();
    }
    if (s > 0 && itemTypes) {
      std::vector<std::vector<std::string>> perSet;
      std::vector<int> dims;
      for (int i = 0; i < n; ++i) {
        if (infos[size_t(i)].kind != 1) continue;
        int d = 1;
        perSet.push_back(set_member_names(heap, wa, infos[size_t(i)].set, d));
        dims.push_back(d);
      }
      std::string block;
      for (int j = 0; j < L; ++j)
        for (size_t q = 0; q < perSet.size(); ++q)
          for (int c = 0; c < dims[q]; ++c) {
            std::string nm = perSet[q][size_t(j * dims[q] + c)];
            nm.resize(kTvrNameLength, ' ');
            block += nm;
          }
      int rows = 0, count = 0;
      std::string cols = names_of(setCols, 0, setCols.size());
      be.put_texts(wa->db_link_state, block.data(), int(block.size() / kTvrNameLength), kTvrNameLength,
                   table.c_str(), cols.data(), C, rows, count, wa->settings.FILOUT, rc, message, kTvrMaxLine);
      if (rc > 0) return refused();
      written += count;
    }
    K = std::max(1, v + C);
  }
  const int dbLength = int(written / K);
  if (wa->settings.TERSEO == 0 && L > 0) {
    std::string kc;
    for (const std::string &c : columns) kc += c + '\0';
    kc += '\0';
    odbcrep_(wa, kodbc, lenodbc, ktable, lentab, K, kc.data(), std::max(1, L), dbLength);
  }
  if (dbLength < L) {
    wa->MessageInt0 = dbLength;
    wa->MessageInt1 = L;
    tvr_link_set_text(link_text_arg2(wa), table);
    return finish(10);
  }
}

void odbcrep_(EngineWorkArea *wa, const char *kodbc, int lenodbc, const char *ktable, int lentab, int columns,
              const char *kcol, int modelLength, int databaseLength) {
  if (wa->settings.TERSEO != 0) return;
  out_line(wa, "  Export Summary Report");
  out_line(wa, "  ---------------------");
  out_line(wa, "  Transfer Method:       ODBC BASED");
  out_line(wa, "  ODBC Data Source:      " + std::string(kodbc, size_t(std::max(lenodbc, 0))));
  out_line(wa, "  Data Table Name:       " + std::string(ktable, size_t(std::max(lentab, 0))));
  out_line(wa, "  Columns Specified:        " + field7(columns));
  for (const std::string &c : split_nul_list(kcol))
    if (!c.empty()) out_line(wa, "      " + c);
  out_line(wa, "  TEVRO Column Length:      " + field7(modelLength));
  out_line(wa, "  Database Column Length:   " + field7(databaseLength));
  blankl_(wa, wa->output_stream, 1);
}
