#pragma once
// One stroke of the overlay: the selection (index 0) or an annotation.
#include <cstdint>

#include "gfx/Geometry.h"
#include "gfx/Smoother.h"

namespace capyra {

// A dirty rectangle that any union replaces.
constexpr TRect kNoDirtyRect{0x1FFFFFFF, 0x1FFFFFFF, -0x1FFFFFFF, -0x1FFFFFFF};

// The numbers are those the stroke code has always compared by sign.
enum class TInkKind : int32_t {
  Rectangle = -1,
  Finished = 0,   // freehand, released and caught up with the pointer
  Following = 1,  // freehand, the pen still following the pointer
};

struct TInk {
  TInkKind Kind = TInkKind::Finished;
  TRect DirtyRect = kNoDirtyRect;
  TPoly Points;
  TPointF PenPos;
  TPointF TargetPos;
  SmoothingState StateX, StateY;
  SmoothingFilter FilterX, FilterY;
};

inline bool IsRectangle(const TInk& ink) { return ink.Kind == TInkKind::Rectangle; }
// A freehand stroke whose pen the worker still moves.
inline bool IsFollowing(const TInk& ink) { return ink.Kind == TInkKind::Following; }

}  // namespace capyra
