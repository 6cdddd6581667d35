#include "util/RegistryStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/util/TempFolder.h"

namespace capyra {
namespace {

namespace fs = std::filesystem;
using S = TRegistryReadStatus;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

constexpr const char* kMain = "Software\\Capyra";
constexpr const char* kPlace = "Software\\Capyra\\CapyraMainForm";

const char* kSound =
    "[Software\\Capyra\\CapyraMainForm]\n"
    "State=0\n"
    "Left=120\n"
    "Top=80\n"
    "\n"
    "[Software\\Capyra]\n"
    "CapCustomHotKey=16500\n"
    "JPGQSel=90\n"
    "Ink color=-2621440\n";

TEST(RegistryStore, WritesSectionsNamedByKeyPathAndValuesInOrder) {
  TRegistryStore store;
  EXPECT_TRUE(store.WriteString(kPlace, "State", "0"));
  EXPECT_TRUE(store.WriteString(kPlace, "Left", "120"));
  EXPECT_TRUE(store.WriteString(kPlace, "Top", "80"));
  EXPECT_TRUE(store.WriteString(kMain, "CapCustomHotKey", "16500"));
  EXPECT_TRUE(store.WriteString(kMain, "JPGQSel", "90"));
  EXPECT_TRUE(store.WriteString(kMain, "Ink color", "-2621440"));
  EXPECT_EQ(store.Serialize(), kSound);
  // Writing an existing value replaces it in place.
  EXPECT_TRUE(store.WriteString(kMain, "jpgqsel", "50"));
  TRegistryStore again;
  again.Parse(store.Serialize());
  EXPECT_EQ(again.ReadString(kMain, "JPGQSel").Value, "50");
  EXPECT_EQ(again.Serialize(), store.Serialize());
}

TEST(RegistryStore, LooksUpIgnoringLetterCase) {
  TRegistryStore store;
  store.Parse(kSound);
  EXPECT_FALSE(store.Damaged());
  EXPECT_EQ(store.ReadString("SOFTWARE\\capyra", "ink COLOR").Value, "-2621440");
  EXPECT_EQ(store.ReadString(kPlace, "left").Status, S::Found);
  EXPECT_EQ(store.ReadString(kMain, "Left").Status, S::Missing);  // keys are not merged
  EXPECT_EQ(store.ReadString("Software\\Other", "Left").Status, S::Missing);
}

TEST(RegistryStore, ToleratesWhatHandEditingProduces) {
  TRegistryStore store;
  store.Parse(
      "\xEF\xBB\xBF; written by hand\r\n"
      "  [ Software\\Capyra ]  \r\n"
      "# a comment\r\n"
      "JPGQSel = 70 \r\n"
      "\tFormatSel=2\r\n"
      "Empty=\r\n"
      "JPGQSel=60\r\n"
      "Note=a=b\r\n"
      "   \n");
  EXPECT_FALSE(store.Damaged());
  EXPECT_EQ(store.ReadString(kMain, "JPGQSel").Value, "60");  // the last line wins
  EXPECT_EQ(store.ReadString(kMain, "FormatSel").Value, "2");
  EXPECT_EQ(store.ReadString(kMain, "Empty").Status, S::Found);
  EXPECT_EQ(store.ReadString(kMain, "Empty").Value, "");
  EXPECT_EQ(store.ReadString(kMain, "Note").Value, "a=b");
}

// Damage: what was read before it stays readable, anything that may have been after it
// cannot be read. Reads are (key, name, expected status, expected value).
struct TRead {
  const char* Key;
  const char* Name;
  S Status;
  const char* Value;
};

TEST(RegistryStore, DamagedFilesReadAsFarAsTheyAreSound) {
  const std::string head = "[Software\\Capyra\\CapyraMainForm]\nState=2\n[Software\\Capyra]\nJPGQSel=70\n";
  const struct {
    const char* Why;
    std::string Text;
    std::vector<TRead> Reads;
  } cases[] = {
      {"cut off in the middle of a line",
       head + "ScalingSel=5",
       {{kPlace, "State", S::Found, "2"},
        {kPlace, "Width", S::Missing, ""},  // its section ended before the damage
        {kMain, "JPGQSel", S::Found, "70"},
        {kMain, "ScalingSel", S::Failed, ""},
        {kMain, "InkBox", S::Failed, ""},
        {"Software\\Later", "X", S::Failed, ""}}},
      {"binary garbage",
       head + std::string("\x01\x02\xff\xfe\0\0ScalingSel=50\n", 20),
       {{kMain, "JPGQSel", S::Found, "70"}, {kMain, "ScalingSel", S::Failed, ""}}},
      {"invalid UTF-8",
       head + "Name=caf\xe9\nScalingSel=50\n",
       {{kMain, "JPGQSel", S::Found, "70"}, {kMain, "Name", S::Failed, ""}, {kMain, "ScalingSel", S::Failed, ""}}},
      {"a line without a value",
       head + "ScalingSel\nInkBox=1\n",
       {{kMain, "JPGQSel", S::Found, "70"}, {kMain, "InkBox", S::Failed, ""}}},
      {"a line without a name",
       head + "=5\nInkBox=1\n",
       {{kMain, "InkBox", S::Failed, ""}}},
      {"an unterminated section header",
       head + "[Software\\Capyra\\Other\nInkBox=1\n",
       {{kMain, "JPGQSel", S::Found, "70"}, {kMain, "InkBox", S::Failed, ""}, {kPlace, "Left", S::Missing, ""}}},
      {"garbage before any section",
       "\x7f\x45LF\n" + head,
       {{kPlace, "State", S::Failed, ""}, {kMain, "JPGQSel", S::Failed, ""}}},
      {"a value outside any section",
       "JPGQSel=70\n" + head,
       {{kMain, "JPGQSel", S::Failed, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    TRegistryStore store;
    store.Parse(c.Text);
    EXPECT_TRUE(store.Damaged());
    for (const TRead& r : c.Reads) {
      const TRegistryRead got = store.ReadString(r.Key, r.Name);
      EXPECT_EQ(got.Status, r.Status) << r.Key << " " << r.Name;
      EXPECT_EQ(got.Value, r.Value) << r.Key << " " << r.Name;
    }
  }
}

TEST(RegistryStore, SoundFilesAreNotDamaged) {
  for (const std::string& text : {std::string(), std::string("\n\n"), std::string(kSound), std::string("[A]\n; c")}) {
    TRegistryStore store;
    store.Parse(text);
    EXPECT_FALSE(store.Damaged()) << text;
    EXPECT_EQ(store.ReadString(kMain, "Absent").Status, S::Missing) << text;
  }
}

// Every cut of a sound file: in file order, the values read are exactly the stored ones up
// to some point and unreadable after it; none is read with a wrong value.
TEST(RegistryStore, EveryTruncationReadsAPrefixOfTheValues) {
  TRegistryStore full;
  full.Parse(kSound);
  const std::string text = full.Serialize();
  const std::vector<std::pair<const char*, const char*>> order = {
      {kPlace, "State"}, {kPlace, "Left"}, {kPlace, "Top"},
      {kMain, "CapCustomHotKey"}, {kMain, "JPGQSel"}, {kMain, "Ink color"}};
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    TRegistryStore store;
    store.Parse(std::string_view(text).substr(0, cut));
    bool lost = false;
    for (const auto& [key, name] : order) {
      const TRegistryRead r = store.ReadString(key, name);
      if (r.Status == S::Found) {
        EXPECT_FALSE(lost) << "cut " << cut << ": " << name << " read after a lost value";
        EXPECT_EQ(r.Value, full.ReadString(key, name).Value) << "cut " << cut;
      } else {
        // A cut right at a line end of a complete file is a sound, shorter file.
        EXPECT_TRUE(r.Status == S::Failed || (!store.Damaged() && r.Status == S::Missing)) << "cut " << cut;
        lost = true;
      }
    }
  }
}

// Random bytes with a control character spliced into a sound file: whatever is read is
// the stored value, never a value altered by the garbage.
TEST(RegistryStore, SplicedGarbageNeverAltersAValue) {
  TRegistryStore full;
  full.Parse(kSound);
  const std::string text = full.Serialize();
  const std::vector<std::pair<const char*, const char*>> all = {
      {kPlace, "State"}, {kPlace, "Left"}, {kPlace, "Top"},
      {kMain, "CapCustomHotKey"}, {kMain, "JPGQSel"}, {kMain, "Ink color"}};
  std::mt19937 rng(7);
  for (int round = 0; round < 500; ++round) {
    std::string junk(1 + rng() % 12, '\0');
    for (char& c : junk) c = static_cast<char>(rng());
    std::replace(junk.begin(), junk.end(), '\n', '\x02');  // the garbage stays on one line
    junk[rng() % junk.size()] = '\x01';
    const size_t at = rng() % (text.size() + 1);
    std::string damaged = text;
    damaged.insert(at, junk);
    TRegistryStore store;
    store.Parse(damaged);
    EXPECT_TRUE(store.Damaged());
    int found = 0;
    for (const auto& [key, name] : all) {
      const TRegistryRead r = store.ReadString(key, name);
      if (r.Status != S::Found) continue;
      ++found;
      EXPECT_EQ(r.Value, full.ReadString(key, name).Value) << "garbage at " << at;
    }
    // Lines wholly before the garbage are all still there.
    const size_t lineEnd = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    const std::string whole = lineEnd == std::string::npos ? std::string() : text.substr(0, lineEnd + 1);
    const size_t linesBefore = static_cast<size_t>(std::count(whole.begin(), whole.end(), '='));
    EXPECT_GE(static_cast<size_t>(found), linesBefore) << "garbage at " << at;
  }
}

TEST(RegistryStore, RefusesWhatTheFormatCannotHold) {
  const struct {
    const char* Key;
    const char* Name;
    const char* Value;
  } refused[] = {
      {"", "a", "1"},          {"A]B", "a", "1"},      {"A", "", "1"},          {"A", "x=y", "1"},
      {"A", "[x", "1"},        {"A", ";x", "1"},       {"A", "#x", "1"},        {"A", " x", "1"},
      {"A", "x", "1\n2"},      {"A", "x", " 1"},       {"A", "x\r", "1"},       {"A", "x", "\xff"},
      {"A\nB", "x", "1"},
  };
  for (const auto& r : refused) {
    TRegistryStore store;
    EXPECT_FALSE(store.WriteString(r.Key, r.Name, r.Value)) << r.Key << "|" << r.Name << "|" << r.Value;
    EXPECT_EQ(store.Serialize(), "");
  }
  TRegistryStore store;
  EXPECT_TRUE(store.WriteString("Software\\Capyra", "Ink color", "-1"));
  EXPECT_TRUE(store.WriteString("Software\\Capyra", "Titel äöü", "é"));
  EXPECT_TRUE(store.WriteString("Software\\Capyra", "Empty", ""));
  TRegistryStore again;
  again.Parse(store.Serialize());
  EXPECT_FALSE(again.Damaged());
  EXPECT_EQ(again.ReadString(kMain, "Titel äöü").Value, "é");
}

TEST(RegistryStore, NamesReadFromAFileCanBeWrittenBack) {
  TRegistryStore store;
  store.Parse("[Software\\Capyra]\nTab\tinside=1\n");
  ASSERT_EQ(store.ReadString("Software\\Capyra", "Tab\tinside").Value, "1");
  EXPECT_TRUE(store.WriteString("Software\\Capyra", "Tab\tinside", "2"));
  TRegistryStore again;
  again.Parse(store.Serialize());
  EXPECT_FALSE(again.Damaged());
  EXPECT_EQ(again.ReadString("Software\\Capyra", "tab\tINSIDE").Value, "2");
}

TEST(RegistryStore, DeleteValue) {
  TRegistryStore store;
  store.Parse(kSound);
  EXPECT_TRUE(store.DeleteValue(kMain, "jpgqsel"));
  EXPECT_FALSE(store.DeleteValue(kMain, "JPGQSel"));
  EXPECT_FALSE(store.DeleteValue("Nope", "JPGQSel"));
  EXPECT_EQ(store.ReadString(kMain, "JPGQSel").Status, S::Missing);
}

TEST(RegistryStore, FilesThatCannotBeReadAreDamagedFromTheStart) {
  TempFolder dir;
  TRegistryStore store;
  store.LoadFile(dir.Path("missing.ini"));  // first run
  EXPECT_FALSE(store.Damaged());
  EXPECT_EQ(store.ReadString(kMain, "JPGQSel").Status, S::Missing);

  fs::create_directories(dir.Path("folder.ini"));
  ASSERT_EQ(::mkfifo(dir.Path("pipe.ini").c_str(), 0600), 0);
  WriteText(dir.Path("big.ini"), std::string("[Software\\Capyra]\n") + std::string(TRegistryStore::kMaxFileBytes, ';'));
  WriteText(dir.Path("file"), "x");
  std::vector<std::string> unreadable = {"folder.ini", "pipe.ini", "big.ini", "file/under.ini"};
  if (::geteuid() != 0) {  // permissions do not stop the superuser
    WriteText(dir.Path("locked.ini"), "[Software\\Capyra]\nJPGQSel=70\n");
    ::chmod(dir.Path("locked.ini").c_str(), 0);
    unreadable.push_back("locked.ini");
  }
  for (const std::string& name : unreadable) {
    TRegistryStore s;
    s.Parse(kSound);
    s.LoadFile(dir.Path(name));
    EXPECT_TRUE(s.Damaged()) << name;
    EXPECT_EQ(s.ReadString(kMain, "JPGQSel").Status, S::Failed) << name;
  }
}

TEST(RegistryStore, SaveFileCreatesTheFolderAndLoadFileReadsItBack) {
  TempFolder dir;
  const std::string path = dir.Path("config/Capyra/registry.ini");
  TRegistryStore store;
  store.Parse(kSound);
  ASSERT_TRUE(store.SaveFile(path));
  EXPECT_EQ(ReadText(path), kSound);
  EXPECT_EQ(fs::status(dir.Path("config/Capyra")).permissions() & fs::perms::all, fs::perms(0700));
  TRegistryStore loaded;
  loaded.LoadFile(path);
  EXPECT_EQ(loaded.Serialize(), kSound);
}

TEST(RegistryStore, ReplacingADamagedFileKeepsACopyOfIt) {
  TempFolder dir;
  const std::string path = dir.Path("registry.ini");
  const std::string damaged = "[Software\\Capyra]\nJPGQSel=70\n\x01\x02 lost part\nFormatSel=2\n";
  WriteText(path, damaged);
  TRegistryStore store;
  store.LoadFile(path);
  ASSERT_TRUE(store.Damaged());
  ASSERT_TRUE(store.SaveFile(path));
  EXPECT_EQ(ReadText(path), "[Software\\Capyra]\nJPGQSel=70\n");
  EXPECT_EQ(ReadText(path + ".damaged"), damaged);

  // A sound file is replaced without a copy; an older copy stays as it was.
  store.LoadFile(path);
  ASSERT_FALSE(store.Damaged());
  ASSERT_TRUE(store.WriteString("Software\\Capyra", "JPGQSel", "20"));
  ASSERT_TRUE(store.SaveFile(path));
  EXPECT_EQ(ReadText(path + ".damaged"), damaged);

  // A damaged store saved elsewhere leaves the damaged file alone.
  WriteText(path, damaged + "x");
  store.LoadFile(path);
  ASSERT_TRUE(store.SaveFile(dir.Path("other.ini")));
  EXPECT_EQ(ReadText(path + ".damaged"), damaged);
  EXPECT_FALSE(fs::exists(dir.Path("other.ini.damaged")));
}

TEST(RegistryStore, SaveFileFailsQuietlyWhenTheFolderCannotBeMade) {
  TempFolder dir;
  WriteText(dir.Path("config"), "a file where the folder should be");
  TRegistryStore store;
  store.Parse(kSound);
  EXPECT_FALSE(store.SaveFile(dir.Path("config/Capyra/registry.ini")));
  EXPECT_EQ(ReadText(dir.Path("config")), "a file where the folder should be");
  EXPECT_FALSE(store.SaveFile(""));
}

TEST(RegistryStore, SavingADamagedStoreKeepsOnlyTheSoundPart) {
  TRegistryStore store;
  store.Parse("[Software\\Capyra]\nJPGQSel=70\n\x01\x02garbage\nFormatSel=2\n");
  ASSERT_TRUE(store.WriteString(kMain, "ScalingSel", "50"));
  EXPECT_EQ(store.Serialize(), "[Software\\Capyra]\nJPGQSel=70\nScalingSel=50\n");
}

TEST(RegistryStore, RegistryFilePathFollowsTheConfigFolder) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/somewhere/cfg", 1);
  EXPECT_EQ(RegistryFilePath(), "/somewhere/cfg/Capyra/registry.ini");
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace capyra
