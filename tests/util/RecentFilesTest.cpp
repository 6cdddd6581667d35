#include "util/RecentFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/util/TempFolder.h"

namespace capyra {
namespace {

class RecentFilesTest : public ::testing::Test {
 protected:
  std::string Read() const { return testing::ReadText(list_); }
  void Write(const std::string& s) const { testing::WriteText(list_, s); }
  static TRecentFile File(const std::string& path, int64_t now = 1700000000) {
    return TRecentFile{path, "image/png", "Capyra", "'capyra %u'", now};
  }
  static size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }

  testing::TempFolder folder_;
  std::string list_ = folder_.Path("recently-used.xbel");
};

const char* kOtherProgram =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n"
    "  <bookmark href=\"file:///home/u/notes.txt\" added=\"2023-01-01T00:00:00Z\" modified=\"2023-01-01T00:00:00Z\" "
    "visited=\"2023-01-01T00:00:00Z\">\n"
    "    <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"text/plain\"/>"
    "<bookmark:applications><bookmark:application name=\"Editor\" exec=\"&apos;ed %u&apos;\" "
    "modified=\"2023-01-01T00:00:00Z\" count=\"4\"/></bookmark:applications></metadata></info>\n"
    "  </bookmark>\n"
    "</xbel>\n";

TEST_F(RecentFilesTest, StartsAMissingList) {
  ASSERT_TRUE(AddRecentFile(list_, File("/home/u/Desktop/My shot é.png")));
  const std::string s = Read();
  EXPECT_NE(s.find("<xbel"), std::string::npos);
  EXPECT_NE(s.find("href=\"file:///home/u/Desktop/My%20shot%20%C3%A9.png\""), std::string::npos);
  EXPECT_NE(s.find("<mime:mime-type type=\"image/png\"/>"), std::string::npos);
  EXPECT_NE(s.find("name=\"Capyra\" exec=\"&apos;capyra %u&apos;\""), std::string::npos);
  EXPECT_NE(s.find("count=\"1\""), std::string::npos);
  EXPECT_NE(s.find("added=\"2023-11-14T22:13:20.000000Z\""), std::string::npos);
}

TEST_F(RecentFilesTest, KeepsOtherProgramsEntriesAndRefreshesOurs) {
  Write(kOtherProgram);
  ASSERT_TRUE(AddRecentFile(list_, File("/tmp/a.png", 1700000000)));
  ASSERT_TRUE(AddRecentFile(list_, File("/tmp/a.png", 1700000100)));
  const std::string s = Read();
  const std::string other(kOtherProgram);
  const std::string otherEntry = other.substr(other.find("  <bookmark"), other.find("</xbel>") - other.find("  <bookmark"));
  EXPECT_NE(s.find(otherEntry), std::string::npos);
  EXPECT_EQ(Count(s, "href=\"file:///tmp/a.png\""), 1u);
  EXPECT_NE(s.find("count=\"2\""), std::string::npos);
  // First added at the first time, modified at the second.
  EXPECT_NE(s.find("added=\"2023-11-14T22:13:20.000000Z\" modified=\"2023-11-14T22:15:00.000000Z\""),
            std::string::npos);
}

TEST_F(RecentFilesTest, DamagedListIsLeftAlone) {
  const std::string damaged = std::string(kOtherProgram).substr(0, 300);
  Write(damaged);
  EXPECT_FALSE(AddRecentFile(list_, File("/tmp/a.png")));
  EXPECT_EQ(Read(), damaged);
}

TEST_F(RecentFilesTest, FieldsXmlCannotHoldAreRefused) {
  Write(kOtherProgram);
  const TRecentFile refused[] = {
      {"/tmp/a.png", "image/png", "Capyra", std::string("'capyra\0 %u'", 12), 1700000000},
      {"/tmp/a.png", "image/png", "Cap\x01yra", "'capyra %u'", 1700000000},
      {"/tmp/a.png", "image/\xffpng", "Capyra", "'capyra %u'", 1700000000},
      {"/tmp/a.png", "image/png", "Capyra", "'/opt/caf\xe9/capyra %u'", 1700000000},
  };
  for (const TRecentFile& f : refused) {
    EXPECT_FALSE(AddRecentFile(list_, f)) << f.AppName << f.AppExec << f.MimeType;
    EXPECT_EQ(Read(), kOtherProgram);
  }
}

TEST_F(RecentFilesTest, LineBreaksInFieldsAreWrittenAsReferences) {
  ASSERT_TRUE(AddRecentFile(list_, TRecentFile{"/tmp/a.png", "image/png", "Capyra", "'/opt/a\nb\tc\rd %u'", 1}));
  EXPECT_NE(Read().find("exec=\"&apos;/opt/a&#10;b&#9;c&#13;d %u&apos;\""), std::string::npos);
}

TEST_F(RecentFilesTest, CountStopsAtTheLargestInt) {
  for (const char* count : {"2147483647", "99999999999999999999"}) {
    std::string list(kOtherProgram);
    list.replace(list.find("count=\"4\""), 9, std::string("count=\"") + count + "\"");
    Write(list);
    ASSERT_TRUE(AddRecentFile(list_, TRecentFile{"/home/u/notes.txt", "text/plain", "Editor", "'ed %u'", 1}));
    EXPECT_EQ(Count(Read(), "count=\"2147483647\""), 1u) << count;
  }
}

TEST_F(RecentFilesTest, ListStaysBounded) {
  std::string s = "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n";
  for (size_t i = 0; i < kMaxRecentFiles; ++i)
    s += "<bookmark href=\"file:///old/" + std::to_string(i) + "\" added=\"x\"><info/></bookmark>\n";
  s += "</xbel>\n";
  Write(s);
  ASSERT_TRUE(AddRecentFile(list_, File("/tmp/new.png")));
  const std::string after = Read();
  EXPECT_EQ(Count(after, "<bookmark "), kMaxRecentFiles);
  EXPECT_EQ(after.find("file:///old/0\""), std::string::npos);
  EXPECT_NE(after.find("file:///old/1\""), std::string::npos);
  EXPECT_NE(after.find("file:///tmp/new.png"), std::string::npos);
}

TEST_F(RecentFilesTest, ListPathFollowsXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string keep = saved ? saved : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(RecentFilesPath(), "/data/home/recently-used.xbel");
  ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_NE(RecentFilesPath().find("/.local/share/recently-used.xbel"), std::string::npos);
  if (saved) ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace capyra
