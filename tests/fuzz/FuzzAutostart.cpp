// Random program paths in the autostart entry: the file keeps its lines (no line break or
// other line pushed in through the path), is valid UTF-8, counts as set for that program,
// and its Exec line, read as the desktop reads it, starts that very path with "/Tray". A
// path the entry cannot hold is refused rather than written.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/TextChecks.h"
#include "util/AtomicFile.h"
#include "util/AutostartEntry.h"

namespace {

using namespace capyra;

// The string-level escapes of desktop entry values.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) std::abort();
    switch (s[i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: std::abort();
    }
  }
  return out;
}

// The arguments of an Exec value: separated by spaces, double quotes around arguments with
// reserved characters (inside them \ escapes only " ` $ \), "%%" for a percent sign.
std::vector<std::string> ExecArguments(std::string_view exec) {
  static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::vector<std::string> args;
  size_t i = 0;
  while (i < exec.size()) {
    if (exec[i] == ' ') {
      ++i;
      continue;
    }
    std::string arg;
    if (exec[i] == '"') {
      for (++i;; ++i) {
        if (i == exec.size()) std::abort();  // unterminated quote
        if (exec[i] == '"') break;
        if (exec[i] == '\\') {
          if (++i == exec.size() || std::string_view("\"`$\\").find(exec[i]) == std::string_view::npos) std::abort();
        }
        arg += exec[i];
      }
      ++i;
      if (i < exec.size() && exec[i] != ' ') std::abort();
    } else {
      for (; i < exec.size() && exec[i] != ' '; ++i) {
        if (kReserved.find(exec[i]) != std::string_view::npos) std::abort();
        arg += exec[i];
      }
    }
    std::string plain;
    for (size_t k = 0; k < arg.size(); ++k) {
      if (arg[k] == '%') {
        if (k + 1 == arg.size() || arg[k + 1] != '%') std::abort();  // a field code we never write
        ++k;
      }
      plain += arg[k];
    }
    args.push_back(plain);
  }
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string program(reinterpret_cast<const char*>(data), size);
  if (program.find('\0') != std::string::npos) return 0;  // not a path
  program.insert(0, "/");
  static const std::string folder = "/tmp/capyra-fuzz-autostart-" + std::to_string(getpid());
  const std::string file = folder + "/capyra.desktop";
  const TAutostartEntry entry(file, program);
  if (!entry.Write()) {
    // Only a path no desktop entry can hold may be refused.
    if (fuzz::IsUtf8(program) && !fuzz::HasControl(program, "\t\n\r")) std::abort();
    if (entry.IsSet()) std::abort();
    return 0;
  }
  std::string text;
  if (ReadSmallFile(file, text, 1 << 20) != TReadFileStatus::Ok || text != entry.FileContents()) std::abort();
  if (!fuzz::IsUtf8(text) || fuzz::HasControl(text, "\n")) std::abort();

  // The designed lines and no others; the Exec line holds the whole command.
  const std::vector<std::string_view> keys = {"[Desktop Entry]", "Type=", "Name=", "Comment=",
                                              "Exec=", "Terminal=", "X-GNOME-Autostart-enabled="};
  std::string_view rest = text;
  std::string exec;
  for (std::string_view key : keys) {
    const size_t end = rest.find('\n');
    if (end == std::string_view::npos) std::abort();
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (line.substr(0, key.size()) != key) std::abort();
    if (key == "Name=" && line.substr(key.size()) != kAutostartEntryName) std::abort();
    if (key == "Exec=") exec = Unescape(line.substr(key.size()));
  }
  if (!rest.empty()) std::abort();
  if (ExecArguments(exec) != std::vector<std::string>{program, "/Tray"}) std::abort();
  if (!entry.IsSet() || !entry.Remove() || entry.IsSet()) std::abort();
  return 0;
}
