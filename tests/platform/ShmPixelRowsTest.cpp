#include "platform/wayland/ShmPixelRows.h"

#include <gtest/gtest.h>
#include <wayland-client-protocol.h>

#include <cstring>
#include <vector>

namespace capyra {
namespace {

// A 3 x 2 picture whose pixel (x, y) is R = 10 + x, G = 20 + y, B = 30 + x + y, laid out
// in Format's bytes, rows bottom first when YInverted; Pad extra bytes end each row.
struct TTestBuffer {
  std::vector<uint8_t> Bytes;
  TShmPicture Picture;
};

TTestBuffer MakeBuffer(uint32_t format, bool yInverted, int32_t pad = 0) {
  const int32_t width = 3, height = 2, bpp = ShmBytesPerPixel(format);
  TTestBuffer b;
  b.Picture = TShmPicture{format, nullptr, width, height, width * bpp + pad, yInverted};
  b.Bytes.assign(static_cast<size_t>(b.Picture.Stride) * height, 0xEE);
  for (int32_t y = 0; y < height; ++y) {
    const int32_t row = yInverted ? height - 1 - y : y;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t r = 10 + x, g = 20 + y, bl = 30 + x + y;
      uint8_t* p = b.Bytes.data() + static_cast<size_t>(row) * b.Picture.Stride + static_cast<size_t>(x) * bpp;
      uint32_t word = 0;
      switch (format) {
        case WL_SHM_FORMAT_XRGB8888:
        case WL_SHM_FORMAT_ARGB8888: word = 0xFF000000u | r << 16 | g << 8 | bl; break;
        case WL_SHM_FORMAT_XBGR8888:
        case WL_SHM_FORMAT_ABGR8888: word = 0xFF000000u | bl << 16 | g << 8 | r; break;
        case WL_SHM_FORMAT_XRGB2101010: word = (r << 2 | 3) << 20 | (g << 2 | 3) << 10 | (bl << 2 | 3); break;
        case WL_SHM_FORMAT_XBGR2101010: word = (bl << 2) << 20 | (g << 2) << 10 | (r << 2); break;
        case WL_SHM_FORMAT_RGB888: word = r << 16 | g << 8 | bl; break;  // little-endian B, G, R
        case WL_SHM_FORMAT_BGR888: word = bl << 16 | g << 8 | r; break;  // little-endian R, G, B
        default: ADD_FAILURE() << "no test layout for format " << format;
      }
      for (int32_t i = 0; i < bpp; ++i) p[i] = static_cast<uint8_t>(word >> (8 * i));
    }
  }
  b.Picture.Pixels = b.Bytes.data();
  return b;
}

TEST(ShmPixelRows, EveryReadableFormatGivesBlueGreenRedRows) {
  const uint32_t formats[] = {WL_SHM_FORMAT_XRGB8888,    WL_SHM_FORMAT_ARGB8888,    WL_SHM_FORMAT_XBGR8888,
                              WL_SHM_FORMAT_ABGR8888,    WL_SHM_FORMAT_XRGB2101010, WL_SHM_FORMAT_XBGR2101010,
                              WL_SHM_FORMAT_RGB888,      WL_SHM_FORMAT_BGR888};
  for (const uint32_t format : formats) {
    for (const bool inverted : {false, true}) {
      ASSERT_TRUE(IsReadableShmFormat(format)) << format;
      const TTestBuffer b = MakeBuffer(format, inverted, 8);
      TDIB dest(5, 4, 32);
      ASSERT_TRUE(ConvertShmRows(b.Picture, TRect{0, 0, 3, 2}, dest, 1, 2)) << format;
      for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
          const uint8_t* p = dest.ScanLine(2 + y) + (1 + x) * 4;
          EXPECT_EQ(p[0], 30 + x + y) << "blue at " << x << "," << y << " format " << format << " inverted " << inverted;
          EXPECT_EQ(p[1], 20 + y) << "green at " << x << "," << y << " format " << format << " inverted " << inverted;
          EXPECT_EQ(p[2], 10 + x) << "red at " << x << "," << y << " format " << format << " inverted " << inverted;
        }
      }
    }
  }
}

TEST(ShmPixelRows, PartOfThePictureLandsWhereAsked) {
  const TTestBuffer b = MakeBuffer(WL_SHM_FORMAT_XBGR8888, true);
  TDIB dest(2, 1, 32);
  std::memset(dest.ScanLine(0), 0, 8);
  ASSERT_TRUE(ConvertShmRows(b.Picture, TRect{1, 1, 3, 2}, dest, 0, 0));
  EXPECT_EQ(dest.ScanLine(0)[2], 11);  // red of (1, 1)
  EXPECT_EQ(dest.ScanLine(0)[1], 21);  // green of row 1
  EXPECT_EQ(dest.ScanLine(0)[4], 33);  // blue of (2, 1)
}

TEST(ShmPixelRows, RefusesWhatItCannotRead) {
  TTestBuffer b = MakeBuffer(WL_SHM_FORMAT_XRGB8888, false);
  TDIB dest(3, 2, 32);
  EXPECT_FALSE(ConvertShmRows(b.Picture, TRect{0, 0, 4, 2}, dest, 0, 0)) << "a part outside the picture";
  EXPECT_FALSE(ConvertShmRows(b.Picture, TRect{0, 0, 3, 2}, dest, 1, 0)) << "a part outside the bitmap";
  TDIB flat(3, 2, 24);
  EXPECT_FALSE(ConvertShmRows(b.Picture, TRect{0, 0, 3, 2}, flat, 0, 0)) << "a 24-bit bitmap";
  b.Picture.Format = WL_SHM_FORMAT_YUYV;
  EXPECT_FALSE(IsReadableShmFormat(WL_SHM_FORMAT_YUYV));
  EXPECT_FALSE(ConvertShmRows(b.Picture, TRect{0, 0, 3, 2}, dest, 0, 0)) << "a format we do not read";
}

}  // namespace
}  // namespace capyra
