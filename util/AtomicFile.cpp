#include "util/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace capyra {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Where the data really goes: the final target of a chain of symbolic links (also one that
// does not exist yet), else the path itself.
std::string ResolveTarget(const std::string& path) {
  std::string current = path;
  std::vector<char> buf(PATH_MAX + 1);
  for (int depth = 0; depth < 8; ++depth) {  // a short chain; link loops end here
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    const ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) return current;
    std::string target(buf.data(), static_cast<size_t>(n));
    if (target.front() != '/') target = FolderOf(current) + "/" + target;
    current = std::move(target);
  }
  return path;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool MakeFolders(const std::string& folder, unsigned mode) {
  if (folder.empty()) return false;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent, 0755)) return false;
  if (::mkdir(folder.c_str(), mode) == 0) return true;
  return errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteFileAtomically(const std::string& path, std::string_view contents, unsigned newFileMode) {
  if (path.empty() || path.back() == '/') return false;
  const std::string target = ResolveTarget(path);
  const std::string folder = FolderOf(target);

  // The temporary name is the final one and a suffix, cut where a long final name would
  // make it longer than a file name may be.
  static constexpr std::string_view kTempSuffix = ".tmp-XXXXXX";
  const size_t nameStart = target.rfind('/') + 1;  // 0 without a folder
  const size_t nameRoom = NAME_MAX - kTempSuffix.size();
  std::string tmpl = target.substr(0, nameStart + std::min(target.size() - nameStart, nameRoom));
  tmpl += kTempSuffix;
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return false;

  struct stat old {};
  const mode_t mode = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777)
                                                                                  : static_cast<mode_t>(newFileMode);
  bool ok = ::fchmod(fd, mode) == 0;
  ok = ok && WriteAll(fd, contents);
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmpl.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tmpl.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here cannot undo it and is not reported.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool KeepFileCopy(const std::string& path, const std::string& copy) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A second link costs no copying and is complete at once; the next atomic replace of
  // Path only takes the first name away.
  const std::string tmp = copy + ".tmp";
  ::unlink(tmp.c_str());
  if (::link(path.c_str(), tmp.c_str()) != 0) return false;
  if (::rename(tmp.c_str(), copy.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

TReadFileStatus ReadSmallFile(const std::string& path, std::string& contents, size_t maxBytes) {
  contents.clear();
  // Non-blocking, so that a pipe put in place of the file cannot hang the caller.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? TReadFileStatus::Missing : TReadFileStatus::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    return TReadFileStatus::Failed;
  }
  std::string data;
  char chunk[16384];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    data.append(chunk, static_cast<size_t>(n));
    if (data.size() > maxBytes) {  // grew while being read
      ok = false;
      break;
    }
  }
  ::close(fd);
  if (!ok) return TReadFileStatus::Failed;
  contents = std::move(data);
  return TReadFileStatus::Ok;
}

}  // namespace capyra
