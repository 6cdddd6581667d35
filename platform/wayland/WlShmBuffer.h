#pragma once
// A wl_buffer over memory of our own, shared with the compositor (a memfd), for it to copy
// an output into.
#include <cstddef>
#include <cstdint>
#include <memory>

struct wl_buffer;
struct wl_shm;

namespace capyra {

// Bytes of anonymous shared memory: Fd for a wl_shm pool (the caller closes it), Mapping
// unmapped when its last holder goes. False when the memory cannot be had.
bool MapSharedMemory(size_t bytes, int& fd, std::shared_ptr<uint8_t>& mapping);

class TWlShmBuffer {
 public:
  // Null when the memory cannot be had.
  static std::unique_ptr<TWlShmBuffer> Create(wl_shm* shm, int32_t width, int32_t height, int32_t stride,
                                              uint32_t format);
  ~TWlShmBuffer();
  TWlShmBuffer(const TWlShmBuffer&) = delete;
  TWlShmBuffer& operator=(const TWlShmBuffer&) = delete;

  wl_buffer* Buffer() const { return buffer_; }
  uint8_t* Pixels() const { return mapping_.get(); }
  // The memory outlives this object (and the connection) for as long as a holder of this
  // reference keeps it: a bitmap may use it in place.
  std::shared_ptr<uint8_t> Mapping() const { return mapping_; }

 private:
  TWlShmBuffer(wl_buffer* buffer, std::shared_ptr<uint8_t> mapping) : buffer_(buffer), mapping_(std::move(mapping)) {}
  wl_buffer* buffer_;
  std::shared_ptr<uint8_t> mapping_;
};

}  // namespace capyra
