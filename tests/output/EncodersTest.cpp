/*
 * Checks the PNG, JPEG, capture-file and clipboard encoders by encoding a TDIB into a string and
 * reading the bytes back with ReadPng, ReadJpeg or LoadFromStream, then comparing the result with
 * the source pixels or with single header bytes. Some tests change settings that the encoders read
 * from shared state: the forced SIMD path, the row-band threshold and row-sharing back-off. Each
 * such test saves the setting first and puts it back at the end, so tests that run later see the
 * value they started with.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "gfx/files/PackedDIB.h"
#include "gfx/files/Streams.h"
#include "gfx/kernels/RowBands.h"
#include "gfx/kernels/SimdPath.h"
#include "gfx/ops/PixelOps.h"
#include "output/CaptureFile.h"
#include "output/ClipboardPicture.h"
#include "output/ExportFormats.h"
#include "output/JpegEncoder.h"
#include "output/PngEncoder.h"
#include "tests/output/OutputTestSupport.h"

namespace capyra {
namespace {

using namespace testing_support;

// One PNG round trip: bits is the TDIB depth (24 or 32), noise picks the FillPicture pattern, and
// level is the compression level passed to EncodePng.
struct PngCase {
  const char* name;
  int32_t w, h, bits;
  bool noise;
  int level;
};

TEST(PngEncoder, FilesReadBackToTheSamePixels) {
  // Sizes cover one-pixel pictures, rows shorter than a pixel's filter reach, single rows,
  // widths that leave a few bytes after the last vector register, the strategy trial (64
  // rows and more) and the deflate split (more than a megabyte of rows). Every vector
  // path filters the same rows.
  const PngCase cases[] = {
      {"one pixel", 1, 1, 24, false, kPngFileLevel},
      {"one column", 1, 90, 32, true, kPngFileLevel},
      {"one row", 1001, 1, 24, true, kPngFileLevel},
      {"two by two", 2, 2, 32, true, kPngFileLevel},
      {"odd width", 37, 70, 24, true, kPngFileLevel},
      {"odd width, 32-bit", 43, 70, 32, true, kPngFileLevel},
      {"screen", 301, 130, 24, false, kPngFileLevel},
      {"photo", 301, 130, 32, true, kPngFileLevel},
      {"quick", 200, 70, 24, true, kPngQuickLevel},
      {"large screen", 1100, 420, 24, false, kPngFileLevel},
      {"large photo", 1100, 420, 32, true, kPngFileLevel},
  };
  // Every SIMD path the machine supports encodes the same cases, so the paths must all agree with
  // the decoder. Paths the CPU lacks are skipped rather than forced.
  for (TSimdPath path : kAllSimdPaths) {
    if (!SimdPathAvailable(path)) continue;
    // The active path is saved here and restored after the cases, so forcing a path does not leak
    // into later tests.
    const TSimdPath saved = ActiveSimdPath();
    ForceSimdPath(path);
    for (const PngCase& k : cases) {
      SCOPED_TRACE(testing::Message() << k.name << ", path " << SimdPathName(path));
      TDIB b(k.w, k.h, k.bits);
      FillPicture(b, k.noise);
      std::string file;
      ASSERT_TRUE(EncodePng(b, TPngAlpha::None, k.level, file));
      const TDecoded d = ReadPng(file);
      ASSERT_TRUE(d.ok);
      // TPngAlpha::None writes RGB even for the 32-bit cases, so three channels are expected for
      // every case.
      EXPECT_EQ(d.channels, 3);
      int bad = -1;
      // SameColours stores the index of the first differing pixel in bad, and the message reports
      // it.
      EXPECT_TRUE(SameColours(d, b, &bad)) << "first difference at pixel " << bad;
    }
    ForceSimdPath(saved);
  }
}

// The filter type of every row of a PNG file of 8-bit samples.
std::vector<uint8_t> RowFilters(const std::string& file, int32_t w, int32_t h, int channels) {
  // Starts after the 8-byte PNG signature. Each chunk is a 4-byte big-endian length, a 4-byte
  // type, the data and a 4-byte CRC, hence the step of length + 12. All IDAT data is joined into
  // one zlib stream.
  std::string idat;
  for (size_t at = 8; at + 12 <= file.size();) {
    const auto* p = reinterpret_cast<const uint8_t*>(file.data() + at);
    const size_t length = size_t{p[0]} << 24 | size_t{p[1]} << 16 | size_t{p[2]} << 8 | p[3];
    if (file.compare(at + 4, 4, "IDAT") == 0) idat.append(file, at + 8, length);
    at += length + 12;
  }
  // Each unfiltered line is one filter-type byte followed by the samples. For example, 900 pixels
  // of 3 channels give 2701 bytes.
  const size_t line = static_cast<size_t>(w) * channels + 1;
  std::vector<uint8_t> raw(line * static_cast<size_t>(h));
  uLongf size = static_cast<uLongf>(raw.size());
  // A stream that fails to inflate, or that inflates to a different size, gives an empty vector,
  // which the caller's size check then rejects.
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())) != Z_OK ||
      size != raw.size())
    return {};
  std::vector<uint8_t> filters;
  for (int32_t y = 0; y < h; ++y) filters.push_back(raw[line * static_cast<size_t>(y)]);
  return filters;
}

TEST(PngEncoder, TwoColourPicturesStayUnfilteredAndPhotographsAreFilteredRowByRow) {
  // Pixels of two colours at random (a dithered screen) compress best as they are: a
  // filter turns two byte values into several. Noisy gradients need the row filters. The
  // trial tells them apart on pictures of 64 rows and more.
  for (const bool photo : {false, true}) {
    TDIB b(900, 400, 24);
    if (photo) {
      FillPicture(b, true, 11);
    } else {
      std::mt19937 rng(11);
      for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x) b.SetPixel(x, y, (rng() & 1) ? 0xFF1E1E28u : 0xFFF0ECE6u);
    }
    std::string file;
    ASSERT_TRUE(EncodePng(b, TPngAlpha::None, kPngFileLevel, file));
    const std::vector<uint8_t> filters = RowFilters(file, b.Width(), b.Height(), 3);
    ASSERT_EQ(filters.size(), 400u);
    // Filter type 0 means the row was written unfiltered.
    const auto unfiltered = std::count(filters.begin(), filters.end(), uint8_t{0});
    if (photo) {
      EXPECT_LT(unfiltered, 400) << "photograph-like picture left unfiltered";
    } else {
      EXPECT_EQ(unfiltered, 400) << "two-colour picture filtered";
    }
  }
}

TEST(PngEncoder, TransparentPicturesReadBackUnpremultiplied) {
  // Large enough for the trial and the split, with every alpha value, through the
  // filtered path (noise) and the unfiltered one (flat panels).
  for (const bool noise : {true, false}) {
    TDIB b(1031, 300, 32);
    FillPicture(b, noise, 3);
    for (int32_t y = 0; y < b.Height(); ++y) {
      uint8_t* p = b.ScanLine(y);
      for (int32_t x = 0; x < b.Width(); ++x, p += 4) {
        // Alpha is (x + y) % 256, so a row 1031 pixels wide holds every value from 0 to 255.
        const uint32_t a = static_cast<uint32_t>(x + y) % 256;
        // The colours are premultiplied here to match what a 32-bit TDIB stores.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] * a / 255);
        p[3] = static_cast<uint8_t>(a);
      }
    }
    std::string file;
    ASSERT_TRUE(EncodePng(b, TPngAlpha::Unpremultiplied, kPngFileLevel, file));
    const TDecoded d = ReadPng(file);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.channels, 4);
    int bad = -1;
    for (int32_t y = 0; y < b.Height() && bad < 0; ++y) {
      const uint8_t* s = b.ScanLine(y);
      for (int32_t x = 0; x < b.Width() && bad < 0; ++x, s += 4) {
        const uint32_t a = s[3];
        // Stored bytes are B, G, R, A and the file is R, G, B, A. Each colour is unpremultiplied
        // as c * 255 / a, clamped to 255. For example, 64 at alpha 128 gives 127. At alpha 0 the
        // stored colour is kept.
        uint8_t want[4] = {s[2], s[1], s[0], s[3]};
        if (a != 0)
          for (int c = 0; c < 3; ++c) want[c] = static_cast<uint8_t>(std::min(255u, want[c] * 255u / a));
        const uint8_t* p = d.pixels.data() + (static_cast<size_t>(y) * d.width + x) * 4;
        if (std::memcmp(p, want, 4) != 0) bad = y * b.Width() + x;
      }
    }
    EXPECT_EQ(bad, -1) << (noise ? "noise" : "flat") << ": first difference at pixel " << bad;
  }
}

TEST(PngEncoder, SplitDeflateOnTwoThreadsReadsBack) {
  // The second part runs on the helper only when work is shared at all, and even on a
  // loaded machine, where a late helper would otherwise pause the sharing. Both the
  // filtered and the unfiltered way are split.
  const int64_t saved = RowBandThreshold();
  // A threshold of 1 makes even these pictures share their rows between threads.
  SetRowBandThreshold(1);
  // Back-off is turned off so that sharing is not paused on a loaded machine. Both settings are
  // restored after the loop.
  SetRowSharingBackOff(false);
  for (const bool noise : {true, false}) {
    TDIB b(1500, 400, 24);
    FillPicture(b, noise, 99);
    std::string file;
    ASSERT_TRUE(EncodePng(b, TPngAlpha::None, kPngFileLevel, file)) << noise;
    EXPECT_TRUE(SameColours(ReadPng(file), b)) << noise;
  }
  SetRowSharingBackOff(true);
  SetRowBandThreshold(saved);
}

struct AlphaCase {
  uint32_t stored;  // 0xAARRGGBB, premultiplied
  uint8_t r, g, b, a;
};

// For example, 0x64C80A0A has alpha 100. Red 200 gives 200 * 255 / 100 = 510, clamped to 255, and
// green 10 gives 25.
TEST(PngEncoder, TransparentPixelsAreUnpremultiplied) {
  const AlphaCase cases[] = {
      {0x80404040u, 127, 127, 127, 128},
      {0x00000000u, 0, 0, 0, 0},
      {0xFF102030u, 0x10, 0x20, 0x30, 255},
      {0x64C80A0Au, 255, 25, 25, 100},  // colour above alpha is clamped
      {0x01010101u, 255, 255, 255, 1},
      {0x00050607u, 5, 6, 7, 0},  // transparent keeps what is stored
  };
  // One row with one pixel per case, so pixel i of the decoded file belongs to case i.
  TDIB b(static_cast<int32_t>(std::size(cases)), 1, 32);
  for (size_t i = 0; i < std::size(cases); ++i) b.SetPixel(static_cast<int32_t>(i), 0, cases[i].stored);
  std::string file;
  ASSERT_TRUE(EncodePng(b, TPngAlpha::Unpremultiplied, kPngFileLevel, file));
  const TDecoded d = ReadPng(file);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.channels, 4);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const uint8_t* p = d.pixels.data() + i * 4;
    EXPECT_EQ(p[0], cases[i].r) << i;
    EXPECT_EQ(p[1], cases[i].g) << i;
    EXPECT_EQ(p[2], cases[i].b) << i;
    EXPECT_EQ(p[3], cases[i].a) << i;
  }
}

TEST(PngEncoder, RefusesWhatItCannotWrite) {
  // The output string starts non-empty so the test can show that each refused call leaves it
  // untouched.
  std::string file = "kept";
  TDIB empty;
  EXPECT_FALSE(EncodePng(empty, TPngAlpha::None, kPngFileLevel, file));
  TDIB b8(4, 4, 8);
  EXPECT_FALSE(EncodePng(b8, TPngAlpha::None, kPngFileLevel, file));
  TDIB b24(4, 4, 24);
  // Unpremultiplied alpha is refused for a 24-bit picture, which has no alpha to write.
  EXPECT_FALSE(EncodePng(b24, TPngAlpha::Unpremultiplied, kPngFileLevel, file));
  EXPECT_EQ(file, "kept");
}

TEST(JpegEncoder, QualityFollowsTheSettingClampedToTenToHundred) {
  TDIB b(64, 48, 24);
  FillPicture(b, true);
  // Each pair is the requested quality and the quality whose luma table must appear in the file.
  // Values below 10 become 10 and values above 100 become 100.
  const int cases[][2] = {{10, 10}, {20, 20}, {55, 55}, {90, 90}, {100, 100}, {5, 10}, {0, 10}, {150, 100}};
  for (const auto& k : cases) {
    std::string file;
    ASSERT_TRUE(EncodeJpeg(b, k[0], file));
    const TDecoded d = ReadJpeg(file);
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.progressive);
    EXPECT_EQ(d.lumaTable, LibjpegLumaTable(k[1])) << "quality " << k[0];
  }
}

TEST(JpegEncoder, PixelsStayCloseToTheSource) {
  for (int bits : {24, 32}) {
    TDIB b(120, 80, bits);
    FillPicture(b, false);
    std::string file;
    ASSERT_TRUE(EncodeJpeg(b, 95, file));
    const TDecoded d = ReadJpeg(file);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, 120);
    ASSERT_EQ(d.height, 80);
    double error = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x)
        for (int c = 0; c < 3; ++c)
          error += std::abs(d.pixels[(y * 120 + x) * 3 + c] - b.ScanLine(y)[x * b.PixelSize() + 2 - c]);
    // The mean absolute error per sample must stay below 3 at quality 95.
    EXPECT_LT(error / (120 * 80 * 3), 3.0) << bits;
  }
}

TEST(CaptureFile, BmpIsTheFlatPictureTopDown) {
  TDIB capture(30, 20, 32), flat(30, 20, 24);
  FillPicture(capture, true);
  FillPicture(flat, true, 3);
  std::string file;
  // BMP is written from the flat 24-bit picture, not from the 32-bit capture.
  ASSERT_TRUE(EncodeCapture(capture, flat, TExportFormat::Bmp, TExportOptions{}, u"", file));
  // 54 bytes are the 14-byte file header plus the 40-byte info header. The height is at offset 22
  // and the bit count at 28.
  ASSERT_GE(file.size(), 54u);
  int32_t height = 0;
  uint16_t bits = 0;
  std::memcpy(&height, file.data() + 22, 4);
  std::memcpy(&bits, file.data() + 28, 2);
  EXPECT_EQ(file.substr(0, 2), "BM");
  // A negative height marks rows stored top-down.
  EXPECT_EQ(height, -20);
  EXPECT_EQ(bits, 24);
  TMemoryStream stream(std::vector<uint8_t>(file.begin(), file.end()));
  TDIB back;
  LoadFromStream(back, stream);
  ASSERT_EQ(back.BitCount(), 24);
  // 90 bytes are 30 pixels of 3 bytes each, so row padding is not compared.
  for (int32_t y = 0; y < 20; ++y) EXPECT_EQ(std::memcmp(back.ScanLine(y), flat.ScanLine(y), 90), 0) << y;
}

TEST(CaptureFile, EachFormatTakesItsSourcePicture) {
  TDIB capture(40, 30, 32), flat(40, 30, 24);
  FillPicture(capture, false);
  // The corner pixel has alpha 0 and zero colour, as a premultiplied transparent pixel must.
  capture.ScanLine(0)[3] = 0;  // a see-through corner, as outside a lasso
  capture.ScanLine(0)[0] = capture.ScanLine(0)[1] = capture.ScanLine(0)[2] = 0;
  FillPicture(flat, true, 5);
  TExportOptions opaque;
  opaque.TransparentPng = false;
  std::string png, pngAlpha, jpg, none = "x";
  ASSERT_TRUE(EncodeCapture(capture, flat, TExportFormat::Png, opaque, u"", png));
  ASSERT_TRUE(EncodeCapture(capture, flat, TExportFormat::Png, TExportOptions{}, u"", pngAlpha));
  ASSERT_TRUE(EncodeCapture(capture, flat, TExportFormat::Jpg, TExportOptions{}, u"", jpg));
  // The format at list index 3 is refused, and the output string keeps its earlier value.
  EXPECT_FALSE(EncodeCapture(capture, flat, ExportFormatAt(3), TExportOptions{}, u"", none));
  EXPECT_EQ(none, "x");
  EXPECT_EQ(ReadPng(png).channels, 3);
  // Both PNG variants are compared against the capture, not against the flat picture.
  EXPECT_TRUE(SameColours(ReadPng(png), capture));
  EXPECT_EQ(ReadPng(pngAlpha).channels, 4);
  EXPECT_TRUE(SameColours(ReadPng(pngAlpha), capture));
  EXPECT_EQ(ReadJpeg(jpg).width, 40);
}

TEST(CaptureFile, PngHasAnAlphaChannelOnlyWhenSomePixelIsSeeThrough) {
  // Odd widths reach the last, unpaired pixel of a row.
  const struct {
    int32_t width;
    int32_t seeThroughX, seeThroughY;  // -1: every pixel opaque
    uint8_t alpha;
    int channels;
  } cases[] = {
      {41, -1, -1, 255, 3}, {40, -1, -1, 255, 3}, {41, 0, 0, 0, 4},
      {41, 40, 29, 254, 4}, {40, 39, 15, 128, 4}, {1, 0, 29, 0, 4},
  };
  for (const auto& c : cases) {
    TDIB capture(c.width, 30, 32), flat(c.width, 30, 24);
    FillPicture(capture, true);
    if (c.seeThroughX >= 0) {
      uint8_t* p = capture.ScanLine(c.seeThroughY) + 4 * c.seeThroughX;
      p[0] = p[1] = p[2] = 0;  // premultiplied: no colour exceeds alpha
      p[3] = c.alpha;
    }
    std::string png;
    ASSERT_TRUE(EncodeCapture(capture, flat, TExportFormat::Png, TExportOptions{}, u"", png));
    const TDecoded d = ReadPng(png);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.channels, c.channels) << c.width << " " << c.seeThroughX << "," << c.seeThroughY;
    // Byte 25 is the IHDR colour type: 8 signature bytes, 8 chunk-header bytes, 8 bytes of width
    // and height, then 1 bit-depth byte. Type 2 is RGB and type 6 is RGBA.
    EXPECT_EQ(static_cast<uint8_t>(png[25]), c.channels == 3 ? 2 : 6) << "colour type";
    // Colours are compared only for the opaque cases.
    if (c.channels == 3) {
      EXPECT_TRUE(SameColours(d, capture)) << c.width;
    }
  }
}

TEST(CaptureFile, CommentIsStampedOnEveryFormat) {
  TDIB capture(300, 120, 32), flat(300, 120, 24);
  FillRect(capture, capture.BoundsRect(), 0xFF88AA55u, 256);
  FillRect(flat, flat.BoundsRect(), 0xFF88AA55u, 256);
  for (TExportFormat format : {TExportFormat::Png, TExportFormat::Jpg, TExportFormat::Bmp}) {
    std::string file;
    ASSERT_TRUE(EncodeCapture(capture, flat, format, TExportOptions{}, u"Note", file)) << ListIndexOf(format);
    TDecoded d;
    if (format == TExportFormat::Png) {
      d = ReadPng(file);
    } else if (format == TExportFormat::Jpg) {
      d = ReadJpeg(file);
    } else {
      // The BMP is read back and copied into a TDecoded as R, G, B, so one check below serves all
      // three formats.
      TMemoryStream stream(std::vector<uint8_t>(file.begin(), file.end()));
      TDIB back;
      LoadFromStream(back, stream);
      d.ok = true, d.width = back.Width(), d.height = back.Height(), d.channels = 3;
      for (int32_t y = 0; y < back.Height(); ++y)
        for (int32_t x = 0; x < back.Width(); ++x)
          for (int c = 2; c >= 0; --c) d.pixels.push_back(back.ScanLine(y)[x * 3 + c]);
    }
    ASSERT_TRUE(d.ok) << ListIndexOf(format);
    int white = 0;
    // The base colour is not near-white, so near-white pixels in this lower-left region can only
    // come from the stamped caption.
    for (int y = 70; y < 110; ++y)
      for (int x = 0; x < 150; ++x) {
        const uint8_t* p = d.pixels.data() + (static_cast<size_t>(y) * d.width + x) * d.channels;
        white += p[0] > 240 && p[1] > 240 && p[2] > 240;
      }
    EXPECT_GT(white, 20) << "format " << ListIndexOf(format);
  }
}

TEST(ClipboardPicture, PngAndTheBitmapMadeFromItHoldTheFlatPicture) {
  TDIB flat(70, 40, 24);
  FillPicture(flat, true);
  std::string png, bmp;
  ASSERT_TRUE(EncodeClipboardPng(flat, png));
  EXPECT_TRUE(SameColours(ReadPng(png), flat));
  ASSERT_TRUE(ClipboardBmpFromPng(png, bmp));
  TMemoryStream stream(std::vector<uint8_t>(bmp.begin(), bmp.end()));
  TDIB back;
  LoadFromStream(back, stream);
  ASSERT_EQ(back.Width(), 70);
  ASSERT_EQ(back.Height(), 40);
  ASSERT_EQ(back.BitCount(), 24);
  // 210 bytes are 70 pixels of 3 bytes, so only pixel bytes are compared.
  for (int32_t y = 0; y < 40; ++y) EXPECT_EQ(std::memcmp(back.ScanLine(y), flat.ScanLine(y), 210), 0) << y;
  // Nothing to encode, or bytes that hold no picture: false and nothing left behind.
  TDIB empty;
  // Unlike EncodePng, a failing clipboard call empties its output string, even though png still
  // held the earlier file at this point.
  EXPECT_FALSE(EncodeClipboardPng(empty, png));
  EXPECT_TRUE(png.empty());
  // A valid PNG signature followed by bytes that are no chunk.
  EXPECT_FALSE(ClipboardBmpFromPng(std::string("\x89PNG\r\n\x1a\n broken", 16), bmp));
  EXPECT_TRUE(bmp.empty());
}

}  // namespace
}  // namespace capyra
