#include "util/AutostartEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/util/TempFolder.h"

namespace capyra {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

std::string EntryWithExec(const std::string& execLine, const std::string& extra = {}) {
  return "[Desktop Entry]\nType=Application\nName=Capyra by Tindrel\n" + execLine + "\n" + extra;
}

TEST(AutostartEntry, ExecIsTheProgramPathWithTray) {
  const struct {
    const char* Program;
    const char* Exec;
  } cases[] = {
      {"/opt/capyra/capyra", "/opt/capyra/capyra /Tray"},
      {"/home/ann/My Tools/capyra", "\"/home/ann/My Tools/capyra\" /Tray"},
      {"/home/ann/100%/capyra", "/home/ann/100%%/capyra /Tray"},
      {"/home/ann/a\"b$c/capyra", "\"/home/ann/a\\\"b\\$c/capyra\" /Tray"},
      {"/home/ann/back\\slash/capyra", "\"/home/ann/back\\\\slash/capyra\" /Tray"},
  };
  for (const auto& c : cases) {
    const TAutostartEntry e("/x/capyra.desktop", c.Program);
    EXPECT_EQ(e.ExpectedExec(), c.Exec) << c.Program;
  }
}

TEST(AutostartEntry, WrittenEntryIsADesktopFileThatCountsAsSet) {
  TempFolder dir;
  for (const char* program : {"/opt/capyra/capyra", "/home/ann/My Tools/capyra", "/t/back\\slash %u/capyra"}) {
    const TAutostartEntry e(dir.Path("config/autostart/capyra.desktop"), program);
    EXPECT_FALSE(e.IsSet());
    ASSERT_TRUE(e.Write()) << program;
    EXPECT_TRUE(e.IsSet()) << program;
    const std::string text = ReadText(e.FilePath());
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("\nName=Capyra by Tindrel\n"), std::string::npos);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    ASSERT_TRUE(e.Remove());
    EXPECT_FALSE(fs::exists(e.FilePath()));
  }
  const TAutostartEntry plain(dir.Path("autostart/capyra.desktop"), "/opt/capyra/capyra");
  ASSERT_TRUE(plain.Write());
  EXPECT_NE(ReadText(plain.FilePath()).find("\nExec=/opt/capyra/capyra /Tray\n"), std::string::npos);
}

TEST(AutostartEntry, PathsNoDesktopEntryCanHoldAreRefused) {
  TempFolder dir;
  for (const char* program : {"/opt/cap\x1byra/capyra", "/opt/caf\xe9/capyra", "/opt/\x7f/capyra", "/opt/\xc3/capyra"}) {
    const TAutostartEntry e(dir.Path("autostart/capyra.desktop"), program);
    EXPECT_FALSE(e.Write()) << program;
    EXPECT_FALSE(fs::exists(e.FilePath())) << program;
  }
  // Tab, line feed and carriage return have escapes; other UTF-8 is written as it is.
  for (const char* program : {"/opt/a\tb\nc\rd/capyra", "/opt/caf\xc3\xa9/capyra"}) {
    const TAutostartEntry e(dir.Path("autostart/capyra.desktop"), program);
    ASSERT_TRUE(e.Write()) << program;
    EXPECT_TRUE(e.IsSet()) << program;
    const std::string text = ReadText(e.FilePath());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7) << program;  // no line pushed in
  }
}

TEST(AutostartEntry, WhatCountsAsSet) {
  const struct {
    std::string Text;
    bool Set;
  } cases[] = {
      {EntryWithExec("Exec=/opt/capyra/capyra /Tray"), true},
      {EntryWithExec("Exec=/OPT/Capyra/CAPYRA /tray"), true},  // letter case does not matter
      {EntryWithExec("Exec = /opt/capyra/capyra /Tray  "), true},
      {EntryWithExec("Exec=/opt/capyra/capyra /Tray", "Hidden=false\n"), true},
      {EntryWithExec("Exec=/usr/local/bin/capyra /Tray"), false},  // a copy elsewhere
      {EntryWithExec("Exec=/opt/capyra/capyra"), false},
      {EntryWithExec("Exec=/opt/capyra/capyra /Tray --x"), false},
      {EntryWithExec("Exec=/opt/capyra/capyra /Tray", "Hidden=true\n"), false},
      {EntryWithExec("Exec=/opt/capyra/capyra /Tray", "X-GNOME-Autostart-enabled=false\n"), false},
      {EntryWithExec("TryExec=/opt/capyra/capyra /Tray"), false},
      {"[Other Group]\nExec=/opt/capyra/capyra /Tray\n", false},
      {"", false},
      {std::string("\x01\x02\xff\0garbage", 11), false},
  };
  TempFolder dir;
  const TAutostartEntry e(dir.Path("capyra.desktop"), "/opt/capyra/capyra");
  for (const auto& c : cases) {
    WriteText(e.FilePath(), c.Text);
    EXPECT_EQ(e.IsSet(), c.Set) << c.Text;
    EXPECT_EQ(UpdateStartupEntry(e, TStartupOp::Check), c.Set) << c.Text;
  }
}

TEST(AutostartEntry, CheckAtLaunchRemovesAnEntryOfAnotherCopy) {
  TempFolder dir;
  const TAutostartEntry e(dir.Path("capyra.desktop"), "/opt/capyra/capyra");
  // Ours, in other letter case: kept and shown checked.
  const std::string ours = EntryWithExec("Exec=/OPT/CAPYRA/CAPYRA /TRAY");
  WriteText(e.FilePath(), ours);
  EXPECT_TRUE(CheckStartupEntryAtLaunch(e));
  EXPECT_EQ(ReadText(e.FilePath()), ours);
  // Another copy's: removed, box unchecked.
  WriteText(e.FilePath(), EntryWithExec("Exec=/home/old/capyra /Tray"));
  EXPECT_FALSE(CheckStartupEntryAtLaunch(e));
  EXPECT_FALSE(fs::exists(e.FilePath()));
  // None: nothing is created.
  EXPECT_FALSE(CheckStartupEntryAtLaunch(e));
  EXPECT_FALSE(fs::exists(e.FilePath()));
}

TEST(AutostartEntry, FailuresAnswerFalseWithoutRaising) {
  TempFolder dir;
  WriteText(dir.Path("config"), "a file where the folder should be");
  const TAutostartEntry blocked(dir.Path("config/autostart/capyra.desktop"), "/opt/capyra/capyra");
  EXPECT_FALSE(UpdateStartupEntry(blocked, TStartupOp::Write));
  EXPECT_FALSE(UpdateStartupEntry(blocked, TStartupOp::Check));
  // Nothing to delete: no entry is left, which is what deleting asks for.
  EXPECT_TRUE(UpdateStartupEntry(blocked, TStartupOp::Delete));
  // A folder in the entry's place cannot be deleted as a file.
  fs::create_directories(dir.Path("dir.desktop/x"));
  const TAutostartEntry folder(dir.Path("dir.desktop"), "/opt/capyra/capyra");
  EXPECT_FALSE(folder.IsSet());
  EXPECT_FALSE(folder.Remove());
  EXPECT_FALSE(folder.Write());
  // No home folder, no program path.
  EXPECT_FALSE(TAutostartEntry("", "/opt/capyra/capyra").Write());
  EXPECT_FALSE(TAutostartEntry(dir.Path("e.desktop"), "").Write());
  EXPECT_FALSE(fs::exists(dir.Path("e.desktop")));
}

TEST(AutostartEntry, DefaultPathIsInTheUsersAutostartFolder) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/somewhere/cfg", 1);
  EXPECT_EQ(TAutostartEntry::DefaultFilePath(), "/somewhere/cfg/autostart/capyra.desktop");
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace capyra
