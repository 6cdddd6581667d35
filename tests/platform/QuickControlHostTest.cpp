#include "platform/QtQuickControlHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "gfx/ops/PixelOps.h"
#include "ui/CommonQuickControls.h"
#include "ui/WPControl.h"

namespace capyra {
namespace {

// The About page's logo panel: a wallpaper-less panel filled with a colour, with a strip
// frame inside it, shown through the widget host.
TEST(QuickControlHost, PaintsTheRootsListIntoTheWidget) {
  static int argc = 1;
  static char name[] = "capyra_tests_platform";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  if (!qApp) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
  }
  if (!qobject_cast<QApplication*>(qApp)) GTEST_SKIP() << "a widget-less application runs";
  TWPControl panel;
  panel.SetPaintFlags(panel.PaintFlags() | pfPaintRoot);
  panel.Color = 0xFF204060;
  TDIBmp strip(20, 10, 32);
  FillRect(strip, TRect{0, 0, 10, 10}, 0xFFFF0000, 256);
  FillRect(strip, TRect{10, 0, 20, 10}, 0xFF00FF00, 256);
  strip.SetKVCount(2);
  TQuickBmpList logo;
  logo.SetBounds(TRect{30, 20, 40, 30});
  logo.SetParent(&panel);
  logo.SetGlyph(strip);
  logo.SetKVIndex(1);
  {
    TQtQuickControlHost host(panel);
    host.resize(100, 60);
    const QImage shot = host.grab().toImage();
    EXPECT_EQ(panel.Bounds(), (TRect{0, 0, 100, 60}));
    EXPECT_EQ(shot.pixel(5, 5) & 0xFFFFFF, 0x204060u);
    EXPECT_EQ(shot.pixel(35, 25) & 0xFFFFFF, 0x00FF00u);  // frame 1 of the strip
    logo.SetKVIndex(0);
    const QImage again = host.grab().toImage();
    EXPECT_EQ(again.pixel(35, 25) & 0xFFFFFF, 0xFF0000u);
  }
  panel.Invalidate();  // the host is gone: nothing to reach, nothing breaks
}

}  // namespace
}  // namespace capyra
