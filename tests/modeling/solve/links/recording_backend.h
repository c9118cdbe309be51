// Recording back ends for the link tests: a workbook of named ranges, a
// database of tables and an R session, each a small in-memory table, which
// the test installs in place of the empty back ends. Every call is logged.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "modeling/solve/links/backend_links.h"

struct RecordedRange {
  int cells = 0;                    // cells of the range
  std::vector<std::string> names;   // text cells read or written
  std::vector<double> values;       // number cells read or written
  int columns = 1;
};

struct Recorder {
  // Workbook side.
  bool sheetReady = true;
  std::string activeBook;
  std::map<std::string, RecordedRange> ranges;
  // Database side.
  bool dbObject = true;
  std::string refuseSource;  // a data source the back end refuses
  std::map<std::string, std::vector<double>> numberColumns;  // "TABLE.COLUMN"
  std::map<std::string, std::vector<std::string>> textColumns;
  int writeRowLimit = 1 << 30;  // rows a table takes
  std::vector<std::string> connects;  // "source user password" of each select
  int ends = 0;
  // R side.
  std::map<std::string, std::vector<std::string>> rStrings;
  std::map<std::string, std::vector<double>> rNumbers;
  std::map<std::string, std::vector<int>> rDims;
  std::vector<std::string> log;

  static Recorder *&current() {
    static Recorder *r = nullptr;
    return r;
  }
  Recorder() {
    current() = this;
    tvr_install_link_backends(&kSheet, &kDb, &kR);
  }
  ~Recorder() {
    tvr_install_link_backends(nullptr, nullptr, nullptr);
    current() = nullptr;
  }
  static Recorder &me() { return *current(); }

  static std::vector<std::string> columns_of(const char *names, int count) {
    std::vector<std::string> out;
    for (int k = 0; k < count; ++k) {
      out.emplace_back(names);
      names += out.back().size() + 1;
    }
    return out;
  }

  // ---- Workbook ---------------------------------------------------------------
  static int init(int64_t &state) {
    state = me().sheetReady ? 1 : 0;
    return me().sheetReady;
  }
  static void exit(int64_t &state) {
    state = 0;
    me().log.push_back("exit");
  }
  static void active(int64_t &, char *name, int room) {
    std::snprintf(name, size_t(room), "%s", me().activeBook.c_str());
  }
  static int open(int64_t &, const char *file) {
    me().log.push_back(std::string("open ") + file);
    return std::strcmp(file, "missing.xlsx") != 0;
  }
  static int info(int64_t &, const char *range, char *sheet, int, int &rows, int &firstColumn, int &firstRow,
                  int &columns) {
    auto it = me().ranges.find(range);
    if (it == me().ranges.end()) return 5;
    std::strcpy(sheet, "Sheet1");
    columns = it->second.columns;
    rows = it->second.cells / std::max(1, columns);
    firstColumn = 1;
    firstRow = 1;
    return 0;
  }
  static int build(int64_t &, const char *sheet, int rows, int firstColumn, int firstRow, int width, char *name,
                   int room) {
    std::snprintf(name, size_t(room), "%s!R%dC%d:R%dC%d", sheet, firstRow, firstColumn, firstRow + rows - 1,
                  firstColumn + width - 1);
    return 1;
  }
  static int get_set(int64_t &, const char *range, char *names, int capacity, int width, int &count) {
    auto it = me().ranges.find(range);
    if (it == me().ranges.end()) return 5;
    count = int(it->second.names.size());
    if (count > capacity) return 8;
    for (int k = 0; k < count; ++k) {
      std::memset(names + k * width, ' ', size_t(width));
      std::memcpy(names + k * width, it->second.names[size_t(k)].data(), it->second.names[size_t(k)].size());
    }
    return 0;
  }
  static int get_values(int64_t &, const char *range, double *values, int capacity, int &count, int &cells,
                        int &leftOut) {
    auto it = me().ranges.find(range);
    if (it == me().ranges.end()) return 5;
    int n = int(it->second.values.size());
    count = std::min(n, capacity);
    cells = std::max(it->second.cells, n);
    leftOut = n > capacity;
    std::copy(it->second.values.begin(), it->second.values.begin() + count, values);
    return 0;
  }
  static int put_values(int64_t &, const char *range, const double *values, int count, int &cells) {
    auto it = me().ranges.find(range);
    if (it == me().ranges.end()) return 5;
    cells = it->second.cells;
    it->second.values.assign(values, values + std::min(count, cells));
    return 0;
  }
  static int put_set(int64_t &, const char *range, const char *names, int count, int width, int &cells) {
    auto it = me().ranges.find(range);
    if (it == me().ranges.end()) return 5;
    cells = it->second.cells;
    it->second.names.clear();
    for (int k = 0; k < std::min(count, cells); ++k) {
      std::string n(names + k * width, size_t(width));
      n.erase(n.find_last_not_of(' ') + 1);
      it->second.names.push_back(n);
    }
    return 0;
  }
  static int put_mixed(int64_t &, const char *range, int count, const int *kinds, const void *const *items,
                       int &cells, int &written) {
    auto it = me().ranges.find(range);
    if (it == me().ranges.end()) return 5;
    cells = it->second.cells;
    written = std::min(count, cells);
    for (int k = 0; k < written; ++k) {
      if (kinds[k] == 1) it->second.names.emplace_back(static_cast<const char *>(items[k]));
      else it->second.values.push_back(*static_cast<const double *>(items[k]));
    }
    return 0;
  }
  static int cell_count(int64_t &, const char *range, int &cells) {
    auto it = me().ranges.find(range);
    if (it == me().ranges.end()) return 5;
    cells = it->second.cells;
    return 0;
  }

  // ---- Database ---------------------------------------------------------------
  static void db_init(int64_t &state) { state = me().dbObject ? 7 : 0; }
  static void db_select(int64_t &, const char *source, const char *user, const char *password, int &status,
                        char *message, int room) {
    me().connects.push_back(std::string(source) + " " + user + " " + password);
    if (me().refuseSource == source) {
      status = 1;
      std::snprintf(message, size_t(room), "Data source %s not found", source);
    }
  }
  static void db_end(int64_t &) { ++me().ends; }
  static void get_numbers(int64_t &, double *values, int capacity, const char *table, const char *columnNames,
                          int columns, int &count, int &needed, int &status, char *message, int room) {
    std::vector<std::string> cols = columns_of(columnNames, columns);
    std::vector<const std::vector<double> *> data;
    for (const std::string &c : cols) {
      auto it = me().numberColumns.find(std::string(table) + "." + c);
      if (it == me().numberColumns.end()) {
        status = 2;
        std::snprintf(message, size_t(room), "No column %s", c.c_str());
        return;
      }
      data.push_back(&it->second);
    }
    size_t rows = data.empty() ? 0 : data[0]->size();
    needed = int(rows * cols.size());
    count = std::min(needed, capacity);
    for (int k = 0; k < count; ++k) values[k] = (*data[size_t(k) % cols.size()])[size_t(k) / cols.size()];
  }
  static void get_texts(int64_t &, char *, int, int, const char *, const char *, int, int &count, int &needed,
                        int &, char *, int) {
    count = needed = 0;
  }
  static void put_numbers(int64_t &, const double *values, int count, const char *table, const char *columnNames,
                          int columns, int &rows, int64_t &written, int, int &, char *, int) {
    std::vector<std::string> cols = columns_of(columnNames, columns);
    rows = std::min(count / std::max(columns, 1), me().writeRowLimit);
    for (size_t j = 0; j < cols.size(); ++j) {
      std::vector<double> &c = me().numberColumns[std::string(table) + "." + cols[j]];
      c.clear();
      for (int r = 0; r < rows; ++r) c.push_back(values[size_t(r) * cols.size() + j]);
    }
    written += int64_t(rows) * columns;
  }
  static void put_texts(int64_t &, const char *names, int count, int width, const char *table,
                        const char *columnNames, int columns, int &rows, int &written, int, int &, char *, int) {
    std::vector<std::string> cols = columns_of(columnNames, columns);
    rows = std::min(count / std::max(columns, 1), me().writeRowLimit);
    for (size_t j = 0; j < cols.size(); ++j) {
      std::vector<std::string> &c = me().textColumns[std::string(table) + "." + cols[j]];
      c.clear();
      for (int r = 0; r < rows; ++r) {
        std::string n(names + (size_t(r) * cols.size() + j) * size_t(width), size_t(width));
        n.erase(n.find_last_not_of(' ') + 1);
        c.push_back(n);
      }
    }
    written = rows * columns;
  }

  // ---- R ----------------------------------------------------------------------
  static int r_init(int64_t &state, int64_t &handle) {
    state = handle = 1;
    return 0;
  }
  static int r_query(int64_t &, int64_t &, const char *) { return 0; }
  static int r_dims(int64_t &, int64_t &, const char *object, int &dims, int64_t &count, int *lengths) {
    auto s = me().rStrings.find(object);
    auto n = me().rNumbers.find(object);
    if (s == me().rStrings.end() && n == me().rNumbers.end()) return 4;
    std::vector<int> d = me().rDims[object];
    dims = int(d.size());
    count = s != me().rStrings.end() ? int64_t(s->second.size()) : int64_t(n->second.size());
    if (lengths) std::copy(d.begin(), d.end(), lengths);
    return 0;
  }
  static int r_numeric(int64_t &, int64_t &, const char *object, double *values, int64_t count) {
    auto n = me().rNumbers.find(object);
    if (n == me().rNumbers.end()) return 5;
    std::copy(n->second.begin(), n->second.begin() + count, values);
    return 0;
  }
  static int r_text_size(int64_t &, int64_t &, const char *object, int64_t &count, int64_t &characters) {
    auto s = me().rStrings.find(object);
    if (s == me().rStrings.end()) return 4;
    count = int64_t(s->second.size());
    characters = 0;
    for (const std::string &t : s->second) characters += int64_t(t.size());
    return 0;
  }
  static int r_text(int64_t &, int64_t &, const char *object, char *characters, int64_t, int64_t) {
    for (const std::string &t : me().rStrings[object]) {
      std::memcpy(characters, t.c_str(), t.size() + 1);
      characters += t.size() + 1;
    }
    return 0;
  }
  static int r_put_numeric(int64_t &, int64_t &, const char *object, const double *values, int dims,
                           const int *lengths) {
    int64_t n = 1;
    for (int k = 0; k < dims; ++k) n *= lengths[k];
    me().rNumbers[object].assign(values, values + n);
    me().rDims[object].assign(lengths, lengths + dims);
    return 0;
  }
  static int r_put_strings(int64_t &, int64_t &, const char *object, const char *names, int count, int width) {
    std::vector<std::string> &v = me().rStrings[object];
    v.clear();
    for (int k = 0; k < count; ++k) {
      std::string n(names + size_t(k) * size_t(width), size_t(width));
      n.erase(n.find_last_not_of(' ') + 1);
      v.push_back(n);
    }
    return 0;
  }
  static int r_na(int64_t &, int64_t &, double &value) {
    value = -1e308;
    return 0;
  }
  static int r_last_error(int64_t &, int &length, char *text) {
    std::strcpy(text, "object not found");
    length = int(std::strlen(text));
    return 0;
  }
  static void r_remove(int64_t &state, int64_t &handle) { state = handle = 0; }

  static constexpr SheetBackend kSheet = {init,       exit,     active,     open,    info,      build,
                                          get_set,    get_values, put_values, put_set, put_mixed, cell_count};
  static constexpr DatabaseBackend kDb = {db_init, db_select, db_end, get_numbers, get_texts, put_numbers, put_texts};
  static constexpr RBackend kR = {r_init, r_query, r_dims, r_numeric, r_text_size, r_text, r_put_numeric,
                                  r_put_strings, r_na, r_last_error, r_remove};
};
