#pragma once
// Dragging one file out from a surface of our own Wayland connection (the thumbnail's):
// a wl_data_source offering the file as text/uri-list, x-special/gnome-copied-files and
// its plain path, started with wl_data_device_start_drag from the serial of the press that
// began the gesture. The file is written once, when a target first asks for the data or
// when the drop is performed, whichever comes first; a cancelled drag writes nothing.
#include <cstdint>
#include <functional>
#include <string>

struct wl_display;
struct wl_data_device_manager;
struct wl_data_device;
struct wl_surface;

namespace capyra {

struct TWlDragStart {
  wl_display* Display = nullptr;
  wl_data_device_manager* Manager = nullptr;
  wl_data_device* Device = nullptr;
  wl_surface* Origin = nullptr;
  uint32_t PressSerial = 0;
  // Whether that press still holds the button, as our pointer saw it: a release reaching us
  // means the compositor refused the drag (it takes the release itself once a drag runs).
  const bool* ButtonHeld = nullptr;
};

enum class TWlDragEnd { Dropped, Cancelled, Failed };

// Runs the drag to its end in a nested Qt event loop that also reads the connection (so the
// caller's other listeners keep being called, from within the pointer's event that started
// the drag). Bounded: a drag not dropped within
// kWlDragLimitMs, or a drop its target never finishes within kWlDropFinishLimitMs, is
// withdrawn (the source destroyed, which ends it at the compositor) and counts as cancelled
// unless it was dropped.
TWlDragEnd RunWlFileDrag(const TWlDragStart& start, const std::string& path, const std::function<void()>& writeFile);

inline constexpr int kWlDragLimitMs = 120000;
inline constexpr int kWlDropFinishLimitMs = 10000;

}  // namespace capyra
