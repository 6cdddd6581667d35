/*
 * Implements the framework form rules that need no window system: the program-drawn border and its
 * hit test, size limits, sizing steps, edge snapping, the collapse to a caption, position
 * clamping, scaling and touch targeting. The rectangle conversions, hit tests and size limits all
 * read NCBorder, which is the window border only while borderShown_ is set, so with the border
 * hidden the window and client rectangles coincide. Sizing applies limits, snapping and steps both
 * for SizingRequest and for a panel's snapping. WindowPosChanging settles a position before the
 * desktop layer uses it and shows the border only in the normal state.
 */
#include "ui/WPForm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace capyra {

TRect DesktopWorkArea{0, 0, 1920, 1080};
TCustomWPForm* LastActiveWPForm = nullptr;

TCustomWPForm* ParentForm(const TQuickControl* control) {
  for (TQuickControl* c = control ? control->Parent() : nullptr; c; c = c->Parent())
    if (auto* form = dynamic_cast<TCustomWPForm*>(c)) return form;
  return nullptr;
}

bool MovesLeft(TSizingEdge e) {
  return e == TSizingEdge::Left || e == TSizingEdge::TopLeft || e == TSizingEdge::BottomLeft;
}
bool MovesRight(TSizingEdge e) {
  return e == TSizingEdge::Right || e == TSizingEdge::TopRight || e == TSizingEdge::BottomRight;
}
bool MovesTop(TSizingEdge e) {
  return e == TSizingEdge::Top || e == TSizingEdge::TopLeft || e == TSizingEdge::TopRight;
}
bool MovesBottom(TSizingEdge e) {
  return e == TSizingEdge::Bottom || e == TSizingEdge::BottomLeft || e == TSizingEdge::BottomRight;
}

namespace {
// The nearest candidate within Distance of V, if any.
bool SnapTo(int32_t& v, const std::vector<int32_t>& candidates, int32_t distance) {
  // Starting best one past Distance lets a candidate exactly Distance away still win, and ties
  // keep the first candidate. E.g. V 103, candidates {0, 100, 1920}, Distance 8: 100 is 3 away, so
  // V becomes 100. No candidates leaves V alone and returns false.
  int32_t best = distance + 1, to = v;
  for (int32_t c : candidates) {
    const int32_t d = std::abs(c - v);
    if (d < best) {
      best = d;
      to = c;
    }
  }
  if (best > distance) return false;
  v = to;
  return true;
}

// Min plus whole steps, to the nearest step (halves to even), never below Min.
int32_t RoundToStep(int32_t size, int32_t min, int32_t step) {
  if (step <= 1) return std::max(size, min);
  // E.g. size 125, Min 100, step 10: 25 / 10 = 2.5 rounds to 2, giving 120. A size below Min gives
  // a negative count, and the max brings it back to Min.
  const double n = std::nearbyint(static_cast<double>(size - min) / step);
  return std::max(min, min + static_cast<int32_t>(n) * step);
}

int32_t Limit(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }
}  // namespace

TCustomWPForm::TCustomWPForm() { SetPaintFlags(pfNoFlicker | pfPaintRoot | pfSolid); }

TCustomWPForm::~TCustomWPForm() {
  // Nobody may reach a form that is gone through these.
  if (LastActiveWPForm == this) LastActiveWPForm = nullptr;
  // Every enclosing form is checked, not only the nearest, since each keeps its own ActiveControl.
  for (TCustomWPForm* f = ParentForm(this); f; f = ParentForm(f))
    if (f->ActiveControl == this) f->ActiveControl = nullptr;
}

void TCustomWPForm::SetWindowBorder(const TRect& b) {
  windowBorder_ = b;
  // Re-applying the current shown flag is what tells FormHost that the frame changed.
  SetBorderShown(borderShown_);
}

void TCustomWPForm::SetBorderShown(bool on) {
  borderShown_ = on;
  if (FormHost) FormHost->FrameChanged();
}

void TCustomWPForm::NoteActive() {
  if (Showing()) LastActiveWPForm = this;
}

void TCustomWPForm::BoundsChanged(const TRect&) {
  ClientSize = TPoint{Width(), Height()};
  UpdateNormalSize();
  if (FormHost) FormHost->PlaceWindow(Bounds());
}

TRect TCustomWPForm::WindowRectOf(const TRect& c) const {
  const TRect b = NCBorder();
  return TRect{c.Left - b.Left, c.Top - b.Top, c.Right + b.Right, c.Bottom + b.Bottom};
}

TRect TCustomWPForm::ClientRectOf(const TRect& w) const {
  const TRect b = NCBorder();
  return TRect{w.Left + b.Left, w.Top + b.Top, std::max(w.Left + b.Left, w.Right - b.Right),
               std::max(w.Top + b.Top, w.Bottom - b.Bottom)};
}

TProximity EvaluateProximity(const TRect& target, TPoint p, const TRect& contact) {
  TProximity res;
  if (target.IsEmpty()) return res;
  // Adjusted is clamped into the target's last column and row, Right - 1 and Bottom - 1.
  res.Adjusted = TPoint{Limit(p.X, target.Left, target.Right - 1), Limit(p.Y, target.Top, target.Bottom - 1)};
  if (target.Contains(p.X, p.Y)) {
    res.Score = 0;
    return res;
  }
  if (Intersect(target, contact).IsEmpty()) return res;
  // The distance to the target against the contact's reach from the point, on 1 .. 4094.
  const double dx = res.Adjusted.X - p.X, dy = res.Adjusted.Y - p.Y;
  const double rx = std::max(p.X - contact.Left, contact.Right - p.X);
  const double ry = std::max(p.Y - contact.Top, contact.Bottom - p.Y);
  const double reach = std::max(1.0, std::sqrt(rx * rx + ry * ry));
  // E.g. target {10, 0, 20, 10}, point (5, 5), contact {0, 0, 12, 10}: Adjusted is (10, 5), the
  // distance 5, the reach sqrt(7*7 + 5*5) ≈ 8.60, so 5 / 8.60 * 4094 rounds up to 2380.
  const double score = std::ceil(std::sqrt(dx * dx + dy * dy) / reach * (kFarthestProximity - 1));
  // The floor of 1 keeps 0 for points inside, and the top of 4094 keeps any reached target ahead
  // of one that is not reached.
  res.Score = static_cast<int32_t>(Limit(static_cast<int32_t>(score), 1, kFarthestProximity - 1));
  return res;
}

TTouchHit TCustomWPForm::TouchHitTest(TPoint p, const TRect& contact, int32_t w, int32_t h) const {
  TTouchHit best;
  auto consider = [&](const TRect& target, THit zone, TQuickControl* control) {
    const TProximity e = EvaluateProximity(target, p, contact);
    // Only a strictly lower score replaces the best, so on a tie the earlier target wins: the
    // client area or border strips before children, then children in Children order.
    if (e.Score >= best.Proximity.Score) return;
    // On a strip the point taken into it tells the edge or corner, as a click there would.
    if (!control && zone != THit::Client) zone = HitTest(e.Adjusted.X, e.Adjusted.Y, w, h);
    best = TTouchHit{e, zone, control};
  };
  const TRect b = NCBorder();
  const bool bordered = b.Left > 0 || b.Top > 0 || b.Right > 0 || b.Bottom > 0;
  // A solid form that takes touch offers its whole client area and no sizing strips; otherwise
  // strips exist only for a form with limits, a drawn border and not maximised.
  if ((PaintFlags() & pfSolid) && (PaintFlags() & pfTouchTarget)) {
    consider(TRect{b.Left, b.Top, w - b.Right, h - b.Bottom}, THit::Client, nullptr);
  } else if (!Maximized && HasSizeLimits() && bordered) {
    if (SizableY()) {
      consider(TRect{0, 0, w, b.Top}, THit::Top, nullptr);
      consider(TRect{0, h - b.Bottom, w, h}, THit::Bottom, nullptr);
    }
    if (SizableX()) {
      consider(TRect{0, 0, b.Left, h}, THit::Left, nullptr);
      consider(TRect{w - b.Right, 0, w, h}, THit::Right, nullptr);
    }
  }
  for (TQuickControl* c : Children()) {
    const uint32_t f = c->PaintFlags();
    if (!c->Visible() || !(f & pfSolid) || !(f & pfTouchTarget)) continue;
    // Child bounds are client coordinates; the border offset moves them into window coordinates
    // like Point.
    consider(Offset(c->Bounds(), b.Left, b.Top), THit::Client, c);
  }
  return best;
}

TWindowPos TCustomWPForm::WindowPosChanging(TWindowPos pos, const TRect& current, TWindowState state,
                                            const TRect& maximizedArea, const TRect& parentClient) {
  TRect r = pos.Rect;
  // NoMove keeps the current top-left and NoSize the current size, so the clamping below sees the
  // rectangle the window would really get.
  if (pos.NoMove) r = Offset(r, current.Left - r.Left, current.Top - r.Top);
  if (pos.NoSize) r = TRect{r.Left, r.Top, r.Left + current.Width(), r.Top + current.Height()};
  const TPoint to = ClampPosition(r.Left, r.Top, r.Width(), r.Height(), parentClient);
  r = Offset(r, to.X - r.Left, to.Y - r.Top);
  const bool showBorder = state == TWindowState::Normal;
  // The maximised area replaces the clamped rectangle, so it is never clamped itself.
  if (state == TWindowState::Maximized) r = maximizedArea;
  if (showBorder != borderShown_) SetBorderShown(showBorder);
  TWindowPos out{r, pos.NoMove, pos.NoSize};
  // A part the request meant to keep can still change, e.g. a NoMove window whose current place is
  // out of reach gets clamped, so its flag is cleared.
  if (r.Left != current.Left || r.Top != current.Top) out.NoMove = false;
  if (r.Width() != current.Width() || r.Height() != current.Height()) out.NoSize = false;
  return out;
}

TSizingResult TCustomWPForm::SizingRequest(const TRect& proposed, TSizingEdge edge, const TSizingContext& ctx,
                                           const TRect& current) const {
  TSizingResult res{Sizing(proposed, edge, ctx)};
  res.LockParentUpdates = HoldsParentUpdates(current, res.Rect);
  return res;
}

bool TCustomWPForm::HoldsParentUpdates(const TRect& from, const TRect& to) const {
  // Held until the posted release arrives, so the parent redraws once for the settled place.
  return (Options & wpNoFlickerSizing) && from != to;
}

void TCustomWPForm::SetMinMax(const TRect& r) {
  minMax_ = TRect{r.Left, r.Top, std::min(r.Right, 8192), std::min(r.Bottom, 8192)};
  CaptionSize = TPoint{r.Left, r.Top};
}

THit TCustomWPForm::HitTest(int32_t x, int32_t y, int32_t w, int32_t h) const {
  if (!borderShown_ || AlignedInParent) return THit::Client;
  const TRect b = NCBorder();
  THit v;
  // Equal vertical limits mean the height can't change: there are no top or bottom zones.
  if (minMax_.Top == minMax_.Bottom) {
    v = THit::Client;
  } else if (y < b.Top) {
    v = THit::Top;
  } else if (y < h - b.Bottom) {
    v = THit::Client;
  } else {
    v = THit::Bottom;
  }
  if (minMax_.Left == minMax_.Right) return v;
  if (v == THit::Top || v == THit::Bottom) {
    // Corner zones along the top and bottom reach in a third of the width, at most 13: a width of
    // 30 gives 10, a width of 300 gives 13.
    const int32_t f = std::min(w / 3, 13);
    if (x < f) return v == THit::Top ? THit::TopLeft : THit::BottomLeft;
    if (x >= w - b.Right - f + b.Left) return v == THit::Top ? THit::TopRight : THit::BottomRight;
    return v;
  }
  if (x < b.Left) {
    v = THit::Left;
  } else if (x >= w - b.Right) {
    v = THit::Right;
  } else {
    return v;
  }
  if (minMax_.Top != minMax_.Bottom) {
    const int32_t g = std::min(h / 3, 13);
    if (y < g) return v == THit::Left ? THit::TopLeft : THit::TopRight;
    if (y >= h - b.Bottom - g + b.Top) return v == THit::Left ? THit::BottomLeft : THit::BottomRight;
  }
  return v;
}

TPoint TCustomWPForm::MinTrackSize() const {
  const TRect b = NCBorder();
  // The minimum comes from CaptionSize rather than minMax_.Left and Top, so the limits let the
  // form shrink to its caption and Sizing decides whether it collapses.
  return TPoint{b.Left + b.Right + CaptionSize.X, b.Top + b.Bottom + CaptionSize.Y};
}

TPoint TCustomWPForm::MaxTrackSize() const {
  const TRect b = NCBorder();
  return TPoint{b.Left + b.Right + minMax_.Right, b.Top + b.Bottom + minMax_.Bottom};
}

TRect TCustomWPForm::Sizing(TRect r, TSizingEdge edge, const TSizingContext& ctx) const {
  const TRect b = NCBorder();
  const int32_t bw = b.Left + b.Right, bh = b.Top + b.Bottom;
  if (HasSizeLimits()) {
    const TPoint mn = MinTrackSize(), mx = MaxTrackSize();
    // Taking the larger of the two keeps the range from inverting when the maximum is below the
    // minimum.
    const int32_t w = Limit(r.Width(), mn.X, std::max(mn.X, mx.X));
    const int32_t h = Limit(r.Height(), mn.Y, std::max(mn.Y, mx.Y));
    if (MovesLeft(edge)) r.Left = r.Right - w;
    if (MovesRight(edge)) r.Right = r.Left + w;
    if (MovesTop(edge)) r.Top = r.Bottom - h;
    if (MovesBottom(edge)) r.Bottom = r.Top + h;
  }
  bool snappedX = false, snappedY = false;
  if (ctx.SnapOn && !ctx.AltHeld) {
    std::vector<int32_t> xs{ctx.WorkArea.Left, ctx.WorkArea.Right}, ys{ctx.WorkArea.Top, ctx.WorkArea.Bottom};
    for (const TRect& o : ctx.OtherForms) {
      xs.insert(xs.end(), {o.Left, o.Right});
      ys.insert(ys.end(), {o.Top, o.Bottom});
    }
    if (MovesLeft(edge)) snappedX = SnapTo(r.Left, xs, ctx.SnapDistance);
    if (MovesRight(edge)) snappedX = SnapTo(r.Right, xs, ctx.SnapDistance);
    if (MovesTop(edge)) snappedY = SnapTo(r.Top, ys, ctx.SnapDistance);
    if (MovesBottom(edge)) snappedY = SnapTo(r.Bottom, ys, ctx.SnapDistance);
  }
  // E.g. CaptionSize.Y 20 and minMax_.Top 100: a client height of 60 is kept (120 >= 120) and 59
  // collapses (118 < 120); the 64-bit products keep large sizes from overflowing.
  int32_t cw = r.Width() - bw, ch = r.Height() - bh;
  bool collapsed = false;
  // Past half-way down to the caption height the form collapses to its caption.
  if (2 * static_cast<int64_t>(ch) >= static_cast<int64_t>(CaptionSize.Y) + minMax_.Top) {
    // With steps larger than 1, a snapped edge keeps its snapped size rather than being rounded
    // away from the snap.
    if (!(snappedY && SizingSnap.Y > 1)) ch = RoundToStep(ch, minMax_.Top, SizingSnap.Y);
  } else {
    ch = CaptionSize.Y;
    cw = CaptionSize.X;
    collapsed = true;
  }
  if (!collapsed && !(snappedX && SizingSnap.X > 1)) cw = RoundToStep(cw, minMax_.Left, SizingSnap.X);
  // The size is rebuilt from the stationary edge: from Right when the left edge moves, otherwise
  // from Left, so an edge of None keeps Left and Top.
  if (MovesLeft(edge)) {
    r.Left = r.Right - (cw + bw);
  } else {
    r.Right = r.Left + cw + bw;
  }
  if (MovesTop(edge)) {
    r.Top = r.Bottom - (ch + bh);
  } else {
    r.Bottom = r.Top + ch + bh;
  }
  return r;
}

bool TCustomWPForm::Captionized() const { return CaptionSize.Y < minMax_.Top && ClientSize.Y <= CaptionSize.Y; }

void TCustomWPForm::UpdateNormalSize() {
  // Skipping while collapsed keeps normalSize_ at the size from before the collapse, which
  // SetCaptionized(false) restores.
  if (!Captionized()) normalSize_ = ClientSize;
}

void TCustomWPForm::SetCaptionized(bool on) {
  if (on == Captionized()) return;
  if (on) {
    UpdateNormalSize();
    Maximized = false;
    ClientSize = CaptionSize;
  } else {
    ClientSize = normalSize_;
  }
}

TPoint TCustomWPForm::ClampPosition(int32_t x, int32_t y, int32_t width, int32_t, const TRect& parentClient) const {
  // At least 32 pixels stay across inside the area and the top stays between -16 and 16 above the
  // bottom; e.g. width 400 and a right edge of 800 allow x from -368 to 768. Height is not used.
  if (Parented)
    return TPoint{Limit(x, 32 - width, parentClient.Right - 32), Limit(y, -16, parentClient.Bottom - 16)};
  const TRect& d = DesktopWorkArea;
  return TPoint{Limit(x, d.Left + 32 - width, d.Right - 32), Limit(y, d.Top - 16, d.Bottom - 16)};
}

void TCustomWPForm::ScaleBy(int32_t m, int32_t d) {
  if (m <= 0 || d <= 0 || m == d) return;
  // The 64-bit product avoids overflow and the division truncates: 8192 * 144 / 96 gives 12288.
  auto scaled = [m, d](int32_t v) { return static_cast<int32_t>(static_cast<int64_t>(v) * m / d); };
  minMax_ = TRect{scaled(minMax_.Left), scaled(minMax_.Top), scaled(minMax_.Right), scaled(minMax_.Bottom)};
  CaptionSize = TPoint{scaled(CaptionSize.X), scaled(CaptionSize.Y)};
  SnapDistance = scaled(SnapDistance);
  SetWindowBorder(TRect{scaled(windowBorder_.Left), scaled(windowBorder_.Top), scaled(windowBorder_.Right),
                        scaled(windowBorder_.Bottom)});
  ScaleFont(m, d);
}

TWindowStyle TCustomWPForm::ExStyle() const {
  TWindowStyle s;
  // A form that isn't solid lets clicks through, and one that isn't the paint root clips its
  // children.
  s.TransparentInput = !IsHitTestable();
  s.ClipChildren = !(PaintFlags() & pfPaintRoot);
  return s;
}

}  // namespace capyra
