// The cubic warp close to 1:1 (the resting thumbnail) in two one-dimensional passes,
// against the 2-D kernel it stands in for, and the warp that clears what it does not draw
// against clearing first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "gfx/ops/PixelOps.h"
#include "gfx/ops/Warp.h"
#include "tests/gfx/PixelTestSupport.h"

namespace capyra {
namespace {

std::vector<uint8_t> Snapshot(const TDIB& b) { return {b.PixelArray(), b.PixelArray() + b.ImageSize()}; }

// An opaque screenshot-like picture: a soft gradient, flat panels with hard edges, one-pixel
// rules and text-like strokes, and a patch of noise (the hardest case for any resampling).
void Screenshot(TDIB& b, uint32_t start) {
  std::mt19937 rng(start);
  const int32_t w = b.Width(), h = b.Height(), ch = b.PixelSize();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = b.ScanLine(y) + static_cast<intptr_t>(x) * ch;
      const bool panel = (x / 37 + y / 23) % 3 == 0;
      const bool rule = x % 29 == 0 || y % 17 == 0;
      const bool stroke = ((x * 7 + y * 3) % 11 == 0) && (y / 9) % 2 == 0;
      const bool noise = x > w / 2 && x < w / 2 + std::max(w / 8, 4) && y > h / 3 && y < h / 3 + std::max(h / 8, 4);
      uint8_t c[3] = {static_cast<uint8_t>(x * 255 / std::max(w - 1, 1)), static_cast<uint8_t>(y * 255 / std::max(h - 1, 1)), 200};
      if (panel) c[0] = 240, c[1] = 240, c[2] = 240;
      if (rule || stroke) c[0] = 20, c[1] = 30, c[2] = 40;
      if (noise) c[0] = static_cast<uint8_t>(rng()), c[1] = static_cast<uint8_t>(rng()), c[2] = static_cast<uint8_t>(rng());
      std::memcpy(p, c, 3);
      if (ch == 4) p[3] = 255;
    }
  }
}

// The picture's rectangle turned by `degrees` about its centre, its top edge narrowed and
// its bottom edge widened by `perspective` of the width (the breathing's bob), moved by a
// sub-pixel offset into a destination with a margin of `margin` pixels.
void RestPose(int32_t w, int32_t h, double degrees, double perspective, TPointF offset, double margin, TPointF to[4]) {
  const double a = degrees * std::numbers::pi / 180, cx = w / 2.0, cy = h / 2.0;
  const TPointF corners[4] = {{0, 0}, {static_cast<double>(w), 0}, {static_cast<double>(w), static_cast<double>(h)}, {0, static_cast<double>(h)}};
  for (int k = 0; k < 4; ++k) {
    const double widen = k < 2 ? 1 - perspective : 1 + perspective;
    const double dx = (corners[k].X - cx) * widen, dy = corners[k].Y - cy;
    to[k] = TPointF{cx + dx * std::cos(a) - dy * std::sin(a) + margin + offset.X, cy + dx * std::sin(a) + dy * std::cos(a) + margin + offset.Y};
  }
}

struct TDifference {
  int32_t Largest = 0;
  double Mean = 0;  // over the channels of the pixels drawn
  bool SamePixelsDrawn = true;
};

// Both bitmaps start transparent; the source is opaque, so a drawn pixel has alpha 255.
TDifference Compare(const TDIB& a, const TDIB& b) {
  TDifference d;
  int64_t sum = 0, n = 0;
  for (int32_t y = 0; y < a.Height(); ++y) {
    const uint8_t* p = a.ScanLine(y);
    const uint8_t* q = b.ScanLine(y);
    for (int32_t x = 0; x < a.Width(); ++x, p += 4, q += 4) {
      if ((p[3] == 255) != (q[3] == 255)) d.SamePixelsDrawn = false;
      if (p[3] != 255) continue;
      for (int c = 0; c < 3; ++c) {
        const int32_t diff = std::abs(p[c] - q[c]);
        d.Largest = std::max(d.Largest, diff);
        sum += diff;
        ++n;
      }
    }
  }
  d.Mean = n > 0 ? static_cast<double>(sum) / static_cast<double>(n) : 0;
  return d;
}

// The two-pass route samples each row of taps where the destination column crosses it,
// not straight above the pixel: on a turned picture its taps lean by the angle, which
// moves hard edges by a fraction of a pixel. On this picture the largest difference is 18
// levels at 6 degrees and 15 at the breathing's 5.1 (on the one-pixel rules, strokes and
// noise), the mean under one level (0.6 on the thumbnail's size at 5.1 degrees, a little
// more on the small picture, which is mostly edges); unturned it gives the 2-D kernel's
// bytes here.
TEST(WarpTwoPass, AgreesWithTheTwoDimensionalCubicAtRest) {
  struct TSize {
    int32_t w, h;
  };
  struct TTurn {
    double degrees, perspective;
    int32_t largest;  // the bound, in levels
    double mean;
  };
  const TSize sizes[] = {{900, 522}, {37, 23}};  // the thumbnail of a 1920 x 1080 capture, and a small odd one
  const TTurn turns[] = {{0, 0, 0, 0},         {0.5, 0, 3, 0.15},     {-2, 0.01, 8, 0.45},
                         {3.5, -0.02, 12, 0.7}, {5.1, 0.02, 16, 1.0}, {-6, 0.02, 20, 1.2}};
  const TPointF offsets[] = {{0, 0}, {0.25, 0.75}, {0.6, 0.1}};
  for (const TSize& size : sizes) {
    TDIB src(size.w, size.h, 32);
    Screenshot(src, 31);
    const TPointF from[4] = {{0, 0}, {static_cast<double>(size.w), 0}, {static_cast<double>(size.w), static_cast<double>(size.h)}, {0, static_cast<double>(size.h)}};
    for (const TTurn& turn : turns) {
      for (const TPointF& offset : offsets) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " turned " << turn.degrees << " degrees, offset " << offset.X << "," << offset.Y);
        constexpr double kMargin = 60;
        TPointF to[4];
        RestPose(size.w, size.h, turn.degrees, turn.perspective, offset, kMargin, to);
        double h[8];
        ASSERT_TRUE(QuadTransform(to, from, h));
        ASSERT_TRUE(WarpNearOneToOne(h, to)) << "the rest pose must take the two-pass route";
        const int32_t dw = size.w + 2 * static_cast<int32_t>(kMargin), dh = size.h + 2 * static_cast<int32_t>(kMargin);
        TDIB twoD(dw, dh, 32);
        std::memset(twoD.PixelArray(), 0, static_cast<size_t>(twoD.ImageSize()));
        WarpQuad(src, twoD, src.BoundsRect(), kInterpCubic, to, from, twoD.BoundsRect(), TWarpOptions{.TwoPassNearOneToOne = false});
        std::vector<uint8_t> scalar;
        testing_support::ForEachPath([&](TSimdPath p) {
          TDIB twoPass(dw, dh, 32);
          std::memset(twoPass.PixelArray(), 0, static_cast<size_t>(twoPass.ImageSize()));
          WarpQuad(src, twoPass, src.BoundsRect(), kInterpCubic, to, from, twoPass.BoundsRect());
          if (p == TSimdPath::Scalar) {
            scalar = Snapshot(twoPass);
            const TDifference d = Compare(twoPass, twoD);
            EXPECT_TRUE(d.SamePixelsDrawn) << "the quadrilateral's edge pixels are decided as before";
            EXPECT_LE(d.Largest, turn.largest);
            EXPECT_LE(d.Mean, turn.mean);
          } else {
            EXPECT_TRUE(Snapshot(twoPass) == scalar) << "the vector path's bytes differ from the scalar one's";
          }
        });
      }
    }
  }
}

TEST(WarpTwoPass, OnlyTransformsCloseToOneToOneQualify) {
  struct TCase {
    const char* name;
    double degrees, perspective, scale;
    bool near;
  };
  const TCase cases[] = {
      {"the breathing thumbnail", 5.1, 0.03, 1, true},
      {"a little smaller", 2, 0, 0.85, true},
      {"a little larger", -2, 0, 1.2, true},
      {"turned too far", 12, 0, 1, false},
      {"halved", 0, 0, 0.5, false},
      {"doubled", 0, 0, 2, false},
      {"strong perspective", 0, 0.3, 1, false},
  };
  const TPointF from[4] = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};
  for (const TCase& c : cases) {
    TPointF to[4];
    RestPose(400, 300, c.degrees, c.perspective, TPointF{0.5, 0.5}, 10, to);
    for (TPointF& p : to) p = TPointF{p.X * c.scale, p.Y * c.scale};
    double h[8];
    ASSERT_TRUE(QuadTransform(to, from, h)) << c.name;
    EXPECT_EQ(WarpNearOneToOne(h, to), c.near) << c.name;
  }
}

TEST(WarpTwoPass, ClearingOutsideEqualsClearingFirst) {
  struct TCase {
    const char* name;
    double degrees, perspective;
    TRect srcRect, destRect;
  };
  const TCase cases[] = {
      {"at rest", 4, 0.02, {0, 0, 61, 43}, {0, 0, 90, 70}},
      {"at rest, source cut and rectangle inside", -3, 0.01, {3, 2, 55, 40}, {5, 4, 80, 66}},
      {"rectangle past the bitmap", 2, 0, {0, 0, 61, 43}, {-10, -5, 120, 90}},
      {"strong perspective", 0, 0.4, {0, 0, 61, 43}, {0, 0, 90, 70}},
      {"turned far", 40, 0, {0, 0, 61, 43}, {0, 0, 90, 70}},
      {"nothing readable", 2, 0, {70, 0, 80, 43}, {0, 0, 90, 70}},
  };
  const TPointF from[4] = {{0, 0}, {61, 0}, {61, 43}, {0, 43}};
  for (int32_t bits : {24, 32}) {
    TDIB src(61, 43, bits);
    Screenshot(src, 32);
    for (const TCase& c : cases) {
      TPointF to[4];
      RestPose(61, 43, c.degrees, c.perspective, TPointF{0.3, 0.7}, 12, to);
      for (uint32_t interp : {kInterpNearest, kInterpLinear, kInterpCubic}) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << bits << " bits, interpolation " << interp);
        testing_support::ForEachPath([&](TSimdPath) {
          TDIB first(90, 70, bits), swept(90, 70, bits);
          std::memset(first.PixelArray(), 0x77, static_cast<size_t>(first.ImageSize()));
          std::memset(swept.PixelArray(), 0x77, static_cast<size_t>(swept.ImageSize()));
          FillRect(first, c.destRect, 0, 256);
          WarpQuad(src, first, c.srcRect, interp, to, from, c.destRect);
          WarpQuad(src, swept, c.srcRect, interp, to, from, c.destRect, TWarpOptions{.ClearOutside = true});
          EXPECT_TRUE(Snapshot(swept) == Snapshot(first));
        });
      }
    }
    // A degenerate quadrilateral draws nothing, so all of the rectangle is cleared.
    const TPointF line[4] = {{0, 0}, {5, 5}, {10, 10}, {2, 2}};
    TDIB first(90, 70, bits), swept(90, 70, bits);
    std::memset(first.PixelArray(), 0x77, static_cast<size_t>(first.ImageSize()));
    std::memset(swept.PixelArray(), 0x77, static_cast<size_t>(swept.ImageSize()));
    FillRect(first, TRect{4, 4, 50, 50}, 0, 256);
    WarpQuad(src, swept, src.BoundsRect(), kInterpCubic, line, from, TRect{4, 4, 50, 50}, TWarpOptions{.ClearOutside = true});
    EXPECT_TRUE(Snapshot(swept) == Snapshot(first)) << bits << " bits, degenerate";
  }
}

}  // namespace
}  // namespace capyra
