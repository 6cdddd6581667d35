#pragma once
// Whether Qt's windows go to a Wayland compositor (the program was started for a Wayland
// session) rather than to an X server.
namespace capyra {

bool QtRunsOnWayland();

}  // namespace capyra
