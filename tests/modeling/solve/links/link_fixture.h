// A compiled model for the link tests, with helpers that hand the links
// their argument blocks as the executor does and read back what was stored.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../engine/compiler/compiler_fixture.h"
#include "modeling/solve/links/backend_links.h"
#include "recording_backend.h"

constexpr int kRefAttribute = -16005;
constexpr int kRefScalar = -16003;
constexpr int kRefSet = -16006;

struct LinkEngine : CompilerEngine {
  std::vector<int> blocks;
  ~LinkEngine() {
    for (int &b : blocks) rlsblk_(wa.get(), b);
  }
  // A heap block holding a NUL-ended text, as the executor passes arguments.
  int text_block(const std::string &t) {
    int h = 0, status = 0, n = int(t.size()) + 1;
    setblk_(1, n, heap, wa.get(), h, status);
    EXPECT_EQ(status, 0);
    std::memcpy(tvr_block(heap, wa.get(), h), t.c_str(), t.size() + 1);
    blocks.push_back(h);
    return h;
  }
  std::vector<int> arg_blocks(const std::vector<std::string> &args) {
    std::vector<int> out;
    for (const std::string &a : args) out.push_back(text_block(a));
    return out;
  }
  // Object numbers followed by the argument blocks.
  std::vector<int> read_list(const std::vector<int> &objects, const std::vector<std::string> &args) {
    std::vector<int> out = objects, b = arg_blocks(args);
    out.insert(out.end(), b.begin(), b.end());
    return out;
  }
  int message() const { return wa->LastMessageNumber; }
  // Output since the last call.
  std::string take() {
    std::string all = output();
    std::string fresh = all.substr(seen);
    seen = all.size();
    return fresh;
  }
  size_t seen = 0;
};
