#include "util/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/util/TempFolder.h"

namespace capyra {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// Only the named files are in the folder: no temporary file was left behind.
void ExpectOnlyFiles(const std::string& folder, std::set<std::string> names) {
  std::set<std::string> found;
  for (const auto& e : fs::directory_iterator(folder)) found.insert(e.path().filename().string());
  EXPECT_EQ(found, names);
}

TEST(AtomicFile, CreatesAndReplacesKeepingPermissions) {
  TempFolder dir;
  const std::string f = dir.Path("settings.ini");
  ASSERT_TRUE(WriteFileAtomically(f, "first\n", 0640));
  EXPECT_EQ(ReadText(f), "first\n");
  EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms(0640));

  ::chmod(f.c_str(), 0604);
  ASSERT_TRUE(WriteFileAtomically(f, "second\n"));
  EXPECT_EQ(ReadText(f), "second\n");
  EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms(0604));
  ExpectOnlyFiles(dir.Path(), {"settings.ini"});
}

TEST(AtomicFile, FollowsSymbolicLinksInsteadOfReplacingThem) {
  TempFolder dir;
  fs::create_directories(dir.Path("real"));
  WriteText(dir.Path("real/settings.ini"), "old\n");
  fs::create_symlink("real/settings.ini", dir.Path("link.ini"));
  ASSERT_TRUE(WriteFileAtomically(dir.Path("link.ini"), "new\n"));
  EXPECT_TRUE(fs::is_symlink(dir.Path("link.ini")));
  EXPECT_EQ(ReadText(dir.Path("real/settings.ini")), "new\n");
  ExpectOnlyFiles(dir.Path("real"), {"settings.ini"});

  // A dangling link: the file is created where it points.
  fs::create_symlink("real/later.ini", dir.Path("dangling.ini"));
  ASSERT_TRUE(WriteFileAtomically(dir.Path("dangling.ini"), "made\n"));
  EXPECT_TRUE(fs::is_symlink(dir.Path("dangling.ini")));
  EXPECT_EQ(ReadText(dir.Path("real/later.ini")), "made\n");
}

TEST(AtomicFile, FailuresLeaveThePreviousStateAndNoLitter) {
  TempFolder dir;
  // The name is taken by a folder: the rename is refused.
  fs::create_directories(dir.Path("taken.ini/inner"));
  EXPECT_FALSE(WriteFileAtomically(dir.Path("taken.ini"), "x"));
  EXPECT_TRUE(fs::is_directory(dir.Path("taken.ini/inner")));
  // The folder does not exist.
  EXPECT_FALSE(WriteFileAtomically(dir.Path("missing/file.ini"), "x"));
  // No file name at all.
  EXPECT_FALSE(WriteFileAtomically("", "x"));
  EXPECT_FALSE(WriteFileAtomically(dir.Path("sub") + "/", "x"));
  ExpectOnlyFiles(dir.Path(), {"taken.ini"});
}

TEST(AtomicFile, NamesUpToTheFileSystemLimitAreWritten) {
  // The temporary name beside a long final name must itself stay within 255 bytes.
  TempFolder dir;
  for (size_t length : {1u, 240u, 244u, 245u, 250u, 255u}) {
    const std::string name(length, 'n');
    ASSERT_TRUE(WriteFileAtomically(dir.Path(name), "data")) << length;
    EXPECT_EQ(ReadText(dir.Path(name)), "data") << length;
    ASSERT_TRUE(WriteFileAtomically(dir.Path(name), "again")) << length;
    EXPECT_EQ(ReadText(dir.Path(name)), "again") << length;
    fs::remove(dir.Path(name));
    ExpectOnlyFiles(dir.Path(), {});
  }
}

TEST(AtomicFile, FullDiskKeepsTheOldFile) {
  TempFolder dir;
  const std::string f = dir.Path("settings.ini");
  const std::string old(300, 'o');
  WriteText(f, old);
  // The file size limit makes write() fail with EFBIG as a full disk makes it fail with
  // ENOSPC: part of the data may be written, the rest is refused.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previous = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = WriteFileAtomically(f, std::string(5000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);

  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadText(f), old);
  ExpectOnlyFiles(dir.Path(), {"settings.ini"});
}

TEST(AtomicFile, CrashWhileWritingKeepsTheOldFile) {
  TempFolder dir;
  const std::string f = dir.Path("settings.ini");
  WriteText(f, "State=0\n");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Killed by SIGXFSZ in the middle of writing the new contents.
    struct rlimit small {64, 64};
    ::setrlimit(RLIMIT_FSIZE, &small);
    ::signal(SIGXFSZ, SIG_DFL);
    WriteFileAtomically(f, std::string(10000, 'n'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(ReadText(f), "State=0\n");
  // The next save works as usual.
  EXPECT_TRUE(WriteFileAtomically(f, "State=2\n"));
  EXPECT_EQ(ReadText(f), "State=2\n");
}

TEST(AtomicFile, MakeFolders) {
  TempFolder dir;
  EXPECT_TRUE(MakeFolders(dir.Path("a/b/c"), 0700));
  EXPECT_TRUE(fs::is_directory(dir.Path("a/b/c")));
  EXPECT_EQ(fs::status(dir.Path("a/b/c")).permissions() & fs::perms::all, fs::perms(0700));
  EXPECT_TRUE(MakeFolders(dir.Path("a/b/c")));  // already there
  WriteText(dir.Path("file"), "x");
  EXPECT_FALSE(MakeFolders(dir.Path("file")));
  EXPECT_FALSE(MakeFolders(dir.Path("file/sub")));
  EXPECT_FALSE(MakeFolders(""));
}

TEST(AtomicFile, ReadSmallFileRefusesWhatIsNotASmallRegularFile) {
  TempFolder dir;
  std::string text = "stale";
  EXPECT_EQ(ReadSmallFile(dir.Path("none"), text, 100), TReadFileStatus::Missing);
  EXPECT_EQ(text, "");

  WriteText(dir.Path("ok"), std::string(100, 'a'));
  EXPECT_EQ(ReadSmallFile(dir.Path("ok"), text, 100), TReadFileStatus::Ok);
  EXPECT_EQ(text, std::string(100, 'a'));
  EXPECT_EQ(ReadSmallFile(dir.Path("ok"), text, 99), TReadFileStatus::Failed);

  EXPECT_EQ(ReadSmallFile(dir.Path(), text, 100), TReadFileStatus::Failed);
  // A pipe would block a plain reader for ever.
  ASSERT_EQ(::mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(ReadSmallFile(dir.Path("pipe"), text, 100), TReadFileStatus::Failed);
  // An endless device.
  EXPECT_EQ(ReadSmallFile("/dev/zero", text, 100), TReadFileStatus::Failed);
  // A path through a file.
  EXPECT_EQ(ReadSmallFile(dir.Path("ok/inner"), text, 100), TReadFileStatus::Failed);
}

}  // namespace
}  // namespace capyra
