#pragma once
// The fingers on the overlay's surfaces, as a Wayland seat reports them one change at a
// time: each keeps the surface it went down on (its place in the picture and the picture's
// pixels per surface unit there), and every change is turned into picture coordinates.
#include <cstdint>
#include <vector>

#include "capture/TouchGestures.h"
#include "gfx/Geometry.h"

namespace capyra {

class TTouchFingers {
 public:
  // A finger down at (X, Y) surface units on a surface whose top-left is at Offset in the
  // picture, Scale picture pixels a unit.
  void Down(int32_t id, TPoint offset, double scale, double x, double y);
  // A finger that is down moved; others are not ours.
  void Move(int32_t id, double x, double y);
  void Up(int32_t id);
  void Clear() { fingers_.clear(); }
  // The fingers down now, in picture coordinates, in the order they went down.
  std::vector<TTouchPoint> Points() const;

 private:
  struct TFinger {
    TTouchPoint Point;
    TPoint Offset;
    double Scale = 1.0;
  };
  static TPoint Place(const TFinger& f, double x, double y);
  std::vector<TFinger> fingers_;
};

}  // namespace capyra
