// Checks that the test harness links the internal library.
#include <gtest/gtest.h>

#include "clib/base/version.h"

TEST(Build, InternalLibraryLinks) { EXPECT_STREQ(vqi_version_text(), "1.0.0.000"); }
