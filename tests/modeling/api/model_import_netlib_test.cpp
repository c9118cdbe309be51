// Every netlib LP imported with RMPS: the library reads it and the engine
// renders and installs its text without an error.
#include "../../clib/common/data_sets.h"
#include "host_fixture.h"

namespace {

class ModelImportNetlib : public HostTest {};

TEST_F(ModelImportNetlib, EveryNetlibLpImports) {
  const std::string dir = data_set_dir("netlib");
  std::vector<DataSetEntry> entries = optimal_csv(dir);
  if (entries.empty()) GTEST_SKIP() << "netlib data absent";
  int imported = 0;
  for (const DataSetEntry &e : entries) {
    if (!e.known) continue;
    messages_.clear();
    EXPECT_EQ(run("RMPS " + dir + e.name + ".mps.gz\nQUIT\n"), TVR_OK) << e.name;
    for (const Message &m : messages_) EXPECT_EQ(m.code, 179) << e.name << ": " << m.text;
    ++imported;
  }
  EXPECT_GT(imported, 0);
}

}  // namespace
