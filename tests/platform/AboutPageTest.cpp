// The About page's logo of the real main window, on Qt's offscreen platform: a panel of the
// framework's controls showing the mascot over the button-face colour, with the up-arrow
// cursor of a link.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <memory>

#include "app/CapyraMainForm.h"
#include "tests/platform/OffscreenApplication.h"
#include "tests/util/TempFolder.h"

namespace capyra {
namespace {

TEST(AboutPage, LogoPanelShowsTheMascotOverTheButtonFaceColour) {
  testing::EnsureOffscreenApplication();
  testing::TempFolder dir;
  ::setenv("HOME", dir.Path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
  auto form = std::make_unique<TCapyraMainForm>();

  auto* host = form->findChild<TQtQuickControlHost*>(QStringLiteral("LogoPanel"));
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host, form->LogoPanelHost);
  EXPECT_EQ(host->cursor().shape(), Qt::UpArrowCursor);
  // The logo takes one frame of its strip at (0, 0); the panel is that size.
  EXPECT_EQ(form->LogoBmpList.Bounds(), (TRect{0, 0, 92, 112}));
  EXPECT_EQ(host->size(), QSize(92, 112));
  EXPECT_TRUE(form->LogoBmpList.PaintFlags() & pfTransparent);
  EXPECT_EQ(form->LogoBmpList.Parent(), &form->LogoPanel);

  const QImage shot = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb face = form->palette().color(QPalette::Button).rgb() & 0xFFFFFF;
  // Around the mascot its transparent pixels show the panel; on its body the fur does.
  EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFF, face);
  EXPECT_EQ(shot.pixel(89, 2) & 0xFFFFFF, face);
  EXPECT_NE(shot.pixel(45, 85) & 0xFFFFFF, face);
  // Every click on it lands on the logo, the link.
  EXPECT_EQ(form->LogoPanel.ControlAt(TPoint{45, 85}), &form->LogoBmpList);
  form.reset();  // the host goes before the controls it shows
}

}  // namespace
}  // namespace capyra
