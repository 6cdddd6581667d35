#pragma once
// A stream over a file on disk.
#include <cstdio>
#include <string>

#include "gfx/files/Streams.h"

namespace capyra {

class TFileStream : public TStream {
 public:
  enum TMode { fmOpenRead, fmCreate };
  // Check IsOpen() afterwards; a file that cannot be opened gives a closed stream.
  TFileStream(const std::string& name, TMode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // Flushes and closes; false when buffered data could not be written.
  bool Close();

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Size() const override;
  int64_t Position() const override;
  bool Seek(int64_t position) override;

 private:
  std::FILE* file_ = nullptr;
};

// The whole file, or false when it cannot be read.
bool ReadWholeFile(const std::string& name, std::string& data);

}  // namespace capyra
