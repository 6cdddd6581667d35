#pragma once
// The desktop's resolution for the display metrics: the Xft.dpi resource, else the
// physical size of the primary monitor as RandR reports it, else 96.
#include <optional>
#include <string>

namespace capyra {

// Xft.dpi from the text of the RESOURCE_MANAGER property; none when absent or unusable.
std::optional<int> XftDpiFromResources(const std::string& resources);

// Reads the resolution and configures the display metrics once (program start-up).
int ConfigureDisplayMetricsFromDesktop();

// Sets the framework's desktop bounds (DesktopWorkArea) to the union of the screens' work
// areas, once at start-up; keeps the default when Qt knows no screen.
void ConfigureDesktopWorkAreaFromScreens();

}  // namespace capyra
