// Chart preparation of the executor: the charts of one kind (chart2_, with
// the stacked-bar and Gantt charts) and the function charts (chartp_) turn
// their arguments into flat arrays and hand them with titles, legends and
// labels to the chart host (chart_host.h). Arguments come as three columns
// of n entries (value, handle, kind), argument k at index k - 1.
#pragma once

#include <cstdint>
#include <vector>

#include "modeling/engine/executor/chart_host.h"
#include "modeling/engine/work_area.h"

// Chart kinds: the statement codes of the chart functions.
enum ChartKind : int {
  kChartBar = 256, kChartBubble, kChartContour, kChartCurve, kChartHisto, kChartLine, kChartNetArc,
  kChartNetNode, kChartPie, kChartRadar, kChartScatter, kChartSurface, kChartPCurve, kChartPContour,
  kChartPSurface, kChartTornado, kChartSpaceTime, kChartSVBar, kChartSHBar, kChartGantt
};

// status: 0 success, 1 invalid arguments, 2 a host operation failed, 3 out of memory.
void chart2_(int32_t *heap, EngineWorkArea *wa, int kind, int n, const double *values, const int32_t *handles,
             const int32_t *kinds, int &status);
void loadtitleandaxes_(int32_t *heap, EngineWorkArea *wa, ChartHandle chart, int n, const int32_t *handles,
                       const int32_t *kinds, int &status);
void loadgantt_(int32_t *heap, EngineWorkArea *wa, ChartHandle chart, int n, const int32_t *handles,
                const int32_t *kinds, int &status);
void loadstackedbar_(int32_t *heap, EngineWorkArea *wa, ChartHandle chart, int direction, int n,
                     const double *values, const int32_t *handles, const int32_t *kinds, int &status);
// Appends the attribute's name at length + 1 when the whole name fits
// (length + name length < capacity) and is not empty; length advances.
void appendattrname_(int32_t *heap, EngineWorkArea *wa, int attribute, char *text, int capacity, int &length);

// The function charts (kinds 268 to 270). status in the executor's errors:
// 0, 110 invalid arguments, 108 a host failure or too many curves, 22 out of
// memory, or the error of a failing procedure run.
void chartp_(int32_t *heap, EngineWorkArea *wa, int kind, int n, const double *values, const int32_t *handles,
             const int32_t *kinds, int &status);
// Runs the procedure over the grid (1000 points, or 400 x 400 for 3-D) and
// fills x, y (and z) with the points and the output variable's values.
void getfncpoints_(int32_t *heap, EngineWorkArea *wa, bool is3d, int procedure, int &xSlot, int &ySlot, int &zSlot,
                   double xlo, double xhi, double ylo, double yhi, std::vector<double> &x, std::vector<double> &y,
                   std::vector<double> &z, int &nx, int &ny, int &status);
