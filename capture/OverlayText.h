#pragma once
// How the overlay's readout draws its text. The overlay is given a text drawer; this one
// draws outline text through the vector facade, in the readout's face.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"
#include "gfx/vector/Agg2D.h"

namespace capyra {

class TOverlayText {
 public:
  virtual ~TOverlayText() = default;
  // Draws Text (UTF-8) left- and top-aligned at the top-left of Box, clipped to Box, in
  // Color (0xAARRGGBB) with a character height of Height pixels.
  virtual void Draw(TDIB& dest, const TRect& box, std::string_view text, int32_t height, uint32_t color) = 0;
};

// Text through TAgg2D in "Lucida Console" (fontconfig substitutes it where it is missing).
// One painter per character height, so the face is loaded once per height.
class TAggOverlayText : public TOverlayText {
 public:
  explicit TAggOverlayText(std::string face = "Lucida Console") : face_(std::move(face)) {}
  void Draw(TDIB& dest, const TRect& box, std::string_view text, int32_t height, uint32_t color) override;

 private:
  TAgg2D* PainterFor(int32_t height);

  std::string face_;
  std::map<int32_t, std::unique_ptr<TAgg2D>> painters_;  // null where the face did not load
};

}  // namespace capyra
