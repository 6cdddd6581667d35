#include "platform/XdgMailer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/util/TempFolder.h"

namespace capyra {
namespace {

namespace fs = std::filesystem;

const char16_t kHostileTitle[] = u"\"; touch pwned; $(touch pwned2) `touch pwned3` -x\n'q' \u00e9\u4e2d";
const char kHostileTitleUtf8[] = "\"; touch pwned; $(touch pwned2) `touch pwned3` -x\n'q' \xc3\xa9\xe4\xb8\xad";

const char16_t kBackslashes[] = u"a\\nb \\c d \\\\ %41 + &subject=x?";
const char kBackslashesUtf8[] = "a\\nb \\c d \\\\ %41 + &subject=x?";

// Undoes percent-encoding; "?" where the address holds anything but unreserved
// characters and %XX.
std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      return "?";
    }
  }
  return out;
}

struct UrlCase {
  const char* name;
  TMailMessage message;
  std::string url;
};

TEST(MailtoUrl, FieldsAreEncodedAndEmptyOnesLeftOut) {
  const UrlCase cases[] = {
      {"subject", {u"Shot 1", {}, "/w/Shot.png", {}, {}, {}, {}}, "mailto:?subject=Shot%201"},
      {"nothing", {}, "mailto:"},
      {"all", {u"S", u"B&c", {}, u"Me", u"me@x", u"You", u"you@y.z"}, "mailto:you%40y.z?subject=S&body=B%26c"},
      {"body only", {{}, u"line", {}, {}, {}, {}, {}}, "mailto:?body=line"},
  };
  for (const UrlCase& k : cases) EXPECT_EQ(MailtoUrl(k.message), k.url) << k.name;
}

TEST(MailtoUrl, AnySubjectComesBackUnchanged) {
  for (const std::u16string& subject : {std::u16string(kHostileTitle), std::u16string(kBackslashes)}) {
    const std::string url = MailtoUrl(TMailMessage{subject, {}, {}, {}, {}, {}, {}});
    ASSERT_EQ(url.rfind("mailto:?subject=", 0), 0u) << url;
    const std::string decoded = PercentDecode(url.substr(16));
    EXPECT_EQ(decoded, subject == kHostileTitle ? kHostileTitleUtf8 : kBackslashesUtf8) << url;
  }
}

TEST(XdgEmailArguments, TheAttachmentAndTheAddressAreArgumentsOfTheirOwn) {
  EXPECT_EQ(XdgEmailArguments(TMailMessage{u"a;b", {}, "/w/a b;c.png", {}, {}, {}, {}}),
            (std::vector<std::string>{"xdg-email", "--utf8", "--attach", "/w/a b;c.png", "mailto:?subject=a%3Bb"}));
  EXPECT_EQ(XdgEmailArguments(TMailMessage{u"--help", {}, {}, {}, {}, {}, {}}),
            (std::vector<std::string>{"xdg-email", "--utf8", "mailto:?subject=--help"}));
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
  const std::vector<std::string> expected{"--utf8", "--attach", message.FilePath, MailtoUrl(message)};
  EXPECT_EQ(ReceivedArguments(), expected);
  for (const char* name : {"pwned", "pwned2", "pwned3"}) EXPECT_FALSE(fs::exists(Folder() + "/" + name)) << name;
}

TEST_F(XdgMailerTest, StatusOfTheMailCommandIsTheResult) {
  // 3: xdg-email found no way to open a mail program.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {3, kNoMailProgram}, {5, 5}};
  for (const auto& [status, result] : cases) {
    InstallFake(status);
    TXdgMailer mailer;
    EXPECT_EQ(mailer.SendMapiMail(TMailMessage{}), result) << status;
  }
}

TEST_F(XdgMailerTest, NoMailCommandMeansNoMailProgram) {
  ::setenv("PATH", (Folder() + "/bin").c_str(), 1);
  TXdgMailer mailer;
  EXPECT_EQ(mailer.SendMapiMail(TMailMessage{u"x", {}, {}, {}, {}, {}, {}}), kNoMailProgram);
}

}  // namespace
}  // namespace capyra
