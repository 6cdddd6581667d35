#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointingDevice>
#include <QTouchEvent>
#include <memory>

#include "platform/QtDisplayMetrics.h"
#include "platform/QtTouchInput.h"

namespace capyra {
namespace {

TEST(XftDpi, ReadFromTheResourceText) {
  struct Case {
    const char* text;
    std::optional<int> dpi;
  } cases[] = {
      {"Xft.dpi:\t120\nXft.antialias:\t1\n", 120},
      {"Xcursor.size: 24\n*Xft.dpi: 144.4\n", 144},
      {"Xft.dpi: 96\nXft.dpi: 192\n", 192},  // the last one wins
      {"Xft.dpi: lots\n", std::nullopt},
      {"Xft.dpi: 0\n", std::nullopt},
      {"Xft.dpix: 120\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(XftDpiFromResources(c.text), c.dpi);
  }
}

TEST(QtTouch, EventPointsBecomeEngineInputs) {
  static int argc = 1;
  static char name[] = "capyra_tests_platform";
  static char* argv[] = {name, nullptr};
  // An application only for this test, gone afterwards (later suites make their own).
  std::unique_ptr<QGuiApplication> app;
  if (!qApp) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  QPointingDevice device("touch", 1, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                         QInputDevice::Capability::Position, 10, 0);
  QEventPoint down(3, QEventPoint::Pressed, QPointF(10, 20), QPointF(110.25, 220.5));
  QEventPoint up(4, QEventPoint::Released, QPointF(1, 2), QPointF(5, 6));
  QTouchEvent event(QEvent::TouchBegin, &device, Qt::NoModifier, {down, up});
  const std::vector<TTouchInput> in = TouchInputsFromEvent(event, 2.0);
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[0].Id, 3);
  EXPECT_EQ(in[0].Flags, kTouchDown | kTouchInRange | kTouchPrimary);
  EXPECT_EQ(in[0].X, 22050);  // 110.25 logical = 220.5 physical pixels, in hundredths
  EXPECT_EQ(in[0].Y, 44100);
  EXPECT_FALSE(in[0].SizeValid);
  EXPECT_EQ(in[1].Flags, kTouchUp);
}

}  // namespace
}  // namespace capyra
