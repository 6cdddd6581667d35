// Whole PNG files from our writer read back by libpng and, their IDAT data, by zlib, over
// small pictures that reach the edges of the filters and of our deflate writer: one-pixel
// rows and columns, empty rows, long runs, noise, smooth gradients, and pictures large
// enough to be deflated in two parts joined at a seam.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gfx/kernels/RowBands.h"
#include "output/PngEncoder.h"
#include "tests/output/OutputTestSupport.h"

namespace capyra {
namespace {

using namespace testing_support;

// The IDAT data of a PNG file inflated by zlib; false when it is not one complete stream
// of exactly `expected` bytes.
bool InflateIdat(const std::string& file, size_t expected, std::vector<uint8_t>& rows) {
  std::string z;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t len = static_cast<uint32_t>(static_cast<uint8_t>(file[at]) << 24 | static_cast<uint8_t>(file[at + 1]) << 16 |
                                               static_cast<uint8_t>(file[at + 2]) << 8 | static_cast<uint8_t>(file[at + 3]));
    if (file.compare(at + 4, 4, "IDAT") == 0) z.append(file, at + 8, len);
    at += 12 + size_t{len};
  }
  rows.assign(expected + 1, 0);
  uLongf size = static_cast<uLongf>(rows.size());
  if (uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(z.data()), static_cast<uLong>(z.size())) != Z_OK)
    return false;
  rows.resize(size);
  return size == expected;
}

void Noise(TDIB& b, uint32_t salt, int spread) {
  std::mt19937 rng(salt);
  for (int32_t y = 0; y < b.Height(); ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int32_t x = 0; x < b.Width() * b.PixelSize(); ++x)
      row[x] = static_cast<uint8_t>(128 + static_cast<int>(rng() % (2 * spread + 1)) - spread);
    if (b.PixelSize() == 4)
      for (int32_t x = 0; x < b.Width(); ++x) row[x * 4 + 3] = 255;
  }
}

void Gradient(TDIB& b) {
  for (int32_t y = 0; y < b.Height(); ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int32_t x = 0; x < b.Width(); ++x) {
      uint8_t* p = row + x * b.PixelSize();
      p[0] = static_cast<uint8_t>((x + y) / 7), p[1] = static_cast<uint8_t>(x * 3 / 11), p[2] = static_cast<uint8_t>(200 - y / 5);
      if (b.PixelSize() == 4) p[3] = 255;
    }
  }
}

struct TPictureCase {
  const char* Name;
  int32_t W, H, Bits;
  std::function<void(TDIB&)> Fill;
  bool Split;  // deflated in two parts on two threads
};

const TPictureCase kPictures[] = {
    {"one pixel", 1, 1, 24, [](TDIB& b) { Noise(b, 1, 100); }, false},
    {"one column", 1, 200, 24, [](TDIB& b) { Noise(b, 2, 3); }, false},
    {"one row", 3000, 1, 32, [](TDIB& b) { Noise(b, 3, 3); }, false},
    {"empty rows between noisy ones",
     100, 90, 24,
     [](TDIB& b) {
       Noise(b, 4, 20);
       for (int32_t y = 0; y < b.Height(); y += 3) std::memset(b.ScanLine(y), 0, static_cast<size_t>(b.Width()) * 3);
     },
     false},
    {"one colour (longest copies)", 800, 60, 24, [](TDIB& b) { std::memset(b.Bits(), 77, static_cast<size_t>(b.ImageSize())); }, false},
    {"noise", 300, 100, 24, [](TDIB& b) { Noise(b, 5, 120); }, false},
    {"faint noise", 300, 100, 32, [](TDIB& b) { Noise(b, 6, 2); }, false},
    {"gradient", 900, 300, 24, Gradient, false},
    {"screen", 700, 300, 24, [](TDIB& b) { FillPicture(b, false, 8); }, false},
    {"photo, split", 1500, 400, 24, [](TDIB& b) { FillPicture(b, true, 9); }, true},
    {"gradient, split", 1500, 400, 32, Gradient, true},
    {"noise, split", 1200, 400, 24, [](TDIB& b) { Noise(b, 10, 40); }, true},
};

TEST(PngRoundTrip, LibpngAndZlibReadBackTheSamePixels) {
  const int64_t saved = RowBandThreshold();
  for (const TPictureCase& k : kPictures) {
    SCOPED_TRACE(k.Name);
    // Splitting is forced where asked, even on a loaded machine; otherwise never.
    SetRowBandThreshold(k.Split ? 1 : 0);
    SetRowSharingBackOff(!k.Split);
    TDIB b(k.W, k.H, k.Bits);
    k.Fill(b);
    std::string file;
    ASSERT_TRUE(EncodePng(b, TPngAlpha::None, kPngFileLevel, file));
    EXPECT_TRUE(SameColours(ReadPng(file), b));
    std::vector<uint8_t> rows;
    const size_t lineBytes = static_cast<size_t>(k.W) * 3 + 1;
    ASSERT_TRUE(InflateIdat(file, lineBytes * static_cast<size_t>(k.H), rows));
    for (int32_t y = 0; y < k.H; ++y) EXPECT_LT(rows[lineBytes * static_cast<size_t>(y)], 5) << "row " << y;
  }
  SetRowSharingBackOff(true);
  SetRowBandThreshold(saved);
}

TEST(PngRoundTrip, SeeThroughPicturesKeepTheirAlpha) {
  // Opaque and fully transparent pixels (premultiplied: no colour) in noise and in runs,
  // deflated as RGBA rows.
  for (const bool noise : {true, false}) {
    TDIB b(400, 120, 32);
    if (noise)
      Noise(b, 11, 90);
    else
      Gradient(b);
    for (int32_t y = 0; y < b.Height(); ++y)
      for (int32_t x = 0; x < b.Width(); ++x)
        if ((x / 13 + y / 7) % 3 == 0) std::memset(b.ScanLine(y) + x * 4, 0, 4);
    std::string file;
    ASSERT_TRUE(EncodePng(b, TPngAlpha::Unpremultiplied, kPngFileLevel, file));
    const TDecoded d = ReadPng(file);
    EXPECT_EQ(d.channels, 4);
    EXPECT_TRUE(SameColours(d, b)) << noise;
    std::vector<uint8_t> rows;
    EXPECT_TRUE(InflateIdat(file, (400 * 4 + 1) * 120, rows)) << noise;
  }
}

}  // namespace
}  // namespace capyra
