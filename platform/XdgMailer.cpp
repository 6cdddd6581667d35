#include "platform/XdgMailer.h"

#include <QString>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/Trace.h"
#include "util/PercentEncoding.h"

extern char** environ;

namespace capyra {

namespace {

std::string Utf8(const std::u16string& text) { return QString::fromStdU16String(text).toUtf8().toStdString(); }

}  // namespace

std::string MailtoUrl(const TMailMessage& message) {
  // Every byte but the unreserved ones percent-encoded (RFC 6068), in UTF-8.
  auto encode = [](const std::u16string& text) { return PercentEncode(Utf8(text)); };
  std::string url = "mailto:" + encode(message.RecipientAddress) + "?";
  if (!message.Subject.empty()) url += "subject=" + encode(message.Subject) + "&";
  if (!message.Body.empty()) url += "body=" + encode(message.Body) + "&";
  url.pop_back();
  return url;
}

std::vector<std::string> XdgEmailArguments(const TMailMessage& message) {
  // The texts go inside a mailto: address encoded here: xdg-email's own encoding passes
  // them through the shell's echo, which turns backslash sequences into other characters.
  // --utf8: the attachment's path is taken as it is instead of through the locale.
  std::vector<std::string> args{"xdg-email", "--utf8"};
  if (!message.FilePath.empty()) {
    args.push_back("--attach");
    args.push_back(message.FilePath);
  }
  args.push_back(MailtoUrl(message));
  return args;
}

int RunProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return -1;
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (const int error = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ); error != 0)
    return error == ENOENT ? kProgramNotFound : -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int TXdgMailer::SendMapiMail(const TMailMessage& message) {
  const int status = RunProgram(XdgEmailArguments(message));
  const int result = status == kProgramNotFound || status == kXdgNoMethod ? kNoMailProgram : status;
  TraceNote("mail", "result " + std::to_string(result));  // the desktop tests wait for the answer
  return result;
}

}  // namespace capyra
