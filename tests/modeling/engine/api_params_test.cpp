// The APISET store's changed flag, which forces a new compile, and the order
// of RANGE's checks.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "modeling/engine/api_params.h"
#include "modeling/engine/neighbours.h"

namespace {

TEST(ApiParamStore, ChangesMarkTheStoreUntilTheCompilerStarts) {
  TestEngine e(1 << 16);
  e.capture();
  clearapiparams_(e.wa.get());
  EXPECT_EQ(e->apiset_changed, 0);  // clearing an empty store is no change
  int status = -1;
  storeapiparam_(e.heap, e.wa.get(), 1234, 0, 5, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(e->apiset_changed, -1);
  EXPECT_TRUE(criticalgenoptschanged_(e.wa.get()));
  cinit_(e.wa.get());
  EXPECT_EQ(e->apiset_changed, 0);
  storeapiparam_(e.heap, e.wa.get(), 1234, 1, 0.5, status);  // replaced, not added
  storeapiparam_(e.heap, e.wa.get(), 7, 1, 2.5, status);
  EXPECT_EQ(e->apiset_count, 2);
  const double *v = reinterpret_cast<const double *>(tvr_block(e.heap, e.wa.get(), e->apiset_block));
  EXPECT_EQ(std::vector<double>(v, v + 6), (std::vector<double>{1234, 1, 0.5, 7, 1, 2.5}));
  cinit_(e.wa.get());
  clearapiparams_(e.wa.get());
  EXPECT_EQ(e->apiset_count, 0);
  EXPECT_EQ(e->apiset_block, 0);
  EXPECT_EQ(e->apiset_changed, -1);
}

TEST(ApiParamStore, AFullHeapKeepsTheEntries) {
  TestEngine e(64);
  e.capture();
  int status = 0;
  int k = 1;
  while (status == 0 && k < 100) storeapiparam_(e.heap, e.wa.get(), k++, 0, 1, status);
  EXPECT_EQ(status, 1);
  int kept = e->apiset_count;
  EXPECT_EQ(kept, k - 2);
  storeapiparam_(e.heap, e.wa.get(), 1, 1, 9, status);  // replacing needs no room
  EXPECT_EQ(status, 0);
  EXPECT_EQ(e->apiset_count, kept);
}

TEST(RangeCommand, ChecksInOrder) {
  struct Case {
    int lines, rows, integers, quadratic, dualco;
    std::vector<int> messages;
  } cases[] = {
      {0, 5, 1, 1, 1, {5}},   {1, 0, 1, 1, 1, {88}},   {1, 5, 1, 1, 1, {121}},
      {1, 5, 0, 1, 1, {232}}, {1, 5, 0, 0, 1, {122}}, {1, 5, 0, 0, 2, {92, 237}},
  };
  for (const Case &c : cases) {
    TestEngine e(1 << 12);
    e.capture();
    e->model_text_line_count = c.lines;
    e->row_count = c.rows;
    e->generated.integer_count = c.integers;
    e->generated.quadratic_nonzeros = c.quadratic;
    e->settings.DUALCO = c.dualco;
    dorange_(e.heap, e.wa.get());
    std::string out = e.output();
    EXPECT_EQ(e->LastMessageNumber, c.messages.back()) << out;
    // The warning goes before the report when the solution is not the current one.
    EXPECT_EQ(out.find("nonoptimal") != std::string::npos, c.messages.size() == 2) << out;
  }
}

}  // namespace
