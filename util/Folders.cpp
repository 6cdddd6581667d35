#include "util/Folders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "util/FileTools.h"

namespace capyra {

namespace {
bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

struct FolderNames {
  const char* key;       // name in user-dirs.dirs after "XDG_" and before "_DIR"
  const char* fallback;  // folder below $HOME when the file does not name it
};

FolderNames NamesOf(TSpecialFolder f) {
  switch (f) {
    case TSpecialFolder::Desktop: return {"DESKTOP", "Desktop"};
    case TSpecialFolder::Documents: return {"DOCUMENTS", "Documents"};
    case TSpecialFolder::Pictures: return {"PICTURES", "Pictures"};
    case TSpecialFolder::Music: return {"MUSIC", "Music"};
    case TSpecialFolder::Videos: return {"VIDEOS", "Videos"};
    case TSpecialFolder::Download: return {"DOWNLOAD", "Downloads"};
    case TSpecialFolder::Templates: return {"TEMPLATES", "Templates"};
    case TSpecialFolder::PublicShare: return {"PUBLICSHARE", "Public"};
  }
  return {"", ""};
}

// Reads XDG_<KEY>_DIR="..." from user-dirs.dirs; "$HOME" at the start is expanded.
std::string FromUserDirsFile(const std::string& key, const std::string& home) {
  const std::string config = GetConfigFolder();
  if (config.empty()) return {};
  std::ifstream in(config + "user-dirs.dirs");
  const std::string prefix = "XDG_" + key + "_DIR=";
  std::string line;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0) continue;
    std::string value = line.substr(start + prefix.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty()) return {};
      value = home + value.substr(5);
    }
    if (value.empty() || value.front() != '/') return {};  // only absolute paths are valid
    return value;
  }
  return {};
}
}  // namespace

std::string GetTempFolder() {
  const std::string tmp = Env("TMPDIR");
  if (IsFolder(tmp)) return AddTrailingBackslash(tmp);
  return "/tmp/";
}

std::string GetConfigFolder() {
  const std::string xdg = Env("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return AddTrailingBackslash(xdg);
  const std::string home = Env("HOME");
  if (home.empty()) return {};
  return AddTrailingBackslash(home) + ".config/";
}

std::string ProgramDataFolder(const std::string& programFile) {
  const size_t slash = programFile.rfind('/');
  if (slash == std::string::npos) return "./";
  const std::string own = programFile.substr(0, slash + 1);
  if (IsFolder(own + "data")) return own;
  const std::string installed = own + "../share/capyra/";
  if (IsFolder(installed)) return installed;
  return own;
}

std::string GetSpecialFolder(TSpecialFolder folder) {
  const std::string home = Env("HOME");
  const FolderNames names = NamesOf(folder);
  std::string path = FromUserDirsFile(names.key, home);
  if (path.empty() && !home.empty()) path = AddTrailingBackslash(home) + names.fallback;
  if (!IsFolder(path)) return GetTempFolder();
  return AddTrailingBackslash(path);
}

std::string GetSpecialFolder(int code) {
  if (code < static_cast<int>(TSpecialFolder::Desktop) || code > static_cast<int>(TSpecialFolder::PublicShare)) {
    return GetTempFolder();
  }
  return GetSpecialFolder(static_cast<TSpecialFolder>(code));
}

}  // namespace capyra
