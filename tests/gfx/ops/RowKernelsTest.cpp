// WeightRow, ScaleRow, FillRow, FillColumn against their formulas on every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "gfx/ops/PixelOps.h"
#include "tests/gfx/PixelTestSupport.h"

namespace capyra {
namespace {

using namespace testing_support;

// Each test below runs once per value of AllPaths(), named by PathName, through the instantiation
// at the end of the file.
class RowKernels : public OnEveryPath {};

// The generator is seeded with start, so the same n and start give the same pixels on every run
// and every path.
std::vector<uint32_t> RandomPixels(size_t n, uint32_t start) {
  std::mt19937 rng(start);
  std::vector<uint32_t> v(n);
  for (auto& p : v) p = rng();
  return v;
}

// Channel j, from 0 to 3, counted from the least significant byte: Ch(0x11223344, 1) is 0x33.
inline int Ch(uint32_t p, int j) { return static_cast<int>((p >> (8 * j)) & 0xFF); }

// Expected channel is min(255, uint16(c * w + o) >> 8); e.g. c = 255, w = 300, o = 1000 gives
// 77500, which wraps to 11964 and then 46.
TEST_P(RowKernels, WeightRowWrapsItsSumAt16Bits) {
  const struct {
    uint16_t w[4], o[4];
  } cases[] = {
      {{256, 256, 256, 256}, {0, 0, 0, 0}},
      {{128, 100, 1, 0}, {127 * 128, 255, 0, 65535}},
      {{257, 300, 256, 255}, {0, 1000, 255, 0}},  // callers should not: the sum wraps
  };
  for (const auto& c : cases) {
    // The counts sit below, at and above multiples of 4, 8 and 16, so whole blocks and leftover
    // pixels are both reached.
    for (int32_t n : {1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 100}) {
      const auto src = RandomPixels(static_cast<size_t>(n), static_cast<uint32_t>(n));
      // One extra pixel holds a guard value; the check after the loop shows no more than n pixels
      // were written.
      std::vector<uint32_t> dst(static_cast<size_t>(n) + 1, 0xDEADBEEF);
      WeightRow(src.data(), dst.data(), n, c.w, c.o);
      for (int32_t i = 0; i < n; ++i) {
        for (int j = 0; j < 4; ++j) {
          const int sum = static_cast<uint16_t>(Ch(src[static_cast<size_t>(i)], j) * c.w[j] + c.o[j]);
          ASSERT_EQ(Ch(dst[static_cast<size_t>(i)], j), std::min(255, sum >> 8)) << n << " " << i << " " << j;
        }
      }
      EXPECT_EQ(dst[static_cast<size_t>(n)], 0xDEADBEEFu);  // nothing beyond the count
    }
  }
}

// Expected channel is min(255, (c * f) >> 8), computed in 64 bits so it cannot wrap: c = 255, f =
// 65535 gives 65279, capped to 255.
TEST_P(RowKernels, ScaleRowSaturates) {
  const uint16_t factors[][4] = {{256, 256, 256, 256}, {0, 1, 255, 32767}, {512, 300, 100, 65535}};
  for (const auto& f : factors) {
    for (int32_t n : {1, 2, 5, 8, 9, 16, 23, 64, 65}) {
      const auto src = RandomPixels(static_cast<size_t>(n), 99);
      std::vector<uint32_t> dst(static_cast<size_t>(n) + 1, 0x12345678);
      ScaleRow(src.data(), dst.data(), n, f);
      for (int32_t i = 0; i < n; ++i) {
        for (int j = 0; j < 4; ++j) {
          ASSERT_EQ(Ch(dst[static_cast<size_t>(i)], j),
                    std::min<int64_t>(255, (int64_t{Ch(src[static_cast<size_t>(i)], j)} * f[j]) >> 8));
        }
      }
      EXPECT_EQ(dst[static_cast<size_t>(n)], 0x12345678u);
    }
  }
}

// Both fills must touch only the n pixels asked for, with n = 0 writing nothing.
TEST_P(RowKernels, FillRowAndFillColumnWriteExactlyCountPixels) {
  for (int32_t n : {0, 1, 7, 8, 9, 40, 41}) {
    // FillRow starts at the second element, so the first and last elements are guards.
    std::vector<uint32_t> row(static_cast<size_t>(n) + 2, 1);
    FillRow(row.data() + 1, n, 0xA1B2C3D4);
    for (int32_t i = 0; i < n + 2; ++i) {
      ASSERT_EQ(row[static_cast<size_t>(i)], i >= 1 && i <= n ? 0xA1B2C3D4u : 1u);
    }
    // There are n + 1 rows of 3 pixels; a 12-byte step is one row of 3 four-byte pixels, so
    // FillColumn must fill index 1 of the first n rows only.
    std::vector<uint32_t> grid(static_cast<size_t>(n + 1) * 3, 1);
    FillColumn(grid.data() + 1, n, 0x55AA55AA, 12);
    for (size_t i = 0; i < grid.size(); ++i) ASSERT_EQ(grid[i], i % 3 == 1 && i / 3 < size_t(n) ? 0x55AA55AAu : 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, RowKernels, ::testing::ValuesIn(AllPaths()), PathName);

}  // namespace
}  // namespace capyra
