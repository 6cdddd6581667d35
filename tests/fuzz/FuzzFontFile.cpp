// Random bytes opened as a font file: measured, drawn and dropped without crashing.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "gfx/DIBmp.h"
#include "text/QuickFont.h"
#include "text/QuickFontCache.h"
#include "text/QuickFontPresets.h"
#include "text/QuickText.h"

// Set up before the first input: the font configuration, the presets and the fallback
// list stay for the whole run, which would otherwise count as memory that input kept.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  capyra::InitQuickFonts("/nonexistent/");
  // No fallback files: the random font alone is exercised.
  capyra::SetFallbackFontFiles({});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace capyra;
  static const std::string path = "/tmp/capyra-fuzz-font-" + std::to_string(getpid()) + ".ttf";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  {
    TQuickFont font;
    font.SetName(path);
    font.SetHeight(size ? 4.0f + data[0] % 40 : 12.0f);
    font.SetWeight(size > 1 ? (data[1] % 3) * 0.4f : 0);
    TQuickInternalFont* f = font.Cached();
    (void)f->GetMetrics();
    TDIB bitmap(48, 32, 32);
    TQuickTextRect r{0, 0, 48, 32};
    DrawQuickText(&bitmap, font, u"Ag&x\t\u00C5\u4E2D.-", 256, 0xFF000000, QT_WrapHyphenate | QT_EndEllipsis, r);
    TQuickTextRect m{0, 0, 48, 32};
    DrawQuickText(&bitmap, font, u"Wy", 256, 0xFF000000, QT_MeasureInk, m);
  }
  FreeUnreferencedFonts();
  return 0;
}
