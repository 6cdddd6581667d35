#pragma once
// What the running program copies (the capture, the colour samples) goes to the clipboard
// of the desktop it runs on: through Qt on X11; on Wayland through a thread that owns the
// clipboard with wlr-data-control where the compositor offers it, so that it stays
// pasteable whichever window has the focus, else through Qt, which needs one of the
// program's windows to have the focus.
#include <string>

#include "gfx/DIBmp.h"

namespace capyra {

// Flat: the 24-bit capture; offered as image/png and image/bmp.
void PutPictureOnClipboard(const TDIB& flat);
// UTF-8 text.
void PutTextOnClipboard(const std::string& text);

}  // namespace capyra
