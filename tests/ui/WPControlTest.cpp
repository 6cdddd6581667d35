#include <gtest/gtest.h>

#include "gfx/ops/PixelOps.h"
#include "ui/WPControl.h"

namespace capyra {
namespace {

constexpr uint32_t kCorner = 0xFFFF0000, kEdge = 0xFF00FF00, kCentreA = 0xFF0000FF, kCentreB = 0xFF00FFFF;

// 6 x 6 with a border of 2: red corners, green edges, a 2 x 2 centre of blue and cyan
// columns, so that repetition and stretching tell apart.
void NineTileWallpaper(TDIBmp& w, int32_t bits) {
  w.CreateSize(6, 6, bits, true);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      const bool edgeX = x < 2 || x >= 4, edgeY = y < 2 || y >= 4;
      w.SetPixel(x, y, edgeX && edgeY ? kCorner : (edgeX || edgeY) ? kEdge : (x == 2 ? kCentreA : kCentreB));
    }
}

class TRootPanel : public TQuickWinControl {
 public:
  TRootPanel() {
    SetPaintFlags(PaintFlags() | pfPaintRoot);
    SetBounds(TRect{0, 0, 40, 30});
  }
  void Paint() override { FillRect(*Canvas().DIB, TRect{0, 0, 40, 30}, 0xFF000000, 256); }
};

TEST(WPControl, WallpaperTilesNineWays) {
  for (int32_t bits : {24, 32}) {
    SCOPED_TRACE(bits);
    TRootPanel root;
    TWPControl panel;
    panel.SetBounds(TRect{5, 5, 19, 15});  // 14 x 10
    panel.SetParent(&root);
    NineTileWallpaper(panel.WallPaper, bits);
    panel.Border = TRect{2, 2, 2, 2};
    TDIBmp bmp(40, 30, 32);
    root.PaintArea(bmp, TRect{0, 0, 40, 30});
    auto at = [&](int32_t x, int32_t y) { return bmp.GetPixel(5 + x, 5 + y) | 0xFF000000u; };
    EXPECT_EQ(at(0, 0), kCorner);
    EXPECT_EQ(at(13, 9), kCorner);
    EXPECT_EQ(at(12, 0), kCorner);
    EXPECT_EQ(at(11, 0), kEdge);
    EXPECT_EQ(at(6, 9), kEdge);
    EXPECT_EQ(at(0, 5), kEdge);
    // The centre repeats every two pixels instead of stretching.
    EXPECT_EQ(at(2, 4), kCentreA);
    EXPECT_EQ(at(3, 4), kCentreB);
    EXPECT_EQ(at(10, 7), kCentreA);
    EXPECT_EQ(at(11, 7), kCentreB);
    EXPECT_EQ(bmp.GetPixel(4, 4), 0xFF000000u);  // nothing outside the panel
  }
}

TEST(WPControl, WindowBorderShiftsTheTiling) {
  TRootPanel root;
  TWPControl panel;
  panel.SetBounds(TRect{5, 5, 19, 15});
  panel.SetParent(&root);
  NineTileWallpaper(panel.WallPaper, 32);
  panel.Border = TRect{2, 2, 2, 2};
  panel.WindowBorder = TRect{2, 2, 2, 2};  // the corners and edges fall on the frame
  TDIBmp bmp(40, 30, 32);
  root.PaintArea(bmp, TRect{0, 0, 40, 30});
  EXPECT_EQ(bmp.GetPixel(5, 5), kCentreA);
  EXPECT_EQ(bmp.GetPixel(6, 5), kCentreB);
}

TEST(WPControl, FillWithoutWallpaperAndPaintEvent) {
  TRootPanel root;
  TWPControl panel;
  panel.SetBounds(TRect{0, 0, 10, 10});
  panel.SetParent(&root);
  panel.Color = 0xFFFFFFFF;
  panel.FillAlpha = 128;
  panel.SetPaintFlags(panel.PaintFlags() | pfTransparent);  // the root shows under the fill
  TDIBmp bmp(40, 30, 32);
  root.PaintArea(bmp, TRect{0, 0, 40, 30});
  EXPECT_NEAR(static_cast<int32_t>(bmp.GetPixel(5, 5) & 0xFF), 128, 1);
  int painted = 0;
  panel.OnPaint = [&](TWPControl&) { ++painted; };
  root.PaintArea(bmp, TRect{0, 0, 40, 30});
  EXPECT_EQ(painted, 1);
  panel.Border = TRect{4, 4, 4, 4};
  panel.ScaleBy(3, 2);
  EXPECT_EQ(panel.Border, (TRect{6, 6, 6, 6}));
}

}  // namespace
}  // namespace capyra
