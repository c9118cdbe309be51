// AMPL NL reader and solution file: refusals with code and line, the rows
// and types built from small files, binary twins of the text files, the
// public NL set checked against its MPS twins and known optima.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "clib/base/model.h"
#include "clib/io/nl_format.h"
#include "clib/nlp/instruction_codes.h"
#include "clib/nlp/instruction_list.h"
#include "io_test_util.h"
#include "varko.h"
#include "../common/data_sets.h"

namespace {

std::string data_root() { return shared_data_root(); }

std::string header(const std::string &line2, const std::string &line5 = "0 0 0", const std::string &line7 = "0 0 0 0 0",
                   const std::string &line8 = "0 0", const std::string &first = "g3 1 1 0",
                   const std::string &line10 = "0 0 0 0 0") {
  return first + "\n" + line2 + "\n0 0\n0 0\n" + line5 + "\n0 0\n" + line7 + "\n" + line8 + "\n0 0\n" + line10 + "\n";
}

// min x + y subject to 2 <= x + y <= 5, x in [0,10], y free.
const std::string kRange = header("2 1 1 1 0", "0 0 0", "0 0 0 0 0", "2 2") +
                           "C0\nn0\nO0 0\nn0\nr\n0 2 5\nb\n0 0 10\n3\nk1\n1\nJ0 2\n0 1\n1 1\nG0 2\n0 1\n1 1\n";

// Function value of every row at x (nonlinear rows through the model's
// function callback); |value| is compared, the sign of slacks being the library's.
std::vector<double> row_values(pVQmodel m, std::vector<double> x) {
  x.resize(m->nVars, 0.0);
  std::vector<double> out(m->nCons, 0.0);
  for (int i = 0; i < m->nCons; ++i) {
    double f = 0;
    if (VQcalcConFunc(m, i, x.data(), &f) != 0) {
      std::vector<double> s(m->nCons + 1, 0.0);
      EXPECT_EQ(VQcalcConFunc(m, -1, x.data(), s.data()), 0);
      return std::vector<double>(s.begin(), s.begin() + m->nCons);
    }
    out[i] = f;
  }
  return out;
}

// Objective value at x, nonlinear code included (the function callback
// evaluates row -1, the objective).
double obj_value(pVQmodel m, std::vector<double> x) {
  x.resize(m->nVars, 0.0);
  double f = 0;
  if (m->funcFunc && m->funcFunc(m, m->funcData, -1, x.data(), -1, &f, 0.0, nullptr) == 0) return f;
  EXPECT_EQ(VQcalcObjFunc(m, x.data(), &f), 0);
  return f;
}

struct NlReader : IoReaderFixture, ::testing::Test {
  int read(const std::string &text) { return read_text("t.nl", text, VQreadNLFile); }
};

TEST_F(NlReader, RangeIsSplitIntoTwoRowsAndTheRecordIsKept) {
  ASSERT_EQ(read(kRange), 0);
  const InstructionList *il = model->instrList;
  ASSERT_NE(il, nullptr);
  ASSERT_EQ(il->conList.nRows, 2);
  EXPECT_EQ(il->conList.rowType[0], 'G');
  EXPECT_EQ(il->conList.rowType[1], 'L');
  ASSERT_NE(model->pASLData, nullptr);
  EXPECT_EQ(model->pASLData->rangeUpperRow[0], 1);
  double x[2] = {1, 2}, s[2];
  ASSERT_EQ(VQcalcConFunc(model, -1, x, s), 0);
  // Slacks of x + y - 2 >= 0 and x + y - 5 <= 0 (the sign is the library's).
  EXPECT_DOUBLE_EQ(std::fabs(s[0]), 1);
  EXPECT_DOUBLE_EQ(std::fabs(s[1]), 2);
  double obj = 0;
  ASSERT_EQ(VQcalcObjFunc(model, x, &obj), 0);
  EXPECT_DOUBLE_EQ(obj, 3);
  // A second read into the same model is refused and keeps the record.
  ASSERT_EQ(read(kRange), 2030);
  EXPECT_NE(model->pASLData, nullptr);
}

TEST_F(NlReader, RowsFoldTheirRightHandSidesAndSkipZeroCoefficients) {
  const std::string t = header("2 1 1 0 1", "0 0 0", "0 0 0 0 0", "2 1") + "C0\nn0\nO0 0\nn0\nr\n4 1\nb\n3\n3\nk1\n1\nJ0 2\n0 1\n1 0\nG0 1\n0 1\n";
  ASSERT_EQ(read(t), 0);
  // The right-hand side 1 and the coefficient 1 are the built-in operand,
  // the zero coefficient of y adds nothing: no number reaches the table.
  const NumberTable &nt = model->instrList->numTable;
  for (int k = 0; k < nt.count; ++k) {
    EXPECT_NE(nt.values[k], 1.0);
    EXPECT_NE(nt.values[k], 0.0);
  }
  double x[2] = {0.5, 7}, s[1];
  ASSERT_EQ(VQcalcConFunc(model, -1, x, s), 0);
  EXPECT_DOUBLE_EQ(std::fabs(s[0]), 0.5);
}

TEST_F(NlReader, VariableTypesFollowTheFormatOrder) {
  // 10 variables, 2 binary and 3 other integer ones, nothing nonlinear.
  std::string t = header("10 0 1", "0 0 0", "2 3 0 0 0") + "O0 0\nn0\nb\n";
  for (int j = 0; j < 10; ++j) t += "0 0 5\n";
  ASSERT_EQ(read(t), 0);
  EXPECT_EQ(std::string(model->instrList->varTable.varType, 10), "CCCCCBBIII");
  // A file with no constraint gets one zero row.
  EXPECT_EQ(model->instrList->conList.nRows, 1);
}

TEST_F(NlReader, DefinedVariablesAndNonlinearOperators) {
  // v2 = 2*x0 + sin(x1);  min v2 + floor(x0)  s.t. x0 + x1 >= 1
  const std::string t = header("2 1 1 0 0", "2 2 2", "0 0 0 0 0", "2 0", "g3 1 1 0", "1 0 0 0 0") +
                        "V2 1 0\n0 2\no41\nv1\nC0\nn0\nO0 0\no0\nv2\no13\nv0\nr\n2 1\nb\n3\n3\nk1\n1\nJ0 2\n0 1\n1 1\n";
  ASSERT_EQ(read(t), 0);
  const InstructionList *il = model->instrList;
  ASSERT_EQ(il->varTable.nVars, 3);
  ASSERT_EQ(il->conList.nRows, 2);
  EXPECT_EQ(il->conList.rowType[1], 'E');
  // At x0 = -0.5, x1 = 0.3 and v2 at its defined value: the defined row is
  // 0 and the objective uses the true floor (-1, not 0).
  double x[3] = {-0.5, 0.3, 2 * -0.5 + std::sin(0.3)}, obj;
  const std::vector<double> s = row_values(model, {x[0], x[1], x[2]});
  EXPECT_NEAR(s[1], 0.0, 1e-12);
  obj = obj_value(model, {x[0], x[1], x[2]});
  EXPECT_NEAR(obj, x[2] - 1.0, 1e-12);
}

TEST_F(NlReader, MalformedFilesAreRefusedWithCodeAndLine) {
  const std::string body = "C0\nn0\nO0 0\nn0\nr\n2 1\nb\n3\n3\nk1\n1\nJ0 2\n0 1\n1 1\n";
  const std::string h = header("2 1 1", "0 0 0", "0 0 0 0 0", "2 0");
  struct Case {
    const char *what;
    std::string text;
    int rc;
    int line;
  } cases[] = {
      {"header letter", "x3 1 1 0\n" + h.substr(h.find('\n') + 1) + body, 2025, 1},
      {"ten options", "g10 1 1 1 1 1 1 1 1 1 1\n" + h.substr(h.find('\n') + 1) + body, 2025, 1},
      {"negative option count", "g-1\n" + h.substr(h.find('\n') + 1) + body, 2025, 1},
      {"tolerance missing", "g3 1 3 0\n" + h.substr(h.find('\n') + 1) + body, 2025, 1},
      {"header cut short", "g3 1 1 0\n2 1 1\n0 0\n", 2025, 3},
      {"plus sign as number", header("+2 1 1") + body, 2025, 2},
      {"two objectives", header("2 1 2") + body, 2029, 2},
      {"logical constraints", header("2 1 1 0 0 1") + body, 2029, 2},
      {"type counts beyond the variables", header("2 1 1", "0 0 0", "2 1 0 0 0") + body, 2025, 7},
      {"constraint index", h + "C1\nn0\n" + body, 2025, 11},
      {"operator out of range", h + "C0\no83\nv0\nv1\n" + body.substr(6), 2025, 12},
      {"operator rejected", h + "C0\no9\nv0\nv1\n" + body.substr(6), 2025, 12},
      {"operator unsupported", h + "C0\no4\nv0\nv1\n" + body.substr(6), 2029, 12},
      {"empty counted list", h + "C0\no54\n0\n" + body.substr(6), 2025, 13},
      {"variable index", h + "C0\nv7\n" + body.substr(6), 2025, 12},
      {"node letter", h + "C0\nq1\n" + body.substr(6), 2025, 12},
      {"string node", h + "C0\nh3:abc\n" + body.substr(6), 2029, 12},
      {"expression cut short", h + "C0\no2\nv0\n", 2025, 13},
      {"bound type", h + "C0\nn0\nO0 0\nn0\nr\n7 1\n", 2025, 16},
      {"complementarity", h + "C0\nn0\nO0 0\nn0\nr\n5 1 1\n", 2029, 16},
      {"Jacobian beyond the header", h + body + "J0 1\n0 1\n", 2025, 25},
      {"Jacobian variable", h + "C0\nn0\nO0 0\nn0\nr\n2 1\nb\n3\n3\nJ0 1\n5 1\n", 2025, 21},
      {"gradient count", h + body + "G0 1\n0 1\n", 2025, 25},
      {"column starts decrease", header("3 1 1", "0 0 0", "0 0 0 0 0", "4 0") + "k2\n2\n1\n", 2025, 13},
      {"range beyond the header", header("2 1 1 0") + "C0\nn0\nO0 0\nn0\nr\n0 1 2\nb\n3\n3\n", 2025, 16},
      {"logical segment", h + "L0\n", 2029, 11},
      {"suffix without entries", h + "S0 0 sos\n", 2025, 11},
      {"nan value", h + "C0\nnnan\n" + body.substr(6), 2025, 12},
      {"no bounds", h + "C0\nn0\nO0 0\nn0\n", 2025, 14},
  };
  for (const Case &c : cases) {
    TestEnv e;
    pVQmodel m = e.model();
    const std::string p = io_write_temp("bad.nl", c.text);
    EXPECT_EQ(VQreadNLFile(m, p.c_str()), c.rc) << c.what;
    int line = -1;
    char text[1024] = "";
    VQgetFileError(m, &line, text);
    EXPECT_EQ(line, c.line) << c.what << ": " << text;
    EXPECT_EQ(m->nVars, 0) << c.what;
    EXPECT_EQ(m->pASLData, nullptr) << c.what;
    std::remove(p.c_str());
  }
}

TEST_F(NlReader, DeepNestingAndLongLinesAreRead) {
  // 200000 nested negations and a comment of a megabyte on the header line.
  std::string t = header("1 0 1", "0 1 0", "0 0 0 0 0", "0 0", "g3 1 1 0 #" + std::string(1 << 20, 'c'));
  t += "O0 0\n";
  for (int k = 0; k < 200000; ++k) t += "o16\n";
  t += "v0\nb\n0 1 2\n";
  ASSERT_EQ(read(t), 0);
  double x = 1.5, obj = 0;
  ASSERT_EQ(VQcalcObjFunc(model, &x, &obj), 0);
  EXPECT_DOUBLE_EQ(obj, 1.5);
}

TEST(NlReaderArgs, NullsMissingFilesAndNonEmptyModels) {
  TestEnv e;
  pVQmodel m = e.model();
  EXPECT_EQ(VQreadNLFile(nullptr, "x.nl"), 2010);
  EXPECT_EQ(VQreadNLFile(m, nullptr), 2010);
  EXPECT_EQ(VQreadNLFile(m, "/nonexistent/x.nl"), 2002);
  EXPECT_EQ(VQreadNLFile(m, "/"), 2002);  // a directory cannot be read
  EXPECT_EQ(VQwriteNLSolution(m, "x.sol"), 2010);
}

// ---- binary twins ------------------------------------------------------------

// Writes the binary form of a text NL file: the same header with "b", the
// segments and expressions as native integers and doubles.
struct BinaryTwin {
  std::istringstream in;
  std::string out;
  std::string line;
  bool next() {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  void i32(long v) {
    int32_t w = static_cast<int32_t>(v);
    out.append(reinterpret_cast<char *>(&w), 4);
  }
  void f64(double v) { out.append(reinterpret_cast<char *>(&v), 8); }
  static std::vector<std::string> words(const std::string &s) {
    std::vector<std::string> w;
    std::istringstream ss(s.substr(0, s.find('#')));
    std::string t;
    while (ss >> t) w.push_back(t);
    return w;
  }
  void expr() {
    next();
    const char c = line[0];
    std::vector<std::string> w = words(line.substr(1));
    out.push_back(c);
    if (c == 'o') {
      const int k = std::stoi(w[0]);
      i32(k);
      if (k == 11 || k == 12 || k == 54 || k == 70 || k == 71) {
        next();
        const int n = std::stoi(words(line)[0]);
        i32(n);
        for (int i = 0; i < n; ++i) expr();
      } else {
        const int ar = (k == 35) ? 3 : (k == 13 || k == 15 || k == 16 || k == 34 || (k >= 37 && k <= 53 && k != 48)) ? 1 : 2;
        for (int i = 0; i < ar; ++i) expr();
      }
    } else if (c == 'v') {
      i32(std::stol(w[0]));
    } else if (c == 'n') {
      f64(std::stod(w[0]));
    } else if (c == 'f') {
      i32(std::stol(w[0]));
      i32(std::stol(w[1]));
      for (int i = 0; i < std::stoi(w[1]); ++i) expr();
    }
  }
  void entries(long n, bool intValue = false, bool noValue = false) {
    for (long e = 0; e < n; ++e) {
      next();
      std::vector<std::string> w = words(line);
      i32(std::stol(w[0]));
      if (noValue) continue;
      if (intValue) i32(std::stol(w[1]));
      else f64(std::stod(w[1]));
    }
  }
  std::string convert(const std::string &text, int nVars, int nCons) {
    in.str(text);
    for (int h = 0; h < 10; ++h) {
      next();
      if (h == 0) line[0] = 'b';
      out += line + "\n";
    }
    while (next()) {
      if (line.empty()) continue;
      const char c = line[0];
      std::vector<std::string> w = words(line.substr(1));
      out.push_back(c);
      for (size_t k = 0; k < w.size() && c != 'F' && c != 'S'; ++k) i32(std::stol(w[k]));
      switch (c) {
        case 'C':
        case 'O': expr(); break;
        case 'V': entries(std::stol(w[1])); expr(); break;
        case 'G':
        case 'J': entries(std::stol(w[1])); break;
        case 'x':
        case 'd': entries(std::stol(w[0])); break;
        case 'k': entries(std::stol(w[0]), false, true); break;
        case 'S': {
          const int k = std::stoi(w[0]), n = std::stoi(w[1]);
          i32(k);
          i32(n);
          i32(static_cast<long>(w[2].size()));
          out += w[2];
          entries(n, !(k & 4));
          break;
        }
        case 'r':
        case 'b':
          for (int i = 0, n = c == 'r' ? nCons : nVars; i < n; ++i) {
            next();
            std::vector<std::string> v = words(line);
            out.push_back(v[0][0]);
            for (size_t k = 1; k < v.size(); ++k) f64(std::stod(v[k]));
          }
          break;
        default: break;
      }
    }
    return out;
  }
};

// Same variables, rows, types, bounds and code: both written as MPI text.
void expect_same_model(pVQmodel a, pVQmodel b, const std::string &tag) {
  const std::string pa = io_temp_path("same_a.mpi"), pb = io_temp_path("same_b.mpi");
  ASSERT_EQ(VQwriteMPIFile(a, pa.c_str()), 0) << tag;
  ASSERT_EQ(VQwriteMPIFile(b, pb.c_str()), 0) << tag;
  // The first line names the file; the rest must agree.
  std::string ta = io_slurp(pa), tb = io_slurp(pb);
  ta = ta.substr(ta.find('\n'));
  tb = tb.substr(tb.find('\n'));
  if (ta != tb) {
    size_t at = 0;
    while (at < ta.size() && at < tb.size() && ta[at] == tb[at]) ++at;
    const size_t from = ta.rfind('\n', at) == std::string::npos ? 0 : ta.rfind('\n', at) + 1;
    ADD_FAILURE() << tag << ": texts differ at \"" << ta.substr(from, 80) << "\" / \"" << tb.substr(from, 80) << "\"";
  }
  std::remove(pa.c_str());
  std::remove(pb.c_str());
}

TEST(NlBinary, SmallNumbersAndShortReads) {
  // min 7 - 2 x  over x in [0,1], with an "l" and an "s" node.
  std::string t = header("1 0 1");
  t[0] = 'b';
  std::string b = t;
  auto i32 = [&](int32_t v) { b.append(reinterpret_cast<char *>(&v), 4); };
  b += 'O';
  i32(0);
  i32(0);
  b += 'o';
  i32(0);
  b += 'l';
  int64_t seven = 7;
  b.append(reinterpret_cast<char *>(&seven), 8);
  b += 'o';
  i32(2);
  b += 's';
  int16_t m2 = -2;
  b.append(reinterpret_cast<char *>(&m2), 2);
  b += 'v';
  i32(0);
  b += "b0";
  double lo = 0, up = 1;
  b.append(reinterpret_cast<char *>(&lo), 8);
  b.append(reinterpret_cast<char *>(&up), 8);
  TestEnv e;
  pVQmodel m = e.model();
  const std::string p = io_write_temp("small.nl", b);
  ASSERT_EQ(VQreadNLFile(m, p.c_str()), 0);
  double x = 0.25, obj = 0;
  ASSERT_EQ(VQcalcObjFunc(m, &x, &obj), 0);
  EXPECT_DOUBLE_EQ(obj, 6.5);
  EXPECT_EQ(m->pASLData->binary, 1);
  // A suffix name longer than 255 bytes is refused.
  {
    std::string s = t + "S";
    for (int32_t v : {0, 1, 300}) s.append(reinterpret_cast<char *>(&v), 4);
    s += std::string(300, 'n');
    TestEnv e3;
    pVQmodel m3 = e3.model();
    const std::string q = io_write_temp("longname.nl", s);
    EXPECT_EQ(VQreadNLFile(m3, q.c_str()), 2025);
    std::remove(q.c_str());
  }
  // Every cut of the binary part is a short read.
  for (size_t cut = t.size() + 1; cut < b.size(); cut += 3) {
    TestEnv e2;
    pVQmodel m2 = e2.model();
    const std::string q = io_write_temp("cut.nl", b.substr(0, cut));
    EXPECT_EQ(VQreadNLFile(m2, q.c_str()), 2025) << cut;
    std::remove(q.c_str());
  }
  std::remove(p.c_str());
}

// ---- the public NL set ---------------------------------------------------------

TEST(NlFilesSlow, EveryFileLoadsAndItsBinaryTwinMatches) {
  const std::string dir = data_root() + "/nl";
  const std::vector<std::string> files = io_files_in(dir, ".nl");
  if (files.empty()) GTEST_SKIP() << "no NL files under " << dir;
  int loaded = 0;
  for (const std::string &path : files) {
    const std::string name = path.substr(path.rfind('/') + 1);
    TestEnv e;
    pVQmodel m = e.model();
    const int rc = VQreadNLFile(m, path.c_str());
    if (name.find("logic") != std::string::npos) {
      EXPECT_EQ(rc, 2029) << name;
      continue;
    }
    ASSERT_EQ(rc, 0) << name;
    ++loaded;
    const ASLData &a = *m->pASLData;
    EXPECT_EQ(m->instrList->varTable.nVars, a.nTotalVars) << name;
    EXPECT_EQ(m->instrList->conList.nRows, std::max(1, a.nCons + a.nRanges + a.nDefined)) << name;
    // The binary twin.
    const std::string bin = BinaryTwin().convert(io_slurp(path), a.nVars, a.nCons);
    const std::string bp = io_write_temp("twin.nl", bin);
    TestEnv e2;
    pVQmodel m2 = e2.model();
    ASSERT_EQ(VQreadNLFile(m2, bp.c_str()), 0) << name;
    expect_same_model(m, m2, name);
    std::remove(bp.c_str());
  }
  EXPECT_EQ(loaded, 30);
}

TEST(NlFiles, SolutionFilesGiveTheKnownObjective) {
  const std::string dir = data_root() + "/nl/";
  const struct {
    const char *name;
    double obj;
  } known[] = {{"couenne_alkyl", -1.765}, {"couenne_batchdes", 1.674277e+05}, {"couenne_ex1223", 4.579582},
               {"couenne_nvs01", 1.246967e+01}, {"couenne_pb0", -2.914369}, {"couenne_st_e01", -6.666667}};
  int done = 0;
  for (const auto &k : known) {
    TestEnv e;
    pVQmodel m = e.model();
    if (VQreadNLFile(m, (dir + k.name + ".nl").c_str()) != 0) continue;
    std::vector<double> x = ampl_sol_primal(dir + k.name + ".sol", m->pASLData->nVars);
    ASSERT_FALSE(x.empty()) << k.name;
    x.resize(m->instrList->varTable.nVars, 0.0);
    const double obj = obj_value(m, x);
    EXPECT_NEAR(obj, k.obj, 1e-5 * std::max(1.0, std::fabs(k.obj))) << k.name;
    ++done;
  }
  if (!done) GTEST_SKIP() << "no NL files under " << dir;
}

// ---- solving and the solution file -------------------------------------------

TEST(NlFiles, LinearModelsSolveWithTheirStatus) {
  const std::string dir = data_root() + "/nl/";
  TestEnv e;
  pVQmodel m = e.model();
  if (VQreadNLFile(m, (dir + "os_parinc.nl").c_str()) != 0) GTEST_SKIP() << "no NL files under " << dir;
  int status = 0;
  ASSERT_EQ(VQoptimize(m, 0, &status), 0);
  double obj = 0;
  ASSERT_EQ(VQgetInfo(m, VQ_DINFO_POBJ, &obj), 0);
  EXPECT_NEAR(obj, 7668, 1e-2 * 7668);
  for (const auto &c : {std::make_pair("os_LP_infeasible.nl", VQ_STATUS_INFEASIBLE),
                        std::make_pair("os_LP_unbounded.nl", VQ_STATUS_UNBOUNDED)}) {
    pVQmodel q = e.model();
    ASSERT_EQ(VQreadNLFile(q, (dir + c.first).c_str()), 0) << c.first;
    int st = 0;
    VQoptimize(q, 0, &st);
    EXPECT_TRUE(st == c.second || st == VQ_STATUS_INFORUNB) << c.first << " status " << st;
  }
}

TEST(NlSolution, TextAndBinaryFilesFollowTheNlForm) {
  // Options 1, 3, 0 ask for the tolerance line.
  const std::string text = header("2 1 1 1 0", "0 0 0", "0 0 0 0 0", "2 2", "g3 1 3 0 1e-6") +
                           "C0\nn0\nO0 0\nn0\nr\n0 2 5\nb\n0 0 10\n3\nk1\n1\nJ0 2\n0 1\n1 1\nG0 2\n0 1\n1 1\n";
  TestEnv e;
  pVQmodel m = e.model();
  const std::string p = io_write_temp("sol.nl", text), s = io_temp_path("sol.sol");
  ASSERT_EQ(VQreadNLFile(m, p.c_str()), 0);
  EXPECT_EQ(VQwriteNLSolution(m, s.c_str()), 2009);  // nothing solved yet
  double x[2] = {0.5, 1.5}, y[2] = {0.25, -0.75}, obj = 2.0;
  ASSERT_EQ(VQloadPrimalSolution(m, VQ_STATUS_LOCAL_OPTIMAL, &obj, x, nullptr, nullptr), 0);
  ASSERT_EQ(VQloadDualSolution(m, 1, nullptr, y, nullptr, nullptr), 0);
  ASSERT_EQ(VQloadModelStatus(m, 1, 0), 0);
  ASSERT_EQ(VQwriteSolution(m, s.c_str()), 0);
  const std::string out = io_slurp(s);
  EXPECT_NE(out.find("OPTIMUM FOUND\nOBJECTIVE VALUE:  2.000000000\n\nOptions\n5\n1\n3\n0\n1\n1\n2\n2\n"),
            std::string::npos)
      << out;
  // The range's dual is the sum of its two rows'; then the primal values.
  EXPECT_NE(out.find("0.000001000\n-0.500000000\n0.500000000\n1.500000000\n"), std::string::npos) << out;
  // Binary: the first record is "binary", the options record counts the tolerance.
  std::string bin = BinaryTwin().convert(text, 2, 1);
  TestEnv e2;
  pVQmodel mb = e2.model();
  const std::string bp = io_write_temp("solb.nl", bin);
  ASSERT_EQ(VQreadNLFile(mb, bp.c_str()), 0);
  ASSERT_EQ(VQloadPrimalSolution(mb, VQ_STATUS_LOCAL_OPTIMAL, &obj, x, nullptr, nullptr), 0);
  ASSERT_EQ(VQloadModelStatus(mb, 1, 0), 0);
  ASSERT_EQ(VQwriteSolutionOfType(mb, s.c_str(), 3), 0);
  const std::string b = io_slurp(s);
  int64_t len = 0;
  ASSERT_GT(b.size(), 14u);
  std::memcpy(&len, b.data(), 8);
  EXPECT_EQ(len, 6);
  EXPECT_EQ(b.substr(8, 6), "binary");
  const size_t at = b.find("options");
  ASSERT_NE(at, std::string::npos);
  std::memcpy(&len, b.data() + at - 8, 8);
  EXPECT_EQ(len, 8 * 3 + 47 + 8);
  int64_t tail = 0;
  std::memcpy(&tail, b.data() + at + len, 8);
  EXPECT_EQ(tail, len);
  // A path that cannot be created.
  EXPECT_EQ(VQwriteNLSolution(mb, "/nonexistent/dir/x.sol"), 2002);
  for (const std::string &f : {p, s, bp}) std::remove(f.c_str());
}

TEST(NlSolution, AlkylValuesWrittenBackKeepTheLayout) {
  const std::string dir = data_root() + "/nl/";
  TestEnv e;
  pVQmodel m = e.model();
  if (VQreadNLFile(m, (dir + "couenne_alkyl.nl").c_str()) != 0) GTEST_SKIP() << "no NL files under " << dir;
  const int n = m->pASLData->nVars;
  std::vector<double> x = ampl_sol_primal(dir + "couenne_alkyl.sol", n);
  ASSERT_EQ(static_cast<int>(x.size()), n);
  x.resize(m->nVars, 0.0);
  double obj = -1.765;
  ASSERT_EQ(VQloadPrimalSolution(m, VQ_STATUS_LOCAL_OPTIMAL, &obj, x.data(), nullptr, nullptr), 0);
  const std::string s = io_temp_path("alkyl.sol");
  ASSERT_EQ(VQwriteNLSolution(m, s.c_str()), 0);
  // From "Options" on: the same lines, numbers equal to 1e-9; the dual
  // count is 0 in the original (no duals), ours gives them when present.
  auto tail = [](const std::string &t) {
    std::vector<std::string> ls;
    std::istringstream in(t.substr(t.find("Options")));
    std::string l;
    while (std::getline(in, l)) ls.push_back(l);
    return ls;
  };
  const std::vector<std::string> want = tail(io_slurp(dir + "couenne_alkyl.sol")), got = tail(io_slurp(s));
  const int nd = std::stoi(got[6]);
  ASSERT_EQ(got.size(), want.size() + nd);
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(got[k], want[k]) << k;
  for (int k = 0; k < n; ++k)
    EXPECT_NEAR(std::stod(got[9 + nd + k]), std::stod(want[9 + k]), 1e-9) << k;
  std::remove(s.c_str());
}

}  // namespace
