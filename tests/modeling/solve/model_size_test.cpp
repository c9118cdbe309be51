// The model information block of a full solution report: class line,
// counts, the padded empty model, POSD and the stochastic two-column form.
#include <gtest/gtest.h>

#include <string>

#include "solved_model_fixture.h"

namespace {

struct SizeEngine : TestEngine {
  LibraryModel lib{wa.get()};
  SizeEngine() {
    capture();
    wa->gen_maps.objective_row = 1;
    wa->model_class = 3;
    wa->num_int_vars = 2;
    wa->stochastic_mode = -1;
  }
  std::string show() {
    dispmodelinfo_(heap, wa.get(), wa->output_stream);
    std::string out = output();
    wa->solver_model = nullptr;
    return out;
  }
};

TEST(ModelSizeDisplay, ClassLineAndCounts) {
  SizeEngine e;
  std::string out = e.show();
  EXPECT_EQ(out.substr(0, out.find('\n')), "  Model Class:                                      MILP");
  EXPECT_NE(out.find("\n  Total variables:                      2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n  Integer variables:                    2\n"), std::string::npos);
  EXPECT_NE(out.find("\n  Total constraints:                    3\n"), std::string::npos);
  EXPECT_NE(out.find("\n  Total nonzeros:                       6\n"), std::string::npos);
  EXPECT_EQ(out.find("POSD"), std::string::npos);
}

TEST(ModelSizeDisplay, Cases) {
  struct Case {
    const char *name;
    void (*setup)(EngineWorkArea *);
    const char *present;
    const char *absent;
  } cases[] = {
      {"terse", [](EngineWorkArea *w) { w->settings.TERSEO = 1; }, nullptr, "Model Class"},
      {"dummy row and column not counted",
       [](EngineWorkArea *w) { w->dummy_column_flag = 1, w->gen_maps.objective_row = 0, w->gen_nonzero_count = 1; },
       "  Total constraints:                    1\n", nullptr},
      {"positive semidefinite rows", [](EngineWorkArea *w) { w->sdp_constraint_count = 1; },
       "  Model Class:                                 MILP/POSD\n", nullptr},
      {"positive semidefinite count", [](EngineWorkArea *w) { w->sdp_constraint_count = 1; },
       "  POSD constraints:                     1\n", nullptr},
      {"chance-constrained",
       [](EngineWorkArea *w) { w->stochastic_mode = 0, w->sp_scenario_count = 4, w->deteq_variable_count = 9; },
       "  Total variables:                      2              9\n", "Total stages"},
      {"multi-stage", [](EngineWorkArea *w) { w->stochastic_mode = 3; },
       "  Total stages:                                        3\n", nullptr},
  };
  for (const Case &c : cases) {
    SizeEngine e;
    c.setup(e.wa.get());
    std::string out = e.show();
    SCOPED_TRACE(c.name);
    if (c.present) {
      EXPECT_NE(out.find(c.present), std::string::npos) << out;
    }
    if (c.absent) {
      EXPECT_EQ(out.find(c.absent), std::string::npos) << out;
    }
  }
}

}  // namespace
