#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gfx/kernels/RowBands.h"

namespace capyra {
namespace {

class RowBands : public ::testing::Test {
 protected:
  // Every test here must see the work shared where it asks for it, even on a loaded
  // machine where a late helper would otherwise pause the sharing.
  void SetUp() override {
    saved_ = RowBandThreshold();
    SetRowSharingBackOff(false);
  }
  void TearDown() override {
    SetRowBandThreshold(saved_);
    SetRowSharingBackOff(true);
  }
  int64_t saved_ = 0;
};

// Every row is visited exactly once, whether the work is split or not.
void ExpectEachRowOnce(int32_t rows, int64_t cost) {
  std::vector<std::atomic<int>> seen(static_cast<size_t>(rows) + 1);
  ForRowBands(rows, cost, [&](int32_t first, int32_t last) {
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
    for (int32_t rows : {0, 1, 2, 3, 7, 100, 2160}) ExpectEachRowOnce(rows, int64_t{rows} * 3840);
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
        ForRowBands(16, 64, [&](int32_t first, int32_t last) { total.fetch_add(last - first); });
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
    ForRowBands(64, 64, [&](int32_t first, int32_t last) {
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

// Shared halves are split at the middle with their index; work below the threshold, or
// a single row, runs once over all rows with index 0.
TEST_F(RowBands, HalvesAreSplitAtTheMiddleOrRunWhole) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "halves are shared only on two or more cores";
  SetRowBandThreshold(1000);
  struct Case {
    int32_t rows;
    int64_t cost;
    bool shared;
  };
  for (const Case c : {Case{2, 1000, true}, Case{3, 5000, true}, Case{1080, 1 << 20, true}, Case{1080, 999, false},
                       Case{1, 1 << 20, false}, Case{0, 1 << 20, false}}) {
    std::mutex m;
    std::vector<std::vector<int32_t>> calls;
    ForRowHalves(c.rows, c.cost, [&](int32_t first, int32_t last, int32_t index) {
      std::lock_guard<std::mutex> lock(m);
      calls.push_back({first, last, index});
    });
    std::sort(calls.begin(), calls.end(), [](const auto& a, const auto& b) { return a[2] < b[2]; });
    std::vector<std::vector<int32_t>> expected;
    if (c.shared) {
      expected = {{0, c.rows / 2, 0}, {c.rows / 2, c.rows, 1}};
    } else if (c.rows > 0) {
      expected = {{0, c.rows, 0}};
    }
    EXPECT_EQ(calls, expected) << c.rows << " rows, cost " << c.cost;
  }
}

// A half that throws must not leave the other half running on freed state, and the
// helper must serve the next caller.
TEST_F(RowBands, AnExceptionFromAHalfReachesTheCallerAfterBothRan) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "halves are shared only on two or more cores";
  SetRowBandThreshold(1);
  for (int32_t thrower : {0, 1}) {
    std::atomic<int> ran{0};
    EXPECT_THROW(ForRowHalves(100, 100,
                              [&](int32_t, int32_t, int32_t index) {
                                ran.fetch_add(1);
                                if (index == thrower) throw std::runtime_error("half failed");
                              }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 2);
  }
  ExpectEachRowOnce(500, 5000);
}

// A band may itself call a banded operation (the overlay's paint fills and blends inside
// its halves). The inner call runs inline on the thread of its band, on the caller and
// on the helper alike, and never asks the scheduler again from inside its own task.
TEST_F(RowBands, BandedWorkInsideABandRunsInline) {
  SetRowBandThreshold(1);
  for (int round = 0; round < 50; ++round) {
    std::atomic<int64_t> innerRows{0};
    std::atomic<int> foreign{0};
    std::atomic<int> outerRows{0};
    auto inner = [&](std::thread::id outer) {
      ForRowBands(40, 40 * 4000, [&](int32_t first, int32_t last) {
        if (std::this_thread::get_id() != outer) foreign.fetch_add(1);
        innerRows.fetch_add(last - first);
      });
      ForRowHalves(40, 40 * 4000, [&](int32_t first, int32_t last, int32_t) {
        if (std::this_thread::get_id() != outer) foreign.fetch_add(1);
        innerRows.fetch_add(last - first);
      });
    };
    ForRowHalves(8, 8 * 4000, [&](int32_t first, int32_t last, int32_t) {
      for (int32_t y = first; y < last; ++y) inner(std::this_thread::get_id());
      outerRows.fetch_add(last - first);
    });
    ForRowBands(64, 64 * 4000, [&](int32_t first, int32_t last) {
      inner(std::this_thread::get_id());
      outerRows.fetch_add(last - first);
    });
    ASSERT_EQ(outerRows.load(), 8 + 64);
    ASSERT_EQ(foreign.load(), 0) << "an inner band ran on another thread than its outer band";
    // 8 outer rows of the halves call inner once per row; the bands call it once per chunk.
    ASSERT_EQ(innerRows.load() % 80, 0);
    ASSERT_GE(innerRows.load(), 80 * 9);
  }
}

TEST_F(RowBands, WorkStaysOnTheCallerWhileAskedToAndIsSharedAgainAfter) {
  SetRowBandThreshold(1);
  const auto threadsUsed = [] {
    std::mutex m;
    std::set<std::thread::id> ids;
    for (int round = 0; round < 200 && ids.size() < 2; ++round) {
      ForRowBands(4000, 4000 * 4000, [&](int32_t, int32_t) {
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        const std::lock_guard<std::mutex> lock(m);
        ids.insert(std::this_thread::get_id());
      });
    }
    return ids.size();
  };
  {
    const TRowBandsOnThisThread oneThread;
    {
      const TRowBandsOnThisThread nested;
    }
    EXPECT_EQ(threadsUsed(), 1u) << "the inner guard's end must not let the work out";
  }
  if (std::thread::hardware_concurrency() >= 2) {
    EXPECT_EQ(threadsUsed(), 2u);
  }
}

// Under load a helper that the system preempted in the middle of its chunk keeps the
// caller waiting; the scheduler then keeps the work on the calling thread for a while.
// Here the helper's chunks are made slow on purpose, and the next call must not share.
TEST_F(RowBands, ALateHelperPausesTheSharing) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "work is shared only on two or more cores";
  SetRowBandThreshold(1);
  SetRowSharingBackOff(true);
  const auto caller = std::this_thread::get_id();
  std::atomic<bool> helperRan{false};
  bool waited = false;
  // The caller's first chunk holds on until the helper has one, which it keeps for long.
  ForRowBands(64, 64, [&](int32_t, int32_t) {
    if (std::this_thread::get_id() != caller) {
      if (!helperRan.exchange(true)) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } else if (!waited) {
      waited = true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!helperRan.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }
  });
  ASSERT_TRUE(helperRan.load()) << "the helper never took a chunk";
  std::atomic<int> onHelper{0};
  ForRowBands(64, 64, [&](int32_t, int32_t) {
    if (std::this_thread::get_id() != caller) onHelper.fetch_add(1);
  });
  EXPECT_EQ(onHelper.load(), 0);
}

}  // namespace
}  // namespace capyra
