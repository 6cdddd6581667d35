// The painted framework form: its client area in the form colour or tiled from the
// wallpaper in line with the frame, and the frame itself, tiled or bevelled.
#include <gtest/gtest.h>

#include "gfx/ops/PixelOps.h"
#include "ui/WPControl.h"
#include "ui/WPFormPainting.h"
#include "ui/WallPaper.h"

namespace capyra {
namespace {

constexpr uint32_t kCorner = 0xFFFF0000, kEdge = 0xFF00FF00, kCentreA = 0xFF0000FF, kCentreB = 0xFF00FFFF;
constexpr uint32_t kUntouched = 0xFF123456;

// 6 x 6 cut by a border of 2: red corners, green edges, a centre of blue and cyan columns.
void NineTileWallpaper(TDIBmp& w) {
  w.CreateSize(6, 6, 32, true);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      const bool edgeX = x < 2 || x >= 4, edgeY = y < 2 || y >= 4;
      w.SetPixel(x, y, edgeX && edgeY ? kCorner : (edgeX || edgeY) ? kEdge : (x == 2 ? kCentreA : kCentreB));
    }
}

TEST(WPFormPainting, ClientAreaPlainOrTiledInLineWithTheFrame) {
  struct Case {
    const char* name;
    bool plain, wallpaper;
    TRect frame;
    uint32_t at00, at10;
  } cases[] = {
      {"plain option", true, true, {2, 2, 2, 2}, 0xFF808080, 0xFF808080},
      {"no wallpaper", false, false, {2, 2, 2, 2}, 0xFF808080, 0xFF808080},
      // The window corner takes the corner tile, so the client starts on the centre.
      {"wallpaper behind a 2-pixel frame", false, true, {2, 2, 2, 2}, kCentreA, kCentreB},
      {"wallpaper without a frame", false, true, {0, 0, 0, 0}, kCorner, kCorner},
      {"wallpaper behind a 1-pixel frame", false, true, {1, 1, 1, 1}, kCorner, kEdge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWPForm form;
    form.Options = c.plain ? wpPlainBackground : 0;
    if (c.wallpaper) NineTileWallpaper(form.WallPaper);
    form.Border = TRect{2, 2, 2, 2};
    form.Color = 0xFF808080;
    form.SetWindowBorder(c.frame);
    form.SetBounds(TRect{0, 0, 20, 16});
    int painted = 0;
    form.OnPaint = [&](TWPForm&) { ++painted; };
    TDIBmp client(20, 16, 32);
    form.PaintArea(client, TRect{0, 0, 20, 16});
    EXPECT_EQ(client.GetPixel(0, 0), c.at00);
    EXPECT_EQ(client.GetPixel(1, 0), c.at10);
    EXPECT_EQ(painted, 1);  // the form's own handler after the background
  }
}

TEST(WPFormPainting, FrameIsTiledOrBevelledAroundAnUntouchedClient) {
  TWPForm form;
  form.Color = 0xFF808080;
  form.SetWindowBorder(TRect{3, 3, 3, 3});
  form.Border = TRect{2, 2, 2, 2};
  const uint32_t light = BevelLight(0xFF808080), dark = BevelDark(0xFF808080);
  EXPECT_EQ(light, 0xFFC0C0C0u);
  EXPECT_EQ(dark, 0xFF404040u);
  struct Probe {
    int32_t x, y;
    uint32_t bevelled, tiled;
  } probes[] = {
      {0, 5, 0xFF000000, kEdge},       // the outer line / the left edge tile
      {1, 5, light, kEdge},            // lit left side
      {5, 1, light, kEdge},            // lit top
      {18, 5, dark, kEdge},            // shaded right side
      {5, 14, dark, kCentreB},         // shaded bottom / the centre tile above the bottom tiles
      {19, 15, 0xFF000000, kCorner},   // the outer line / the corner tile
      {10, 8, kUntouched, kUntouched}, // the client area
  };
  for (bool tiled : {false, true}) {
    SCOPED_TRACE(tiled ? "tiled" : "bevelled");
    if (tiled) NineTileWallpaper(form.WallPaper);
    TDIBmp window(20, 17, 32);
    FillRect(window, window.BoundsRect(), kUntouched, 256);
    form.PaintFrame(window);
    for (const Probe& p : probes) {
      SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
      EXPECT_EQ(window.GetPixel(p.x, p.y), tiled ? p.tiled : p.bevelled);
    }
  }
  // Without a border there is no frame to draw.
  form.SetWindowBorder(TRect{});
  TDIBmp bare(10, 10, 32);
  FillRect(bare, bare.BoundsRect(), kUntouched, 256);
  form.PaintFrame(bare);
  EXPECT_EQ(bare.GetPixel(0, 0), kUntouched);
}

// The panel control draws its frame with the same routine.
TEST(WPFormPainting, PanelFrameMatchesTheFormFrame) {
  TWPForm form;
  TWPControl panel;
  form.Color = panel.Color = 0xFF6080A0;
  form.SetWindowBorder(TRect{2, 3, 2, 1});
  panel.WindowBorder = TRect{2, 3, 2, 1};
  TDIBmp a(16, 12, 32), b(16, 12, 32);
  FillRect(a, a.BoundsRect(), kUntouched, 256);
  FillRect(b, b.BoundsRect(), kUntouched, 256);
  form.PaintFrame(a);
  panel.PaintFrame(b);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y)) << x << "," << y;
  EXPECT_EQ(a.GetPixel(1, 5), BevelLight(0xFF6080A0));
  EXPECT_EQ(a.GetPixel(5, 5), kUntouched);
}

}  // namespace
}  // namespace capyra
