// The PNG row kernels: the scalar filters against values worked out by hand, and every
// vector path against the scalar reference on rows of many lengths.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "output/PngFilterKernels.h"

namespace capyra {
namespace {

// Expected filtered bytes, x minus the predictor modulo 256, for one pixel with the given
// neighbours.
struct PredictorCase {
  const char* name;
  uint8_t a, b, c, x;  // left, above, upper left, the sample
  uint8_t paeth, average;
};

TEST(PngFilterKernels, ScalarFiltersFollowTheFormat) {
  // Worked case "upper left nearest": p = 0 + 255 - 128 = 127, so pa = 127, pb = 128 and pc = 1;
  // Paeth picks c and gives 130 - 128 = 2, while the mean is 127 and gives 3. For "mean of 255s",
  // pa = pb = 255 ties to left and 0 - 255 wraps to 1.
  const PredictorCase cases[] = {
      {"all equal: left", 7, 7, 7, 9, 9 - 7, 9 - 7},
      {"left nearest", 100, 200, 250, 0, static_cast<uint8_t>(0 - 100), static_cast<uint8_t>(0 - 150)},
      {"above nearest", 200, 100, 250, 0, static_cast<uint8_t>(0 - 100), static_cast<uint8_t>(0 - 150)},
      {"upper left nearest", 0, 255, 128, 130, 2, 3},
      {"left and above tie: left", 5, 5, 0, 5, 0, 0},
      {"above and upper left tie: above", 10, 0, 10, 3, 3, static_cast<uint8_t>(3 - 5)},
      {"mean rounds down", 255, 0, 255, 128, static_cast<uint8_t>(128 - 0), 1},
      {"mean of 255s", 255, 255, 0, 0, 1, 1},
  };
  for (const PredictorCase& k : cases) {
    // One-byte pixels: cur = {pad, a, x}, prev = {pad, c, b}.
    const uint8_t cur[3] = {0, k.a, k.x}, prev[3] = {0, k.c, k.b};
    uint8_t out[2];
    // Length 2 at one byte a pixel filters a and x; only out[1] has all three neighbours, so it is
    // the byte checked.
    PngFilterApplyScalar(cur + 1, prev + 1, 2, 1, kPngFilterPaeth, out);
    EXPECT_EQ(out[1], k.paeth) << k.name;
    PngFilterApplyScalar(cur + 1, prev + 1, 2, 1, kPngFilterAverage, out);
    EXPECT_EQ(out[1], k.average) << k.name;
    PngFilterApplyScalar(cur + 1, prev + 1, 2, 1, kPngFilterSub, out);
    EXPECT_EQ(out[1], static_cast<uint8_t>(k.x - k.a)) << k.name;
    PngFilterApplyScalar(cur + 1, prev + 1, 2, 1, kPngFilterUp, out);
    EXPECT_EQ(out[1], static_cast<uint8_t>(k.x - k.b)) << k.name;
  }
}

TEST(PngFilterKernels, CostsAreSumsOfSignedMagnitudes) {
  // Bytes 1, 255 (-1), 128 (-128) and 127, unfiltered.
  const uint8_t cur[5] = {0, 1, 255, 128, 127}, prev[5] = {};
  uint64_t costs[kPngFilterCount];
  // Each byte costs its size as a signed value: 255 counts 1 and 128 counts 128. With prev all
  // zero, Up leaves the bytes as they are.
  PngFilterCostsScalar(cur + 1, prev + 1, 4, 1, costs);
  EXPECT_EQ(costs[kPngFilterNone], 1u + 1u + 128u + 127u);
  EXPECT_EQ(costs[kPngFilterUp], costs[kPngFilterNone]);
  // Sub: 1, 254 (-2), 129 (-127), 255 (-1).
  EXPECT_EQ(costs[kPngFilterSub], 1u + 2u + 127u + 1u);
}

// Extremes puts values beside 0 and 255 so differences wrap; Smooth rises slowly, like gradient
// rows.
enum class TRowKind { Random, Extremes, Smooth };

// A row of n bytes after bpp zero bytes.
std::vector<uint8_t> MakeRow(int32_t n, int32_t bpp, TRowKind kind, std::mt19937& rng) {
  // The bpp leading zero bytes sit before the pointer the tests pass, so reads of the pixel left
  // of the start see zero.
  std::vector<uint8_t> row(static_cast<size_t>(n + bpp), 0);
  for (int32_t i = 0; i < n; ++i) {
    uint8_t& v = row[static_cast<size_t>(bpp + i)];
    switch (kind) {
      case TRowKind::Random: v = static_cast<uint8_t>(rng()); break;
      case TRowKind::Extremes: v = (rng() & 1) ? 255 : static_cast<uint8_t>(rng() % 3); break;
      // For example, i = 12 gives 2 plus 0..2.
      case TRowKind::Smooth: v = static_cast<uint8_t>(i / 5 + rng() % 3); break;
    }
  }
  return row;
}

class PngFilterPaths : public ::testing::TestWithParam<TSimdPath> {
 protected:
  void SetUp() override {
    // Paths the CPU lacks are skipped rather than failed; the Scalar parameter compares the
    // reference with itself.
    if (!SimdPathAvailable(GetParam())) GTEST_SKIP() << SimdPathName(GetParam()) << " not available here";
  }
  const TPngFilterKernels& Vec() const { return PngFilterKernelsFor(GetParam()); }
  const TPngFilterKernels& Ref() const { return PngFilterKernelsFor(TSimdPath::Scalar); }
};

TEST_P(PngFilterPaths, FiltersAndCostsMatchTheScalarReference) {
  std::mt19937 rng(5);
  // Lengths around one and two registers of each width, and a 4K row.
  const int32_t pixelCounts[] = {1, 2, 5, 10, 11, 16, 21, 22, 33, 64, 100, 3840};
  for (const int32_t bpp : {3, 4}) {
    for (const int32_t pixels : pixelCounts) {
      for (const TRowKind kind : {TRowKind::Random, TRowKind::Extremes, TRowKind::Smooth}) {
        const int32_t n = pixels * bpp;
        // cur and prev are drawn one after the other from one generator, so the two rows differ.
        const std::vector<uint8_t> cur = MakeRow(n, bpp, kind, rng), prev = MakeRow(n, bpp, kind, rng);
        SCOPED_TRACE(testing::Message() << "bpp " << bpp << ", " << pixels << " pixels, kind " << static_cast<int>(kind));
        uint64_t want[kPngFilterCount], got[kPngFilterCount];
        Ref().Costs(cur.data() + bpp, prev.data() + bpp, n, bpp, want);
        Vec().Costs(cur.data() + bpp, prev.data() + bpp, n, bpp, got);
        for (int f = 0; f < kPngFilterCount; ++f) EXPECT_EQ(got[f], want[f]) << "filter " << f;
        for (uint8_t f = 0; f < kPngFilterCount; ++f) {
          // Eight guard bytes of 0xA5 follow the row; comparing whole vectors also catches any
          // write past n bytes.
          std::vector<uint8_t> wantRow(static_cast<size_t>(n) + 8, 0xA5), gotRow(static_cast<size_t>(n) + 8, 0xA5);
          Ref().Apply(cur.data() + bpp, prev.data() + bpp, n, bpp, f, wantRow.data());
          Vec().Apply(cur.data() + bpp, prev.data() + bpp, n, bpp, f, gotRow.data());
          EXPECT_EQ(gotRow, wantRow) << "filter " << static_cast<int>(f);
        }
      }
    }
  }
}

TEST_P(PngFilterPaths, SamplesSwapRedAndBlueAndWriteNothingPastTheRow) {
  std::mt19937 rng(9);
  for (const int32_t pixelSize : {3, 4}) {
    for (const int32_t count : {1, 4, 5, 6, 7, 8, 9, 17, 100, 3840}) {
      // Source pixels are 3 or 4 bytes; the output is always 3 bytes a pixel in reverse order,
      // with any fourth byte dropped.
      std::vector<uint8_t> src(static_cast<size_t>(count * pixelSize));
      for (uint8_t& v : src) v = static_cast<uint8_t>(rng());
      // got starts as a copy of want, so the eight 0x5A guard bytes must survive unchanged.
      std::vector<uint8_t> want(static_cast<size_t>(count) * 3 + 8, 0x5A), got = want;
      for (int32_t x = 0; x < count; ++x) {
        want[static_cast<size_t>(x) * 3] = src[static_cast<size_t>(x * pixelSize + 2)];
        want[static_cast<size_t>(x) * 3 + 1] = src[static_cast<size_t>(x * pixelSize + 1)];
        want[static_cast<size_t>(x) * 3 + 2] = src[static_cast<size_t>(x * pixelSize)];
      }
      Vec().Samples(src.data(), pixelSize, count, got.data());
      EXPECT_EQ(got, want) << pixelSize << "-byte pixels, " << count;
    }
  }
}

// One instance for each entry of kAllSimdPaths, named by SimdPathName.
INSTANTIATE_TEST_SUITE_P(EveryPath, PngFilterPaths, ::testing::ValuesIn(kAllSimdPaths),
                         [](const ::testing::TestParamInfo<TSimdPath>& info) { return SimdPathName(info.param); });

}  // namespace
}  // namespace capyra
