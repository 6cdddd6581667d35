/*
 * Keeps one spare tinted layer in a function-local static, so an overlay can open with its layer
 * already filled. Prepare builds it ahead. Take hands it over when the size matches, and otherwise
 * drops it and returns an untinted one.
 */
#include "capture/OverlayLayer.h"

#include "gfx/ops/PixelOps.h"

namespace capyra {

namespace {
std::unique_ptr<TDIB>& Spare() {
  static std::unique_ptr<TDIB> spare;
  return spare;
}
}  // namespace

void PrepareOverlayLayer(int32_t width, int32_t height) {
  std::unique_ptr<TDIB>& spare = Spare();
  if (spare && spare->Width() == width && spare->Height() == height) return;
  // The old spare goes before the new one is allocated, so this call never holds two at once.
  spare.reset();
  auto layer = std::make_unique<TDIB>(width, height, 32, true);
  FillRect(*layer, layer->BoundsRect(), kNormalViewTint, 256);
  spare = std::move(layer);
}

std::unique_ptr<TDIB> TakeOverlayLayer(int32_t width, int32_t height, bool& tinted) {
  std::unique_ptr<TDIB>& spare = Spare();
  if (spare && spare->Width() == width && spare->Height() == height) {
    tinted = true;
    return std::move(spare);
  }
  spare.reset();
  tinted = false;
  return std::make_unique<TDIB>(width, height, 32, true);
}

void DropPreparedOverlayLayer() { Spare().reset(); }

}  // namespace capyra
