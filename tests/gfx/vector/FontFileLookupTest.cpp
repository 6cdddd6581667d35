// Font file names of the system fonts folder answered through fontconfig: an installed
// file of that name, else the listed stand-in family, else nothing.
#include <gtest/gtest.h>

#include <string>

#include "gfx/vector/FontFileLookup.h"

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

}  // namespace
}  // namespace capyra
