#include "bench/LibpngLevel9.h"

#include <png.h>

#include <algorithm>
#include <vector>

namespace capyra::bench {

namespace {
void AppendPngData(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
void FlushNothing(png_structp) {}
}  // namespace

std::string LibpngLevel9(const TDIB& pic, bool withAlpha) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> row(static_cast<size_t>(pic.Width()) * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendPngData, FlushNothing);
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pic.Width()), static_cast<png_uint_32>(pic.Height()), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  // A 32-bit opaque picture is written as RGB: libpng drops the fourth byte.
  if (!withAlpha && pic.BitCount() == 32) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < pic.Height(); ++y) {
    const uint8_t* src = pic.ScanLine(y);
    if (!withAlpha) {
      png_write_row(png, const_cast<uint8_t*>(src));
      continue;
    }
    for (int x = 0; x < pic.Width(); ++x) {
      const unsigned a = src[x * 4 + 3];
      for (int c = 0; c < 3; ++c)
        row[x * 4 + c] = static_cast<uint8_t>(a == 0 || a == 255 ? src[x * 4 + c] : std::min(255u, src[x * 4 + c] * 255u / a));
      row[x * 4 + 3] = static_cast<uint8_t>(a);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace capyra::bench
