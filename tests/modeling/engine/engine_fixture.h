// A work area with defaults and a heap of a given size, for tests of the
// engine's internal routines.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/engine.h"

struct TestEngine {
  std::unique_ptr<EngineWorkArea> wa{new EngineWorkArea()};
  int32_t *heap = nullptr;
  std::FILE *out = nullptr;

  explicit TestEngine(int64_t heapWords = 0) {
    init_(wa.get());
    if (heapWords > 0) {
      heap = static_cast<int32_t *>(std::malloc(size_t(heapWords) * 4));
      wa->heap_words = heapWords;
      intmem_(heap, wa.get());
      wa->heap_address = heap;
    }
  }
  ~TestEngine() {
    if (out) std::fclose(out);
    std::free(heap);
  }
  // Sends both output units to a temporary file whose text output() returns.
  void capture() {
    out = std::tmpfile();
    wa->console_stream = out;
    wa->output_stream = out;
  }
  std::string output() {
    std::fflush(out);
    std::rewind(out);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) s.append(buf, n);
    return s;
  }
  EngineWorkArea *operator->() { return wa.get(); }
};
