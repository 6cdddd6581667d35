#include "util/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace capyra {

namespace {

constexpr double kLongestDelaySeconds = 3600;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool ParseInt(const std::string& s, int32_t& v) {
  const char* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, v);
  return r.ec == std::errc() && r.ptr == end;
}

bool ParseRegion(const std::string& s, TScreenRegion& r) {
  int32_t v[4];
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = i < 3 ? s.find(',', at) : s.size();
    if (comma == std::string::npos || !ParseInt(s.substr(at, comma - at), v[i])) return false;
    at = comma + 1;
  }
  if (v[2] <= 0 || v[3] <= 0) return false;
  r = TScreenRegion{v[0], v[1], v[2], v[3]};
  return true;
}

bool ParseSeconds(const std::string& s, double& v) {
  if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(v) && v <= kLongestDelaySeconds;
}

TCommandLine Only(TStartKind kind) {
  TCommandLine c;
  c.Kind = kind;
  return c;
}

TCommandLine Bad(std::string error) {
  TCommandLine c;
  c.Kind = TStartKind::BadUsage;
  c.Error = std::move(error);
  return c;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine c;
  bool tray = false, full = false;
  bool shotOption = false;  // an option that only --full takes
  int requests = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The value of "--name=value" or of the next argument.
    auto value = [&](const std::string& name, std::string& out) {
      if (a.size() > name.size() && a.compare(0, name.size() + 1, name + "=") == 0) {
        out = a.substr(name.size() + 1);
        return true;
      }
      if (a != name) return false;
      if (i + 1 >= args.size()) {
        out.clear();
        c.Error = name + " needs a value";
        return true;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (Lower(a) == "/tray") {
      tray = true;
    } else if (a == "--help" || a == "-h") {
      return Only(TStartKind::Help);
    } else if (a == "--version") {
      return Only(TStartKind::Version);
    } else if (a == "--capture" || a == "--capture-window" || a == "--capture-zoom") {
      ++requests;
      c.Request = a == "--capture" ? TCaptureRequest::Screen
                  : a == "--capture-window" ? TCaptureRequest::Window
                                            : TCaptureRequest::Zoom;
    } else if (a == "--full") {
      full = true;
    } else if (a == "--window") {
      c.Shot.Window = shotOption = true;
    } else if (a == "--pointer" || a == "--no-pointer") {
      c.Shot.Pointer = a == "--pointer" ? 1 : 0;
      shotOption = true;
    } else if (a == "--clipboard") {
      c.Shot.Clipboard = shotOption = true;
    } else if (value("--region", v)) {
      if (!c.Error.empty()) return Bad(c.Error);
      if (!ParseRegion(v, c.Shot.Region)) return Bad("--region takes X,Y,W,H in pixels, W and H above 0: '" + v + "'");
      c.Shot.HasRegion = shotOption = true;
    } else if (value("--delay", v)) {
      if (!c.Error.empty()) return Bad(c.Error);
      if (!ParseSeconds(v, c.Shot.DelaySeconds)) return Bad("--delay takes seconds from 0 to 3600: '" + v + "'");
      shotOption = true;
    } else if (value("-o", v) || value("--output", v)) {
      if (!c.Error.empty()) return Bad(c.Error);
      if (v.empty()) return Bad("-o needs a file name");
      c.Shot.OutputFile = v;
      shotOption = true;
    } else if (!a.empty() && a[0] == '-') {
      return Bad("unknown option '" + a + "'");
    }
    // Other words are left alone, as a plain start always has.
  }
  if (requests > 1) return Bad("ask for one capture at a time");
  if (requests == 1) {
    if (full || shotOption || tray) return Bad("--capture, --capture-window and --capture-zoom take no other options");
    c.Kind = TStartKind::HandOver;
    return c;
  }
  if (full) {
    if (tray) return Bad("--full and /Tray do not go together");
    if (c.Shot.OutputFile.empty() == !c.Shot.Clipboard)
      return Bad("--full writes to a file (-o FILE) or to the clipboard (--clipboard), one of the two");
    if (c.Shot.Window && c.Shot.HasRegion) return Bad("--window and --region do not go together");
    c.Kind = TStartKind::OneShot;
    return c;
  }
  if (shotOption) return Bad("--window, --region, --delay, --pointer, --no-pointer, -o and --clipboard go with --full");
  c.Kind = tray ? TStartKind::Tray : TStartKind::Plain;
  return c;
}

std::string UsageText() {
  return "Usage: capyra [/Tray]\n"
         "       capyra --capture | --capture-window | --capture-zoom\n"
         "       capyra --full [--window | --region X,Y,W,H] [--delay S] [--pointer | --no-pointer]\n"
         "              (-o FILE | --clipboard)\n"
         "\n"
         "Without options a capture opens at once; /Tray starts with only the tray icon.\n"
         "\n"
         "  --capture           capture as Print Screen does (the whole screen)\n"
         "  --capture-window    capture the window in front, as Alt+Print Screen does\n"
         "  --capture-zoom      open the capture already zoomed, as Ctrl+Print Screen does\n"
         "                      These hand the request to the running Capyra, or start one.\n"
         "  --full              take one picture without the overlay and end\n"
         "  --window            only the window in front\n"
         "  --region X,Y,W,H    only that rectangle of the screen, in pixels\n"
         "  --delay S           wait S seconds first\n"
         "  --pointer           draw the mouse pointer in (--no-pointer: leave it out;\n"
         "                      by default as in the settings)\n"
         "  -o FILE             write FILE: PNG, JPEG or BMP by its extension\n"
         "  --clipboard         put the picture on the clipboard\n"
         "  --help              show this text\n"
         "  --version           show the version\n"
         "\n"
         "Exit status: 0 done, 1 failed, 2 bad usage.\n";
}

}  // namespace capyra
