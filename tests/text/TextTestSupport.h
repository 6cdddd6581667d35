#pragma once
// Fonts and bitmaps for the text tests: fixed font files by path so that results do not
// depend on what fontconfig prefers, and 32-bit bitmaps framed by guard bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "gfx/DIBmp.h"
#include "text/QuickFont.h"
#include "text/QuickFontCache.h"
#include "text/QuickFontGamma.h"
#include "text/QuickFontPresets.h"
#include "text/QuickText.h"
#include "util/FileTools.h"

namespace capyra::text_test {

inline const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kLiberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A font on one file by path, with the given height.
inline std::unique_ptr<TQuickFont> FontOn(const std::string& file, float height) {
  auto f = std::make_unique<TQuickFont>();
  f->SetHeight(height);
  f->SetName(file);
  return f;
}

inline void UseSmoothing(bool greyscale, bool bgr = false, double gamma = 1.4) {
  TFontSmoothing s;
  s.Gamma = gamma;
  s.Greyscale = greyscale;
  s.Bgr = bgr;
  SetFontSmoothing(s);
}

// A 32-bit bitmap whose inner rectangle is the clip rectangle; everything around it is a
// guard filled with one byte value.
struct TGuardedBitmap {
  static constexpr int32_t kGuard = 8;
  static constexpr uint8_t kGuardByte = 0xA5;
  TDIB Bitmap;
  int32_t W, H;

  TGuardedBitmap(int32_t w, int32_t h, uint8_t fill = 0) : Bitmap(w + 2 * kGuard, h + 2 * kGuard, 32), W(w), H(h) {
    std::memset(Bitmap.PixelArray(), kGuardByte, static_cast<size_t>(Bitmap.ImageSize()));
    for (int32_t y = 0; y < h; ++y) std::memset(Pixel(0, y), fill, static_cast<size_t>(w) * 4);
    Bitmap.SetClipRect(TRect{kGuard, kGuard, kGuard + w, kGuard + h});
  }
  uint8_t* Pixel(int32_t x, int32_t y) {
    return Bitmap.PixelArray() + static_cast<intptr_t>(y + kGuard) * Bitmap.WidthBytes() + (x + kGuard) * 4;
  }
  // Rectangle in bitmap coordinates for inner coordinates.
  TQuickTextRect Rect(double x1, double y1, double x2, double y2) const {
    return {x1 + kGuard, y1 + kGuard, x2 + kGuard, y2 + kGuard};
  }
  bool GuardsIntact() {
    for (int32_t y = -kGuard; y < H + kGuard; ++y) {
      for (int32_t x = -kGuard; x < W + kGuard; ++x) {
        if (x >= 0 && x < W && y >= 0 && y < H) continue;
        const uint8_t* p = Pixel(x, y);
        for (int i = 0; i < 4; ++i) {
          if (p[i] != kGuardByte) return false;
        }
      }
    }
    return true;
  }
  int64_t InkSum() {
    int64_t sum = 0;
    for (int32_t y = 0; y < H; ++y) {
      for (int32_t x = 0; x < W; ++x) sum += Pixel(x, y)[0] + Pixel(x, y)[1] + Pixel(x, y)[2] + Pixel(x, y)[3];
    }
    return sum;
  }
};

}  // namespace capyra::text_test

namespace capyra::text_test {

// Every text test starts from the same folders, fallback list and smoothing, with a
// fonts folder of its own under the temporary folder.
class TextTest : public ::testing::Test {
 protected:
  static std::string DataFolder() { return std::string(::testing::TempDir()) + "capyra-text-data/"; }
  void SetUp() override {
    UseSmoothing(false);
    InitQuickFonts(DataFolder());
  }
  void TearDown() override {
    FreeUnreferencedFonts();
    UseSmoothing(false);
  }
};

}  // namespace capyra::text_test
