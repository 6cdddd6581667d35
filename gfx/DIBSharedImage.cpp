#include "gfx/DIBSharedImage.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "gfx/PixelMemory.h"
#include "gfx/RunLength.h"

namespace capyra {

namespace {
void PutLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
}  // namespace

TSharedImageRef::TSharedImageRef(TDIBSharedImage* image) : image_(image) {
  if (image_) image_->AddRef();
}

TSharedImageRef::TSharedImageRef(const TSharedImageRef& other) : TSharedImageRef(other.image_) {}

TSharedImageRef::~TSharedImageRef() {
  if (image_) image_->Release();
}

TDIBSharedImage::~TDIBSharedImage() {
  if (releaseExternal_) {
    releaseExternal_();
  } else {
    FreePixelMemory(pixels_, pixelBytes_);
  }
}

void TDIBSharedImage::Release() {
  // acq_rel: every holder's use of the store happens before the one that frees it.
  if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void TDIBSharedImage::SetGeometry(int32_t width, int32_t height, int32_t bitCount) {
  const int64_t stride = RowStride(width, bitCount);
  const int64_t size = stride * static_cast<int64_t>(height);
  if (width < 0 || height < 0 || stride > std::numeric_limits<int32_t>::max() ||
      size > std::numeric_limits<int32_t>::max()) {
    throw std::bad_alloc();
  }
  width_ = width;
  height_ = height;
  bitCount_ = bitCount;
  widthBytes_ = static_cast<int32_t>(stride);
  imageSize_ = static_cast<int32_t>(size);
  colorCount_ = bitCount <= 8 ? (1 << bitCount) : 0;
  colorTableOffset_ = bitCount == 16 ? 52 : 40;
}

void TDIBSharedImage::AllocatePixels() {
  if (imageSize_ == 0) return;
  const size_t bytes = static_cast<size_t>(imageSize_);
  uint8_t* p = AllocatePixelMemory(bytes);
  // A platform surface starts cleared; plain memory does not. (Mapped memory is cleared
  // by the system already.)
  if (!inMemory_ && bytes < kMappedPixelBytes) std::memset(p, 0, bytes);
  pixels_ = p;
  pixelBytes_ = bytes;
}

// A store under construction is held by its reference from the start, so a throw on the
// way frees it.
TSharedImageRef TDIBSharedImage::Create(int32_t width, int32_t height, int32_t bitCount, bool inMemory,
                                        const PixelFormatMasks& format, const TPalette* palette) {
  TSharedImageRef s(new TDIBSharedImage());
  s->inMemory_ = inMemory;
  s->format_ = format;
  if (palette) s->palette_ = *palette;
  s->SetGeometry(width < 1 ? 1 : width, height < 1 ? 1 : height, bitCount);
  s->AllocatePixels();
  s->RebuildInfoHeader();
  return s;
}

TSharedImageRef TDIBSharedImage::CreateCompressed(int32_t width, int32_t height, int32_t bitCount,
                                                  uint32_t compression, std::vector<uint8_t> data,
                                                  const TPalette* palette) {
  TSharedImageRef s(new TDIBSharedImage());
  s->inMemory_ = true;
  s->format_ = Format888();
  if (palette) s->palette_ = *palette;
  s->SetGeometry(width < 1 ? 1 : width, height < 1 ? 1 : height, bitCount);
  s->compressed_ = true;
  s->compression_ = compression;
  s->compressedData_ = std::move(data);
  s->RebuildInfoHeader();
  return s;
}

TSharedImageRef TDIBSharedImage::CreateExternal(int32_t width, int32_t height, int32_t bitCount, uint8_t* pixels,
                                                std::function<void()> release) {
  try {
    TSharedImageRef s(new TDIBSharedImage());
    s->inMemory_ = true;
    s->format_ = Format888();
    s->SetGeometry(width < 1 ? 1 : width, height < 1 ? 1 : height, bitCount);
    s->RebuildInfoHeader();
    s->pixels_ = pixels;
    s->releaseExternal_ = std::move(release);
    return s;
  } catch (...) {
    // The pixels were handed over: give them back even though no store took them.
    if (release) release();
    throw;
  }
}

const TSharedImageRef& TDIBSharedImage::Empty() {
  // Allocated once and never freed, so bitmaps that outlive other statics can still let go of it.
  static const TSharedImageRef& empty = *new TSharedImageRef([] {
    TSharedImageRef s(new TDIBSharedImage());
    s->inMemory_ = true;
    s->format_ = Format888();
    s->RebuildInfoHeader();
    return s;
  }());
  return empty;
}

TSharedImageRef TDIBSharedImage::Copy(bool inMemory) const {
  TSharedImageRef s(new TDIBSharedImage());
  s->inMemory_ = inMemory;
  s->format_ = format_;
  s->palette_ = palette_;
  s->SetGeometry(width_, height_, bitCount_);
  s->AllocatePixels();
  if (s->pixels_) {
    if (compressed_) {
      std::memset(s->pixels_, 0, static_cast<size_t>(s->imageSize_));
      ExpandRunLength(compressedData_, compression_, width_, height_, widthBytes_, false, s->pixels_);
    } else if (pixels_) {
      std::memcpy(s->pixels_, pixels_, static_cast<size_t>(imageSize_));
    }
  }
  s->RebuildInfoHeader();
  return s;
}

void TDIBSharedImage::SetFormat(const PixelFormatMasks& format) {
  format_ = format;
  RebuildInfoHeader();
}

void TDIBSharedImage::SetPalette(const TPalette& palette) {
  palette_ = palette;
  RebuildInfoHeader();
}

void TDIBSharedImage::FreePixels() {
  if (!inMemory_ || releaseExternal_) return;
  FreePixelMemory(pixels_, pixelBytes_);
  pixels_ = nullptr;
}

void TDIBSharedImage::RebuildInfoHeader() {
  const int32_t colors = colorCount_;
  infoHeader_.assign(static_cast<size_t>(40 + (bitCount_ == 16 ? 12 : 0) + 4 * colors), 0);
  uint8_t* h = infoHeader_.data();
  PutLE32(h + 0, 40);
  PutLE32(h + 4, static_cast<uint32_t>(width_));
  PutLE32(h + 8, static_cast<uint32_t>(-height_));  // top-down
  PutLE16(h + 12, 1);
  PutLE16(h + 14, static_cast<uint16_t>(bitCount_));
  PutLE32(h + 16, bitCount_ == 16 ? kCompressionBitFields : kCompressionNone);
  PutLE32(h + 20, static_cast<uint32_t>(imageSize_));
  if (bitCount_ == 16) {
    PutLE32(h + 40, format_.RMask);
    PutLE32(h + 44, format_.GMask);
    PutLE32(h + 48, format_.BMask);
  }
  for (int32_t i = 0; i < colors; ++i) PutLE32(h + colorTableOffset_ + 4 * i, palette_[static_cast<size_t>(i)] & 0x00FFFFFFu);
}

}  // namespace capyra
