#include "capture/CatchTick.h"

#include <algorithm>
#include <cmath>

#include "capture/Strokes.h"

namespace capyra {

namespace {
// One easing step; a value that can no longer move (the step vanishes in rounding)
// takes its target, so that the view settles instead of repainting forever.
double EaseTowards(double shown, double target) {
  const double next = shown + 0.2 * (target - shown);
  return next == shown ? target : next;
}
}  // namespace

int32_t MascotAlphaAt(int32_t fade) {
  const float r = std::log(static_cast<float>(fade) / 50.0f + 1.0f) / std::log(10.0f + 1.0f);
  return std::max(0, RoundEven(255.0 - 255.0 * static_cast<double>(r)));
}

void StepStrokes(TOverlayState& s, TPointF p, TRepaintTarget& host) {
  const int32_t m = StrokeMargin(s.PenWidth.load(std::memory_order_relaxed));
  const TRect bounds{0, 0, s.FrozenWidth, s.FrozenHeight};
  std::lock_guard<std::mutex> lock(s.StrokeLock);
  for (size_t i = 0; i < s.Strokes.size(); ++i) {
    TInk& k = s.Strokes[i];
    if (!IsFollowing(k)) continue;
    const bool active = static_cast<int32_t>(i) == s.ActiveStroke;
    if (active) k.TargetPos = p;
    const float dx = static_cast<float>(k.TargetPos.X - k.PenPos.X);
    const float dy = static_cast<float>(k.TargetPos.Y - k.PenPos.Y);
    const float d = std::sqrt(dx * dx + dy * dy);
    const bool hasPoints = !k.Points.empty();
    if (active && d <= 1.75f && hasPoints) continue;  // the pen rests near the pointer
    if (d < 0.25f && hasPoints) {
      k.Kind = TInkKind::Finished;  // released and caught up
      continue;
    }
    k.Points.push_back(k.PenPos);
    const int32_t px = RoundEven(k.PenPos.X), py = RoundEven(k.PenPos.Y);
    TRect& r = k.DirtyRect;
    r.Left = std::min(r.Left, px - m);
    r.Top = std::min(r.Top, py - m);
    r.Right = std::max(r.Right, px + m);
    r.Bottom = std::max(r.Bottom, py + m);
    r = Intersect(r, bounds);
    host.Invalidate(r);
    k.PenPos.X = SmootherStep(k.FilterX, k.StateX, k.TargetPos.X);
    k.PenPos.Y = SmootherStep(k.FilterY, k.StateY, k.TargetPos.Y);
  }
}

bool EaseView(TOverlayState& s) {
  const double tz = s.TargetZoom.load(std::memory_order_relaxed);
  const double tx = s.TargetOffsetX.load(std::memory_order_relaxed);
  const double ty = s.TargetOffsetY.load(std::memory_order_relaxed);
  if (s.ShownZoom == tz && s.ShownOffset.X == tx && s.ShownOffset.Y == ty) return false;
  s.ShownZoom = EaseTowards(s.ShownZoom, tz);
  s.ShownOffset.X = EaseTowards(s.ShownOffset.X, tx);
  s.ShownOffset.Y = EaseTowards(s.ShownOffset.Y, ty);
  if (tz == 1.0 && std::fabs(s.ShownZoom - tz) < 0.1 && std::fabs(s.ShownOffset.X - tx) < 0.5 &&
      std::fabs(s.ShownOffset.Y - ty) < 0.5) {
    s.ShownZoom = tz;  // the offsets keep easing
  }
  return true;
}

void CatchTick(TOverlayState& s, TCatchHost& host) {
  TPoint pointer;
  if (host.ReadPointer(pointer)) {
    StepStrokes(s, TPointF{pointer.X + s.ImageOffset.X + 0.5, pointer.Y + s.ImageOffset.Y + 0.5}, host);
  }
  const int32_t fade = s.MascotFade.load();
  if (fade >= 0 && s.MascotAlpha.load() > 0) {
    const int32_t next = fade + 10;
    s.MascotFade.store(next);
    s.MascotAlpha.store(MascotAlphaAt(next));
    host.Invalidate(s.MascotRect);
  }
  s.FrameCount.fetch_add(1);
  bool moving;
  {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    moving = EaseView(s);
  }
  if (moving) host.InvalidateAll();
}

}  // namespace capyra
