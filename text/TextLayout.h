#pragma once
// Lays a text call's characters out: accelerator marks, tabs, colour and weight escapes,
// kerning and spacing, wrapping with hyphenation, ellipses, stretching, alignment and
// vertical placement. Main thread only.
#include <cstddef>
#include <cstdint>

#include "text/QuickTextRecord.h"

namespace capyra {

class TQuickInternalFont;

struct TQuickTextLayout {
  size_t Count = 0;          // entries of the font's CharInfo() in use
  size_t Lines = 0;
  double PenLeft = 0, PenRight = 0;  // sub-pixel columns, clip-rectangle coordinates
  int32_t FirstBaseline = 0, LastBaseline = 0;
};

TQuickTextLayout LayoutQuickText(TQuickInternalFont& font, const TQuickTextRecord& record);

// Fills the record's bounds (ink or layout) and character positions from a layout.
void MeasureLaidOutText(TQuickInternalFont& font, TQuickTextRecord& record, const TQuickTextLayout& layout);

}  // namespace capyra
