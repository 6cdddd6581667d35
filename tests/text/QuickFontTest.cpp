// Named fonts: property clamping, preset lookup, file resolution through the folders,
// the mapping of platform fonts onto presets, and change notification.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "gfx/vector/FontFileLookup.h"
#include "tests/text/TextTestSupport.h"
#include "text/QuickFontCache.h"
#include "util/RegistryStore.h"

namespace capyra::text_test {
namespace {

class QuickFontTest : public TextTest {};

// Size is always three quarters of the height, and SetSize converts a size to a height before
// clamping. Size 9 becomes height 12, size 900 becomes 1200 clamped to 1000, and size 0.1 becomes
// about 0.133 raised to 1. A negative value takes its magnitude, so -20 gives 20 and size -9 gives
// 12; heights stay within 1..1000.
TEST_F(QuickFontTest, HeightAndSizeAreClamped) {
  struct Case {
    bool bySize;
    float value;
    float height;
  };
  const Case cases[] = {
      {false, -20, 20}, {false, 0.5f, 1}, {false, 0, 1}, {false, 5000, 1000}, {false, 37.5f, 37.5f},
      {true, 9, 12},    {true, -9, 12},   {true, 0.1f, 1}, {true, 900, 1000},
  };
  for (const Case& c : cases) {
    TQuickFont f;
    if (c.bySize) f.SetSize(c.value);
    else f.SetHeight(c.value);
    EXPECT_FLOAT_EQ(f.Height(), c.height) << (c.bySize ? "size " : "height ") << c.value;
    EXPECT_FLOAT_EQ(f.Size(), c.height * 3 / 4) << c.value;
  }
}

// Negative weight aspects become 0; positive ones are kept as given.
TEST_F(QuickFontTest, WeightAspectRaisesNegativesToZero) {
  TQuickFont f;
  f.SetWeightAspect(-2);
  EXPECT_EQ(f.WeightAspect(), 0);
  f.SetWeightAspect(3);
  EXPECT_EQ(f.WeightAspect(), 3);
}

// Preset lookup ignores case, and every spelling takes the preset's canonical name, file and
// parameters. Such a font does not store its own parameters.
TEST_F(QuickFontTest, PresetNamesAreFoundRegardlessOfCase) {
  const TQuickFont* preset = FindPreset("P_Normal");
  ASSERT_NE(preset, nullptr);
  for (const char* spelling : {"P_NORMAL", "p_normal", "P_Normal", "p_NoRmAl"}) {
    TQuickFont f;
    f.SetName(spelling);
    EXPECT_EQ(f.Name(), "P_Normal") << spelling;
    EXPECT_EQ(f.FileName(), preset->FileName()) << spelling;
    EXPECT_TRUE(f.Params() == preset->Params()) << spelling;
    EXPECT_FALSE(f.StoresParameters()) << spelling;
  }
}

// Pins each preset's height. Only a few presets change aspect, weight, flags or hinting, and those
// are checked after the loop.
TEST_F(QuickFontTest, PresetsCarryTheirOwnParameters) {
  struct Case {
    const char* name;
    float height;
  };
  for (const Case& c : {Case{"P_SmallBold", 9}, Case{"P_Small", 9}, Case{"P_Tiny", 7}, Case{"P_Tiny2", 7},
                        Case{"P_Normal", 11}, Case{"P_NormalLight", 11}, Case{"P_NormalBold", 11}, Case{"P_Large", 13},
                        Case{"P_LargeBold", 13}, Case{"P_TitleBar", 11}, Case{"P_LargeTitleBar", 13},
                        Case{"P_DigitWheel", 18}, Case{"P_Monospaced", 11}, Case{"P_KVGlyphs", 16}}) {
    const TQuickFont* p = FindPreset(c.name);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->Name(), c.name);
    EXPECT_FLOAT_EQ(p->Height(), c.height) << c.name;
  }
  EXPECT_FLOAT_EQ(FindPreset("P_Tiny2")->Aspect(), 0.9f);
  EXPECT_FLOAT_EQ(FindPreset("P_Tiny")->Aspect(), 0.8f);
  EXPECT_FLOAT_EQ(FindPreset("P_LargeBold")->Weight(), 0.5f);
  EXPECT_EQ(FindPreset("P_KVGlyphs")->Flags(), QFF_FlagSymbolFont);
  EXPECT_EQ(FindPreset("P_KVGlyphs")->Hinting(), QFH_Internal);
}

// P_Normal's file depends on whether the platform's user-interface font file was found. With it,
// the preset uses that file at aspect 1; without it, it uses the file resolved from the other bare
// name at aspect 0.96.
TEST_F(QuickFontTest, SystemUserInterfaceFontChoosesThePresetFiles) {
  const std::string ui = FindSystemFontFile("segoeui.ttf").Path;
  EXPECT_EQ(SystemUiFontPresent(), !ui.empty());
  const TQuickFont* normal = FindPreset("P_Normal");
  ASSERT_NE(normal, nullptr);
  if (ui.empty()) {
    EXPECT_EQ(normal->FileName(), ResolveFontFileName("arial"));
    EXPECT_FLOAT_EQ(normal->Aspect(), 0.96f);
  } else {
    EXPECT_EQ(normal->FileName(), ui);
    EXPECT_FLOAT_EQ(normal->Aspect(), 1.0f);
  }
}

// A bare name found nowhere still resolves to a .ttf path in the first font folder. The name is
// kept as given, and the font stores its own parameters, unlike a preset.
TEST_F(QuickFontTest, UnknownBareNameStaysInTheSystemFolder) {
  TQuickFont f;
  f.SetName("no-such-face-here");
  EXPECT_EQ(f.Name(), "no-such-face-here");
  EXPECT_EQ(f.FileName(), FontFolders().front() + "no-such-face-here.ttf");
  EXPECT_TRUE(f.StoresParameters());
}

// Copies the test sans font into the program's data fonts folder so that the bare name resolves
// there. The copy is removed afterwards; the folder is left in place.
TEST_F(QuickFontTest, FilesOfTheProgramsFontsFolderAreFound) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(DataFolder()) / "fonts";
  fs::create_directories(folder);
  fs::copy_file(kSans, folder / "OwnFace.ttf", fs::copy_options::overwrite_existing);
  TQuickFont f;
  f.SetName("OwnFace");
  EXPECT_EQ(f.FileName(), (folder / "OwnFace.ttf").string());
  fs::remove(folder / "OwnFace.ttf");
}

// Each case gives a platform face, height and bold flag, and pins whether they become a preset or
// keep the face's own name with a converted height. Two heights on the same face can land on
// different presets; for a kept face, -12 gives 13 and 10 gives 9. The colour is always copied.
TEST_F(QuickFontTest, PlatformFontsMapOntoPresets) {
  struct Case {
    const char* face;
    int32_t height;
    bool bold;
    const char* name;
    float expectHeight;
  };
  const Case cases[] = {
      {"Tahoma", -11, true, "P_Normal", 11},   // not P_SmallBold: the height is 11
      {"Tahoma", 9, true, "P_SmallBold", 9},
      {"Tahoma", -10, false, "P_Small", 9},
      {"Tahoma", 12, false, "P_Normal", 11},
      {"MS Sans Serif", 20, false, "P_Normal", 11},
      {"Arial", -12, true, "P_NormalBold", 11},
      {"Arial", -12, false, "Arial", 13},
      {"Segoe UI", -12, false, "segoeui", 13},
      {"Segoe UI", 10, true, "segoeui", 9},
      {"Segoe UI", 15, false, "segoeui", 15},
  };
  for (const Case& c : cases) {
    TQuickFont f;
    f.AssignFromPlatformFont(TPlatformFontDesc{c.face, c.height, c.bold, false, 0x123456});
    EXPECT_EQ(f.Name(), c.name) << c.face << " " << c.height;
    EXPECT_FLOAT_EQ(f.Height(), c.expectHeight) << c.face << " " << c.height;
    EXPECT_EQ(f.Color(), 0x123456);
    // For the kept face, bold gives weight and extra X spacing of a third at aspect 1, and regular
    // gives weight 0 at aspect 0.96.
    if (std::string(c.name) == "segoeui") {
      EXPECT_EQ(f.FileName(), ResolveFontFileName("segoeui"));
      EXPECT_FLOAT_EQ(f.Weight(), c.bold ? 0.3333333f : 0.0f);
      EXPECT_DOUBLE_EQ(f.XSpacing(), f.Weight());
      EXPECT_FLOAT_EQ(f.Aspect(), c.bold ? 1.0f : 0.96f);
    }
  }
  // An italic platform font gets a slant of 0.5.
  TQuickFont italic;
  italic.AssignFromPlatformFont(TPlatformFontDesc{"Segoe UI", 20, false, true, 0});
  EXPECT_FLOAT_EQ(italic.Italic(), 0.5f);
}

// Syncing with no platform font sets the colour to -1. A named font takes only the colour from a
// platform font. A font renamed to the empty preset name becomes P_Normal, the same name the
// mapping cases give this face and height.
TEST_F(QuickFontTest, SyncTakesOnlyTheColourOfANamedFont) {
  TQuickFont f;
  f.SetName("P_Small");
  f.SyncWithPlatformFont(nullptr);
  EXPECT_EQ(f.Color(), -1);
  const TPlatformFontDesc platform{"Tahoma", 12, false, false, 0x00FF00};
  f.SyncWithPlatformFont(&platform);
  EXPECT_EQ(f.Name(), "P_Small");
  EXPECT_EQ(f.Color(), 0x00FF00);
  TQuickFont unnamed;
  unnamed.RenameAsPreset("");
  unnamed.SyncWithPlatformFont(&platform);
  EXPECT_EQ(unnamed.Name(), "P_Normal");
}

// A colour change calls OnChange once but leaves the font clean and on the same internal font, so
// colour is not part of what selects it. Setting the same colour again sends nothing. A height
// change notifies, marks the font dirty and moves it to a new internal font.
TEST_F(QuickFontTest, ColourChangeNotifiesWithoutNewRenderedFont) {
  auto f = FontOn(kSans, 14);
  int changes = 0;
  f->OnChange = [&](TQuickFont&) { ++changes; };
  TQuickInternalFont* before = f->Cached();
  f->SetColor(0x0000FF);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(f->Dirty());
  EXPECT_EQ(f->Cached(), before);
  f->SetColor(0x0000FF);
  EXPECT_EQ(changes, 1);  // no change, no notice
  f->SetHeight(15);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(f->Dirty());
  EXPECT_NE(f->Cached(), before);
}

// LineStep is about 2.5 x-heights times the factor, within 2 px, and step minus the rounded
// x-height must be odd. With an x-height of 8 and factor 1 the step cannot be 20, but 19 or 21
// would pass.
TEST_F(QuickFontTest, LineStepIsTheXHeightPlusAnOddNumber) {
  auto f = FontOn(kSans, 16);
  const int32_t b = static_cast<int32_t>(std::lround(f->Cached()->GetMetrics().XHeight));
  for (double factor : {0.5, 1.0, 1.3, 2.0}) {
    const int32_t step = f->LineStep(factor);
    EXPECT_EQ((step - b) % 2 != 0, true) << factor;
    EXPECT_NEAR(step, f->Cached()->GetMetrics().XHeight * 2.5 * factor, 2.0) << factor;
  }
}

}  // namespace
}  // namespace capyra::text_test

namespace capyra::text_test {
namespace {

// With an empty store, the given folder is returned with a trailing slash added. Once the store
// holds the shared paths entry, its value wins over the argument and is also slash-terminated.
// InitQuickFonts then lists exactly two font folders, the second being that folder plus fonts/.
TEST_F(QuickFontTest, SharedDataFolderComesFromTheStoreWhenPresent) {
  TRegistryStore store;
  EXPECT_EQ(SharedDataFolder(store, "/opt/capyra/data"), "/opt/capyra/data/");
  store.Parse("[Software\\Korvane\\Shared\\Paths]\nShared DLLs=/srv/shared\n");
  EXPECT_EQ(SharedDataFolder(store, "/opt/capyra/data/"), "/srv/shared/");
  InitQuickFonts(SharedDataFolder(store, "/opt/capyra/data/"));
  ASSERT_EQ(FontFolders().size(), 2u);
  EXPECT_EQ(FontFolders()[1], "/srv/shared/fonts/");
}

}  // namespace
}  // namespace capyra::text_test
