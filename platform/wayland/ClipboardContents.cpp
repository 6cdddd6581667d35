/*
 * Builds clipboard offers whose bytes are made only when a type is asked for. A picture stays flat
 * until the first request encodes it to PNG once; the flat copy is then cleared, and a BMP is
 * converted from that PNG on each request. Text is shared as one UTF-8 string under every text
 * type offered.
 */
#include "platform/wayland/ClipboardContents.h"

#include "output/ClipboardPicture.h"

namespace capyra {

namespace {

// The picture until its PNG bytes exist, then only those.
struct TPictureBytes {
  TDIB Flat;
  std::shared_ptr<const std::string> Png;
  bool Failed = false;

  std::shared_ptr<const std::string> PngBytes() {
    // A failed encoding is remembered so it is not tried again; every later request then gets
    // null.
    if (!Png && !Failed) {
      auto png = std::make_shared<std::string>();
      if (EncodeClipboardPng(Flat, *png)) {
        Png = std::move(png);
        Flat.Clear();
      } else {
        Failed = true;
      }
    }
    return Png;
  }
};

}  // namespace

TClipboardContents PictureContents(const TDIB& flat) {
  auto picture = std::make_shared<TPictureBytes>();
  picture->Flat.Assign(&flat);
  TClipboardContents c;
  c.MimeTypes = {"image/png", "image/bmp"};
  // The lambda shares ownership of the picture, so it lives as long as any copy of the contents
  // does.
  c.Bytes = [picture](const std::string& mimeType) -> std::shared_ptr<const std::string> {
    if (mimeType != "image/png" && mimeType != "image/bmp") return nullptr;
    std::shared_ptr<const std::string> png = picture->PngBytes();
    if (!png || mimeType == "image/png") return png;
    // A bitmap is asked for rarely and once: made each time rather than kept beside the PNG.
    auto bmp = std::make_shared<std::string>();
    if (!ClipboardBmpFromPng(*png, *bmp)) return nullptr;
    return bmp;
  };
  return c;
}

TClipboardContents TextContents(const std::string& utf8) {
  auto text = std::make_shared<const std::string>(utf8);
  TClipboardContents c;
  c.MimeTypes = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT", "STRING"};
  c.Bytes = [text, types = c.MimeTypes](const std::string& mimeType) -> std::shared_ptr<const std::string> {
    for (const std::string& t : types) {
      if (t == mimeType) return text;
    }
    return nullptr;
  };
  return c;
}

}  // namespace capyra
