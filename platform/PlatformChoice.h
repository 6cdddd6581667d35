#pragma once
// Which desktop the program talks to: the X server, or a Wayland compositor when the
// session is a Wayland one. CAPYRA_PLATFORM=x11|wayland overrides what the session says.
#include <functional>
#include <string>

namespace capyra {

enum class TDesktopPlatform { X11, Wayland };

struct TPlatformChoice {
  TDesktopPlatform Platform = TDesktopPlatform::X11;
  std::string Error;  // CAPYRA_PLATFORM names no platform; Platform is then meaningless
};

// Env gives a variable's value, null when it is not set.
using TEnvironmentLookup = std::function<const char*(const char* name)>;
TPlatformChoice ChoosePlatform(const TEnvironmentLookup& env);
// The same from the process's own environment.
TPlatformChoice ChoosePlatformFromEnvironment();

}  // namespace capyra
