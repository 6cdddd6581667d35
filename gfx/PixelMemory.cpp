#include "gfx/PixelMemory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace capyra {

namespace {
constexpr size_t kAlignment = 64;
// Large arrays are laid on huge-page boundaries where the system offers huge pages on
// request: a 4K frame then takes a few dozen page faults on first touch instead of
// thousands.
constexpr size_t kHugePage = size_t{2} << 20;

size_t MappedSize(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
}  // namespace

uint8_t* AllocatePixelMemory(size_t bytes) {
  if (bytes < kMappedPixelBytes) {
    void* p = std::aligned_alloc(kAlignment, (bytes + kAlignment - 1) / kAlignment * kAlignment);
    if (!p) throw std::bad_alloc();
    return static_cast<uint8_t*>(p);
  }
  const size_t size = MappedSize(bytes);
  // Map one huge page more than needed and trim to a huge-page boundary.
  void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t tail = aligned + size, end = start + size + kHugePage;
  if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<uint8_t*>(aligned);
}

void FreePixelMemory(uint8_t* pixels, size_t bytes) {
  if (!pixels) return;
  if (bytes < kMappedPixelBytes) {
    std::free(pixels);
  } else {
    munmap(pixels, MappedSize(bytes));
  }
}

}  // namespace capyra
