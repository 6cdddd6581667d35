#include "capture/OverlayText.h"

#include <cmath>

namespace capyra {

TAgg2D* TAggOverlayText::PainterFor(int32_t height) {
  auto it = painters_.find(height);
  if (it == painters_.end()) {
    auto painter = std::make_unique<TAgg2D>();
    if (!painter->Font(face_, height, false, false, TAgg2D::RasterFontCache)) painter.reset();
    it = painters_.emplace(height, std::move(painter)).first;
  }
  return it->second.get();
}

void TAggOverlayText::Draw(TDIB& dest, const TRect& box, std::string_view text, int32_t height, uint32_t color) {
  const TRect clip = Intersect(box, dest.BoundsRect());
  if (clip.IsEmpty() || text.empty() || height <= 0) return;
  TAgg2D* p = PainterFor(height);
  if (!p || !p->Attach(&dest)) return;
  // Glyph images go straight to the renderers, whose clip box includes its right and
  // bottom edges.
  p->ClipBox(clip.Left, clip.Top, clip.Right - 1, clip.Bottom - 1);
  p->FillColor(static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color),
               static_cast<uint8_t>(color >> 24));
  p->TextAlignment(TAgg2D::AlignLeft, TAgg2D::AlignTop);
  // The readout's texts are ASCII.
  std::u16string s(text.begin(), text.end());
  // A character cell starts a little above the capital letters' tops.
  const double top = box.Top + std::round(height * 0.15);
  p->Text(box.Left, top, s, true);
}

}  // namespace capyra
