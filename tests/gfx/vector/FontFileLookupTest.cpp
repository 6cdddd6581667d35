// Font file names of the system fonts folder answered through fontconfig: an installed
// file of that name, else the listed stand-in family, else nothing.
#include <gtest/gtest.h>

#include <string>

#include "gfx/vector/FontFileLookup.h"

#include "util/SanitizerBuild.h"

namespace capyra {
namespace {

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

TEST(FontFileLookupTest, SystemFontNamesFindTheirStandIns) {
  struct Case {
    const char* asked;
    const char* file;  // "" when nothing may answer
  };
  const Case cases[] = {
      {"arial.ttf", "LiberationSans-Regular.ttf"},
      {"ARIAL.TTF", "LiberationSans-Regular.ttf"},
      {"tahoma.ttf", "DejaVuSans.ttf"},
      {"consola.ttf", "DejaVuSansMono.ttf"},
      {"lucon.ttf", "DejaVuSansMono.ttf"},
      {"segoeui.ttf", "OpenSans-Regular.ttf"},
      {"segoeuisl.ttf", "OpenSans-Light.ttf"},
      {"OpenSans-CondLight.ttf", "OpenSans-CondLight.ttf"},
      {"opensans-condlight.ttf", "OpenSans-CondLight.ttf"},
      {"DejaVuSerif.ttf", "DejaVuSerif.ttf"},
      {"msgothic.ttc", "wqy-microhei.ttc"},
      {"gulim.ttc", "wqy-microhei.ttc"},
      {"no-such-face.ttf", ""},
      {"KVGlyphsEx.ttf", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    const TFontFile f = FindSystemFontFile(c.asked);
    EXPECT_EQ(BaseName(f.Path), c.file) << c.asked;
  }
}

TEST(FontFileLookupTest, SystemFolderIsAFolder) {
  const std::string folder = SystemFontsFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
}

// The lookups the text fuzzer's leak reports came from (a font name never seen before, the
// preset face, a family match): checked for leaks while the program still runs, as the
// fuzzer checks after each input, not only at exit when the configuration is gone.
TEST(FontFileLookupTest, LookupsLeaveNothingUnreachableWhileRunning) {
#ifndef CAPYRA_LEAK_CHECKS
  GTEST_SKIP() << "needs the AddressSanitizer build";
#else
  EXPECT_EQ(FindSystemFontFile("no-such-font.ttf").Path, "");
  EXPECT_EQ(BaseName(FindSystemFontFile("arial.ttf").Path), "LiberationSans-Regular.ttf");
  EXPECT_FALSE(FindFontFile("DejaVu Sans", 700, true).Path.empty());
  EXPECT_EQ(SystemFontsFolder().back(), '/');
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
}  // namespace capyra
