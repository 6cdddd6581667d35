// One store shared by bitmaps on several threads. Run under ThreadSanitizer
// (scripts/test-tsan.sh) these catch a count that is not atomic or that does not order the
// pixel reads of a holder that lets go before the writes of the one that stays.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "gfx/DIBmp.h"
#include "gfx/files/PackedDIB.h"
#include "gfx/files/Streams.h"

namespace capyra {
namespace {

constexpr int32_t kWidth = 64, kHeight = 48;

// Pixels owned by the test, so that it sees when, and how often, the store gives them back.
struct TOutsidePixels {
  std::vector<uint32_t> memory = std::vector<uint32_t>(kWidth * kHeight);
  std::atomic<int> released{0};

  TOutsidePixels() {
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  }
  void LendTo(TDIB& bitmap) {
    bitmap.TakeStore(TDIBSharedImage::CreateExternal(kWidth, kHeight, 32, reinterpret_cast<uint8_t*>(memory.data()),
                                                     [this] { released.fetch_add(1); }));
  }
};

uint32_t PixelSum(const TDIB& b) {
  uint32_t sum = 0;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) sum += b.GetPixel(x, y);
  return sum;
}

std::vector<uint8_t> Encoded(const TDIB& b) {
  TMemoryStream stream;
  WriteData(b, stream);
  return stream.TakeData();
}

TEST(DIBSharedImageThreads, BitmapsMadeAndDroppedOnManyThreadsLeaveTheOwnerAlone) {
  TOutsidePixels pixels;
  TDIB owner;
  pixels.LendTo(owner);
  const uint32_t expected = PixelSum(owner);

  constexpr int kThreads = 4, kRounds = 500;
  std::atomic<int> wrongSums{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round) {
        TDIB copy;
        copy.Assign(&owner);
        TDIB copyOfCopy;
        copyOfCopy.Assign(&copy);
        if (round % 50 == 0 && PixelSum(copyOfCopy) != expected) wrongSums.fetch_add(1);
      }
    });
  }
  for (auto& t : threads) t.join();

  EXPECT_EQ(wrongSums.load(), 0);
  EXPECT_EQ(owner.Image()->UseCount(), 1);
  EXPECT_EQ(pixels.released.load(), 0) << "the owner still holds the store";
  owner.Clear();
  EXPECT_EQ(pixels.released.load(), 1) << "given back exactly once, by the last holder";
}

// The clipboard's case: a worker encodes from its own bitmap on the capture's pixels while
// the bitmap that made them lets go and moves on.
TEST(DIBSharedImageThreads, AReaderKeepsThePixelsItEncodesAfterTheOwnerLetsGo) {
  TOutsidePixels pixels;
  TDIB owner;
  pixels.LendTo(owner);
  const std::vector<uint8_t> expected = Encoded(owner);

  auto reader = std::make_unique<TDIB>();
  reader->Assign(&owner);
  std::vector<uint8_t> encoded;
  std::thread worker([&encoded, reader = std::move(reader)]() mutable {
    encoded = Encoded(*reader);
    reader.reset();
  });
  owner.Clear();
  owner.CreateSize(kWidth, kHeight, 32, true);
  std::memset(owner.Bits(), 0x5A, static_cast<size_t>(owner.ImageSize()));
  worker.join();

  EXPECT_EQ(encoded, expected);
  EXPECT_EQ(pixels.released.load(), 1);
}

// Copy-on-write: once the other holder has gone, the owner writes in place, and what the
// other holder read before it let go is ordered before those writes.
TEST(DIBSharedImageThreads, TheOwnerWritesInPlaceOnceTheReaderHasLetGo) {
  TOutsidePixels pixels;
  TDIB owner;
  pixels.LendTo(owner);
  const uint32_t expected = PixelSum(owner);

  auto reader = std::make_unique<TDIB>();
  reader->Assign(&owner);
  uint32_t readerSum = 0;
  std::thread worker([&readerSum, reader = std::move(reader)]() mutable {
    readerSum = PixelSum(*reader);
    reader.reset();
  });
  while (owner.Image()->IsShared()) std::this_thread::yield();
  const TDIBSharedImage* before = owner.Image();
  owner.Unshare(true);
  EXPECT_EQ(owner.Image(), before) << "alone with the store: no copy";
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) owner.SetPixel(x, y, 0u);
  worker.join();

  EXPECT_EQ(readerSum, expected);
  EXPECT_EQ(pixels.memory[0], 0u) << "written in the shared memory itself";
}

}  // namespace
}  // namespace capyra
