#include "gfx/ops/BmpLists.h"

#include <limits>

namespace capyra {

namespace {
// -KVCount without overflow for the most negative value.
int32_t NegatedCount(int32_t kv) { return kv == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -kv; }
}  // namespace

int32_t FrameWidth(const TDIBmp& strip) {
  const int32_t kv = strip.KVCount();
  return kv > 0 ? strip.Width() / kv : NegatedCount(kv);
}

int32_t FrameCount(const TDIBmp& strip) {
  const int32_t kv = strip.KVCount();
  return kv < 0 ? strip.Width() / NegatedCount(kv) : kv;
}

TRect FrameRect(const TDIBmp& strip, int32_t index) {
  const int64_t w = FrameWidth(strip);
  const int64_t left = index > 0 ? static_cast<int64_t>(index) * w : -static_cast<int64_t>(index);
  // Saturate rather than wrap: a far-off frame is simply outside the strip.
  auto clamp = [](int64_t v) {
    return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
  };
  return TRect{clamp(left), 0, clamp(left + w), strip.Height()};
}

int32_t ClampFrame(const TDIBmp& strip, int32_t index) {
  if (index <= 0) return index;
  return std::min(index, FrameCount(strip) - 1);
}

TDIBmpList::TDIBmpList() {
  glyph_.OnChange = [this](TDIB&) { GlyphChanged(); };
}

TDIBmpList::~TDIBmpList() { glyph_.OnChange = nullptr; }

void TDIBmpList::GlyphChanged() {
  // An empty strip keeps the last known frame size.
  if (glyph_.Empty()) return;
  DefaultWidth = FrameWidth(glyph_);
  DefaultHeight = glyph_.Height();
}

}  // namespace capyra
