// Evaluator speed on a generated row of about 10^5 instructions:
// nanoseconds per instruction of a value run, of a reverse gradient run and
// of a forward derivative run, and the gradient/value time ratio.
// Usage: eval_bench [terms] [variables] [repeats]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "clib/nlp/executenlp/execute.h"
#include "clib/nlp/instruction_codes.h"
#include "varko.h"

int main(int argc, char **argv) {
  const int terms = argc > 1 ? std::atoi(argv[1]) : 14286;
  const int n = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int reps = argc > 3 ? std::atoi(argv[3]) : 50;
  // Objective: sum over k of x[a] * sin(x[b]) + x[c] / 3, seven words per
  // term: push, push, sin, multiply, push, number, divide... kept as
  // x[a] * sin(x[b]) then added.
  std::vector<int> code;
  std::vector<double> numbers = {3.0};
  for (int k = 0; k < terms; ++k) {
    const int a = (k * 7) % n, b = (k * 13 + 1) % n, c = (k * 17 + 2) % n;
    code.insert(code.end(), {EP_PUSH_VAR, a, EP_PUSH_VAR, b, EP_SIN, EP_MULTIPLY, EP_PUSH_VAR, c, EP_PUSH_NUM, 0,
                             EP_DIVIDE, EP_PLUS});
    if (k > 0) code.push_back(EP_PLUS);
  }
  long instr = 0;
  for (size_t p = 0; p < code.size(); ++p) {
    ++instr;
    if (code[p] == EP_PUSH_VAR || code[p] == EP_PUSH_NUM) ++p;
  }
  int rc = 0;
  pVQenv env = VQcreateEnv(&rc, nullptr);
  pVQmodel m = VQcreateModel(env, &rc);
  int start = 0, len = (int)code.size(), sense = 1;
  char type = 'G';
  std::vector<double> lo(n, -10), up(n, 10), x(n), g(n);
  for (int j = 0; j < n; ++j) x[j] = 0.1 + 0.001 * j;
  rc = VQloadNLPCode(m, 0, 1, n, 1, &sense, &type, nullptr, code.data(), len, nullptr, numbers.data(), nullptr,
                     &start, &len, nullptr, nullptr, lo.data(), up.data());
  if (rc) {
    std::printf("load failed: %d\n", rc);
    return 1;
  }
  using clk = std::chrono::steady_clock;
  auto time = [&](int mode, double *dev) {
    double v;
    VQexecuteInstruct(m, mode, 0, 0, 0, 0, 0, x.data(), nullptr, nullptr, &v, dev, nullptr, nullptr);
    const auto t0 = clk::now();
    for (int r = 0; r < reps; ++r)
      VQexecuteInstruct(m, mode, 0, 0, 0, 0, 0, x.data(), nullptr, nullptr, &v, dev, nullptr, nullptr);
    return std::chrono::duration<double, std::nano>(clk::now() - t0).count() / reps;
  };
  double d;
  const double tv = time(1, nullptr), tr = time(-2, g.data()), tf = time(2, &d);
  std::printf("instructions %ld, variables %d\n", instr, n);
  std::printf("value    %8.2f ns/instruction\n", tv / instr);
  std::printf("reverse  %8.2f ns/instruction\n", tr / instr);
  std::printf("forward  %8.2f ns/instruction\n", tf / instr);
  std::printf("gradient/value time ratio %.2f\n", tr / tv);
  VQdeleteEnv(&env);
  return 0;
}
