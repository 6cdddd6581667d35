#pragma once
// The rendering parameters of a named font: the block that keys the glyph cache, the
// filter and hinting choices, and the flag bits the preset registry sets.
#include <cstdint>

namespace capyra {

enum TQFFilter : int16_t {
  QFF_None, QFF_Default, QFF_Sharper, QFF_Smoother, QFF_Greyscale,
  QFF_Blur, QFF_LightShadow, QFF_StrongShadow, QFF_Glow, QFF_OutGlow
};

enum TQFHinting : int16_t { QFH_None, QFH_Default, QFH_Light, QFH_Internal, QFH_LCD };

// Flag bits of a font.
enum : uint32_t {
  QFF_FlagNoHorzSupersampling = 0x01,
  QFF_FlagWideKerning = 0x04,        // kerning also for characters above 255
  QFF_FlagNoFallback = 0x08,
  QFF_FlagBoundingBoxMetrics = 0x10, // ascent and height from the font's bounding box
  QFF_FlagSymbolFont = 0x20,         // x-height and cap height not measured on letters
  QFF_FlagMiterJoin = 0x40,
  QFF_FlagMiterRoundJoin = 0x80,
  QFF_FlagFlushWhenUnused = 0x100,
  QFF_FlagNoReferenceGlyphs = 0x80000000u,
};

// Compared byte for byte by the cache, so it has no padding.
struct TQuickFontParams {
  float Height = 16;
  float Aspect = 1;
  float Weight = 0;
  float WeightAspect = 0;
  float Italic = 0;
  float Sharpness = 1;
  int16_t Filter = QFF_Default;
  int16_t Hinting = QFH_Default;
  uint32_t Flags = 0;

  friend bool operator==(const TQuickFontParams&, const TQuickFontParams&) = default;
};
static_assert(sizeof(TQuickFontParams) == 32, "the cache key is the block's bytes");

}  // namespace capyra
