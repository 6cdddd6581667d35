#include "gfx/files/FileStream.h"

#include <sys/stat.h>

namespace capyra {

TFileStream::TFileStream(const std::string& name, TMode mode) {
  file_ = std::fopen(name.c_str(), mode == fmCreate ? "wb" : "rb");
  if (file_ && mode == fmOpenRead) {
    // Folders open fine on Linux but are not files.
    struct stat st {};
    if (fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) {
      std::fclose(file_);
      file_ = nullptr;
    }
  }
}

TFileStream::~TFileStream() { Close(); }

bool TFileStream::Close() {
  if (!file_) return true;
  const bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

size_t TFileStream::Read(void* buffer, size_t count) { return file_ && count ? std::fread(buffer, 1, count, file_) : 0; }

size_t TFileStream::Write(const void* buffer, size_t count) {
  return file_ && count ? std::fwrite(buffer, 1, count, file_) : 0;
}

int64_t TFileStream::Size() const {
  if (!file_) return 0;
  struct stat st {};
  std::fflush(file_);
  return fstat(fileno(file_), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

int64_t TFileStream::Position() const { return file_ ? static_cast<int64_t>(ftello(file_)) : 0; }

bool TFileStream::Seek(int64_t position) {
  return file_ && position >= 0 && fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool ReadWholeFile(const std::string& name, std::string& data) {
  TFileStream f(name, TFileStream::fmOpenRead);
  if (!f.IsOpen()) return false;
  const int64_t size = f.Size();
  if (size < 0) return false;
  data.resize(static_cast<size_t>(size));
  return f.Read(data.data(), data.size()) == data.size();
}

}  // namespace capyra
