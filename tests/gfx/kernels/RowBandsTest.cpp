#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gfx/kernels/RowBands.h"

namespace capyra {
namespace {

class RowBands : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = RowBandThreshold(); }
  void TearDown() override { SetRowBandThreshold(saved_); }
  int64_t saved_ = 0;
};

// Every row is visited exactly once, whether the work is split or not.
void ExpectEachRowOnce(int32_t rows, int64_t rowPixels) {
  std::vector<std::atomic<int>> seen(static_cast<size_t>(rows) + 1);
  ForRowBands(rows, rowPixels, [&](int32_t first, int32_t last) {
    ASSERT_LE(0, first);
    ASSERT_LE(last, rows);
    for (int32_t y = first; y < last; ++y) seen[static_cast<size_t>(y)].fetch_add(1);
  });
  for (int32_t y = 0; y < rows; ++y) ASSERT_EQ(seen[static_cast<size_t>(y)].load(), 1) << "row " << y << " of " << rows;
  EXPECT_EQ(seen[static_cast<size_t>(rows)].load(), 0);
}

TEST_F(RowBands, CoverEveryRowOnceAtAnySize) {
  for (int64_t threshold : {int64_t{0}, int64_t{1}, int64_t{1} << 40}) {
    SetRowBandThreshold(threshold);
    for (int32_t rows : {0, 1, 2, 3, 7, 100, 2160}) ExpectEachRowOnce(rows, 3840);
  }
}

TEST_F(RowBands, LargeWorkIsCutIntoChunksThatNeverOverlap) {
  SetRowBandThreshold(1);
  std::atomic<int> calls{0};
  std::atomic<int64_t> rowsDone{0};
  ForRowBands(1000, 10, [&](int32_t first, int32_t last) {
    ASSERT_LT(first, last);
    calls.fetch_add(1);
    rowsDone.fetch_add(last - first);
  });
  EXPECT_GT(calls.load(), 1);
  EXPECT_EQ(rowsDone.load(), 1000);
}

TEST_F(RowBands, CallersOnSeveralThreadsAtOnceAllFinish) {
  SetRowBandThreshold(1);
  std::vector<std::thread> callers;
  std::atomic<int64_t> total{0};
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        ForRowBands(16, 4, [&](int32_t first, int32_t last) { total.fetch_add(last - first); });
      }
    });
  }
  for (auto& c : callers) c.join();
  EXPECT_EQ(total.load(), 4 * 200 * 16);
}

// The helper dozes off after a while without work; a task posted after that must still
// wake it. The caller's first chunk holds on until another thread has taken a chunk, so
// a lost wake-up shows as a timeout instead of passing quietly on one thread.
TEST_F(RowBands, HelperIsWokenAgainAfterSleeping) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "work is shared only on two or more cores";
  SetRowBandThreshold(1);
  for (int round = 0; round < 3; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> helped{false};
    std::atomic<int64_t> rowsDone{0};
    bool waited = false;
    ForRowBands(64, 1, [&](int32_t first, int32_t last) {
      if (std::this_thread::get_id() != caller) {
        helped.store(true);
      } else if (!waited) {
        waited = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!helped.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      }
      rowsDone.fetch_add(last - first);
    });
    EXPECT_TRUE(helped.load()) << "round " << round;
    EXPECT_EQ(rowsDone.load(), 64);
  }
}

TEST_F(RowBands, HalvesAreSplitAtTheMiddleWithTheirIndex) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "halves are shared only on two or more cores";
  for (int32_t rows : {2, 3, 7, 1080}) {
    std::mutex m;
    std::vector<std::vector<int32_t>> calls;
    ASSERT_TRUE(TryShareHalves(rows, [&](int32_t first, int32_t last, int32_t index) {
      std::lock_guard<std::mutex> lock(m);
      calls.push_back({first, last, index});
    }));
    std::sort(calls.begin(), calls.end(), [](const auto& a, const auto& b) { return a[2] < b[2]; });
    const std::vector<std::vector<int32_t>> expected{{0, rows / 2, 0}, {rows / 2, rows, 1}};
    EXPECT_EQ(calls, expected) << rows << " rows";
  }
  EXPECT_FALSE(TryShareHalves(1, [](int32_t, int32_t, int32_t) { FAIL() << "one row is not split"; }));
}

// A half that throws must not leave the other half running on freed state, and the
// helper must serve the next caller.
TEST_F(RowBands, AnExceptionFromAHalfReachesTheCallerAfterBothRan) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "halves are shared only on two or more cores";
  for (int32_t thrower : {0, 1}) {
    std::atomic<int> ran{0};
    EXPECT_THROW(TryShareHalves(100,
                                [&](int32_t, int32_t, int32_t index) {
                                  ran.fetch_add(1);
                                  if (index == thrower) throw std::runtime_error("half failed");
                                }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 2);
  }
  SetRowBandThreshold(1);
  ExpectEachRowOnce(500, 10);
}

}  // namespace
}  // namespace capyra
