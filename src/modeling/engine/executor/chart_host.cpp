// The empty chart host the library ships, and the slot that holds the host
// in force. Chart statements run on the thread that executes the script;
// the slot is atomic so that installing a host is safe at any time.
#include "modeling/engine/executor/chart_host.h"

#include <atomic>

#include "modeling/engine/engine.h"

namespace {

ChartHost &empty_host() {
  static ChartHost host;
  return host;
}

std::atomic<ChartHost *> &host_slot() {
  static std::atomic<ChartHost *> slot{nullptr};
  return slot;
}

}  // namespace

bool ChartHost::create(int32_t *heap, EngineWorkArea *wa, ChartHandle &chart) {
  chart = 0;
  return chartcreate_(heap, wa) & 1;
}

ChartHost &tvr_chart_host() {
  ChartHost *h = host_slot().load();
  return h ? *h : empty_host();
}

ChartHost *tvr_set_chart_host(ChartHost *host) {
  ChartHost *old = host_slot().exchange(host);
  return old ? old : &empty_host();
}
