/*
 * Makes one shared-memory pool holding a whole picture, lends its mapping to the frame as pixel
 * storage, and hands out buffers that each show one rectangle of that pool. The picture records
 * every buffer it makes, so its destructor destroys any that are still alive before it destroys
 * the pool.
 */
#include "platform/wayland/WlShmPicture.h"

#include <unistd.h>
#include <wayland-client.h>

#include "gfx/DIBSharedImage.h"
#include "platform/wayland/WlShmBuffer.h"

namespace capyra {

std::unique_ptr<TWlShmPicture> TWlShmPicture::Create(wl_shm* shm, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return nullptr;
  // Four bytes a pixel with rows packed tight, so the stride is Width*4; 1920x1080, for example,
  // gives 8294400 bytes.
  const size_t bytes = static_cast<size_t>(width) * 4 * static_cast<size_t>(height);
  int fd = -1;
  std::shared_ptr<uint8_t> mapping;
  if (!MapSharedMemory(bytes, fd, mapping)) return nullptr;
  std::unique_ptr<TWlShmPicture> picture(new TWlShmPicture());
  picture->pool_ = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
  close(fd);
  // The frame's store keeps the mapping for as long as a bitmap shares it.
  uint8_t* pixels = mapping.get();
  picture->frame_.TakeStore(TDIBSharedImage::CreateExternal(width, height, 32, pixels, [mapping] {}));
  return picture;
}

TWlShmPicture::~TWlShmPicture() {
  for (wl_buffer* b : buffers_) wl_buffer_destroy(b);
  if (pool_) wl_shm_pool_destroy(pool_);
}

wl_buffer* TWlShmPicture::CreateBuffer(const TRect& part) {
  const TRect r = Intersect(part, frame_.BoundsRect());
  if (r.IsEmpty()) return nullptr;
  const int32_t stride = frame_.Width() * 4;
  // The offset points at the rectangle's top-left byte in the pool: in a 1920-wide picture, a
  // rectangle at (100, 10) starts at 10*7680+400 = 77200.
  wl_buffer* b = wl_shm_pool_create_buffer(pool_, r.Top * stride + r.Left * 4, r.Width(), r.Height(), stride,
                                           WL_SHM_FORMAT_XRGB8888);
  buffers_.push_back(b);
  return b;
}

void TWlShmPicture::DestroyBuffer(wl_buffer* buffer) {
  for (auto it = buffers_.begin(); it != buffers_.end(); ++it) {
    if (*it != buffer) continue;
    wl_buffer_destroy(buffer);
    buffers_.erase(it);
    return;
  }
}

}  // namespace capyra
