// The text file writer of @TEXT on the left of a statement: an expression
// list is written as running text (numbers in the report number form, line
// breaks where its texts hold line feeds), a list of model objects as a
// table through the export writer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "modeling/engine/engine.h"
#include "modeling/engine/neighbours.h"
#include "modeling/solve/links/output_links.h"
#include "modeling/solve/links/text_links.h"
#include "modeling/solve/reports/reports.h"

int nfirstchar_(const char *text, int length) {
  for (int i = 0; i < length; ++i)
    if (text[i] != ' ') return i + 1;
  return length + 1;
}

namespace {

// One output line: to a file as it stands (trailing blanks dropped), to the
// current output unit through the line printer.
void put_line(EngineWorkArea *wa, std::FILE *file, const std::string &text, int width) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  if (file) {
    std::fwrite(text.data(), 1, n, file);
    std::fputc('\n', file);
  } else {
    tvr_print_width(wa, wa->output_stream, text.data(), int(n), 1, width + 1);
  }
}

}  // namespace

void tvr_write_running_text(EngineWorkArea *wa, int width, const std::function<std::string(double)> &number,
                            const std::function<void(const std::string &)> &line) {
  const int W = std::max(3, width);
  const EvalOutputList &items = wa->eval_output;
  std::string text;
  // Writes the complete lines of text; after the last value also the rest,
  // in pieces of W - 2 characters.
  auto flush = [&](bool last) {
    size_t p = 0;
    for (;;) {
      size_t e = std::min(p + size_t(W), text.size());
      size_t b = text.find('\n', p);
      if (b != std::string::npos && b < e) {
        line(text.substr(p, b - p));
        p = b + 1;
        continue;
      }
      if (!last) break;
      if (p >= text.size()) break;
      size_t piece = std::min(text.size() - p, size_t(W - 2));
      line(text.substr(p, piece));
      p += piece;
    }
    text.erase(0, p);
  };
  for (int i = 0; i < items.itemCount; ++i) {
    if (items.itemKinds[i] == 1) {
      int64_t at = items.itemPositions[i] - 1;
      if (at >= 0 && at < items.textLength) text += std::string(items.text + at, strnlen(items.text + at, size_t(items.textLength - at)));
    } else {
      int64_t k = items.itemPositions[i] - 1;
      text += number((k >= 0 && k < items.numberCount) ? items.numbers[k] : 0.0);
    }
    if (text.size() > 1024) flush(false);
  }
  flush(true);
}

int textwritewithilist_(int32_t *, EngineWorkArea *wa, const std::string &name, char mode) {
  std::FILE *file = nullptr;
  if (!name.empty()) {
    file = std::fopen(name.c_str(), (mode == 'A' || mode == 'a') ? "a" : "w");
    if (!file) {
      tvr_set_message_text(wa->MessageText2, name.data(), int(std::min<size_t>(name.size(), kTvrMaxLine)));
      return 1;
    }
  }
  const int W = wa->text_line_width > 0 ? std::max(3, wa->text_line_width) : kTvrMaxLine;
  auto number = [&](double v) {
    char field[33];
    std::memset(field, ' ', 32);
    field[32] = '\0';
    if (!stdformatdble_(wa, v, field, 32, 0)) std::snprintf(field, sizeof field, "%32.7g", v);
    int f = nfirstchar_(field, 32);
    int end = 32;
    while (end > f && field[end - 1] == ' ') --end;
    return std::string(field + f - 1, size_t(end - f + 1));
  };
  tvr_write_running_text(wa, W, number, [&](const std::string &line) { put_line(wa, file, line, W); });
  if (file) std::fclose(file);
  return 0;
}

int textwrite_(int32_t *heap, EngineWorkArea *wa, const int *argumentRefs, const int *pairs, int a, int n) {
  std::string name = a >= 1 && argumentRefs[0] > 0 ? strfrmhp_(heap, wa, argumentRefs[0]) : std::string();
  char mode = 'W';
  if (a >= 2 && argumentRefs[1] > 0) {
    std::string m = strfrmhp_(heap, wa, argumentRefs[1]);
    if (m == "A" || m == "a") mode = 'A';
  }
  if (n <= 0) return textwritewithilist_(heap, wa, name, mode);
  return textwriteobjects_(heap, wa, name, mode, pairs, n);
}

