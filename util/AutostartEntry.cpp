#include "util/AutostartEntry.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "util/AtomicFile.h"
#include "util/Folders.h"
#include "util/Utf8Text.h"
#include "util/Version.h"

namespace capyra {

namespace {

constexpr size_t kMaxEntryBytes = 64 * 1024;

std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The string-level escapes of desktop entry values (\s \n \t \r \\).
std::string EscapeValue(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeValue(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    switch (s[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default:
        out += '\\';
        out += s[i];
    }
  }
  return out;
}

struct TEntryFields {
  bool HasExec = false;
  std::string Exec;
  bool Disabled = false;
};

// The keys of the "[Desktop Entry]" group that decide whether the entry runs this program.
TEntryFields ParseEntry(std::string_view text) {
  TEntryFields f;
  bool inMainGroup = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup) continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string value = UnescapeValue(Trim(line.substr(eq + 1)));
    if (key == "Exec") {
      f.HasExec = true;
      f.Exec = value;
    } else if (key == "Hidden") {
      f.Disabled = f.Disabled || value == "true";
    } else if (key == "X-GNOME-Autostart-enabled") {
      f.Disabled = f.Disabled || value == "false";
    }
  }
  return f;
}

}  // namespace

std::string QuoteExecArgument(const std::string& argument) {
  static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
  std::string out;
  if (quote) out += '"';
  for (char c : argument) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quote) out += '"';
  return out;
}

TAutostartEntry::TAutostartEntry(std::string filePath, std::string programPath)
    : filePath_(std::move(filePath)), programPath_(std::move(programPath)) {}

TAutostartEntry TAutostartEntry::ForThisProgram() { return TAutostartEntry(DefaultFilePath(), ProgramFile()); }

std::string TAutostartEntry::DefaultFilePath() {
  const std::string config = GetConfigFolder();
  return config.empty() ? std::string() : config + "autostart/capyra.desktop";
}

std::string TAutostartEntry::ExpectedExec() const { return QuoteExecArgument(programPath_) + " /Tray"; }

std::string TAutostartEntry::FileContents() const {
  std::string s = "[Desktop Entry]\nType=Application\nName=";
  s += kAutostartEntryName;
  s += "\nComment=Screen capture from the notification area\nExec=";
  s += EscapeValue(ExpectedExec());
  s += "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  return s;
}

bool TAutostartEntry::IsSet() const {
  if (filePath_.empty() || programPath_.empty()) return false;
  std::string text;
  if (ReadSmallFile(filePath_, text, kMaxEntryBytes) != TReadFileStatus::Ok) return false;
  const TEntryFields f = ParseEntry(text);
  return f.HasExec && !f.Disabled && AsciiUpper(f.Exec) == AsciiUpper(ExpectedExec());
}

bool TAutostartEntry::Write() const {
  if (filePath_.empty() || programPath_.empty()) return false;
  // Desktop entries are UTF-8 text in which only tab, line feed and carriage return can be
  // escaped: a path with other bytes would make an entry that desktops refuse to read.
  if (!IsPrintableUtf8(programPath_)) return false;
  const size_t slash = filePath_.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(filePath_.substr(0, slash), 0755)) return false;
  return WriteFileAtomically(filePath_, FileContents(), 0644);
}

bool TAutostartEntry::Remove() const {
  if (filePath_.empty()) return false;
  return ::unlink(filePath_.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR;
}

bool UpdateStartupEntry(const TAutostartEntry& entry, TStartupOp op) {
  switch (op) {
    case TStartupOp::Delete: return entry.Remove();
    case TStartupOp::Write: return entry.Write();
    case TStartupOp::Check: return entry.IsSet();
  }
  return false;
}

bool CheckStartupEntryAtLaunch(const TAutostartEntry& entry) {
  const bool set = UpdateStartupEntry(entry, TStartupOp::Check);
  if (!set) UpdateStartupEntry(entry, TStartupOp::Delete);
  return set;
}

}  // namespace capyra
