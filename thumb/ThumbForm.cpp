#include "thumb/ThumbForm.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/kernels/InterpolationCodes.h"
#include "gfx/PixelClip.h"
#include "gfx/kernels/RowBands.h"
#include "gfx/ops/PixelOps.h"
#include "gfx/ops/Resample.h"
#include "gfx/ops/Warp.h"
#include "ui/AnimClock.h"

namespace capyra {

namespace {

constexpr double kRestScale = 0.5;   // the image at 1:1
constexpr double kDragScale = 0.125;
constexpr double kQuarterBelow = 0.3;
constexpr double kAppearDrop = 150;  // the target sits this much lower while fading
// Closer than this to its target the thumbnail has arrived: it rests.
constexpr double kArrived = 0.5;
constexpr double kArrivedScale = 1e-3;

int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The breathing's reach (Wobble): a turn of up to this angle, the edges widened by 4 %,
// the upper edge lifted by up to 8 %.
constexpr double kMostTurn = 0.08975979010256552;

// The window that holds every breathing pose around centre C, with two pixels to spare
// for rounding and for a centre still settling by a fraction of a pixel.
TRect BreathingWindow(TPointF c, double halfWidth, double halfHeight) {
  const double turn = std::sin(kMostTurn);
  const double across = 1.04 * (halfWidth + halfHeight * turn) + 2;
  const double down = halfHeight + halfWidth * turn + 2;
  const double up = 1.08 * down + 2;
  return TRect{static_cast<int32_t>(std::floor(c.X - across)), static_cast<int32_t>(std::floor(c.Y - up)),
               static_cast<int32_t>(std::ceil(c.X + across)), static_cast<int32_t>(std::ceil(c.Y + down))};
}

bool Holds(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right && inner.Bottom <= outer.Bottom;
}

TRect Bounding(const TRect& a, const TRect& b) {
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

void FillQuad(TPointF quad[4], const TDIB& image) {
  const double w = image.Width(), h = image.Height();
  quad[0] = {0, 0};
  quad[1] = {w, 0};
  quad[2] = {w, h};
  quad[3] = {0, h};
}

}  // namespace

TPointF ThumbRestingCentre(const TRect& main, const TRect& monitor, int32_t clientMiddleY, double halfWidth,
                           double halfHeight) {
  TPointF c;
  const int32_t mainMiddle = main.Left + main.Width() / 2;
  if (mainMiddle < monitor.Left + monitor.Width() / 2)
    c.X = std::min(main.Left + main.Width() + halfWidth + 110, monitor.Left + monitor.Width() - halfWidth - 48);
  else
    c.X = std::max(main.Left - halfWidth - 110, monitor.Left + halfWidth + 48);
  const double lo = monitor.Top + halfHeight + 40;
  const double hi = monitor.Top + monitor.Height() - (halfHeight + 40);
  // The lower bound first: on a monitor too short for both it wins above the window.
  if (clientMiddleY < lo)
    c.Y = lo;
  else if (clientMiddleY > hi)
    c.Y = hi;
  else
    c.Y = clientMiddleY;
  return c;
}

bool PassesDragThreshold(TPoint press, TPoint now) {
  return std::abs(now.X - press.X) > 8 || std::abs(now.Y - press.Y) > 8;
}

TPointF Wobble(TPointF p, TPointF c, double t, double a, double b) {
  const float cx = static_cast<float>(c.X), cy = static_cast<float>(c.Y);
  const float tf = static_cast<float>(t);
  const float dx = static_cast<float>(p.X) - cx, dy = static_cast<float>(p.Y) - cy;
  const float r = std::hypot(dx, dy);
  float theta = std::atan2(-dy, dx);
  if (theta <= 0) theta += 2 * std::numbers::pi_v<float>;
  theta += std::sin(tf * 0.0003999226852001519f + static_cast<float>(a)) * 0.08975979010256552f;
  float x = cx + r * std::cos(theta);
  float y = cy - r * std::sin(theta);
  const float ex = x - cx, ey = y - cy;
  const float phi = tf * 0.0026518789985282443f + static_cast<float>(b);
  x += std::cos(phi) * ex * 0.04f;
  y -= (std::abs(ey) + std::sin(phi) * ey) * 0.04f;
  return TPointF{x, y};
}

TThumbForm::TThumbForm(TThumbDesk& desk, std::unique_ptr<TDIB>& image, TPointF start) : desk_(desk) {
  ExternalClock = true;
  fullImage_ = std::move(image);
  HitInset = TRect{};
  const double steps = 1000.0 / std::max(FramePeriod, 1);
  SmootherInit(smoothXFilter_, 2, 0, steps);
  SmootherInit(smoothYFilter_, 2, 0, steps);
  SmootherReset(smoothX_, start.X);
  SmootherReset(smoothY_, start.Y);
  TargetX = start.X;
  TargetY = start.Y;
  OnPaint = [this](TLayeredForm&, TDIB& buffer) { FormPaint(buffer); };
  if (fullImage_ && fullImage_->Empty()) fullImage_.reset();
  if (!fullImage_) return;
  PaintCoversDirty = true;  // the warp clears what it does not draw
  FillQuad(fullQuad_, *fullImage_);
  std::copy(std::begin(fullQuad_), std::end(fullQuad_), Corners);
  // The first picture lies over the captured region, before any tick has run.
  HalfWidth = fullImage_->Width() * Scale;
  HalfHeight = fullImage_->Height() * Scale;
  const TRect r{RoundEven(start.X - HalfWidth), RoundEven(start.Y - HalfHeight), RoundEven(start.X + HalfWidth),
                RoundEven(start.Y + HalfHeight)};
  for (int i = 0; i < 4; ++i) LocalCorners[i] = fullQuad_[i];
  SetContentRect(r, false);
}

TThumbForm::~TThumbForm() {
  *alive_ = false;
  desk_.ForgetThumb(this);
}

void TThumbForm::TickProc(void* self) {
  const int32_t frames = std::max(AnimFrames(), 1);
  static_cast<TThumbForm*>(self)->Tick(frames - 1, AnimElapsedMs() / frames);
}

void TThumbForm::FormShow() {
  resting_ = false;
  AnimSubscribe(false, &TThumbForm::TickProc, this);
}

void TThumbForm::FormHide() {
  resting_ = false;
  AnimUnsubscribe(&TThumbForm::TickProc, this);
}

void TThumbForm::Wake() {
  if (!resting_) return;
  resting_ = false;
  AnimSubscribe(false, &TThumbForm::TickProc, this);
}

bool TThumbForm::PointerInside() const {
  const TPoint p = desk_.PointerPos();
  return (drawnBox_.IsEmpty() ? ContentRect() : drawnBox_).Contains(p.X, p.Y);
}

bool TThumbForm::FormCloseFrees() const { return !desk_.IsCurrentThumb(this); }

void TThumbForm::Tick(int32_t skipped, int32_t intervalMs) {
  LastSkipped = std::max(skipped, 0);
  const int32_t n = LastSkipped + 1;
  const double delta = static_cast<double>(n) * intervalMs;
  Elapsed += delta;

  const bool dragging = desk_.DragRunning();
  const double targetScale = dragging ? kDragScale : kRestScale;
  for (int32_t i = 0; i < n; ++i) Scale += (targetScale - Scale) * 0.25;

  const double w = fullImage_ ? fullImage_->Width() : 0, h = fullImage_ ? fullImage_->Height() : 0;
  HalfWidth = w * Scale;
  HalfHeight = h * Scale;
  SetAlpha(255 - RoundEven((kRestScale - Scale) * 60));

  if (dragging) {
    // Hanging below and a little right of the pointer, clear of the drop target under it.
    const TPoint p = desk_.PointerPos();
    TargetX = p.X + 0.4 * HalfWidth;
    TargetY = p.Y + 60 + HalfHeight;
  } else {
    const TPointF c =
        ThumbRestingCentre(desk_.MainBounds(), desk_.MainMonitor(), desk_.MainClientMiddleY(), HalfWidth, HalfHeight);
    TargetX = c.X;
    TargetY = c.Y;
    if (Progress > 0) TargetY += kAppearDrop;
  }

  double x = 0, y = 0;
  for (int32_t i = 0; i < n; ++i) {
    x = SmootherStep(smoothXFilter_, smoothX_, TargetX);
    y = SmootherStep(smoothYFilter_, smoothY_, TargetY);
  }
  const TPointF c{x, y};
  Corners[0] = {x - HalfWidth, y - HalfHeight};
  Corners[1] = {x + HalfWidth, y - HalfHeight};
  Corners[2] = {x + HalfWidth, y + HalfHeight};
  Corners[3] = {x - HalfWidth, y + HalfHeight};
  constexpr double kHalfPi = std::numbers::pi / 2;
  for (int i = 0; i < 4; ++i) Corners[i] = Wobble(Corners[i], c, Elapsed, 0, i < 2 ? kHalfPi : -kHalfPi);

  TRect r{RoundEven(Corners[0].X), RoundEven(Corners[0].Y), RoundEven(Corners[0].X), RoundEven(Corners[0].Y)};
  for (const TPointF& p : Corners) {
    const int32_t px = RoundEven(p.X), py = RoundEven(p.Y);
    r.Left = std::min(r.Left, px);
    r.Top = std::min(r.Top, py);
    r.Right = std::max(r.Right, px);
    r.Bottom = std::max(r.Bottom, py);
  }

  TThumbWatch watch;
  watch.Moving = std::abs(x - TargetX) > kArrived || std::abs(y - TargetY) > kArrived ||
                 std::abs(Scale - targetScale) > kArrivedScale;
  watch.Dragging = dragging;
  watch.Animating = Animating();
  const bool atRest = !watch.Moving && !watch.Dragging && !watch.Animating;
  const bool draw = pacer_.Tick(delta, Corners, atRest);
  // At rest the window keeps a place and size that hold the whole breathing: a window
  // that changes its size every frame has the X server (and a compositing manager) make
  // it a new picture each time. Only the part the last picture and this one cover is
  // drawn and pushed then.
  TRect area;  // buffer coordinates; empty: all of it
  if (draw) {
    restingPose_ = atRest;
    TRect window = r;
    if (atRest) {
      if (restWindow_.IsEmpty() || !Holds(restWindow_, r)) restWindow_ = BreathingWindow(c, HalfWidth, HalfHeight);
      window = restWindow_;
      if (window == ContentRect() && !drawnBox_.IsEmpty()) {
        const TRect both = Bounding(drawnBox_, r);
        // A pixel beyond either box: the rounded corners may leave a pixel's edge out.
        area = TRect{both.Left - window.Left - 1, both.Top - window.Top - 1, both.Right - window.Left + 1,
                     both.Bottom - window.Top + 1};
      }
    } else {
      restWindow_ = TRect{};
    }
    drawnBox_ = r;
    if (window != ContentRect()) SetContentRect(window, false);
    // The pointer over the room around the picture is over the windows beneath.
    if (host_) host_->SetInputArea(atRest ? Offset(r, -window.Left, -window.Top) : TRect{});
    for (int i = 0; i < 4; ++i) LocalCorners[i] = {Corners[i].X - window.Left, Corners[i].Y - window.Top};
  }

  // The end of a hide closes the window, and closing may free it.
  const std::shared_ptr<bool> alive = alive_;
  AdvanceAnimation(delta);
  if (!*alive || !IsShown()) return;
  if (draw) {
    // Frame after frame at rest: the least processor time matters, not the shortest frame.
    const TRowBandsOnThisThread oneThread;
    if (area.IsEmpty() || Progress > 0)
      UpdateNow();
    else
      UpdateArea(area);
  }
  watch.MainActive = desk_.MainActive();
  watch.PointerInside = PointerInside();
  watch.ScreenSaverOn = desk_.ScreenSaverOn();
  if (!ThumbRuns(watch)) {
    // Nobody looks: no more ticks until something wakes the thumbnail.
    resting_ = true;
    AnimUnsubscribe(&TThumbForm::TickProc, this);
  }
}

void TThumbForm::FormMouseDown(TThumbButton button, TPoint p) {
  Wake();
  if (button != TThumbButton::Left) return;
  if (desk_.MainVisible()) desk_.RaiseMain();
  pressed_ = true;
  pressPoint_ = p;
  InvalidateForm();
}

void TThumbForm::FormMouseUp() {
  if (!pressed_) return;
  pressed_ = false;
  InvalidateForm();
}

void TThumbForm::FormMouseMove(TPoint p) {
  if (!pressed_ || !PassesDragThreshold(pressPoint_, p)) return;
  // The drag takes the pointer over: no pressed look while it runs.
  pressed_ = false;
  // Click-through while dragging, so the drop targets under the pointer see the drag.
  SetPaintFlags(PaintFlags() & ~pfSolid);
  ApplyExStyle();
  if (!quarterImage_) MakeQuarterImage();
  const std::shared_ptr<bool> alive = alive_;
  try {
    desk_.DragOut();
  } catch (...) {
    // A failed drag is not reported; the thumbnail simply comes back.
  }
  if (!*alive) return;
  SetPaintFlags(PaintFlags() | pfSolid);
  ApplyExStyle();
}

void TThumbForm::MakeQuarterImage() {
  if (!fullImage_) return;
  const int32_t w = std::max(RoundEven(fullImage_->Width() * 0.25), 1);
  const int32_t h = std::max(RoundEven(fullImage_->Height() * 0.25), 1);
  quarterImage_ = std::make_unique<TDIB>(w, h, 32);
  FillRect(*quarterImage_, quarterImage_->BoundsRect(), 0, 256);
  StretchTo(*fullImage_, *quarterImage_, fullImage_->BoundsRect(), kInterpSuper, quarterImage_->BoundsRect());
  FillQuad(quarterQuad_, *quarterImage_);
}

void TThumbForm::FormPaint(TDIB& buffer) {
  const TRect& content = ContentRect();
  if (buffer.Empty()) return;
  // Only the part being painted: the rest of the buffer holds the last frame's pixels.
  const TRect r = Intersect(TRect{0, 0, content.Width(), content.Height()}, EffectiveClip(buffer));
  if (!fullImage_ || r.IsEmpty()) return;
  // A late frame is drawn cheaper so the next one comes in time; at rest the cubic's two
  // passes are the cheaper ones.
  const uint32_t interp = LastSkipped == 0 || restingPose_ ? kInterpCubic : kInterpLinear;
  // The warp clears what it does not draw: each pixel of the frame is written once.
  const TWarpOptions clearing{.ClearOutside = true};
  if (quarterImage_ && Scale < kQuarterBelow)
    WarpQuad(*quarterImage_, buffer, quarterImage_->BoundsRect(), interp, LocalCorners, quarterQuad_, r, clearing);
  else
    WarpQuad(*fullImage_, buffer, fullImage_->BoundsRect(), interp, LocalCorners, fullQuad_, r, clearing);
  if (!pressed_) return;
  static constexpr uint16_t kPressed[4] = {256, 248, 240, 256};
  const TRect& rows = r;
  for (int32_t y = rows.Top; y < rows.Bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(buffer.ScanLine(y)) + rows.Left;
    ScaleRow(row, row, rows.Width(), kPressed);
  }
}

}  // namespace capyra
