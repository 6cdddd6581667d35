#pragma once
// TDIB / TDIBmp: every raster surface of the program. Pixels live in one contiguous array,
// rows top-down, stride padded to four bytes, 32-bit pixels B,G,R,A premultiplied.
// Stores are shared by reference count; platform drawing unshares, direct writes do not.
// A bitmap belongs to one thread; bitmaps on different threads may share a store.
#include <cstdint>
#include <functional>
#include <memory>

#include "gfx/DIBCanvas.h"
#include "gfx/DIBSharedImage.h"
#include "gfx/Geometry.h"
#include "gfx/PixelFormat.h"

namespace capyra {

class TDIB;
using TGetPixelFn = uint32_t (*)(const TDIB&, int32_t x, int32_t y);
using TSetPixelFn = void (*)(TDIB&, int32_t x, int32_t y, uint32_t color);
using TBlendPixelFn = void (*)(TDIB&, int32_t x, int32_t y, uint32_t color, int32_t weight);

class TDIB {
 public:
  // Create: an empty bitmap sharing the process-wide empty store.
  TDIB();
  // Create followed by CreateSize.
  TDIB(int32_t width, int32_t height, int32_t bitCount, bool inMemory = true);
  virtual ~TDIB();
  TDIB(const TDIB&) = delete;
  TDIB& operator=(const TDIB&) = delete;

  // New private store (width or height <= 0 becomes 1), format 8-8-8, palette zeroed.
  virtual void CreateSize(int32_t width, int32_t height, int32_t bitCount, bool inMemory);
  // CreateSize with the source's size, bit count and kind; optionally copies the pixels.
  void CreateCopy(const TDIB& source, bool copyPixels);

  void SetDimensions(int32_t width, int32_t height, int32_t bitCount);
  void SetWidth(int32_t w);
  void SetHeight(int32_t h);
  void SetBitCount(int32_t n);
  void Clear();
  // Shares the source's store (no pixel copy) and takes its resolution.
  virtual void Assign(const TDIB* source);

  // Queries.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t BitCount() const { return bitCount_; }
  int32_t PixelSize() const { return pixelSize_; }
  int32_t WidthBytes() const { return widthBytes_; }
  int32_t ImageSize() const { return image_->ImageSize(); }
  int32_t ColorCount() const { return image_->ColorCount(); }
  bool Empty() const { return image_->ImageSize() == 0; }
  TRect BoundsRect() const { return TRect{0, 0, width_, height_}; }
  const PixelFormatMasks& Format() const { return format_; }
  bool InMemory() const { return image_->InMemory(); }
  bool Compressed() const { return image_->Compressed(); }
  const TDIBSharedImage* Image() const { return image_.get(); }
  TDIBSharedImage* Image() { return image_.get(); }

  // Address of the pixel at the origin; flushes pending platform drawing first.
  uint8_t* Bits() const {
    if (canvas_) canvas_->Flush();
    return bits_;
  }
  uint8_t* ScanLine(int32_t y) const { return Bits() + static_cast<intptr_t>(y) * widthBytes_; }
  // Start of the pixel array regardless of the origin.
  uint8_t* PixelArray() const {
    if (canvas_) canvas_->Flush();
    return image_->Pixels();
  }

  int32_t OriginX() const { return originX_; }
  int32_t OriginY() const { return originY_; }
  int32_t Resolution() const { return resolution_; }
  void SetResolutionValue(int32_t dpi) { resolution_ = dpi; }
  // Resolution := max(dpi, 96), rescaling the picture by new / max(old, 96).
  void SetResolution(int32_t dpi, uint32_t flags);
  bool PremultiplyOnLoad = true;

  // Store handling.
  TDIBCanvas* Canvas();
  bool HasCanvas() const { return canvas_ != nullptr; }
  void Unshare(bool inMemory);
  void EnsureSurface();
  void EnsureMemory();
  const TDIBSharedImage::TPalette& Palette() const { return image_->Palette(); }
  void SetColorTable(const TDIBSharedImage::TPalette& entries);
  // Takes a store built elsewhere (file readers, pixels from the platform).
  void TakeStore(TSharedImageRef store);

  // Clip rectangle and origin.
  const TRect& ClipRect() const { return clipRect_; }
  void SetClipRect(const TRect& r) { clipRect_ = r; }
  bool IntersectClipRect(const TRect& r);
  bool ClipToClip(TRect& r) const;
  void ResetClipRect();
  bool ClipEmpty() const { return clipRect_.IsEmpty(); }
  void MoveOrigin(int32_t dx, int32_t dy);

  // Per-pixel accessors chosen by bit count; they neither clip nor check bounds.
  uint32_t GetPixel(int32_t x, int32_t y) const { return getPixel_(*this, x, y); }
  void SetPixel(int32_t x, int32_t y, uint32_t c) { setPixel_(*this, x, y, c); }
  void BlendPixel(int32_t x, int32_t y, uint32_t c, int32_t w) { blendPixel_(*this, x, y, c, w); }

  // Change notification.
  std::function<void(TDIB&)> OnChange;
  void Changed();

  // The canvas calls this before every drawing call: platform drawing gets a private
  // surface-kind store so that bitmaps sharing the old store are not touched.
  void CanvasChanging() { Unshare(false); }

 protected:
  void ReplaceStore(TSharedImageRef store);
  virtual void CopyPropertiesFrom(const TDIB&) {}

 private:
  void RefreshCache();
  void ConvertBitCount(int32_t newBitCount);

  TSharedImageRef image_;
  std::unique_ptr<TDIBCanvas> canvas_;
  uint8_t* bits_ = nullptr;
  int32_t originX_ = 0, originY_ = 0;
  int32_t bitCount_ = 0, pixelSize_ = 0, widthBytes_ = 0, width_ = 0, height_ = 0;
  PixelFormatMasks format_;
  int32_t resolution_ = 96;
  TRect clipRect_;
  TGetPixelFn getPixel_;
  TSetPixelFn setPixel_;
  TBlendPixelFn blendPixel_;
};

enum class TDIBmpDrawMode : int32_t { dmNormal, dmTransparent, dmBlend, dmAlphaBlend };

// TDIBmp adds the frame-strip layout (KVCount) and how frames are drawn (DrawMode).
class TDIBmp : public TDIB {
 public:
  TDIBmp() = default;
  TDIBmp(int32_t width, int32_t height, int32_t bitCount, bool inMemory = true);

  void CreateSize(int32_t width, int32_t height, int32_t bitCount, bool inMemory) override;
  void Assign(const TDIB* source) override;

  int32_t KVCount() const { return kvCount_; }
  void SetKVCount(int32_t n);
  TDIBmpDrawMode DrawMode() const { return drawMode_; }
  void SetDrawMode(TDIBmpDrawMode m) { drawMode_ = m; }

 private:
  int32_t kvCount_ = 1;
  TDIBmpDrawMode drawMode_ = TDIBmpDrawMode::dmNormal;
};

}  // namespace capyra
