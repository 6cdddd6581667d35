/*
 * Checks how a strip bitmap is cut into frames and how a TDIBmpList takes such a strip as its
 * glyph. The KV count set by SetKVCount drives FrameWidth, FrameCount, FrameRect and ClampFrame.
 * Changing it fires OnChange, and the list uses that to recompute its default size.
 */
#include "gfx/ops/BmpLists.h"

#include <gtest/gtest.h>

#include <limits>

namespace capyra {
namespace {

TEST(FrameLayout, WidthCountAndRects) {
  struct Case {
    // A positive kv splits the width into kv frames and truncates (299 / 3 = 99). A negative kv is
    // a frame width: -60 gives 300 / 60 = 5 frames, and none when the strip is only 50 wide. A kv
    // of 0 gives no frames. The most negative kv saturates to the largest width and gives no
    // frames.
    int32_t width, kv, frameWidth, frameCount;
  } cases[] = {
      {300, 3, 100, 3}, {300, -60, 60, 5}, {300, 1, 300, 1}, {300, 0, 0, 0},
      {299, 3, 99, 3},  {50, -60, 60, 0},  {300, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0},
  };
  for (const auto& c : cases) {
    TDIBmp strip(c.width, 20, 32);
    strip.SetKVCount(c.kv);
    EXPECT_EQ(FrameWidth(strip), c.frameWidth) << c.width << "/" << c.kv;
    EXPECT_EQ(FrameCount(strip), c.frameCount) << c.width << "/" << c.kv;
  }
  TDIBmp strip(300, 20, 32);
  strip.SetKVCount(3);
  // Frame i spans columns i * 100 to (i + 1) * 100 at the full height of the strip.
  EXPECT_EQ(FrameRect(strip, 2), (TRect{200, 0, 300, 20}));
  EXPECT_EQ(FrameRect(strip, 1), (TRect{100, 0, 200, 20}));
  EXPECT_EQ(FrameRect(strip, 0), (TRect{0, 0, 100, 20}));
  // A non-positive index is a pixel offset.
  EXPECT_EQ(FrameRect(strip, -7), (TRect{7, 0, 107, 20}));
  // Far-off frames saturate instead of wrapping around.
  EXPECT_EQ(FrameRect(strip, std::numeric_limits<int32_t>::max()).Left, std::numeric_limits<int32_t>::max());
}

// Indices past the last frame clamp to FrameCount - 1, so 7 becomes 2, while zero and negative
// indices pass through unchanged as pixel offsets.
TEST(FrameLayout, ClampFrame) {
  TDIBmp strip(300, 20, 32);
  strip.SetKVCount(3);
  EXPECT_EQ(ClampFrame(strip, 7), 2);
  EXPECT_EQ(ClampFrame(strip, 2), 2);
  EXPECT_EQ(ClampFrame(strip, 1), 1);
  EXPECT_EQ(ClampFrame(strip, -5), -5);
  EXPECT_EQ(ClampFrame(strip, 0), 0);
}

TEST(FrameLayout, KVCountChangeIsNotified) {
  TDIBmp strip(10, 10, 32);
  int changes = 0;
  // A single SetKVCount call must notify exactly once.
  strip.OnChange = [&](TDIB&) { ++changes; };
  strip.SetKVCount(2);
  EXPECT_EQ(changes, 1);
}

TEST(DIBmpList, DefaultSizeFollowsTheGlyph) {
  TDIBmpList list;
  EXPECT_EQ(list.DefaultWidth, 0);
  TDIBmp strip(366, 224, 32);
  strip.SetKVCount(2);
  strip.SetDrawMode(TDIBmpDrawMode::dmAlphaBlend);
  list.SetGlyph(&strip);
  // 366 wide with 2 frames gives 183, and the height is the strip's own.
  EXPECT_EQ(list.DefaultWidth, 183);
  EXPECT_EQ(list.DefaultHeight, 224);
  EXPECT_EQ(list.Glyph().KVCount(), 2);
  EXPECT_EQ(list.Glyph().DrawMode(), TDIBmpDrawMode::dmAlphaBlend);
  // The store is shared, not copied.
  EXPECT_EQ(list.Glyph().PixelArray(), strip.PixelArray());

  // Changing the frame layout of the owned strip recomputes the size.
  list.Glyph().SetKVCount(3);
  // 366 / 3 truncates to 122.
  EXPECT_EQ(list.DefaultWidth, 122);

  // An empty strip keeps the previous size.
  TDIBmp empty;
  list.SetGlyph(&empty);
  EXPECT_TRUE(list.Glyph().Empty());
  EXPECT_EQ(list.DefaultWidth, 122);
  EXPECT_EQ(list.DefaultHeight, 224);
}

}  // namespace
}  // namespace capyra
