/*
 * Tests how TDispMetrics turns a display density into a scale and line widths, and how
 * ConfigureDispMetrics fills the numbered instances. Scale is dpi / 96 rounded to quarter steps,
 * with halves going to even, and held between 1 and 4. The other fields follow from that scale,
 * while PhysicalDpi keeps the density as given.
 */
#include <gtest/gtest.h>

#include "ui/QuickDispMetrics.h"

namespace capyra {
namespace {

// Across these cases LineScale is half of Scale but never below 1, IntScale is the whole part of
// Scale (2.5 gives 2), and LineWidth reaches 2 only at a scale of 4.
TEST(DispMetrics, ResolutionRoundsToFriendlySteps) {
  struct Case {
    int32_t dpi;
    float scale;
    int32_t quantisedDpi;
    float lineScale;
    int32_t lineWidth, thinLineWidth, intScale;
  } cases[] = {
      {96, 1.0f, 96, 1.0f, 1, 1, 1},
      {100, 1.0f, 96, 1.0f, 1, 1, 1},      // 1.0417 rounds down to a quarter step
      {108, 1.0f, 96, 1.0f, 1, 1, 1},      // 1.125: half-way, to even (4 quarters)
      {120, 1.25f, 120, 1.0f, 1, 1, 1},
      {144, 1.5f, 144, 1.0f, 1, 1, 1},
      {168, 1.75f, 168, 1.0f, 1, 1, 1},
      {192, 2.0f, 192, 1.0f, 1, 1, 2},
      {216, 2.0f, 192, 1.0f, 1, 1, 2},     // 2.25: 4.5 half-steps round to even 4
      {240, 2.5f, 240, 1.25f, 1, 1, 2},
      {288, 3.0f, 288, 1.5f, 1, 1, 3},
      {384, 4.0f, 384, 2.0f, 2, 1, 4},
      {480, 4.0f, 384, 2.0f, 2, 1, 4},     // clamped to 384
      {60, 1.0f, 96, 1.0f, 1, 1, 1},       // clamped to 96
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    TDispMetrics m;
    m.SetResolution(c.dpi, c.dpi);
    EXPECT_FLOAT_EQ(m.Scale, c.scale);
    EXPECT_FLOAT_EQ(m.InvScale, 1.0f / c.scale);
    EXPECT_EQ(m.Dpi, c.quantisedDpi);
    EXPECT_FLOAT_EQ(m.LineScale, c.lineScale);
    EXPECT_EQ(m.LineWidth, c.lineWidth);
    EXPECT_EQ(m.ThinLineWidth, c.thinLineWidth);
    EXPECT_EQ(m.IntScale, c.intScale);
    EXPECT_FLOAT_EQ(m.HalfLineScale, std::max(c.lineScale * 0.5f, 1.0f));
    EXPECT_EQ(m.PhysicalDpi, c.dpi);
  }
}

// The results are floor(x × density / 96), using the physical density for one and the logical
// density for the other. For example, 13 at 200 dpi is 27.08, giving 27, and at 192 dpi it is
// exactly 26.
TEST(DispMetrics, PhysicalAndLogicalScalingFloor) {
  struct Case {
    int32_t dpi, physical, x, scaledPhysical, scaledLogical;
  } cases[] = {
      {120, 120, 16, 20, 20},
      {120, 120, 6, 7, 7},    // 7.5 floors to 7
      {96, 144, 6, 9, 6},     // physical density apart from the logical one
      {144, 144, 1, 1, 1},    // 1.5 floors to 1
      {96, 96, 0, 0, 0},
      {192, 200, 13, 27, 26},  // 27.08 and 26
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi * 1000 + c.x);
    TDispMetrics m;
    m.SetResolution(c.dpi, c.physical);
    EXPECT_EQ(m.ScalePhysical(c.x), c.scaledPhysical);
    EXPECT_EQ(m.ScaleLogical(c.x), c.scaledLogical);
  }
}

// Instance 0 always stays at 1.0, and instances 1 and 2 match. Instance 4 is not held to the
// height cap (288 gives 3.0 there), and TwoPhysicalPixels is twice instance 1's scale.
TEST(DispMetrics, ConfigureCapsByDesktopHeight) {
  struct Case {
    int32_t logical, height;
    float scale1, scale4;
    int32_t twoPhysical;
  } cases[] = {
      {192, 1000, 2.0f, 2.0f, 4},   // capped at 187, which quantises to 2.0
      {288, 1000, 2.0f, 3.0f, 6},
      {144, 2160, 1.5f, 2.0f, 3},   // instance 4 rounds 144 to 192
      {0, 1080, 1.0f, 1.0f, 2},     // unknown: everything stays at 96
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logical);
    ConfigureDispMetrics(c.logical, c.height);
    EXPECT_FLOAT_EQ(DispMetrics(0).Scale, 1.0f);
    EXPECT_FLOAT_EQ(DispMetrics(1).Scale, c.scale1);
    EXPECT_FLOAT_EQ(DispMetrics(2).Scale, c.scale1);
    EXPECT_FLOAT_EQ(DispMetrics(4).Scale, c.scale4);
    EXPECT_EQ(TwoPhysicalPixels, c.twoPhysical);
  }
  // Resets to an unknown density so that later tests see the 96 dpi defaults.
  ConfigureDispMetrics(0, 0);
}

}  // namespace
}  // namespace capyra
