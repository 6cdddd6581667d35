/*
 * Defines the byte streams behind TStream. TMemoryStream owns a vector that grows on write.
 * TGlobalMemoryStream reads a fixed block owned by someone else. Both clamp reads to the bytes
 * that remain.
 */
#include "gfx/files/Streams.h"

#include <algorithm>
#include <cstring>

namespace capyra {

void TStream::WriteBuffer(const void* buffer, size_t count) {
  // A short write is turned into an exception.
  if (Write(buffer, count) != count) throw EStreamError("Stream write error");
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
  // A position at or past the end reads nothing; it does not fail.
  const size_t n = pos_ < data_.size() ? std::min(count, data_.size() - pos_) : 0;
  if (n) std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  // Writing past the end grows the vector, and any gap left by an earlier seek is filled with
  // zeros.
  if (pos_ + count > data_.size()) data_.resize(pos_ + count);
  std::memcpy(data_.data() + pos_, buffer, count);
  pos_ += count;
  return count;
}

bool TMemoryStream::Seek(int64_t position) {
  if (position < 0) return false;
  // Positions beyond the end are accepted; later reads return 0 and writes extend the data.
  pos_ = static_cast<size_t>(position);
  return true;
}

size_t TGlobalMemoryStream::Read(void* buffer, size_t count) {
  // Same clamping as TMemoryStream::Read, but over the fixed external block.
  const size_t n = pos_ < size_ ? std::min(count, size_ - pos_) : 0;
  if (n) std::memcpy(buffer, data_ + pos_, n);
  pos_ += n;
  return n;
}

bool TGlobalMemoryStream::Seek(int64_t position) {
  if (position < 0) return false;
  pos_ = static_cast<size_t>(position);
  return true;
}

}  // namespace capyra
