// Random UTF-16 text (unpaired surrogates, control characters, colour and weight escapes)
// drawn with random flags, fonts and rectangles into a small bitmap: nothing may be written
// outside its clip rectangle.
#include <cstring>
#include <memory>
#include <string>

#include "gfx/DIBmp.h"
#include "text/QuickFont.h"
#include "text/QuickFontCache.h"
#include "text/QuickFontPresets.h"
#include "text/QuickText.h"

namespace {

using namespace capyra;

constexpr int32_t kW = 40, kH = 24, kGuard = 6;
constexpr uint8_t kGuardByte = 0x5A;

struct TReader {
  const uint8_t* Data;
  size_t Size;
  size_t At = 0;
  uint32_t Byte() { return At < Size ? Data[At++] : 0; }
  uint32_t Word() { return Byte() | Byte() << 8 | Byte() << 16 | Byte() << 24; }
  double Coordinate() { return static_cast<int8_t>(Byte()) + static_cast<int>(Byte()) / 256.0; }
};

}  // namespace

// Set up before the first input: the font configuration, the presets and the fallback
// list stay for the whole run, which would otherwise count as memory that input kept.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitQuickFonts("/nonexistent/");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TReader in{data, size};
  const uint32_t flags = in.Word();
  const int32_t alpha = static_cast<int32_t>(in.Byte() * 2) - 100;
  const uint32_t color = in.Word();
  TQuickTextRect rect{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};
  const uint32_t style = in.Word();

  TQuickFont font;
  static const char* const kNames[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "P_Normal", "P_Tiny",
                                       "P_KVGlyphs", "no-such-font"};
  font.SetName(kNames[(style & 0xFF) % 5]);
  font.SetHeight(static_cast<float>(1 + ((style >> 8) & 0xFF) % 24));
  font.SetFilter(static_cast<TQFFilter>(((style >> 14) & 0xF) % 10));
  font.SetHinting(static_cast<TQFHinting>(((style >> 18) & 0x7) % 5));
  font.SetWeight(static_cast<float>(static_cast<int8_t>(in.Byte())) / 64);
  font.SetItalic(static_cast<float>(static_cast<int8_t>(in.Byte())) / 64);
  // Effect radii grow the work per glyph with their square; large ones are correct but
  // only slow, so the fuzzer keeps to small ones.
  font.SetSharpness(static_cast<float>(in.Byte()) / 128);
  font.SetXSpacing(static_cast<int8_t>(in.Byte()) / 16.0);
  font.SetYSpacing(static_cast<int8_t>(in.Byte()) / 32.0);
  font.SetFlags((style >> 21) & 0x1FF);

  std::u16string text;
  while (in.At + 1 < size) {
    text.push_back(static_cast<char16_t>(in.Byte() | in.Byte() << 8));
  }

  TDIB bitmap(kW + 2 * kGuard, kH + 2 * kGuard, 32);
  std::memset(bitmap.PixelArray(), kGuardByte, static_cast<size_t>(bitmap.ImageSize()));
  bitmap.SetClipRect(TRect{kGuard, kGuard, kGuard + kW, kGuard + kH});
  for (int32_t y = kGuard; y < kGuard + kH; ++y) {
    std::memset(bitmap.PixelArray() + static_cast<size_t>(y) * bitmap.WidthBytes() + kGuard * 4, 0x80, kW * 4);
  }
  rect.X1 += kGuard;
  rect.Y1 += kGuard;
  rect.X2 += kGuard;
  rect.Y2 += kGuard;
  DrawQuickText(&bitmap, font, text, alpha, color, flags, rect);

  const uint8_t* p = bitmap.PixelArray();
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      if (x >= kGuard && x < kGuard + kW && y >= kGuard && y < kGuard + kH) continue;
      const uint8_t* q = p + static_cast<size_t>(y) * bitmap.WidthBytes() + x * 4;
      if (q[0] != kGuardByte || q[1] != kGuardByte || q[2] != kGuardByte || q[3] != kGuardByte) __builtin_trap();
    }
  }
  return 0;
}
