// The two-pass warp's kernels on every path against the scalar reference: positions along
// lines, scattered and row-like positions, taps past every edge of the readable area,
// groups whose tap rows differ by none, one or more rows, every count up to a few vectors;
// the bytes after the output must stay untouched.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gfx/kernels/WarpTwoPassKernels.h"
#include "tests/gfx/PixelTestSupport.h"

namespace capyra {
namespace {

using namespace testing_support;

class WarpTwoPassAgreement : public ::testing::TestWithParam<TSimdPath> {
 protected:
  void SetUp() override {
    if (!SimdPathAvailable(GetParam())) GTEST_SKIP() << SimdPathName(GetParam()) << " not available here";
  }
  const TWarpTwoPassKernels& Vec() const { return WarpTwoPassKernelsFor(GetParam()); }
};

constexpr int32_t kGuard = 8;

TEST_P(WarpTwoPassAgreement, RowPassMatchesReference) {
  std::mt19937 rng(21);
  for (int32_t channels : {3, 4}) {
    std::vector<uint8_t> pixels(static_cast<size_t>(48 * 20 * channels));
    for (auto& b : pixels) b = static_cast<uint8_t>(rng());
    TWarpSource s;
    s.Data = pixels.data();
    s.Stride = 48 * channels;
    s.Channels = channels;
    s.Left = 2, s.Top = 1, s.Right = 45, s.Bottom = 19;
    for (int32_t count = 0; count <= 37; ++count) {
      for (const bool rowLike : {false, true}) {
        // Scattered positions, or a row at a scale near 1 crossing the readable columns.
        std::vector<int32_t> pu(static_cast<size_t>(count));
        const int32_t start = static_cast<int32_t>(rng() % (50 * 256)) - 4 * 256;
        const int32_t step = 230 + static_cast<int32_t>(rng() % 60);
        for (int32_t i = 0; i < count; ++i)
          pu[i] = rowLike ? start + i * step : static_cast<int32_t>(rng() % (52 * 256)) - 4 * 256;
        const int32_t row = static_cast<int32_t>(rng() % 24) - 2;
        std::vector<int16_t> want(4 * pu.size() + kGuard, 0x5A5A), got(want);
        WarpRowPassScalar(s, row, pu.data(), count, want.data());
        Vec().RowPass(s, row, pu.data(), count, got.data());
        ASSERT_EQ(got, want) << channels << " channels, " << count << " pixels, row " << row << (rowLike ? ", row-like" : "");
      }
    }
  }
}

TEST_P(WarpTwoPassAgreement, ColumnPassMatchesReference) {
  std::mt19937 rng(22);
  constexpr int32_t kRows = 24, kColumns = 40;
  // Values as the row pass gives them: mostly 0 .. 255, with the cubic's overshoot.
  std::vector<std::vector<int16_t>> values(kRows, std::vector<int16_t>(4 * kColumns));
  std::vector<const int16_t*> rows;
  for (auto& r : values) {
    for (auto& v : r) v = static_cast<int16_t>(static_cast<int32_t>(rng() % 400) - 70);
    rows.push_back(r.data());
  }
  const TWarpPassRows passRows{.Rows = rows.data(), .RowLo = 3, .RowHi = 3 + kRows, .Column = 2};
  for (int32_t channels : {3, 4}) {
    for (int32_t count = 0; count <= 37; ++count) {
      // Tap rows from RowLo to RowHi - 2; each group's rows differ by none, one (the
      // turned picture) or several (the reference's way).
      for (const int32_t spread : {0, 1, 5}) {
        std::vector<int32_t> pv(static_cast<size_t>(count));
        const int32_t base = passRows.RowLo + 1 + static_cast<int32_t>(rng() % (kRows - 4 - spread));
        for (int32_t i = 0; i < count; ++i)
          pv[i] = (base + static_cast<int32_t>(rng() % (spread + 1))) * 256 + static_cast<int32_t>(rng() % 256);
        std::vector<uint8_t> want(static_cast<size_t>(channels * count + kGuard), 0xA5), got(want);
        WarpColumnPassScalar(passRows, pv.data(), count, channels, want.data());
        Vec().ColumnPass(passRows, pv.data(), count, channels, got.data());
        ASSERT_EQ(got, want) << channels << " channels, " << count << " pixels, spread " << spread;
      }
    }
  }
}

TEST_P(WarpTwoPassAgreement, LinesMatchReference) {
  std::mt19937 rng(23);
  for (int32_t count = 0; count <= 70; ++count) {
    // Rising and falling lines, from below zero too (the shift floors).
    std::vector<int32_t> at(static_cast<size_t>(count / kWarpLinePixels + 1)), step(at.size());
    for (size_t k = 0; k < at.size(); ++k) {
      at[k] = static_cast<int32_t>(rng() % (1 << 24)) - (1 << 23);
      step[k] = static_cast<int32_t>(rng() % (1 << 17)) - (1 << 16);
    }
    std::vector<int32_t> want(static_cast<size_t>(count) + kGuard, 0x5A5A5A5A), got(want);
    WarpLineScalar(at.data(), step.data(), count, want.data());
    Vec().Line(at.data(), step.data(), count, got.data());
    ASSERT_EQ(got, want) << count << " positions";
  }
}

INSTANTIATE_TEST_SUITE_P(VectorPaths, WarpTwoPassAgreement, ::testing::Values(TSimdPath::Sse2, TSimdPath::Avx2), PathName);

}  // namespace
}  // namespace capyra
