// The platform canvas on Qt's offscreen platform: what a QPainter draws lands in the
// bitmap's own pixels in the bitmap's byte order, direct pixel access and painting can be
// interleaved, and painting never reaches pixels that another bitmap shares.
#include "platform/QtDIBCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>

#include "gfx/DIBmp.h"
#include "tests/platform/OffscreenApplication.h"

namespace capyra {
namespace {

class QtDIBCanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureOffscreenApplication(); }
  void SetUp() override {
    previous_ = GetDIBCanvasFactory();
    RegisterQtDIBCanvas();
  }
  void TearDown() override { SetDIBCanvasFactory(previous_); }

  static void FillBytes(TDIB& b, uint8_t value) {
    std::memset(b.PixelArray(), value, static_cast<size_t>(b.ImageSize()));
  }
  static QPainter* PainterOf(TDIB& b) {
    auto* canvas = dynamic_cast<TQtDIBCanvas*>(b.Canvas());
    return canvas ? canvas->Painter() : nullptr;
  }
  // Fills one pixel (in origin coordinates) with Color, replacing what was there.
  static void PaintPixel(TDIB& b, int x, int y, QRgb color) {
    QPainter* p = PainterOf(b);
    ASSERT_NE(p, nullptr);
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(QRect(x, y, 1, 1), QColor::fromRgba(color));
  }

  TDIBCanvasFactory previous_ = nullptr;
};

TEST_F(QtDIBCanvasTest, TheProgramsBitmapsGetThePainterOnASurfaceStore) {
  TDIBmp b(4, 3, 32);
  ASSERT_TRUE(b.InMemory());
  auto* canvas = dynamic_cast<TQtDIBCanvas*>(b.Canvas());
  ASSERT_NE(canvas, nullptr);
  EXPECT_FALSE(b.InMemory());
  EXPECT_NE(canvas->Painter(), nullptr);
}

TEST_F(QtDIBCanvasTest, PaintedPixelsReadBackInTheBitmapsByteOrder) {
  struct Case {
    const char* name;
    int bitCount;
    QRgb painted;       // non-premultiplied, as Qt takes colours
    uint32_t expected;  // GetPixel of the painted pixel
  };
  const QRgb halfBlue = qRgba(0x20, 0x40, 0xF0, 0x80);
  const Case cases[] = {
      {"32-bit opaque", 32, qRgba(0x12, 0x34, 0x56, 0xFF), 0xFF123456u},
      {"32-bit translucent is stored premultiplied", 32, halfBlue, static_cast<uint32_t>(qPremultiply(halfBlue))},
      {"24-bit", 24, qRgb(0xAB, 0xCD, 0xEF), 0xABCDEFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDIBmp b(5, 4, c.bitCount);
    FillBytes(b, 0);
    PaintPixel(b, 3, 2, c.painted);
    EXPECT_EQ(b.GetPixel(3, 2), c.expected);
    // Bytes B, G, R (, A) in memory.
    const uint8_t* px = b.ScanLine(2) + 3 * b.PixelSize();
    for (int i = 0; i < b.PixelSize(); ++i) EXPECT_EQ(px[i], (c.expected >> (8 * i)) & 0xFF) << "byte " << i;
    // Nothing else was touched.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        if (x != 3 || y != 2) {
          EXPECT_EQ(b.GetPixel(x, y), 0u) << x << "," << y;
        }
  }
}

TEST_F(QtDIBCanvasTest, DirectAccessAndPaintingInterleave) {
  TDIBmp b(6, 2, 32);
  FillBytes(b, 0);
  PaintPixel(b, 0, 0, qRgb(0xFF, 0, 0));
  b.SetPixel(1, 0, 0xFF00FF00);  // ends the painting: the red pixel is in memory now
  EXPECT_EQ(b.GetPixel(0, 0), 0xFFFF0000u);
  PaintPixel(b, 2, 0, qRgb(0, 0, 0xFF));
  EXPECT_EQ(b.GetPixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(b.GetPixel(2, 0), 0xFF0000FFu);
  // Painting over a directly written pixel blends with what is really there.
  QPainter* p = PainterOf(b);
  ASSERT_NE(p, nullptr);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->fillRect(QRect(1, 0, 1, 1), QColor(0, 0, 0, 0));  // transparent over: unchanged
  EXPECT_EQ(b.GetPixel(1, 0), 0xFF00FF00u);
}

TEST_F(QtDIBCanvasTest, PaintingLeavesBitmapsThatSharedThePixelsAlone) {
  TDIBmp a(3, 3, 32);
  FillBytes(a, 0x11);
  TDIBmp b;
  b.Assign(&a);
  PaintPixel(b, 1, 1, qRgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(b.GetPixel(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetPixel(0, 0), 0x11111111u);  // the private copy kept the rest
  EXPECT_EQ(a.GetPixel(1, 1), 0x11111111u);
  // A bitmap that takes the painted store later is left alone by the next painting too.
  TDIBmp c;
  c.Assign(&b);
  PaintPixel(b, 2, 2, qRgb(0, 0, 0));
  EXPECT_EQ(b.GetPixel(2, 2), 0xFF000000u);
  EXPECT_EQ(c.GetPixel(2, 2), 0x11111111u);
  EXPECT_EQ(c.GetPixel(1, 1), 0xFFFFFFFFu);
}

TEST_F(QtDIBCanvasTest, PaintingFollowsTheDrawingOrigin) {
  TDIBmp b(5, 5, 32);
  FillBytes(b, 0);
  b.MoveOrigin(2, 1);
  PaintPixel(b, 0, 0, qRgb(0xFF, 0, 0));
  b.MoveOrigin(1, 1);  // while the painter is open
  PaintPixel(b, 0, 0, qRgb(0, 0xFF, 0));
  b.MoveOrigin(-3, -2);
  EXPECT_EQ(b.GetPixel(2, 1), 0xFFFF0000u);
  EXPECT_EQ(b.GetPixel(3, 2), 0xFF00FF00u);
  EXPECT_EQ(b.GetPixel(0, 0), 0u);
}

TEST_F(QtDIBCanvasTest, ANewStoreIsPaintedAfterTheOldOneWent) {
  TDIBmp b(4, 4, 32);
  FillBytes(b, 0);
  PaintPixel(b, 0, 0, qRgb(0xFF, 0, 0));  // painter open on the old store
  b.SetDimensions(9, 7, 32);
  FillBytes(b, 0);
  PaintPixel(b, 8, 6, qRgb(0, 0, 0xFF));
  EXPECT_EQ(b.GetPixel(8, 6), 0xFF0000FFu);
  b.SetBitCount(24);
  PaintPixel(b, 0, 0, qRgb(0, 0xFF, 0));
  EXPECT_EQ(b.GetPixel(0, 0), 0x00FF00u);
  EXPECT_EQ(b.GetPixel(8, 6), 0x0000FFu);
}

TEST_F(QtDIBCanvasTest, TextIsDrawnIntoThePixels) {
  TDIBmp b(80, 24, 32);
  FillBytes(b, 0);
  QPainter* p = PainterOf(b);
  ASSERT_NE(p, nullptr);
  p->setPen(Qt::white);
  QFont font;
  font.setPixelSize(16);
  p->setFont(font);
  p->drawText(QRect(0, 0, 80, 24), Qt::AlignCenter, QStringLiteral("Capyra"));
  int inked = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const uint32_t px = b.GetPixel(x, y);
      const uint32_t alpha = px >> 24;
      for (int ch = 0; ch < 3; ++ch) ASSERT_LE((px >> (8 * ch)) & 0xFF, alpha) << "not premultiplied";
      inked += alpha != 0;
    }
  EXPECT_GT(inked, 20);
}

TEST_F(QtDIBCanvasTest, BitmapsWithoutAPaintableLayoutHaveNoPainter) {
  TDIBmp empty;
  EXPECT_EQ(PainterOf(empty), nullptr);
  TDIBmp indexed(4, 4, 8);
  EXPECT_EQ(PainterOf(indexed), nullptr);
}

TEST_F(QtDIBCanvasTest, DrawToCopiesThePaintedBitmapOntoAnotherPainter) {
  TDIBmp b(3, 2, 32);
  FillBytes(b, 0);
  PaintPixel(b, 1, 1, qRgb(0x10, 0x20, 0x30));
  b.SetPixel(0, 0, 0xFF405060);
  QImage window(6, 5, QImage::Format_ARGB32_Premultiplied);
  window.fill(0);
  {
    QPainter target(&window);
    target.setCompositionMode(QPainter::CompositionMode_Source);
    auto* canvas = dynamic_cast<TQtDIBCanvas*>(b.Canvas());
    ASSERT_NE(canvas, nullptr);
    canvas->DrawTo(target, 2, 3);
  }
  EXPECT_EQ(window.pixel(3, 4), qRgb(0x10, 0x20, 0x30));
  EXPECT_EQ(window.pixel(2, 3), qRgb(0x40, 0x50, 0x60));
  EXPECT_EQ(window.pixel(0, 0), 0u);
}

}  // namespace
}  // namespace capyra
