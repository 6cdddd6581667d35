#include "bench/BenchImages.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace capyra::bench {

namespace {
// Reads an 8-bit RGB/RGBA PNG into a 24-bit bitmap; false on any failure.
bool LoadPng24(const std::string& path, TDIBmp& out) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_BGR;
  out.CreateSize(static_cast<int32_t>(img.width), static_cast<int32_t>(img.height), 24, true);
  if (!png_image_finish_read(&img, nullptr, out.Bits(), out.WidthBytes(), nullptr)) {
    png_image_free(&img);
    return false;
  }
  return true;
}

void Generate(TDIBmp& out, int w, int h) {
  out.CreateSize(w, h, 24, true);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = out.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      uint8_t* p = row + x * 3;
      const bool window = x > w / 8 && x < w * 5 / 8 && y > h / 6 && y < h * 4 / 5;
      if (window) {
        // Text-like strokes on a light page.
        const bool ink = ((y / 3) % 7 < 2) && ((x * 7 + y * 3) % 23 < 9);
        const uint8_t v = ink ? 40 : 245;
        p[0] = p[1] = p[2] = v;
      } else {
        p[0] = static_cast<uint8_t>(120 + 100 * x / w);
        p[1] = static_cast<uint8_t>(60 + 120 * y / h);
        p[2] = static_cast<uint8_t>(200 - 150 * (x + y) / (w + h));
      }
    }
  }
}
}  // namespace

namespace {
const TDIBmp& SharedPicture(const char* stem, bool uhd, int bitCount) {
  static std::map<std::tuple<std::string, bool, int>, std::unique_ptr<TDIBmp>> cache;
  auto& slot = cache[{stem, uhd, bitCount}];
  if (slot) return *slot;
  slot = std::make_unique<TDIBmp>();
  const int w = uhd ? 3840 : 1920, h = uhd ? 2160 : 1080;
  const std::string path = std::string(CAPYRA_SOURCE_DIR) + "/../shared/data/" + stem + "-" + std::to_string(w) +
                           "x" + std::to_string(h) + ".png";
  if (!LoadPng24(path, *slot) || slot->Width() != w || slot->Height() != h) {
    std::fprintf(stderr, "note: %s not readable, using a generated picture\n", path.c_str());
    Generate(*slot, w, h);
  }
  if (bitCount == 32) slot->SetBitCount(32);
  return *slot;
}
}  // namespace

const TDIBmp& DesktopPicture(bool uhd, int bitCount) { return SharedPicture("desktop", uhd, bitCount); }

const TDIBmp& PhotoDesktopPicture(bool uhd, int bitCount) { return SharedPicture("desktop-photo", uhd, bitCount); }

}  // namespace capyra::bench
