// The GEN and SHOWNL displays through the exported API: the generated model
// written as model text, and that text read back as a model.
#include "host_fixture.h"

namespace {

class ModelDisplay : public HostTest {};

TEST_F(ModelDisplay, WorkedExample) {
  run("MODEL:\n[COST] MIN = 2 * X + 3 * Y;\n[CAP] X + Y >= 10;\n@GIN( X); @BND( 0, Y, 5);\nEND\nGEN\nQUIT\n");
  std::string l = log();
  EXPECT_NE(l.find(" MODEL:\n [COST] MIN= 2 * X + 3 * Y;\n [CAP] X + Y >= 10;\n @GIN( X); @BND( 0, Y, 5);\n END\n \n"),
            std::string::npos)
      << l;
  EXPECT_TRUE(messages_.empty()) << messages_.front().code;
}

}  // namespace
