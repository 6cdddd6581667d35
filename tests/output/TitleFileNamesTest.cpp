// Capture titles of every kind made into file names and written: the name stays inside the
// target folder and within the file system's limits, a second capture of the same title is
// written beside the first, and a write that fails leaves nothing under the final name.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "output/CaptureFile.h"
#include "output/CaptureNaming.h"
#include "output/ExportFormats.h"
#include "tests/util/TempFolder.h"

namespace capyra {
namespace {

namespace fs = std::filesystem;

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size() || (len == 2 && c < 0xC2)) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// What is wrong with Path as a file directly in Folder; empty when nothing is.
std::string NameFault(const std::string& folder, const std::string& path) {
  if (path.compare(0, folder.size(), folder) != 0) return "not in the folder";
  const std::string name = path.substr(folder.size());
  if (name.empty() || name == "." || name == "..") return "names no file";
  if (name.find('/') != std::string::npos) return "holds a path separator";
  if (name.front() == '-') return "starts with '-'";
  if (name.front() == '.') return "is hidden";
  if (name.size() > 255) return "longer than 255 bytes";
  if (!IsUtf8(name)) return "not UTF-8";
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return "holds a control character";
  }
  if (name.find("\xC2\x80") != std::string::npos || name.find("\xC2\x9F") != std::string::npos) {
    return "holds a C1 control character";
  }
  return {};
}

struct TitleCase {
  const char* what;
  std::u16string title;
  const char* stem;  // the expected name without extension; nullptr: only the rules are checked
};

const std::vector<TitleCase>& Titles() {
  static const std::vector<TitleCase> cases = {
      {"10,000 ASCII characters", std::u16string(10000, u'x'), nullptr},
      {"10,000 two-byte characters", std::u16string(10000, u'\u00e9'), nullptr},
      {"one byte short of the stem limit", u"a" + std::u16string(119, u'\u00e9'), nullptr},
      {"10,000 characters above U+00FF", std::u16string(10000, u'\u65e5'), "Capyra capture"},
      {"unpaired surrogates", u"caf\xDC80" u"e\xD800", "cafe"},
      {"undecodable bytes as replacement characters", u"\uFFFDab\uFFFD", "ab"},
      {"C0 controls", u"line\nbreak\ttab\r\x01\x1b", "linebreaktab"},
      {"DEL and C1 controls", u"a\x7f" u"b\x85" u"c\x9f" u"d\xa0", "abcd\u00a0"},
      {"slashes", u"a/b/c", "abc"},
      {"parent folders", u"../../etc/passwd", "etcpasswd"},
      {"a root", u"/", "Capyra capture"},
      {"two dots", u"..", "Capyra capture"},
      {"one dot", u".", "Capyra capture"},
      {"only dots", u".....", "Capyra capture"},
      {"200 dots before a letter", std::u16string(200, u'.') + u"x", "x"},
      {"a leading dot", u".bashrc", "bashrc"},
      {"a leading dash", u"-rf", "rf"},
      {"leading dashes", u"--help me", "help me"},
      {"only dashes", u"---", "Capyra capture"},
      {"a dash inside", u"a - b", "a - b"},
      {"empty", u"", "Capyra capture"},
      {"dots inside", u"v1.2 final..", "v1.2 final.."},
      {"separators and a dash", u"/-x", "x"},
  };
  return cases;
}

TEST(TitleFileNames, NamesStayInTheFolderAndWithinTheLimits) {
  testing::TempFolder root;
  int index = 0;
  for (const TitleCase& k : Titles()) {
    for (TExportFormat format : {TExportFormat::Png, TExportFormat::Jpg, TExportFormat::Bmp}) {
      const std::string folder = root.Path(std::to_string(index++)) + "/";
      fs::create_directories(folder);
      std::set<std::string> written;
      // The first capture of the title, then a second one beside it.
      for (int n = 0; n < 2; ++n) {
        const std::string path = MakeCaptureFileName(folder, k.title, format);
        EXPECT_EQ(NameFault(folder, path), "") << k.what << ", capture " << n + 1 << ": " << path;
        if (k.stem && n == 0) {
          EXPECT_EQ(path, folder + k.stem + FormatExtension(format)) << k.what;
        }
        EXPECT_TRUE(WriteCaptureFile(path, "picture")) << k.what << ", capture " << n + 1;
        written.insert(path.substr(folder.size()));
      }
      EXPECT_EQ(written.size(), 2u) << k.what;
      EXPECT_EQ(FilesIn(folder), written) << k.what;  // nothing else, no temporary file left
    }
  }
}

// Runs Body in a child process (which may drop the superuser's rights) and returns its
// exit code.
template <typename Body>
int InChild(const Body& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(TitleFileNames, FailedWritesLeaveNothingUnderTheFinalName) {
  testing::TempFolder root;
  int index = 0;
  for (const TitleCase& k : Titles()) {
    // A folder that disappeared after the name was made: not made again, nothing written.
    const std::string gone = root.Path("gone" + std::to_string(index)) + "/";
    fs::create_directories(gone);
    const std::string inGone = MakeCaptureFileName(gone, k.title, TExportFormat::Png);
    fs::remove(gone);
    EXPECT_FALSE(WriteCaptureFile(inGone, "picture")) << k.what;
    EXPECT_FALSE(fs::exists(gone)) << k.what;

    // A read-only folder, with and without an earlier capture under the name.
    const std::string locked = root.Path("locked" + std::to_string(index++)) + "/";
    fs::create_directories(locked);
    const std::string first = MakeCaptureFileName(locked, k.title, TExportFormat::Png);
    ASSERT_TRUE(WriteCaptureFile(first, "earlier")) << k.what;
    ::chmod(locked.c_str(), 0555);
    const std::string second = MakeCaptureFileName(locked, k.title, TExportFormat::Png);
    const int code = InChild([&] {
      // The superuser may write anywhere; the check needs an ordinary user.
      if (::geteuid() == 0 && ::setuid(65534) != 0) return 50;
      if (WriteCaptureFile(second, "picture")) return 1;
      if (WriteCaptureFile(first, "replacement")) return 2;
      return 0;
    });
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(code, 0) << k.what;
    EXPECT_EQ(FilesIn(locked), std::set<std::string>{first.substr(locked.size())}) << k.what;
    EXPECT_EQ(testing::ReadText(first), "earlier") << k.what;
  }
}

}  // namespace
}  // namespace capyra
