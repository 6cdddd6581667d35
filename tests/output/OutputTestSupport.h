/*
 * Test helpers for the export tests. FillPicture draws a fixed picture into a TDIB, which the
 * tests then encode. ReadPng or ReadJpeg decodes the written bytes into a TDecoded, and
 * SameColours checks that its samples against the bitmap, swapping the bitmap's stored B, G, R
 * order. LibjpegLumaTable gives the reference quantisation table to compare with
 * TDecoded::lumaTable.
 */
#pragma once
// Pictures for the export tests, and reading written files back with libpng and libjpeg.
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "gfx/DIBmp.h"

namespace capyra::testing_support {

// A screen-like picture: flat panels, a gradient and text-like strokes; or, with noise,
// a photograph-like one whose neighbouring pixels differ.
inline void FillPicture(TDIB& b, bool noise, uint32_t start = 7) {
  // Seeded with start, so a given start always draws the same picture; the generator is only
  // advanced when noise is on.
  std::mt19937 rng(start);
  const int ps = b.PixelSize();
  for (int32_t y = 0; y < b.Height(); ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int32_t x = 0; x < b.Width(); ++x) {
      uint8_t* p = row + x * ps;
      // The panel is everything right of the first fifth and below the first quarter: with a width
      // of 100, x runs from 21.
      const bool panel = x > b.Width() / 5 && y > b.Height() / 4;
      // Ink lies on three-row bands, y 0-2, 15-17 and so on, inside the panel; along them 6 of
      // every 13 values of x*7+y are dark.
      const bool ink = panel && (y / 3) % 5 == 0 && (x * 7 + y) % 13 < 6;
      // rng() % 23 gives 0..22, so the noise is -11..11; panel pixels ignore it.
      const int n = noise ? static_cast<int>(rng() % 23) - 11 : 0;
      // Outside the panel byte 0 ramps with x; the clamp keeps noisy edges in a byte, e.g. x = 0
      // with n = -11 gives 0.
      p[0] = static_cast<uint8_t>(std::clamp(panel ? (ink ? 30 : 240) : x * 255 / b.Width() + n, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(panel ? (ink ? 30 : 236) : y * 255 / b.Height() + n, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp(panel ? (ink ? 40 : 230) : 128 + n, 0, 255));
      if (ps == 4) p[3] = 255;
    }
  }
}

// The names in a folder, sorted; none when it does not exist.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overload turns a missing folder into an empty loop instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The result of a decode; when ok is false the other fields are not to be used. Only ReadJpeg sets
// progressive and lumaTable.
struct TDecoded {
  bool ok = false;
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> pixels;  // R, G, B (, A) rows
  bool progressive = false;
  std::vector<uint16_t> lumaTable;
};

inline TDecoded ReadPng(const std::string& bytes) {
  TDecoded d;
  png_image img;
  // The simplified libpng API needs a zeroed png_image with its version set before reading begins.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return d;
  // Files with any alpha are read as RGBA, all others as 8-bit RGB; setting img.format asks libpng
  // to convert to it.
  d.channels = (img.format & PNG_FORMAT_FLAG_ALPHA) ? 4 : 3;
  img.format = d.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  d.width = static_cast<int>(img.width);
  d.height = static_cast<int>(img.height);
  // PNG_IMAGE_SIZE depends on the format chosen above, so the buffer is sized only after it is
  // set.
  d.pixels.resize(PNG_IMAGE_SIZE(img));
  // A row stride of 0 means tightly packed rows.
  d.ok = png_image_finish_read(&img, nullptr, d.pixels.data(), 0, nullptr) != 0;
  return d;
}

inline TDecoded ReadJpeg(const std::string& bytes) {
  TDecoded d;
  // With the standard error manager, a fatal libjpeg error exits the program rather than returning
  // here.
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  // Requiring an image makes a bad or tables-only stream return with ok false, after the
  // decompressor is freed.
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return d;
  }
  // The scan mode and quantisation tables are known once the header is read, before decompression
  // starts.
  d.progressive = cinfo.progressive_mode;
  // Slot 0 may be empty, so it is checked before its 64 entries are copied.
  if (cinfo.quant_tbl_ptrs[0])
    d.lumaTable.assign(cinfo.quant_tbl_ptrs[0]->quantval, cinfo.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
  // Requested before start_decompress, so every output row holds 3 samples.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  d.width = static_cast<int>(cinfo.output_width);
  d.height = static_cast<int>(cinfo.output_height);
  d.channels = 3;
  d.pixels.resize(static_cast<size_t>(d.width) * d.height * 3);
  // libjpeg advances output_scanline on each call, which picks the next destination row.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = d.pixels.data() + static_cast<size_t>(cinfo.output_scanline) * d.width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  d.ok = true;
  return d;
}

// The luminance table libjpeg makes for Quality.
inline std::vector<uint16_t> LibjpegLumaTable(int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  // jpeg_set_defaults needs the input colour space set first.
  cinfo.in_color_space = JCS_RGB;
  cinfo.input_components = 3;
  jpeg_set_defaults(&cinfo);
  // Quality 75 scales the standard table by 200 - 2 × 75 = 50 percent; forcing baseline caps
  // entries at 255.
  jpeg_set_quality(&cinfo, quality, TRUE);
  std::vector<uint16_t> t(cinfo.quant_tbl_ptrs[0]->quantval, cinfo.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
  jpeg_destroy_compress(&cinfo);
  return t;
}

// Whether the decoded RGB(A) samples equal the bitmap's B, G, R (, A) bytes.
inline bool SameColours(const TDecoded& d, const TDIB& b, int* firstBad = nullptr) {
  // Returns false on a size mismatch without setting firstBad.
  if (!d.ok || d.width != b.Width() || d.height != b.Height()) return false;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) {
      const uint8_t* s = b.ScanLine(y) + x * b.PixelSize();
      // Decoded pixels step by d.channels and bitmap pixels by PixelSize, so 3- and 4-byte layouts
      // can be compared.
      const uint8_t* p = d.pixels.data() + (static_cast<size_t>(y) * d.width + x) * d.channels;
      if (p[0] != s[2] || p[1] != s[1] || p[2] != s[0]) {
        // firstBad is a pixel index: x = 3, y = 2 in a width of 10 gives 23.
        if (firstBad) *firstBad = y * b.Width() + x;
        return false;
      }
    }
  return true;
}

}  // namespace capyra::testing_support
