#include "gfx/vector/FontFileLookup.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

#include "util/SanitizerBuild.h"

namespace capyra {

namespace {

// fontconfig keeps the element array of a pattern as an offset from the pattern, not as a
// pointer, so that patterns can live in its mapped cache files. The patterns the
// configuration files declare (such as the <rejectfont> one that turns bitmap fonts away)
// are ordinary heap patterns held for the configuration's whole life; a leak check made
// while the program runs finds no pointer to their elements and reports them as leaked.
// They are freed with the configuration at exit, where the check at exit sees nothing, so
// what the loader allocates is excluded from checks made while it is alive.
FcConfig* LoadFontConfig() {
#ifdef CAPYRA_LEAK_CHECKS
  __lsan::ScopedDisabler configLivesUntilExit;
#endif
  return FcInitLoadConfigAndFonts();
}

// Our own configuration, loaded once and freed at exit, so the lookups neither depend on
// nor disturb the process-wide default that other code may hold.
struct TFontConfig {
  FcConfig* config = LoadFontConfig();
  ~TFontConfig() {
    if (config) FcConfigDestroy(config);
  }
};

TFontConfig& SharedFonts() {
  static TFontConfig fonts;
  return fonts;
}

std::mutex& SharedLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

TFontFile FindFontFile(const std::string& family, int weight, bool italic) {
  TFontConfig& fonts = SharedFonts();
  std::lock_guard<std::mutex> guard(SharedLock());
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

namespace {

std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Debian families that stand in for the font files the named presets and the fallback
// chain ask for: metric-compatible where one exists, else the closest in look.
struct TStandIn {
  const char* Stem;
  const char* Family;
  const char* Style;
};
constexpr TStandIn kStandIns[] = {
    {"segoeui", "Open Sans", "Regular"},
    {"segoeuisl", "Open Sans", "Light"},
    {"segoeuib", "Open Sans", "Bold"},
    {"arial", "Liberation Sans", "Regular"},
    {"arialbd", "Liberation Sans", "Bold"},
    {"times", "Liberation Serif", "Regular"},
    {"cour", "Liberation Mono", "Regular"},
    {"tahoma", "DejaVu Sans", "Book"},
    {"verdana", "DejaVu Sans", "Book"},
    {"trebuc", "DejaVu Sans", "Book"},
    {"consola", "DejaVu Sans Mono", "Book"},
    {"lucon", "DejaVu Sans Mono", "Book"},
    {"opensans-condlight", "Open Sans Condensed Light", "Condensed Light"},
    {"msjh", "WenQuanYi Micro Hei", "Regular"},
    {"gulim", "WenQuanYi Micro Hei", "Regular"},
    {"msgothic", "WenQuanYi Micro Hei", "Regular"},
};

bool HasFamily(FcPattern* match, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (name && LowerAscii(reinterpret_cast<const char*>(name)) == LowerAscii(family)) return true;
  }
  return false;
}

}  // namespace

std::string SystemFontsFolder() {
  static const std::string folder = [] {
    std::string first = "/usr/share/fonts/";
    std::lock_guard<std::mutex> guard(SharedLock());
    if (FcConfig* config = SharedFonts().config) {
      if (FcStrList* dirs = FcConfigGetFontDirs(config)) {
        // The system-wide folder rather than a user's own one.
        std::string any;
        while (FcChar8* dir = FcStrListNext(dirs)) {
          const std::string d = reinterpret_cast<const char*>(dir);
          if (any.empty()) any = d;
          if (d.rfind("/usr/share/fonts", 0) == 0) {
            any = d;
            break;
          }
        }
        if (!any.empty()) first = any;
        FcStrListDone(dirs);
      }
    }
    if (first.empty() || first.back() != '/') first += '/';
    return first;
  }();
  return folder;
}

TFontFile FindSystemFontFile(const std::string& fileName) {
  TFontConfig& fonts = SharedFonts();
  std::lock_guard<std::mutex> guard(SharedLock());
  TFontFile result;
  if (!fonts.config || fileName.empty()) return result;
  const std::string wanted = LowerAscii(BaseName(fileName));

  // Answers are kept: named fonts resolve the same few names over and over, and the
  // installed fonts do not change while the program runs.
  static std::map<std::string, TFontFile> answers;
  if (auto known = answers.find(wanted); known != answers.end()) return known->second;

  // An installed file of that very name.
  if (FcPattern* any = FcPatternCreate()) {
    if (FcObjectSet* fields = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr)) {
      if (FcFontSet* set = FcFontList(fonts.config, any, fields)) {
        for (int i = 0; i < set->nfont && result.Path.empty(); ++i) {
          FcChar8* file = nullptr;
          if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
          const std::string path = reinterpret_cast<const char*>(file);
          if (LowerAscii(BaseName(path)) != wanted) continue;
          result.Path = path;
          int index = 0;
          if (FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) == FcResultMatch) result.Index = index;
        }
        FcFontSetDestroy(set);
      }
      FcObjectSetDestroy(fields);
    }
    FcPatternDestroy(any);
  }
  if (!result.Path.empty()) return answers[wanted] = result;

  // Else the listed stand-in family, when it is installed.
  const std::string stem = wanted.substr(0, wanted.rfind('.'));
  for (const TStandIn& s : kStandIns) {
    if (stem != s.Stem) continue;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return result;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(s.Family));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(s.Style));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(fonts.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(fonts.config, pattern, &res)) {
      FcChar8* file = nullptr;
      if (HasFamily(match, s.Family) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        result.Path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.Index = index;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    break;
  }
  return answers[wanted] = result;
}

}  // namespace capyra
