// Data charts: the arguments of one chart kind are checked and gathered into
// data values, the object of each value, group starts, legends and label
// sets, which go to the chart host in a fixed order. The stacked-bar and
// Gantt charts have preparations of their own.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/executor/charts.h"
#include "modeling/engine/executor/evaluator.h"
#include "modeling/engine/executor/exec_services.h"
#include "modeling/engine/model_storage.h"
#include "modeling/solve/links/links.h"

namespace {

constexpr int kTextLimit = 800;   // longest text handed to the host, terminator included
constexpr int kLabelSetLimit = 48;

enum Status { kOk = 0, kInvalid = 1, kHost = 2, kMemory = 3 };

bool valid_set(const EngineWorkArea *wa, int s) { return s >= 1 && s <= wa->set_count && wa->sets.prim_start > 0; }

int attribute_set(int32_t *heap, EngineWorkArea *wa, int a) { return tvr_attribute_set(heap, wa, a); }
int index_set(int32_t *heap, EngineWorkArea *wa, int s, int r) { return tvr_index_set(heap, wa, s, r); }

// The member names of a set, each ended by a NUL (no closing extra one).
bool member_names(int32_t *heap, EngineWorkArea *wa, int s, std::string &out) {
  int handle = 0, length = 0;
  if (getsetmembers_(heap, wa, s, handle, length) != 0) return false;
  {
    EngineHeapLock lock;
    if (handle > 0 && length > 1) out.append(reinterpret_cast<const char *>(tvr_block(heap, wa, handle)),
                                             size_t(length - 1));
  }
  rlsblk_(wa, handle);
  return true;
}

// From-names then to-names of the members of a two-index set.
bool expanded_names(int32_t *heap, EngineWorkArea *wa, int s, std::string &out) {
  int handle = 0, length = 0;
  if (!(get2dimsetexpanded2_(heap, wa, s, handle, length) & 1)) return false;
  {
    EngineHeapLock lock;
    if (handle > 0 && length > 1) out.append(reinterpret_cast<const char *>(tvr_block(heap, wa, handle)),
                                             size_t(length - 1));
  }
  rlsblk_(wa, handle);
  return true;
}

bool is_none(const char *t) { return isnone_(t, int(std::strlen(t))) & 1; }

// The working state of one chart2_ call.
struct Chart {
  Chart(int32_t *h, EngineWorkArea *w, int c, int count, const double *v, const int32_t *hs, const int32_t *ks,
        ChartHost &ho)
      : heap(h), wa(w), kind(c), n(count), values(v), handles(hs), kinds(ks), host(ho) {}
  int32_t *heap;
  EngineWorkArea *wa;
  int kind, n;
  const double *values;
  const int32_t *handles, *kinds;
  ChartHost &host;
  ChartHandle chart = 0;

  bool titled = true, defaultX = false, defaultY = false;
  int k = 1;  // next argument
  std::vector<double> data;
  std::vector<int32_t> objects;
  std::vector<int32_t> starts{0};
  int objectCount = 0;
  std::string legends;
  std::vector<int> labelSets;
  int yLabelSet = 0;

  int kindOf(int a) const { return kinds[a - 1]; }
  int handleOf(int a) const { return handles[a - 1]; }
  bool numeric(int a) const { return kindOf(a) == kindNumber || kindOf(a) == kindVariableRef; }
  bool attribute(int a) const { return a <= n && kindOf(a) == kindAttributeRef; }
  std::string text(int a) const {
    char buffer[kTextLimit];
    int length = 0;
    strfrmhp_(heap, wa, handleOf(a), 1, buffer, length);
    return std::string(buffer, size_t(length));
  }
  static bool series_kind(int c) {
    return c == kChartBar || c == kChartCurve || c == kChartHisto || c == kChartLine || c == kChartNetArc ||
           c == kChartNetNode || c == kChartPie || c == kChartRadar || c == kChartScatter || c == kChartTornado ||
           c == kChartSpaceTime;
  }

  int titles();
  int gather_series();
  int gather_bubble();
  int gather_surface();
  int send();
  // The values of attribute a appended, tagged with a new object.
  int add_attribute(int a);
  int open_legend(std::string &entry, bool &fromNames);
  int close_group(const std::string &entry, bool fromNames, const std::vector<int> &attrs);
  int default_axis_titles();
};

int Chart::titles() {
  const bool noTitles = kindOf(1) == kindAttributeRef || (kind == kChartTornado && n >= 2 && kindOf(2) == kindAttributeRef);
  if (noTitles) {
    titled = false;
    defaultX = defaultY = true;
    if (!host.chart2_xaxistitle(chart, "") || !host.chart2_yaxistitle(chart, "") ||
        !host.chart2_zaxistitle(chart, ""))
      return kHost;
    return kOk;
  }
  if (kindOf(1) == kindText) {
    std::string t = text(1);
    if (!host.chart2_title(chart, is_none(t.c_str()) ? "" : t.c_str())) return kHost;
  } else if (kindOf(1) != kindOmittedArg) {
    return kInvalid;
  }
  k = 2;
  if (kind == kChartPie || kind == kChartRadar) return kOk;
  if (n < 3) return kInvalid;
  if (kindOf(2) == kindText) {
    if (!host.chart2_xaxistitle(chart, text(2).c_str())) return kHost;
  } else if (kindOf(2) == kindOmittedArg) {
    defaultX = true;
  } else {
    return kInvalid;
  }
  if (kindOf(3) == kindText) {
    if (!host.chart2_yaxistitle(chart, text(3).c_str())) return kHost;
  } else if (kindOf(3) == kindOmittedArg) {
    defaultY = true;
    if (!host.chart2_yaxistitle(chart, "")) return kHost;
  } else {
    return kInvalid;
  }
  k = 4;
  return kOk;
}

int Chart::add_attribute(int a) {
  const int attr = handleOf(a);
  const int count = getattrlength2_(heap, wa, attr);
  std::vector<double> v(size_t(std::max(count, 0)));
  int got = 0, status = 0;
  getattrvalues_(heap, wa, attr, 0, got, v.data(), status);
  if (status != 0) return kMemory;
  ++objectCount;
  for (int i = 0; i < got; ++i) {
    data.push_back(v[size_t(i)]);
    objects.push_back(objectCount);
  }
  return kOk;
}

int Chart::open_legend(std::string &entry, bool &fromNames) {
  fromNames = !titled;
  if (!titled) return kOk;
  if (k > n) return kInvalid;
  if (kindOf(k) == kindText) {
    entry = text(k);
    if (legends.size() + entry.size() + 1 >= size_t(kTextLimit)) return kInvalid;
  } else if (kindOf(k) == kindOmittedArg) {
    fromNames = true;
  } else {
    return kInvalid;
  }
  ++k;
  return kOk;
}

int Chart::close_group(const std::string &entry, bool fromNames, const std::vector<int> &attrs) {
  starts.push_back(objectCount);
  if (!fromNames) {
    legends += entry;
    legends.push_back('\0');
    return kOk;
  }
  // The names of the group's attributes, comma-separated while they fit.
  char buffer[kTextLimit + 1];
  int length = int(legends.size());
  if (length >= kTextLimit) return kInvalid;
  std::memcpy(buffer, legends.data(), legends.size());
  for (size_t i = 0; i < attrs.size(); ++i) {
    if (i > 0 && length < kTextLimit) buffer[length++] = ',';
    appendattrname_(heap, wa, attrs[i], buffer, kTextLimit, length);
  }
  legends.assign(buffer, size_t(std::min(length, kTextLimit - 1)));
  legends.push_back('\0');
  return kOk;
}

int Chart::default_axis_titles() {
  if (defaultX && !host.chart2_xaxistitle(chart, "X")) return kHost;
  if (defaultY && !host.chart2_yaxistitle(chart, "Y")) return kHost;
  return kOk;
}

int Chart::gather_series() {
  if (kind == kChartPie && n != (titled ? 3 : 1)) return kInvalid;
  if (kind == kChartHisto && n != (titled ? 6 : 1)) return kInvalid;
  if (kind == kChartTornado && n != (titled ? 8 : 3)) return kInvalid;
  if (kind == kChartTornado) {
    if (k > n || !numeric(k)) return kInvalid;
    host.chart2_tornadobase(chart, values[k - 1]);
    ++k;
  }
  while (k <= n) {
    std::string entry;
    bool fromNames = false;
    int st = open_legend(entry, fromNames);
    if (st != kOk) return st;
    if (titled && kind == kChartHisto) {
      if (k > n) return kInvalid;
      int bins = 0;
      if (kindOf(k) == kindOmittedArg) {
        bins = wa->settings.NUMBIN;
      } else if (numeric(k)) {
        double b = std::min(values[k - 1], double(kTvrMaxInt));
        bins = std::isnan(b) ? 0 : std::max(0, int(b));
      } else {
        return kInvalid;
      }
      host.chart2_histobins(chart, bins);
      ++k;
    }
    // The data arguments: for SPACETIME a three-index set, then attributes.
    int setArg = 0;
    if (kind == kChartSpaceTime) {
      if (k > n || kindOf(k) != kindSetRef || !valid_set(wa, handleOf(k)) ||
          numberofdindices_(heap, wa, handleOf(k)) != 3)
        return kInvalid;
      setArg = handleOf(k++);
      yLabelSet = index_set(heap, wa, setArg, 2);
    }
    std::vector<int> attrs;
    while (attribute(k)) attrs.push_back(k++);
    const int count = int(attrs.size()) + (setArg ? 1 : 0);
    bool allowed = false;
    switch (kind) {
      case kChartScatter: case kChartCurve: allowed = count == 1 || count == 2; break;
      case kChartNetArc: case kChartNetNode: allowed = count == 4 || count == 5; break;
      case kChartSpaceTime: allowed = count == 3; break;
      case kChartTornado: allowed = count >= 1; break;
      default: allowed = count == 1; break;
    }
    if (!allowed) return kInvalid;
    std::vector<int> attrNumbers;
    int firstParent = 0;
    bool sameParent = true;
    for (size_t i = 0; i < attrs.size(); ++i) {
      const int a = attrs[i], attr = handleOf(a);
      attrNumbers.push_back(attr);
      const int parent = attribute_set(heap, wa, attr);
      if (i == 0) firstParent = parent;
      else if (parent != firstParent) sameParent = false;
      if (kind == kChartSpaceTime) {
        // The values, then the index of each member at position 2 (first
        // attribute) or 3 (second): runs of m values, one object each.
        if ((st = add_attribute(a)) != kOk) return st;
        const int m = getsetlength_(heap, wa, parent);
        const int j = i == 0 ? 2 : 3;
        int tuple[kTvrMaxDim];
        ++objectCount;
        for (int r = 1; r <= m; ++r) {
          int d = getderivedsetelement_(heap, wa, parent, r, tuple);
          data.push_back(d >= j ? double(tuple[j - 1]) : 0.0);
          objects.push_back(objectCount);
        }
      } else if ((st = add_attribute(a)) != kOk) {
        return st;
      }
      if (kind == kChartScatter || kind == kChartCurve || kind == kChartNetArc || kind == kChartNetNode)
        if ((st = default_axis_titles()) != kOk) return st;
    }
    // A series of four network attributes, and every SPACETIME series, get
    // one more object of ones.
    int ones = 0;
    if ((kind == kChartNetArc || kind == kChartNetNode) && attrs.size() == 4)
      ones = getattrlength2_(heap, wa, handleOf(attrs.back()));
    if (kind == kChartSpaceTime) ones = getattrlength2_(heap, wa, handleOf(attrs.back()));
    if (ones > 0) {
      ++objectCount;
      data.insert(data.end(), size_t(ones), 1.0);
      objects.insert(objects.end(), size_t(ones), objectCount);
    }
    // Label sets.
    if (kind == kChartPie || kind == kChartBar || kind == kChartLine || kind == kChartRadar ||
        kind == kChartTornado) {
      labelSets.clear();
      if (sameParent && firstParent > 0) labelSets.push_back(firstParent);
    } else if (kind == kChartNetNode) {
      int entryValue = firstParent;
      if (attrs.size() >= 2 && attribute_set(heap, wa, handleOf(attrs[1])) != firstParent)
        entryValue = -getsetlength_(heap, wa, firstParent);
      labelSets.push_back(entryValue);
    } else if (kind == kChartNetArc) {
      int entryValue = firstParent;
      if (numberofdindices_(heap, wa, firstParent) != 2 || !sameParent)
        entryValue = -2 * getsetlength_(heap, wa, firstParent);
      labelSets.push_back(entryValue);
    }
    if (int(labelSets.size()) > kLabelSetLimit) return kInvalid;
    if ((st = close_group(entry, fromNames, attrNumbers)) != kOk) return st;
    if (!titled) break;
  }
  return kOk;
}

int Chart::gather_bubble() {
  while (k <= n) {
    std::string entry;
    bool fromNames = false;
    int st = open_legend(entry, fromNames);
    if (st != kOk) return st;
    const int remaining = n - k + 1;
    if (remaining < 1) return kInvalid;
    int size = 1;
    if (!titled) {
      if (remaining < 3) return kInvalid;
      size = 3;
    } else if (remaining > 2 && attribute(k + 1) && attribute(k + 2)) {
      size = 3;
    }
    std::vector<int> attrNumbers;
    for (int i = 0; i < size; ++i, ++k) {
      if (!attribute(k)) return kInvalid;
      attrNumbers.push_back(handleOf(k));
      if ((st = add_attribute(k)) != kOk) return st;
    }
    if ((st = close_group(entry, fromNames, attrNumbers)) != kOk) return st;
  }
  return default_axis_titles();
}

int Chart::gather_surface() {
  std::string entry;
  bool fromNames = !titled;
  if (titled) {
    if (kind == kChartSurface) {
      if (k > n) return kInvalid;
      if (kindOf(k) == kindText) {
        if (!host.chart2_zaxistitle(chart, text(k).c_str())) return kHost;
      } else if (kindOf(k) == kindOmittedArg) {
        if (!host.chart2_zaxistitle(chart, "")) return kHost;
      } else {
        return kInvalid;
      }
      ++k;
    }
    int st = open_legend(entry, fromNames);
    if (st != kOk) return st;
  }
  const int remaining = n - k + 1;
  if (remaining != 1 && remaining != 3) return kInvalid;
  std::vector<int> attrNumbers;
  int parent = 0;
  for (int i = 0; i < remaining; ++i, ++k) {
    if (!attribute(k)) return kInvalid;
    const int attr = handleOf(k), p = attribute_set(heap, wa, attr);
    if (i == 0) parent = p;
    else if (p != parent) return kInvalid;
    attrNumbers.push_back(attr);
    int st = add_attribute(k);
    if (st != kOk) return st;
    if (remaining == 3) {
      char name[kTvrNameLength + 1] = {};
      int length = 0;
      appendattrname_(heap, wa, attr, name, kTvrNameLength + 1, length);
      name[length] = '\0';
      bool ok = i == 0 ? host.chart2_xaxistitle(chart, name)
                       : i == 1 ? host.chart2_yaxistitle(chart, name) : host.chart2_zaxistitle(chart, name);
      if (!ok) return kHost;
    }
  }
  return close_group(entry, fromNames, attrNumbers);
}

int Chart::send() {
  const int groups = int(starts.size()) - 1;
  if (!host.chart2_loaddata(chart, int(data.size()), data.data()) ||
      !host.chart2_loadobjectdata(chart, objectCount, objects.data()) ||
      !host.chart2_loadgroupdata(chart, groups, starts.data()))
    return kHost;
  if (kind == kChartTornado && !titled) {
    static const char kHighLow[] = "High\0Low";
    if (!host.chart2_legends(chart, 2, kHighLow, int(sizeof kHighLow))) return kHost;
  } else if (!host.chart2_legends(chart, groups, legends.c_str(), int(legends.size()))) {
    return kHost;
  }
  if (!labelSets.empty()) {
    std::string labels;
    int count = 0;
    for (int e : labelSets) {
      if (e > 0) {
        bool ok = kind == kChartNetArc ? expanded_names(heap, wa, e, labels) : member_names(heap, wa, e, labels);
        if (!ok) return kMemory;
        count += (kind == kChartNetArc ? 2 : 1) * getsetlength_(heap, wa, e);
      } else {
        labels.append(size_t(-e), '\0');
      }
    }
    if (!host.chart2_labels(chart, count, labels.data(), int(labels.size()))) return kHost;
  }
  if (kind == kChartSpaceTime && yLabelSet > 0) {
    std::string names;
    if (!member_names(heap, wa, yLabelSet, names)) return kMemory;
    if (!host.chart2_yaxislabels(chart, getsetlength_(heap, wa, yLabelSet), names.data(), int(names.size())))
      return kHost;
  }
  host.chart2_show(chart);
  return kOk;
}

const char *type_name(int kind) {
  switch (kind) {
    case kChartBar: return "BAR";
    case kChartBubble: return "BUBBLE";
    case kChartContour: return "CONTOUR";
    case kChartCurve: return "CURVE";
    case kChartHisto: return "HISTO";
    case kChartLine: return "LINE";
    case kChartNetArc: return "NETARC";
    case kChartNetNode: return "NETNODE";
    case kChartPie: return "PIE";
    case kChartRadar: return "RADAR";
    case kChartScatter: return "SCATTER";
    case kChartSurface: return "SURFACE";
    case kChartTornado: return "TORNADO";
    case kChartSpaceTime: return "SPACETIME";
    default: return nullptr;
  }
}

int run_chart(Chart &c) {
  if (!c.host.chart2_create(c.chart)) return kHost;
  if (c.kind == kChartSVBar || c.kind == kChartSHBar) {
    // The stacked bar shows itself.
    int st = kOk;
    loadstackedbar_(c.heap, c.wa, c.chart, c.kind == kChartSHBar ? 1 : 0, c.n, c.values, c.handles, c.kinds, st);
    return st;
  }
  if (c.kind == kChartGantt) {
    int st = kOk;
    loadgantt_(c.heap, c.wa, c.chart, c.n, c.handles, c.kinds, st);
    if (st == kOk) c.host.chart2_show(c.chart);
    return st;
  }
  const char *name = type_name(c.kind);
  if (!name || c.n < 1) return kInvalid;
  int st = c.titles();
  if (st != kOk) return st;
  if (!c.host.chart2_type(c.chart, name)) return kHost;
  if (Chart::series_kind(c.kind)) st = c.gather_series();
  else if (c.kind == kChartBubble) st = c.gather_bubble();
  else st = c.gather_surface();
  if (st != kOk) return st;
  if (c.k <= c.n) return kInvalid;  // every argument must have been used
  return c.send();
}

// The text of a title argument k: text (NONE as empty), omitted (empty,
// sent only when `omittedSent`), another kind `wrongKind`.
int send_title(ChartHost &host, ChartHandle chart, int32_t *heap, EngineWorkArea *wa, int kind, int handle,
               bool (ChartHost::*op)(ChartHandle, const char *), bool noneEmpty, bool omittedSent, int wrongKind) {
  if (kind == kindText) {
    char buffer[kTextLimit];
    int length = 0;
    strfrmhp_(heap, wa, handle, 1, buffer, length);
    if (noneEmpty && is_none(buffer)) buffer[0] = '\0';
    return (host.*op)(chart, buffer) ? kOk : kHost;
  }
  if (kind == kindOmittedArg) return !omittedSent || (host.*op)(chart, "") ? kOk : kHost;
  return wrongKind;
}

// The start shared by the stacked-bar and Gantt charts: the type, then with
// `titled` arguments the title and axis titles; any other count is invalid.
int typed_prologue(int32_t *heap, EngineWorkArea *wa, ChartHandle chart, const char *type, int n, int titled,
                   int bare, const int32_t *handles, const int32_t *kinds) {
  if (!tvr_chart_host().chart2_type(chart, type)) return kHost;
  if (n != titled && n != bare) return kInvalid;
  int status = kOk;
  if (n == titled) loadtitleandaxes_(heap, wa, chart, n, handles, kinds, status);
  return status;
}

}  // namespace

void appendattrname_(int32_t *heap, EngineWorkArea *wa, int attribute, char *text, int capacity, int &length) {
  char name[kTvrNameLength + 1];
  int n = 0;
  gtattr_(heap, wa, attribute, name, n);
  while (n > 0 && name[n - 1] == ' ') --n;
  if (n <= 0 || length + n >= capacity) return;
  std::memcpy(text + length, name, size_t(n));
  length += n;
}

void chart2_(int32_t *heap, EngineWorkArea *wa, int kind, int n, const double *values, const int32_t *handles,
             const int32_t *kinds, int &status) {
  Chart c{heap, wa, kind, n, values, handles, kinds, tvr_chart_host()};
  try {
    status = run_chart(c);
  } catch (const std::bad_alloc &) {
    status = kMemory;
  }
  if (status != kOk && c.chart != 0) c.host.chart2_delete(c.chart);
}

void loadtitleandaxes_(int32_t *heap, EngineWorkArea *wa, ChartHandle chart, int n, const int32_t *handles,
                       const int32_t *kinds, int &status) {
  ChartHost &host = tvr_chart_host();
  status = kOk;
  if (n < 3) {
    status = kInvalid;
    return;
  }
  status = send_title(host, chart, heap, wa, kinds[0], handles[0], &ChartHost::chart2_title, true, false, kInvalid);
  if (status == kOk)
    status = send_title(host, chart, heap, wa, kinds[1], handles[1], &ChartHost::chart2_xaxistitle, false, true, kHost);
  if (status == kOk)
    status = send_title(host, chart, heap, wa, kinds[2], handles[2], &ChartHost::chart2_yaxistitle, false, true, kHost);
}

void loadstackedbar_(int32_t *heap, EngineWorkArea *wa, ChartHandle chart, int direction, int n,
                     const double *, const int32_t *handles, const int32_t *kinds, int &status) {
  ChartHost &host = tvr_chart_host();
  status = typed_prologue(heap, wa, chart, "STBAR", n, 4, 1, handles, kinds);
  if (status != kOk) return;
  host.chart2_stackedbardir(chart, direction);
  if (kinds[n - 1] != kindAttributeRef) {
    status = kInvalid;
    return;
  }
  const int attr = handles[n - 1], parent = attribute_set(heap, wa, attr);
  const int d = parent > 0 ? numberofdindices_(heap, wa, parent) : 0;
  if (d != 1 && d != 2) {
    status = kInvalid;
    return;
  }
  const int rowSet = d == 2 ? index_set(heap, wa, parent, 1) : parent;
  const int labelSet = d == 2 ? index_set(heap, wa, parent, 2) : parent;
  const int r = getsetlength_(heap, wa, rowSet), c = d == 2 ? getsetlength_(heap, wa, labelSet) : 1;
  std::vector<double> v(size_t(std::max(getattrlength2_(heap, wa, attr), 0)));
  int got = 0, st = 0;
  getattrvalues_(heap, wa, attr, 0, got, v.data(), st);
  if (st != 0) {
    status = kMemory;
    return;
  }
  if (int64_t(got) != int64_t(r) * c || r < 1) {
    status = kInvalid;
    return;
  }
  // Stored with index 2 running fastest; the host wants index 1 fastest.
  std::vector<double> data(static_cast<size_t>(got));
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < c; ++j) data[size_t(j) * r + i] = v[size_t(i) * c + j];
  std::vector<int32_t> objects(static_cast<size_t>(got)), starts(static_cast<size_t>(r) + 1);
  for (int k = 0; k < got; ++k) objects[size_t(k)] = k % r + 1;
  for (int g = 0; g <= r; ++g) starts[size_t(g)] = g;
  std::string legends, labels;
  if (!member_names(heap, wa, rowSet, legends) || !member_names(heap, wa, labelSet, labels)) {
    status = kMemory;
    return;
  }
  if (legends.size() > size_t(kTextLimit)) {
    status = kHost;
    return;
  }
  if (!host.chart2_loaddata(chart, got, data.data()) || !host.chart2_loadobjectdata(chart, r, objects.data()) ||
      !host.chart2_loadgroupdata(chart, r, starts.data()) ||
      !host.chart2_legends(chart, r, legends.data(), int(legends.size())) ||
      !host.chart2_labels(chart, getsetlength_(heap, wa, labelSet), labels.data(), int(labels.size()))) {
    status = kHost;
    return;
  }
  host.chart2_show(chart);
}

void loadgantt_(int32_t *heap, EngineWorkArea *wa, ChartHandle chart, int n, const int32_t *handles,
                const int32_t *kinds, int &status) {
  ChartHost &host = tvr_chart_host();
  status = typed_prologue(heap, wa, chart, "GANTT", n, 5, 2, handles, kinds);
  if (status != kOk) return;
  if (kinds[n - 2] != kindAttributeRef || kinds[n - 1] != kindAttributeRef) {
    status = kInvalid;
    return;
  }
  const int start = handles[n - 2], finish = handles[n - 1];
  const int parent = attribute_set(heap, wa, start);
  const int d = parent > 0 ? numberofdindices_(heap, wa, parent) : 0;
  if (parent == 0 || attribute_set(heap, wa, finish) != parent || (d != 2 && d != 3)) {
    status = kInvalid;
    return;
  }
  for (int r = (d == 3 ? 1 : 2); r <= d; ++r)
    if (!(isprim_(heap, wa, index_set(heap, wa, parent, r)) & 1)) {
      status = kInvalid;
      return;
    }
  const int taskSet = index_set(heap, wa, parent, d), rowSet = index_set(heap, wa, parent, d - 1);
  const int tasks = getsetlength_(heap, wa, taskSet), rows = getsetlength_(heap, wa, rowSet);
  host.chart2_gantttasks(chart, tasks);
  const int members = getsetlength_(heap, wa, parent);
  std::vector<double> s(size_t(std::max(members, 0))), f(s.size());
  int got1 = 0, got2 = 0, st1 = 0, st2 = 0;
  getattrvalues_(heap, wa, start, 0, got1, s.data(), st1);
  getattrvalues_(heap, wa, finish, 0, got2, f.data(), st2);
  if (st1 != 0 || st2 != 0) {
    status = kMemory;
    return;
  }
  std::vector<double> data;
  std::vector<int32_t> objects;
  for (int m = 1; m <= std::min(got1, got2); ++m) {
    int t[kTvrMaxDim];
    if (getderivedsetelement_(heap, wa, parent, m, t) != d) {
      status = kMemory;
      return;
    }
    const double first = d == 3 ? t[0] : m;
    for (double x : {first, double(t[d - 1]), s[size_t(m - 1)], f[size_t(m - 1)]}) {
      data.push_back(x);
      objects.push_back(t[d - 2]);
    }
  }
  std::string taskNames, rowNames;
  if (!member_names(heap, wa, taskSet, taskNames) || !member_names(heap, wa, rowSet, rowNames)) {
    status = kMemory;
    return;
  }
  if (!host.chart2_loaddata(chart, int(data.size()), data.data()) ||
      !host.chart2_loadobjectdata(chart, rows, objects.data()) ||
      !host.chart2_labels(chart, tasks, taskNames.data(), int(taskNames.size())) ||
      !host.chart2_legends(chart, rows, rowNames.data(), int(rowNames.size())))
    status = kHost;
}
