#pragma once
// Turns the touch points of a touch screen into the overlay's input: one finger draws
// like the mouse (with the touch flag), two fingers pinch to zoom, tap together, or one
// holds while the other taps (press-and-tap).
#include <cstdint>
#include <vector>

#include "capture/OverlayInput.h"

namespace capyra {

struct TTouchPoint {
  int32_t Id = 0;
  TPoint Position;  // client coordinates
};

struct TTouchAction {
  enum class TKind { Press, Move, Release, Gesture };
  TKind Kind = TKind::Move;
  TPoint Position;        // Press, Move, Release
  TGestureEvent Gesture;  // Gesture
};

class TTouchGestures {
 public:
  // A finger that moves this far, or stays down this long, before a second one comes
  // starts a one-finger drag.
  static constexpr int32_t kDragSlop = 10;
  static constexpr int64_t kHoldMs = 150;
  // Two fingers lifted within this time of the second one's arrival are a tap.
  static constexpr int64_t kTapMs = 250;
  // Fingers that change their distance or move their centre this far pinch.
  static constexpr int32_t kPinchSlop = 16;

  // One touch event: the points held down after it, and its time in milliseconds.
  std::vector<TTouchAction> Update(const std::vector<TTouchPoint>& down, int64_t ms);
  // Passes the actions to the overlay's handlers.
  static void Deliver(const std::vector<TTouchAction>& actions, TOverlayInput& input);

 private:
  enum class TState { Idle, Pending, Drag, TwoFingers, Pinch, Finished };

  static const TTouchPoint* Find(const std::vector<TTouchPoint>& down, int32_t id);
  void StartTwoFingers(const TTouchPoint& a, const TTouchPoint& b, int64_t ms);

  TState state_ = TState::Idle;
  int32_t first_ = 0, second_ = 0;
  TPoint start_, last_;
  TPoint firstPos_, secondPos_;
  TPoint centreStart_, centre_;
  int32_t distanceStart_ = 0, distance_ = 0;
  int64_t startMs_ = 0, secondMs_ = 0;
  bool movedApart_ = false;
};

}  // namespace capyra
