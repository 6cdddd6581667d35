#pragma once
// A region as a list of disjoint rectangles: enough for the paint list's visible parts.
#include <vector>

#include "gfx/Geometry.h"

namespace capyra {

class TRegion {
 public:
  TRegion() = default;
  explicit TRegion(const TRect& r) {
    if (!r.IsEmpty()) rects_.push_back(r);
  }
  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<TRect>& Rects() const { return rects_; }
  TRect Bounds() const;
  // Exactly this one rectangle.
  bool IsRect(const TRect& r) const { return rects_.size() == 1 && rects_[0] == r; }
  bool Intersects(const TRect& r) const;
  void Subtract(const TRect& r);
  TRegion Intersected(const TRect& r) const;
  long long Area() const;

 private:
  std::vector<TRect> rects_;
};

}  // namespace capyra
