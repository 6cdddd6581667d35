// Draws the overlay's mascot and writes it as a PNG strip (one 183 x 224 frame, straight
// alpha as PNG stores it; reading premultiplies it again).
//   capyra_mascot <output.png>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/ops/PixelOps.h"
#include "tools/mascot/MascotArt.h"

using namespace capyra;

namespace {
bool WriteRgbaPng(const TDIB& b, const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, b.Width(), b.Height(), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(png, info, 3780, 3780, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  png_set_bgr(png);
  for (int y = 0; y < b.Height(); ++y) png_write_row(png, b.PixelArray() + y * b.WidthBytes());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
    return 2;
  }
  TDIBmp mascot;
  DrawMascot(mascot);
  Unpremultiply(mascot, mascot.BoundsRect());
  // Written beside the target and renamed, so a failed run never leaves half a file.
  const std::string target = argv[1], temporary = target + ".tmp";
  if (!WriteRgbaPng(mascot, temporary) || std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    std::fprintf(stderr, "could not write %s\n", target.c_str());
    return 1;
  }
  return 0;
}
