/*
 * Holds two process-wide lists, the font folders and the named presets, and the start-up that
 * fills them. Folders() starts with the system fonts folder and grows only through AddFontFolder.
 * FindInFontFolder and ResolveFontFileName read that list: folder 0 is answered by
 * FindSystemFontFile, and any other folder by joining its path with the file name and testing that
 * the file exists. Presets are owned by the registry as unique pointers and looked up by name with
 * ASCII case folding. InitQuickFonts rebuilds everything in order: folders, then fallback files,
 * then presets.
 */
#include "text/QuickFontPresets.h"

#include <algorithm>

#include "gfx/vector/FontFileLookup.h"
#include "text/QuickFont.h"
#include "text/QuickFontCache.h"
#include "util/FileTools.h"
#include "util/RegistryStore.h"

namespace capyra {

namespace {

// Built on first use, so folder 0 is always the system fonts folder. Only push_back and
// ResetFontFolders change the list, and the reset keeps exactly one entry, so front() is never
// taken on an empty list.
std::vector<std::string>& Folders() {
  static std::vector<std::string> folders{SystemFontsFolder()};
  return folders;
}

std::vector<std::unique_ptr<TQuickFont>>& Presets() {
  // The glyph cache is made first so that it outlives the presets, which release their
  // rendered fonts into it when they go at exit.
  static const TQuickFontCacheStats cacheFirst = QuickFontCacheStats();
  (void)cacheFirst;
  static std::vector<std::unique_ptr<TQuickFont>> presets;
  return presets;
}

// Only ASCII A to Z are folded to lower case, and every other byte must match exactly. Strings of
// different length never match.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return low(x) == low(y);
         });
}

}  // namespace

void AddFontFolder(const std::string& path) { Folders().push_back(AddTrailingBackslash(path)); }
const std::vector<std::string>& FontFolders() { return Folders(); }
void ResetFontFolders() { Folders().assign(1, SystemFontsFolder()); }

// Returns empty for an index past the end of the list or for an empty name. Folder 0 is asked
// through FindSystemFontFile; any other folder is joined with the name and checked with a quiet
// existence test.
std::string FindInFontFolder(size_t folder, const std::string& bareName) {
  const auto& folders = Folders();
  if (folder >= folders.size() || bareName.empty()) return {};
  if (folder == 0) return FindSystemFontFile(bareName).Path;
  const std::string path = folders[folder] + bareName;
  return FileExistsQuiet(path) ? path : std::string();
}

// Adds ".ttf" only when the part after the last '/' has no dot, so "arial" becomes "arial.ttf" but
// "my.font" is left as it is. A bare name is tried in folder 0 first; a name with a directory is
// returned unchanged if that file exists. After that the bare name is searched from the last added
// folder down to folder 0. If nothing is found, the result is folder 0 joined with the bare name,
// a path that need not exist.
std::string ResolveFontFileName(const std::string& value) {
  std::string file = value;
  const size_t slash = file.find_last_of('/');
  const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  if (base.find('.') == std::string::npos) file += ".ttf";
  const std::string bare = slash == std::string::npos ? file : file.substr(slash + 1);
  const auto& folders = Folders();
  if (slash == std::string::npos) {
    if (std::string found = FindInFontFolder(0, bare); !found.empty()) return found;
  } else if (FileExistsQuiet(file)) {
    return file;
  }
  for (size_t i = folders.size(); i-- > 0;) {
    if (std::string found = FindInFontFolder(i, bare); !found.empty()) return found;
  }
  return folders.front() + bare;
}

// A null font is ignored. A preset with the same name is replaced in its slot, so the list keeps
// its first-registration order. The replaced font is destroyed, so any pointer FindPreset returned
// for it is no longer valid.
void RegisterPreset(std::unique_ptr<TQuickFont> font) {
  if (!font) return;
  auto& presets = Presets();
  for (auto& p : presets) {
    if (SameIgnoringCase(p->Name(), font->Name())) {
      p = std::move(font);
      return;
    }
  }
  presets.push_back(std::move(font));
}

// Linear scan that returns null when no name matches. The pointer stays valid only until that
// preset is replaced or ClearPresets runs.
const TQuickFont* FindPreset(const std::string& name) {
  for (const auto& p : Presets()) {
    if (SameIgnoringCase(p->Name(), name)) return p.get();
  }
  return nullptr;
}

void ClearPresets() { Presets().clear(); }

bool SystemUiFontPresent() { return !FindInFontFolder(0, "segoeui.ttf").empty(); }

// The test for the UI face runs once, and its answer shapes every preset below. Each preset is set
// up, renamed with RenameAsPreset, then registered. Order matters here: a preset that calls
// SetName with another preset's name (P_Tiny2, P_NormalLight, P_Large, P_LargeBold,
// P_LargeTitleBar) is registered after that preset.
void RegisterDefaultPresets() {
  const bool s = SystemUiFontPresent();
  auto preset = [](const char* name, auto&& setup) {
    auto f = std::make_unique<TQuickFont>();
    setup(*f);
    f->RenameAsPreset(name);
    RegisterPreset(std::move(f));
  };
  // The serif-less face of the system, else the older fallback with its own weights.
  auto uiFace = [s](TQuickFont& f) {
    if (s) {
      f.SetName("segoeui");
    } else {
      f.SetName("arial");
      f.SetAspect(0.96f);
    }
  };
  preset("P_SmallBold", [s](TQuickFont& f) {
    f.SetHeight(9);
    f.SetName(s ? "segoeui" : "arial");
    f.SetWeight(s ? 0.65f : 0.9f);
    f.SetXSpacing(s ? 0.65 : 1.5);
  });
  preset("P_Small", [s](TQuickFont& f) {
    f.SetHeight(9);
    f.SetName(s ? "segoeui" : "arial");
    f.SetWeight(0.1f);
    f.SetXSpacing(s ? 0.1 : 0.4);
  });
  preset("P_Tiny", [s](TQuickFont& f) {
    f.SetHeight(7);
    f.SetSharpness(1.5f);
    f.SetAspect(0.8f);
    f.SetName(s ? "segoeui" : "tahoma");
    f.SetWeight(s ? 1.0f : 0.7f);
    f.SetXSpacing(s ? 2.0 : 1.7);
  });
  preset("P_Tiny2", [](TQuickFont& f) {
    f.SetName("P_Tiny");
    f.SetAspect(0.9f);
  });
  preset("P_Normal", [s](TQuickFont& f) {
    f.SetHeight(11);
    if (s) {
      f.SetName("segoeui");
    } else {
      f.SetName("arial");
      f.SetWeight(-0.075f);
      f.SetAspect(0.96f);
    }
  });
  preset("P_NormalLight", [](TQuickFont& f) {
    f.SetName("P_Normal");
    // When segoeuisl.ttf is found in folder 0, its name replaces P_Normal and weight and spacing
    // stay as they are. Otherwise the lighter look comes from lowering both weight and spacing by
    // 0.2.
    if (!FindInFontFolder(0, "segoeuisl.ttf").empty()) {
      f.SetName("segoeuisl");
    } else {
      f.SetWeight(-0.2f);
      f.SetXSpacing(-0.2);
    }
  });
  // Captures uiFace by reference. This works because preset runs setup before it returns.
  preset("P_NormalBold", [&](TQuickFont& f) {
    f.SetHeight(11);
    f.SetWeight(0.5f);
    f.SetXSpacing(0.5);
    uiFace(f);
  });
  preset("P_Large", [](TQuickFont& f) {
    f.SetName("P_Normal");
    f.SetHeight(13);
  });
  preset("P_LargeBold", [](TQuickFont& f) {
    f.SetName("P_NormalBold");
    f.SetHeight(13);
  });
  preset("P_TitleBar", [&](TQuickFont& f) {
    f.SetHeight(11);
    f.SetWeight(0.5f);
    f.SetXSpacing(0.5);
    uiFace(f);
  });
  preset("P_LargeTitleBar", [](TQuickFont& f) {
    f.SetName("P_TitleBar");
    f.SetHeight(13);
  });
  preset("P_DigitWheel", [](TQuickFont& f) {
    f.SetHeight(18);
    f.SetWeight(0.2f);
    f.SetXSpacing(0.2);
    f.SetName("OpenSans-CondLight");
  });
  preset("P_Monospaced", [s](TQuickFont& f) {
    f.SetHeight(11);
    f.SetName(s ? "consola" : "lucon");
  });
  preset("P_KVGlyphs", [](TQuickFont& f) {
    f.SetFlags(QFF_FlagSymbolFont);
    f.SetFilter(QFF_Sharper);
    f.SetHeight(16);
    f.SetHinting(QFH_Internal);
    f.SetName("KVGlyphsEx");
  });
}

// Uses the program data folder when the stored value is missing, unreadable or empty. Either way
// the result ends with the separator added by AddTrailingBackslash.
std::string SharedDataFolder(const TRegistryStore& store, const std::string& programDataFolder) {
  const TRegistryRead read = store.ReadString("Software\\Korvane\\Shared\\Paths", "Shared DLLs");
  if (read.Status == TRegistryReadStatus::Found && !read.Value.empty()) return AddTrailingBackslash(read.Value);
  return AddTrailingBackslash(programDataFolder);
}

// The folder reset comes first so that the shared fonts folder lands at index 1. Fallback files
// are taken only from folder 0, in the listed order, and any file not installed is skipped.
// Clearing the presets before registering them again destroys the existing ones and runs the
// UI-face test again.
void InitQuickFonts(const std::string& sharedFolder) {
  ResetFontFolders();
  AddFontFolder(AddTrailingBackslash(sharedFolder) + "fonts");
  std::vector<std::string> fallbacks;
  for (const char* f : {"arial.ttf", "tahoma.ttf", "msjh.ttf", "gulim.ttc", "msgothic.ttc"}) {
    if (std::string path = FindInFontFolder(0, f); !path.empty()) fallbacks.push_back(path);
  }
  SetFallbackFontFiles(std::move(fallbacks));
  ClearPresets();
  RegisterDefaultPresets();
}

}  // namespace capyra
