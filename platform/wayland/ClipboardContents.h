#pragma once
// What a clipboard owner offers: the types it names and, for each, the bytes a reader
// gets. The bytes are made when a reader first asks, so that a picture nobody pastes is
// never encoded, and the same bytes serve every later reader.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/DIBmp.h"

namespace capyra {

struct TClipboardContents {
  std::vector<std::string> MimeTypes;  // in the order readers are told them
  // The bytes for one of MimeTypes; null for a type not offered or bytes that cannot be made.
  std::function<std::shared_ptr<const std::string>(const std::string& mimeType)> Bytes;
};

// The picture as the X11 clipboard offers it: image/png and image/bmp of the flat (24-bit)
// picture. Its pixels are shared, not copied, and let go once the PNG bytes are made.
TClipboardContents PictureContents(const TDIB& flat);

// UTF-8 text (the colour samples) under the names text readers ask for: the MIME types
// and the X11 selection targets that Wayland clipboard tools offer as well.
TClipboardContents TextContents(const std::string& utf8);

}  // namespace capyra
