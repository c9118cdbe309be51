// Function charts: a procedure of the model is run once per grid point with
// an input variable set to the point's coordinate, and the value it leaves
// in an output variable is plotted. The variables the charts set are put
// back on every exit, a failing procedure run included.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/executor/charts.h"
#include "modeling/engine/executor/evaluator.h"
#include "modeling/engine/executor/statement_executor.h"
#include "modeling/engine/model_storage.h"
#include "modeling/solve/links/links.h"

namespace {

constexpr int kTextLimit = 800;
constexpr int kCurveLimit = 64;
constexpr int kPoints2d = 1000;
constexpr int kPoints3d = 400;
constexpr int kErrMemory = 22;
constexpr int kErrHost = 108;
constexpr int kErrInvalid = 110;

// A variable's value, kind and definition code, put back by restore().
struct SavedVariable {
  int slot = 0;
  double value = 0;
  int kind = 0, code = 0;
};

bool slot_ok(const EngineWorkArea *wa, int slot) {
  return slot >= 1 && slot <= wa->element_capacity && wa->var_value_block > 0;
}

SavedVariable save(int32_t *heap, EngineWorkArea *wa, int slot) {
  SavedVariable v;
  if (!slot_ok(wa, slot)) return v;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  v.slot = slot;
  v.value = st.dget(wa->var_value_block, slot);
  if (wa->var_kind_block > 0) v.kind = st.get(wa->var_kind_block, slot);
  if (wa->elem_mark_block > 0) v.code = st.get(wa->elem_mark_block, slot);
  return v;
}

void restore(int32_t *heap, EngineWorkArea *wa, const SavedVariable &v, bool all) {
  if (!slot_ok(wa, v.slot)) return;
  EngineHeapLock lock;
  TvrStore st{heap, wa};
  st.dput(wa->var_value_block, v.slot, v.value);
  if (!all) return;
  if (wa->var_kind_block > 0) st.put(wa->var_kind_block, v.slot, v.kind);
  if (wa->elem_mark_block > 0) st.put(wa->elem_mark_block, v.slot, v.code);
}

double value_of(int32_t *heap, EngineWorkArea *wa, int slot) {
  if (!slot_ok(wa, slot)) return 0;
  EngineHeapLock lock;
  return TvrStore{heap, wa}.dget(wa->var_value_block, slot);
}

void set_value(int32_t *heap, EngineWorkArea *wa, int slot, double x) {
  if (!slot_ok(wa, slot)) return;
  EngineHeapLock lock;
  TvrStore{heap, wa}.dput(wa->var_value_block, slot, x);
}

// Slots above the scalars move when a procedure run grows the variable blocks.
void follow(const EngineWorkArea *wa, int shift, int &slot) {
  if (shift != 0 && slot > wa->scalar_elements) slot += shift;
}

bool is_number(int kind) { return kind == kindNumber || kind == kindVariableRef; }

}  // namespace

void getfncpoints_(int32_t *heap, EngineWorkArea *wa, bool is3d, int procedure, int &xSlot, int &ySlot, int &zSlot,
                   double xlo, double xhi, double ylo, double yhi, std::vector<double> &x, std::vector<double> &y,
                   std::vector<double> &z, int &nx, int &ny, int &status) {
  status = 0;
  nx = is3d ? kPoints3d : kPoints2d;
  ny = is3d ? kPoints3d : 1;
  const size_t points = size_t(nx) * size_t(ny);
  try {
    x.assign(points, 0.0);
    y.assign(points, 0.0);
    z.assign(is3d ? points : 0, 0.0);
  } catch (const std::bad_alloc &) {
    status = kErrMemory;
    return;
  }
  SavedVariable sx = save(heap, wa, xSlot), sy = save(heap, wa, ySlot), sz = save(heap, wa, is3d ? zSlot : 0);
  auto put_back = [&] {
    sx.slot = xSlot;
    sy.slot = ySlot;
    sz.slot = is3d ? zSlot : 0;
    restore(heap, wa, sx, false);
    restore(heap, wa, sy, false);
    restore(heap, wa, sz, false);
  };
  const double dx = (xhi - xlo) / (nx - 1);
  const double dy = is3d ? (yhi - ylo) / (ny - 1) : 0.0;
  double yv = ylo - dy;
  size_t k = 0;
  for (int j = 1; j <= ny; ++j) {
    if (is3d) yv += dy;
    double xv = xlo - dx;
    for (int i = 1; i <= nx; ++i, ++k) {
      xv += dx;
      set_value(heap, wa, xSlot, xv);
      x[k] = xv;
      if (is3d) {
        set_value(heap, wa, ySlot, yv);
        y[k] = yv;
      }
      const int before = wa->element_capacity;
      execproc_(heap, wa, procedure, status);
      const int shift = wa->element_capacity - before;
      follow(wa, shift, xSlot);
      follow(wa, shift, ySlot);
      if (is3d) follow(wa, shift, zSlot);
      if (status != 0) {
        // The variables go back to their values even when a run fails.
        put_back();
        return;
      }
      if (is3d) z[k] = value_of(heap, wa, zSlot);
      else y[k] = value_of(heap, wa, ySlot);
    }
  }
  put_back();
}

void chartp_(int32_t *heap, EngineWorkArea *wa, int kind, int n, const double *values, const int32_t *handles,
             const int32_t *kinds, int &status) {
  status = 0;
  const bool is3d = kind == kChartPContour || kind == kChartPSurface;
  if (kind == kChartPCurve) {
    if (n < 9) {
      status = kErrInvalid;
      return;
    }
    if ((n - 9) / 2 + 1 > kCurveLimit) {
      status = kErrHost;
      return;
    }
  } else if (!is3d || n != 13) {
    status = kErrInvalid;
    return;
  }
  auto kindOf = [&](int a) { return kinds[a - 1]; };
  auto handleOf = [&](int a) { return handles[a - 1]; };
  // The function-value variables are put back however the chart ends.
  std::vector<SavedVariable> saved;
  for (int a = n; a >= (is3d ? 13 : 9); a -= 2)
    if (kindOf(a) == kindVariableRef) saved.push_back(save(heap, wa, handleOf(a)));
  const int capacityBefore = wa->element_capacity;
  ChartHost &host = tvr_chart_host();
  ChartHandle chart = 0;
  auto text = [&](int a) {
    char buffer[kTextLimit];
    int length = 0;
    strfrmhp_(heap, wa, handleOf(a), 1, buffer, length);
    return std::string(buffer, size_t(length));
  };
  auto run = [&]() -> int {
    if (!host.chart2_create(chart)) return kErrHost;
    if (!host.chart2_type(chart, kind == kChartPCurve ? "CURVE" : kind == kChartPContour ? "CONTOUR" : "SURFACE"))
      return kErrHost;
    if (kindOf(1) == kindText) {
      std::string t = text(1);
      if (!host.chart2_title(chart, (isnone_(t.c_str(), int(t.size())) & 1) ? "" : t.c_str())) return kErrHost;
    } else if (kindOf(1) != kindOmittedArg) {
      return kErrInvalid;
    }
    bool (ChartHost::*axis[3])(ChartHandle, const char *) = {&ChartHost::chart2_xaxistitle,
                                                             &ChartHost::chart2_yaxistitle,
                                                             &ChartHost::chart2_zaxistitle};
    static const char *const kDefault[3] = {"X", "Y", "Z"};
    const int axes = is3d ? 3 : 2;
    for (int i = 0; i < axes; ++i) {
      const int a = 2 + i;
      std::string t;
      if (kindOf(a) == kindText) t = text(a);
      else if (kindOf(a) == kindOmittedArg) t = kDefault[i];
      else return kErrInvalid;
      if (!(host.*axis[i])(chart, t.c_str())) return kErrHost;
    }
    int a = axes + 2;
    if (kindOf(a) != kindProcedureRef) return kErrInvalid;
    const int procedure = handleOf(a++);
    if (kindOf(a) != kindVariableRef) return kErrInvalid;
    int xSlot = handleOf(a++);
    if (!is_number(kindOf(a)) || !is_number(kindOf(a + 1))) return kErrInvalid;
    const double xlo = values[a - 1], xhi = values[a];
    a += 2;
    int ySlot = 0;
    double ylo = 0, yhi = 0;
    if (is3d) {
      if (kindOf(a) != kindVariableRef) return kErrInvalid;
      ySlot = handleOf(a++);
      if (!is_number(kindOf(a)) || !is_number(kindOf(a + 1))) return kErrInvalid;
      ylo = values[a - 1];
      yhi = values[a];
      a += 2;
    }
    std::vector<double> data;
    std::vector<int32_t> objects, starts{0};
    std::string legends;
    int groups = 0;
    while (a <= n) {
      if (n - a + 1 < 2) return kErrInvalid;
      ++groups;
      starts.push_back(is3d ? 3 * groups : 2 * groups);
      if (kindOf(a) == kindText) {
        std::string t = text(a);
        if (legends.size() + 2 + t.size() > size_t(kTextLimit)) return kErrInvalid;
        legends += t;
        legends.push_back('\0');
      } else if (kindOf(a) != kindOmittedArg) {
        return kErrInvalid;
      }
      ++a;
      if (kindOf(a) != kindVariableRef) return kErrInvalid;
      int fSlot = handleOf(a++);
      std::vector<double> px, py, pz;
      int nx = 0, ny = 0, st = 0;
      if (is3d)
        getfncpoints_(heap, wa, true, procedure, xSlot, ySlot, fSlot, xlo, xhi, ylo, yhi, px, py, pz, nx, ny, st);
      else
        getfncpoints_(heap, wa, false, procedure, xSlot, fSlot, fSlot, xlo, xhi, 0, 0, px, py, pz, nx, ny, st);
      if (st != 0) return st;
      const int firstObject = is3d ? 1 : 2 * groups - 1;
      const std::vector<double> *parts[3] = {&px, is3d ? &py : &py, &pz};
      const int count = is3d ? 3 : 2;
      for (int i = 0; i < count; ++i) {
        data.insert(data.end(), parts[i]->begin(), parts[i]->end());
        objects.insert(objects.end(), parts[i]->size(), firstObject + i);
      }
    }
    legends.push_back('\0');
    if (!host.chart2_loaddata(chart, int(data.size()), data.data()) ||
        !host.chart2_loadobjectdata(chart, is3d ? 3 : 2 * groups, objects.data()) ||
        !host.chart2_loadgroupdata(chart, groups, starts.data()) ||
        !host.chart2_legends(chart, groups, legends.data(), int(legends.size())))
      return kErrHost;
    host.chart2_show(chart);
    return 0;
  };
  try {
    status = run();
  } catch (const std::bad_alloc &) {
    status = kErrMemory;
  }
  const int shift = wa->element_capacity - capacityBefore;
  for (SavedVariable &v : saved) {
    follow(wa, shift, v.slot);
    restore(heap, wa, v, true);
  }
  if (status != 0 && chart != 0) host.chart2_delete(chart);
}
