// Environments and models owned by a test. Deleting the environment deletes
// every model made in it, so the fixtures delete only the environment. The
// plain structs suit a test that builds one on the stack; the
// ::testing::Test forms also stop the test in SetUp when the environment or
// its model could not be made.
#pragma once

#include <gtest/gtest.h>

#include "varko.h"

// A new environment, deleted with the fixture.
struct TestEnv {
  pVQenv env = nullptr;

  TestEnv() {
    int rc = -1;
    env = VQcreateEnv(&rc, nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(env, nullptr);
  }
  ~TestEnv() {
    if (env) VQdeleteEnv(&env);
  }
  TestEnv(const TestEnv &) = delete;
  TestEnv &operator=(const TestEnv &) = delete;

  // A new empty model of this environment; the environment deletes it.
  pVQmodel model() {
    int rc = -1;
    pVQmodel m = VQcreateModel(env, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(m, nullptr);
    return m;
  }
  bool ready() const { return env != nullptr; }
};

// A new environment with one empty model. The member `model` stands for the
// fixture's model; further models come from TestEnv::model().
struct TestEnvModel : TestEnv {
  pVQmodel model = TestEnv::model();

  bool ready() const { return env != nullptr && model != nullptr; }
};

// GoogleTest fixture holding an Owned (TestEnv or TestEnvModel): a test whose
// environment or model is missing ends in SetUp with a fatal failure.
template <class Owned>
class OwnedEnvTest : public ::testing::Test, public Owned {
 protected:
  void SetUp() override { ASSERT_TRUE(this->ready()) << "no environment or model to test with"; }
};

using EnvTest = OwnedEnvTest<TestEnv>;
using EnvModelTest = OwnedEnvTest<TestEnvModel>;
