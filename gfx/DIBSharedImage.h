#pragma once
// The reference-counted pixel store that one or more bitmaps share.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/PixelFormat.h"

namespace capyra {

// Bitmap-info header compression codes as stored in packed bitmaps.
enum : uint32_t { kCompressionNone = 0, kCompressionRle8 = 1, kCompressionRle4 = 2, kCompressionBitFields = 3 };

class TDIBSharedImage {
 public:
  // Colour table entries are stored as bytes B, G, R, 0, i.e. 0x00RRGGBB words.
  using TPalette = std::array<uint32_t, 256>;

  // A new store of Width x Height (both >= 1) pixels. Surface-kind pixels start zeroed,
  // memory-kind pixels are not cleared. Throws std::bad_alloc when the size cannot be
  // represented or allocated; nothing is leaked then.
  static TDIBSharedImage* Create(int32_t width, int32_t height, int32_t bitCount, bool inMemory,
                                 const PixelFormatMasks& format, const TPalette* palette);
  // A compressed (run-length, as read) memory-kind store holding the raw bytes.
  static TDIBSharedImage* CreateCompressed(int32_t width, int32_t height, int32_t bitCount,
                                           uint32_t compression, std::vector<uint8_t> data,
                                           const TPalette* palette);
  // A memory-kind store over pixels owned elsewhere (laid out with this store's stride);
  // `release` runs instead of freeing them when the store goes. Lets a picture that
  // arrived in shared memory be used without a copy.
  static TDIBSharedImage* CreateExternal(int32_t width, int32_t height, int32_t bitCount, uint8_t* pixels,
                                         std::function<void()> release);
  // The process-wide empty store; never freed by bitmaps.
  static TDIBSharedImage* Empty();

  // A private copy (pixels, palette, format) of the given kind. A compressed store is
  // expanded by the copy.
  TDIBSharedImage* Copy(bool inMemory) const;

  void AddRef() { ++RefCount; }
  // Lowers the count and frees the store at zero (the empty store is never freed).
  void Release();

  // Rebuilds the packed-bitmap header block from the current fields and palette.
  void RebuildInfoHeader();
  // Gives the pixel array back (memory kind only); the size fields stay.
  void FreePixels();
  // Allocates a pixel array of the current size if it has none.
  void EnsurePixels();

  int32_t BitCount = 0;
  std::vector<uint8_t> InfoHeader;
  int32_t InfoSize = 0;
  TPalette Palette{};
  int32_t ColorTableOffset = 40;
  int32_t ColorCount = 0;
  uint8_t* Pixels = nullptr;
  PixelFormatMasks Format;
  int32_t ImageSize = 0;
  int32_t WidthBytes = 0;
  int32_t Width = 0, Height = 0;
  bool PaletteDirty = false;
  bool Compressed = false;
  bool InMemory = true;
  // Run-length data as read, with its compression code (only when Compressed).
  std::vector<uint8_t> CompressedData;
  uint32_t Compression = kCompressionNone;
  int RefCount = 0;

  TDIBSharedImage(const TDIBSharedImage&) = delete;
  TDIBSharedImage& operator=(const TDIBSharedImage&) = delete;

 private:
  TDIBSharedImage() = default;
  ~TDIBSharedImage();
  void SetGeometry(int32_t width, int32_t height, int32_t bitCount);
  std::function<void()> releaseExternal_;  // set for stores over pixels owned elsewhere
  size_t pixelBytes_ = 0;                   // what AllocatePixels asked for
  void AllocatePixels();
};

// Row stride in bytes: rows padded to a multiple of four bytes.
constexpr int64_t RowStride(int64_t width, int64_t bitCount) { return ((width * bitCount + 31) / 32) * 4; }

}  // namespace capyra
