#pragma once
// Byte streams that bitmaps are read from and written to.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace capyra {

// A read or write that could not move all of its bytes.
class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TStream {
 public:
  virtual ~TStream() = default;
  // Moves up to count bytes; returns how many were moved.
  virtual size_t Read(void* buffer, size_t count) = 0;
  virtual size_t Write(const void* buffer, size_t count) = 0;
  virtual int64_t Size() const = 0;
  virtual int64_t Position() const = 0;
  virtual bool Seek(int64_t position) = 0;

  int64_t Remaining() const { return Size() - Position(); }
  // All or nothing: raise EStreamError on a short transfer.
  void WriteBuffer(const void* buffer, size_t count);
};

// A growable stream over its own memory.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) {}
  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Size() const override { return static_cast<int64_t>(data_.size()); }
  int64_t Position() const override { return static_cast<int64_t>(pos_); }
  bool Seek(int64_t position) override;
  const std::vector<uint8_t>& Data() const { return data_; }
  std::vector<uint8_t> TakeData() {
    pos_ = 0;
    return std::move(data_);
  }

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
};

// A read-only stream over a memory block that belongs to someone else (clipboard data).
// It never frees the block; the optional unlock hook runs when the stream is freed.
class TGlobalMemoryStream : public TStream {
 public:
  TGlobalMemoryStream(const void* data, size_t size, std::function<void()> unlock = nullptr)
      : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0), unlock_(std::move(unlock)) {}
  ~TGlobalMemoryStream() override {
    if (unlock_) unlock_();
  }
  TGlobalMemoryStream(const TGlobalMemoryStream&) = delete;
  TGlobalMemoryStream& operator=(const TGlobalMemoryStream&) = delete;
  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void*, size_t) override { return 0; }
  int64_t Size() const override { return static_cast<int64_t>(size_); }
  int64_t Position() const override { return static_cast<int64_t>(pos_); }
  bool Seek(int64_t position) override;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  std::function<void()> unlock_;
};

}  // namespace capyra
