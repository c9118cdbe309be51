// The chart host: the window side of the chart statements lies outside the
// library and is reached through this one interface. The library ships the
// empty host, which creates no chart (so every chart statement ends with
// " Error executing an @CHART function."); a host that accepts charts is
// installed with tvr_set_chart_host and receives the calls and arrays the
// chart preparation makes. Every operation takes the chart handle that
// create filled and answers true when it accepted.
#pragma once

#include <cstdint>

#include "modeling/engine/work_area.h"

// An 8-byte host handle, zero before create.
using ChartHandle = int64_t;

struct ChartHost {
  virtual ~ChartHost() = default;

  // The template chart of @CHART(. The empty host's create prints that
  // charts are not supported (message 332).
  virtual bool create(int32_t *heap, EngineWorkArea *wa, ChartHandle &chart);
  virtual bool template_string(ChartHandle, const char *) { return false; }
  virtual bool type(ChartHandle, const char *) { return false; }
  virtual bool header(ChartHandle, const char *) { return false; }
  virtual bool legend(ChartHandle, int, const char *) { return false; }
  virtual bool axis_labels(ChartHandle, int, const char *) { return false; }
  virtual bool histo_bins(ChartHandle, int) { return false; }
  virtual bool display(ChartHandle) { return false; }
  virtual bool destroy(ChartHandle) { return false; }

  // The charts of one kind. Arrays are 1-based in the engine and handed
  // over from their first element; texts are NUL-terminated.
  virtual bool chart2_create(ChartHandle &) { return false; }
  virtual bool chart2_type(ChartHandle, const char *) { return false; }
  virtual bool chart2_title(ChartHandle, const char *) { return false; }
  virtual bool chart2_xaxistitle(ChartHandle, const char *) { return false; }
  virtual bool chart2_yaxistitle(ChartHandle, const char *) { return false; }
  virtual bool chart2_zaxistitle(ChartHandle, const char *) { return false; }
  virtual bool chart2_loaddata(ChartHandle, int, const double *) { return false; }
  virtual bool chart2_loadobjectdata(ChartHandle, int, const int32_t *) { return false; }
  virtual bool chart2_loadgroupdata(ChartHandle, int, const int32_t *) { return false; }
  // Legend and label texts: count entries, each ended by a NUL, in length characters.
  virtual bool chart2_legends(ChartHandle, int, const char *, int) { return false; }
  virtual bool chart2_labels(ChartHandle, int, const char *, int) { return false; }
  virtual bool chart2_yaxislabels(ChartHandle, int, const char *, int) { return false; }
  virtual bool chart2_histobins(ChartHandle, int) { return false; }
  virtual bool chart2_tornadobase(ChartHandle, double) { return false; }
  virtual bool chart2_stackedbardir(ChartHandle, int) { return false; }
  virtual bool chart2_gantttasks(ChartHandle, int) { return false; }
  virtual bool chart2_show(ChartHandle) { return false; }
  virtual bool chart2_delete(ChartHandle) { return false; }
};

// The host in force (the empty host unless one was installed).
ChartHost &tvr_chart_host();
// Installs a host (null: the empty host again); returns the one replaced.
ChartHost *tvr_set_chart_host(ChartHost *host);
