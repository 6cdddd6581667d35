#pragma once
// The reference-counted pixel store that one or more bitmaps share.
//
// The count is atomic, so bitmaps on different threads may share one store (the clipboard's
// PNG is made on a worker from the capture's pixels) and either side may let go first. A
// bitmap itself still belongs to one thread, and pixels may be written only by a bitmap
// that holds the store alone (TDIB::Unshare decides that from UseCount).
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "gfx/PixelFormat.h"

namespace capyra {

// Bitmap-info header compression codes as stored in packed bitmaps.
enum : uint32_t { kCompressionNone = 0, kCompressionRle8 = 1, kCompressionRle4 = 2, kCompressionBitFields = 3 };

class TDIBSharedImage;

// One counted reference to a store: a copy adds one, and the last one to go frees the store.
class TSharedImageRef {
 public:
  TSharedImageRef() = default;
  TSharedImageRef(const TSharedImageRef& other);
  TSharedImageRef(TSharedImageRef&& other) noexcept : image_(std::exchange(other.image_, nullptr)) {}
  TSharedImageRef& operator=(TSharedImageRef other) noexcept {
    std::swap(image_, other.image_);
    return *this;
  }
  ~TSharedImageRef();

  TDIBSharedImage* get() const { return image_; }
  TDIBSharedImage* operator->() const { return image_; }
  TDIBSharedImage& operator*() const { return *image_; }
  explicit operator bool() const { return image_ != nullptr; }
  friend bool operator==(const TSharedImageRef& a, const TSharedImageRef& b) { return a.image_ == b.image_; }

 private:
  friend class TDIBSharedImage;
  explicit TSharedImageRef(TDIBSharedImage* image);  // takes a reference of its own
  TDIBSharedImage* image_ = nullptr;
};

class TDIBSharedImage {
 public:
  // Colour table entries are stored as bytes B, G, R, 0, i.e. 0x00RRGGBB words.
  using TPalette = std::array<uint32_t, 256>;

  // A new store of Width x Height (both >= 1) pixels. Surface-kind pixels start zeroed,
  // memory-kind pixels are not cleared. Throws std::bad_alloc when the size cannot be
  // represented or allocated; nothing is leaked then.
  static TSharedImageRef Create(int32_t width, int32_t height, int32_t bitCount, bool inMemory,
                                const PixelFormatMasks& format, const TPalette* palette);
  // A compressed (run-length, as read) memory-kind store holding the raw bytes.
  static TSharedImageRef CreateCompressed(int32_t width, int32_t height, int32_t bitCount, uint32_t compression,
                                          std::vector<uint8_t> data, const TPalette* palette);
  // A memory-kind store over pixels owned elsewhere (laid out with this store's stride);
  // `release` runs instead of freeing them when the store goes. Lets a picture that
  // arrived in shared memory be used without a copy.
  static TSharedImageRef CreateExternal(int32_t width, int32_t height, int32_t bitCount, uint8_t* pixels,
                                        std::function<void()> release);
  // The process-wide empty store; it holds a reference to itself and is never freed.
  static const TSharedImageRef& Empty();

  // A private copy (pixels, palette, format) of the given kind. A compressed store is
  // expanded by the copy.
  TSharedImageRef Copy(bool inMemory) const;

  // How many references there are now. A holder that reads 1 is alone with the store and
  // sees every write made through references that have gone (the count is read with
  // acquire, dropped with release).
  int UseCount() const { return refCount_.load(std::memory_order_acquire); }
  bool IsShared() const { return UseCount() > 1; }

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t BitCount() const { return bitCount_; }
  int32_t WidthBytes() const { return widthBytes_; }
  int32_t ImageSize() const { return imageSize_; }
  int32_t ColorCount() const { return colorCount_; }
  // The pixel array, or null when there is none (empty or compressed store, or given back).
  uint8_t* Pixels() const { return pixels_; }
  const PixelFormatMasks& Format() const { return format_; }
  const TPalette& Palette() const { return palette_; }
  bool Compressed() const { return compressed_; }
  bool InMemory() const { return inMemory_; }

  // The packed-bitmap header block (info header, masks, colour table) for the current
  // fields, kept up to date by every change below.
  const std::vector<uint8_t>& InfoHeader() const { return infoHeader_; }
  int32_t InfoSize() const { return static_cast<int32_t>(infoHeader_.size()); }
  int32_t ColorTableOffset() const { return colorTableOffset_; }

  void SetFormat(const PixelFormatMasks& format);
  void SetPalette(const TPalette& palette);
  // Gives the pixel array back (memory kind only); the size fields stay.
  void FreePixels();

  TDIBSharedImage(const TDIBSharedImage&) = delete;
  TDIBSharedImage& operator=(const TDIBSharedImage&) = delete;

 private:
  friend class TSharedImageRef;
  TDIBSharedImage() = default;
  ~TDIBSharedImage();
  void AddRef() { refCount_.fetch_add(1, std::memory_order_relaxed); }
  // Lowers the count and frees the store at zero.
  void Release();
  void SetGeometry(int32_t width, int32_t height, int32_t bitCount);
  void AllocatePixels();
  void RebuildInfoHeader();

  std::atomic<int> refCount_{0};
  int32_t bitCount_ = 0;
  int32_t width_ = 0, height_ = 0;
  int32_t widthBytes_ = 0;
  int32_t imageSize_ = 0;
  int32_t colorCount_ = 0;
  int32_t colorTableOffset_ = 40;
  uint8_t* pixels_ = nullptr;
  size_t pixelBytes_ = 0;  // what AllocatePixels asked for
  PixelFormatMasks format_;
  TPalette palette_{};
  std::vector<uint8_t> infoHeader_;
  bool inMemory_ = true;
  bool compressed_ = false;
  // Run-length data as read, with its compression code (only when compressed_).
  std::vector<uint8_t> compressedData_;
  uint32_t compression_ = kCompressionNone;
  std::function<void()> releaseExternal_;  // set for stores over pixels owned elsewhere
};

// Row stride in bytes: rows padded to a multiple of four bytes.
constexpr int64_t RowStride(int64_t width, int64_t bitCount) { return ((width * bitCount + 31) / 32) * 4; }

}  // namespace capyra
