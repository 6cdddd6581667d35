#include "gfx/ScratchPool.h"

#include <gtest/gtest.h>

#include <limits>

namespace capyra {
namespace {

class ScratchPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearScratchPool(); }
  void TearDown() override { ClearScratchPool(); }
};

TEST_F(ScratchPoolTest, SurfaceBitmapIsReusedAtItsSize) {
  TDIBmp* big = AcquireScratch(50, 50, false);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->BitCount(), 32);
  ReleaseScratch(big);
  EXPECT_EQ(big->ClipRect().Left, std::numeric_limits<int32_t>::max());
  TDIBmp* small = AcquireScratch(10, 10, true);  // a memory request accepts a surface
  EXPECT_EQ(small, big);
  EXPECT_EQ(small->Width(), 50);
  EXPECT_EQ(small->ClipRect(), (TRect{0, 0, 10, 10}));
  EXPECT_EQ(ScratchPoolSize(), 1u);
}

TEST_F(ScratchPoolTest, MemoryBitmapIsReallocatedAtExactSize) {
  TDIBmp* b = AcquireScratch(50, 50, true);
  ReleaseScratch(b);
  EXPECT_EQ(b->Image()->Pixels(), nullptr);
  EXPECT_EQ(b->Width(), 50) << "size fields stay after the pixels go back";
  TDIBmp* again = AcquireScratch(10, 10, true);
  EXPECT_EQ(again, b);
  EXPECT_EQ(again->Width(), 10);
  EXPECT_EQ(again->Height(), 10);
  EXPECT_NE(again->Bits(), nullptr);
}

TEST_F(ScratchPoolTest, NeverHandsOutTwiceAndRespectsKind) {
  TDIBmp* a = AcquireScratch(8, 8, true);
  TDIBmp* b = AcquireScratch(8, 8, true);
  EXPECT_NE(a, b);
  ReleaseScratch(a);
  TDIBmp* s = AcquireScratch(4, 4, false);  // the free one is memory kind: not acceptable
  EXPECT_NE(s, a);
  EXPECT_FALSE(s->InMemory());
  TDIBmp* grown = AcquireScratch(0, -3, true);  // sizes below 1 become 1
  EXPECT_EQ(grown, a);
  EXPECT_EQ(grown->ClipRect(), (TRect{0, 0, 1, 1}));
  TDIBmp* bigger = AcquireScratch(100, 20, true);
  EXPECT_EQ(ScratchPoolSize(), 4u);
  ReleaseScratch(b);
  TDIBmp* taller = AcquireScratch(8, 30, true);  // too low: re-allocated at the request
  EXPECT_EQ(taller, b);
  EXPECT_EQ(taller->Height(), 30);
  (void)bigger;
}

}  // namespace
}  // namespace capyra
