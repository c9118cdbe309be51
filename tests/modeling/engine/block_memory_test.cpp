// Block memory manager: the length rule, placement and relocation rules,
// failure statuses, CM blocks, growth policies, the MEM report, and a
// property test of random operations with per-block checksums on one and on
// eight threads.
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "engine_fixture.h"

namespace {

// Checks the directory invariants; returns an empty text when they hold.
// The walk of the free-handle list (all free handles) is part of the full check.
std::string directory_fault(const EngineWorkArea *wa, bool full = true) {
  if (wa->blk_start[1] != 1 || wa->blk_length[1] != 0 || wa->blk_prev[1] != 0) return "bottom sentinel";
  if (wa->blk_start[2] != wa->heap_words + 1 || wa->blk_length[2] != 0 || wa->blk_next[2] != 0) return "top sentinel";
  int64_t sum = 0;
  int used = 0;
  int prev = 1;
  for (int k = wa->blk_next[1]; k != 2; k = wa->blk_next[k]) {
    if (k < 3 || k > wa->handle_limit) return "chain handle";
    if (wa->blk_prev[k] != prev) return "prev link";
    if (wa->blk_start[k] < wa->blk_start[prev] + wa->blk_length[prev]) return "overlap";
    if (wa->blk_start[k] % 2 != 1 || wa->blk_length[k] % 2 != 0) return "alignment";
    sum += wa->blk_length[k];
    ++used;
    prev = k;
  }
  if (wa->blk_prev[2] != prev) return "top prev";
  if (wa->blk_start[2] < wa->blk_start[prev] + wa->blk_length[prev]) return "overflow";
  if (wa->free_words != wa->heap_words - sum) return "free words";
  if (!full) return used + wa->free_handles == wa->handle_limit - 2 ? "" : "handle count";
  int freeCount = 0;
  for (int k = wa->free_handle_head; k != 0; k = wa->blk_next[k]) {
    if (wa->blk_start[k] != 0) return "free handle with a start";
    if (++freeCount > wa->handle_limit) return "free list loop";
  }
  if (freeCount != wa->free_handles || freeCount + used != wa->handle_limit - 2) return "handle count";
  if (wa->compact_flag == 1) {
    int64_t p = 1;
    for (int k = wa->blk_next[1]; k != 2; k = wa->blk_next[k]) {
      if (wa->blk_start[k] != p) return "compact flag with a hole";
      p += wa->blk_length[k];
    }
  }
  return "";
}

int new_block(TestEngine &e, int code, int &count, int &status) {
  int h = 0;
  setblk_(code, count, e.heap, e.wa.get(), h, status);
  return h;
}

TEST(BlockMemory, LengthRuleRoundsToWholeEightByteUnits) {
  struct Case {
    int code, count, rounded, words;
  } cases[] = {{1, 1, 8, 2}, {2, 3, 4, 4}, {6, 3, 3, 6}, {7, 8, 8, 16}, {8, 1, 1, 2}, {1, 17, 24, 6}};
  for (const Case &c : cases) {
    TestEngine e(1000);
    int n = c.count, st = -1;
    int h = new_block(e, c.code, n, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(n, c.rounded) << "code " << c.code;
    EXPECT_EQ(e->blk_length[h], c.words) << "code " << c.code;
    int same = c.count;
    setblk_(c.code, same, e.heap, e.wa.get(), h, st);  // the same rounded length changes nothing
    EXPECT_EQ(st, 0);
    EXPECT_EQ(e->blk_length[h], c.words);
  }
}

TEST(BlockMemory, CompactFlagFollowsShrinksAndReleases) {
  TestEngine e(1000);
  int st, n1 = 10, n2 = 10;
  int a = new_block(e, 2, n1, st), b = new_block(e, 2, n2, st);
  int small = 4;
  setblk_(2, small, e.heap, e.wa.get(), b, st);  // the topmost block shrinks
  EXPECT_EQ(e->compact_flag, 1);
  setblk_(2, small, e.heap, e.wa.get(), a, st);  // a lower block shrinks
  EXPECT_EQ(e->compact_flag, 0);
  cmpact_(e.heap, e.wa.get());
  EXPECT_EQ(e->compact_flag, 1);
  EXPECT_EQ(e->blk_start[b], e->blk_start[a] + e->blk_length[a]);
  rlsblk_(e.wa.get(), b);
  EXPECT_EQ(e->compact_flag, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(directory_fault(e.wa.get()), "");
}

TEST(BlockMemory, NewBlockTakesExactGapWhileRelocationNeedsLarger) {
  // Four blocks fill the heap; the second is released, leaving a hole.
  for (int hole : {20, 22}) {
    TestEngine e(40 + hole);
    int st, n;
    int h[4];
    const int sizes[4] = {10, hole, 10, 20};
    for (int i = 0; i < 4; ++i) {
      n = sizes[i];
      h[i] = new_block(e, 2, n, st);
    }
    rlsblk_(e.wa.get(), h[1]);
    n = hole;
    int exact = new_block(e, 2, n, st);  // a new block fits a gap of exactly its length
    EXPECT_EQ(e->blk_start[exact], 11);
    rlsblk_(e.wa.get(), exact);
    n = 20;  // grow the third block from 10 to 20 words
    setblk_(2, n, e.heap, e.wa.get(), h[2], st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(e->blk_start[h[2]], 11);
    if (hole == 20) {
      EXPECT_EQ(e->compactions, 1);  // the exact gap is not taken: compaction and shifting
    } else {
      EXPECT_EQ(e->compactions, 0);  // a strictly longer gap takes the relocated block
      EXPECT_EQ(e->blocks_moved, 1);
    }
    EXPECT_EQ(directory_fault(e.wa.get()), "");
  }
}

TEST(BlockMemory, GrowingTopmostAfterCompactionMovesNothing) {
  TestEngine e(1000);
  int st, n = 10;
  int a = new_block(e, 2, n, st);
  n = 10;
  int b = new_block(e, 2, n, st);
  rlsblk_(e.wa.get(), a);
  cmpact_(e.heap, e.wa.get());
  int64_t movedWords = e->blk_length[0];
  n = 400;
  setblk_(2, n, e.heap, e.wa.get(), b, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(e->blk_length[0], movedWords);
}

TEST(BlockMemory, FailureStatuses) {
  {
    TestEngine e(10);
    int st, n = 8;
    int a = new_block(e, 2, n, st);  // 8 of 10 words
    n = 8;
    int b = new_block(e, 2, n, st);  // a request larger than the free words gets them all
    EXPECT_EQ(st, 1);
    EXPECT_EQ(n, 2);
    n = 1;
    int c = new_block(e, 2, n, st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(n, 1);  // setblk_ hands the wanted count back
    int h = 0;
    n = 1;
    getblk_(2, n, e.heap, e.wa.get(), h, st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(n, 0);
    (void)a;
    (void)b;
  }
  {
    TestEngine e(5000);
    e->handle_limit = 1000;  // every handle but the two sentinels in use
    intmem_(e.heap, e.wa.get());
    int st = 0, n;
    for (int i = 0; i < 1000 - 2; ++i) {
      n = 1;
      ASSERT_GT(new_block(e, 2, n, st), 0);
    }
    int h = 0;
    n = 1;
    getblk_(2, n, e.heap, e.wa.get(), h, st);
    EXPECT_EQ(st, 3);
    EXPECT_EQ(h, 0);
  }
  {
    TestEngine e(100);
    int h = 0, n = 0, st = -1;
    setblk_(2, n, e.heap, e.wa.get(), h, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(e->free_handles, kTvrHandleLimit - 2);
    rlsblk_(e.wa.get(), h);
    int dest = 7;
    cloneb_(e.heap, e.wa.get(), 0, dest, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(dest, 7);
    int stale = 5;  // a handle without a block is a storage fault, not an exit
    EXPECT_THROW(rlsblk_(e.wa.get(), stale), EngineStorageFault);
    n = 4;
    EXPECT_THROW(setblk_(2, n, e.heap, e.wa.get(), stale, st), EngineStorageFault);
  }
}

TEST(BlockMemory, CmBlocksAndGrowthPolicies) {
  void *p = nullptr;
  int n = 0, st = -1;
  setblkcm_(6, n, p, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 0);
  ASSERT_NE(p, nullptr);
  n = 1;
  setblkcm_(6, n, p, st);
  EXPECT_EQ(n, 32);
  _DPUTCM(p, 32, 2.5);
  double v = 0;
  _DGETCM(p, 32, v);
  EXPECT_EQ(v, 2.5);
  rlsblkcm_(p);
  EXPECT_EQ(p, nullptr);
  rlsblkcm_(p);

  int size = 100;
  EXPECT_EQ(ldoub_(size, 10), kTvrTrue);
  EXPECT_EQ(size, 220);
  size = 2147483640;
  EXPECT_EQ(ldoub_(size, 10), 0);  // no room left to grow
  size = 1073741821;
  idoub_(size);
  EXPECT_EQ(size, 2147483640);
  size = 1073741820;
  idoub_(size);
  EXPECT_EQ(size, 2147483640);
}

TEST(BlockMemory, FreshHeapMemReport) {
  TestEngine e(262144);
  e.capture();
  mem_(e.wa.get());
  const std::string expected =
      " \n"
      "  Total generator memory               1048576\n"
      "  Peak generator memory usage                0\n"
      "  Current generator memory usage             0\n"
      " \n"
      "  Total handles                         100000\n"
      "  Peak handle usage                          2\n"
      "  Current handle usage                       2\n"
      " \n"
      "  Total bytes moved                          0\n"
      "  Total blocks moved                         0\n"
      "  Total heap compacts                        0\n"
      " \n"
      "  Fragmentation ratio                    0.000\n"
      " \n";
  EXPECT_EQ(e.output(), expected);
}

// Random creates, resizes, releases and compactions; every block holds a
// pattern derived from its seed, checked after every operation on the block
// touched and regularly on all blocks, and the directory invariants are
// checked at every step.
void random_operations(TestEngine &e, int threadIndex, int operations, std::string &fault) {
  struct Block {
    int handle;
    int words;
    uint32_t seed;
  };
  std::vector<Block> blocks;
  std::mt19937 rng(12345u + 977u * threadIndex);
  auto fill = [&](Block &b) {
    int32_t *w = tvr_block(e.heap, e.wa.get(), b.handle);
    for (int i = 0; i < b.words; ++i) w[i] = static_cast<int32_t>(b.seed * 2654435761u + i);
  };
  auto intact = [&](const Block &b, int words) {
    const int32_t *w = tvr_block(e.heap, e.wa.get(), b.handle);
    for (int i = 0; i < words; ++i)
      if (w[i] != static_cast<int32_t>(b.seed * 2654435761u + i)) return false;
    return true;
  };
  for (int op = 0; op < operations && fault.empty(); ++op) {
    EngineHeapLock lock;
    int kind = static_cast<int>(rng() % 100);
    if (kind < 33 && blocks.size() >= 64) kind = 70;  // keep the live set bounded
    int st = 0;
    if (kind < 33 || blocks.empty()) {
      Block b{0, 0, static_cast<uint32_t>(rng())};
      int n = 1 + static_cast<int>(rng() % 1500);
      setblk_(2, n, e.heap, e.wa.get(), b.handle, st);
      if (st <= 1 && b.handle > 0) {
        b.words = static_cast<int>(e->blk_length[b.handle]);
        fill(b);
        blocks.push_back(b);
      }
    } else if (kind < 66) {
      Block &b = blocks[rng() % blocks.size()];
      int n = 1 + static_cast<int>(rng() % 2000);
      int keep = std::min<int>(b.words, (n + 1) / 2 * 2);
      setblk_(2, n, e.heap, e.wa.get(), b.handle, st);
      if (!intact(b, std::min<int>(keep, static_cast<int>(e->blk_length[b.handle])))) fault = "contents lost on resize";
      b.words = static_cast<int>(e->blk_length[b.handle]);
      b.seed = static_cast<uint32_t>(rng());
      fill(b);
    } else if (kind < 98) {
      size_t i = rng() % blocks.size();
      rlsblk_(e.wa.get(), blocks[i].handle);
      if (blocks[i].handle != 0) fault = "handle not cleared";
      blocks.erase(blocks.begin() + static_cast<long>(i));
    } else {
      cmpact_(e.heap, e.wa.get());
    }
    std::string f = directory_fault(e.wa.get(), op % 1024 == 0);
    if (!f.empty()) fault = f;
    if (op % 256 == 0)
      for (const Block &b : blocks)
        if (!intact(b, b.words)) fault = "checksum";
  }
  EngineHeapLock lock;
  for (Block &b : blocks) {
    if (!intact(b, b.words)) fault = "checksum at the end";
    rlsblk_(e.wa.get(), b.handle);
  }
}

// Parameter: threads sharing the heap, and threads of each block copy.
class BlockMemoryProperty : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(BlockMemoryProperty, RandomOperationsKeepInvariantsAndContents) {
  const int threads = GetParam().first;
  TestEngine e(2000000);
  e->settings.NTHRDS = GetParam().second;
  const int total = 100000;
  std::vector<std::string> faults(static_cast<size_t>(threads), std::string());
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] { random_operations(e, t, total / threads, faults[size_t(t)]); });
  for (auto &th : pool) th.join();
  for (int t = 0; t < threads; ++t) EXPECT_EQ(faults[size_t(t)], "") << "thread " << t;
  EXPECT_EQ(e->free_words, e->heap_words);
  EXPECT_GT(e->compactions, 0);
  EXPECT_GT(e->blocks_moved, 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, BlockMemoryProperty,
                         ::testing::Values(std::make_pair(1, 8), std::make_pair(8, 1)));

}  // namespace
