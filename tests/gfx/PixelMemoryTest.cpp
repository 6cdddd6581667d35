#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "gfx/DIBmp.h"
#include "gfx/PixelMemory.h"

namespace capyra {
namespace {

// Resident bytes of this process, from /proc.
int64_t ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long long size = 0, resident = 0;
  const int n = std::fscanf(f, "%lld %lld", &size, &resident);
  std::fclose(f);
  return n == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

TEST(PixelMemory, EverySizeIsAlignedAndWritableToItsEnd) {
  for (size_t bytes : {size_t{1}, size_t{63}, size_t{4096}, kMappedPixelBytes - 1, kMappedPixelBytes,
                       kMappedPixelBytes + 1, size_t{3840} * 2160 * 3}) {
    uint8_t* p = AllocatePixelMemory(bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << bytes;
    std::memset(p, 0xA5, bytes);
    EXPECT_EQ(p[bytes - 1], 0xA5);
    FreePixelMemory(p, bytes);
  }
}

// A frame-sized picture gives its memory back to the system when it is freed, also when
// frames of several sizes come and go (a heap keeps what it once gave out).
TEST(PixelMemory, FreedFramesLeaveNothingResident) {
  const int64_t before = ResidentBytes();
  ASSERT_GT(before, 0);
  struct Size {
    int32_t w, h, bits;
  };
  for (const Size s : {Size{3840, 2160, 32}, Size{3840, 2160, 24}, Size{2560, 1440, 32}, Size{3840, 2160, 24},
                       Size{1920, 1080, 32}}) {
    TDIB frame(s.w, s.h, s.bits);
    std::memset(frame.PixelArray(), 1, static_cast<size_t>(frame.ImageSize()));
    EXPECT_GT(ResidentBytes(), before + 8'000'000) << "the frame is resident while it lives";
  }
  EXPECT_LT(ResidentBytes(), before + 4'000'000);
}

}  // namespace
}  // namespace capyra
