/*
 * Scales bitmaps by turning each axis into a TAxisMapping (source position = Scale * destination +
 * Offset, plus read and write bounds) and passing both mappings to ResizeImage. ResampleTo checks
 * its arguments, resamples from a detached copy when source and destination share an image, and
 * can frame the source with a three-pixel border before calling itself again. StretchTo takes its
 * factors from the two rectangle sizes. ScaleBy keeps a copy of the bitmap, resizes the bitmap,
 * then resamples the copy back into it, one frame at a time for a strip.
 */
#include "gfx/ops/Resample.h"

#include <algorithm>
#include <cmath>

#include "gfx/PixelClip.h"
#include "gfx/kernels/ResizeEngine.h"
#include "gfx/ops/BmpLists.h"
#include "gfx/ops/Borders.h"

namespace capyra {

namespace {

TImageView ViewOf(const TDIB& b) {
  // Bytes per pixel are BitCount / 8, so 1, 3 or 4 for the bit counts ResamplableBitCount allows.
  return TImageView{b.Bits(), b.WidthBytes(), b.Width(), b.Height(), b.BitCount() / 8, b.PixelArray() + b.ImageSize()};
}

bool ResamplableBitCount(int32_t n) { return n == 8 || n == 24 || n == 32; }

// Bounding the factor keeps 1 / factor finite for TooLarge and the mappings; NaN fails isfinite.
bool UsableFactor(double f) { return std::isfinite(f) && f > 1e-6 && f < 1e6; }

// Work of one call would not fit reasonable buffers (the tap tables grow with 1/factor).
bool TooLarge(const TRect& src, const TRect& dst, double xFactor, double yFactor) {
  // Taps per output pixel grow as 1 / factor plus 8: at factor 0.001 that is 1008 taps, so a
  // destination 64,000 pixels wide (about 64.5e6) is refused.
  const double tapsX = 1 / xFactor + 8, tapsY = 1 / yFactor + 8;
  return tapsX * dst.Width() > 64e6 || tapsY * dst.Height() > 64e6 || tapsY * src.Width() * 4 > 256e6;
}

// Source positions of destination pixels for the square-pixel model: xd = f * xs + shift.
TAxisMapping SquareAxis(double factor, double shift, int32_t srcLo, int32_t srcHi, int32_t dstLo, int32_t dstHi) {
  TAxisMapping m;
  m.Scale = 1 / factor;
  // Destination centre xd + 0.5 maps to source (xd + 0.5 - shift) / f, less 0.5 for the centre
  // index: at factor 2 and shift 0, pixel 0 reads at -0.25 and pixel 1 at 0.25, on either side of
  // source pixel 0.
  m.Offset = (0.5 - shift) / factor - 0.5;
  m.ReadLo = m.RoiLo = srcLo;
  m.ReadHi = m.RoiHi = srcHi;
  m.DstLo = dstLo;
  m.DstHi = dstHi;
  return m;
}

}  // namespace

bool ResampleTo(const TDIB& src, TDIB& dest, TRect srcRect, uint32_t interp, double yShift, double xShift,
                double yFactor, double xFactor, TRect destRect) {
  if (src.Empty() || dest.Empty() || src.BitCount() != dest.BitCount() || !ResamplableBitCount(src.BitCount())) {
    return false;
  }
  if (srcRect.IsEmpty() || destRect.IsEmpty() || !UsableFactor(xFactor) || !UsableFactor(yFactor) ||
      !std::isfinite(xShift) || !std::isfinite(yShift)) {
    return false;
  }
  // Reading pixels that this call is also writing would feed output back into later taps, so the
  // resampling reads from a detached copy.
  if (src.Image() == dest.Image()) {
    TDIB copy;
    CopyDetached(src, copy);
    return ResampleTo(copy, dest, srcRect, interp, yShift, xShift, yFactor, xFactor, destRect);
  }
  if (interp & (kInterpBorderTransparent | kInterpBorderReplicate)) {
    const TRect s = Intersect(srcRect, PixelBounds(src));
    if (s.IsEmpty()) return false;
    TDIB framed(s.Width() + 6, s.Height() + 6, src.BitCount(), true);
    CopyWithBorder(src, framed, 0, 0, (interp & kInterpBorderReplicate) != 0, TRect{3, 3, 3, 3}, s);
    // The framed copy starts three pixels before s; shift so that s keeps its place.
    xShift += (s.Left - srcRect.Left) * xFactor - 3 * xFactor;
    // At srcRect.Left = s.Left = 10 and xFactor 2, xShift drops by 6: framed pixel 3, which holds
    // source pixel 10, lands where srcRect.Left landed before.
    yShift += (s.Top - srcRect.Top) * yFactor - 3 * yFactor;
    // The flags are cleared so that the recursive call does not frame the picture again.
    interp &= ~(kInterpBorderTransparent | kInterpBorderReplicate);
    return ResampleTo(framed, dest, framed.BoundsRect(), interp, yShift, xShift, yFactor, xFactor, destRect);
  }
  const TRect readable = Intersect(srcRect, PixelBounds(src));
  const TRect writable = Intersect(destRect, PixelBounds(dest));
  // No readable source is a failure, but a destination rectangle outside dest is a successful call
  // that draws nothing.
  if (readable.IsEmpty()) return false;
  if (TooLarge(readable, destRect, xFactor, yFactor)) return false;
  if (writable.IsEmpty()) return true;
  // Effective shifts: the top-left corner of SrcRect lands on xShift + DestRect.Left.
  const double x = xShift - srcRect.Left * xFactor + destRect.Left;
  // Folds srcRect and destRect into one shift: with xShift 0, srcRect.Left 5, factor 2 and
  // destRect.Left 0, x is -10, so source point 5 lands on 0.
  const double y = yShift - srcRect.Top * yFactor + destRect.Top;
  TAxisMapping mx = SquareAxis(xFactor, x, readable.Left, readable.Right, writable.Left, writable.Right);
  TAxisMapping my = SquareAxis(yFactor, y, readable.Top, readable.Bottom, writable.Top, writable.Bottom);
  mx.EdgeCover = my.EdgeCover = (interp & kInterpSubpixelEdge) != 0;
  return ResizeImage(ViewOf(src), ViewOf(dest), mx, my, interp);
}

void StretchTo(const TDIB& src, TDIB& dest, TRect srcRect, uint32_t interp, TRect destRect) {
  if (src.Empty() || dest.Empty() || src.BitCount() != dest.BitCount()) return;
  if (src.BitCount() != 24 && src.BitCount() != 32) return;
  if (srcRect.IsEmpty() || destRect.IsEmpty()) return;
  if (src.Image() == dest.Image()) {
    TDIB copy;
    CopyDetached(src, copy);
    return StretchTo(copy, dest, srcRect, interp, destRect);
  }
  // A srcRect 100 wide stretched to a destRect 250 wide gives fx = 2.5.
  const double fx = static_cast<double>(destRect.Width()) / srcRect.Width();
  const double fy = static_cast<double>(destRect.Height()) / srcRect.Height();
  const TRect area = PixelBounds(src);
  const TRect writable = Intersect(destRect, PixelBounds(dest));
  // TooLarge is given the unclipped srcRect, because the whole source may be read.
  if (writable.IsEmpty() || TooLarge(srcRect, destRect, fx, fy)) return;
  const uint32_t kernel = InterpKernel(interp);
  TAxisMapping mx, my;
  if (kernel == kInterpSuper) {
    // Area averaging divides SrcRect into equal rectangles, one per destination pixel.
    mx = SquareAxis(fx, destRect.Left - srcRect.Left * fx, area.Left, area.Right, writable.Left, writable.Right);
    my = SquareAxis(fy, destRect.Top - srcRect.Top * fy, area.Top, area.Bottom, writable.Top, writable.Bottom);
  } else {
    // Nearest neighbour takes the pixel at the truncated position.
    const double nearest = kernel == kInterpNearest ? -0.5 : 0;
    // Maps destRect.Left to srcRect.Left: with fx 2 and both lefts at 0, destination pixel 3 reads
    // at 1.5, or at 1.0 with the nearest-neighbour offset.
    mx.Scale = 1 / fx;
    mx.Offset = srcRect.Left - destRect.Left / fx + nearest;
    my.Scale = 1 / fy;
    my.Offset = srcRect.Top - destRect.Top / fy + nearest;
    // The read bounds are the whole source, not srcRect.
    mx.ReadLo = mx.RoiLo = area.Left;
    mx.ReadHi = mx.RoiHi = area.Right;
    my.ReadLo = my.RoiLo = area.Top;
    my.ReadHi = my.RoiHi = area.Bottom;
    mx.DstLo = writable.Left;
    mx.DstHi = writable.Right;
    my.DstLo = writable.Top;
    my.DstHi = writable.Bottom;
  }
  mx.WriteAll = my.WriteAll = true;
  ResizeImage(ViewOf(src), ViewOf(dest), mx, my, kernel);
}

void ScaleBy(TDIB& b, uint32_t flags, double factorY, double factorX) {
  if (b.Empty()) return;
  if (!UsableFactor(factorX) || !UsableFactor(factorY)) return;
  // Shrinking along either axis picks supersampling unless kScaleLanczosAlways is set.
  uint32_t interp = (std::min(factorX, factorY) >= 1 || (flags & kScaleLanczosAlways)) ? kInterpLanczos : kInterpSuper;
  if (flags & kScaleNearest) {
    interp = kInterpNearest;
    // Nearest neighbour accepts 8-bit pixels; the other kernels get at least 24 bits.
    if (b.BitCount() < 8) b.SetBitCount(24);
  } else {
    interp |= flags & (kInterpBorderTransparent | kInterpBorderReplicate);
    if (b.BitCount() < 24) b.SetBitCount(24);
  }
  // The resampler reads 1, 3 or 4 bytes per pixel; 16-bit pixels become 24-bit first.
  if (!ResamplableBitCount(b.BitCount())) b.SetBitCount(24);

  TDIBmp copy;
  // The copy holds the original pixels, because b itself is resized below.
  copy.CreateCopy(b, true);
  // The cast gives null for a plain TDIB, and then the bitmap is scaled as one picture.
  auto* strip = dynamic_cast<TDIBmp*>(&b);
  int32_t frames = 1, oldFrameWidth = b.Width(), newFrameWidth = 0, newWidth = 0;
  if (strip && FrameCount(*strip) >= 1 && FrameWidth(*strip) >= 1) {
    frames = FrameCount(*strip);
    oldFrameWidth = FrameWidth(*strip);
    // Each frame is rounded on its own so that all frames stay the same width: three 33-pixel
    // frames at 1.5 become 50 each, 150 in all.
    newFrameWidth = static_cast<int32_t>(std::nearbyint(factorX * oldFrameWidth));
    if (strip->KVCount() < 0) strip->SetKVCount(-newFrameWidth);
    copy.SetKVCount(frames);
    newWidth = frames * newFrameWidth;
    if (flags & kScaleNearest) frames = 1;
  } else {
    // A plain bitmap, or a strip without frames, is one picture.
    newWidth = static_cast<int32_t>(std::nearbyint(factorX * b.Width()));
    newFrameWidth = newWidth;
  }
  // Dimensions below are set in place; SetDimensions may leave the bitmap empty, which skips the
  // drawing.
  const int32_t newHeight = static_cast<int32_t>(std::nearbyint(factorY * b.Height()));
  b.SetDimensions(newWidth, newHeight, b.BitCount());
  if (!b.Empty()) {
    if (!(flags & kScaleKeepFactors)) {
      // Factors come from the rounded sizes so that the picture fills the new bitmap exactly: 99 *
      // 1.5 rounds to 148, giving 148 / 99.
      factorX = static_cast<double>(newWidth) / copy.Width();
      factorY = static_cast<double>(newHeight) / copy.Height();
    }
    if (frames < 2) {
      ResampleTo(copy, b, copy.BoundsRect(), interp, 0, 0, factorY, factorX, b.BoundsRect());
    } else {
      for (int32_t i = 0; i < frames; ++i) {
        const TRect from{i * oldFrameWidth, 0, (i + 1) * oldFrameWidth, copy.Height()};
        const TRect to{i * newFrameWidth, 0, (i + 1) * newFrameWidth, b.Height()};
        // Each frame reads only its own rectangle, so no taps reach into a neighbouring frame.
        ResampleTo(copy, b, from, interp | kInterpSubpixelEdge, 0, 0, factorY, factorX, to);
      }
    }
  }
  // Changed is raised even when the resized bitmap ended up empty.
  b.Changed();
}

}  // namespace capyra
