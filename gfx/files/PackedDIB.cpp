#include "gfx/files/PackedDIB.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace capyra {

namespace {
uint32_t LE32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t LE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr uint16_t kBmpSignature = 0x4D42;  // "BM"
constexpr size_t kFileHeaderSize = 14;

// Reads exactly count bytes or reports the data as invalid (truncated).
void ReadOrInvalid(TStream& s, void* buffer, size_t count) {
  if (s.Read(buffer, count) != count) throw EInvalidGraphic();
}

// Skips count bytes by reading them (streams need not seek).
void SkipOrInvalid(TStream& s, uint64_t count) {
  if (count > static_cast<uint64_t>(std::max<int64_t>(s.Remaining(), 0))) throw EInvalidGraphic();
  uint8_t scratch[1024];
  while (count > 0) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, sizeof scratch));
    ReadOrInvalid(s, scratch, n);
    count -= n;
  }
}

struct TInfo {
  int64_t width = 0, height = 0;  // height negative: rows stored top-down
  int32_t bitCount = 0;
  uint32_t compression = kCompressionNone;
  uint32_t imageSize = 0;
  uint32_t colorsUsed = 0;
  bool core = false;
};

TInfo ReadInfoHeader(TStream& s, uint32_t headerSize) {
  TInfo info;
  if (headerSize == 12) {
    uint8_t h[8];
    ReadOrInvalid(s, h, sizeof h);
    info.core = true;
    info.width = LE16(h);
    // The core header's height is unsigned: core bitmaps are always bottom-up.
    info.height = LE16(h + 2);
    info.bitCount = LE16(h + 6);
  } else if (headerSize == 40) {
    uint8_t h[36];
    ReadOrInvalid(s, h, sizeof h);
    info.width = static_cast<int32_t>(LE32(h));
    info.height = static_cast<int32_t>(LE32(h + 4));
    info.bitCount = LE16(h + 10);
    info.compression = LE32(h + 12);
    info.imageSize = LE32(h + 16);
    info.colorsUsed = LE32(h + 28);
  } else {
    throw EInvalidGraphic();
  }
  const int32_t bc = info.bitCount;
  if (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32) throw EInvalidGraphic();
  if (info.width <= 0 || info.height == 0) throw EInvalidGraphic();
  switch (info.compression) {
    case kCompressionNone: break;
    case kCompressionRle8: if (bc != 8 || info.height < 0) throw EInvalidGraphic(); break;
    case kCompressionRle4: if (bc != 4 || info.height < 0) throw EInvalidGraphic(); break;
    case kCompressionBitFields: if (bc != 16 && bc != 32) throw EInvalidGraphic(); break;
    default: throw EInvalidGraphic();
  }
  // Sizes a store cannot represent are invalid data, not an allocation failure.
  const int64_t stride = RowStride(info.width, bc);
  const int64_t rows = info.height < 0 ? -info.height : info.height;
  if (stride > std::numeric_limits<int32_t>::max() || stride * rows > std::numeric_limits<int32_t>::max())
    throw EInvalidGraphic();
  return info;
}
}  // namespace

void ReadData(TDIB& bitmap, TStream& s) {
  uint8_t sizeBytes[4];
  const size_t got = s.Read(sizeBytes, sizeof sizeBytes);
  if (got == 0) {
    bitmap.TakeStore(TDIBSharedImage::Empty());
    bitmap.Changed();
    return;
  }
  if (got != sizeof sizeBytes) throw EInvalidGraphic();
  const TInfo info = ReadInfoHeader(s, LE32(sizeBytes));

  PixelFormatMasks format = info.bitCount == 16 ? Format555() : Format888();
  if (info.compression == kCompressionBitFields) {
    uint8_t m[12];
    ReadOrInvalid(s, m, sizeof m);
    format = PixelFormatFromMasks(LE32(m), LE32(m + 4), LE32(m + 8));
  }

  uint64_t colors = info.colorsUsed;
  if (colors == 0 && info.bitCount <= 8) colors = 1u << info.bitCount;
  const size_t entrySize = info.core ? 3 : 4;
  TDIBSharedImage::TPalette palette{};
  const size_t kept = static_cast<size_t>(std::min<uint64_t>(colors, 256));
  if (kept) {
    uint8_t table[256 * 4];
    ReadOrInvalid(s, table, kept * entrySize);
    for (size_t i = 0; i < kept; ++i) {
      const uint8_t* e = table + i * entrySize;
      palette[i] = e[0] | (e[1] << 8) | (e[2] << 16);
    }
  }
  // Entries past the 256 a palette holds are skipped so the pixels are found where they are.
  if (colors > kept) SkipOrInvalid(s, (colors - kept) * entrySize);

  const int32_t width = static_cast<int32_t>(info.width);
  const int32_t height = static_cast<int32_t>(info.height < 0 ? -info.height : info.height);
  TSharedImageRef store;
  if (info.compression == kCompressionRle8 || info.compression == kCompressionRle4) {
    const int64_t available = std::max<int64_t>(s.Remaining(), 0);
    const int64_t wanted = info.imageSize ? std::min<int64_t>(info.imageSize, available) : available;
    std::vector<uint8_t> data(static_cast<size_t>(wanted));
    if (!data.empty()) data.resize(s.Read(data.data(), data.size()));
    store = TDIBSharedImage::CreateCompressed(width, height, info.bitCount, info.compression,
                                              std::move(data), &palette);
  } else {
    const int64_t stride = RowStride(width, info.bitCount);
    // Refuse before allocating: the pixels must be there.
    if (s.Remaining() < stride * height) throw EInvalidGraphic();
    store = TDIBSharedImage::Create(width, height, info.bitCount, bitmap.InMemory(), format, &palette);
    uint8_t* px = store->Pixels();
    if (info.height < 0) {
      ReadOrInvalid(s, px, static_cast<size_t>(store->ImageSize()));
    } else {
      // Bottom-up: the first stored row is the bottom one.
      for (int32_t y = height - 1; y >= 0; --y) ReadOrInvalid(s, px + static_cast<int64_t>(y) * stride, static_cast<size_t>(stride));
    }
  }
  bitmap.TakeStore(std::move(store));
  bitmap.Changed();
}

void WriteData(const TDIB& bitmap, TStream& s) {
  if (bitmap.Empty()) return;
  const TDIBSharedImage* image = bitmap.Image();
  TSharedImageRef expanded;
  if (image->Compressed()) {
    expanded = image->Copy(true);
    image = expanded.get();
  }
  s.WriteBuffer(image->InfoHeader().data(), static_cast<size_t>(image->InfoSize()));
  const uint8_t* px = image == bitmap.Image() ? bitmap.PixelArray() : image->Pixels();
  s.WriteBuffer(px, static_cast<size_t>(image->ImageSize()));
}

void SaveToStream(const TDIB& bitmap, TStream& s) {
  if (bitmap.Empty()) return;
  const uint32_t infoSize = static_cast<uint32_t>(bitmap.Image()->InfoSize());
  uint8_t h[kFileHeaderSize] = {'B', 'M'};
  PutLE32(h + 2, static_cast<uint32_t>(kFileHeaderSize) + infoSize + static_cast<uint32_t>(bitmap.ImageSize()));
  PutLE32(h + 10, static_cast<uint32_t>(kFileHeaderSize) + infoSize);
  s.WriteBuffer(h, sizeof h);
  WriteData(bitmap, s);
}

void LoadFromStream(TDIB& bitmap, TStream& s) {
  uint8_t h[kFileHeaderSize];
  const size_t got = s.Read(h, sizeof h);
  if (got == 0) return;
  if (got != sizeof h || LE16(h) != kBmpSignature) throw EInvalidGraphic();
  ReadData(bitmap, s);
}

std::vector<uint8_t> SaveToClipboardFormat(const TDIB& bitmap) {
  TMemoryStream s;
  WriteData(bitmap, s);
  return s.TakeData();
}

bool LoadFromClipboardFormat(TDIB& bitmap, const void* data, size_t size) {
  TGlobalMemoryStream s(data, size);
  try {
    ReadData(bitmap, s);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace capyra
