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

TDIBSharedImage::~TDIBSharedImage() {
  if (releaseExternal_) {
    releaseExternal_();
  } else {
    FreePixelMemory(Pixels, pixelBytes_);
  }
}

void TDIBSharedImage::SetGeometry(int32_t width, int32_t height, int32_t bitCount) {
  const int64_t stride = RowStride(width, bitCount);
  const int64_t size = stride * static_cast<int64_t>(height);
  if (width < 0 || height < 0 || stride > std::numeric_limits<int32_t>::max() ||
      size > std::numeric_limits<int32_t>::max()) {
    throw std::bad_alloc();
  }
  Width = width;
  Height = height;
  BitCount = bitCount;
  WidthBytes = static_cast<int32_t>(stride);
  ImageSize = static_cast<int32_t>(size);
  ColorCount = bitCount <= 8 ? (1 << bitCount) : 0;
  ColorTableOffset = bitCount == 16 ? 52 : 40;
}

void TDIBSharedImage::AllocatePixels() {
  if (ImageSize == 0) return;
  const size_t bytes = static_cast<size_t>(ImageSize);
  uint8_t* p = AllocatePixelMemory(bytes);
  // A platform surface starts cleared; plain memory does not. (Mapped memory is cleared
  // by the system already.)
  if (!InMemory && bytes < kMappedPixelBytes) std::memset(p, 0, bytes);
  Pixels = p;
  pixelBytes_ = bytes;
}

TDIBSharedImage* TDIBSharedImage::Create(int32_t width, int32_t height, int32_t bitCount, bool inMemory,
                                         const PixelFormatMasks& format, const TPalette* palette) {
  auto* s = new TDIBSharedImage();
  try {
    s->InMemory = inMemory;
    s->Format = format;
    if (palette) s->Palette = *palette;
    s->SetGeometry(width < 1 ? 1 : width, height < 1 ? 1 : height, bitCount);
    s->AllocatePixels();
    s->RebuildInfoHeader();
  } catch (...) {
    delete s;
    throw;
  }
  return s;
}

TDIBSharedImage* TDIBSharedImage::CreateCompressed(int32_t width, int32_t height, int32_t bitCount,
                                                   uint32_t compression, std::vector<uint8_t> data,
                                                   const TPalette* palette) {
  auto* s = new TDIBSharedImage();
  try {
    s->InMemory = true;
    s->Format = Format888();
    if (palette) s->Palette = *palette;
    s->SetGeometry(width < 1 ? 1 : width, height < 1 ? 1 : height, bitCount);
    s->Compressed = true;
    s->Compression = compression;
    s->CompressedData = std::move(data);
    s->RebuildInfoHeader();
  } catch (...) {
    delete s;
    throw;
  }
  return s;
}

TDIBSharedImage* TDIBSharedImage::CreateExternal(int32_t width, int32_t height, int32_t bitCount, uint8_t* pixels,
                                                 std::function<void()> release) {
  auto* s = new TDIBSharedImage();
  try {
    s->InMemory = true;
    s->Format = Format888();
    s->SetGeometry(width < 1 ? 1 : width, height < 1 ? 1 : height, bitCount);
    s->RebuildInfoHeader();
  } catch (...) {
    delete s;
    if (release) release();
    throw;
  }
  s->Pixels = pixels;
  s->releaseExternal_ = std::move(release);
  return s;
}

TDIBSharedImage* TDIBSharedImage::Empty() {
  static TDIBSharedImage* empty = [] {
    auto* s = new TDIBSharedImage();
    s->InMemory = true;
    s->Format = Format888();
    s->RebuildInfoHeader();
    return s;
  }();
  return empty;
}

TDIBSharedImage* TDIBSharedImage::Copy(bool inMemory) const {
  auto* s = new TDIBSharedImage();
  try {
    s->InMemory = inMemory;
    s->Format = Format;
    s->Palette = Palette;
    s->PaletteDirty = true;
    s->SetGeometry(Width, Height, BitCount);
    s->AllocatePixels();
    if (s->Pixels) {
      if (Compressed) {
        std::memset(s->Pixels, 0, static_cast<size_t>(s->ImageSize));
        ExpandRunLength(CompressedData, Compression, Width, Height, WidthBytes, false, s->Pixels);
      } else if (Pixels) {
        std::memcpy(s->Pixels, Pixels, static_cast<size_t>(ImageSize));
      }
    }
    s->RebuildInfoHeader();
  } catch (...) {
    delete s;
    throw;
  }
  return s;
}

void TDIBSharedImage::Release() {
  if (this == Empty()) return;
  if (--RefCount <= 0) delete this;
}

void TDIBSharedImage::FreePixels() {
  if (!InMemory || releaseExternal_) return;
  FreePixelMemory(Pixels, pixelBytes_);
  Pixels = nullptr;
}

void TDIBSharedImage::EnsurePixels() {
  if (!Pixels) AllocatePixels();
}

void TDIBSharedImage::RebuildInfoHeader() {
  const int32_t colors = ColorCount;
  InfoSize = 40 + (BitCount == 16 ? 12 : 0) + 4 * colors;
  InfoHeader.assign(static_cast<size_t>(InfoSize), 0);
  uint8_t* h = InfoHeader.data();
  PutLE32(h + 0, 40);
  PutLE32(h + 4, static_cast<uint32_t>(Width));
  PutLE32(h + 8, static_cast<uint32_t>(-Height));  // top-down
  PutLE16(h + 12, 1);
  PutLE16(h + 14, static_cast<uint16_t>(BitCount));
  PutLE32(h + 16, BitCount == 16 ? kCompressionBitFields : kCompressionNone);
  PutLE32(h + 20, static_cast<uint32_t>(ImageSize));
  if (BitCount == 16) {
    PutLE32(h + 40, Format.RMask);
    PutLE32(h + 44, Format.GMask);
    PutLE32(h + 48, Format.BMask);
  }
  for (int32_t i = 0; i < colors; ++i) PutLE32(h + ColorTableOffset + 4 * i, Palette[static_cast<size_t>(i)] & 0x00FFFFFFu);
}

}  // namespace capyra
