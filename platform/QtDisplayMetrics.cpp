#include "platform/QtDisplayMetrics.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/XConnection.h"
#include "ui/QuickDispMetrics.h"
#include "ui/WPForm.h"

namespace capyra {

std::optional<int> XftDpiFromResources(const std::string& resources) {
  std::istringstream lines(resources);
  std::string line;
  std::optional<int> dpi;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    if (name != "Xft.dpi" && name != "*Xft.dpi") continue;
    const std::string value = line.substr(colon + 1);
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || !std::isfinite(v) || v < 24 || v > 1200) continue;
    dpi = static_cast<int>(std::lround(v));  // the last setting wins, as in the resource database
  }
  return dpi;
}

namespace {
std::string ResourceManagerText() {
  xcb_connection_t* c = QtXcbConnection();
  if (!c) return {};
  auto* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, QtRootWindow(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16), nullptr);
  if (!r) return {};
  std::string text(static_cast<const char*>(xcb_get_property_value(r)),
                   static_cast<size_t>(xcb_get_property_value_length(r)));
  std::free(r);
  return text;
}
}  // namespace

int ConfigureDisplayMetricsFromDesktop() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  int dpi = 96;
  if (const std::optional<int> xft = XftDpiFromResources(ResourceManagerText())) {
    dpi = *xft;
  } else if (screen && screen->physicalSize().height() > 0) {
    // Qt takes the primary monitor's millimetres from RandR.
    dpi = static_cast<int>(std::lround(screen->physicalDotsPerInchY()));
  }
  const int height = screen ? static_cast<int>(std::lround(screen->virtualGeometry().height() *
                                                          screen->devicePixelRatio()))
                            : 0;
  ConfigureDispMetrics(dpi, height);
  return dpi;
}

void ConfigureDesktopWorkAreaFromScreens() {
  QRect desktop;
  for (const QScreen* s : QGuiApplication::screens()) desktop |= s->availableGeometry();
  if (desktop.isEmpty()) return;
  DesktopWorkArea = TRect{desktop.left(), desktop.top(), desktop.left() + desktop.width(), desktop.top() + desktop.height()};
}

}  // namespace capyra
