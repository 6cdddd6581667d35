// The image-level primitives against their definitions, on every path.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "gfx/kernels/PrimsImage.h"
#include "tests/gfx/PixelTestSupport.h"

namespace capyra {
namespace {

using namespace testing_support;
using prims::TSize;

// The suite is instantiated at the end over AllPaths(), so each test body below runs once per
// path.
class PrimsImage : public OnEveryPath {};

// A fixed seed gives repeatable contents. Each test passes its own seeds, so its source and
// destination buffers differ.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t start) {
  std::mt19937 rng(start);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// x / 2^sf, rounded to nearest with halves to even, saturated.
int ScaledSat(int x, int sf) { return static_cast<int>(std::clamp(std::nearbyint(std::ldexp(x, -sf)), 0.0, 255.0)); }

// With 4-byte pixels a row fills 148 of its 160 bytes, which leaves 12 bytes that no primitive may
// write.
constexpr int kW = 37, kH = 5, kStep = 160;  // rows with a gap after them

TEST_P(PrimsImage, ChannelCopies) {
  const auto src = RandomBytes(kStep * kH, 1);
  auto dst = RandomBytes(kStep * kH, 2);
  const auto before = dst;
  // CopyC3ToAC4 spreads three-byte pixels into four-byte ones and must leave each destination
  // alpha byte as it was.
  ASSERT_TRUE(prims::CopyC3ToAC4(src.data(), kStep, dst.data(), kStep, TSize{kW, kH}));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      for (int j = 0; j < 4; ++j) {
        const size_t at = static_cast<size_t>(y * kStep + 4 * x + j);
        ASSERT_EQ(dst[at], j < 3 ? src[static_cast<size_t>(y * kStep + 3 * x + j)] : before[at]);  // alpha kept
      }
    }
    // This is the first byte after the 37th pixel, at offset 148, so a change here means something
    // was written past the row.
    ASSERT_EQ(dst[static_cast<size_t>(y * kStep + 4 * kW)], before[static_cast<size_t>(y * kStep + 4 * kW)]);
  }
  auto opaque = dst;
  // Starting from dst, whose alpha bytes are still random, makes the check for 255 meaningful.
  ASSERT_TRUE(prims::CopyC3ToOpaqueC4(src.data(), kStep, opaque.data(), kStep, TSize{kW, kH}));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) ASSERT_EQ(opaque[static_cast<size_t>(y * kStep + 4 * x + 3)], 255);
  }
  auto narrow = RandomBytes(kStep * kH, 3);
  // dst now holds src's colours, so dropping alpha must give back the first 111 bytes of each src
  // row.
  ASSERT_TRUE(prims::CopyAC4ToC3(dst.data(), kStep, narrow.data(), kStep, TSize{kW, kH}));
  for (int y = 0; y < kH; ++y) {
    for (int i = 0; i < 3 * kW; ++i)
      ASSERT_EQ(narrow[static_cast<size_t>(y * kStep + i)], src[static_cast<size_t>(y * kStep + i)]);
  }
  auto four = RandomBytes(kStep * kH, 4);
  const auto fourBefore = four;
  // Offsetting the destination by 3 makes each source byte land in byte 3 of a four-byte pixel,
  // and byte 0 of each pixel must stay untouched.
  ASSERT_TRUE(prims::CopyC1ToC4(src.data(), kStep, four.data() + 3, kStep, TSize{kW, kH}));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const size_t at = static_cast<size_t>(y * kStep + 4 * x);
      ASSERT_EQ(four[at + 3], src[static_cast<size_t>(y * kStep + x)]);
      ASSERT_EQ(four[at], fourBefore[at]);
    }
  }
}

TEST_P(PrimsImage, OverlappingCopiesReadEachRowBeforeOverwritingIt) {
  auto buf = RandomBytes(kStep * 12, 5);
  const auto orig = buf;
  // Down by two rows and right by one pixel, within one buffer.
  ASSERT_TRUE(prims::CopyC4(buf.data(), kStep, buf.data() + 2 * kStep + 4, kStep, TSize{30, 10}));
  for (int y = 0; y < 10; ++y) {
    for (int i = 0; i < 120; ++i) {
      ASSERT_EQ(buf[static_cast<size_t>((y + 2) * kStep + 4 + i)], orig[static_cast<size_t>(y * kStep + i)])
          << y << " " << i;
    }
  }
  buf = orig;
  // Here the destination lies three rows before the source, the opposite overlap, and 40
  // three-byte pixels again make 120 bytes.
  ASSERT_TRUE(prims::CopyC3(buf.data() + 3 * kStep, kStep, buf.data(), kStep, TSize{40, 9}));  // up
  for (int y = 0; y < 9; ++y) {
    for (int i = 0; i < 120; ++i)
      ASSERT_EQ(buf[static_cast<size_t>(y * kStep + i)], orig[static_cast<size_t>((y + 3) * kStep + i)]);
  }
}

TEST_P(PrimsImage, SetAndConstantAlphaComposition) {
  auto dst = RandomBytes(kStep * kH, 6);
  const uint8_t v[3] = {1, 2, 3};
  ASSERT_TRUE(prims::SetC3(v, dst.data(), kStep, TSize{kW, kH}));
  for (int y = 0; y < kH; ++y) {
    for (int i = 0; i < 3 * kW; ++i) ASSERT_EQ(dst[static_cast<size_t>(y * kStep + i)], v[i % 3]);
  }
  const auto src = RandomBytes(kStep * kH, 7);
  for (int alpha : {0, 1, 100, 254, 255}) {
    for (int ch : {1, 3, 4}) {
      auto d = RandomBytes(kStep * kH, 8);
      const auto before = d;
      auto fn = ch == 1 ? prims::AlphaCompConstC1 : ch == 3 ? prims::AlphaCompConstC3 : prims::AlphaCompConstC4;
      ASSERT_TRUE(fn(src.data(), kStep, alpha, d.data(), kStep, TSize{kW, kH}));
      for (int y = 0; y < kH; ++y) {
        for (int i = 0; i < ch * kW; ++i) {
          const size_t at = static_cast<size_t>(y * kStep + i);
          // This is a rounded blend with 255 as full weight. For example, alpha 100, source 200
          // and old value 50 give (20000 + 7750) / 255 = 108.8, so 109.
          ASSERT_EQ(d[at], std::lround((alpha * src[at] + (255 - alpha) * before[at]) / 255.0)) << alpha;
        }
      }
    }
  }
}

TEST_P(PrimsImage, PremultiplicationAndOr) {
  auto d = RandomBytes(kStep * kH, 9);
  const auto before = d;
  ASSERT_TRUE(prims::AlphaPremulAC4I(d.data(), kStep, TSize{kW, kH}));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const size_t at = static_cast<size_t>(y * kStep + 4 * x);
      // Each colour becomes c * a / 255 rounded, so 200 with alpha 128 gives 100.4 and becomes
      // 100. The alpha byte stays as it was.
      for (int j = 0; j < 3; ++j) ASSERT_EQ(d[at + j], std::lround(before[at + j] * before[at + 3] / 255.0));
      ASSERT_EQ(d[at + 3], before[at + 3]);
    }
  }
  for (uint32_t v : {0xFF000000u, 0x00F00F01u}) {
    std::vector<uint32_t> words(50);
    std::mt19937 rng(10);
    for (auto& w : words) w = rng();
    auto want = words;
    // Only the first 47 of the 50 words are passed, so the last three must come back unchanged.
    for (size_t i = 0; i < 47; ++i) want[i] |= v;
    ASSERT_TRUE(prims::OrC32I(v, words.data(), 47));
    EXPECT_EQ(words, want);
  }
}

TEST_P(PrimsImage, ArithmeticWithConstantsSaturatesAndScales) {
  const uint8_t same[3] = {200, 200, 200}, mixed[4] = {3, 250, 128, 77};
  for (int sf : {0, 1, 3, 7, 8, 12}) {
    for (const uint8_t* v : {same, static_cast<const uint8_t*>(mixed)}) {
      auto d = RandomBytes(kStep * kH, 11);
      const auto before = d;
      ASSERT_TRUE(prims::MulConstC3ISfs(v, d.data(), kStep, TSize{kW, kH}, sf));
      for (int y = 0; y < kH; ++y) {
        for (int i = 0; i < 3 * kW; ++i) {
          const size_t at = static_cast<size_t>(y * kStep + i);
          // For example, 100 times 200 is 20000. With sf 7 that gives 156.25, so 156, and with sf
          // 0 it saturates at 255.
          ASSERT_EQ(d[at], ScaledSat(before[at] * v[i % 3], sf)) << "mul sf " << sf;
        }
      }
    }
    for (int ch : {3, 4}) {
      for (int sign : {1, -1}) {
        auto d = RandomBytes(kStep * kH, 12);
        const auto before = d;
        auto fn = ch == 3 ? (sign > 0 ? prims::AddConstC3ISfs : prims::SubConstC3ISfs)
                          : (sign > 0 ? prims::AddConstC4ISfs : prims::SubConstC4ISfs);
        ASSERT_TRUE(fn(mixed, d.data(), kStep, TSize{kW, kH}, sf));
        for (int y = 0; y < kH; ++y) {
          for (int i = 0; i < ch * kW; ++i) {
            const size_t at = static_cast<size_t>(y * kStep + i);
            const int sum = before[at] + sign * mixed[i % ch];
            // A sum at or below zero gives 0. Otherwise halves go to even, so a sum of 5 at sf 1
            // is 2.5 and becomes 2.
            ASSERT_EQ(d[at], sum <= 0 ? 0 : ScaledSat(sum, sf)) << "sign " << sign << " sf " << sf;
          }
        }
      }
    }
  }
}

// Null pointers, a negative width, alpha 300 and scale factors 17 and -1 are all refused with
// false, while sf 0 through 12 pass in the tests above.
TEST_P(PrimsImage, BadArgumentsAreRefused) {
  std::vector<uint8_t> buf(64);
  const uint8_t v[4] = {1, 1, 1, 1};
  EXPECT_FALSE(prims::CopyC4(nullptr, 16, buf.data(), 16, TSize{2, 2}));
  EXPECT_FALSE(prims::CopyC3(buf.data(), 16, buf.data(), 16, TSize{-1, 2}));
  EXPECT_FALSE(prims::SetC3(v, nullptr, 16, TSize{2, 2}));
  EXPECT_FALSE(prims::AlphaCompConstC4(buf.data(), 16, 300, buf.data(), 16, TSize{2, 2}));
  EXPECT_FALSE(prims::MulConstC3ISfs(v, buf.data(), 16, TSize{2, 2}, 17));
  EXPECT_FALSE(prims::AddConstC4ISfs(v, buf.data(), 16, TSize{2, 2}, -1));
  EXPECT_FALSE(prims::OrC32I(1, nullptr, 3));
  // An empty size is not an error and returns true.
  EXPECT_TRUE(prims::CopyC4(buf.data(), 16, buf.data() + 32, 16, TSize{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Paths, PrimsImage, ::testing::ValuesIn(AllPaths()), PathName);

}  // namespace
}  // namespace capyra
