#pragma once
// A whole picture in shared memory that the compositor reads in place: the overlay draws
// into Frame, and each output shows its own rectangle of it through a buffer of its own,
// so nothing is copied between drawing and showing.
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"

struct wl_buffer;
struct wl_shm;
struct wl_shm_pool;

namespace capyra {

class TWlShmPicture {
 public:
  // Width x Height pixels of XRGB8888 (our 32-bit B, G, R, pad). Null when the memory
  // cannot be had.
  static std::unique_ptr<TWlShmPicture> Create(wl_shm* shm, int32_t width, int32_t height);
  ~TWlShmPicture();  // its buffers go with it
  TWlShmPicture(const TWlShmPicture&) = delete;
  TWlShmPicture& operator=(const TWlShmPicture&) = delete;

  TDIB& Frame() { return frame_; }
  // A buffer of Part of the picture (clipped to it), owned by this picture; null when
  // nothing of Part lies inside.
  wl_buffer* CreateBuffer(const TRect& part);
  // Destroys one of this picture's buffers before the picture goes.
  void DestroyBuffer(wl_buffer* buffer);

 private:
  TWlShmPicture() = default;
  wl_shm_pool* pool_ = nullptr;
  TDIB frame_;
  std::vector<wl_buffer*> buffers_;
};

}  // namespace capyra
