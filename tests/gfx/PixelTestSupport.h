#pragma once
// Helpers for pixel-operation tests: random pictures, byte access, running a test on
// every kernel path the processor has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gfx/DIBmp.h"
#include "gfx/kernels/Prims.h"
#include "gfx/kernels/RowBands.h"

namespace capyra::testing_support {

inline void FillRandom(TDIB& b, uint32_t start) {
  std::mt19937 rng(start);
  uint8_t* p = b.PixelArray();
  for (int32_t i = 0; i < b.ImageSize(); ++i) p[i] = static_cast<uint8_t>(rng());
}

// Random premultiplied 32-bit pixels (colour bytes not above alpha), with some fully
// opaque and fully transparent ones mixed in.
inline void FillRandomPremultiplied(TDIB& b, uint32_t start) {
  std::mt19937 rng(start);
  for (int32_t y = 0; y < b.Height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(b.PixelArray() + static_cast<intptr_t>(y) * b.WidthBytes());
    for (int32_t x = 0; x < b.Width(); ++x) {
      const uint32_t kind = rng() % 4;
      const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256;
      uint32_t p = a << 24;
      for (int j = 0; j < 3; ++j) p |= (a ? rng() % (a + 1) : 0) << (8 * j);
      row[x] = p;
    }
  }
}

// New memory-kind bitmaps start with whatever the allocator left there.
inline void Zero(TDIB& b) { std::fill(b.PixelArray(), b.PixelArray() + b.ImageSize(), uint8_t{0}); }

inline uint8_t* ByteAt(const TDIB& b, int32_t x, int32_t y, int32_t channel) {
  return b.PixelArray() + static_cast<intptr_t>(y) * b.WidthBytes() + static_cast<intptr_t>(x) * b.PixelSize() +
         channel;
}

inline std::vector<uint8_t> Snapshot(const TDIB& b) {
  return std::vector<uint8_t>(b.PixelArray(), b.PixelArray() + b.ImageSize());
}

// Restores the automatic path choice when a test ends.
class PathGuard {
 public:
  explicit PathGuard(TSimdPath p) : saved_(ActiveSimdPath()) { ForceSimdPath(p); }
  ~PathGuard() { ForceSimdPath(saved_); }

 private:
  TSimdPath saved_;
};

inline std::vector<TSimdPath> AllPaths() { return {std::begin(kAllSimdPaths), std::end(kAllSimdPaths)}; }

inline std::string PathName(const ::testing::TestParamInfo<TSimdPath>& info) { return SimdPathName(info.param); }

// Base of tests that run once per path; paths this processor lacks are skipped. Work
// is split between two threads from the smallest size on, so that the tests' small
// pictures take the same road as full screens.
class OnEveryPath : public ::testing::TestWithParam<TSimdPath> {
 protected:
  void SetUp() override {
    if (!SimdPathAvailable(GetParam())) GTEST_SKIP() << SimdPathName(GetParam()) << " not available here";
    guard_ = std::make_unique<PathGuard>(GetParam());
    savedThreshold_ = RowBandThreshold();
    SetRowBandThreshold(1);
  }
  void TearDown() override {
    if (guard_) SetRowBandThreshold(savedThreshold_);
    guard_.reset();
  }

 private:
  std::unique_ptr<PathGuard> guard_;
  int64_t savedThreshold_ = 0;
};

// Runs body(path) once on every path this processor has, inside one test (for checks that
// compare the paths' results with each other), and restores the path that was active.
template <typename F>
void ForEachPath(F&& body) {
  for (TSimdPath p : kAllSimdPaths) {
    if (!SimdPathAvailable(p)) continue;
    PathGuard guard(p);
    SCOPED_TRACE(testing::Message() << "path " << SimdPathName(p));
    body(p);
  }
}

}  // namespace capyra::testing_support
