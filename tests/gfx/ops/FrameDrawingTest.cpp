/*
 * Tests DrawFrame, which draws one frame of a strip bitmap into a destination at a given position.
 * MakeStrip builds strips of 4 x 3 frames, each a single colour, so a pixel's value shows which
 * frame reached it. The cases cover opaque copies for the non-alpha draw modes, premultiplied
 * blending onto 32-bit and 24-bit destinations, clipping at edges and by a clip rectangle,
 * negative indices as column offsets, and indices past the strip.
 */
#include "gfx/ops/FrameDrawing.h"

#include <gtest/gtest.h>

#include "gfx/ops/BmpLists.h"

namespace capyra {
namespace {

// A strip of `frames` frames of 4 x 3 pixels; frame f is filled with colour(f).
void MakeStrip(TDIBmp& strip, int bits, int frames, uint32_t (*colour)(int)) {
  strip.CreateSize(4 * frames, 3, bits, true);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4 * frames; ++x) strip.SetPixel(x, y, colour(x / 4));
  // The KV count is set after the pixels, so each frame is 4 pixels wide.
  strip.SetKVCount(frames);
}

void Fill(TDIB& b, uint32_t c) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, c);
}

TEST(DrawFrame, CopiesTheChosenFrameOpaquely) {
  // Frame 1 is 0x00203040. Drawn from a 24-bit strip onto a 32-bit destination, it gains alpha
  // 0xFF and covers columns 2 to 5 and rows 5 to 7. The probes at (6, 5), (2, 8) and (1, 5) lie
  // just outside.
  auto colour = [](int f) -> uint32_t { return 0x00102030u + 0x00101010u * static_cast<uint32_t>(f); };
  for (auto mode : {TDIBmpDrawMode::dmNormal, TDIBmpDrawMode::dmTransparent, TDIBmpDrawMode::dmBlend}) {
    TDIBmp strip;
    MakeStrip(strip, 24, 3, colour);
    strip.SetDrawMode(mode);
    TDIBmp dest(10, 10, 32);
    Fill(dest, 0);
    DrawFrame(strip, dest, 2, 5, 1);
    EXPECT_EQ(dest.GetPixel(2, 5), 0xFF203040u);
    EXPECT_EQ(dest.GetPixel(5, 7), 0xFF203040u);
    EXPECT_EQ(dest.GetPixel(6, 5), 0u);
    EXPECT_EQ(dest.GetPixel(2, 8), 0u);
    EXPECT_EQ(dest.GetPixel(1, 5), 0u);
  }
}

TEST(DrawFrame, AlphaBlendKeepsTransparentPixels) {
  // Frame 0 transparent, frame 1 opaque red, frame 2 half-transparent premultiplied blue.
  auto colour = [](int f) -> uint32_t {
    // Over opaque green, half-alpha blue 0x80000080 keeps blue near 0x80, scales green by (255 -
    // 0x80) / 255 to about 0x7F, and leaves alpha at 0xFF.
    const uint32_t c[] = {0x00000000u, 0xFFFF0000u, 0x80000080u};
    return c[f];
  };
  TDIBmp strip;
    MakeStrip(strip, 32, 3, colour);
  strip.SetDrawMode(TDIBmpDrawMode::dmAlphaBlend);
  TDIBmp dest(8, 8, 32);
  Fill(dest, 0xFF00FF00u);
  DrawFrame(strip, dest, 0, 0, 0);
  // A fully transparent frame leaves the background as it was.
  EXPECT_EQ(dest.GetPixel(1, 1), 0xFF00FF00u);
  DrawFrame(strip, dest, 0, 0, 1);
  EXPECT_EQ(dest.GetPixel(1, 1), 0xFFFF0000u);
  Fill(dest, 0xFF00FF00u);
  DrawFrame(strip, dest, 0, 0, 2);
  const uint32_t p = dest.GetPixel(1, 1);
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 0x80, 1);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x7F, 1);

  // The same onto a 24-bit destination.
  TDIBmp rgb(8, 8, 24);
  Fill(rgb, 0x0000FF00u);
  DrawFrame(strip, rgb, 0, 0, 0);
  EXPECT_EQ(rgb.GetPixel(1, 1) & 0xFFFFFF, 0x00FF00u);
  DrawFrame(strip, rgb, 0, 0, 2);
  EXPECT_NEAR(static_cast<int>(rgb.GetPixel(1, 1) & 0xFF), 0x80, 1);
  EXPECT_NEAR(static_cast<int>((rgb.GetPixel(1, 1) >> 8) & 0xFF), 0x7F, 1);
}

TEST(DrawFrame, ClipsAtTheEdgesAndOffsets) {
  // The low byte is 0x40, 0x80 and 0xC0 for frames 0, 1 and 2.
  auto colour = [](int f) -> uint32_t { return 0xFF000000u | (0x40u * static_cast<uint32_t>(f + 1)); };
  for (auto mode : {TDIBmpDrawMode::dmNormal, TDIBmpDrawMode::dmAlphaBlend}) {
    for (int destBits : {24, 32}) {
      TDIBmp strip;
    MakeStrip(strip, 32, 3, colour);
      strip.SetDrawMode(mode);
      TDIBmp dest(6, 6, destBits);
      Fill(dest, 0);
      // Hanging off the top-left and the bottom-right corners.
      DrawFrame(strip, dest, -2, -1, 1);
      DrawFrame(strip, dest, 4, 4, 2);
      EXPECT_EQ(dest.GetPixel(0, 0) & 0xFF, 0x80u);
      EXPECT_EQ(dest.GetPixel(1, 1) & 0xFF, 0x80u);
      EXPECT_EQ(dest.GetPixel(2, 0) & 0xFF, 0u);
      EXPECT_EQ(dest.GetPixel(5, 5) & 0xFF, 0xC0u);
      // A clip rectangle limits the drawing.
      Fill(dest, 0);
      dest.SetClipRect(TRect{0, 0, 2, 6});
      DrawFrame(strip, dest, 0, 0, 0);
      EXPECT_EQ(dest.GetPixel(1, 0) & 0xFF, 0x40u);
      EXPECT_EQ(dest.GetPixel(2, 0) & 0xFF, 0u);
      dest.ResetClipRect();
      // Index -2 starts at column 2: half of frame 0, half of frame 1.
      Fill(dest, 0);
      // Strip columns 2 and 3 belong to frame 0 (0x40), and columns 4 and 5 to frame 1 (0x80).
      DrawFrame(strip, dest, 0, 0, -2);
      EXPECT_EQ(dest.GetPixel(1, 0) & 0xFF, 0x40u);
      EXPECT_EQ(dest.GetPixel(2, 0) & 0xFF, 0x80u);
      // A frame past the strip draws nothing.
      Fill(dest, 0);
      // ClampFrame would map 7 to 2, yet drawing this out-of-range index must leave the
      // destination as it was.
      DrawFrame(strip, dest, 0, 0, 7);
      EXPECT_EQ(dest.GetPixel(0, 0), 0u);
    }
  }
}

}  // namespace
}  // namespace capyra
