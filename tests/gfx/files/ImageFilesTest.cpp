// TGA and PNG reading and writing.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/files/BitmapFiles.h"
#include "gfx/files/FileStream.h"
#include "gfx/files/PngFile.h"
#include "gfx/files/TgaFile.h"

namespace capyra {
namespace {

std::vector<uint8_t> TgaHeader(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint8_t descriptor = 0,
                               uint8_t idLength = 0, uint16_t mapLength = 0) {
  std::vector<uint8_t> d(18, 0);
  d[0] = idLength;
  d[1] = mapLength ? 1 : 0;
  d[2] = type;
  d[5] = static_cast<uint8_t>(mapLength);
  d[6] = static_cast<uint8_t>(mapLength >> 8);
  d[7] = mapLength ? 24 : 0;
  d[12] = static_cast<uint8_t>(w);
  d[13] = static_cast<uint8_t>(w >> 8);
  d[14] = static_cast<uint8_t>(h);
  d[15] = static_cast<uint8_t>(h >> 8);
  d[16] = depth;
  d[17] = descriptor;
  d.insert(d.end(), idLength, 'i');
  d.insert(d.end(), mapLength * 3u, 'm');
  return d;
}

bool ReadTgaBytes(TDIB& b, const std::vector<uint8_t>& d) { return ReadTga(b, d.data(), d.size()); }

TEST(TgaRead, UncompressedRowsAndOrigin) {
  // 2 x 2, 24 bits; stored rows: A B / C D.
  const uint8_t rows[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  struct Case {
    uint8_t descriptor;
    uint8_t top0, bottom0;
    uint8_t idLength;
    uint16_t mapLength;
  } cases[] = {{0, 3, 1, 0, 0}, {0x20, 1, 3, 0, 0}, {0, 3, 1, 5, 0}, {0x20, 1, 3, 2, 4}};
  for (const auto& c : cases) {
    auto d = TgaHeader(2, 2, 2, 24, c.descriptor, c.idLength, c.mapLength);
    d.insert(d.end(), rows, rows + sizeof rows);
    TDIBmp b;
    ASSERT_TRUE(ReadTgaBytes(b, d)) << int(c.descriptor);
    EXPECT_EQ(b.BitCount(), 24);
    EXPECT_EQ(b.ScanLine(0)[0], c.top0) << "descriptor " << int(c.descriptor) << " id " << int(c.idLength);
    EXPECT_EQ(b.ScanLine(1)[0], c.bottom0);
    EXPECT_EQ(b.ScanLine(1)[3], c.bottom0 + 1);
  }
}

TEST(TgaRead, DepthsGiveBitCounts) {
  struct Case {
    uint8_t depth;
    int bitCount, bytes;
  } cases[] = {{15, 16, 2}, {16, 16, 2}, {24, 24, 3}, {32, 32, 4}, {8, 8, 1}};
  for (const auto& c : cases) {
    auto d = TgaHeader(2, 3, 1, c.depth, 0x20);
    for (int i = 0; i < 3 * c.bytes; ++i) d.push_back(static_cast<uint8_t>(10 + i));
    TDIBmp b;
    ASSERT_TRUE(ReadTgaBytes(b, d)) << int(c.depth);
    EXPECT_EQ(b.BitCount(), c.bitCount);
    EXPECT_EQ(std::memcmp(b.ScanLine(0), d.data() + 18, 3 * c.bytes), 0) << int(c.depth);
    if (c.bitCount == 16) {
      EXPECT_EQ(b.Format().RBits, 5);
      EXPECT_EQ(b.Format().GBits, 5);
    }
  }
}

TEST(TgaRead, RunLengthMatchesUncompressed) {
  // 3 x 2, 32 bits, packets crossing the row end: run of 4 x P, raw Q R.
  const uint8_t P[4] = {1, 2, 3, 255}, Q[4] = {9, 8, 7, 128}, R[4] = {0, 0, 0, 0};
  auto rle = TgaHeader(10, 3, 2, 32);
  rle.push_back(0x80 | 3);
  rle.insert(rle.end(), P, P + 4);
  rle.push_back(1);
  rle.insert(rle.end(), Q, Q + 4);
  rle.insert(rle.end(), R, R + 4);
  auto raw = TgaHeader(2, 3, 2, 32);
  for (const uint8_t* px : {P, P, P, P, Q, R}) raw.insert(raw.end(), px, px + 4);
  TDIBmp a, b;
  ASSERT_TRUE(ReadTgaBytes(a, rle));
  ASSERT_TRUE(ReadTgaBytes(b, raw));
  EXPECT_EQ(std::memcmp(a.PixelArray(), b.PixelArray(), static_cast<size_t>(a.ImageSize())), 0);
  EXPECT_EQ(a.GetPixel(0, 0), 0xFF030201u);  // bottom-up: stored pixel 3 is row 0 col 0
  EXPECT_EQ(a.GetPixel(1, 0), 0x80070809u);

  // Data that ends early leaves the rest cleared.
  rle.erase(rle.end() - 6, rle.end());
  ASSERT_TRUE(ReadTgaBytes(a, rle));
  EXPECT_EQ(a.GetPixel(1, 0), 0u);
  EXPECT_EQ(a.GetPixel(0, 1), 0xFF030201u);
}

TEST(TgaRead, OtherTypesGiveAClearedBitmapOfTheDeclaredSize) {
  auto d = TgaHeader(1, 5, 4, 24);
  d.insert(d.end(), 200, 0x77);
  TDIBmp b;
  ASSERT_TRUE(ReadTgaBytes(b, d));
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.Height(), 4);
  for (int i = 0; i < b.ImageSize(); ++i) ASSERT_EQ(b.PixelArray()[i], 0);
}

TEST(TgaRead, CorruptDataIsRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"short header", std::vector<uint8_t>(10, 0)},
      {"zero width", TgaHeader(2, 0, 4, 24)},
      {"depth 7", TgaHeader(2, 1, 1, 7)},
      {"depth 64", TgaHeader(2, 1, 1, 64)},
      {"truncated pixels", TgaHeader(2, 4, 4, 32)},
      {"colour map past the end", TgaHeader(2, 1, 1, 24, 0, 0, 60000)},
      {"huge run-length picture from few bytes", TgaHeader(10, 65535, 65535, 8)},
      {"past 2 GiB", TgaHeader(2, 65535, 65535, 32)},
  };
  for (const auto& c : cases) {
    TDIBmp b(2, 2, 24);
    const uint8_t* before = b.PixelArray();
    EXPECT_FALSE(ReadTgaBytes(b, c.bytes)) << c.what;
    EXPECT_EQ(b.PixelArray(), before) << c.what;
  }
}

// Writes a PNG with libpng directly, as another program would.
std::vector<uint8_t> MakePng(int w, int h, int colorType, int depth, const std::vector<uint8_t>& samples,
                             int physPerMetre = -1, bool interlace = false) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep d, png_size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), d, d + n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, depth, colorType, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_color pal[2] = {{10, 20, 30}, {200, 100, 50}};
    png_set_PLTE(png, info, pal, 2);
  }
  if (physPerMetre >= 0) png_set_pHYs(png, info, physPerMetre, physPerMetre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  const size_t rowBytes = samples.size() / h;
  std::vector<png_bytep> rows(h);
  for (int y = 0; y < h; ++y) rows[y] = const_cast<png_bytep>(samples.data() + y * rowBytes);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool ReadPngBytes(TDIB& b, const std::vector<uint8_t>& d) { return ReadPng(b, d.data(), d.size()); }

TEST(PngRead, RgbaPremultipliedOnLoadOrNot) {
  const auto png = MakePng(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {200, 100, 0, 128});
  struct Case {
    bool premultiply;
    uint8_t want[4];
  } cases[] = {{true, {0, 50, 100, 128}}, {false, {0, 100, 200, 128}}};
  for (const auto& c : cases) {
    TDIBmp b;
    b.PremultiplyOnLoad = c.premultiply;
    ASSERT_TRUE(ReadPngBytes(b, png));
    ASSERT_EQ(b.BitCount(), 32);
    EXPECT_EQ(std::memcmp(b.ScanLine(0), c.want, 4), 0)
        << int(b.ScanLine(0)[0]) << "," << int(b.ScanLine(0)[1]) << "," << int(b.ScanLine(0)[2]);
    EXPECT_TRUE(b.InMemory());
  }
}

TEST(PngRead, ResolutionFromPhys) {
  struct Case {
    int perMetre, dpi;
  } cases[] = {{-1, 96}, {3780, 96}, {5906, 150}, {0, 96}, {1000, 96}, {11811, 300}};
  for (const auto& c : cases) {
    TDIBmp b;
    ASSERT_TRUE(ReadPngBytes(b, MakePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, c.perMetre)));
    EXPECT_EQ(b.Resolution(), c.dpi) << c.perMetre;
  }
}

TEST(PngRead, OtherKindsBecomeOpaqueRgb) {
  struct Case {
    const char* what;
    int colorType, depth;
    std::vector<uint8_t> samples;  // one 2 x 1 row
    uint32_t first, second;        // 0x00RRGGBB
  } cases[] = {
      {"rgb", PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}, 0x010203, 0x040506},
      {"grey", PNG_COLOR_TYPE_GRAY, 8, {7, 250}, 0x070707, 0xFAFAFA},
      {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, {0x40}, 0x000000, 0xFFFFFF},
      {"grey+alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {9, 0, 10, 255}, 0x090909, 0x0A0A0A},
      {"palette", PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, 0xC86432, 0x0A141E},
      {"rgba 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, {1, 0, 2, 0, 3, 0, 0, 0, 4, 0, 5, 0, 6, 0, 9, 9}, 0x010203, 0x040506},
  };
  for (const auto& c : cases) {
    TDIBmp b;
    ASSERT_TRUE(ReadPngBytes(b, MakePng(2, 1, c.colorType, c.depth, c.samples))) << c.what;
    ASSERT_EQ(b.BitCount(), 24) << c.what;
    EXPECT_EQ(b.GetPixel(0, 0) & 0xFFFFFF, c.first) << c.what;
    EXPECT_EQ(b.GetPixel(1, 0) & 0xFFFFFF, c.second) << c.what;
  }
}

TEST(PngRead, InterlacedPicturesRead) {
  std::vector<uint8_t> samples;
  for (int i = 0; i < 9 * 9; ++i) samples.insert(samples.end(), {uint8_t(i), uint8_t(2 * i), 7, 255});
  TDIBmp b;
  ASSERT_TRUE(ReadPngBytes(b, MakePng(9, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, samples, -1, true)));
  EXPECT_EQ(b.GetPixel(4, 5), 0xFF316207u);  // i = 49: R 49, G 98, B 7
}

TEST(PngRead, CorruptDataIsRefused) {
  const auto good = MakePng(8, 8, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(8 * 8 * 3, 77));
  std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not a PNG", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}});
  cases.push_back({"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)});
  cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)});
  auto badCrc = good;
  badCrc[30] ^= 0xFF;  // inside IHDR
  cases.push_back({"bad header CRC", badCrc});
  auto huge = good;
  huge[16] = 0x7F;  // width 0x7F000008
  cases.push_back({"huge width", huge});
  for (const auto& [what, bytes] : cases) {
    TDIBmp b(2, 2, 24);
    const uint8_t* before = b.PixelArray();
    EXPECT_FALSE(ReadPngBytes(b, bytes)) << what;
    EXPECT_EQ(b.PixelArray(), before) << what;
  }
}

TEST(PngWrite, ColourChannelsAndResolutionRoundTrip) {
  const std::string name = ::testing::TempDir() + "capyra_png_roundtrip.png";
  for (int bits : {24, 32, 8}) {
    TDIBmp src(5, 3, bits);
    for (int i = 0; i < src.ImageSize(); ++i) src.PixelArray()[i] = static_cast<uint8_t>(i * 13);
    if (bits == 8) {
      TDIBSharedImage::TPalette pal{};
      for (int i = 0; i < 256; ++i) pal[i] = static_cast<uint32_t>(i) * 0x010101u;
      src.SetColorTable(pal);
    }
    src.SetResolutionValue(150);
    ASSERT_TRUE(SaveToFile(src, name)) << bits;
    TDIBmp back;
    ASSERT_TRUE(LoadFromFile(back, name));
    EXPECT_EQ(back.BitCount(), 24);
    EXPECT_EQ(back.Resolution(), 150);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        uint32_t want = src.GetPixel(x, y) & 0xFFFFFF;
        if (bits == 8) want = src.Palette()[want & 0xFF];
        EXPECT_EQ(back.GetPixel(x, y) & 0xFFFFFF, want) << bits << " bits at " << x << "," << y;
      }
  }
  // A bitmap made by CreateSize (resolution 0) is written at 96 dpi.
  TDIBmp plain(1, 1, 24);
  ASSERT_TRUE(SaveToFile(plain, name));
  std::string data;
  ASSERT_TRUE(ReadWholeFile(name, data));
  EXPECT_NE(data.find(std::string("pHYs\0\0\x0e\xc4", 8)), std::string::npos);  // 3780
  EXPECT_FALSE(SaveToFile(TDIBmp(), name));
  std::remove(name.c_str());
}

}  // namespace
}  // namespace capyra
