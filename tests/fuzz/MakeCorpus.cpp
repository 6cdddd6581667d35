// Writes a small starting corpus of valid files for the reader fuzz targets:
//   capyra_fuzz_corpus <folder>   -> <folder>/{bmp,dib,png,tga}/...
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/files/FileStream.h"
#include "gfx/files/PackedDIB.h"
#include "gfx/files/PngFile.h"
#include "gfx/files/TgaFile.h"
#include "tests/fuzz/TinyFont.h"

using namespace capyra;

namespace {

bool WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  TFileStream f(name, TFileStream::fmCreate);
  return f.IsOpen() && f.Write(bytes.data(), bytes.size()) == bytes.size() && f.Close();
}

void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// A picture with some structure: gradients and a diagonal.
void Paint(TDIB& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.WidthBytes(); ++x) b.PixelArray()[y * b.WidthBytes() + x] = static_cast<uint8_t>(x * 17 + y * 29 + (x == y ? 128 : 0));
  if (b.BitCount() <= 8) {
    TDIBSharedImage::TPalette pal{};
    for (int i = 0; i < 256; ++i) pal[i] = static_cast<uint32_t>(i * 0x030507) & 0xFFFFFF;
    b.SetColorTable(pal);
  }
}

std::vector<uint8_t> InfoHeader(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t imageSize) {
  std::vector<uint8_t> v;
  Put32(v, 40);
  Put32(v, static_cast<uint32_t>(w));
  Put32(v, static_cast<uint32_t>(h));
  Put16(v, 1);
  Put16(v, bits);
  Put32(v, compression);
  Put32(v, imageSize);
  for (int i = 0; i < 4; ++i) Put32(v, 0);
  return v;
}

// Packed bitmaps in the forms other programs write: bottom-up, core header, run-length,
// bit fields.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ForeignPacked() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  {
    auto v = InfoHeader(3, 2, 24, 0, 0);
    for (int i = 0; i < 2 * 12; ++i) v.push_back(static_cast<uint8_t>(i * 11));
    out.push_back({"bottom-up-24", v});
  }
  {
    std::vector<uint8_t> v;
    Put32(v, 12);
    Put16(v, 4);
    Put16(v, 2);
    Put16(v, 1);
    Put16(v, 8);
    for (int i = 0; i < 256; ++i) v.insert(v.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    v.insert(v.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    out.push_back({"core-8", v});
  }
  {
    const std::vector<uint8_t> rle = {4, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 0, 2, 1, 1, 9, 0, 1};
    auto v = InfoHeader(5, 3, 8, 1, static_cast<uint32_t>(rle.size()));
    for (int i = 0; i < 256; ++i) Put32(v, static_cast<uint32_t>(i) * 0x010101u);
    v.insert(v.end(), rle.begin(), rle.end());
    out.push_back({"rle8", v});
  }
  {
    const std::vector<uint8_t> rle = {5, 0x12, 0, 0, 0, 3, 0xAB, 0xC0, 0, 1};
    auto v = InfoHeader(6, 2, 4, 2, static_cast<uint32_t>(rle.size()));
    for (int i = 0; i < 16; ++i) Put32(v, static_cast<uint32_t>(i) * 0x111111u);
    v.insert(v.end(), rle.begin(), rle.end());
    out.push_back({"rle4", v});
  }
  {
    auto v = InfoHeader(2, -2, 16, 3, 8);
    Put32(v, 0xF800);
    Put32(v, 0x07E0);
    Put32(v, 0x001F);
    for (uint16_t p : {0xF800, 0x07E0, 0x001F, 0xFFFF}) Put16(v, p);
    out.push_back({"bitfields-565", v});
  }
  return out;
}

std::vector<uint8_t> MakePng(int w, int h, int colorType, int depth, bool interlace) {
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
    png_color pal[4] = {{10, 20, 30}, {200, 100, 50}, {0, 255, 0}, {255, 255, 255}};
    png_set_PLTE(png, info, pal, 4);
    png_byte alpha[2] = {0, 128};
    png_set_tRNS(png, info, alpha, 2, nullptr);
  }
  png_set_pHYs(png, info, 5906, 5906, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<uint8_t> row(rowBytes);
  const int passes = interlace ? png_set_interlace_handling(png) : 1;
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < h; ++y) {
      for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(i * 37 + y * 91);
      png_write_row(png, row.data());
    }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> MakeTga(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint8_t descriptor, uint8_t idLength) {
  std::vector<uint8_t> v(18, 0);
  v[0] = idLength;
  v[2] = type;
  v[12] = static_cast<uint8_t>(w);
  v[13] = static_cast<uint8_t>(w >> 8);
  v[14] = static_cast<uint8_t>(h);
  v[15] = static_cast<uint8_t>(h >> 8);
  v[16] = depth;
  v[17] = descriptor;
  v.insert(v.end(), idLength, 'c');
  const int bpp = depth == 15 ? 2 : depth / 8;
  if (type == 2) {
    for (int i = 0; i < w * h * bpp; ++i) v.push_back(static_cast<uint8_t>(i * 7));
  } else {
    // Alternate runs and raw packets.
    int left = w * h;
    for (int k = 0; left > 0; ++k) {
      const int n = std::min(left, 3 + k % 4);
      v.push_back(static_cast<uint8_t>((k % 2 ? 0x80 : 0) | (n - 1)));
      const int stored = k % 2 ? 1 : n;
      for (int i = 0; i < stored * bpp; ++i) v.push_back(static_cast<uint8_t>(k * 40 + i));
      left -= n;
    }
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  for (const char* sub : {"", "/bmp", "/dib", "/png", "/tga", "/text", "/font"}) mkdir((root + sub).c_str(), 0755);
  bool ok = true;

  for (int bits : {1, 4, 8, 16, 24, 32}) {
    TDIBmp b(7, 5, bits);
    Paint(b);
    TMemoryStream bmp, dib;
    SaveToStream(b, bmp);
    WriteData(b, dib);
    const std::string name = "/top-down-" + std::to_string(bits);
    ok &= WriteFile(root + "/bmp" + name + ".bmp", bmp.Data());
    ok &= WriteFile(root + "/dib" + name + ".dib", dib.Data());
  }
  for (const auto& [name, packed] : ForeignPacked()) {
    std::vector<uint8_t> file = {'B', 'M'};
    Put32(file, static_cast<uint32_t>(14 + packed.size()));
    Put32(file, 0);
    Put32(file, 0);
    file.insert(file.end(), packed.begin(), packed.end());
    ok &= WriteFile(root + "/bmp/" + name + ".bmp", file);
    ok &= WriteFile(root + "/dib/" + name + ".dib", packed);
  }

  TDIBmp rgb(6, 4, 24);
  Paint(rgb);
  ok &= SavePngFile(rgb, root + "/png/rgb.png");
  struct {
    const char* name;
    int type, depth;
    bool interlace;
  } pngs[] = {{"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},     {"rgba-interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
              {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},  {"palette", PNG_COLOR_TYPE_PALETTE, 2, false},
              {"grey1", PNG_COLOR_TYPE_GRAY, 1, false},         {"grey-alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false}};
  for (const auto& p : pngs) ok &= WriteFile(root + "/png/" + p.name + ".png", MakePng(5, 4, p.type, p.depth, p.interlace));

  ok &= WriteFile(root + "/tga/rgb24.tga", MakeTga(2, 5, 3, 24, 0, 0));
  ok &= WriteFile(root + "/tga/rgba32-top.tga", MakeTga(2, 4, 4, 32, 0x28, 3));
  ok &= WriteFile(root + "/tga/rgb15.tga", MakeTga(2, 3, 2, 15, 0, 0));
  ok &= WriteFile(root + "/tga/rle32.tga", MakeTga(10, 6, 5, 32, 0x08, 0));
  ok &= WriteFile(root + "/tga/rle24.tga", MakeTga(10, 9, 2, 24, 0x20, 2));

  if (!ok) {
    std::fprintf(stderr, "could not write the corpus into %s\n", root.c_str());
    return 1;
  }
  // Every file written here is valid: its reader must accept it.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().string(), ext = entry.path().extension().string();
    std::string data;
    TDIBmp b;
    bool read = ReadWholeFile(name, data);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    if (read && ext == ".png") read = ReadPng(b, bytes, data.size());
    if (read && ext == ".tga") read = ReadTga(b, bytes, data.size());
    if (read && ext == ".dib") read = LoadFromClipboardFormat(b, bytes, data.size());
    if (read && ext == ".bmp") {
      TGlobalMemoryStream s(bytes, data.size());
      try {
        LoadFromStream(b, s);
      } catch (const std::exception&) {
        read = false;
      }
    }
    if (!read || b.Empty()) {
      std::fprintf(stderr, "valid file refused by its reader: %s\n", name.c_str());
      ok = false;
    }
  }
  // Text calls: flags, alpha, colour, rectangle, font choice and style, then UTF-16 text.
  struct TTextCase {
    const char* name;
    uint32_t flags;
    uint32_t style;
    std::u16string text;
  };
  const TTextCase texts[] = {
      {"plain", 0, 0x0B00, u"Hello, World"},
      {"wrapped", 0x400 | 0x2000, 0x0C00, u"A long line of words that must wrap somewhere"},
      {"ellipsis", 0xC0 | 2, 0x0E01, u"&File name that is far too long.png"},
      {"escapes", 0x8 | 0x100000, 0x1000, u"\uE402red\uE580half\uE4FF\t\r\x02tab"},
      {"surrogates", 0x20000 | 0x800, 0x0F00, std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00) + u"\U0001F600"},
  };
  for (const TTextCase& t : texts) {
    std::vector<uint8_t> v;
    Put32(v, t.flags);
    v.push_back(200);                     // alpha
    Put32(v, 0xFF204080);                 // colour
    for (int c : {2, 0, 1, 0, 36, 0, 20, 0}) v.push_back(static_cast<uint8_t>(c));  // rectangle
    Put32(v, t.style);
    for (int c : {16, 0, 16, 8, 32}) v.push_back(static_cast<uint8_t>(c));  // weight .. y spacing
    for (char16_t c : t.text) Put16(v, c);
    ok &= WriteFile(root + "/text/" + t.name, v);
  }
  // Font files: a tiny complete one, and the start of a real one.
  ok &= WriteFile(root + "/font/tiny.ttf", fuzz::TinyTrueTypeFont());
  {
    std::vector<uint8_t> real(65536);
    if (FILE* f = std::fopen(CAPYRA_DEJAVU_SANS, "rb")) {
      real.resize(std::fread(real.data(), 1, real.size(), f));
      std::fclose(f);
      ok &= WriteFile(root + "/font/dejavu-start.ttf", real);
    }
  }
  return ok ? 0 : 1;
}
