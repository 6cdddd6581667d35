#pragma once
// The desktop's font smoothing settings for the text engine: the X resources (Xft.rgba,
// Xft.antialias, Xft.gamma), where the desktop sets none of them fontconfig's defaults for
// rgba and antialias, and without either the engine's own defaults.
#include <xcb/xcb.h>

#include <string_view>

#include "text/QuickFontGamma.h"

namespace capyra {

// Applies the Xft.* lines of an X resource database text to Base.
TFontSmoothing ApplyXftResources(std::string_view resources, TFontSmoothing base);
// Applies fontconfig's default rgba and antialias choices to Base.
TFontSmoothing ApplyFontconfigDefaults(TFontSmoothing base);
// Everything together, reading the resources from the root window's RESOURCE_MANAGER.
TFontSmoothing ReadDesktopFontSmoothing(xcb_connection_t* c, xcb_window_t root);

}  // namespace capyra
