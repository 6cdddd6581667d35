#include "gfx/vector/FontFileLookup.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace capyra {

namespace {
// Our own configuration, loaded once and freed at exit, so the lookups neither depend on
// nor disturb the process-wide default that other code may hold.
struct TFontConfig {
  FcConfig* config = FcInitLoadConfigAndFonts();
  ~TFontConfig() {
    if (config) FcConfigDestroy(config);
  }
};
}  // namespace

TFontFile FindFontFile(const std::string& family, int weight, bool italic) {
  static TFontConfig fonts;
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (!fonts.config) return {};

  TFontFile result;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return result;
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Outline fonts only: the engine renders scalable glyphs.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(fonts.config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(fonts.config, pattern, &res);
  if (match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      result.Path = reinterpret_cast<const char*>(file);
      int index = 0;
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.Index = index;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return result;
}

}  // namespace capyra
