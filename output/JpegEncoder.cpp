#include "output/JpegEncoder.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace capyra {

namespace {

struct TJpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  // The codec's default handler would end the process; return to the caller instead.
  std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->jump, 1);
}

void NoJpegMessage(j_common_ptr) {}

}  // namespace

bool EncodeJpeg(const TDIB& image, int quality, std::string& out) {
  if (image.Empty() || (image.BitCount() != 24 && image.BitCount() != 32)) return false;
  // Everything that changes after setjmp lives outside this frame, so it keeps its value
  // when the codec jumps back.
  struct TState {
    jpeg_compress_struct cinfo{};
    TJpegError err{};
    unsigned char* data = nullptr;
    unsigned long size = 0;
    std::vector<JSAMPROW> rows;
  };
  const auto state = std::make_unique<TState>();
  jpeg_compress_struct& cinfo = state->cinfo;
  cinfo.err = jpeg_std_error(&state->err.mgr);
  state->err.mgr.error_exit = OnJpegError;
  state->err.mgr.output_message = NoJpegMessage;
  if (setjmp(state->err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(state->data);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &state->data, &state->size);
  cinfo.image_width = static_cast<JDIMENSION>(image.Width());
  cinfo.image_height = static_cast<JDIMENSION>(image.Height());
  // The rows go in as stored: the codec reads B, G, R (, pad) itself.
  cinfo.input_components = image.BitCount() / 8;
  cinfo.in_color_space = image.BitCount() == 24 ? JCS_EXT_BGR : JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, std::clamp(quality, kJpegQualityMin, kJpegQualityMax), TRUE);
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  state->rows.resize(static_cast<size_t>(image.Height()));
  for (int32_t y = 0; y < image.Height(); ++y) state->rows[static_cast<size_t>(y)] = image.ScanLine(y);
  while (cinfo.next_scanline < cinfo.image_height)
    jpeg_write_scanlines(&cinfo, state->rows.data() + cinfo.next_scanline, cinfo.image_height - cinfo.next_scanline);
  jpeg_finish_compress(&cinfo);
  out.append(reinterpret_cast<const char*>(state->data), state->size);
  jpeg_destroy_compress(&cinfo);
  std::free(state->data);
  return true;
}

}  // namespace capyra
