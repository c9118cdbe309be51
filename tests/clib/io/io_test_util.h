// Helpers of the model-file tests: per-process temporary files, model
// comparison and access to single matrix entries.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/env_fixture.h"
#include "clib/base/model.h"
#include "varko.h"

inline std::string io_temp_path(const std::string &name) {
  return ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

inline std::string io_write_temp(const std::string &name, const std::string &text) {
  std::string path = io_temp_path(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The files of `dir` whose names end in `suffix`, as paths.
inline std::vector<std::string> io_files_in(const std::string &dir, const std::string &suffix) {
  std::vector<std::string> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(dir + "/" + n);
    }
    closedir(d);
  }
  return out;
}

// An environment with one empty model, for the readers that take a path:
// read_text writes the text to a temporary file named `name` and reads it.
struct IoReaderFixture : TestEnvModel {
  int read_text(const std::string &name, const std::string &text, int (*reader)(pVQmodel, const char *)) {
    const std::string p = io_write_temp(name, text);
    int rc = reader(model, p.c_str());
    std::remove(p.c_str());
    return rc;
  }
  // Line of the last file error.
  int error_line() {
    int line = -1;
    char text[1024];
    VQgetFileError(model, &line, text);
    return line;
  }
};

inline std::string io_slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Coefficient of column j in row i (0 when absent).
inline double io_coef(const Model *m, int i, int j) {
  int b = m->paiAcols[j];
  int e = m->panAcols ? b + m->panAcols[j] : m->paiAcols[j + 1];
  for (int k = b; k < e; ++k)
    if (m->paiArows[k] == i) return m->padAcoef[k];
  return 0.0;
}

inline int io_col_len(const Model *m, int j) {
  return m->panAcols ? m->panAcols[j] : m->paiAcols[j + 1] - m->paiAcols[j];
}

// Entries of column j that are not zero (explicit zeros carry no data).
inline int io_col_nnz(const Model *m, int j) {
  int k = 0;
  for (int q = 0; q < io_col_len(m, j); ++q) k += m->padAcoef[m->paiAcols[j] + q] != 0.0;
  return k;
}

// Same quadratic terms, cones and sets, in the same order.
inline void io_expect_same_parts(const Model *a, const Model *b, double tol, const std::string &what) {
  auto close = [tol](double x, double y) { return x == y || std::fabs(x - y) <= tol * (1 + std::fabs(x)); };
  ASSERT_EQ(a->nQCnnz, b->nQCnnz) << what;
  for (int q = 0, bad = 0; q < a->nQCrows && bad < 5; ++q) {
    ASSERT_EQ(a->paiQCrowIdx[q], b->paiQCrowIdx[q]) << what;
    ASSERT_EQ(a->panQCrowNnz[q], b->panQCrowNnz[q]) << what;
    for (int t = a->paiQCrowBeg[q]; t < a->paiQCrowBeg[q] + a->panQCrowNnz[q]; ++t) {
      int u = b->paiQCrowBeg[q] + (t - a->paiQCrowBeg[q]);
      if (a->paiQCcols1[t] != b->paiQCcols1[u] || a->paiQCcols2[t] != b->paiQCcols2[u] ||
          !close(a->padQCcoef[t], b->padQCcoef[u])) {
        ADD_FAILURE() << what << " quadratic term " << t;
        ++bad;
      }
    }
  }
  ASSERT_EQ(a->nCones, b->nCones) << what;
  for (int k = 0; k < a->nCones; ++k) {
    EXPECT_EQ(a->pszConeTypes[k], b->pszConeTypes[k]) << what;
    EXPECT_TRUE(close(a->padConeAlpha[k], b->padConeAlpha[k])) << what;
    ASSERT_EQ(a->paiConebegcone[k + 1], b->paiConebegcone[k + 1]) << what;
  }
  for (int p = 0; p < a->nConeNnz; ++p) EXPECT_EQ(a->paiConecols[p], b->paiConecols[p]) << what;
  ASSERT_EQ(a->nSETS, b->nSETS) << what;
  for (int s = 0; s < a->nSETS; ++s) {
    EXPECT_EQ(a->pszSETStype[s], b->pszSETStype[s]) << what;
    ASSERT_EQ(a->paiSETSbegcol[s + 1], b->paiSETSbegcol[s + 1]) << what;
  }
  for (int p = 0; p < a->nSETSnnz; ++p) EXPECT_EQ(a->paiSETScols[p], b->paiSETScols[p]) << what;
}

// Same rows, columns, senses, bounds, types and entries (order within a
// column ignored), values equal up to a relative tolerance.
inline void io_expect_same_model(const Model *a, const Model *b, double tol, const std::string &what,
                                 bool types = true) {
  ASSERT_EQ(a->nCons, b->nCons) << what;
  ASSERT_EQ(a->nVars, b->nVars) << what;
  EXPECT_EQ(a->nObjSense, b->nObjSense) << what;
  auto close = [tol](double x, double y) { return x == y || std::fabs(x - y) <= tol * (1 + std::fabs(x)); };
  int bad = 0;
  for (int i = 0; i < a->nCons && bad < 5; ++i) {
    if (a->pszConTypes[i] != b->pszConTypes[i] || !close(a->padB[i], b->padB[i])) {
      ADD_FAILURE() << what << " row " << i;
      ++bad;
    }
  }
  for (int j = 0; j < a->nVars && bad < 5; ++j) {
    bool ok = close(a->padC[j], b->padC[j]) && close(a->padL[j], b->padL[j]) && close(a->padU[j], b->padU[j]) &&
              io_col_nnz(a, j) == io_col_nnz(b, j);
    if (types) {
      char ta = a->pszVarTypes ? a->pszVarTypes[j] : 'C', tb = b->pszVarTypes ? b->pszVarTypes[j] : 'C';
      ok = ok && ta == tb;
    }
    for (int q = 0; ok && q < io_col_len(a, j); ++q) {
      int r = a->paiArows[a->paiAcols[j] + q];
      ok = close(a->padAcoef[a->paiAcols[j] + q], io_coef(b, r, j));
    }
    if (!ok) {
      ADD_FAILURE() << what << " column " << j;
      ++bad;
    }
  }
  EXPECT_TRUE(close(a->dObjConst, b->dObjConst)) << what;
  io_expect_same_parts(a, b, tol, what);
}
