// Compositing one bitmap onto another: BlendOver and ComposeConst.
#include <algorithm>
#include <cstring>

#include "gfx/PixelClip.h"
#include "gfx/ops/PixelOps.h"
#include "gfx/kernels/Prims.h"
#include "gfx/kernels/PrimsImage.h"
#include "gfx/kernels/RowBands.h"

namespace capyra {

namespace {

inline const uint8_t* SrcAddress(const uint8_t* bits, const TDIB& b, int32_t x, int32_t y) {
  return PixelAddress(const_cast<uint8_t*>(bits), b, x, y);
}

}  // namespace

void BlendOver(const TDIB& src, TDIB& dest, int32_t x, int32_t y, int32_t alpha, TRect s) {
  if (alpha == 0 || src.BitCount() != 32 || dest.BitCount() != 32 || src.Empty() || dest.Empty()) return;
  if (!ClipCopy(src, dest, x, y, s)) return;
  const uint8_t* sBase = src.Bits();
  uint8_t* dBase = dest.Bits();
  const TPrimsKernels& k = Prims();
  // Rows of one store may overlap: then they run in order, on this thread.
  ForEachRow(0, s.Height(), s.Width(), src.PixelArray() != dest.PixelArray(), [&](int32_t j) {
    k.BlendOver32(reinterpret_cast<const uint32_t*>(SrcAddress(sBase, src, s.Left, s.Top + j)),
                  reinterpret_cast<uint32_t*>(PixelAddress(dBase, dest, x, y + j)), s.Width(), alpha);
  });
}

void ComposeConst(const TDIB& src, TDIB& dest, int32_t x, int32_t y, int32_t alpha, TRect s) {
  // A negative weight has no meaning here; like zero it changes nothing.
  if (alpha <= 0 || src.Empty() || dest.Empty()) return;
  alpha = std::min(alpha, 255);
  const int32_t sBits = src.BitCount(), dBits = dest.BitCount();
  const bool sameCount = sBits == dBits && sBits >= 8;
  const bool across = (sBits == 32 && dBits == 24) || (sBits == 24 && dBits == 32);
  if (!sameCount && !across) return;
  if (!ClipCopy(src, dest, x, y, s)) return;
  // The platform would blend between the two bitmaps' canvases here.
  if (across) return AlphaBlendToDC(src, dest, x, y, alpha, s);

  const uint8_t* from = PixelAddress(src.Bits(), src, s.Left, s.Top);
  uint8_t* to = PixelAddress(dest.Bits(), dest, x, y);
  const prims::TSize roi{s.Width(), s.Height()};
  if (alpha == 255) {
    prims::CopyC1(from, src.WidthBytes(), to, dest.WidthBytes(), prims::TSize{s.Width() * src.PixelSize(), s.Height()});
  } else if (sBits == 24) {
    prims::AlphaCompConstC3(from, src.WidthBytes(), alpha, to, dest.WidthBytes(), roi);
  } else if (sBits == 32) {
    prims::AlphaCompConstC4(from, src.WidthBytes(), alpha, to, dest.WidthBytes(), roi);
  } else {
    // 8- and 16-bit pictures mix byte by byte just the same.
    prims::AlphaCompConstC1(from, src.WidthBytes(), alpha, to, dest.WidthBytes(),
                            prims::TSize{s.Width() * src.PixelSize(), s.Height()});
  }
}

}  // namespace capyra
