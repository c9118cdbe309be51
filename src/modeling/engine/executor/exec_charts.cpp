// Chart statements and @INTEGRAL in the statement executor: the template
// chart @CHART( talks to the host's hooks itself; the charts of one kind and
// the function charts hand their arguments to chart2_ and chartp_; @INTEGRAL
// runs its procedure through integral_. Arguments lie on the value stack,
// the last on top.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "modeling/engine/engine.h"
#include "modeling/engine/executor/charts.h"
#include "modeling/engine/executor/exec_frame.h"
#include "modeling/engine/executor/exec_services.h"
#include "modeling/engine/model_storage.h"
#include "modeling/solve/links/output_links.h"

namespace {

constexpr int kCodeChart = 169;
constexpr int kCodeIntegral = 295;
constexpr int kCodeTable = 294;
constexpr int kErrTableDimension = 125;
constexpr int kErrTableWidth = 126;
constexpr int kErrTableUsage = 127;
constexpr int kTableDimensionLimit = 48;
constexpr int kErrChartFailed = 108;
constexpr int kErrChartType = 109;
constexpr int kErrChartArgument = 110;
constexpr int kErrIntegralUsage = 120;
constexpr int kTextRoom = 800;

bool is_none(const char *t) { return isnone_(t, int(std::strlen(t))) & 1; }

// The value, reference and kind columns of n stack arguments, argument 1
// first (deepest); at least one entry so the helpers always get arrays.
struct ArgumentColumns {
  std::vector<double> values;
  std::vector<int32_t> handles, kinds;
  ArgumentColumns(const EvalStackEntry *first, int n)
      : values(size_t(std::max(n, 1))), handles(values.size()), kinds(values.size()) {
    for (int i = 0; i < n; ++i) {
      values[size_t(i)] = first[i].value;
      handles[size_t(i)] = first[i].ref;
      kinds[size_t(i)] = first[i].kind;
    }
  }
};

}  // namespace

ExecStep ExecFrame::raise_largest_pending(int c) {
  if (pendingCount <= 0 || c < 1) return ExecStep::NoBranch;
  int at = 0, mark = 0;
  for (int k = depth - c + 1; k <= depth; ++k)
    if (k >= 1 && s[k].pendingError > mark) {
      mark = s[k].pendingError;
      at = k;
    }
  return mark > 0 ? raise_pending(at) : ExecStep::NoBranch;
}

ExecStep ExecFrame::charts(int c) {
  if (c == kCodeIntegral) return integral();
  if (c == kCodeTable) return table();
  const bool function = c >= kChartPCurve && c <= kChartPSurface;
  if (c != kCodeChart && !(c >= kChartBar && c <= kChartGantt)) return ExecStep::NoBranch;
  printb_();
  if (!function && mergedynamicsetattributes_(heap, wa, 0) != 0) return fail(kExecGeneratorMemory);
  const int n = word(++p);
  if (n < 0 || n > depth - stackBase) return fail(kExecUnsupportedCode);
  if (function && n < 9) return fail(kErrChartArgument);
  ExecStep raised = raise_largest_pending(n);
  if (raised != ExecStep::NoBranch) return raised;
  if (c == kCodeChart) return template_chart(n);
  ArgumentColumns args(&s[depth - n + 1], n);
  std::vector<double> &values = args.values;
  std::vector<int32_t> &handles = args.handles, &kinds = args.kinds;
  int status = 0;
  if (function) {
    const int before = wa->element_capacity;
    chartp_(heap, wa, c, n, values.data(), handles.data(), kinds.data(), status);
    refresh();
    if (status != 0)
      return fail(status == kExecGeneratorMemory || status == kErrChartFailed || status == kErrChartArgument
                      ? status
                      : kExecCalcFormat);
    // Procedure runs may have grown the variable blocks.
    updatevarindexstack_(heap, wa, s, depth, wa->element_capacity - before);
  } else {
    chart2_(heap, wa, c, n, values.data(), handles.data(), kinds.data(), status);
    refresh();
    if (status != 0)
      return fail(status == 2 ? kErrChartFailed : status == 3 ? kExecGeneratorMemory : kErrChartArgument);
  }
  release_texts();
  depth -= n;
  return ExecStep::Continue;
}

ExecStep ExecFrame::template_chart(int n) {
  ChartHost &host = tvr_chart_host();
  ChartHandle chart = 0;
  if (!host.create(heap, wa, chart)) return fail(kErrChartFailed);
  const int b = depth - n + 1;
  auto end = [&](int error) {
    host.destroy(chart);
    return fail(error);
  };
  // The text or name an argument stands for.
  char text[kTextRoom];
  auto name_of = [&](const NameHashTable &table, int k) {
    int length = 0;
    text[0] = '\0';
    if (table.names > 0 && k >= 1 && k <= table.count) {
      EngineHeapLock lock;
      getnam2_(reinterpret_cast<const char *>(tvr_block(heap, wa, table.names)), k, kTvrNameLength, text, length);
    }
    while (length > 0 && text[length - 1] == ' ') --length;
    text[length] = '\0';
    return length;
  };
  auto text_of = [&](const EvalStackEntry &e) {
    std::strncpy(text, text_chars(e.ref), kTextRoom - 1);
    text[kTextRoom - 1] = '\0';
  };
  // 1: the template.
  if (n == 0 || s[b].kind == kindOmittedArg) {
    std::strcpy(text, "*");
  } else {
    const EvalStackEntry &e = s[b];
    int length = 1;
    if (e.kind == kindText) text_of(e);
    else if (e.kind == kindAttributeRef) length = name_of(wa->attr_names, e.ref);
    else if (e.kind == kindRowNameRef) length = name_of(wa->row_names, e.ref);
    else if (e.kind == kindVariableRef) length = name_of(wa->scalar_names, e.ref);
    else return end(kErrChartArgument);
    if (length == 0) return end(kErrChartFailed);
  }
  if (!host.template_string(chart, text)) return end(kErrChartFailed);
  // 2 to 5: type, header, legend, axis labels; an omitted one is skipped.
  for (int k = 2; k <= std::min(n, 5); ++k) {
    const EvalStackEntry &e = s[b + k - 1];
    if (e.kind == kindOmittedArg) continue;
    const bool textual = e.kind == kindText;
    if (k == 2) {
      if (!textual) return end(kErrChartArgument);
      text_of(e);
      if (!host.type(chart, text)) return end(kErrChartType);
    } else if (k == 3) {
      if (!textual) return end(kErrChartArgument);
      text_of(e);
      if (!host.header(chart, is_none(text) ? "" : text)) return end(kErrChartFailed);
    } else {
      int mode = 0;
      if (textual) {
        text_of(e);
        mode = text[0] == '\0' || is_none(text) ? 1 : 3;
      } else if (e.kind == kindSetRef) {
        const int length = name_of(wa->set_names, e.ref);
        mode = k == 5 && length == 0 ? 0 : 2;
      } else {
        return end(kErrChartArgument);
      }
      const bool ok = k == 4 ? host.legend(chart, mode, text) : host.axis_labels(chart, mode, text);
      if (!ok) return end(kErrChartFailed);
    }
  }
  // 6: the histogram bins.
  int bins = wa->settings.NUMBIN;
  if (n >= 6) {
    const EvalStackEntry &e = s[b + 5];
    if (e.kind == kindText) return end(kErrChartArgument);
    if (e.kind != kindOmittedArg) {
      const double v = std::min(e.value, double(kTvrMaxInt));
      bins = std::isnan(v) ? 0 : std::max(0, int(std::trunc(v)));
    }
  }
  host.histo_bins(chart, bins);
  if (!host.display(chart)) return end(kErrChartFailed);
  if (!host.destroy(chart)) return fail(kErrChartFailed);
  return ExecStep::Continue;
}

ExecStep ExecFrame::table() {
  const int n = word(++p);
  if (n < 1 || n > depth - stackBase) return fail(kErrTableUsage);
  ExecStep raised = raise_largest_pending(n);
  if (raised != ExecStep::NoBranch) return raised;
  ArgumentColumns args(&s[depth - n + 1], n);
  std::vector<double> &values = args.values;
  std::vector<int32_t> &handles = args.handles, &kinds = args.kinds;
  // One order entry per index position; the object has at most as many as
  // the limit, and tablecheck_ refuses more arguments than positions.
  std::vector<int> order(size_t(std::max(n, kTableDimensionLimit) + 1));
  int object = 0, position = 0, across = 0;
  if (!tablecheck_(heap, wa, n, handles.data(), kinds.data(), values.data(), object, position, across, order.data()))
    return fail(kErrTableUsage);
  if (mergedynamicsetattributes_(heap, wa, 0) != 0) return fail(kExecGeneratorMemory);
  int lines = 0, status = 0;
  writetable_(heap, wa, object, position, order.data(), across, wa->output_stream, lines, status);
  if (status == 1) {
    wa->MessageInt0 = kTableDimensionLimit;
    return fail(kErrTableDimension);
  }
  if (status != 0) return fail(kErrTableWidth);
  depth -= n;
  return ExecStep::Continue;
}

ExecStep ExecFrame::integral() {
  if (depth - stackBase < 5) return fail(kErrIntegralUsage);
  const int b = depth - 4;
  int mark = 0;
  for (int k = b; k <= depth; ++k) mark = std::max(mark, s[k].pendingError);
  if (pendingCount > 0 && mark > 0) {
    // The result carries the pending error; nothing is run.
    s[b] = EvalStackEntry{s[b].value, kindPendingError, -1, mark};
    depth = b;
    return ExecStep::Continue;
  }
  double values[5];
  int32_t handles[5], kinds[5];
  for (int i = 0; i < 5; ++i) {
    values[i] = s[b + i].value;
    handles[i] = s[b + i].ref;
    kinds[i] = s[b + i].kind;
  }
  int status = 0;
  const int before = wa->element_capacity;
  const double r = integral_(heap, wa, values, handles, kinds, status);
  refresh();
  if (status != 0) return fail(kErrIntegralUsage);
  updatevarindexstack_(heap, wa, s, depth, wa->element_capacity - before);
  depth = b;
  // The entry held the procedure; it now holds a number.
  s[b] = EvalStackEntry{r, kindNumber, -1, 0};
  return ExecStep::Continue;
}
