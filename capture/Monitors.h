#pragma once
// The monitor nearest to a point: the one containing it, else the one at the shortest
// distance (the first of equals).
#include <vector>

#include "gfx/Geometry.h"

namespace capyra {

bool NearestMonitor(const std::vector<TRect>& monitors, TPoint p, TRect& nearest);

}  // namespace capyra
