#include "capture/OverlayText.h"

#include "gfx/ops/PixelOps.h"
#include "text/QuickFont.h"
#include "text/QuickText.h"

namespace capyra {

TQuickOverlayText::TQuickOverlayText() = default;
TQuickOverlayText::~TQuickOverlayText() = default;

TQuickFont& TQuickOverlayText::FontFor(int32_t height) {
  std::unique_ptr<TQuickFont>& font = fonts_[height];
  if (!font) {
    font = std::make_unique<TQuickFont>();
    font->SetName("lucon");
    font->SetHeight(static_cast<float>(height));
  }
  return *font;
}

void TQuickOverlayText::Draw(TDIB& dest, const TRect& box, std::string_view text, int32_t height, uint32_t color) {
  const TRect clip = Intersect(Intersect(box, dest.ClipRect()), dest.BoundsRect());
  if (clip.IsEmpty() || text.empty() || height <= 0) return;
  if (dest.BitCount() != 24 && dest.BitCount() != 32) return;
  // The readout's texts are ASCII.
  const std::u16string s(text.begin(), text.end());
  const uint32_t flags = QT_AlignLeft | QT_VertTop | QT_ClipToRect;
  if (dest.BitCount() == 32) {
    const TRect saved = dest.ClipRect();
    dest.SetClipRect(clip);
    TQuickTextRect r{static_cast<double>(box.Left), static_cast<double>(box.Top), static_cast<double>(box.Right),
                     static_cast<double>(box.Bottom)};
    DrawQuickText(&dest, FontFor(height), s, 256, color, flags, r);
    dest.SetClipRect(saved);
    return;
  }
  if (!scratch_ || scratch_->Width() < clip.Width() || scratch_->Height() < clip.Height()) {
    scratch_ = std::make_unique<TDIB>(std::max(clip.Width(), 256), std::max(clip.Height(), 64), 32);
  }
  TDIB& b = *scratch_;
  // The scratch keeps the clip of its last use, which may be smaller than this one: set
  // it first, so the whole box comes over before the text is drawn and copied back.
  b.SetClipRect(MakeSizedRect(0, 0, clip.Width(), clip.Height()));
  CopyTo(dest, b, 0, 0, clip);
  TQuickTextRect r{static_cast<double>(box.Left - clip.Left), static_cast<double>(box.Top - clip.Top),
                   static_cast<double>(box.Right - clip.Left), static_cast<double>(box.Bottom - clip.Top)};
  DrawQuickText(&b, FontFor(height), s, 256, color, flags, r);
  CopyTo(b, dest, clip.Left, clip.Top, MakeSizedRect(0, 0, clip.Width(), clip.Height()));
}

}  // namespace capyra
