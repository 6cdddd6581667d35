// Our PNG writer and its deflate for filtered rows on pictures made from the input: the
// raw stream must inflate (zlib) to the input bytes, and the file must read back (libpng)
// to the picture's pixels, as RGB or, with see-through pixels, RGBA.
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/DIBmp.h"
#include "output/PngEncoder.h"
#include "output/ResidueDeflate.h"

namespace {

void CheckRawStream(const uint8_t* data, size_t size, int minMatch) {
  capyra::TResidueDeflateOptions options;
  options.MinMatch = minMatch;
  std::vector<uint8_t> stream;
  capyra::DeflateResidues(data, size, true, stream, options);
  std::vector<uint8_t> back(size + 1);
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) std::abort();
  z.next_in = stream.data();
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = back.data();
  z.avail_out = static_cast<uInt>(back.size());
  const int status = inflate(&z, Z_FINISH);
  if (status != Z_STREAM_END || z.avail_in != 0 || z.total_out != size || (size && std::memcmp(back.data(), data, size)))
    std::abort();
  inflateEnd(&z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace capyra;
  CheckRawStream(data, size, size ? 4 + data[0] % 5 : 5);
  if (size < 4) return 0;
  // The picture: size and kind from the first bytes, pixels from the rest, repeated so
  // that short inputs still make long runs and copies.
  const int32_t w = 1 + data[0] % 97, h = 1 + data[1] % 61;
  const bool alpha = data[2] & 1;
  const uint8_t* pixels = data + 3;
  const size_t count = size - 3;
  TDIB b(w, h, alpha ? 32 : 24);
  size_t at = 0;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int32_t x = 0; x < w * b.PixelSize(); ++x) row[x] = pixels[at++ % count];
    // Alpha only 0 or 255, and no colour where it is 0, so that the read back is exact.
    if (alpha)
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* p = row + x * 4;
        p[3] = p[3] & 1 ? 255 : 0;
        if (!p[3]) p[0] = p[1] = p[2] = 0;
      }
  }
  std::string file;
  if (!EncodePng(b, alpha ? TPngAlpha::Unpremultiplied : TPngAlpha::None, kPngFileLevel, file)) std::abort();
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, file.data(), file.size())) std::abort();
  img.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  std::vector<uint8_t> back(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, back.data(), 0, nullptr)) std::abort();
  if (static_cast<int32_t>(img.width) != w || static_cast<int32_t>(img.height) != h) std::abort();
  const size_t rowBytes = static_cast<size_t>(w) * b.PixelSize();
  for (int32_t y = 0; y < h; ++y)
    if (std::memcmp(back.data() + rowBytes * static_cast<size_t>(y), b.ScanLine(y), rowBytes)) std::abort();
  return 0;
}
