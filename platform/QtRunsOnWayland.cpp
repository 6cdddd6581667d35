#include "platform/QtRunsOnWayland.h"

#include <QGuiApplication>

namespace capyra {

bool QtRunsOnWayland() {
  // Qt's plugins for Wayland are "wayland" and its variants ("wayland-egl").
  return qGuiApp && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace capyra
