// Log routes of environments and models.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "clib/base/env.h"
#include "clib/base/model.h"
#include "varko.h"

namespace {
std::string g_seen;
int g_markDuringCall = 99;
void env_log(pVQenv, const char *t, void *) { g_seen += t; }
void model_log(pVQmodel m, const char *t, void *) {
  g_seen += t;
  g_markDuringCall = m->nCallbackMark;
}
}  // namespace

TEST(Log, EnvironmentRoute) {
  int err;
  pVQenv env = VQcreateEnv(&err, nullptr);
  ASSERT_NE(env, nullptr);
  g_seen.clear();
  EXPECT_EQ(VQlogenv(env, 0, "hidden"), 0);
  EXPECT_EQ(VQsetEnvLogfunc(env, env_log, nullptr), 0);
  EXPECT_EQ(VQlogenv(env, 1, "\nvalue %d", 42), 9);
  EXPECT_EQ(g_seen, "\nvalue 42");
  // Overlong texts are cut to the buffer.
  g_seen.clear();
  std::string big(1000, 'y');
  EXPECT_EQ(VQlogenv(env, 1, "%s", big.c_str()), 511);
  EXPECT_EQ(g_seen.size(), 511u);
  EXPECT_EQ(VQsetEnvLogfunc(nullptr, env_log, nullptr), 2010);
  EXPECT_EQ(VQsetDbgLogfunc(nullptr, nullptr), 2010);
  VQdeleteEnv(&env);
}

TEST(Log, DebugHookServesEnvironmentsWithoutLogFunction) {
  g_seen.clear();
  ASSERT_EQ(VQsetDbgLogfunc(env_log, nullptr), 0);
  EXPECT_EQ(VQlogenv(nullptr, 1, "hook"), 4);
  EXPECT_EQ(g_seen, "hook");
}

// The hook's function and data are replaced together: while threads switch
// between two hooks, every call sees a function with its own data.
namespace {
struct Hook {
  static void a(pVQenv, const char *, void *d) {
    if (d != &tagA) mismatches.fetch_add(1);
  }
  static void b(pVQenv, const char *, void *d) {
    if (d != &tagB) mismatches.fetch_add(1);
  }
  static inline int tagA = 0, tagB = 0;
  static inline std::atomic<int> mismatches{0};
};
}  // namespace

TEST(Log, DebugHookFunctionAndDataStayPaired) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int k = 0; k < 2000; ++k) {
        if (t % 2 == 0) {
          VQsetDbgLogfunc(k % 2 ? Hook::a : Hook::b, k % 2 ? &Hook::tagA : &Hook::tagB);
        } else {
          VQlogenv(nullptr, 1, "x");
        }
      }
    });
  for (auto &th : threads) th.join();
  EXPECT_EQ(Hook::mismatches.load(), 0);
  VQsetDbgLogfunc(env_log, nullptr);
}

TEST(Log, ModelRouteAndCallbackMark) {
  Model *pm = static_cast<Model *>(calloc(1, sizeof(Model)));
  Model &m = *pm;
  m.nCopyMark = -1;
  g_seen.clear();
  EXPECT_EQ(VQlogmod(&m, 1, "silent"), 0);
  EXPECT_EQ(VQsetModelLogfunc(&m, model_log, nullptr), 0);
  EXPECT_EQ(VQlogmod(&m, 0, "silent"), 0);
  EXPECT_EQ(VQlogmod(&m, 1, "x=%g", 1.5), 5);
  EXPECT_EQ(g_seen, "x=1.5");
  EXPECT_EQ(g_markDuringCall, -1);
  EXPECT_EQ(m.nCallbackMark, 0);
  EXPECT_EQ(VQsetModelLogfunc(&m, nullptr, nullptr), 0);
  EXPECT_EQ(VQlogmod(&m, 1, "gone"), 0);
  EXPECT_EQ(VQsetModelLogfunc(nullptr, model_log, nullptr), 2010);
  free(pm);
}
