#include "app/ClipboardPictureData.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstring>

#include "gfx/files/PngFile.h"
#include "tests/platform/OffscreenApplication.h"

namespace capyra {
namespace {

void Paint(TDIB& flat) {
  flat.CreateSize(300, 200, 24, true);
  for (int32_t y = 0; y < flat.Height(); ++y)
    for (int32_t x = 0; x < flat.Width() * 3; ++x) flat.ScanLine(y)[x] = static_cast<uint8_t>(x * 7 + y * 13);
}

bool SamePixels(const TDIB& a, const TDIB& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitCount() != 24 || b.BitCount() != 24) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<size_t>(a.Width()) * 3) != 0) return false;
  return true;
}

// Left on the clipboard, the picture lets its pixels go once its PNG bytes exist; every
// reader still gets the picture, as PNG or as a bitmap made from those bytes.
TEST(ClipboardPictureData, KeepsOnlyThePngBytesOnceTheyAreMade) {
  testing::EnsureOffscreenApplication();
  TDIB capture;
  Paint(capture);
  {
    TClipboardPictureData data(capture);
    EXPECT_EQ(capture.Image()->UseCount(), 2) << "the pixels are shared, not copied";
    QElapsedTimer clock;
    clock.start();
    while (!data.Compact() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(data.Compact()) << "the pixels were not let go";
    EXPECT_EQ(capture.Image()->UseCount(), 1);

    const QByteArray png = data.data(QStringLiteral("image/png"));
    TDIB fromPng;
    ASSERT_TRUE(ReadPng(fromPng, reinterpret_cast<const uint8_t*>(png.constData()), static_cast<size_t>(png.size())));
    EXPECT_TRUE(SamePixels(fromPng, capture));
    const QByteArray bmp = data.data(QStringLiteral("image/bmp"));
    ASSERT_GT(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_TRUE(data.data(QStringLiteral("text/plain")).isEmpty());
  }
}

// A reader that comes before the worker is done gets the picture all the same.
TEST(ClipboardPictureData, AnEarlyReaderWaitsForTheBytes) {
  testing::EnsureOffscreenApplication();
  TDIB capture;
  Paint(capture);
  TClipboardPictureData data(capture);
  const QByteArray png = data.data(QStringLiteral("image/png"));
  TDIB fromPng;
  ASSERT_TRUE(ReadPng(fromPng, reinterpret_cast<const uint8_t*>(png.constData()), static_cast<size_t>(png.size())));
  EXPECT_TRUE(SamePixels(fromPng, capture));
  EXPECT_TRUE(data.Compact());
}

}  // namespace
}  // namespace capyra
