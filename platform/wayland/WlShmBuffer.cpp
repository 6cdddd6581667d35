#include "platform/wayland/WlShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace capyra {

bool MapSharedMemory(size_t bytes, int& fd, std::shared_ptr<uint8_t>& mapping) {
  if (bytes == 0 || bytes > static_cast<size_t>(INT32_MAX)) return false;  // a pool's size is a 32-bit number
  fd = memfd_create("capyra-screen", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* addr = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                   ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                   : MAP_FAILED;
  if (addr == MAP_FAILED) {
    close(fd);
    fd = -1;
    return false;
  }
  mapping = std::shared_ptr<uint8_t>(static_cast<uint8_t*>(addr), [bytes](uint8_t* p) { munmap(p, bytes); });
  return true;
}

std::unique_ptr<TWlShmBuffer> TWlShmBuffer::Create(wl_shm* shm, int32_t width, int32_t height, int32_t stride,
                                                   uint32_t format) {
  if (width <= 0 || height <= 0 || stride <= 0) return nullptr;
  int fd = -1;
  std::shared_ptr<uint8_t> mapping;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  if (!MapSharedMemory(bytes, fd, mapping)) return nullptr;
  // The request carries a duplicate of the descriptor: ours can go at once, and so can the
  // pool, which lives on in the compositor while its buffer does.
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
  close(fd);
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
  wl_shm_pool_destroy(pool);
  return std::unique_ptr<TWlShmBuffer>(new TWlShmBuffer(buffer, std::move(mapping)));
}

TWlShmBuffer::~TWlShmBuffer() { wl_buffer_destroy(buffer_); }

}  // namespace capyra
