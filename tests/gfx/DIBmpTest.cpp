#include "gfx/DIBmp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gfx/BitCountConversion.h"

namespace capyra {
namespace {

struct StrideCase {
  int32_t width, bitCount, stride;
};

TEST(DIBmpGeometry, StrideFollowsFourBytePadding) {
  const StrideCase cases[] = {{3, 24, 12}, {3, 32, 12}, {1, 24, 4}, {5, 24, 16}, {1, 1, 4},  {33, 1, 8},
                              {7, 4, 4},   {9, 4, 8},   {3, 8, 4},  {5, 8, 8},   {3, 16, 8}, {1000, 32, 4000}};
  for (const auto& c : cases) {
    TDIBmp b(c.width, 2, c.bitCount);
    EXPECT_EQ(b.WidthBytes(), c.stride) << c.width << "x" << c.bitCount;
    EXPECT_EQ(b.ImageSize(), c.stride * 2);
    EXPECT_EQ(b.PixelSize(), c.bitCount / 8);
    EXPECT_EQ(b.BoundsRect(), (TRect{0, 0, c.width, 2}));
  }
}

TEST(DIBmpGeometry, DegenerateSizes) {
  TDIBmp b;
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.Resolution(), 96);
  b.CreateSize(0, 0, 32, true);
  EXPECT_EQ(b.Width(), 1);
  EXPECT_EQ(b.Height(), 1);
  EXPECT_FALSE(b.Empty());
  EXPECT_EQ(b.Resolution(), 0);

  b.SetDimensions(0, 5, 32);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.ImageSize(), 0);
}

TEST(DIBmpGeometry, OriginMovesBitsAndClip) {
  TDIBmp b(10, 8, 24);
  uint8_t* base = b.Bits();
  EXPECT_EQ(b.ClipRect(), (TRect{0, 0, 10, 8}));
  b.MoveOrigin(2, 3);
  EXPECT_EQ(b.OriginX(), 2);
  EXPECT_EQ(b.OriginY(), 3);
  EXPECT_EQ(b.Bits(), base + 3 * b.WidthBytes() + 2 * 3);
  // The clip still covers the same pixels, now in origin coordinates.
  EXPECT_EQ(b.ClipRect(), (TRect{-2, -3, 8, 5}));
  b.SetPixel(-2, -3, 0x123456);
  EXPECT_EQ(base[0], 0x56);
  EXPECT_EQ(base[2], 0x12);
  b.ResetClipRect();
  EXPECT_EQ(b.ClipRect(), (TRect{-2, -3, 8, 5}));
  // A store change keeps the origin and resets the clip to the whole bitmap.
  b.SetDimensions(4, 4, 24);
  EXPECT_EQ(b.ClipRect(), (TRect{-2, -3, 2, 1}));
  EXPECT_EQ(b.Bits(), b.PixelArray() + 3 * b.WidthBytes() + 2 * 3);
}

TEST(DIBmpGeometry, ClipOperations) {
  TDIBmp b(20, 10, 32);
  TRect r{-5, 2, 8, 30};
  EXPECT_TRUE(b.ClipToClip(r));
  EXPECT_EQ(r, (TRect{0, 2, 8, 10}));
  TRect outside{25, 0, 30, 5};
  EXPECT_FALSE(b.ClipToClip(outside));

  EXPECT_TRUE(b.IntersectClipRect(TRect{5, 5, 50, 50}));
  EXPECT_EQ(b.ClipRect(), (TRect{5, 5, 20, 10}));
  EXPECT_FALSE(b.IntersectClipRect(TRect{0, 0, 5, 5}));
  EXPECT_TRUE(b.ClipEmpty());
  b.SetClipRect(TRect{-100, -100, 100, 100});  // unchecked by design
  EXPECT_EQ(b.ClipRect(), (TRect{-100, -100, 100, 100}));
}

TEST(DIBmpSharing, AssignSharesDirectWritesShowInBoth) {
  TDIBmp a(4, 4, 32);
  std::memset(a.Bits(), 0, static_cast<size_t>(a.ImageSize()));
  TDIBmp b;
  b.Assign(&a);
  EXPECT_EQ(a.Image(), b.Image());
  EXPECT_EQ(a.Image()->UseCount(), 2);
  b.SetPixel(1, 1, 0xFF102030);
  EXPECT_EQ(a.GetPixel(1, 1), 0xFF102030u);
}

TEST(DIBmpSharing, UnshareGivesPrivateCopyAndLeavesSourceAlone) {
  TDIBmp a(4, 4, 24);
  std::memset(a.Bits(), 0x11, static_cast<size_t>(a.ImageSize()));
  TDIBmp b;
  b.Assign(&a);
  b.Unshare(true);
  EXPECT_NE(a.Image(), b.Image());
  EXPECT_EQ(a.Image()->UseCount(), 1);
  b.SetPixel(0, 0, 0x00FFFFFF);
  EXPECT_EQ(a.GetPixel(0, 0), 0x00111111u);
  EXPECT_EQ(b.GetPixel(0, 0), 0x00FFFFFFu);
  EXPECT_EQ(b.GetPixel(3, 3), 0x00111111u);
  // Already private and of the requested kind: nothing happens.
  const TDIBSharedImage* before = b.Image();
  b.Unshare(true);
  EXPECT_EQ(b.Image(), before);
}

// A canvas that records its life and draws by writing through the bitmap, as the desktop
// layer's canvas does after the changing hook.
struct FakeCanvasLog {
  int binds = 0, unbinds = 0, flushes = 0;
};
FakeCanvasLog g_log;
class FakeCanvas : public TDIBCanvas {
 public:
  void Bind(TDIB&) override { ++g_log.binds; }
  void Unbind() override { ++g_log.unbinds; }
  void Flush() override { ++g_log.flushes; }
};

TEST(DIBmpSharing, CanvasDrawingUnsharesButDirectWritesDoNot) {
  SetDIBCanvasFactory([]() -> std::unique_ptr<TDIBCanvas> { return std::make_unique<FakeCanvas>(); });
  g_log = {};
  TDIBmp a(3, 3, 32);
  std::memset(a.Bits(), 0, static_cast<size_t>(a.ImageSize()));
  TDIBmp b;
  b.Assign(&a);
  TDIBCanvas* canvas = b.Canvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_FALSE(b.InMemory());  // the canvas needs a surface
  EXPECT_GE(g_log.binds, 1);
  b.CanvasChanging();  // what the canvas does before drawing
  b.SetPixel(0, 0, 0xFFFFFFFF);
  EXPECT_EQ(a.GetPixel(0, 0), 0u);
  EXPECT_GT(g_log.flushes, 0);  // Bits() flushed pending drawing
  // Direct writes through a sharing bitmap change both.
  TDIBmp c;
  c.Assign(&a);
  c.SetPixel(2, 2, 0xFF00FF00);
  EXPECT_EQ(a.GetPixel(2, 2), 0xFF00FF00u);
  SetDIBCanvasFactory(nullptr);
}

TEST(DIBmpSharing, StoreKindsAndCopies) {
  TDIBmp s(5, 3, 24, false);
  EXPECT_FALSE(s.InMemory());
  for (int i = 0; i < s.ImageSize(); ++i) EXPECT_EQ(s.PixelArray()[i], 0) << "surface stores start cleared";
  s.SetPixel(4, 2, 0xABCDEF);
  TDIBmp c;
  c.CreateCopy(s, true);
  EXPECT_FALSE(c.InMemory());
  EXPECT_EQ(c.GetPixel(4, 2), 0xABCDEFu);
  EXPECT_NE(c.Image(), s.Image());
  c.EnsureMemory();
  EXPECT_TRUE(c.InMemory());
  EXPECT_EQ(c.GetPixel(4, 2), 0xABCDEFu);
  c.EnsureSurface();
  EXPECT_FALSE(c.InMemory());
  EXPECT_EQ(c.GetPixel(4, 2), 0xABCDEFu);
  TDIBmp n;
  n.CreateCopy(s, false);
  EXPECT_EQ(n.Width(), 5);
  EXPECT_EQ(n.BitCount(), 24);
}

TEST(DIBmpSharing, SetDimensionsUnchangedKeepsPixels) {
  TDIBmp b(6, 6, 32);
  b.SetPixel(5, 5, 0x01020304);
  const TDIBSharedImage* store = b.Image();
  b.SetDimensions(6, 6, 32);
  EXPECT_EQ(b.Image(), store);
  EXPECT_EQ(b.GetPixel(5, 5), 0x01020304u);
  b.SetDimensions(7, 6, 32);
  EXPECT_NE(b.Image(), store);
  EXPECT_EQ(b.Width(), 7);
}

TEST(DIBmpSharing, SetWidthAndHeightRules) {
  TDIBmp b;
  b.SetWidth(10);  // empty: height at least 1, 8 bits
  EXPECT_EQ(b.Width(), 10);
  EXPECT_EQ(b.Height(), 1);
  EXPECT_EQ(b.BitCount(), 8);
  b.SetHeight(4);
  EXPECT_EQ(b.Height(), 4);
  EXPECT_EQ(b.BitCount(), 8);
  b.SetHeight(0);
  EXPECT_TRUE(b.Empty());
}

TEST(DIBmpStrips, AssignCarriesStripPropertiesAndChangeNotification) {
  TDIBmp a(30, 2, 32);
  a.SetKVCount(3);
  a.SetDrawMode(TDIBmpDrawMode::dmAlphaBlend);
  int changes = 0;
  TDIBmp b;
  b.OnChange = [&](TDIB&) { ++changes; };
  b.Assign(&a);
  EXPECT_EQ(b.KVCount(), 3);
  EXPECT_EQ(b.DrawMode(), TDIBmpDrawMode::dmAlphaBlend);
  EXPECT_EQ(changes, 1);
  b.SetKVCount(2);
  EXPECT_EQ(changes, 2);
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(changes, 3);
  b.CreateSize(2, 2, 32, true);
  EXPECT_EQ(b.KVCount(), 1);
}

TEST(DIBmpConversion, ThirtyTwoToTwentyFourKeepsColourBytes) {
  TDIBmp b(3, 2, 32);
  const uint32_t px[6] = {0x80402010, 0x00000000, 0xFFFFFFFF, 0x7F7F0000, 0x01020304, 0xFF00FF00};
  for (int i = 0; i < 6; ++i) b.SetPixel(i % 3, i / 3, px[i]);
  b.SetBitCount(24);
  EXPECT_EQ(b.BitCount(), 24);
  EXPECT_EQ(b.WidthBytes(), 12);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.GetPixel(i % 3, i / 3), px[i] & 0x00FFFFFFu) << i;
  b.SetBitCount(32);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.GetPixel(i % 3, i / 3), (px[i] & 0x00FFFFFFu) | 0xFF000000u) << i;
}

TEST(DIBmpConversion, IndexedAndSixteenBitToTrueColour) {
  // 4-bit picture: indices 0..5 over a palette, most significant nibble first.
  TDIBmp b(6, 1, 4);
  TDIBSharedImage::TPalette pal{};
  for (int i = 0; i < 16; ++i) pal[static_cast<size_t>(i)] = static_cast<uint32_t>(0x010203 * i);
  b.SetColorTable(pal);
  uint8_t* row = b.ScanLine(0);
  row[0] = 0x01;
  row[1] = 0x23;
  row[2] = 0x45;
  TDIBmp wider;
  wider.Assign(&b);
  wider.SetBitCount(8);  // indices move unchanged
  for (int x = 0; x < 6; ++x) EXPECT_EQ(wider.ScanLine(0)[x], x);
  EXPECT_EQ(b.ScanLine(0)[1], 0x23) << "the source keeps its store";
  b.SetBitCount(24);
  for (uint32_t x = 0; x < 6; ++x) EXPECT_EQ(b.GetPixel(static_cast<int32_t>(x), 0), 0x010203u * x);

  // 16-bit 5-5-5: 31 -> 255, 16 -> 132, 1 -> 8 (top bits replicated into the low bits).
  TDIBmp h(2, 1, 16);
  uint8_t* r16 = h.ScanLine(0);
  const uint16_t a = static_cast<uint16_t>((31 << 10) | (16 << 5) | 1), c = 0x7FFF;
  std::memcpy(r16, &a, 2);
  std::memcpy(r16 + 2, &c, 2);
  h.SetBitCount(32);
  EXPECT_EQ(h.GetPixel(0, 0), 0xFFFF8408u);
  EXPECT_EQ(h.GetPixel(1, 0), 0xFFFFFFFFu);
}

TEST(DIBmpConversion, NarrowingUsesFixedPalette) {
  TDIBmp b(2, 1, 24);
  b.SetPixel(0, 0, 0x000000);
  b.SetPixel(1, 0, 0xF0F0F0);
  b.SetBitCount(1);
  EXPECT_EQ(b.ScanLine(0)[0] & 0xC0, 0x40);
  EXPECT_EQ(b.Palette()[1], 0xFFFFFFu);
  b.SetBitCount(24);
  EXPECT_EQ(b.GetPixel(0, 0), 0u);
  EXPECT_EQ(b.GetPixel(1, 0), 0xFFFFFFu);
}

TEST(DIBmpConversion, EmptyBitmapSetBitCountMakesOnePixel) {
  TDIBmp b;
  b.SetBitCount(32);
  EXPECT_EQ(b.Width(), 1);
  EXPECT_EQ(b.Height(), 1);
  EXPECT_EQ(b.BitCount(), 32);
  b.SetBitCount(0);
  EXPECT_TRUE(b.Empty());
}

TEST(DIBmpStore, HeaderBlockDescribesTheStore) {
  TDIBmp b(3, 2, 8);
  const TDIBSharedImage* s = b.Image();
  EXPECT_EQ(s->InfoSize(), 40 + 4 * 256);
  EXPECT_EQ(s->ColorCount(), 256);
  int32_t height;
  std::memcpy(&height, s->InfoHeader().data() + 8, 4);
  EXPECT_EQ(height, -2);
  TDIBmp h(3, 2, 16);
  EXPECT_EQ(h.Image()->InfoSize(), 52);
  EXPECT_EQ(h.Image()->ColorTableOffset(), 52);
  uint32_t rmask;
  std::memcpy(&rmask, h.Image()->InfoHeader().data() + 40, 4);
  EXPECT_EQ(rmask, 0x7C00u);
}

TEST(DIBmpStore, ImpossibleSizeThrowsAndKeepsOldStore) {
  TDIBmp b(2, 2, 32);
  b.SetPixel(1, 1, 0xDEADBEEF);
  EXPECT_THROW(b.SetDimensions(1 << 20, 1 << 20, 32), std::bad_alloc);
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.GetPixel(1, 1), 0xDEADBEEFu);
}

}  // namespace
}  // namespace capyra

namespace capyra {
namespace {

TEST(DIBmpStore, ExternalPixelsAreUsedInPlaceAndHandedBack) {
  std::vector<uint32_t> memory(6 * 2, 0xFF102030u);
  int released = 0;
  {
    TDIB a;
    a.TakeStore(TDIBSharedImage::CreateExternal(6, 2, 32, reinterpret_cast<uint8_t*>(memory.data()),
                                                [&] { ++released; }));
    EXPECT_EQ(a.Bits(), reinterpret_cast<uint8_t*>(memory.data()));
    EXPECT_EQ(a.GetPixel(5, 1), 0xFF102030u);
    a.SetPixel(0, 0, 0xFFFFFFFFu);
    EXPECT_EQ(memory[0], 0xFFFFFFFFu);
    TDIB b;
    b.Assign(&a);
    b.Unshare(true);  // a private copy: the outside memory is no longer written
    b.SetPixel(1, 0, 0u);
    EXPECT_EQ(memory[1], 0xFF102030u);
    EXPECT_EQ(released, 0);
  }
  EXPECT_EQ(released, 1) << "the memory goes back exactly once, when the last bitmap lets go";
}

}  // namespace
}  // namespace capyra
