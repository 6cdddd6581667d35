/*
 * Turns a capture into PNG, JPEG or BMP bytes and writes them through an atomic replace. PNG
 * starts from the 32-bit capture and the other two from the flat picture, and each image is
 * prepared (scaled and stamped) before it is encoded.
 */
#include "output/CaptureFile.h"

#include <new>

#include "gfx/files/PackedDIB.h"
#include "gfx/files/Streams.h"
#include "gfx/ops/PixelOps.h"
#include "output/ExportFormats.h"
#include "output/JpegEncoder.h"
#include "output/PngEncoder.h"
#include "util/AtomicFile.h"

namespace capyra {

bool EncodeCapture(const TDIB& capture, const TDIB& flat, TExportFormat format, const TExportOptions& options,
                   std::u16string_view comment, std::string& bytes) {
  try {
    switch (format) {
      case TExportFormat::Png: {
        const TExportImage image = PrepareExportImage(capture, options, comment);
        // An opaque picture (a whole screen, a rectangle) gains nothing from an alpha
        // channel but a quarter more bytes to compress and store.
        const bool alpha = options.TransparentPng && !IsOpaque(image.Image());
        return EncodePng(image.Image(), alpha ? TPngAlpha::Unpremultiplied : TPngAlpha::None, kPngFileLevel, bytes);
      }
      case TExportFormat::Jpg: {
        const TExportImage image = PrepareExportImage(flat, options, comment);
        return EncodeJpeg(image.Image(), options.JpegQuality, bytes);
      }
      case TExportFormat::Bmp: {
        const TExportImage image = PrepareExportImage(flat, options, comment);
        // An empty prepared image yields false before anything is appended.
        if (image.Image().Empty()) return false;
        TMemoryStream stream;
        SaveToStream(image.Image(), stream);
        const std::vector<uint8_t>& data = stream.Data();
        // The data is appended, so anything already in bytes stays in front of it. SaveCapture
        // passes an empty string.
        bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
        return true;
      }
      default: return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const EStreamError&) {
    return false;
  }
}

bool WriteCaptureFile(const std::string& path, std::string_view bytes) {
  // 0644: the owner reads and writes, everyone else reads.
  return WriteFileAtomically(path, bytes, 0644);
}

}  // namespace capyra
