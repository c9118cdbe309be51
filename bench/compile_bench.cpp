// Compile speed of the model compiler: a generated model whose DATA section
// holds n values (10^6 by default) is stored and compiled; prints the text
// size, the time and the rate in MB/s.
// Usage: compile_bench [values]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/model_text.h"

int main(int argc, char **argv) {
  long n = argc > 1 ? std::atol(argv[1]) : 1000000;
  std::string text = "MODEL:\r\nSETS:\r\n S / 1.." + std::to_string(n) + " /: X, Y;\r\nENDSETS\r\nDATA:\r\n X =";
  for (long i = 1; i <= n; ++i) {
    text += ' ';
    text += std::to_string((i * 7919) % 100003) + "." + std::to_string(i % 100);
    if (i % 10 == 0) text += "\r\n";
  }
  text += ";\r\nENDDATA\r\n MAX = @SUM( S( I): X( I) * Y( I));\r\n @FOR( S( I): Y( I) <= 1);\r\nEND\r\n";
  std::unique_ptr<EngineWorkArea> wa(new EngineWorkArea());
  init_(wa.get());
  int64_t words = int64_t(1) << 27;
  int32_t *heap = static_cast<int32_t *>(std::malloc(size_t(words) * 4));
  wa->heap_words = words;
  intmem_(heap, wa.get());
  wa->heap_address = heap;
  loadmodel_(heap, wa.get(), text.data(), int(text.size()));
  auto t0 = std::chrono::steady_clock::now();
  int ok = compile_(heap, wa.get(), 0);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double mb = double(text.size()) / 1e6;
  std::printf("values %ld  text %.2f MB  compiled %s  %.3f s  %.1f MB/s\n", n, mb, ok ? "yes" : "NO", secs,
              mb / secs);
  std::free(heap);
  return ok ? 0 : 1;
}
