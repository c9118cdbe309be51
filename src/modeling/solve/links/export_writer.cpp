// The export file writer: formats an export table as fixed-width text lines
// (an optional header line of labels, then one line per table row, broken
// at column boundaries where a row is wider than the page) and writes them
// to a file or the current output stream. It serves @TEXT outputs of object
// lists after a solve.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "modeling/engine/engine.h"
#include "modeling/solve/links/output_links.h"
#include "modeling/solve/reports/reports.h"

void vqbremv_();
void vqbupdt_(int);

namespace {

// Lines longer than the line buffer are cut there.
constexpr int kLineRoom = kTvrMaxLine;

struct LineOut {
  EngineWorkArea *wa;
  std::FILE *unit;
  int &count;
  void write(std::string line, bool stripExponents) {
    if (int(line.size()) > kLineRoom) line.resize(size_t(kLineRoom));
    if (stripExponents) stripe00_(line.data(), int(line.size()));
    // The whole line goes out: the printer's own limit would drop the last
    // character of a cell that ends in the line's last column.
    int width = std::max<int>(wa->settings.LINLEN, int(line.size())) + 1;
    tvr_print_width(wa, unit, line.data(), int(line.size()), 1, width);
    ++count;
  }
};

// A number right-justified in a field of width D.
std::string format_number(EngineWorkArea *wa, double v, int D, bool special, int specialCode) {
  std::string field(size_t(D), ' ');
  const double inf = wa->engine_infinity > 0 ? wa->engine_infinity : kTvrHuge;
  if (special && (specialCode == kItemIterations || specialCode == kItemStatus)) {
    char digits[24];
    int n = 0;
    double t = std::trunc(v);
    if (std::fabs(t) > kTvrMaxInt) t = t > 0 ? kTvrMaxInt : -kTvrMaxInt;
    int2txt_(int(t), digits, n);
    n = std::clamp(n, 0, D);
    field.replace(size_t(D - n), size_t(n), digits, size_t(n));
    return field;
  }
  if (!special && std::fabs(v) >= inf) {
    const char *s = v > 0 ? "+INFINITY" : "-INFINITY";
    int n = std::min<int>(9, D);
    field.replace(size_t(D - n), size_t(n), s, size_t(n));
    return field;
  }
  if (!stdformatdble_(wa, v, field.data(), D, 1)) {
    char buf[64];
    tvr_general_form(v, std::max(1, wa->settings.PRECIS), buf, sizeof buf);
    int n = std::min<int>(int(std::strlen(buf)), D);
    field.assign(size_t(D), ' ');
    field.replace(size_t(D - n), size_t(n), buf, size_t(n));
  }
  rtjust_(field.data(), D);
  return field;
}

}  // namespace

void exportf4_(int32_t *heap, EngineWorkArea *wa, const char *fileName, int n, const std::vector<ExportItem> &items,
               int mode, int headerMode, const char *headerLabels, int flags, std::vector<int> &headerLines,
               int &headerLineCount, int &outputLineCount, int reportErrors, const std::vector<int> &values,
               int &status) {
  headerLineCount = outputLineCount = 0;
  ExportTable t;
  buildexporttable_(heap, wa, n, items, 0, t, values, status);
  std::FILE *unit = wa->output_stream;
  bool opened = false;
  auto finish = [&]() {
    if (flags & 1) vqbremv_();
    if (opened) _FCLOSE(unit);
  };
  if (status >= 2) {
    if (reportErrors & 1) errmsh_(heap, wa, export_status_message(status));
    finish();
    return;
  }
  if (fileName && fileName[0]) {
    std::string name(fileName, strnlen(fileName, kTvrMaxLine));
    unit = _FOPEN(name.c_str(), (mode == 'A' || mode == 'a') ? "at" : "wt");
    if (!unit) {
      tvr_set_message_text(wa->MessageText1, name.data(), int(name.size()));
      tvr_set_message_text(wa->MessageText2, name.data(), int(name.size()));
      status = 1;
      if (reportErrors & 1) errmsh_(heap, wa, 48);
      unit = wa->output_stream;
      finish();
      return;
    }
    opened = true;
  }
  wa->column_gap = 1;
  const int gap = 1;
  const int D = wa->settings.PRECIS + 8;
  const int L = std::max(1, wa->settings.LINLEN);
  LineOut out{wa, unit, outputLineCount};

  if (headerMode >= 0 && n > 0) {
    std::string line;
    int first = 0;  // first column of the item
    for (int i = 0; i < n; ++i) {
      int cols = t.itemColumns[size_t(i)];
      int w = 0;
      for (int c = first; c < first + cols; ++c) w += (t.width[size_t(c)] == 0 ? D : t.width[size_t(c)]) + gap;
      std::string label;
      if (headerMode == 1) {
        label = items[size_t(i)].name;
      } else if (headerLabels) {
        label.assign(headerLabels + 32 * i, 32);
        while (!label.empty() && label.back() == ' ') label.pop_back();
      }
      size_t nul = label.find('\0');
      if (nul != std::string::npos) label.resize(nul);
      if (int(label.size()) > kLineRoom - 2) label.resize(size_t(kLineRoom - 2));
      int len = int(label.size());
      if (len >= w) {
        // A long label widens the item's last column.
        int &last = t.width[size_t(first + cols - 1)];
        int lastWidth = last == 0 ? D : last;
        last = lastWidth + len + gap - w;
        w = len + gap;
      }
      if (int(line.size()) + w > L) {
        out.write(line, false);
        headerLines.push_back(outputLineCount);
        ++headerLineCount;
        line.clear();
      }
      if (i == 0)
        line += " " + label + std::string(size_t(std::max(0, w - len - 1)), ' ');
      else
        line += std::string(size_t(std::max(0, w - len)), ' ') + label;
      first += cols;
    }
    if (!line.empty()) {
      out.write(line, false);
      headerLines.push_back(outputLineCount);
      ++headerLineCount;
    }
  }
  if (flags & 1) {
    std::string title = " Building report ...";
    vqbpost_(wa, "", title.c_str(), int(title.size()));
  }
  for (int r = 0; r < t.rows; ++r) {
    if (flags & 1) vqbupdt_(r + 1);
    std::string line;
    for (int c = 0; c < t.columns; ++c) {
      size_t k = size_t(r) * size_t(t.columns) + size_t(c);
      bool isText = t.cellKind[k] == 2;
      int width = isText ? t.width[size_t(c)] : D;
      if (int(line.size()) + gap + width > L) {
        out.write(line, true);
        line.clear();
      }
      line.append(size_t(gap), ' ');
      if (isText) {
        const char *s = t.text.c_str() + t.cellPos[k];
        std::string cell(s);
        // A text wider than the line buffer is cut to it.
        int room = std::max(0, kLineRoom - int(line.size()));
        if (int(cell.size()) > room) cell.resize(size_t(room));
        line += cell;
        int pad = std::min(width, room) - int(cell.size());
        if (pad > 0) line.append(size_t(pad), ' ');
      } else {
        line += format_number(wa, t.numbers[size_t(t.cellPos[k])], D, n < 0, n);
      }
    }
    out.write(line, true);
  }
  status = 0;
  finish();
}

int textwriteobjects_(int32_t *heap, EngineWorkArea *wa, const std::string &file, char mode, const int *pairs, int n) {
  std::vector<ExportItem> items;
  // A status item (@STATUS(), @ITERS(), ...) is one pair holding its code.
  if (n == 1 && pairs[1] >= kItemVersion && pairs[1] <= kItemStatus) n = pairs[1];
  for (int i = 0; i < n; ++i) items.push_back({outlinks::item_name(heap, wa, pairs[2 * i + 1], pairs[2 * i]), pairs[2 * i + 1]});
  std::vector<int> headerLines;
  int headerCount = 0, lineCount = 0, status = 0;
  exportf4_(heap, wa, file.c_str(), n, items, mode, -1, nullptr, 0, headerLines, headerCount, lineCount, 0, {},
            status);
  return status;
}
