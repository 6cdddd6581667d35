#pragma once
// The open overlay's behaviour: mouse, keys, wheel and touch gestures as handlers of
// plain events, the zoom of the magnifier and the colour sample. Main thread; the
// desktop layer translates its events into these calls.
#include <cstdint>
#include <string>

#include "capture/OverlayDesk.h"
#include "capture/OverlayState.h"

namespace capyra {

enum class TMouseButton { Left, Right, Middle, Other };

// Shift-state bits of the handlers' events.
enum : uint32_t {
  kShiftHeld = 1,
  kCtrlHeld = 2,
  kAltHeld = 4,
  kTouchInput = 8,   // the event comes from a finger or a pen
  kDoubleClick = 16, // the press is the second of a double-click
};

// The keys the overlay knows, as virtual-key codes (the program's stored key form).
namespace overlay_keys {
constexpr uint32_t Back = 0x08, Return = 0x0D, Escape = 0x1B, Space = 0x20, PageUp = 0x21, PageDown = 0x22,
                   End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Delete = 0x2E,
                   Numpad1 = 0x61, Numpad3 = 0x63, Numpad7 = 0x67, Numpad9 = 0x69, Add = 0x6B, Subtract = 0x6D;
}  // namespace overlay_keys

enum class TGestureKind { Zoom, TwoFingerTap, PressAndTap, Other };

struct TGestureEvent {
  TGestureKind Kind = TGestureKind::Other;
  TPoint Location;     // client coordinates
  bool Begin = false, End = false;
  int32_t Distance = 0;  // pinch: the distance between the fingers
  TPoint TapLocation;  // press-and-tap: where the second finger tapped (client)
};

// Six upper-case hexadecimal digits of a platform colour 0x00BBGGRR, blue first.
std::string SampleColorText(uint32_t color);

class TOverlayInput {
 public:
  TOverlayInput(TOverlayState& state, TOverlayDesk& desk) : s_(state), desk_(desk) {}

  void MouseDown(TMouseButton button, uint32_t shift, int32_t x, int32_t y);
  void MouseMove(uint32_t shift, int32_t x, int32_t y);
  void MouseUp(TMouseButton button, uint32_t shift, int32_t x, int32_t y);
  void KeyDown(uint32_t key, uint32_t shift);
  void MouseWheel(uint32_t shift, int32_t wheelDelta);
  // Whether the gesture was handled.
  bool Gesture(const TGestureEvent& g);

  // Zooms to round(Zoom) clamped to 1..32. Anchor (client coordinates), or the pointer
  // when null, keeps the picture point under it in place; CentreOnMonitor (without an
  // anchor) brings that point to the centre of the pointer's monitor and moves the
  // pointer there. Where the pointer cannot be read yet (a Wayland overlay before the
  // pointer has entered it), such a zoom waits for the pointer's first move.
  void SetZoom(bool centreOnMonitor, const TPoint* anchor, double zoom);

  // The colour sample: recomputes the mean colour when the clipped rectangle changed.
  void UpdateSample();
  // A new colour is shown and put on the clipboard; the same colour again changes nothing.
  void SetSampleColor(uint32_t color);
  // Adds D to the corners (x1, y1, x2, y2) of an existing sample.
  void MoveSampleEdges(int32_t d1, int32_t d2, int32_t d3, int32_t d4);

 private:
  TPoint ClientPointer(bool& readable);

  TOverlayState& s_;
  TOverlayDesk& desk_;
  bool pressAndTap_ = false;  // a press-and-tap that began idle is under way
  double zoomAtPointer_ = 0;  // a zoom centred on the pointer, waiting for it to be known
};

}  // namespace capyra
