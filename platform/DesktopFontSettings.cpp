/*
 * Works out font smoothing in layers, each step taking the previous result as its base. It starts
 * from TFontSmoothing's own defaults, then applies fontconfig's default rgba and antialias, then
 * the Xft.* lines of the root window's RESOURCE_MANAGER property, so the X resources win over
 * fontconfig. Fontconfig's values and the X resources both go through ApplyRgba.
 */
#include "platform/DesktopFontSettings.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace capyra {

namespace {

// Also drops a trailing carriage return, so lines ending in CRLF compare like plain ones.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// ASCII only: bytes outside A–Z are kept, which makes name and value matching case-insensitive.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Horizontal sub-pixels only: vertical layouts and "none" are smoothed in greyscale.
void ApplyRgba(TFontSmoothing& s, std::string_view value) {
  const std::string v = Lower(value);
  if (v == "rgb") {
    s.Greyscale = false;
    s.Bgr = false;
  } else if (v == "bgr") {
    s.Greyscale = false;
    s.Bgr = true;
  } else if (v == "none" || v == "vrgb" || v == "vbgr") {
    s.Greyscale = true;
  }
}

// An unknown word such as "maybe" returns false and leaves out untouched.
bool ParseBool(std::string_view value, bool& out) {
  const std::string v = Lower(value);
  if (v == "1" || v == "true" || v == "on" || v == "yes") out = true;
  else if (v == "0" || v == "false" || v == "off" || v == "no") out = false;
  else return false;
  return true;
}

}  // namespace

TFontSmoothing ApplyXftResources(std::string_view resources, TFontSmoothing base) {
  bool antialias = true;
  bool antialiasSet = false;
  while (!resources.empty()) {
    const size_t end = resources.find('\n');
    std::string_view line = resources.substr(0, end);
    // A last line with no newline is taken whole, because npos clears the rest.
    resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = Lower(Trim(line.substr(0, colon)));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (name == "xft.rgba") {
      ApplyRgba(base, value);
    } else if (name == "xft.antialias") {
      // A later unparseable value cannot clear an earlier valid one; the last valid value wins.
      antialiasSet |= ParseBool(value, antialias);
    } else if (name == "xft.gamma") {
      const std::string v(value);
      char* rest = nullptr;
      const double g = std::strtod(v.c_str(), &rest);
      // The whole value must parse: "2.2" passes, while "2.2x" and an empty value are ignored.
      if (rest && rest != v.c_str() && *rest == '\0') base.Gamma = ClampFontGamma(g);
    }
  }
  // Without smoothing the desktop draws whole pixels: no coloured fringes either.
  if (antialiasSet && !antialias) base.Greyscale = true;
  return base;
}

TFontSmoothing ApplyFontconfigDefaults(TFontSmoothing base) {
  FcConfig* config = FcInitLoadConfig();
  // If no configuration loads, base comes back unchanged.
  if (!config) return base;
  if (FcPattern* p = FcPatternCreate()) {
    FcConfigSubstitute(config, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    int rgba = FC_RGBA_UNKNOWN;
    if (FcPatternGetInteger(p, FC_RGBA, 0, &rgba) == FcResultMatch) {
      switch (rgba) {
        case FC_RGBA_RGB: ApplyRgba(base, "rgb"); break;
        case FC_RGBA_BGR: ApplyRgba(base, "bgr"); break;
        case FC_RGBA_NONE: ApplyRgba(base, "none"); break;
        case FC_RGBA_VRGB:
        // Both vertical layouts become greyscale.
        case FC_RGBA_VBGR: ApplyRgba(base, "vrgb"); break;
        default: break;
      }
    }
    FcBool antialias = FcTrue;
    if (FcPatternGetBool(p, FC_ANTIALIAS, 0, &antialias) == FcResultMatch && !antialias) base.Greyscale = true;
    FcPatternDestroy(p);
  }
  FcConfigDestroy(config);
  return base;
}

TFontSmoothing ReadDesktopFontSmoothing(xcb_connection_t* c, xcb_window_t root) {
  TFontSmoothing s = ApplyFontconfigDefaults(TFontSmoothing{});
  // With no connection or root window, the fontconfig result stands alone.
  if (!c || !root) return s;
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 20);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                        &std::free);
  // Only an 8-bit format reads as text; a missing property ends here too.
  if (!reply || reply->format != 8) return s;
  const int length = xcb_get_property_value_length(reply.get());
  if (length <= 0) return s;
  return ApplyXftResources(
      std::string_view(static_cast<const char*>(xcb_get_property_value(reply.get())), static_cast<size_t>(length)), s);
}

}  // namespace capyra
