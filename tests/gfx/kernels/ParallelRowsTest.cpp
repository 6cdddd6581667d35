/*
 * Checks that ParallelRows gives each row of a half-open range to exactly one callback part, for
 * small and large work alike, makes no call for an empty range, and rethrows in the caller an
 * exception from any part.
 */
#include "gfx/kernels/ParallelRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace capyra {
namespace {

TEST(ParallelRows, CoversEveryRowOnceOnEitherThread) {
  for (int64_t work : {int64_t{10}, int64_t{10'000'000}}) {
    std::vector<std::atomic<int>> hits(1000);
    std::atomic<int> parts{0};
    ParallelRows(0, 1000, work, [&](int32_t a, int32_t b, int32_t part) {
      EXPECT_LT(part, kMaxRowParts);
      // Each part sets its own bit, so a run that stayed in part 0 leaves exactly 1 in the mask.
      parts.fetch_or(1 << part);
      for (int32_t i = a; i < b; ++i) hits[i].fetch_add(1);
    });
    for (const auto& h : hits) ASSERT_EQ(h.load(), 1);
    // Only the work of 10 reaches this check, and it must not be split.
    if (work < 1000) {
      EXPECT_EQ(parts.load(), 1);
    }
  }
  // Empty ranges call nothing.
  bool called = false;
  ParallelRows(5, 5, 1'000'000'000, [&](int32_t, int32_t, int32_t) { called = true; });
  EXPECT_FALSE(called);
}

TEST(ParallelRows, ErrorsOfEitherPartReachTheCaller) {
  // Row 0 lies in the calling thread's part, row 99 in the helper's (when there is one).
  for (int32_t failingRow : {0, 99}) {
    EXPECT_THROW(ParallelRows(0, 100, 10'000'000,
                              [&](int32_t a, int32_t b, int32_t) {
                                if (failingRow >= a && failingRow < b) throw std::runtime_error("row failed");
                              }),
                 std::runtime_error);
  }
}

}  // namespace
}  // namespace capyra
