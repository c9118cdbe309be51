// The configuration-file helpers no command calls: the recorded path and the
// parameter listing, which gathers the working values first.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine_fixture.h"
#include "modeling/engine/neighbours.h"

namespace {

TEST(ConfigHelpers, PathAndParameterListing) {
  TestEngine e;
  std::strcpy(e->config_path, "/tmp/x/TEVRO.CNF  ");
  char path[kTvrMaxLine];
  getcfgloc_(e.wa.get(), path);
  EXPECT_STREQ(path, "/tmp/x/TEVRO.CNF");
  EXPECT_EQ(path[kTvrMaxLine - 1], ' ');
  e->settings.LINLEN = 100;  // changed as WIDTH does, in the working value only
  std::vector<int> types(138), iv(138), idef(138), imin(138), imax(138);
  std::vector<double> dv(138), ddef(138), dmin(138), dmax(138);
  int count = 0;
  rettols_(e.wa.get(), count, types.data(), iv.data(), dv.data(), idef.data(), ddef.data(), imin.data(), imax.data(),
           dmin.data(), dmax.data());
  EXPECT_EQ(count, 138);
  EXPECT_EQ(iv[21], 100);
  EXPECT_EQ(idef[21], 85);
  EXPECT_EQ(types[21], TVR_PARAM_INT);
}

}  // namespace
