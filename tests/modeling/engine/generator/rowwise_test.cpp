// Row-by-row generation into a solver-library model, and the same model
// through the parallel lists: both load the rows the library solves to the
// corpus optimum, and both paths write the same rows.
#include <cmath>

#include "generator_fixture.h"
#include "varko.h"

namespace {

constexpr const char *kTinyLp =
    "MODEL:\n MIN = - X1 - X2;\n [C1] X1 + 2 * X2 <= 4;\n [C2] 3 * X1 + X2 <= 6;\nEND\n";

struct Library {
  pVQenv env = nullptr;
  pVQmodel model = nullptr;
  Library() {
    int err = 0;
    env = VQcreateEnv(&err, nullptr);
    model = env ? VQcreateModel(env, &err) : nullptr;
  }
  ~Library() {
    if (model) VQdeleteModel(&model);
    if (env) VQdeleteEnv(&env);
  }
  double solve() {
    int status = 0;
    if (VQoptimize(model, VQ_METHOD_FREE, &status) != 0) return 1e99;
    double obj = 0;
    VQgetInfo(model, VQ_DINFO_POBJ, &obj);
    return obj;
  }
};

// The parallel lists loaded as one instruction-list model.
int load_lists(GenEngine &e, pVQmodel model) {
  ScalarRowList &l = e->scalar;
  int sense = l.obj_sense, objBeg = l.obj_start, objLen = l.obj_length;
  std::vector<char> conTypes(l.row_type, l.row_type + l.row_count);
  conTypes.push_back(0);
  int n = l.var_count + l.dummy_row;
  std::vector<char> varTypes(l.var_type, l.var_type + n);
  varTypes.push_back(0);
  return VQloadInstruct(model, l.row_count, 1, n, l.const_count, &sense, conTypes.data(), varTypes.data(), l.ins,
                        l.ins_count, nullptr, l.consts, nullptr, &objBeg, &objLen, l.row_start, l.row_length,
                        l.var_lower, l.var_upper);
}

struct CorpusCase {
  const char *text;
  double optimum;
};

}  // namespace

TEST(RowByRowGeneration, CorpusModelsSolveToTheirOptimaOnBothPaths) {
  std::string c2 = GenEngine::corpus_model("C2.tvr");
  if (c2.empty()) GTEST_SKIP() << "corpus not found";
  const CorpusCase models[] = {{kTinyLp, -2.8}, {c2.c_str(), 3200}};
  for (const CorpusCase &m : models) {
    for (int linear : {1, 0}) {
      GenEngine e;
      ASSERT_TRUE(e.compile(m.text));
      e.add_plain_rows();
      e.file();
      Library lib;
      ASSERT_NE(lib.model, nullptr);
      if (linear) {
        e->solver_model = lib.model;
        int error = -1;
        genlprowbyrow_(e.heap, e.wa.get(), error);
        ASSERT_EQ(error, 0) << std::string(e->MessageText2, 40) << " " << e->MessageInt1;
        EXPECT_EQ(e->scalar.ins, nullptr);
      } else {
        ASSERT_EQ(e.scalarize(8), 0);
        ASSERT_EQ(load_lists(e, lib.model), 0);
      }
      EXPECT_NEAR(lib.solve(), m.optimum, 1e-6 * std::max(1.0, std::fabs(m.optimum))) << linear;
    }
  }
}

// Every row written by the serial evaluator equals the parallel one, with
// each constant operand read as its value.
TEST(RowByRowGeneration, SerialAndParallelRowsAgree) {
  std::string c2 = GenEngine::corpus_model("C2.tvr");
  if (c2.empty()) GTEST_SKIP() << "corpus not found";
  GenEngine e;
  ASSERT_TRUE(e.compile(c2));
  e.add_plain_rows();
  e.file();
  ASSERT_EQ(e.scalarize(2), 0);
  const ScalarRowList &l = e->scalar;
  std::vector<std::vector<double>> parallel;
  auto decode = [](const int32_t *w, int n, const double *c) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(w[i]);
      if (w[i] == 1062 || w[i] == 1063 || w[i] == 1070) {
        ++i;
        out.push_back(w[i - 1] == 1062 ? c[w[i]] : w[i]);
      }
    }
    return out;
  };
  parallel.push_back(decode(l.ins + l.obj_start, l.obj_length, l.consts));
  for (int k = 0; k < l.row_count; ++k) parallel.push_back(decode(l.ins + l.row_start[k], l.row_length[k], l.consts));
  freescalarlists_(e.wa.get());
  for (int p = 1; p <= int(e.rows.size()); ++p) {
    int r = e.st().get(e->gen_maps.row_order, p);
    e->scalar.ins_count = e->scalar.const_count = 0;
    int stage = 0, shape = 0, mark = 0, err = -1;
    scalarize_row_(e.heap, e.wa.get(), r, stage, shape, mark, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(decode(e->scalar.ins, e->scalar.ins_count, e->scalar.consts), parallel[size_t(p - 1)]) << p;
  }
}

// A nonlinear row stops the row-by-row load with 8 and the row's name.
TEST(RowByRowGeneration, NonlinearRowIsRefused) {
  GenEngine e;
  ASSERT_TRUE(e.compile("MODEL:\n MIN = X + Y;\n [CURVE] X * Y >= 1;\nEND\n"));
  e.add_plain_rows();
  e.file();
  Library lib;
  e->solver_model = lib.model;
  int error = -1;
  genlprowbyrow_(e.heap, e.wa.get(), error);
  EXPECT_EQ(error, 8);
  EXPECT_EQ(std::string(e->MessageText2, 5), "CURVE");
  EXPECT_EQ(e->MessageInt1, 2);
}
