#include "ui/LayeredForms.h"

#include <algorithm>

#include "gfx/DIBSharedImage.h"
#include "gfx/PixelMemory.h"
#include "gfx/ops/PixelOps.h"
#include "ui/AnimClock.h"
#include "ui/GenericAnim.h"
#include "ui/QuickDispMetrics.h"

namespace capyra {

struct TBufferBlock {
  explicit TBufferBlock(size_t bytes) : Pixels(AllocatePixelMemory(bytes)), Bytes(bytes) {}
  ~TBufferBlock() { FreePixelMemory(Pixels, Bytes); }
  TBufferBlock(const TBufferBlock&) = delete;
  TBufferBlock& operator=(const TBufferBlock&) = delete;
  uint8_t* Pixels;
  size_t Bytes;
};

namespace {
bool ZoneRight(int32_t z) { return z == 2 || z == 5 || z == 8; }
bool ZoneLeft(int32_t z) { return z == 1 || z == 4 || z == 7; }
bool ZoneTop(int32_t z) { return z == 3 || z == 4 || z == 5; }
bool ZoneBottom(int32_t z) { return z == 6 || z == 7 || z == 8; }
}  // namespace

TLayeredForm::TLayeredForm() {
  NoActivate = true;
  OnInvalidateRect = [this](const TRect& r) {
    AddDirty(r);
    if (host_ && host_->HasWindow()) host_->RequestPaint();
  };
  SetContentRect(contentRect_, false);
}

TLayeredForm::~TLayeredForm() = default;

void TLayeredForm::SetHost(TLayeredWindowHost* host) {
  host_ = host;
  if (host_) ApplyExStyle();
}

void TLayeredForm::SetAlpha(int32_t a) {
  if (a == alpha_) return;
  alpha_ = a;
  ApplyExStyle();
  InvalidateForm();
}

void TLayeredForm::AddDirty(const TRect& r) { dirtyRect_ = Intersect(Union(dirtyRect_, r), buffer_.BoundsRect()); }

void TLayeredForm::SetContentRect(TRect r, bool immediate) {
  r.Right = std::max(r.Right, r.Left + 1);
  r.Bottom = std::max(r.Bottom, r.Top + 1);
  contentRect_ = r;
  if (OnResizing) OnResizing(*this);
  const int32_t bw = std::max(r.Width(), MinMax().Left) + OuterMargins.Left + OuterMargins.Right;
  const int32_t bh = std::max(r.Height(), MinMax().Top) + OuterMargins.Top + OuterMargins.Bottom;
  if (buffer_.Width() != bw || buffer_.Height() != bh || buffer_.BitCount() != 32) {
    ResizeBuffer(bw, bh);
    SetBounds(TRect{0, 0, bw, bh});
  }
  ClientSize = TPoint{r.Width(), r.Height()};
  InvalidateForm();
  if (immediate && AutoUpdate) UpdateNow();
  if (alpha_ >= 256 && host_ && host_->HasWindow())
    host_->MoveOpaque(TRect{r.Left - OuterMargins.Left, r.Top - OuterMargins.Top, r.Right + OuterMargins.Right,
                            r.Bottom + OuterMargins.Bottom});
}

void TLayeredForm::ResizeBuffer(int32_t width, int32_t height) {
  const size_t bytes = static_cast<size_t>(width) * 4 * static_cast<size_t>(height);
  // A picture that still shares the buffer's store keeps its pixels: then a fresh block.
  const bool shared = buffer_.Image()->IsShared();
  if (!bufferBlock_ || bufferBlock_->Bytes < bytes || shared)
    bufferBlock_ = std::make_shared<TBufferBlock>(bytes + bytes / 8);
  std::shared_ptr<TBufferBlock> block = bufferBlock_;
  buffer_.TakeStore(TDIBSharedImage::CreateExternal(width, height, 32, block->Pixels, [block] {}));
}

void TLayeredForm::InvalidateForm() {
  if (!host_ || !host_->HasWindow()) return;
  AddDirty(buffer_.BoundsRect());
  host_->RequestPaint();
}

void TLayeredForm::UpdateNow() {
  dirtyRect_ = buffer_.BoundsRect();
  if (dirtyRect_.IsEmpty()) return;
  PaintBuffer();
  PushToScreen();
  dirtyRect_ = TRect{};
}

void TLayeredForm::UpdateArea(const TRect& area) {
  dirtyRect_ = Intersect(area, buffer_.BoundsRect());
  if (dirtyRect_.IsEmpty()) return;
  PaintBuffer();
  PushToScreen();
  dirtyRect_ = TRect{};
}

void TLayeredForm::HandlePaint() {
  if (dirtyRect_.IsEmpty()) return;
  PaintBuffer();
  PushToScreen();
  dirtyRect_ = TRect{};
}

void TLayeredForm::PaintBuffer() {
  if (buffer_.Empty()) return;
  const TRect d = Intersect(dirtyRect_, buffer_.BoundsRect());
  if (d.IsEmpty()) return;
  // Every paint starts from transparent: what the form does not draw lets the desktop show.
  buffer_.ResetClipRect();
  if (!PaintCoversDirty) FillRect(buffer_, d, 0, 256);
  buffer_.SetClipRect(d);
  PaintArea(buffer_, d);
  buffer_.ResetClipRect();
}

void TLayeredForm::Paint() {
  if (OnPaint && Canvas().DIB) OnPaint(*this, *Canvas().DIB);
}

void TLayeredForm::PushToScreen() {
  if (!host_ || !host_->IsVisible()) return;
  if (alpha_ >= 256) {
    host_->DrawOpaque(buffer_);
    return;
  }
  TLayeredPush p;
  p.Position = TPoint{contentRect_.Left - OuterMargins.Left, contentRect_.Top - OuterMargins.Top};
  p.Size = TPoint{buffer_.Width(), buffer_.Height()};
  p.Buffer = &buffer_;
  p.ConstAlpha = (alpha_ * AlphaScale) >> 8;
  p.PerPixelAlpha = buffer_.BitCount() == 32;
  p.Opaque = !p.PerPixelAlpha && p.ConstAlpha == 255;
  p.Dirty = dirtyRect_;
  host_->Push(p);
}

void TLayeredForm::WindowPosChanged(const TRect& b) {
  SetContentRect(TRect{b.Left + OuterMargins.Left, b.Top + OuterMargins.Top, b.Right - OuterMargins.Right,
                       b.Bottom - OuterMargins.Bottom},
                 true);
}

void TLayeredForm::WindowPosChanging() {
  if (!IsShown()) dirtyRect_ = TRect{};
}

THit TLayeredForm::NCHitTest(TPoint s) const {
  if (!IsHitTestable()) return THit::Transparent;
  return contentRect_.Contains(s.X, s.Y) ? THit::Client : THit::Transparent;
}

int32_t TLayeredForm::HitZone(int32_t x, int32_t y) const {
  x -= OuterMargins.Left + HitInset.Left;
  y -= OuterMargins.Top + HitInset.Top;
  const TRect& wb = WindowBorder();
  const int32_t aw = contentRect_.Width() - HitInset.Left - HitInset.Right;
  const int32_t ah = contentRect_.Height() - HitInset.Top - HitInset.Bottom;
  if (TRect{wb.Left, wb.Top, aw - wb.Right, ah - wb.Bottom}.Contains(x, y)) return kZoneMove;
  const int32_t c = DispMetrics(1).ScalePhysical(6);
  const int32_t column = x < c ? 1 : x >= aw - c ? 2 : 0;
  if (y < c) return column + 3;
  if (y >= ah - c) return column + 6;
  return column;
}

void TLayeredForm::MouseDown(TPoint p) {
  const int32_t zone = HitZone(p.X, p.Y);
  anchor_ = p;
  const int32_t right = OuterMargins.Left + contentRect_.Width(), bottom = OuterMargins.Top + contentRect_.Height();
  if (ZoneRight(zone)) anchor_.X = p.X - right;
  if (ZoneBottom(zone)) anchor_.Y = p.Y - bottom;
  if (ZoneLeft(zone)) anchor_.X = p.X - OuterMargins.Left;
  if (ZoneTop(zone)) anchor_.Y = p.Y - OuterMargins.Top;
  cursorZone_ = zone;
  if (zone == 0) return;
  dragZone_ = zone;
  InvalidateForm();
}

void TLayeredForm::MouseMove(TPoint p, bool shift, bool alt) {
  if (dragZone_ == 0) {
    cursorZone_ = HitZone(p.X, p.Y);
    return;
  }
  TRect r = contentRect_;
  if (dragZone_ < 0) {
    const int32_t dx = alt ? 0 : p.X - anchor_.X, dy = shift ? 0 : p.Y - anchor_.Y;
    const TPoint to = ClampPosition(r.Left + dx, r.Top + dy, r.Width(), r.Height());
    SetContentRect(Offset(r, to.X - r.Left, to.Y - r.Top), true);
    return;
  }
  // The pointer in screen coordinates.
  const int32_t sx = contentRect_.Left - OuterMargins.Left + p.X, sy = contentRect_.Top - OuterMargins.Top + p.Y;
  if (ZoneLeft(dragZone_)) r.Left = sx - anchor_.X;
  if (ZoneRight(dragZone_)) r.Right = sx - anchor_.X;
  if (ZoneTop(dragZone_)) r.Top = sy - anchor_.Y;
  if (ZoneBottom(dragZone_)) r.Bottom = sy - anchor_.Y;
  if (shift && (dragZone_ == 7 || dragZone_ == 8)) r.Bottom = r.Top + r.Width();
  if (shift && (dragZone_ == 4 || dragZone_ == 5)) r.Top = r.Bottom - r.Width();
  SetContentRect(Sizing(r, static_cast<TSizingEdge>(dragZone_), SizingContext), true);
}

void TLayeredForm::MouseUp() {
  dragZone_ = 0;
  InvalidateForm();
}

TPoint TLayeredForm::ClampPosition(int32_t x, int32_t y, int32_t width, int32_t height, const TRect&) const {
  if (width <= 0) width = contentRect_.Width();
  if (height <= 0) height = contentRect_.Height();
  const int32_t c = DispMetrics(1).ScalePhysical(16);
  const TRect& d = DesktopWorkArea;
  return TPoint{std::min(std::max(x, d.Left + c - width), d.Right - c),
                std::min(std::max(y, d.Top + c - height), d.Bottom - c)};
}

TWindowStyle TLayeredForm::ExStyle() const {
  TWindowStyle s = TCustomWPForm::ExStyle();
  s.ToolWindow = true;
  s.Layered = alpha_ < 256;
  return s;
}

void TLayeredForm::ApplyExStyle() {
  if (host_) host_->ApplyStyle(ExStyle());
}

TLayeredFormEx::~TLayeredFormEx() { AnimUnsubscribeOwner(this); }

bool TLayeredFormEx::IsHitTestable() const { return (PaintFlags() & pfSolid) && Visible_Anim(); }

void TLayeredFormEx::SetVisible_Anim(bool v) {
  Rate = (v ? -0.005 : 0.0025) * Speed;
  const bool shown = IsShown();
  // A visible form keeps its progress, so a hide can turn back half-way.
  if (v && !shown) Progress = 1;
  animating_ = true;
  if (!ExternalClock && !AnimSubscribe(true, &TLayeredFormEx::OwnStep, this)) {
    Progress = 0;
    animating_ = false;
    if (host_) host_->SetVisible(v);
    if (v) UpdateNow();
    ApplyExStyle();
    return;
  }
  if (v && !shown && host_) {
    host_->SetVisible(true);
    UpdateNow();
  }
  ApplyExStyle();
}

void TLayeredFormEx::OwnStep(void* self) {
  static_cast<TLayeredFormEx*>(self)->AdvanceAnimation(static_cast<double>(AnimFrames()) * FramePeriod);
}

void TLayeredFormEx::AdvanceAnimation(double ms) {
  if (!animating_) return;
  Progress += ms * Rate;
  // Steps that add up to a whole run end it, whatever the rounding of the rates.
  constexpr double kEnd = 1e-9;
  if (Progress <= kEnd) {
    Progress = 0;
    AnimUnsubscribe(&TLayeredFormEx::OwnStep, this);
    animating_ = false;
    ApplyExStyle();
    InvalidateForm();
  } else if (Progress >= 1 - kEnd) {
    Progress = 1;
    AnimUnsubscribe(&TLayeredFormEx::OwnStep, this);
    animating_ = false;
    // The close handler may free the form: nothing may touch it afterwards.
    if (host_) host_->Close();
  } else {
    InvalidateForm();
  }
}

void TLayeredFormEx::PaintBuffer() {
  // While the effect runs every frame changes the whole picture.
  if (Progress > 0) AddDirty(Buffer().BoundsRect());
  TLayeredForm::PaintBuffer();
  AlphaScale = 256;
  if (Progress <= 0) return;
  RenderShowHideEffect(Buffer(), AnimStyle, Progress, ZoomOrigin);
}

}  // namespace capyra
