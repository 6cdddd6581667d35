#include "capture/ScreenGrab.h"

#include <gtest/gtest.h>

#include "FakeScreen.h"

namespace capyra {
namespace {

// A 3 x 3 opaque white pointer with its hot spot in the middle.
TPointerImage WhitePointer(TPoint at) {
  TPointerImage p;
  p.Width = p.Height = 3;
  p.HotX = p.HotY = 1;
  p.Position = at;
  p.Pixels.assign(9, 0xFFFFFFFFu);
  return p;
}

// A pixel of the 24-bit picture, checked against the 32-bit copy it was made from.
uint32_t Frozen(int32_t x, int32_t y) {
  TDIB* frozen = FreezeScreen();
  const uint32_t c = frozen->GetPixel(x, y) & 0xFFFFFF;
  EXPECT_EQ(ScreenCopy->GetPixel(x, y) & 0xFFFFFF, c) << "copy and frozen picture differ at " << x << "," << y;
  return c;
}

class ScreenGrabTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseScreenGrab(); }
  TFakeScreen fake;
};

TEST_F(ScreenGrabTest, WholeScreenIsCopiedInto24Bits) {
  GrabScreen(TCaptureMode::Screen, true, fake);
  ASSERT_TRUE(ScreenCopy);
  EXPECT_EQ(ScreenCopy->BitCount(), 32);
  EXPECT_FALSE(FrozenScreen) << "the 24-bit picture is made on demand";
  ASSERT_TRUE(FreezeScreen());
  EXPECT_EQ(FreezeScreen(), FrozenScreen.get()) << "made once";
  EXPECT_EQ(FrozenScreen->BitCount(), 24);
  EXPECT_EQ(FrozenScreen->Width(), 320);
  EXPECT_EQ(FrozenScreen->Height(), 200);
  EXPECT_EQ(DesktopOrigin, (TPoint{0, 0}));
  EXPECT_EQ(CaptureArea, (TRect{0, 0, 320, 200}));
  for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 199}, {319, 199}, {123, 45}}) {
    EXPECT_EQ(Frozen(x, y), ScreenColor(x, y)) << x << "," << y;
  }
}

TEST_F(ScreenGrabTest, MonitorLeftOfThePrimaryShiftsTheOriginAndThePointer) {
  fake.screen = TRect{-1920, 0, 1280, 1024};
  fake.pointerShowing = true;
  fake.pointer = WhitePointer(TPoint{-1000, 500});
  GrabScreen(TCaptureMode::Screen, true, fake);
  EXPECT_EQ(DesktopOrigin, (TPoint{-1920, 0}));
  EXPECT_EQ(ScreenCopy->Width(), 3200);
  EXPECT_EQ(Frozen(0, 0), ScreenColor(-1920, 0));
  // Drawn at pointer - hot spot - origin: centred on (920, 500).
  EXPECT_EQ(Frozen(920, 500), 0xFFFFFFu);
  EXPECT_EQ(Frozen(919, 499), 0xFFFFFFu);
  EXPECT_EQ(Frozen(918, 500), ScreenColor(-1002, 500));
}

TEST_F(ScreenGrabTest, WindowModeKeepsOnlyTheWindowAndBlackensTheRest) {
  fake.screen = TRect{0, 0, 1024, 768};
  fake.hasWindow = true;
  fake.window = MakeSizedRect(100, 100, 800, 600);
  GrabScreen(TCaptureMode::Window, false, fake);
  EXPECT_EQ(CaptureArea, (TRect{100, 100, 900, 700}));
  ASSERT_EQ(fake.copies.size(), 1u);
  EXPECT_EQ(fake.copies[0], (TRect{100, 100, 900, 700}));
  EXPECT_EQ(Frozen(100, 100), ScreenColor(100, 100));
  EXPECT_EQ(Frozen(899, 699), ScreenColor(899, 699));
  for (auto [x, y] : {std::pair{99, 100}, {100, 99}, {900, 699}, {899, 700}, {0, 0}, {1023, 767}}) {
    EXPECT_EQ(Frozen(x, y), 0u) << x << "," << y;
  }
}

TEST_F(ScreenGrabTest, WindowModeClipsAWindowReachingOffScreenAndDrawsThePointerOverBlack) {
  fake.hasWindow = true;
  fake.window = TRect{-50, 150, 100, 400};
  fake.pointerShowing = true;
  fake.pointer = WhitePointer(TPoint{300, 20});
  GrabScreen(TCaptureMode::Window, true, fake);
  EXPECT_EQ(CaptureArea, (TRect{0, 150, 100, 200}));
  EXPECT_EQ(Frozen(300, 20), 0xFFFFFFu);
  EXPECT_EQ(Frozen(300, 25), 0u);
}

TEST_F(ScreenGrabTest, WindowModeWithoutAWindowGrabsEverything) {
  GrabScreen(TCaptureMode::Window, false, fake);
  EXPECT_EQ(CaptureArea, (TRect{0, 0, 320, 200}));
  EXPECT_EQ(Frozen(5, 5), ScreenColor(5, 5));
}

TEST_F(ScreenGrabTest, PointerOnlyWhenAskedAndNeverInZoomMode) {
  fake.pointerShowing = true;
  fake.pointer = WhitePointer(TPoint{50, 50});
  const struct {
    TCaptureMode mode;
    bool capturePointer;
    bool drawn;
  } cases[] = {{TCaptureMode::Screen, true, true}, {TCaptureMode::Screen, false, false}, {TCaptureMode::Zoom, true, false}};
  for (const auto& c : cases) {
    GrabScreen(c.mode, c.capturePointer, fake);
    EXPECT_EQ(Frozen(50, 50) == 0xFFFFFFu, c.drawn) << "mode " << static_cast<int>(c.mode) << " pointer " << c.capturePointer;
  }
  fake.pointerShowing = false;
  GrabScreen(TCaptureMode::Screen, true, fake);
  EXPECT_EQ(Frozen(50, 50), ScreenColor(50, 50));
}

TEST_F(ScreenGrabTest, FailedCopyLeavesABlackPicture) {
  fake.failCopy = true;
  GrabScreen(TCaptureMode::Screen, false, fake);
  EXPECT_EQ(Frozen(0, 0), 0u);
  EXPECT_EQ(Frozen(200, 150), 0u);
}

TEST_F(ScreenGrabTest, NewGrabReplacesTheFrozenPictureAndReleaseFreesBoth) {
  GrabScreen(TCaptureMode::Screen, false, fake);
  EXPECT_EQ(Frozen(10, 10), ScreenColor(10, 10));
  fake.failCopy = true;
  GrabScreen(TCaptureMode::Screen, false, fake);
  EXPECT_EQ(Frozen(10, 10), 0u) << "a stale frozen picture survived the new grab";
  ReleaseScreenGrab();
  EXPECT_FALSE(ScreenCopy);
  EXPECT_EQ(FreezeScreen(), nullptr);
}

TEST_F(ScreenGrabTest, PointerReachingPastTheEdgeIsClipped) {
  fake.pointerShowing = true;
  fake.pointer = WhitePointer(TPoint{319, 199});
  GrabScreen(TCaptureMode::Screen, true, fake);
  EXPECT_EQ(Frozen(319, 199), 0xFFFFFFu);
  EXPECT_EQ(Frozen(318, 198), 0xFFFFFFu);
}

}  // namespace
}  // namespace capyra

namespace capyra {
namespace {

// A screen that can hand its picture over in its own memory, as shared memory does.
class TInPlaceScreen : public TFakeScreen {
 public:
  std::unique_ptr<TDIB> GrabInPlace(const TRect& s) override {
    inPlaceGrabs.push_back(s);
    if (refuseInPlace) return nullptr;
    memory.assign(static_cast<size_t>(s.Width()) * s.Height(), 0);
    for (int32_t y = 0; y < s.Height(); ++y)
      for (int32_t x = 0; x < s.Width(); ++x)
        memory[static_cast<size_t>(y) * s.Width() + x] = ScreenColor(s.Left + x, s.Top + y);
    auto b = std::make_unique<TDIB>();
    b->TakeStore(TDIBSharedImage::CreateExternal(s.Width(), s.Height(), 32, reinterpret_cast<uint8_t*>(memory.data()),
                                                 [this] { ++handedBack; }));
    return b;
  }
  std::vector<uint32_t> memory;
  std::vector<TRect> inPlaceGrabs;
  bool refuseInPlace = false;
  int handedBack = 0;
};

TEST(ScreenGrabInPlace, WholeScreenIsUsedWhereItArrivesWithThePointerDrawnIntoIt) {
  TInPlaceScreen screen;
  screen.screen = TRect{-100, 0, 220, 200};
  screen.pointerShowing = true;
  screen.pointer = WhitePointer(TPoint{0, 50});
  GrabScreen(TCaptureMode::Screen, true, screen);
  ASSERT_EQ(screen.inPlaceGrabs.size(), 1u);
  EXPECT_EQ(screen.inPlaceGrabs[0], (TRect{-100, 0, 220, 200}));
  EXPECT_TRUE(screen.copies.empty()) << "nothing copied when the picture can be used in place";
  EXPECT_EQ(ScreenCopy->Bits(), reinterpret_cast<uint8_t*>(screen.memory.data()));
  EXPECT_EQ(Frozen(100, 50), 0xFFFFFFu);
  EXPECT_EQ(Frozen(5, 5), ScreenColor(-95, 5));
  // A second grab gives the first picture's memory back before it asks for the next.
  screen.refuseInPlace = true;
  GrabScreen(TCaptureMode::Screen, false, screen);
  EXPECT_EQ(screen.handedBack, 1);
  ASSERT_EQ(screen.copies.size(), 1u) << "refused: copied instead";
  EXPECT_EQ(Frozen(5, 5), ScreenColor(-95, 5));
  ReleaseScreenGrab();
}

TEST(ScreenGrabInPlace, WindowModeAlwaysCopies) {
  TInPlaceScreen screen;
  screen.hasWindow = true;
  screen.window = MakeSizedRect(10, 10, 50, 50);
  GrabScreen(TCaptureMode::Window, false, screen);
  EXPECT_TRUE(screen.inPlaceGrabs.empty());
  EXPECT_EQ(screen.copies.size(), 1u);
  EXPECT_EQ(Frozen(0, 0), 0u);
  ReleaseScreenGrab();
  EXPECT_EQ(screen.handedBack, 0);
}

}  // namespace
}  // namespace capyra
