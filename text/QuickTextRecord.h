#pragma once
// What one text call hands to an internal font: the destination, the rectangle, the text,
// colour, weight and flags; and the per-character layout the font fills.
#include <cstdint>
#include <string_view>
#include <vector>

namespace capyra {

struct TQuickGlyph;

// Flag bits of a text call.
enum : uint32_t {
  QT_AlignMask = 0x3, QT_AlignLeft = 0, QT_AlignRight = 1, QT_AlignCenter = 2,
  QT_VertMask = 0x38,
  QT_VertTop = 0,          // first baseline at Y1 + ascent - 1
  QT_VertBaseline = 8,     // Y1 is the first baseline
  QT_VertBottom = 16,
  QT_VertXHeight = 24,     // centre of the x-height band
  QT_VertCapHeight = 32,   // centre of the cap-height band
  QT_VertXHeightEach = 40, // as QT_VertXHeight, each glyph centred on its own
  QT_OverflowMask = 0x1C0,
  QT_OverflowLastLine = 0x40,       // end at the last line that fits, with two dots
  QT_OverflowLastLineWord = 0x80,   // the same, cutting that line after its last space
  QT_EndEllipsis = 0xC0,
  QT_MiddleEllipsis = 0x100,        // any value above QT_EndEllipsis
  QT_WrapMask = 0xC00, QT_WrapHyphenate = 0x400, QT_WrapWords = 0x800,
  QT_StretchMask = 0x6000, QT_StretchToLimit = 0x2000, QT_StretchWithinLimit = 0x4000,
  QT_StretchHalfLimit = 0x6000,
  QT_PlainAmpersand = 0x8000,
  QT_Greyscale = 0x20000,
  QT_ClipToRect = 0x40000,
  QT_LayoutOnly = 0x80000,
  QT_MeasureMask = 0x300000, QT_MeasureInk = 0x100000, QT_MeasureLayout = 0x200000,
  QT_RoundMask = 0xC00000, QT_RoundPixels = 0x400000, QT_RoundSubpixels = 0x800000,
  QT_CompensateLeftBearing = 0x2000000,
  QT_KeepLineEndSpaces = 0x4000000,
  QT_CharPositions = 0x8000000,
  QT_NoKerning = 0x40000000,
};

// Index of characters the layout inserted (ellipsis dots, hyphen).
constexpr int32_t kInsertedChar = static_cast<int32_t>(0x80000001u);

struct TDrawTextCharInfo {
  int32_t Index = 0;  // in the text, or kInsertedChar
  uint32_t Code = 0;
  TQuickGlyph* Glyph = nullptr;
  double X = 0;        // sub-pixel columns from the clip rectangle's left edge
  int32_t Baseline = 0;
  bool Underline = false;
  uint8_t ColorIndex = 255;  // 255: the text colour, else an entry of the colour cube
  uint16_t Weight = 0;       // linear weight (T1 scale)
};

struct TCharPosition {
  double Left = 0, Right = 0;  // pixels, clip-rectangle coordinates
  int32_t Baseline = 0;
};

struct TQuickTextRecord {
  uint8_t* Pixels = nullptr;  // the pixel at the clip rectangle's top-left corner
  int32_t Stride = 0;
  int32_t Width = 0, Height = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // relative to the clip rectangle
  std::u16string_view Text;                // ends at its first zero, if any
  uint8_t Color[4] = {0, 0, 0, 255};       // B, G, R, A
  int32_t Alpha = 256;
  uint32_t Flags = 0;
  double XSpacing = 0, YSpacing = 1, MaxXSpacing = 8;
  std::vector<TCharPosition>* Positions = nullptr;  // filled with QT_CharPositions
  // Measured bounds (clip-rectangle pixels) after a measuring call.
  double Bounds[4] = {0, 0, 0, 0};
  bool Measured = false;  // false: nothing laid out (empty text, nothing fits)
};

}  // namespace capyra
