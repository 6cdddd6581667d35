#pragma once
// DrawQuickText: writes a string in a named font onto a 32-bit bitmap, or only measures
// it. Main thread only, like the glyph cache.
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/QuickTextRecord.h"

namespace capyra {

class TDIB;
class TQuickFont;

struct TQuickTextRect {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// Color is 0xAARRGGBB; Alpha a weight 0..256 (up to 272 counts). Flags are the QT_*
// bits. A measuring call (QT_MeasureInk or QT_MeasureLayout) returns the bounds in Rect,
// in bitmap coordinates; Bitmap may then be null. Drawing needs a 32-bit bitmap and never
// writes outside its clip rectangle. Positions receives character positions with
// QT_CharPositions.
void DrawQuickText(TDIB* bitmap, TQuickFont& font, std::u16string_view text, int32_t alpha, uint32_t color,
                   uint32_t flags, TQuickTextRect& rect, std::vector<TCharPosition>* positions = nullptr);

}  // namespace capyra
