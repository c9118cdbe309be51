// Speed of the modelling engine's expression evaluator: a model row of n
// terms (1,000 by default), "c1 * X1 + c2 * X2 + ... >= 0", compiled by the
// model compiler and evaluated r times (10^5 by default) by xecute_; prints
// the instructions of the row, the time and the instructions per second.
// The same is measured for the row written as a set loop,
// "@SUM( S( I): C( I) * V( I)) >= 0", whose instructions per evaluation are
// counted once by stepping through the loop's code.
// Usage: xecute_bench [terms] [repeats]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "modeling/engine/block_memory.h"
#include "modeling/engine/compiler/compiler.h"
#include "modeling/engine/engine.h"
#include "modeling/engine/executor/evaluator.h"
#include "modeling/engine/model_text.h"

namespace {

struct Engine {
  std::unique_ptr<EngineWorkArea> wa{new EngineWorkArea()};
  int32_t *heap = nullptr;
  Engine() {
    init_(wa.get());
    int64_t words = int64_t(1) << 26;
    heap = static_cast<int32_t *>(std::malloc(size_t(words) * 4));
    wa->heap_words = words;
    intmem_(heap, wa.get());
    wa->heap_address = heap;
  }
  ~Engine() { std::free(heap); }
  bool compile(const std::string &text) {
    loadmodel_(heap, wa.get(), text.data(), int(text.size()));
    return compile_(heap, wa.get(), 0) != 0;
  }
};

void run(const char *label, Engine &e, long instructions, long repeats) {
  const int32_t *ptr = tvr_block(e.heap, e.wa.get(), e.wa->code_ptr_block);
  int first = ptr[0];
  double sum = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (long r = 0; r < repeats; ++r) {
    int stop = 0, status = 0;
    double acc = 0, value = 0;
    xecute_(e.heap, e.wa.get(), e.wa->code_block, first, 2147483640, nullptr, 0, nullptr, stop, 0, status, acc, value);
    sum += value;
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%-10s instructions/row %ld  rows %ld  %.3f s  %.1f ns/row  %.3g instructions/s  (check %g)\n", label,
              instructions, repeats, secs, 1e9 * secs / repeats, double(instructions) * repeats / secs, sum);
}

}  // namespace

int main(int argc, char **argv) {
  long n = argc > 1 ? std::atol(argv[1]) : 1000;
  long repeats = argc > 2 ? std::atol(argv[2]) : 100000;

  Engine flat;
  std::string text = "MODEL:\r\n";
  for (long i = 1; i <= n; ++i) {
    text += (i > 1 ? " + " : " ") + std::to_string(1 + i % 7) + " * X" + std::to_string(i);
    if (i % 10 == 0) text += "\r\n";
  }
  text += " >= 0;\r\nEND\r\n";
  if (!flat.compile(text)) {
    std::fprintf(stderr, "the flat row did not compile\n");
    return 1;
  }
  const int32_t *ptr = tvr_block(flat.heap, flat.wa.get(), flat.wa->code_ptr_block);
  const int32_t *code = tvr_block(flat.heap, flat.wa.get(), flat.wa->code_block);
  long count = 0;
  for (int p = ptr[0]; p < ptr[1];) {
    int w = cmp_instruction_words(code, p);
    if (code[p - 1] != OP_LINEMARK && code[p - 1] != OP_BEGROW) ++count;
    p += w > 0 ? w : 1;
  }
  run("flat", flat, count, repeats);

  Engine loop;
  std::string t2 = "MODEL:\r\nSETS:\r\n S / 1.." + std::to_string(n) + " /: C, V;\r\nENDSETS\r\nDATA:\r\n C =";
  for (long i = 1; i <= n; ++i) t2 += " " + std::to_string(1 + i % 7);
  t2 += ";\r\nENDDATA\r\n @SUM( S( I): C( I) * V( I)) >= 0;\r\nEND\r\n";
  if (!loop.compile(t2)) {
    std::fprintf(stderr, "the loop row did not compile\n");
    return 1;
  }
  // Per member: GETNEXT, LINEMARK-free body (PUSHX, PUSHS, PUSHX, PUSHS, MUL,
  // ADD) and GOTO; plus the frame of the loop and the row.
  run("set loop", loop, 8 * n + 6, repeats);
  return 0;
}
