// Round trips over every public model file: each MPS file is read, written
// in free and fixed form and as vtx, and read back to the same model; each
// LP file is read and written as MPS and as vtx (read back by both vtx
// readers). Files outside what the readers load are refused
// with a documented code.
#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../base/model_fixture.h"
#include "io_test_util.h"

namespace {

std::vector<std::string> files_in(const std::string &dir, const std::vector<std::string> &suffixes) {
  std::vector<std::string> out;
  DIR *d = opendir(dir.c_str());
  if (!d) return out;
  while (dirent *e = readdir(d)) {
    std::string n = e->d_name;
    for (const std::string &s : suffixes)
      if (n.size() > s.size() && n.compare(n.size() - s.size(), s.size(), s) == 0) out.push_back(dir + n);
  }
  closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

bool linear_only(const Model *m) { return m->nQCnnz == 0 && m->nCones == 0 && m->nSETS == 0; }

using Reader = int (*)(Model *, const char *);
int read_mps_free(Model *m, const char *p) { return VQreadMPSFile(m, p, 0); }
int read_mps_fixed(Model *m, const char *p) { return VQreadMPSFile(m, p, 1); }
int read_vtx(Model *m, const char *p) { return VQreadVARKOFile(m, p); }
int read_vtx_grammar(Model *m, const char *p) { return VQreadVARKOFileX(m, p); }

// Writes `orig` with `write`, reads it back with `read` and compares.
void round_trip(Env *env, Model *orig, const std::string &what, int (*write)(Model *, const char *), Reader read,
                const char *ext, double tol, bool genNames = false) {
  std::string out = io_temp_path(std::string("rt") + ext);
  // Maximisation is written as an OBJSENSE card so the sense survives.
  ASSERT_EQ(VQsetModelIntParameter(orig, VQ_IPARAM_MPS_OBJ_WRITESTYLE, 1), 0);
  // The grammar reader's names are letters, digits, "_" and ".": generated
  // names always qualify.
  ASSERT_EQ(VQsetModelIntParameter(orig, VQ_IPARAM_USE_NAMEDATA, genNames ? 0 : 1), 0);
  ASSERT_EQ(write(orig, out.c_str()), 0) << what;
  int rc = 0;
  Model *back = VQcreateModel(env, &rc);
  ASSERT_EQ(read(back, out.c_str()), 0) << what;
  io_expect_same_model(orig, back, tol, what);
  VQdeleteModel(&back);
  unlink(out.c_str());
}

int write_free(Model *m, const char *p) { return VQwriteMPSFile(m, p, 0); }

// The MPS writer puts the members of each set next to each other, which may
// reorder the columns: a model with sets is replaced by its copy after one
// pass through the writer (same counts), whose order the round trips keep.
Model *in_set_order(Env *env, Model *m, const std::string &what) {
  if (m->nSETS == 0) return m;
  std::string out = io_temp_path("order.mps");
  int rc = 0;
  Model *back = VQcreateModel(env, &rc);
  EXPECT_EQ(VQsetModelIntParameter(m, VQ_IPARAM_MPS_OBJ_WRITESTYLE, 1), 0);
  EXPECT_EQ(VQwriteMPSFile(m, out.c_str(), 0), 0) << what;
  EXPECT_EQ(VQreadMPSFile(back, out.c_str(), 0), 0) << what;
  EXPECT_EQ(back->nVars, m->nVars) << what;
  EXPECT_EQ(back->nSETS, m->nSETS) << what;
  EXPECT_EQ(back->nSETSnnz, m->nSETSnnz) << what;
  EXPECT_EQ(back->nQCnnz, m->nQCnnz) << what;
  unlink(out.c_str());
  VQdeleteModel(&m);
  return back;
}
int write_fixed(Model *m, const char *p) { return VQwriteMPSFile(m, p, 1); }
int write_vtx(Model *m, const char *p) { return VQwriteVARKOFile(m, p); }

TEST(FileRoundTripSlow, EveryPublicFile) {
  const std::string root = VARKO_SHARED_DATA;
  int loaded = 0, refused = 0;
  for (const char *set : {"netlib", "miplib3", "sample", "maros_meszaros", "qp_mps_edge"}) {
    for (const std::string &path : files_in(root + "/" + set + "/", {".mps", ".mps.gz"})) {
      TestEnv te;
      int rc = 0;
      Model *m = VQcreateModel(te.env, &rc);
      rc = VQreadMPSFile(m, path.c_str(), 0);
      if (rc == 2003) {
        // Names with blanks need the fixed form.
        VQdeleteModel(&m);
        m = VQcreateModel(te.env, &rc);
        rc = VQreadMPSFile(m, path.c_str(), 1);
      }
      if (rc) {
        ADD_FAILURE() << path << " rc " << rc << " line " << m->nFileErrLine;
        ++refused;
        VQdeleteModel(&m);
        continue;
      }
      ++loaded;
      m = in_set_order(te.env, m, path);
      round_trip(te.env, m, path + " free", write_free, read_mps_free, ".mps", 1e-15);
      round_trip(te.env, m, path + " fixed", write_fixed, read_mps_fixed, ".mps", 1e-9);
      // vtx carries the linear and integer data only (no semicontinuous).
      if (linear_only(m) && m->nSC == 0) round_trip(te.env, m, path + " vtx", write_vtx, read_vtx, ".vtx", 0.0);
      VQdeleteModel(&m);
    }
  }
  for (const char *set : {"lp_format", "sample"}) {
    for (const std::string &path : files_in(root + "/" + set + "/", {".lp"})) {
      TestEnv te;
      int rc = 0;
      Model *m = VQcreateModel(te.env, &rc);
      rc = VQreadLPFile(m, path.c_str());
      if (rc) {
        // Quadratic terms and indicator constraints lie outside the linear
        // format; a file without a constraint section reads its later
        // sections as objective text.
        EXPECT_TRUE(rc == 2029 || (rc == 2025 && path.find("qpunbounded") != std::string::npos)) << path;
        ++refused;
        VQdeleteModel(&m);
        continue;
      }
      ++loaded;
      m = in_set_order(te.env, m, path);
      round_trip(te.env, m, path + " free", write_free, read_mps_free, ".mps", 1e-15);
      if (linear_only(m) && m->nSC == 0) {
        round_trip(te.env, m, path + " vtx", write_vtx, read_vtx, ".vtx", 0.0);
        round_trip(te.env, m, path + " vtx grammar", write_vtx, read_vtx_grammar, ".vtx", 0.0, true);
      }
      VQdeleteModel(&m);
    }
  }
  if (loaded + refused == 0) GTEST_SKIP() << "no public data at " << root;
  EXPECT_GT(loaded, 150);
  std::printf("loaded %d, refused %d\n", loaded, refused);
}

}  // namespace
