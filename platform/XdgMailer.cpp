#include "platform/XdgMailer.h"

#include <QString>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace capyra {

namespace {

std::string Utf8(const std::u16string& text) { return QString::fromStdU16String(text).toUtf8().toStdString(); }

}  // namespace

std::vector<std::string> XdgEmailArguments(const TMailMessage& message) {
  // --utf8: the texts are passed on as they are instead of through the locale's encoding.
  std::vector<std::string> args{"xdg-email", "--utf8"};
  auto option = [&args](const char* name, const std::string& value) {
    if (value.empty()) return;
    args.push_back(name);
    args.push_back(value);
  };
  option("--subject", Utf8(message.Subject));
  option("--body", Utf8(message.Body));
  option("--attach", message.FilePath);
  option("--to", Utf8(message.RecipientAddress));
  return args;
}

int RunProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return -1;
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace capyra
