// Checks that the test harness links the internal library.
#include <gtest/gtest.h>

const char *vqi_version_text();

TEST(Build, InternalLibraryLinks) { EXPECT_STREQ(vqi_version_text(), "0.1.0"); }
