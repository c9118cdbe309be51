// Model-store benchmark: builds a large random LP, loads it, queries and
// modifies it through the public API and prints the time per operation.
// Usage: model_bench [rows] [cols] [nonzeros per column]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "varko.h"

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void report(const char *what, double secs, long count) {
  printf("%-34s %10.4f s total  %12.3f us/op  (%ld ops)\n", what, secs, secs * 1e6 / (count > 0 ? count : 1), count);
}

#define CHECK(call)                                                   \
  do {                                                                \
    int rc_ = (call);                                                 \
    if (rc_) {                                                        \
      fprintf(stderr, "%s failed with %d\n", #call, rc_);            \
      exit(1);                                                        \
    }                                                                 \
  } while (0)

}  // namespace

int main(int argc, char **argv) {
  int m = argc > 1 ? atoi(argv[1]) : 100000;
  int n = argc > 2 ? atoi(argv[2]) : 200000;
  int perCol = argc > 3 ? atoi(argv[3]) : 5;
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> row(0, m - 1);
  std::uniform_real_distribution<double> val(-10, 10);
  std::vector<int> starts(n + 1), rows;
  std::vector<double> coef, c(n), b(m), l(n, 0.0), u(n, 100.0);
  std::vector<char> types(m, 'L');
  rows.reserve((size_t)n * perCol);
  coef.reserve((size_t)n * perCol);
  for (int j = 0; j < n; ++j) {
    starts[j] = (int)rows.size();
    for (int k = 0; k < perCol; ++k) {
      rows.push_back(row(rng));  // repeated rows are merged by the loader
      coef.push_back(val(rng));
    }
    c[j] = val(rng);
  }
  starts[n] = (int)rows.size();
  for (int i = 0; i < m; ++i) b[i] = 100 + val(rng);
  const int nnz = (int)rows.size();
  printf("model: %d rows, %d columns, %d nonzeros\n", m, n, nnz);

  int rc = 0;
  pVQenv env = VQcreateEnv(&rc, nullptr);
  if (!env) return 1;
  pVQmodel model = VQcreateModel(env, &rc);

  double t = now();
  CHECK(VQloadLPData(model, m, n, 1, 0, c.data(), b.data(), types.data(), nnz, starts.data(), nullptr,
                     coef.data(), rows.data(), l.data(), u.data()));
  report("VQloadLPData", now() - t, 1);

  std::vector<std::string> names(n);
  std::vector<char *> ptrs(n);
  for (int j = 0; j < n; ++j) {
    names[j] = "x" + std::to_string(j);
    ptrs[j] = names[j].data();
  }
  t = now();
  CHECK(VQloadNameData(model, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ptrs.data(), nullptr));
  report("VQloadNameData (columns)", now() - t, 1);

  std::vector<int> gs(n + 1), gl(n), gr(nnz);
  std::vector<double> gv(nnz);
  t = now();
  CHECK(VQgetLPData(model, nullptr, nullptr, nullptr, nullptr, nullptr, gs.data(), gl.data(), gv.data(), gr.data(),
                    nullptr, nullptr));
  report("VQgetLPData", now() - t, 1);

  std::vector<int> rc_cols(n);
  std::vector<double> rc_vals(n);
  t = now();
  for (int i = 0; i < m; ++i) {
    int cnt;
    CHECK(VQgetLPConstraintDatai(model, i, nullptr, nullptr, &cnt, rc_cols.data(), rc_vals.data()));
  }
  report("VQgetLPConstraintDatai (all rows)", now() - t, m);

  int idx;
  t = now();
  for (int j = 0; j < n; ++j) CHECK(VQgetVariableIndex(model, names[j].c_str(), &idx));
  report("VQgetVariableIndex (incl. build)", now() - t, n);

  const int ops = 100000;
  std::uniform_int_distribution<int> col(0, n - 1);
  int colLen;
  std::vector<int> crow(m);
  t = now();
  long done = 0;
  for (int k = 0; k < ops; ++k) {
    int j = col(rng);
    CHECK(VQgetLPVariableDataj(model, j, nullptr, nullptr, nullptr, nullptr, &colLen, crow.data(), nullptr));
    if (colLen == 0) continue;
    double v = val(rng);
    CHECK(VQmodifyAj(model, j, 1, crow.data(), &v));
    ++done;
  }
  report("VQmodifyAj (existing entry)", now() - t, done);

  std::vector<int> idxs(ops);
  std::vector<double> vals(ops);
  for (int k = 0; k < ops; ++k) {
    idxs[k] = row(rng);
    vals[k] = 100 + val(rng);
  }
  t = now();
  for (int k = 0; k < ops; ++k) CHECK(VQmodifyRHS(model, 1, &idxs[k], &vals[k]));
  report("VQmodifyRHS (single)", now() - t, ops);
  for (int k = 0; k < ops; ++k) idxs[k] = col(rng);
  t = now();
  for (int k = 0; k < ops; ++k) CHECK(VQmodifyUpperBounds(model, 1, &idxs[k], &vals[k]));
  report("VQmodifyUpperBounds (single)", now() - t, ops);
  t = now();
  for (int k = 0; k < ops; ++k) CHECK(VQmodifyObjective(model, 1, &idxs[k], &vals[k]));
  report("VQmodifyObjective (single)", now() - t, ops);

  // Growing columns: open spare room once, then insert into it.
  std::vector<int> extra(n, 1);
  t = now();
  CHECK(VQaddEmptySpacesAcolumns(model, extra.data()));
  report("VQaddEmptySpacesAcolumns (+1 each)", now() - t, 1);
  // Distinct columns: every insertion lands in the room just opened.
  std::vector<int> perm(n);
  for (int j = 0; j < n; ++j) perm[j] = j;
  std::shuffle(perm.begin(), perm.end(), rng);
  t = now();
  done = 0;
  for (int k = 0; k < ops && k < n; ++k) {
    int j = perm[k], r = row(rng);
    double v = 1.0;
    CHECK(VQmodifyAj(model, j, 1, &r, &v));
    ++done;
  }
  report("VQmodifyAj (insert, spare room)", now() - t, done);
  // Full columns: the tail of the matrix moves (linear in the nonzeros).
  const int fullOps = 2000;
  t = now();
  for (int k = 0; k < fullOps; ++k) {
    int j = perm[k % 1000], r = row(rng);
    double v = 1.0;
    CHECK(VQmodifyAj(model, j, 1, &r, &v));
  }
  report("VQmodifyAj (insert, column full)", now() - t, fullOps);

  // Additions and deletions in one call each.
  const int addK = 10000, per = 10;
  std::vector<int> abeg(addK + 1), acol, arow;
  std::vector<double> aval;
  for (int q = 0; q < addK; ++q) {
    abeg[q] = (int)acol.size();
    std::vector<int> used;
    for (int e = 0; e < per; ++e) {
      int cc = col(rng);
      if (std::find(used.begin(), used.end(), cc) != used.end()) continue;
      used.push_back(cc);
      acol.push_back(cc);
      aval.push_back(val(rng));
    }
  }
  abeg[addK] = (int)acol.size();
  t = now();
  CHECK(VQaddConstraints(model, addK, nullptr, nullptr, abeg.data(), aval.data(), acol.data(), nullptr));
  report("VQaddConstraints (10000 rows)", now() - t, 1);
  std::vector<int> vbeg(addK + 1);
  for (int q = 0; q <= addK; ++q) vbeg[q] = q * per;
  for (int e = 0; e < addK * per; ++e) arow.push_back(e % m);
  aval.resize((size_t)addK * per, 1.0);
  t = now();
  CHECK(VQaddVariables(model, addK, nullptr, nullptr, vbeg.data(), nullptr, aval.data(), arow.data(), nullptr,
                       nullptr, nullptr));
  report("VQaddVariables (10000 columns)", now() - t, 1);
  std::vector<int> del(addK);
  for (int q = 0; q < addK; ++q) del[q] = q * 7;
  t = now();
  CHECK(VQdeleteConstraints(model, addK, del.data()));
  report("VQdeleteConstraints (10000 rows)", now() - t, 1);
  t = now();
  CHECK(VQdeleteVariables(model, addK, del.data()));
  report("VQdeleteVariables (10000 columns)", now() - t, 1);

  CHECK(VQdeleteModel(&model));
  VQdeleteEnv(&env);
  return 0;
}
