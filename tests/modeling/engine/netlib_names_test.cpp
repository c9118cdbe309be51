// Real data: the row and column names and the nonzero pattern of the netlib
// models, read through the solver library, go into name lists and a sparse
// two-index set; every name and member is found at its entry, non-members
// are not, a repeated tuple is refused, and the printed forms come out whole
// or cut at the room.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <unordered_set>
#include <vector>

#include "storage_fixture.h"
#include "varko.h"

namespace {

std::vector<std::string> netlib_files(const std::string &dir) {
  std::vector<std::string> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 7 && n.compare(n.size() - 7, 7, ".mps.gz") == 0) out.push_back(n);
    }
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct LpNames {
  int m = 0, n = 0;
  std::vector<std::string> rows, cols;
  std::vector<int> starts, index;
};

bool read_model(pVQenv env, const std::string &path, LpNames &lp) {
  int rc = 0;
  pVQmodel model = VQcreateModel(env, &rc);
  if (!model) return false;
  bool ok = VQreadMPSFile(model, path.c_str(), 1) == 0;
  int vlen = 0, clen = 0, nnz = 0;
  ok = ok && VQgetDimensions(model, &lp.n, &lp.m, nullptr, &nnz, nullptr, nullptr, nullptr, nullptr, &vlen, &clen,
                             nullptr) == 0;
  if (ok) {
    std::vector<char> cdata(size_t(clen) + size_t(lp.m) + 8), vdata(size_t(vlen) + size_t(lp.n) + 8);
    std::vector<char *> cp(size_t(lp.m) + 1), vp(size_t(lp.n) + 1);
    ok = VQgetNameData(model, nullptr, nullptr, nullptr, nullptr, nullptr, cp.data(), cdata.data(), vp.data(),
                       vdata.data()) == 0;
    auto trim = [](std::string s) {
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s;
    };
    for (int i = 0; ok && i < lp.m; ++i) lp.rows.push_back(trim(cp[size_t(i)]));
    for (int j = 0; ok && j < lp.n; ++j) lp.cols.push_back(trim(vp[size_t(j)]));
    lp.starts.assign(size_t(lp.n) + 1, 0);
    lp.index.assign(size_t(std::max(nnz, 1)), 0);
    ok = ok && VQgetLPData(model, nullptr, nullptr, nullptr, nullptr, nullptr, lp.starts.data(), nullptr, nullptr,
                           lp.index.data(), nullptr, nullptr) == 0;
  }
  VQdeleteModel(&model);
  return ok;
}

// Name list check: every name is found at its entry.
void check_list(StorageEngine &e, NameHashTable &t, const std::vector<std::string> &names, const std::string &model) {
  // Names as a file gives them, blank-padded to eight characters.
  for (const std::string &n : names) e.add_name(t, n + std::string(8 - std::min<size_t>(n.size(), 8), ' '));
  for (size_t i = 0; i < names.size(); ++i) {
    int len = int(names[i].size());
    while (len > 0 && names[i][size_t(len) - 1] == ' ') --len;
    ASSERT_EQ(find_name_hash_(e.heap, e.w(), t, names[i].data(), len), int(i) + 1) << model << " " << names[i];
  }
}

TEST(NetlibNames, NamesAndNonzeroPatternsGoIntoListsAndSets) {
  std::string dir = std::string(VARKO_SHARED_DATA) + "/netlib/";
  std::vector<std::string> files = netlib_files(dir);
  if (files.empty()) GTEST_SKIP() << "no netlib data at " << dir;
  int err = 0;
  pVQenv env = VQcreateEnv(&err, nullptr);
  ASSERT_NE(env, nullptr);
  StorageEngine e(int64_t(1) << 24);
  double storeSeconds = 0;
  int64_t members = 0;
  int models = 0;
  for (const std::string &file : files) {
    LpNames lp;
    ASSERT_TRUE(read_model(env, dir + file, lp)) << file;
    auto t0 = std::chrono::steady_clock::now();
    rlscompandgen_(e.heap, e.w());
    check_list(e, e->row_names, lp.rows, file);
    check_list(e, e->scalar_names, lp.cols, file);
    int rs = e.prim("ROWS", lp.rows), cs = e.prim("COLS", lp.cols);
    int nz = e.declare("NZ", {rs, cs}, {"X"});
    e.set_field(&SetTable::member_order, nz, 0);
    ASSERT_EQ(set_hash_init_(e.heap, e.w(), nz), 0);
    std::unordered_set<int64_t> pattern;
    int count = 0;
    for (int j = 0; j < lp.n; ++j)
      for (int k = lp.starts[size_t(j)]; k < lp.starts[size_t(j) + 1]; ++k) {
        int t[2] = {lp.index[size_t(k)] + 1, j + 1};
        ASSERT_EQ(set_hash_add_member_(e.heap, e.w(), nz, t), 0) << file;
        pattern.insert(int64_t(t[0]) * lp.n + t[1]);
        ++count;
      }
    ASSERT_EQ(e.field(&SetTable::member_count, nz), count) << file;
    ASSERT_EQ(int(pattern.size()), count) << file;
    int first[2] = {lp.index[0] + 1, 1};
    if (count > 0) EXPECT_EQ(set_hash_add_member_(e.heap, e.w(), nz, first), 2) << file;
    // Members at their numbers, and as many non-members refused.
    int member = 0, misses = 0;
    uint64_t x = 88172645463325252ull;
    for (int j = 0; j < lp.n; ++j)
      for (int k = lp.starts[size_t(j)]; k < lp.starts[size_t(j) + 1]; ++k) {
        int t[2] = {lp.index[size_t(k)] + 1, j + 1}, found = 0;
        ++member;
        ASSERT_TRUE(set_hash_lookup_member_(e.heap, e.w(), nz, t, found)) << file;
        ASSERT_EQ(found, member) << file;
      }
    for (int tries = 0; misses < count && tries < 20 * count; ++tries) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      int t[2] = {int(x % uint64_t(lp.m)) + 1, int((x >> 32) % uint64_t(lp.n)) + 1}, found = 0;
      if (pattern.count(int64_t(t[0]) * lp.n + t[1])) continue;
      ++misses;
      ASSERT_FALSE(set_hash_lookup_member_(e.heap, e.w(), nz, t, found)) << file;
    }
    // Printed forms of the set's elements and of the rows.
    ASSERT_EQ(allocset_(e.heap, e.w(), nz), 0) << file;
    e->elements_in_use = e->scalar_elements + e->set_elements;
    int base = e.field(&SetTable::attr_base, nz);
    for (int m = 1; m <= count; m += std::max(1, count / 500)) {
      int t[2];
      getderivedsetelement_(e.heap, e.w(), nz, m, t);
      std::string full = "X( " + lp.rows[size_t(t[0]) - 1] + ", " + lp.cols[size_t(t[1]) - 1] + ")";
      ASSERT_EQ(e.vname(base + m - 1), full) << file;
      ASSERT_EQ(e.vname(base + m - 1, 10), full.substr(0, 10)) << file;
    }
    ASSERT_EQ(grwrow_(e.heap, e.w(), lp.m), 0);
    e->row_count = lp.m;
    for (int r = 1; r <= lp.m; ++r) e.st().put(e->row_int_block[0], r, r % 7 == 0 ? 0 : r);
    for (int r = 1; r <= lp.m; r += std::max(1, lp.m / 300)) {
      char text[16];
      int len = 6;
      rdx2nh_(e.heap, e.w(), r, text, len);
      std::string want = r % 7 == 0 ? std::to_string(r) : lp.rows[size_t(r) - 1];
      ASSERT_EQ(std::string(text, size_t(len)), want.substr(0, 6)) << file;
    }
    storeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    members += count;
    ++models;
  }
  rlscompandgen_(e.heap, e.w());
  VQdeleteEnv(&env);
  EXPECT_GE(models, 90);
  std::printf("netlib: %d models, %lld set members, storage work %.2f s\n", models, static_cast<long long>(members),
              storeSeconds);
}

}  // namespace
