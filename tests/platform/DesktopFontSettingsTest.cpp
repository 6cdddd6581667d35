// The desktop's font settings as the text engine receives them.
#include <gtest/gtest.h>

#include "platform/DesktopFontSettings.h"

namespace capyra {
namespace {

TEST(DesktopFontSettingsTest, XftResourcesChooseTheSmoothing) {
  struct Case {
    const char* resources;
    bool greyscale, bgr;
    double gamma;
  };
  const Case cases[] = {
      {"", false, false, 1.4},
      {"Xft.rgba:\trgb\n", false, false, 1.4},
      {"Xft.rgba:\tbgr\nXft.dpi:\t96\n", false, true, 1.4},
      {"Xft.rgba: none", true, false, 1.4},
      {"Xft.rgba:\tvrgb\n", true, false, 1.4},
      {"Xft.antialias:\t0\nXft.rgba:\trgb\n", true, false, 1.4},
      {"Xft.antialias:\ttrue\nXft.rgba:\tBGR\r\n", false, true, 1.4},
      {"Xft.gamma:\t1.8\n", false, false, 1.8},
      {"Xft.gamma:\t9\n", false, false, 2.2},
      {"Xft.gamma:\t0\n", false, false, 1.4},
      {"Xft.gamma:\tabc\nXft.rgba:\tsideways\n*foreground: black\nnonsense\n", false, false, 1.4},
  };
  for (const Case& c : cases) {
    const TFontSmoothing s = ApplyXftResources(c.resources, TFontSmoothing{});
    EXPECT_EQ(s.Greyscale, c.greyscale) << c.resources;
    EXPECT_EQ(s.Bgr, c.bgr) << c.resources;
    EXPECT_DOUBLE_EQ(s.Gamma, c.gamma) << c.resources;
  }
}

TEST(DesktopFontSettingsTest, ResourcesOverrideWhatCameBefore) {
  TFontSmoothing base;
  base.Greyscale = true;
  base.Gamma = 2.0;
  const TFontSmoothing s = ApplyXftResources("Xft.rgba: rgb\n", base);
  EXPECT_FALSE(s.Greyscale);
  EXPECT_DOUBLE_EQ(s.Gamma, 2.0);
}

TEST(DesktopFontSettingsTest, NoDesktopGivesTheDefaults) {
  const TFontSmoothing fromFontconfig = ApplyFontconfigDefaults(TFontSmoothing{});
  const TFontSmoothing s = ReadDesktopFontSmoothing(nullptr, 0);
  EXPECT_EQ(s.Greyscale, fromFontconfig.Greyscale);
  EXPECT_EQ(s.Bgr, fromFontconfig.Bgr);
  EXPECT_DOUBLE_EQ(s.Gamma, 1.4);
}

}  // namespace
}  // namespace capyra
