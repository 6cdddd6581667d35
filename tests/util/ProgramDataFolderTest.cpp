// Where the program finds its sounds, mascot and fonts: beside itself in a build tree,
// under ../share/capyra/ once installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/util/TempFolder.h"
#include "util/Folders.h"

namespace capyra {
namespace {

using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;
namespace fs = std::filesystem;

// A program file and, as asked, a data/ folder beside it and an installed data folder.
void MakeTree(const TempFolder& t, bool buildData, bool installedData) {
  fs::create_directories(t.Path("usr/bin"));
  WriteText(t.Path("usr/bin/capyra"), "program");
  if (buildData) {
    fs::create_directories(t.Path("usr/bin/data"));
    WriteText(t.Path("usr/bin/Cap.wav"), "build sound");
    WriteText(t.Path("usr/bin/data/Mascot.png"), "build mascot");
  }
  if (installedData) {
    fs::create_directories(t.Path("usr/share/capyra/data/fonts"));
    WriteText(t.Path("usr/share/capyra/Cap.wav"), "installed sound");
    WriteText(t.Path("usr/share/capyra/data/Mascot.png"), "installed mascot");
  }
}

TEST(ProgramDataFolder, BuildTreeIsTheProgramsOwnFolder) {
  TempFolder t;
  MakeTree(t, true, false);
  const std::string folder = ProgramDataFolder(t.Path("usr/bin/capyra"));
  EXPECT_EQ(folder, t.Path("usr/bin/"));
  EXPECT_EQ(ReadText(folder + "Cap.wav"), "build sound");
  EXPECT_EQ(ReadText(folder + "data/Mascot.png"), "build mascot");
}

TEST(ProgramDataFolder, InstalledProgramLooksInShareCapyra) {
  TempFolder t;
  MakeTree(t, false, true);
  const std::string folder = ProgramDataFolder(t.Path("usr/bin/capyra"));
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(fs::equivalent(folder, t.Path("usr/share/capyra")));
  EXPECT_EQ(ReadText(folder + "Cap.wav"), "installed sound");
  EXPECT_EQ(ReadText(folder + "data/Mascot.png"), "installed mascot");
  EXPECT_TRUE(fs::is_directory(folder + "data/fonts"));
}

// A build tree run while another copy is installed under the same prefix uses its own data.
TEST(ProgramDataFolder, BuildTreeComesFirst) {
  TempFolder t;
  MakeTree(t, true, true);
  const std::string folder = ProgramDataFolder(t.Path("usr/bin/capyra"));
  EXPECT_EQ(folder, t.Path("usr/bin/"));
  EXPECT_EQ(ReadText(folder + "data/Mascot.png"), "build mascot");
}

// Without data anywhere the program still runs from its own folder, silent and without mascot.
TEST(ProgramDataFolder, NoDataGivesTheProgramsFolder) {
  TempFolder t;
  MakeTree(t, false, false);
  EXPECT_EQ(ProgramDataFolder(t.Path("usr/bin/capyra")), t.Path("usr/bin/"));
}

TEST(ProgramDataFolder, UnknownProgramFileGivesTheCurrentFolder) {
  EXPECT_EQ(ProgramDataFolder(""), "./");
  EXPECT_EQ(ProgramDataFolder("capyra"), "./");
}

}  // namespace
}  // namespace capyra
