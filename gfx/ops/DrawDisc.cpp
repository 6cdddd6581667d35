// DrawDisc: an anti-aliased disc or ring blended into a bitmap.
#include <algorithm>
#include <cmath>

#include "gfx/PixelClip.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {

namespace {

int32_t RoundToInt(double v) {
  return static_cast<int32_t>(std::nearbyint(std::clamp(v, -1073741824.0, 1073741824.0)));
}

class DiscCoverage {
 public:
  DiscCoverage(double radius, double inner, double opacity, double cx, double cy)
      : r_(radius), r2_(radius * radius), ring_(inner > 1), opacity_(opacity), cx_(cx), cy_(cy) {
    h_ = std::max(inner - 1, 1.0 / 1024);
    h2_ = h_ * h_;
  }

  double SquaredDistance(int32_t x, int32_t y) const {
    const double dx = x - cx_, dy = y - cy_;
    return dx * dx + dy * dy;
  }
  double Outer(double d2) const { return std::min(1.0, (r2_ - d2) * 0.5 / r_); }
  double Inner(double d2) const { return std::min(1.0, (d2 - h2_) * 0.5 / h_); }
  double Coverage(double d2) const {
    const double o = Outer(d2);
    if (!ring_) return o;
    // Outside the disc and inside the hole at once (a hole wider than the disc) is no
    // coverage, not the product of two negative amounts.
    const double i = Inner(d2);
    return o > 0 && i > 0 ? o * i : 0;
  }
  int32_t Weight(int32_t x, int32_t y) const {
    const double p = Coverage(SquaredDistance(x, y)) * opacity_ * 256;
    return p > 0 ? static_cast<int32_t>(p) : 0;
  }

  bool Ring() const { return ring_; }
  double Radius() const { return r_; }
  double Hole() const { return h_; }
  double Cx() const { return cx_; }

 private:
  double r_, r2_, h_ = 0, h2_ = 0;
  bool ring_;
  double opacity_, cx_, cy_;
};

// The run of pixels in [lo, hi] around CX where pred holds, starting from a guess of
// the half width (square roots may be off by a rounding step; the predicate decides).
template <typename Pred>
void Run(double cx, double halfWidth2, int32_t lo, int32_t hi, Pred pred, int32_t& first, int32_t& last) {
  const double a = std::sqrt(std::max(halfWidth2, 0.0));
  first = std::max(lo, RoundToInt(std::ceil(cx - a)));
  last = std::min(hi, RoundToInt(std::floor(cx + a)));
  while (first <= last && !pred(first)) ++first;
  while (first <= last && !pred(last)) --last;
  if (first > last) return;
  while (first > lo && pred(first - 1)) --first;
  while (last < hi && pred(last + 1)) ++last;
}

void BlendSpan(TDIB& b, const DiscCoverage& cov, uint32_t color, int32_t y, int32_t from, int32_t to) {
  for (int32_t x = from; x < to; ++x) {
    const int32_t w = cov.Weight(x, y);
    if (w > 0) b.BlendPixel(x, y, color, w);
  }
}

}  // namespace

void DrawDisc(TDIB& b, uint32_t color, double opacity, double radius, double inner, double cy, double cx) {
  if ((b.BitCount() != 24 && b.BitCount() != 32) || b.Empty()) return;
  if (!std::isfinite(opacity) || !std::isfinite(radius) || !std::isfinite(inner) || !std::isfinite(cx) ||
      !std::isfinite(cy) || radius <= 0) {
    return;
  }
  opacity = std::clamp(opacity, 0.0, 1.0);
  const double e = radius + 0.5;
  TRect r{RoundToInt(cx - e) + 1, RoundToInt(cy - e) + 1, RoundToInt(cx + e), RoundToInt(cy + e)};
  if (!ClipDest(b, r)) return;
  const DiscCoverage cov(radius, inner, opacity, cx, cy);

  const bool large = (radius > 16 && inner == 0) || (radius > 24 && inner * 1.25 > radius);
  if (!large) {
    for (int32_t y = r.Top; y < r.Bottom; ++y) BlendSpan(b, cov, color, y, r.Left, r.Right);
    return;
  }

  // Large shapes: the fully covered span(s) of each row are filled in one go, the
  // formula is evaluated only on the rest.
  const int32_t fillAlpha = RoundToInt(opacity * 256);
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    const double dy = y - cy;
    const double dy2 = dy * dy;
    auto full = [&](int32_t x) { return cov.Coverage(cov.SquaredDistance(x, y)) >= 1.0; };
    int32_t x0, x1;
    const double rr = cov.Radius();
    Run(cx, rr * rr - 2 * rr - dy2, r.Left, r.Right - 1, full, x0, x1);
    if (x0 > x1) {
      BlendSpan(b, cov, color, y, r.Left, r.Right);
      continue;
    }
    // Within [x0, x1] a ring leaves a not fully covered middle: (xa, xb).
    int32_t xa = x1, xb = x1 + 1;
    if (cov.Ring()) {
      const double h = cov.Hole();
      auto notFull = [&](int32_t x) { return !full(x); };
      int32_t m0, m1;
      Run(cx, h * h + 2 * h - dy2, x0, x1, notFull, m0, m1);
      if (m0 <= m1) xa = m0 - 1, xb = m1 + 1;
    }
    BlendSpan(b, cov, color, y, r.Left, x0);
    FillRect(b, TRect{x0, y, xa + 1, y + 1}, color, fillAlpha);
    BlendSpan(b, cov, color, y, xa + 1, xb);
    if (xb <= x1) FillRect(b, TRect{xb, y, x1 + 1, y + 1}, color, fillAlpha);
    BlendSpan(b, cov, color, y, x1 + 1, r.Right);
  }
}

}  // namespace capyra
