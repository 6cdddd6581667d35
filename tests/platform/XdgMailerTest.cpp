#include "platform/XdgMailer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/util/TempFolder.h"

namespace capyra {
namespace {

namespace fs = std::filesystem;

const char16_t kHostileTitle[] = u"\"; touch pwned; $(touch pwned2) `touch pwned3` -x\n'q' \u00e9\u4e2d";
const char kHostileTitleUtf8[] = "\"; touch pwned; $(touch pwned2) `touch pwned3` -x\n'q' \xc3\xa9\xe4\xb8\xad";

struct ArgumentCase {
  const char* name;
  TMailMessage message;
  std::vector<std::string> expected;
};

TEST(XdgEmailArguments, EveryTextIsOneArgumentAndEmptyFieldsAreLeftOut) {
  const ArgumentCase cases[] = {
      {"subject and file", {u"Shot", {}, "/w/Shot.png", {}, {}, {}, {}},
       {"xdg-email", "--utf8", "--subject", "Shot", "--attach", "/w/Shot.png"}},
      {"nothing", {}, {"xdg-email", "--utf8"}},
      {"hostile subject", {kHostileTitle, {}, "/w/a b;c.png", {}, {}, {}, {}},
       {"xdg-email", "--utf8", "--subject", kHostileTitleUtf8, "--attach", "/w/a b;c.png"}},
      {"leading dash", {u"--help", u"-b", {}, {}, {}, {}, u"-x@y"},
       {"xdg-email", "--utf8", "--subject", "--help", "--body", "-b", "--to", "-x@y"}},
  };
  for (const ArgumentCase& k : cases) EXPECT_EQ(XdgEmailArguments(k.message), k.expected) << k.name;
}

// A stand-in xdg-email first on PATH that writes its arguments, NUL-separated, to a file
// and exits with a chosen status.
class XdgMailerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_ = folder_.Path("bin");
    fs::create_directories(bin_);
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    oldDir_ = fs::current_path();
    fs::current_path(folder_.Path());
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    ::unsetenv("FAKE_MAIL_OUT");
    fs::current_path(oldDir_);
  }
  void InstallFake(int status) {
    const std::string script = bin_ + "/xdg-email";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$FAKE_MAIL_OUT\"\nexit " << status << "\n";
    ::chmod(script.c_str(), 0755);
    ::setenv("PATH", (bin_ + ":" + oldPath_).c_str(), 1);
    ::setenv("FAKE_MAIL_OUT", Received().c_str(), 1);
  }
  std::string Received() const { return folder_.Path("received"); }
  std::vector<std::string> ReceivedArguments() const {
    std::ifstream in(Received(), std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
      args.push_back(all.substr(start, end - start));
    return args;
  }
  std::string Folder() const { return folder_.Path(); }

 private:
  testing::TempFolder folder_;
  std::string bin_, oldPath_;
  fs::path oldDir_;
};

TEST_F(XdgMailerTest, TheSubjectArrivesUnchangedAndNothingIsRunFromIt) {
  InstallFake(0);
  TXdgMailer mailer;
  TMailMessage message;
  message.Subject = kHostileTitle;
  message.FilePath = Folder() + "/shot.png";
  EXPECT_EQ(mailer.SendMapiMail(message), 0);
  const std::vector<std::string> expected{"--utf8", "--subject", kHostileTitleUtf8, "--attach", message.FilePath};
  EXPECT_EQ(ReceivedArguments(), expected);
  for (const char* name : {"pwned", "pwned2", "pwned3"}) EXPECT_FALSE(fs::exists(Folder() + "/" + name)) << name;
}

TEST_F(XdgMailerTest, StatusOfTheMailCommandIsTheResult) {
  for (int status : {0, 1, 3, 5}) {
    InstallFake(status);
    TXdgMailer mailer;
    EXPECT_EQ(mailer.SendMapiMail(TMailMessage{}), status) << status;
  }
}

TEST_F(XdgMailerTest, NoMailCommandIsAFailure) {
  ::setenv("PATH", (Folder() + "/bin").c_str(), 1);
  TXdgMailer mailer;
  EXPECT_NE(mailer.SendMapiMail(TMailMessage{u"x", {}, {}, {}, {}, {}, {}}), 0);
}

}  // namespace
}  // namespace capyra
