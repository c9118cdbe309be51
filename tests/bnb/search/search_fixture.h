// A search record loaded over a model, as the MIP entry loads it, for the
// search tests; unloaded when it goes out of scope.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "bnb/bnb_context.h"
#include "clib/base/model.h"

struct LoadedSearch {
  std::unique_ptr<BnbContext> holder{new BnbContext{}};
  BnbContext *ctx = holder.get();
  char buf[BNB_MSG_BUF_SIZE];
  int rc;
  explicit LoadedSearch(Model *m, int print = 0)
      : rc(bnb_load(holder.get(), m, nullptr, m->BandBPam, m->BandBPam, lt_get_cputime(), print, 0, lt_get_cputime(),
                    nullptr, buf)) {
    EXPECT_EQ(rc, 0);
  }
  ~LoadedSearch() { bnb_unload(ctx); }
};
