// Instruction-list load benchmark: generates a model of about 10^6 code
// words (linear rows, quadratic rows and rows with nonlinear functions),
// loads it with VQloadNLPCode and prints the words parsed and loaded per
// second. Usage: nlp_load_bench [words] [kind: mixed|linear]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "varko.h"

namespace {

// Instruction codes used by the generator.
constexpr int kPlus = 1001, kMinus = 1002, kMul = 1003, kExp = 1030, kSum = 1055, kNum = 1062, kVar = 1063;

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char **argv) {
  const long target = argc > 1 ? atol(argv[1]) : 1000000;
  const bool linearOnly = argc > 2 && strcmp(argv[2], "linear") == 0;
  const int nVars = 20000;
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, nVars - 1), len(5, 40), kind(0, 9);
  std::vector<int> code;
  std::vector<double> numbers;
  std::vector<int> conStart, conLen;
  auto num = [&](double v) {
    code.push_back(kNum);
    code.push_back((int)numbers.size());
    numbers.push_back(v);
  };
  auto var = [&](int j) {
    code.push_back(kVar);
    code.push_back(j);
  };
  // Objective: a sum of linear terms.
  for (int k = 0; k < 100; ++k) {
    var(pick(rng));
    num(1.0 + k % 7);
    code.push_back(kMul);
  }
  code.push_back(kSum);
  code.push_back(100);
  const int objLen = (int)code.size(), objStart = 0;
  while ((long)code.size() < target) {
    const int start = (int)code.size();
    const int n = len(rng), what = linearOnly ? 0 : kind(rng);
    for (int k = 0; k < n; ++k) {
      var(pick(rng));
      num(0.5 + (k % 5));
      code.push_back(kMul);
    }
    code.push_back(kSum);
    code.push_back(n);
    if (what == 1) {  // a product: quadratic row
      var(pick(rng));
      var(pick(rng));
      code.push_back(kMul);
      code.push_back(kPlus);
    } else if (what == 2) {  // a nonlinear function
      var(pick(rng));
      code.push_back(kExp);
      code.push_back(kPlus);
    }
    num(100.0);
    code.push_back(kMinus);
    conStart.push_back(start);
    conLen.push_back((int)code.size() - start);
  }
  const int nCons = (int)conStart.size();
  std::vector<char> types(nCons + 1, 'L');
  std::vector<double> lo(nVars, -10.0), up(nVars, 10.0);
  int err = 0, sense = 1;
  pVQenv env = VQcreateEnv(&err, nullptr);
  pVQmodel m = VQcreateModel(env, &err);
  const double t0 = now();
  const int rc = VQloadNLPCode(m, nCons, 1, nVars, (int)numbers.size(), &sense, types.data(), nullptr, code.data(),
                               (int)code.size(), nullptr, numbers.data(), nullptr, const_cast<int *>(&objStart),
                               const_cast<int *>(&objLen), conStart.data(), conLen.data(), lo.data(), up.data());
  const double secs = now() - t0;
  printf("words %zu  rows %d  load rc %d  %.3f s  %.3g words/s\n", code.size(), nCons, rc, secs,
         (double)code.size() / (secs > 0 ? secs : 1e-9));
  VQdeleteEnv(&env);
  return rc ? 1 : 0;
}
