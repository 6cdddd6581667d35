/*
 * Turns the overlay's mouse, key, wheel and gesture events into changes of the shared
 * TOverlayState and calls on the desk. Pointer input takes one of two paths. With MagnifiedInput
 * it pans, samples colours or zooms. Otherwise a press starts the selection (stroke 0) or a new
 * annotation stroke under StrokeLock. A press sets DragState, moves read it, and the release
 * clears it and commits or cancels. SetZoom sets the target zoom and offset that the worker eases
 * towards, and the sample functions keep the mean colour and the clipboard in step with the sample
 * rectangle.
 */
#include "capture/OverlayInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "capture/CatchTick.h"
#include "capture/Strokes.h"

namespace capyra {

namespace {
constexpr double kSelectionSteps = 15, kAnnotationSteps = 10;

// Mean of B, G, R over rectangle R of a 24- or 32-bit picture, as 0x00BBGGRR.
uint32_t MeanColor(const TDIB& picture, const TRect& r) {
  const int64_t n = static_cast<int64_t>(r.Width()) * r.Height();
  // An empty or inverted rectangle gives 0 without reading the picture.
  if (r.IsEmpty() || n <= 0) return 0;
  const int32_t step = picture.BitCount() / 8;
  uint64_t sum[3] = {0, 0, 0};  // B, G, R
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    // The step is 3 or 4 bytes, so the first three bytes of each pixel are B, G, R.
    const uint8_t* p = picture.ScanLine(y) + static_cast<intptr_t>(r.Left) * step;
    for (int32_t x = r.Left; x < r.Right; ++x, p += step) {
      sum[0] += p[0];
      sum[1] += p[1];
      sum[2] += p[2];
    }
  }
  const auto mean = [n](uint64_t v) {
    return static_cast<uint32_t>(RoundEven(static_cast<double>(v) / static_cast<double>(n)));
  };
  // Packed with red lowest: one pixel B=0x10, G=0x20, R=0x30 gives 0x30 + 0x2000 + 0x100000 =
  // 0x102030. Means round halves to even, so a sum of 5 over 2 pixels gives 2.
  return mean(sum[2]) + 256u * mean(sum[1]) + 65536u * mean(sum[0]);
}
}  // namespace

std::string SampleColorText(uint32_t color) {
  char text[8];
  // Masking the top byte keeps the text at six digits: 0x102030 becomes "102030".
  std::snprintf(text, sizeof text, "%06X", color & 0xFFFFFFu);
  return text;
}

TPoint TOverlayInput::ClientPointer(bool& readable) {
  TPoint p;
  readable = desk_.ReadPointer(p);
  // Screen to frozen-screen coordinates; the result is meaningful only when readable comes back
  // true.
  return TPoint{p.X + s_.ImageOffset.X, p.Y + s_.ImageOffset.Y};
}

void TOverlayInput::MouseDown(TMouseButton button, uint32_t shift, int32_t x, int32_t y) {
  StartMascotFade(s_);
  // A press while a drag is held is ignored, so each drag has one press and one release.
  if (s_.DragState != TDragState::Idle || button == TMouseButton::Other) return;
  if (MagnifiedInput(s_)) {
    if (button == TMouseButton::Middle) {
      MagnifierFilter =
          MagnifierFilter == TMagnifierFilter::Cubic ? TMagnifierFilter::Nearest : TMagnifierFilter::Cubic;
      desk_.InvalidateAll();
    } else {
      const TPoint i = ViewToImage(s_.Paint, x, y);
      if (button == TMouseButton::Right) {
        // An overlay opened by the zoom key at zoom 1 closes when the right button is released;
        // otherwise the right button zooms back to 1.
        if (s_.ZoomMode && s_.TargetZoom.load() == 1.0) {
          s_.DragState = TDragState::CancelOnRelease;
        } else {
          SetZoom(false, nullptr, 1);
        }
      } else {
        s_.PanAnchor = TPoint{x, y};
        // Ctrl or a double-click starts a one-pixel sample at the pressed image pixel; a plain
        // press pans.
        if (shift & (kCtrlHeld | kDoubleClick)) {
          s_.DragState = TDragState::Sample;
          s_.SampleCorners = TSampleCorners{i.X, i.Y, i.X, i.Y};
          desk_.SetCursorShape(TOverlayCursor::Cross);
          desk_.PlaySound("Blip.wav", true);
        } else {
          s_.DragState = TDragState::Pan;
        }
      }
    }
    UpdateSample();
    return;
  }
  if (button == TMouseButton::Middle) return;

  const TPointF p{x + 0.5, y + 0.5};
  bool freehand = false;
  {
    std::lock_guard<std::mutex> lock(s_.StrokeLock);
    const bool secondary = button == TMouseButton::Right || (shift & kAltHeld);
    // Finger and pen draw annotations; their secondary action selects.
    const bool annotate = (shift & kTouchInput) ? !secondary : secondary;
    s_.DragState = annotate ? TDragState::Annotate : TDragState::Select;
    double steps;
    if (annotate) {
      s_.Strokes.emplace_back();
      // Annotations are appended, so ActiveStroke indexes the newest; a selection restarts element
      // 0 in place.
      s_.ActiveStroke = static_cast<int32_t>(s_.Strokes.size()) - 1;
      steps = kAnnotationSteps;
    } else {
      s_.ActiveStroke = 0;
      steps = kSelectionSteps;
    }
    TInk& k = s_.Strokes[static_cast<size_t>(s_.ActiveStroke)];
    k.DirtyRect = kNoDirtyRect;
    k.PenPos = p;
    k.TargetPos = p;
    if (shift & kCtrlHeld) {
      k.Kind = TInkKind::Rectangle;
      // A rectangle starts as four copies of the press point, which MouseMove spreads apart.
      k.Points.assign(4, p);
    } else {
      k.Kind = TInkKind::Following;
      k.Points.clear();
      // Selections smooth over 15 steps, annotations over 10.
      SmootherInit(k.FilterX, 2, 0.999, steps);
      SmootherInit(k.FilterY, 2, 0.999, steps);
      SmootherReset(k.StateX, p.X);
      SmootherReset(k.StateY, p.Y);
      freehand = true;
    }
  }
  if (freehand) StepStrokes(s_, p, desk_);  // the press point is the stroke's first point
  // Lays out a rectangle stroke at once; for a freehand stroke the move finds no rectangle and
  // returns.
  MouseMove(shift, x, y);
}

void TOverlayInput::MouseMove(uint32_t shift, int32_t x, int32_t y) {
  (void)shift;
  // A zoom that SetZoom put off for an unreadable pointer runs on the first move; exchange clears
  // it so it runs once.
  if (zoomAtPointer_ > 0) SetZoom(true, nullptr, std::exchange(zoomAtPointer_, 0));
  if (s_.MascotRect.Contains(x, y)) StartMascotFade(s_);
  if (MagnifiedInput(s_)) {
    if (s_.DragState == TDragState::Pan) {
      // Dragging 10 pixels right lowers the offset by 10, so the picture follows the pointer.
      s_.TargetOffsetX.store(s_.TargetOffsetX.load() + (s_.PanAnchor.X - x));
      s_.TargetOffsetY.store(s_.TargetOffsetY.load() + (s_.PanAnchor.Y - y));
      s_.PanAnchor = TPoint{x, y};
    } else {
      const TPoint i = ViewToImage(s_.Paint, x, y);
      if (s_.DragState == TDragState::Sample) {
        s_.SampleCorners.X2 = i.X;
        s_.SampleCorners.Y2 = i.Y;
      } else if (!s_.SampleCorners.Exists() || !SampleIsArea(s_.SampleCorners)) {
        s_.SampleCorners = TSampleCorners{i.X, i.Y, i.X, i.Y};  // the sample follows the pointer
      }
    }
    UpdateSample();
    desk_.InvalidateAll();
    return;
  }
  // Freehand strokes advance in the worker's tick; a rectangle follows the mouse here.
  std::lock_guard<std::mutex> lock(s_.StrokeLock);
  // Nothing is drawn when no stroke is held, as after MouseUp sets ActiveStroke to -1.
  if (s_.ActiveStroke < 0 || static_cast<size_t>(s_.ActiveStroke) >= s_.Strokes.size()) return;
  TInk& k = s_.Strokes[static_cast<size_t>(s_.ActiveStroke)];
  if (!IsRectangle(k)) return;
  // The previous rectangle's area is repainted first, so the old outline is cleared.
  if (k.DirtyRect.Left != kNoDirtyRect.Left) desk_.Invalidate(k.DirtyRect);
  k.TargetPos = TPointF{x + 0.5, y + 0.5};
  const TPointF a = k.PenPos, b = k.TargetPos;
  k.Points = TPoly{a, TPointF{b.X, a.Y}, b, TPointF{a.X, b.Y}};
  const int32_t m = StrokeMargin(s_.PenWidth.load());
  // Example: a = (10.5, 20.5), b = (30.5, 5.5), margin 4: rounding gives 10, 20, 30, 6, so r = {6,
  // 2, 34, 24} before clipping to the frozen screen.
  const TRect r{std::min(RoundEven(a.X), RoundEven(b.X)) - m, std::min(RoundEven(a.Y), RoundEven(b.Y)) - m,
                std::max(RoundEven(a.X), RoundEven(b.X)) + m, std::max(RoundEven(a.Y), RoundEven(b.Y)) + m};
  k.DirtyRect = Intersect(r, TRect{0, 0, s_.FrozenWidth, s_.FrozenHeight});
  desk_.Invalidate(k.DirtyRect);
}

void TOverlayInput::MouseUp(TMouseButton button, uint32_t shift, int32_t x, int32_t y) {
  (void)button, (void)shift, (void)x, (void)y;
  {
    std::lock_guard<std::mutex> lock(s_.StrokeLock);
    // Cleared under the lock so that neither the worker nor MouseMove extends the stroke further.
    s_.ActiveStroke = -1;
  }
  const TDragState drag = s_.DragState;
  // Every release returns to Idle, so MouseDown accepts the next press.
  s_.DragState = TDragState::Idle;
  if (drag == TDragState::CancelOnRelease) {
    desk_.Cancel();
    return;
  }
  if (drag == TDragState::Sample && SampleIsArea(s_.SampleCorners)) desk_.PlaySound("DoubleBlip.wav", false);
  // Only a selection commits on release; an annotation, pan or sample leaves the overlay open.
  if (drag == TDragState::Select) desk_.Commit();
}

void TOverlayInput::KeyDown(uint32_t key, uint32_t shift) {
  (void)shift;
  namespace k = overlay_keys;
  bool readable = false;
  const TPoint pointer = ClientPointer(readable);
  // Numpad 7, 9, 1 and 3 bring corner (X1,Y1), (X2,Y1), (X1,Y2) or (X2,Y2) to the pointer's pixel;
  // the deltas are taken before the corners move.
  if (readable && s_.SampleCorners.Exists()) {
    const TPoint i = ViewToImage(s_.Paint, pointer.X, pointer.Y);
    const TSampleCorners& c = s_.SampleCorners;
    switch (key) {
      case k::Numpad7: MoveSampleEdges(i.X - c.X1, i.Y - c.Y1, 0, 0); break;
      case k::Numpad9: MoveSampleEdges(0, i.Y - c.Y1, i.X - c.X2, 0); break;
      case k::Numpad1: MoveSampleEdges(i.X - c.X1, 0, 0, i.Y - c.Y2); break;
      case k::Numpad3: MoveSampleEdges(0, 0, i.X - c.X2, i.Y - c.Y2); break;
      default: break;
    }
  }
  const double zoom = s_.TargetZoom.load();
  switch (key) {
    case k::Back:
    case k::Delete:
      if (RemoveNewestAnnotation(s_)) desk_.InvalidateAll();
      break;
    case k::Return:
    case k::Space: desk_.Commit(); break;
    case k::Escape: desk_.Cancel(); break;
    case k::PageUp: SetZoom(false, nullptr, zoom * 2); break;
    // Halving rounds halves to even: zoom 3 gives 1.5, then 2; zoom 5 gives 2.5, then 2.
    case k::PageDown: SetZoom(false, nullptr, RoundEven(zoom / 2)); break;
    // End and Home rely on SetZoom's clamp: 0 becomes 1 and 1000 becomes 32.
    case k::End: SetZoom(false, nullptr, 0); break;
    case k::Home: SetZoom(false, nullptr, 1000); break;
    // The arrows shift only the second corner (X2, Y2) by one pixel.
    case k::Left: MoveSampleEdges(0, 0, -1, 0); break;
    case k::Right: MoveSampleEdges(0, 0, 1, 0); break;
    case k::Up: MoveSampleEdges(0, 0, 0, -1); break;
    case k::Down: MoveSampleEdges(0, 0, 0, 1); break;
    case k::Add: SetZoom(false, nullptr, zoom + 1); break;
    case k::Subtract: SetZoom(false, nullptr, zoom - 1); break;
    default: break;
  }
}

void TOverlayInput::MouseWheel(uint32_t shift, int32_t wheelDelta) {
  if (!(shift & kCtrlHeld) && !MagnifiedInput(s_)) {
    // One notch of 120 with 3 scroll lines adds 120 × 3 / 600 = 0.6 points, kept within 1..17.
    float size = static_cast<float>(wheelDelta) * static_cast<float>(desk_.WheelScrollLines()) / 600.0f +
                 s_.PenSize.load();
    size = std::clamp(size, 1.0f, 17.0f);
    SetPenSize(s_, size, s_.PixelsPerInch);
    desk_.InvalidateAll();
    return;
  }
  // Each wheel event zooms one step whatever its size.
  const int32_t sign = (wheelDelta > 0) - (wheelDelta < 0);
  SetZoom(false, nullptr, s_.TargetZoom.load() + sign);
}

bool TOverlayInput::Gesture(const TGestureEvent& g) {
  switch (g.Kind) {
    case TGestureKind::Zoom: {
      if (s_.DragState != TDragState::Idle) return true;
      if (g.Begin) {
        // Kept as log2, so the pinch scales the zoom exponentially from its start.
        s_.GestureBase = std::log2(s_.TargetZoom.load());
        s_.GestureDistance = g.Distance;
        s_.PanAnchor = g.Location;
      }
      if (!g.End) {
        // The view pans with the fingers' centre.
        s_.DragState = TDragState::Pan;
        MouseMove(0, g.Location.X, g.Location.Y);
        s_.DragState = TDragState::Idle;
      }
      // 128 more pixels between the fingers double the zoom.
      const double wanted = std::exp2((g.Distance - s_.GestureDistance) / 128.0 + s_.GestureBase);
      const double z = RoundEven(std::clamp(wanted, 1.0, 32.0));
      if (z != s_.TargetZoom.load()) SetZoom(false, &g.Location, z);
      return true;
    }
    case TGestureKind::TwoFingerTap:
      if (s_.DragState != TDragState::Idle) return true;
      if (s_.TargetZoom.load() > 1) {
        SetZoom(false, nullptr, 1);
      } else {
        desk_.Commit();
      }
      return true;
    case TGestureKind::PressAndTap:
      if (g.Begin) {
        pressAndTap_ = s_.DragState == TDragState::Idle;
        // Acts as a Ctrl left press at the tap: in the magnifier it starts a colour sample,
        // otherwise a rectangle selection that the release at End commits.
        if (pressAndTap_) MouseDown(TMouseButton::Left, kCtrlHeld, g.TapLocation.X, g.TapLocation.Y);
      }
      // A press-and-tap that began during another drag is ignored until it ends.
      if (!pressAndTap_) return true;
      MouseMove(0, g.Location.X, g.Location.Y);
      if (g.End) {
        pressAndTap_ = false;
        MouseUp(TMouseButton::Left, 0, g.Location.X, g.Location.Y);
      }
      return true;
    case TGestureKind::Other: break;
  }
  return false;
}

void TOverlayInput::SetZoom(bool centreOnMonitor, const TPoint* anchor, double zoom) {
  // The view as shown before this call: the worker starts easing towards the new zoom as
  // soon as it is set, and a point must be placed from what the user saw.
  TPoint unused;
  // With no pointer to centre on, the zoom waits in zoomAtPointer_ for MouseMove.
  if (centreOnMonitor && !anchor && !desk_.ReadPointer(unused)) {
    zoomAtPointer_ = zoom;
    return;
  }
  double shownZoom;
  TPointF shownOffset;
  {
    std::lock_guard<std::mutex> lock(s_.StrokeLock);
    shownZoom = s_.ShownZoom;
    shownOffset = s_.ShownOffset;
  }
  StartMascotFade(s_);
  // The inner clamp keeps the value within int32 range before rounding; then 0 becomes 1 and 40
  // becomes 32.
  const int32_t z = std::clamp(RoundEven(std::clamp(zoom, -1e6, 1e6)), 1, 32);
  const double target = s_.TargetZoom.load();
  if (target != z) {
    if (target == 1) {
      desk_.PlaySound("ZoomIn.wav", false);
    } else if (z == 1) {
      desk_.PlaySound("ZoomOut.wav", false);
    }
    s_.TargetZoom.store(z);
  }
  TPoint c;
  // An anchor is already in client coordinates; the pointer comes in screen coordinates and is
  // converted below.
  const bool located = anchor ? (c = *anchor, true) : desk_.ReadPointer(c);
  if (located) {
    TPoint f = c;
    bool moveThere = false;
    // Where the pointer cannot be moved, the pixel under it stays there instead.
    if (centreOnMonitor && !anchor && desk_.CanMovePointer()) {
      TRect m;
      if (desk_.NearestMonitor(c, m)) {
        f = TPoint{(m.Left + m.Right) / 2, (m.Top + m.Bottom) / 2};
        moveThere = true;
      }
    }
    const TPoint screenCentre = f;
    if (!anchor) {
      c = TPoint{c.X + s_.ImageOffset.X, c.Y + s_.ImageOffset.Y};
      f = TPoint{f.X + s_.ImageOffset.X, f.Y + s_.ImageOffset.Y};
    }
    if (z > 1 || s_.ZoomMode) {
      // The picture point shown under C when the call came ends up under F.
      s_.TargetOffsetX.store(RoundEven(z * (c.X + shownOffset.X) / shownZoom - f.X));
      s_.TargetOffsetY.store(RoundEven(z * (c.Y + shownOffset.Y) / shownZoom - f.Y));
    } else {
      // Back at zoom 1 outside zoom mode, the view has no offset and the sample is dropped.
      s_.TargetOffsetX.store(0);
      s_.TargetOffsetY.store(0);
      s_.SampleCorners = TSampleCorners{};
    }
    if (moveThere) desk_.MovePointer(screenCentre);
  }
  // A sample drag keeps its cross cursor.
  if (s_.DragState != TDragState::Sample) {
    desk_.SetCursorShape(z > 1 || s_.ZoomMode ? TOverlayCursor::SizeAll : TOverlayCursor::Cross);
  }
  desk_.InvalidateAll();
}

void TOverlayInput::UpdateSample() {
  if (!s_.SampleCorners.Exists()) return;
  const TRect bounds{0, 0, s_.FrozenWidth, s_.FrozenHeight};
  const TRect r = Intersect(NormalizedSample(s_.SampleCorners), bounds);
  // LastSampleRect starts as kNoSampleRect, so the first sample is always computed.
  if (r == s_.LastSampleRect) return;
  s_.LastSampleRect = r;
  // Clipped again to the picture's own bounds; with no picture or an empty rectangle the colour is
  // 0.
  SetSampleColor(s_.Picture && !r.IsEmpty() ? MeanColor(*s_.Picture, Intersect(r, s_.Picture->BoundsRect())) : 0);
}

void TOverlayInput::SetSampleColor(uint32_t color) {
  // An unchanged colour also leaves the clipboard alone.
  if (color == s_.SampleColor) return;
  s_.SampleColor = color;
  desk_.InvalidateAll();
  desk_.SetClipboardText(SampleColorText(color));
}

void TOverlayInput::MoveSampleEdges(int32_t d1, int32_t d2, int32_t d3, int32_t d4) {
  if (!s_.SampleCorners.Exists()) return;
  s_.SampleCorners.X1 += d1;
  s_.SampleCorners.Y1 += d2;
  s_.SampleCorners.X2 += d3;
  s_.SampleCorners.Y2 += d4;
  UpdateSample();
  desk_.InvalidateAll();
}

}  // namespace capyra
