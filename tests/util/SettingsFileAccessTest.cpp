#include "util/SettingsFileAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/util/TempFolder.h"
#include "util/RegistryStore.h"

namespace capyra {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

TEST(SettingsFileAccess, TellsWhenTheSettingsCannotBeKept) {
  TempFolder dir;
  WriteText(dir.Path("present.ini"), "[Software\\Capyra]\n");
  fs::create_directories(dir.Path("folder.ini"));
  struct Case {
    std::string path;
    bool keepable;
  };
  const Case cases[] = {
      {dir.Path("present.ini"), true},
      {dir.Path("absent.ini"), true},
      {dir.Path("Capyra/more/registry.ini"), true},  // the folders are made when saving
      {dir.Path("folder.ini"), false},
      {"", false},
  };
  for (const Case& c : cases) {
    const std::string problem = SettingsFileProblem(c.path);
    EXPECT_EQ(problem.empty(), c.keepable) << c.path << ": " << problem;
  }
  EXPECT_NE(SettingsFileProblem(dir.Path("folder.ini")).find("folder.ini is not a file"), std::string::npos);
}

TEST(SettingsFileAccess, RewritesInPlaceOnlyRegularFiles) {
  TempFolder dir;
  const std::string file = dir.Path("registry.ini");
  WriteText(file, std::string(4000, 'x'));
  ASSERT_TRUE(RewriteFileInPlace(file, "[Software\\Capyra]\nJPGQSel=40\n"));
  EXPECT_EQ(ReadText(file), "[Software\\Capyra]\nJPGQSel=40\n");  // the longer old text is cut
  fs::create_directories(dir.Path("folder.ini"));
  EXPECT_FALSE(RewriteFileInPlace(dir.Path("folder.ini"), "x"));
  EXPECT_FALSE(RewriteFileInPlace(dir.Path("absent.ini"), "x"));
  EXPECT_FALSE(fs::exists(dir.Path("absent.ini")));
}

// A settings file that is a folder is read as damaged (nothing known, the defaults apply)
// and saving over it fails without touching it.
TEST(SettingsFileAccess, AFolderInPlaceOfTheFileIsLeftAlone) {
  TempFolder dir;
  const std::string path = dir.Path("registry.ini");
  fs::create_directories(path);
  TRegistryStore store;
  store.LoadFile(path);
  EXPECT_EQ(store.ReadString("Software\\Capyra", "JPGQSel").Status, TRegistryReadStatus::Failed);
  ASSERT_TRUE(store.WriteString("Software\\Capyra", "JPGQSel", "40"));
  EXPECT_FALSE(store.SaveFile(path));
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_TRUE(fs::is_empty(path));
}

}  // namespace
}  // namespace capyra
