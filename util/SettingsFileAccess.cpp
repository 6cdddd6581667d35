#include "util/SettingsFileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace capyra {

namespace {

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The nearest folder on the way to Path that exists, where missing folders would be made.
std::string NearestExistingFolder(std::string folder) {
  struct stat st {};
  while (::stat(folder.c_str(), &st) != 0 && folder != "/" && folder != ".") folder = ParentOf(folder);
  return folder;
}

bool CanWriteFolder(const std::string& folder) {
  struct stat st {};
  // access() also says EROFS for a read-only mount, which matters for root too.
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string SettingsFileProblem(const std::string& path) {
  if (path.empty()) return "There is no home folder, so the settings cannot be kept.";
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return "The settings file " + path + " is not a file, so the settings cannot be kept.";
  const std::string folder = ParentOf(path);
  if (CanWriteFolder(NearestExistingFolder(folder))) return {};
  if (exists && ::access(path.c_str(), W_OK) == 0) return {};  // rewritten in place
  return "The folder " + folder + " cannot be written, so changes to the settings will not be kept.";
}

bool RewriteFileInPlace(const std::string& path, std::string_view contents) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0;
  while (ok && !contents.empty()) {
    const ssize_t n = ::write(fd, contents.data(), contents.size());
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) contents.remove_prefix(static_cast<size_t>(n));
  }
  ok = ok && ::fsync(fd) == 0;
  return (::close(fd) == 0) && ok;
}

}  // namespace capyra
