#pragma once
// How the overlay's readout draws its text. The overlay is given a text drawer, so that
// tests can record what it is asked to write.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"

namespace capyra {

class TQuickFont;

class TOverlayText {
 public:
  virtual ~TOverlayText() = default;
  // Draws Text (UTF-8) left- and top-aligned at the top-left of Box, clipped to Box, in
  // Color (0xAARRGGBB) with a character height of Height pixels.
  virtual void Draw(TDIB& dest, const TRect& box, std::string_view text, int32_t height, uint32_t color) = 0;
};

// Text through our own text engine in the "Lucida Console" face (its stand-in where the
// face is missing), one font per character height. A 24-bit destination is drawn on
// through a 32-bit copy of the box, so the glyphs blend with what lies under them. Main
// thread only, like the glyph cache.
class TQuickOverlayText : public TOverlayText {
 public:
  TQuickOverlayText();
  ~TQuickOverlayText() override;
  void Draw(TDIB& dest, const TRect& box, std::string_view text, int32_t height, uint32_t color) override;

 private:
  TQuickFont& FontFor(int32_t height);

  std::map<int32_t, std::unique_ptr<TQuickFont>> fonts_;
  std::unique_ptr<TDIB> scratch_;  // 32-bit copy of a 24-bit destination's box
};

}  // namespace capyra
