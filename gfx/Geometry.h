#pragma once
// Rectangles, points and point lists shared by every drawing routine.
// Rectangles are (Left, Top, Right, Bottom) with Right and Bottom exclusive.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace capyra {

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;

  constexpr int32_t Width() const { return Right - Left; }
  constexpr int32_t Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(int32_t x, int32_t y) const {
    return x >= Left && x < Right && y >= Top && y < Bottom;
  }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect MakeRect(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect{l, t, r, b}; }
constexpr TRect MakeSizedRect(int32_t l, int32_t t, int32_t w, int32_t h) {
  return TRect{l, t, l + w, t + h};
}

// Intersection; the result may be empty (then Right <= Left or Bottom <= Top).
constexpr TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

// The smallest rectangle holding both; an empty one adds nothing.
constexpr TRect Union(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

constexpr TRect Offset(const TRect& r, int32_t dx, int32_t dy) {
  return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

struct TPoint {
  int32_t X = 0, Y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TPointF {
  double X = 0, Y = 0;
  friend constexpr bool operator==(const TPointF&, const TPointF&) = default;
};

// Point list of strokes and of the vector facade's polygons and polylines.
using TPoly = std::vector<TPointF>;

}  // namespace capyra
