#include "gfx/files/PackedDIB.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "gfx/files/BitmapFiles.h"
#include "gfx/files/FileStream.h"

namespace capyra {
namespace {

// Builds BMP and packed-bitmap bytes by hand, the way other programs write them.
struct TBytes {
  std::vector<uint8_t> v;
  TBytes& u8(uint8_t x) {
    v.push_back(x);
    return *this;
  }
  TBytes& u16(uint16_t x) { return u8(x & 0xFF).u8(x >> 8); }
  TBytes& u32(uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
  TBytes& raw(std::initializer_list<uint8_t> xs) {
    v.insert(v.end(), xs);
    return *this;
  }
  TBytes& fill(size_t n, uint8_t x) {
    v.insert(v.end(), n, x);
    return *this;
  }
};

TBytes InfoHeader(int32_t w, int32_t h, uint16_t bits, uint32_t compression = 0, uint32_t imageSize = 0,
                  uint32_t colorsUsed = 0) {
  TBytes b;
  b.u32(40).u32(static_cast<uint32_t>(w)).u32(static_cast<uint32_t>(h)).u16(1).u16(bits).u32(compression);
  b.u32(imageSize).u32(0).u32(0).u32(colorsUsed).u32(0);
  return b;
}

TBytes FileHeader(uint32_t rest) {
  TBytes b;
  b.raw({'B', 'M'}).u32(14 + rest).u32(0).u32(0);
  return b;
}

void FillRandom(TDIB& b, uint32_t start) {
  std::mt19937 rng(start);
  for (int32_t i = 0; i < b.ImageSize(); ++i) b.PixelArray()[i] = static_cast<uint8_t>(rng());
}

bool SamePixels(const TDIB& a, const TDIB& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitCount() != b.BitCount()) return false;
  // Compare the pixel bytes only, not the row padding.
  const size_t used = (static_cast<size_t>(a.Width()) * a.BitCount() + 7) / 8;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.PixelArray() + y * a.WidthBytes(), b.PixelArray() + y * b.WidthBytes(), used) != 0) return false;
  return true;
}

TEST(PackedDIBEmpty, ZeroLengthCases) {
  TDIBmp empty;
  TMemoryStream out;
  SaveToStream(empty, out);
  WriteData(empty, out);
  EXPECT_EQ(out.Size(), 0);

  TDIBmp b(3, 3, 24);
  TMemoryStream nothing;
  LoadFromStream(b, nothing);
  EXPECT_EQ(b.Width(), 3);  // unchanged
  TMemoryStream nothing2;
  ReadData(b, nothing2);
  EXPECT_TRUE(b.Empty());
}

TEST(PackedDIBRoundTrip, EveryBitCountBitForBit) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    for (int width : {1, 3, 7, 33}) {
      TDIBmp src(width, 5, bits);
      FillRandom(src, static_cast<uint32_t>(bits * 100 + width));
      if (bits <= 8) {
        TDIBSharedImage::TPalette pal{};
        for (int i = 0; i < 256; ++i) pal[i] = static_cast<uint32_t>(i * 0x010203) & 0xFFFFFF;
        src.SetColorTable(pal);
      }
      TMemoryStream s;
      SaveToStream(src, s);
      const auto& bytes = s.Data();
      ASSERT_GE(bytes.size(), 54u);
      EXPECT_EQ(bytes[0], 'B');
      EXPECT_EQ(bytes[1], 'M');
      uint32_t fileSize, offset;
      int32_t height;
      std::memcpy(&fileSize, &bytes[2], 4);
      std::memcpy(&offset, &bytes[10], 4);
      std::memcpy(&height, &bytes[22], 4);
      EXPECT_EQ(fileSize, bytes.size());
      EXPECT_EQ(offset, 14u + static_cast<uint32_t>(src.Image()->InfoSize()));
      EXPECT_EQ(height, -5) << "written top-down";

      TDIBmp back;
      s.Seek(0);
      LoadFromStream(back, s);
      EXPECT_TRUE(SamePixels(src, back)) << bits << " bits, width " << width;
      // The colour table holds 2^bits entries; the palette beyond it is not stored.
      for (int i = 0; i < src.ColorCount(); ++i) EXPECT_EQ(back.Palette()[i], src.Palette()[i]) << i;
      EXPECT_EQ(back.Format(), src.Format());
      // Writing the read bitmap again gives the same bytes.
      TMemoryStream again;
      SaveToStream(back, again);
      EXPECT_EQ(again.Data(), bytes);
    }
  }
}

TEST(PackedDIBRead, BottomUpRowsEndAtTheBottom) {
  // 2 x 2, 24 bits, stride 8: stored rows bottom first.
  TBytes d = InfoHeader(2, 2, 24);
  d.raw({1, 2, 3, 4, 5, 6, 0, 0}).raw({7, 8, 9, 10, 11, 12, 0, 0});
  TDIBmp b;
  TMemoryStream s(d.v);
  ReadData(b, s);
  ASSERT_EQ(b.BitCount(), 24);
  EXPECT_EQ(b.ScanLine(1)[0], 1);  // first stored row at the bottom
  EXPECT_EQ(b.ScanLine(0)[0], 7);
  EXPECT_EQ(b.GetPixel(1, 0), 0x0C0B0Au);

  // The same rows stored top-down read unchanged.
  TBytes t = InfoHeader(2, -2, 24);
  t.raw({1, 2, 3, 4, 5, 6, 0, 0}).raw({7, 8, 9, 10, 11, 12, 0, 0});
  TMemoryStream s2(t.v);
  ReadData(b, s2);
  EXPECT_EQ(b.ScanLine(0)[0], 1);
  EXPECT_EQ(b.ScanLine(1)[0], 7);
}

TEST(PackedDIBRead, CoreHeaderWithThreeBytePalette) {
  TBytes d;
  d.u32(12).u16(2).u16(1).u16(1).u16(8);
  for (int i = 0; i < 256; ++i) d.u8(static_cast<uint8_t>(i)).u8(0x10).u8(static_cast<uint8_t>(255 - i));
  d.raw({5, 200, 0, 0});
  TDIBmp b;
  TMemoryStream s(d.v);
  ReadData(b, s);
  ASSERT_EQ(b.BitCount(), 8);
  EXPECT_EQ(b.Palette()[5], 0xFA1005u);
  EXPECT_EQ(b.Palette()[255], 0x0010FFu);
  EXPECT_EQ(b.ScanLine(0)[1], 200);
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(PackedDIBRead, ColorsUsedSmallAndLargePalettes) {
  // Two entries used by an 8-bit bitmap: the rest of the palette stays zero.
  TBytes d = InfoHeader(1, 1, 8, 0, 0, 2);
  d.u32(0x112233).u32(0x445566).raw({1, 0, 0, 0});
  TDIBmp b;
  TMemoryStream s(d.v);
  ReadData(b, s);
  EXPECT_EQ(b.Palette()[1], 0x445566u);
  EXPECT_EQ(b.Palette()[2], 0u);
  EXPECT_EQ(b.ScanLine(0)[0], 1);

  // 300 entries on a 24-bit picture: the extra entries are skipped, the pixels found.
  TBytes big = InfoHeader(1, 1, 24, 0, 0, 300);
  big.fill(300 * 4, 0xEE).raw({0x10, 0x20, 0x30, 0});
  TMemoryStream s2(big.v);
  ReadData(b, s2);
  EXPECT_EQ(b.GetPixel(0, 0) & 0xFFFFFF, 0x302010u);
}

TEST(PackedDIBRead, BitFieldsGiveTheFormat) {
  TBytes d = InfoHeader(2, 1, 16, 3);
  d.u32(0xF800).u32(0x07E0).u32(0x001F).u16(0xFFFF).u16(0x07E0);
  TDIBmp b;
  TMemoryStream s(d.v);
  ReadData(b, s);
  ASSERT_EQ(b.BitCount(), 16);
  EXPECT_EQ(b.Format().GBits, 6);
  EXPECT_EQ(b.Format().RBits, 5);
  EXPECT_EQ(b.Format().GMask, 0x07E0u);
  // Pixels are kept as stored; converting unpacks them with the file's layout.
  b.SetBitCount(24);
  EXPECT_EQ(b.GetPixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(b.GetPixel(1, 0) & 0xFFFFFF, 0x00FF00u);
}

TEST(PackedDIBRead, RunLengthDataIsKeptAndExpandsOnUse) {
  // RLE8, 4 x 2: bottom row = 4 x 7, top row = 2 x 9 then end of bitmap.
  const std::vector<uint8_t> rle = {4, 7, 0, 0, 2, 9, 0, 1};
  TBytes d = InfoHeader(4, 2, 8, 1, static_cast<uint32_t>(rle.size()));
  d.fill(256 * 4, 0);
  d.v.insert(d.v.end(), rle.begin(), rle.end());
  d.fill(10, 0xAB);  // trailing bytes beyond the image size are not consumed
  TDIBmp b;
  TMemoryStream s(d.v);
  ReadData(b, s);
  EXPECT_TRUE(b.Compressed());
  EXPECT_EQ(s.Remaining(), 10);
  // Writing expands: the packed copy reads back as plain pixels.
  TMemoryStream out;
  WriteData(b, out);
  out.Seek(0);
  TDIBmp plain;
  ReadData(plain, out);
  EXPECT_FALSE(plain.Compressed());
  const uint8_t top[4] = {9, 9, 0, 0}, bottom[4] = {7, 7, 7, 7};
  EXPECT_EQ(std::memcmp(plain.ScanLine(0), top, 4), 0);
  EXPECT_EQ(std::memcmp(plain.ScanLine(1), bottom, 4), 0);
}

TEST(PackedDIBRead, CorruptDataIsRefusedAndTheBitmapKept) {
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"header size 41", TBytes().u32(41).fill(40, 0).v},
      {"header size 108", TBytes().u32(108).fill(200, 0).v},
      {"short size", {40, 0}},
      {"short header", TBytes().u32(40).fill(10, 0).v},
      {"bit count 7", InfoHeader(1, 1, 7).fill(4, 0).v},
      {"bit count 0", InfoHeader(1, 1, 0).fill(4, 0).v},
      {"width 0", InfoHeader(0, 1, 24).fill(4, 0).v},
      {"negative width", InfoHeader(-4, 1, 24).fill(16, 0).v},
      {"height 0", InfoHeader(1, 0, 24).v},
      {"most negative height", InfoHeader(1, kMin, 24).fill(4, 0).v},
      {"size past 2 GiB", InfoHeader(0x7FFFFFFF, 0x7FFFFFFF, 32).fill(64, 0).v},
      {"truncated pixels", InfoHeader(4, 4, 32).fill(60, 0).v},
      {"truncated top-down pixels", InfoHeader(4, -4, 32).fill(60, 0).v},
      {"truncated palette", InfoHeader(1, 1, 8).fill(100, 0).v},
      {"huge colours used", InfoHeader(1, 1, 24, 0, 0, 0xFFFFFFFF).fill(64, 0).v},
      {"RLE8 on 24 bits", InfoHeader(1, 1, 24, 1).fill(8, 0).v},
      {"RLE4 on 8 bits", InfoHeader(1, 1, 8, 2).fill(1100, 0).v},
      {"top-down RLE", InfoHeader(1, -1, 8, 1).fill(1100, 0).v},
      {"bit fields on 24 bits", InfoHeader(1, 1, 24, 3).fill(20, 0).v},
      {"JPEG compression", InfoHeader(1, 1, 24, 4).fill(8, 0).v},
      {"missing masks", InfoHeader(1, 1, 16, 3).fill(4, 0).v},
  };
  for (const auto& c : cases) {
    TDIBmp b(2, 3, 32);
    const uint8_t* before = b.PixelArray();
    TMemoryStream s(c.bytes);
    EXPECT_THROW(ReadData(b, s), EInvalidGraphic) << c.what;
    EXPECT_EQ(b.PixelArray(), before) << c.what;
    EXPECT_EQ(b.Width(), 2) << c.what;
  }
}

TEST(PackedDIBStream, FileHeaderChecks) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool valid;
  } cases[] = {
      {"short file header", {'B', 'M', 0, 0}, false},
      {"wrong signature", TBytes().raw({'M', 'B'}).fill(12, 0).v, false},
      {"header only", FileHeader(0).v, true},
  };
  for (const auto& c : cases) {
    TDIBmp b(2, 2, 24);
    TMemoryStream s(c.bytes);
    if (c.valid) {
      // A valid file header followed by nothing reads as an empty bitmap.
      LoadFromStream(b, s);
      EXPECT_TRUE(b.Empty()) << c.what;
    } else {
      EXPECT_THROW(LoadFromStream(b, s), EInvalidGraphic) << c.what;
      EXPECT_EQ(b.Width(), 2);
    }
  }
}

TEST(PackedDIBClipboard, RoundTripAndGarbage) {
  TDIBmp src(5, 4, 32);
  FillRandom(src, 7);
  const std::vector<uint8_t> packed = SaveToClipboardFormat(src);
  EXPECT_EQ(packed.size(), 40u + 5 * 4 * 4);
  bool unlocked = false;
  {
    TGlobalMemoryStream s(packed.data(), packed.size(), [&] { unlocked = true; });
    TDIBmp back;
    ReadData(back, s);
    EXPECT_TRUE(SamePixels(src, back));
  }
  EXPECT_TRUE(unlocked);
  TDIBmp b;
  EXPECT_TRUE(LoadFromClipboardFormat(b, packed.data(), packed.size()));
  EXPECT_TRUE(SamePixels(src, b));
  const uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(LoadFromClipboardFormat(b, garbage, sizeof garbage));
  EXPECT_TRUE(SamePixels(src, b));
}

TEST(BitmapFiles, BmpFileRoundTripAndErrors) {
  const std::string dir = ::testing::TempDir();
  TDIBmp src(9, 7, 24);
  FillRandom(src, 3);
  const std::string name = dir + "capyra_roundtrip.Bmp";
  ASSERT_TRUE(SaveToFile(src, name));
  TDIBmp back;
  ASSERT_TRUE(LoadFromFile(back, name));
  EXPECT_TRUE(SamePixels(src, back));

  // A corrupt file gives false and keeps the bitmap.
  {
    TFileStream f(name, TFileStream::fmCreate);
    f.WriteBuffer("BMxxxxxxxxxxxxxxxxxx", 20);
  }
  EXPECT_FALSE(LoadFromFile(back, name));
  EXPECT_TRUE(SamePixels(src, back));
  EXPECT_FALSE(LoadFromFile(back, dir + "does-not-exist.bmp"));
  EXPECT_FALSE(LoadFromFile(back, dir));
  EXPECT_FALSE(LoadFromFile(back, dir + "picture.gif"));
  EXPECT_FALSE(SaveToFile(src, dir + "no-such-folder/x.bmp"));
  std::remove(name.c_str());
}

}  // namespace
}  // namespace capyra
