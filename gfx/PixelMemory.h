#pragma once
// Memory for pixel arrays. Arrays of a megabyte and more (screen pictures, captures,
// their layers) get mappings of their own, so that freeing one gives its memory back to
// the system at once: a program that waits in the tray all day must not keep the frames
// of its last capture. Smaller arrays come from the heap.
#include <cstddef>
#include <cstdint>

namespace capyra {

// Arrays from this size on are mapped.
inline constexpr size_t kMappedPixelBytes = size_t{1} << 20;

// At least `bytes` bytes, 64-byte aligned, contents undefined; throws std::bad_alloc.
uint8_t* AllocatePixelMemory(size_t bytes);
// Frees what AllocatePixelMemory gave for the same `bytes`.
void FreePixelMemory(uint8_t* pixels, size_t bytes);

}  // namespace capyra
