#include "platform/PlatformChoice.h"

#include <cstdlib>
#include <cstring>

namespace capyra {

namespace {
bool IsSetAndNotEmpty(const char* value) { return value && *value; }
}  // namespace

TPlatformChoice ChoosePlatform(const TEnvironmentLookup& env) {
  TPlatformChoice choice;
  const char* forced = env("CAPYRA_PLATFORM");
  if (IsSetAndNotEmpty(forced)) {
    if (std::strcmp(forced, "x11") == 0) {
      choice.Platform = TDesktopPlatform::X11;
    } else if (std::strcmp(forced, "wayland") == 0) {
      choice.Platform = TDesktopPlatform::Wayland;
    } else {
      choice.Error = std::string("CAPYRA_PLATFORM must be x11 or wayland, not '") + forced + "'";
    }
    return choice;
  }
  // A Wayland session shows itself by its socket, or by what the login manager wrote down
  // (the socket's default name is then used).
  const char* session = env("XDG_SESSION_TYPE");
  const bool wayland =
      IsSetAndNotEmpty(env("WAYLAND_DISPLAY")) || (session && std::strcmp(session, "wayland") == 0);
  choice.Platform = wayland ? TDesktopPlatform::Wayland : TDesktopPlatform::X11;
  return choice;
}

TPlatformChoice ChoosePlatformFromEnvironment() {
  return ChoosePlatform([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace capyra
