#include "platform/wayland/TouchFingers.h"

#include <gtest/gtest.h>

namespace capyra {
namespace {

std::vector<TPoint> Places(const TTouchFingers& f) {
  std::vector<TPoint> places;
  for (const TTouchPoint& p : f.Points()) places.push_back(p.Position);
  return places;
}

// Each finger keeps the surface it went down on: a second output at x 1920 shown at scale
// 2, the first at scale 1.
TEST(TouchFingers, EachFingerMapsThroughTheSurfaceItWentDownOn) {
  TTouchFingers fingers;
  fingers.Down(7, TPoint{1920, 0}, 2.0, 10.5, 20.25);
  fingers.Down(3, TPoint{0, 0}, 1.0, 100, 50);
  EXPECT_EQ(Places(fingers), (std::vector<TPoint>{{1941, 41}, {100, 50}}));
  fingers.Move(7, 11, 20);  // still through its own surface, though the other is scale 1
  fingers.Move(9, 500, 500);  // not one of ours
  EXPECT_EQ(Places(fingers), (std::vector<TPoint>{{1942, 40}, {100, 50}}));
  fingers.Up(7);
  fingers.Down(7, TPoint{0, 0}, 1.0, 5, 5);  // the id again, a new finger, last
  fingers.Down(3, TPoint{0, 0}, 1.0, 60, 60);  // a repeated down replaces, never doubles
  ASSERT_EQ(fingers.Points().size(), 2u);
  EXPECT_EQ(fingers.Points()[0].Id, 7);
  EXPECT_EQ(Places(fingers), (std::vector<TPoint>{{5, 5}, {60, 60}}));
  fingers.Clear();
  EXPECT_TRUE(fingers.Points().empty());
}

// Two fingers spreading on a scale-2 surface pinch in picture pixels: the gestures see the
// distance the picture sees.
TEST(TouchFingers, APinchOnAScaledSurfaceIsMeasuredInPicturePixels) {
  TTouchFingers fingers;
  TTouchGestures gestures;
  fingers.Down(1, TPoint{0, 0}, 2.0, 100, 100);
  gestures.Update(fingers.Points(), 0);
  fingers.Down(2, TPoint{0, 0}, 2.0, 150, 100);
  gestures.Update(fingers.Points(), 10);
  fingers.Move(2, 200, 100);
  const std::vector<TTouchAction> actions = gestures.Update(fingers.Points(), 60);
  const TTouchAction* pinch = nullptr;
  for (const TTouchAction& a : actions) {
    if (a.Kind == TTouchAction::TKind::Gesture && a.Gesture.Kind == TGestureKind::Zoom) pinch = &a;
  }
  ASSERT_NE(pinch, nullptr) << "no pinch";
  EXPECT_EQ(pinch->Gesture.Distance, 200);  // 100 surface units at scale 2
}

}  // namespace
}  // namespace capyra
