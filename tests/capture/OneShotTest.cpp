/*
 * Checks TakeOneShot against TFakeScreen. It must return the whole virtual screen, the foreground
 * window or a given region as a 24-bit picture whose pixels match the painted desktop. A region
 * that reaches outside the screen must be refused with a message and with no copy requested.
 */
#include "capture/OneShot.h"

#include <gtest/gtest.h>

#include "FakeScreen.h"

namespace capyra {
namespace {

TEST(OneShot, TakesTheScreenTheWindowOrARegion) {
  struct Case {
    const char* name;
    TRect screen;
    bool window;
    bool hasRegion;
    TRect region;
    TRect expected;  // screen pixels of the picture
  };
  const Case cases[] = {
      {"whole screen", {0, 0, 320, 200}, false, false, {}, {0, 0, 320, 200}},
      {"window in front", {0, 0, 320, 200}, true, false, {}, {40, 30, 140, 90}},
      {"region", {0, 0, 320, 200}, false, true, {10, 20, 40, 60}, {10, 20, 40, 60}},
      {"region on a monitor left of the primary one", {-100, 0, 220, 200}, false, true, {-90, 5, -10, 25},
       {-90, 5, -10, 25}},
      {"region filling the screen", {0, 0, 320, 200}, false, true, {0, 0, 320, 200}, {0, 0, 320, 200}},
  };
  for (const Case& c : cases) {
    TFakeScreen fake;
    fake.screen = c.screen;
    // A window is always present here, so only shot.Window decides whether it is taken.
    fake.hasWindow = true;
    fake.window = TRect{40, 30, 140, 90};
    TOneShot shot;
    shot.Window = c.window;
    shot.HasRegion = c.hasRegion;
    // TScreenRegion takes left, top, width and height, converted from each case's rectangle. Cases
    // without a region pass an empty one.
    shot.Region = TScreenRegion{c.region.Left, c.region.Top, c.region.Width(), c.region.Height()};
    const TOneShotPicture p = TakeOneShot(fake, shot, false);
    ASSERT_TRUE(p.Picture) << c.name << ": " << p.Error;
    EXPECT_EQ(p.Picture->BitCount(), 24) << c.name;
    ASSERT_EQ(p.Picture->Width(), c.expected.Width()) << c.name;
    ASSERT_EQ(p.Picture->Height(), c.expected.Height()) << c.name;
    // The top-left, bottom-right and one inner pixel are compared with ScreenColor at the matching
    // screen point, so a wrong offset or a wrong source would show.
    for (const TPoint at : {TPoint{0, 0}, TPoint{c.expected.Width() - 1, c.expected.Height() - 1}, TPoint{3, 7}}) {
      EXPECT_EQ(p.Picture->GetPixel(at.X, at.Y) & 0xFFFFFF, ScreenColor(c.expected.Left + at.X, c.expected.Top + at.Y))
          << c.name << " at " << at.X << "," << at.Y;
    }
  }
}

TEST(OneShot, ARegionOutsideTheScreenIsRefused) {
  // Against the default 320×200 screen, these regions cross the right edge, cross the left edge,
  // and lie wholly outside.
  for (const TRect region : {TRect{300, 10, 340, 50}, TRect{-5, 0, 10, 10}, TRect{400, 300, 410, 310}}) {
    TFakeScreen fake;
    TOneShot shot;
    shot.HasRegion = true;
    shot.Region = TScreenRegion{region.Left, region.Top, region.Width(), region.Height()};
    const TOneShotPicture p = TakeOneShot(fake, shot, false);
    EXPECT_FALSE(p.Picture);
    EXPECT_NE(p.Error.find("not inside the screen (320x200 at 0,0)"), std::string::npos) << p.Error;
    EXPECT_TRUE(fake.copies.empty()) << "nothing is grabbed for a refused region";
  }
}

}  // namespace
}  // namespace capyra
