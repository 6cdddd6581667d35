/*
 * Answers region queries and subtracts rectangles from a list of rectangles. The rectangles stay
 * disjoint because each step only cuts or clips pieces that already exist.
 */
#include "ui/Region.h"

namespace capyra {

TRect TRegion::Bounds() const {
  // An empty region has the default rectangle as its bounds.
  if (rects_.empty()) return TRect{};
  TRect b = rects_[0];
  for (const TRect& r : rects_) {
    b.Left = std::min(b.Left, r.Left);
    b.Top = std::min(b.Top, r.Top);
    b.Right = std::max(b.Right, r.Right);
    b.Bottom = std::max(b.Bottom, r.Bottom);
  }
  return b;
}

bool TRegion::Intersects(const TRect& r) const {
  for (const TRect& a : rects_)
    if (!Intersect(a, r).IsEmpty()) return true;
  return false;
}

void TRegion::Subtract(const TRect& cut) {
  if (cut.IsEmpty()) return;
  std::vector<TRect> out;
  out.reserve(rects_.size() + 4);
  for (const TRect& a : rects_) {
    const TRect i = Intersect(a, cut);
    if (i.IsEmpty()) {
      out.push_back(a);
      continue;
    }
    // Up to four pieces: the bands above and below, then left and right of the cut.
    if (a.Top < i.Top) out.push_back(TRect{a.Left, a.Top, a.Right, i.Top});
    if (i.Bottom < a.Bottom) out.push_back(TRect{a.Left, i.Bottom, a.Right, a.Bottom});
    if (a.Left < i.Left) out.push_back(TRect{a.Left, i.Top, i.Left, i.Bottom});
    if (i.Right < a.Right) out.push_back(TRect{i.Right, i.Top, a.Right, i.Bottom});
  }
  rects_.swap(out);
}

TRegion TRegion::Intersected(const TRect& r) const {
  TRegion out;
  for (const TRect& a : rects_) {
    const TRect i = Intersect(a, r);
    if (!i.IsEmpty()) out.rects_.push_back(i);
  }
  return out;
}

long long TRegion::Area() const {
  long long s = 0;
  // Summed in long long so that one large width * height cannot overflow int32.
  for (const TRect& r : rects_) s += static_cast<long long>(r.Width()) * r.Height();
  return s;
}

}  // namespace capyra
