/*
 * Loads and saves PNG pictures as TDIB bitmaps through libpng. On the read side, a memory reader
 * feeds the file bytes to libpng, and ReadLayout chooses how the pixels are transformed. ReadPng
 * then checks the sizes, allocates the pixel store and points libpng's row table into it, and
 * ReadRows decodes directly into that store. Only after every row has been decoded is the store
 * handed to the bitmap. Each libpng call that can fail runs in a small function with its own
 * setjmp, so an error longjmps out of plain data only. On the write side, bitmaps that are not 24
 * or 32 bits are first converted, then RGB rows are streamed to a file that is removed on failure.
 */
#include "gfx/files/PngFile.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "gfx/files/FileStream.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {

namespace {
// Converts between pHYs pixels per metre and dots per inch, in both directions.
constexpr double kInchesPerMetre = 39.37007874015748;
// Larger pictures than this are refused before anything is allocated.
constexpr png_uint_32 kMaxSide = 32768;

// Read cursor over the caller's buffer; pos never passes size because ReadFromMemory refuses any
// request longer than what remains.
struct TMemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// A request past the end raises png_error, which reaches OnError and longjmps back to the setjmp
// of ReadLayout or ReadRows, so that call returns false.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* r = static_cast<TMemoryReader*>(png_get_io_ptr(png));
  if (count > r->size - r->pos) png_error(png, "truncated");
  std::memcpy(out, r->data + r->pos, count);
  r->pos += count;
}

// libpng reports through these; errors return to the setjmp of the caller.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are ignored, so decoding goes on.
void OnWarning(png_structp, png_const_charp) {}

// What ReadLayout learns from the header, after the transforms have been set up; rowBytes is the
// decoded row length that libpng will write.
struct TPngLayout {
  png_uint_32 width = 0, height = 0;
  bool rgba8 = false;
  size_t rowBytes = 0;
  png_uint_32 pixelsPerUnitX = 0;
};

// Only plain data lives in the frames that libpng may jump out of.
bool ReadLayout(png_structp png, png_infop info, TPngLayout* layout) {
  // setjmp returns nonzero only when OnError jumps back here.
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colorType = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colorType, nullptr, nullptr, nullptr);
  layout->width = w;
  layout->height = h;
  // Only 8-bit RGBA keeps its alpha and becomes 32-bit; every other layout is transformed to 8-bit
  // RGB.
  layout->rgba8 = depth == 8 && colorType == PNG_COLOR_TYPE_RGB_ALPHA;
  if (!layout->rgba8) {
    // Palette, grey and 16-bit pictures: expanded to 8-bit RGB, transparency dropped.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
  }
  // R, G, B go to bytes 2, 1, 0; alpha stays in byte 3.
  png_set_bgr(png);
  // Lets png_read_image de-interlace Adam7 passes into whole rows.
  png_set_interlace_handling(png);
  // Required so that png_get_rowbytes reports the row length after the transforms above, not the
  // one in the file.
  png_read_update_info(png, info);
  layout->rowBytes = png_get_rowbytes(png, info);
  png_uint_32 rx = 0, ry = 0;
  int unit = 0;
  // Only the horizontal density is kept, and its unit is not checked; when the chunk is absent,
  // the value stays 0.
  if (png_get_pHYs(png, info, &rx, &ry, &unit)) layout->pixelsPerUnitX = rx;
  return true;
}

// Decodes every row into the supplied pointers; any error ends in false by way of the longjmp.
bool ReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

struct TReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // The info struct is passed for destruction only when it was created.
  ~TReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Example: 3780 pixels per metre gives 96.01, which rounds to 96. 2835 gives 72, which the floor
// of 96 replaces. 11811 gives 300. Zero (no pHYs) gives 96.
int32_t ResolutionFromPhys(png_uint_32 pixelsPerUnit) {
  // Halves round to even (the default rounding mode).
  const double dpi = std::nearbyint(static_cast<double>(pixelsPerUnit) / kInchesPerMetre);
  return static_cast<int32_t>(std::max(96.0, dpi));
}
}  // namespace

bool ReadPng(TDIB& bitmap, const uint8_t* data, size_t size) {
  // The 8-byte signature is checked before any libpng structure is created.
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  TReadStructs s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!s.png) return false;
  s.info = png_create_info_struct(s.png);
  if (!s.info) return false;
  // Headers declaring more than kMaxSide in either dimension make libpng fail inside ReadLayout.
  png_set_user_limits(s.png, kMaxSide, kMaxSide);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Let mutated data past the checksums so the fuzzer reaches the decoder.
  png_set_crc_action(s.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
  TMemoryReader reader{data, size, 0};
  png_set_read_fn(s.png, &reader, ReadFromMemory);

  TPngLayout layout;
  if (!ReadLayout(s.png, s.info, &layout)) return false;
  // The transforms yield either 4 bytes (B, G, R, A) or 3 bytes (B, G, R) per pixel.
  const int32_t bitCount = layout.rgba8 ? 32 : 24;
  const int64_t stride = RowStride(layout.width, bitCount);
  const size_t pixelBytes = bitCount / 8;
  // Guards against a decoded row longer than the bitmap row that will receive it.
  if (layout.rowBytes != static_cast<size_t>(layout.width) * pixelBytes) return false;
  // The whole pixel block must fit in int32 bytes, the size that TDIBSharedImage::Create takes.
  if (stride * static_cast<int64_t>(layout.height) > std::numeric_limits<int32_t>::max()) return false;

  // The store is built before the bitmap is touched, so an allocation failure leaves the bitmap
  // unchanged.
  TSharedImageRef store;
  try {
    store = TDIBSharedImage::Create(static_cast<int32_t>(layout.width), static_cast<int32_t>(layout.height),
                                          bitCount, true, Format888(), nullptr);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::vector<png_bytep> rows(layout.height);
  // Row y of the decoded picture is written to byte offset y * stride of the store, top row first.
  for (png_uint_32 y = 0; y < layout.height; ++y) rows[y] = store->Pixels() + static_cast<int64_t>(y) * stride;
  if (!ReadRows(s.png, rows.data())) return false;
  // Row padding of 24-bit rows is not written by the codec.
  if (stride > static_cast<int64_t>(layout.rowBytes))
    for (png_uint_32 y = 0; y < layout.height; ++y) std::memset(rows[y] + layout.rowBytes, 0, stride - layout.rowBytes);

  // Reached only after a complete decode; every earlier return leaves the bitmap unchanged.
  bitmap.TakeStore(std::move(store));
  bitmap.SetResolutionValue(ResolutionFromPhys(layout.pixelsPerUnitX));
  // Only 32-bit results carry alpha, so only they can be premultiplied.
  if (layout.rgba8 && bitmap.PremultiplyOnLoad) Premultiply(bitmap, bitmap.BoundsRect());
  bitmap.EnsureMemory();
  bitmap.Changed();
  return true;
}

// Reads the whole file into memory and decodes it with ReadPng.
bool LoadPngFile(TDIB& bitmap, const std::string& name) {
  std::string data;
  if (!ReadWholeFile(name, data)) return false;
  return ReadPng(bitmap, reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

namespace {
// Frees the write structs on every exit path, including a longjmp out of WriteImage.
struct TWriteStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~TWriteStructs() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// One row of a 24- or 32-bit bitmap as R, G, B bytes.
void RowToRgb(const TDIB& b, int32_t y, uint8_t* out) {
  // PixelSize is 3 or 4. The stored B, G, R order is reversed to R, G, B, and any fourth byte is
  // skipped.
  const uint8_t* src = b.PixelArray() + static_cast<int64_t>(y) * b.WidthBytes();
  const int32_t ps = b.PixelSize();
  for (int32_t x = 0; x < b.Width(); ++x, src += ps, out += 3) {
    out[0] = src[2];
    out[1] = src[1];
    out[2] = src[0];
  }
}

// The caller supplies the row buffer of width * 3 bytes, so nothing is allocated inside the frame
// that libpng may longjmp out of.
bool WriteImage(png_structp png, png_infop info, const TDIB* b, uint8_t* row, png_uint_32 ppm) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(b->Width()), static_cast<png_uint_32>(b->Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int32_t y = 0; y < b->Height(); ++y) {
    RowToRgb(*b, y, row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}
}  // namespace

bool SavePngFile(const TDIB& bitmap, const std::string& name) {
  if (bitmap.Empty()) return false;
  // Indexed, 16-bit and run-length pictures are written through a 24-bit copy.
  if (bitmap.BitCount() != 24 && bitmap.BitCount() != 32) {
    // The recursive call sees a 24-bit bitmap and so goes straight to writing.
    try {
      TDIB copy;
      copy.CreateCopy(bitmap, true);
      copy.SetResolutionValue(bitmap.Resolution());
      copy.SetBitCount(24);
      return SavePngFile(copy, name);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  bool ok = false;
  {
    TWriteStructs s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (s.png && s.info) {
      png_init_io(s.png, f);
      std::vector<uint8_t> row(static_cast<size_t>(bitmap.Width()) * 3);
      const double dpi = std::max(bitmap.Resolution(), 96);
      // Example: 96 dpi times 39.37 gives 3779.53, which rounds to 3780 pixels per metre.
      const auto ppm = static_cast<png_uint_32>(std::nearbyint(dpi * kInchesPerMetre));
      ok = WriteImage(s.png, s.info, &bitmap, row.data(), ppm);
    }
  }
  // A failing close, such as a deferred write error, also counts as failure.
  if (std::fclose(f) != 0) ok = false;
  // No partial file is left behind.
  if (!ok) std::remove(name.c_str());
  return ok;
}

}  // namespace capyra
