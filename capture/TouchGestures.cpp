#include "capture/TouchGestures.h"

#include <cmath>
#include <cstdlib>

namespace capyra {

namespace {
int32_t Distance(TPoint a, TPoint b) {
  return RoundEven(std::hypot(static_cast<double>(a.X - b.X), static_cast<double>(a.Y - b.Y)));
}
TPoint Centre(TPoint a, TPoint b) { return TPoint{(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }

TTouchAction Pointer(TTouchAction::TKind kind, TPoint p) {
  TTouchAction a;
  a.Kind = kind;
  a.Position = p;
  return a;
}

TTouchAction Gesture(TGestureKind kind, TPoint location, bool begin, bool end, int32_t distance,
                     TPoint tap = TPoint{}) {
  TTouchAction a;
  a.Kind = TTouchAction::TKind::Gesture;
  a.Gesture = TGestureEvent{kind, location, begin, end, distance, tap};
  return a;
}
}  // namespace

const TTouchPoint* TTouchGestures::Find(const std::vector<TTouchPoint>& down, int32_t id) {
  for (const TTouchPoint& p : down) {
    if (p.Id == id) return &p;
  }
  return nullptr;
}

void TTouchGestures::StartTwoFingers(const TTouchPoint& a, const TTouchPoint& b, int64_t ms) {
  state_ = TState::TwoFingers;
  first_ = a.Id;
  second_ = b.Id;
  firstPos_ = a.Position;
  secondPos_ = b.Position;
  centreStart_ = centre_ = Centre(a.Position, b.Position);
  distanceStart_ = distance_ = Distance(a.Position, b.Position);
  secondMs_ = ms;
  movedApart_ = false;
}

std::vector<TTouchAction> TTouchGestures::Update(const std::vector<TTouchPoint>& down, int64_t ms) {
  using K = TTouchAction::TKind;
  std::vector<TTouchAction> out;
  switch (state_) {
    case TState::Idle:
      if (down.empty()) break;
      if (down.size() >= 2) {
        StartTwoFingers(down[0], down[1], ms);
        break;
      }
      state_ = TState::Pending;
      first_ = down[0].Id;
      start_ = last_ = down[0].Position;
      startMs_ = ms;
      break;

    case TState::Pending: {
      const TTouchPoint* p = Find(down, first_);
      if (!p) {
        // Lifted before anything else happened: a tap, a click where it touched.
        out.push_back(Pointer(K::Press, start_));
        out.push_back(Pointer(K::Release, start_));
        state_ = down.empty() ? TState::Idle : TState::Finished;
        break;
      }
      if (down.size() >= 2) {
        StartTwoFingers(*p, down[0].Id == first_ ? down[1] : down[0], ms);
        break;
      }
      last_ = p->Position;
      if (Distance(p->Position, start_) > kDragSlop || ms - startMs_ > kHoldMs) {
        out.push_back(Pointer(K::Press, start_));
        out.push_back(Pointer(K::Move, p->Position));
        state_ = TState::Drag;
      }
      break;
    }

    case TState::Drag: {
      const TTouchPoint* p = Find(down, first_);
      if (!p) {
        out.push_back(Pointer(K::Release, last_));
        state_ = down.empty() ? TState::Idle : TState::Finished;
      } else if (!(p->Position == last_)) {
        last_ = p->Position;
        out.push_back(Pointer(K::Move, last_));
      }
      break;
    }

    case TState::TwoFingers: {
      const TTouchPoint* a = Find(down, first_);
      const TTouchPoint* b = Find(down, second_);
      if (a && b) {
        firstPos_ = a->Position;
        secondPos_ = b->Position;
        centre_ = Centre(firstPos_, secondPos_);
        distance_ = Distance(firstPos_, secondPos_);
        if (std::abs(distance_ - distanceStart_) > kPinchSlop || Distance(centre_, centreStart_) > kPinchSlop) {
          out.push_back(Gesture(TGestureKind::Zoom, centreStart_, true, false, distanceStart_));
          out.push_back(Gesture(TGestureKind::Zoom, centre_, false, false, distance_));
          state_ = TState::Pinch;
        }
        break;
      }
      const bool quick = ms - secondMs_ <= kTapMs;
      if (quick && a && !b) {
        // The first finger holds, the second tapped.
        out.push_back(Gesture(TGestureKind::PressAndTap, firstPos_, true, false, 0, secondPos_));
        out.push_back(Gesture(TGestureKind::PressAndTap, firstPos_, false, true, 0, secondPos_));
      } else if (quick && !a && !b) {
        out.push_back(Gesture(TGestureKind::TwoFingerTap, centre_, true, true, distance_));
      }
      state_ = down.empty() ? TState::Idle : TState::Finished;
      break;
    }

    case TState::Pinch: {
      const TTouchPoint* a = Find(down, first_);
      const TTouchPoint* b = Find(down, second_);
      if (a && b) {
        centre_ = Centre(a->Position, b->Position);
        distance_ = Distance(a->Position, b->Position);
        out.push_back(Gesture(TGestureKind::Zoom, centre_, false, false, distance_));
      } else {
        out.push_back(Gesture(TGestureKind::Zoom, centre_, false, true, distance_));
        state_ = down.empty() ? TState::Idle : TState::Finished;
      }
      break;
    }

    case TState::Finished:
      if (down.empty()) state_ = TState::Idle;
      break;
  }
  return out;
}

void TTouchGestures::Deliver(const std::vector<TTouchAction>& actions, TOverlayInput& input) {
  for (const TTouchAction& a : actions) {
    switch (a.Kind) {
      case TTouchAction::TKind::Press: input.MouseDown(TMouseButton::Left, kTouchInput, a.Position.X, a.Position.Y); break;
      case TTouchAction::TKind::Move: input.MouseMove(kTouchInput, a.Position.X, a.Position.Y); break;
      case TTouchAction::TKind::Release: input.MouseUp(TMouseButton::Left, kTouchInput, a.Position.X, a.Position.Y); break;
      case TTouchAction::TKind::Gesture: input.Gesture(a.Gesture); break;
    }
  }
}

}  // namespace capyra
