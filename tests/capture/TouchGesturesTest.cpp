#include "capture/TouchGestures.h"

#include <gtest/gtest.h>

#include <sstream>

#include "FakeOverlayDesk.h"

namespace capyra {
namespace {

struct TStep {
  int64_t ms;
  std::vector<TTouchPoint> down;
};

std::string Describe(const TTouchAction& a) {
  std::ostringstream s;
  switch (a.Kind) {
    case TTouchAction::TKind::Press: s << "press"; break;
    case TTouchAction::TKind::Move: s << "move"; break;
    case TTouchAction::TKind::Release: s << "release"; break;
    case TTouchAction::TKind::Gesture: {
      const TGestureEvent& g = a.Gesture;
      s << (g.Kind == TGestureKind::Zoom ? "zoom" : g.Kind == TGestureKind::TwoFingerTap ? "twotap" : "presstap");
      if (g.Begin) s << "+begin";
      if (g.End) s << "+end";
      if (g.Kind == TGestureKind::Zoom) s << " d" << g.Distance;
      if (g.Kind == TGestureKind::PressAndTap) s << " tap" << g.TapLocation.X << "," << g.TapLocation.Y;
      s << " ";
      break;
    }
  }
  s << a.Position.X << "," << a.Position.Y;
  return s.str();
}

std::string ActionsOf(const std::vector<TStep>& steps) {
  TTouchGestures g;
  std::string all;
  for (const TStep& st : steps) {
    for (const TTouchAction& a : g.Update(st.down, st.ms)) {
      if (!all.empty()) all += " | ";
      // Gestures report their location, pointer actions their position.
      if (a.Kind == TTouchAction::TKind::Gesture) {
        TTouchAction shown = a;
        shown.Position = a.Gesture.Location;
        all += Describe(shown);
      } else {
        all += Describe(a);
      }
    }
  }
  return all;
}

TEST(TouchGestures, RecognisesTheFingerPatterns) {
  const TPoint a{100, 100}, b{200, 100};
  const struct {
    const char* what;
    std::vector<TStep> steps;
    std::string actions;
  } cases[] = {
      {"a tap clicks", {{0, {{1, a}}}, {50, {}}}, "press100,100 | release100,100"},
      {"a drag draws",
       {{0, {{1, a}}}, {16, {{1, {130, 100}}}}, {32, {{1, {160, 110}}}}, {48, {}}},
       "press100,100 | move130,100 | move160,110 | release160,110"},
      {"a finger held still starts the drag after a while",
       {{0, {{1, a}}}, {100, {{1, {102, 100}}}}, {200, {{1, {104, 100}}}}, {220, {}}},
       "press100,100 | move104,100 | release104,100"},
      {"a pinch zooms",
       {{0, {{1, a}}}, {20, {{1, a}, {2, b}}}, {40, {{1, {90, 100}}, {2, {210, 100}}}},
        {60, {{1, {50, 100}}, {2, {250, 100}}}}, {80, {{2, {250, 100}}}}, {90, {}}},
       "zoom+begin d100 150,100 | zoom d120 150,100 | zoom d200 150,100 | zoom+end d200 150,100"},
      {"two fingers tapping together", {{0, {{1, a}, {2, b}}}, {100, {}}}, "twotap+begin+end 150,100"},
      {"one finger holds while the other taps",
       {{0, {{1, a}}}, {50, {{1, a}, {2, {150, 120}}}}, {120, {{1, a}}}, {300, {}}},
       "presstap+begin tap150,120 100,100 | presstap+end tap150,120 100,100"},
      {"two fingers resting too long do nothing", {{0, {{1, a}, {2, b}}}, {400, {}}}, ""},
      {"a third finger during a drag is ignored",
       {{0, {{1, a}}}, {16, {{1, {140, 100}}}}, {32, {{1, {150, 100}}, {2, b}}}, {48, {{2, b}}}, {60, {}}},
       "press100,100 | move140,100 | move150,100 | release150,100"},
  };
  for (const auto& c : cases) EXPECT_EQ(ActionsOf(c.steps), c.actions) << c.what;
}

TEST(TouchGestures, DrivesTheOverlay) {
  TOverlayState s;
  s.FrozenWidth = 800;
  s.FrozenHeight = 600;
  TFakeOverlayDesk desk;
  TOverlayInput input(s, desk);
  TTouchGestures g;
  // A finger drags: an annotation, not a selection.
  TTouchGestures::Deliver(g.Update({{1, {100, 100}}}, 0), input);
  TTouchGestures::Deliver(g.Update({{1, {150, 100}}}, 16), input);
  TTouchGestures::Deliver(g.Update({}, 32), input);
  {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    EXPECT_EQ(s.Strokes.size(), 2u);
  }
  EXPECT_EQ(desk.commits, 0);
  // Fingers 256 pixels further apart at zoom 2 give zoom 8.
  s.TargetZoom.store(2);
  TTouchGestures::Deliver(g.Update({{1, {300, 300}}, {2, {400, 300}}}, 100), input);
  TTouchGestures::Deliver(g.Update({{1, {172, 300}}, {2, {528, 300}}}, 120), input);
  TTouchGestures::Deliver(g.Update({}, 140), input);
  EXPECT_EQ(s.TargetZoom.load(), 8.0);
  EXPECT_EQ(s.DragState, TDragState::Idle);
}

}  // namespace
}  // namespace capyra
