#include <gtest/gtest.h>

#include <string>

#include "ui/TouchTools.h"

namespace capyra {
namespace {

// A control occupying a screen rectangle; it records what its handler saw.
class TFakeControl : public TTouchControl {
 public:
  explicit TFakeControl(TRect r) : rect(r) {}
  TPoint ScreenToClient(TPoint s) const override { return TPoint{s.X - rect.Left, s.Y - rect.Top}; }
  void TouchChanged(TTouchEngine& e) override {
    std::string call;
    for (int32_t i = 0; i < e.Count(); ++i) {
      const TTouchContact& c = e.Contact(i);
      EXPECT_EQ(c.Control, this);
      call += std::to_string(c.Id) + ((c.Flags & kTouchDown) ? "d" : (c.Flags & kTouchUp) ? "u" : "m") + "@" +
              std::to_string(c.X) + "," + std::to_string(c.Y) + " ";
    }
    calls.push_back(call);
  }
  TRect rect;
  std::vector<std::string> calls;
};

// Physical pixels are twice the logical ones.
class TFakeSurface : public TTouchSurface {
 public:
  TPoint PhysicalToLogical(TPoint p) const override { return TPoint{p.X / 2, p.Y / 2}; }
  TTouchControl* ControlAt(TPoint s) const override {
    for (TFakeControl* c : controls)
      if (c->rect.Contains(s.X, s.Y)) return c;
    return nullptr;
  }
  std::vector<TFakeControl*> controls;
};

TTouchInput In(int64_t id, uint32_t flags, int32_t x, int32_t y) { return TTouchInput{id, flags, x, y, 0, false, 0, 0}; }

TEST(TouchEngine, ContactsGroupByControlAndEndOnLift) {
  TFakeControl left(TRect{0, 0, 100, 100}), right(TRect{100, 0, 200, 100});
  TFakeSurface surface;
  surface.controls = {&left, &right};
  TTouchEngine engine;

  // Two fingers on the left control and one on the right, in mixed order; positions in
  // hundredths of a physical pixel (2 physical per logical).
  engine.HandleTouch(surface, {In(1, kTouchDown, 2025, 4000), In(2, kTouchDown, 30000, 2000),
                               In(3, kTouchDown, 6000, 6000)});
  ASSERT_EQ(engine.Records().size(), 3u);
  EXPECT_EQ(engine.Records()[0].Id, 1);
  EXPECT_EQ(engine.Records()[1].Id, 3);  // grouped with the other finger on the left
  EXPECT_EQ(engine.Records()[2].Id, 2);
  ASSERT_EQ(left.calls.size(), 1u);
  // 20.25 physical: integer 20 -> logical 10, the quarter pixel kept.
  EXPECT_EQ(left.calls[0], "1d@10.250000,20.000000 3d@30.000000,30.000000 ");
  ASSERT_EQ(right.calls.size(), 1u);
  EXPECT_EQ(right.calls[0], "2d@50.000000,10.000000 ");
  // The presses are moves from now on.
  for (const TTouchContact& c : engine.Records()) EXPECT_EQ(c.Flags & (kTouchDown | kTouchMove), kTouchMove);

  // Only finger 2 moves: only the right control hears of it.
  engine.HandleTouch(surface, {In(2, kTouchMove, 30200, 2000), In(1, kTouchMove, 2025, 4000)});
  EXPECT_EQ(left.calls.size(), 1u);
  ASSERT_EQ(right.calls.size(), 2u);
  EXPECT_EQ(right.calls[1], "2m@51.000000,10.000000 ");

  // Finger 1 lifts; its record goes after the flush.
  engine.HandleTouch(surface, {In(1, kTouchUp, 2025, 4000)});
  ASSERT_EQ(left.calls.size(), 2u);
  EXPECT_EQ(left.calls[1], "1u@10.250000,20.000000 3m@30.000000,30.000000 ");
  ASSERT_EQ(engine.Records().size(), 2u);
}

TEST(TouchEngine, PressMoveAndLiftInOneMessageKeepOneRecordUntilTheFlush) {
  TFakeControl box(TRect{0, 0, 100, 100});
  TFakeSurface surface;
  surface.controls = {&box};
  TTouchEngine engine;
  engine.HandleTouch(surface, {In(7, kTouchDown, 1000, 1000), In(7, kTouchMove, 1200, 1000),
                               In(7, kTouchUp, 1200, 1000)});
  ASSERT_EQ(box.calls.size(), 1u);
  EXPECT_EQ(box.calls[0], "7u@6.000000,5.000000 ");
  EXPECT_TRUE(engine.Records().empty());
}

TEST(TouchEngine, OffTargetPressesAndDestroyedControlsLeaveNoRecords) {
  TFakeControl box(TRect{0, 0, 10, 10});
  TFakeSurface surface;
  surface.controls = {&box};
  TTouchEngine engine;
  engine.HandleTouch(surface, {In(1, kTouchDown, 50000, 50000)});  // nothing there
  EXPECT_TRUE(engine.Records().empty());
  engine.HandleTouch(surface, {In(2, kTouchDown, 500, 500)});
  ASSERT_EQ(engine.Records().size(), 1u);
  engine.ControlDestroyed(&box);
  engine.HandleTouch(surface, {In(2, kTouchMove, 600, 500)});
  EXPECT_TRUE(engine.Records().empty());
  EXPECT_EQ(box.calls.size(), 1u);
  EXPECT_EQ(engine.LatestSurface(), &surface);
}

TEST(TouchCaps, DigitizerKindAndContacts) {
  struct Case {
    const char* name;
    std::vector<TInputDeviceInfo> devices;
    TDigitizerKind kind;
    int32_t contacts;
  } cases[] = {
      {"nothing", {}, TDigitizerKind::None, 0},
      {"pen", {{false, true, 0}}, TDigitizerKind::Pen, 0},
      {"touch screen of ten", {{false, true, 0}, {true, false, 10}}, TDigitizerKind::Touch, 10},
      {"touch screen without a count", {{true, false, 0}}, TDigitizerKind::Touch, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TTouchCaps caps = DetectTouchCaps(c.devices);
    EXPECT_EQ(caps.Kind, c.kind);
    EXPECT_EQ(caps.MaxContacts, c.contacts);
  }
}

}  // namespace
}  // namespace capyra
