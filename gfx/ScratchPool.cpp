#include "gfx/ScratchPool.h"

#include <limits>
#include <memory>
#include <vector>

namespace capyra {

namespace {
constexpr int32_t kFreeMark = std::numeric_limits<int32_t>::max();

std::vector<std::unique_ptr<TDIBmp>>& Pool() {
  static std::vector<std::unique_ptr<TDIBmp>> pool;
  return pool;
}

bool IsFree(const TDIBmp& b) { return b.ClipRect().Left == kFreeMark; }
}  // namespace

TDIBmp* AcquireScratch(int32_t width, int32_t height, bool inMemory) {
  width = width < 1 ? 1 : width;
  height = height < 1 ? 1 : height;
  for (auto& entry : Pool()) {
    TDIBmp& b = *entry;
    if (!IsFree(b)) continue;
    if (!inMemory && b.InMemory()) continue;  // a surface request needs a surface
    if (!b.Image()->Pixels() || b.Width() < width || b.Height() < height) {
      b.CreateSize(width, height, 32, b.InMemory());
    }
    b.SetClipRect(TRect{0, 0, width, height});
    return &b;
  }
  Pool().push_back(std::make_unique<TDIBmp>(width, height, 32, inMemory));
  TDIBmp* b = Pool().back().get();
  b->SetClipRect(TRect{0, 0, width, height});
  return b;
}

void ReleaseScratch(TDIBmp* bitmap) {
  if (!bitmap) return;
  if (bitmap->InMemory()) bitmap->Image()->FreePixels();
  TRect r = bitmap->ClipRect();
  r.Left = kFreeMark;
  bitmap->SetClipRect(r);
}

void ClearScratchPool() { Pool().clear(); }

size_t ScratchPoolSize() { return Pool().size(); }

}  // namespace capyra
