/*
 * Checks how capture file names are built. SanitizeFileName turns a window title into a file-name
 * stem. MakeUniqueFileName adds or counts on an _N suffix until no file of that name is in the
 * folder. MakeCaptureFileName joins the two with the format's extension. The ExportFormats cases
 * check which extensions each format accepts and how a format is read back from a file name.
 * EnsureWorkFolder is checked to create only the last folder level. Each uniqueness case gets its
 * own subfolder of one temporary folder, so files touched for one case never affect another.
 */
#include "output/CaptureNaming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "output/ExportFormats.h"
#include "tests/util/TempFolder.h"

namespace capyra {
namespace {

namespace fs = std::filesystem;

// A folder for one case, with a trailing "/".
std::string Fresh(const testing::TempFolder& root, const std::string& name) {
  // create_directories also makes any missing parents, so names with dots such as "a.b" work below
  // the root. The trailing "/" lets callers append a file name directly.
  fs::create_directories(root.Path(name));
  return root.Path(name) + "/";
}

// The content does not matter: the naming code only asks whether a file of that name exists.
void Touch(const std::string& path) { testing::WriteText(path, "x"); }

struct SanitizeCase {
  std::u16string title;
  std::string name;
};

// Forbidden characters and control characters (tab, 0x7f) are removed. Device names such as com1,
// COM1, Lpt9 and nul match whole and in any case, and become the fixed text. com0, com10 and
// con.txt pass unchanged. Characters above Latin-1 are dropped, and é becomes its two UTF-8 bytes,
// so "café 日 bar" keeps two spaces. 200 characters are cut to 130.
TEST(CaptureNaming, SanitizeFileNameDropsWhatNoFileNameMayHold) {
  const SanitizeCase cases[] = {
      {u"a/b:c*d?", "abcd"},
      {u"\"*/:<>?\\|", ""},
      {u"tab\there\x7f", "tabhere"},
      {u"com1", "Forbidden filename"},
      {u"COM1", "Forbidden filename"},
      {u"Lpt9", "Forbidden filename"},
      {u"nul", "Forbidden filename"},
      {u"com0", "com0"},
      {u"com10", "com10"},
      {u"con.txt", "con.txt"},
      {u"\u65e5\u672c\u8a9e", ""},
      {u"caf\u00e9 \u65e5 bar", "caf\xc3\xa9  bar"},
      {std::u16string(200, u'x'), std::string(130, 'x')},
  };
  for (const SanitizeCase& k : cases) EXPECT_EQ(SanitizeFileName(k.title), k.name);
}

// 130 é characters take 260 UTF-8 bytes, and an 8-byte "_99.jpeg" would bring that to 268, past
// 255. So the cut must count bytes and still end on a character boundary. More than 200 bytes
// shows it keeps well over 100 characters rather than cutting early.
TEST(CaptureNaming, LongLatinOneTitlesStayWithinTheFileNameLimit) {
  // 130 characters of two UTF-8 bytes each would exceed 255 bytes with an extension.
  const std::string name = SanitizeFileName(std::u16string(130, u'\u00e9'));
  EXPECT_LE(name.size() + std::string("_99.jpeg").size(), 255u);
  EXPECT_EQ(name.size() % 2, 0u);  // whole characters only
  EXPECT_GT(name.size(), 200u);
}

struct UniqueCase {
  std::vector<std::string> existing;
  std::string asked, result;
};

// A name with no _N suffix gets _2. A name already ending in _N counts on from N, so shot_7
// becomes shot_8. An underscore with no digits, or digits too many to count on from, gives _1.
// Only the last dot starts the extension, so v1.2.png becomes v1.2_2.png. A name with no extension
// gets the suffix at its end.
TEST(CaptureNaming, MakeUniqueFileNameCountsOn) {
  const UniqueCase cases[] = {
      {{}, "shot.png", "shot.png"},
      {{"shot.png"}, "shot.png", "shot_2.png"},
      {{"shot.png", "shot_2.png"}, "shot.png", "shot_3.png"},
      {{"shot_7.png"}, "shot_7.png", "shot_8.png"},
      {{"shot_.png"}, "shot_.png", "shot_1.png"},
      {{"2024.png"}, "2024.png", "2024_2.png"},
      {{"v1.2.png"}, "v1.2.png", "v1.2_2.png"},
      {{"noext"}, "noext", "noext_2"},
      {{"shot_99999999999999999999999.png"}, "shot_99999999999999999999999.png", "shot_1.png"},
  };
  // Each case's index names its subfolder, so the files touched for one case are never seen by the
  // next.
  testing::TempFolder root;
  int index = 0;
  for (const UniqueCase& k : cases) {
    const std::string folder = Fresh(root, std::to_string(index++));
    for (const std::string& e : k.existing) Touch(folder + e);
    EXPECT_EQ(MakeUniqueFileName(folder + k.asked), folder + k.result) << k.asked;
  }
}

// The folder "a.b" holds a dot but the file "shot" has none, so _2 goes at the very end and not
// before ".b/shot".
TEST(CaptureNaming, DotsInTheFolderAreNotAnExtension) {
  testing::TempFolder root;
  const std::string folder = Fresh(root, "a.b");
  Touch(folder + "shot");
  EXPECT_EQ(MakeUniqueFileName(folder + "shot"), folder + "shot_2");
}

struct CaptureNameCase {
  std::u16string title;
  TExportFormat format;
  std::string name;
};

// A title that sanitizes to nothing takes the default stem: all forbidden characters, an empty
// title, or only characters above Latin-1. A device name keeps the fixed replacement text. The
// 140-character title is cut to 130 before ".png" is added. Format index 7 gives .bmp and index -1
// gives .png here.
TEST(CaptureNaming, MakeCaptureFileNameUsesTheTitleOrTheDefaultStem) {
  const CaptureNameCase cases[] = {
      {u"a/b:c*d?", TExportFormat::Png, "abcd.png"},
      {u"???", TExportFormat::Png, "Capyra capture.png"},
      {u"", TExportFormat::Bmp, "Capyra capture.bmp"},
      {u"com1", TExportFormat::Jpg, "Forbidden filename.jpg"},
      {u"\u4e2d\u6587", TExportFormat::Jpg, "Capyra capture.jpg"},
      {std::u16string(140, u'y'), TExportFormat::Png, std::string(130, 'y') + ".png"},
      {u"shot", ExportFormatAt(7), "shot.bmp"},
      {u"shot", ExportFormatAt(-1), "shot.png"},
  };
  testing::TempFolder root;
  const std::string folder = root.Path() + "/";
  // These calls only return names and no file has been touched yet, so none of them gets a suffix.
  for (const CaptureNameCase& k : cases) EXPECT_EQ(MakeCaptureFileName(folder, k.title, k.format), folder + k.name);
  // A second file of the same title gets _2 before the extension.
  Touch(folder + "Title.jpg");
  EXPECT_EQ(MakeCaptureFileName(folder, u"Title", TExportFormat::Jpg), folder + "Title_2.jpg");
}

struct ExtensionCase {
  std::string path;
  TExportFormat format;
  std::string result;
};

// An extension the format accepts is kept as written, compared without case, and .jpeg counts for
// Jpg. Any other extension stays in place, and the format's own extension is appended after it.
TEST(ExportFormats, ExtensionIsAppendedUnlessTheFormatAcceptsIt) {
  const ExtensionCase cases[] = {
      {"shot.jpeg", TExportFormat::Jpg, "shot.jpeg"}, {"shot.JPEG", TExportFormat::Jpg, "shot.JPEG"},
      {"shot.jpg", TExportFormat::Jpg, "shot.jpg"},   {"shot.png", TExportFormat::Jpg, "shot.png.jpg"},
      {"shot.PNG", TExportFormat::Png, "shot.PNG"},   {"shot.jpeg", TExportFormat::Png, "shot.jpeg.png"},
      {"shot", TExportFormat::Bmp, "shot.bmp"},       {"shot.Bmp", TExportFormat::Bmp, "shot.Bmp"},
  };
  for (const ExtensionCase& k : cases) EXPECT_EQ(WithFormatExtension(k.path, k.format), k.result) << k.path;
}

// Only the final extension counts, so "e.png.txt" is no format. A bare "png" with no dot is no
// format either.
TEST(ExportFormats, FormatOfAFileName) {
  const struct {
    const char* path;
    std::optional<TExportFormat> format;
  } cases[] = {{"a.png", TExportFormat::Png}, {"A.PNG", TExportFormat::Png}, {"b.jpg", TExportFormat::Jpg},
               {"b.JPeG", TExportFormat::Jpg}, {"c.bmp", TExportFormat::Bmp}, {"d.gif", std::nullopt},
               {"png", std::nullopt},          {"e.png.txt", std::nullopt}};
  for (const auto& k : cases) EXPECT_EQ(FormatOfFileName(k.path), k.format) << k.path;
}

// The work folder path is returned either way. The folder is created only when its parent exists,
// so nothing is made under the missing documents folder.
TEST(CaptureNaming, WorkFolderIsCreatedOneLevelDeep) {
  testing::TempFolder root;
  const std::string folder = root.Path() + "/";
  EXPECT_EQ(EnsureWorkFolder(folder), folder + "My Screen Captures/");
  EXPECT_TRUE(fs::is_directory(folder + "My Screen Captures"));
  const std::string missing = folder + "no-documents";
  EXPECT_EQ(EnsureWorkFolder(missing), missing + "/My Screen Captures/");
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace capyra
