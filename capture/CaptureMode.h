#pragma once
// What a capture starts with, one for each of the three hot keys.
#include <array>
#include <cstdint>

namespace capyra {

enum class TCaptureMode : int32_t {
  Screen = 0,  // the whole screen
  Window = 1,  // the window in front, black elsewhere
  Zoom = 2,    // the overlay opens magnified, without the pointer drawn
};

// The modes in the order of the hot keys (the screen's, the window's, the zoom's).
inline constexpr std::array<TCaptureMode, 3> kHotKeyCaptureModes = {TCaptureMode::Screen, TCaptureMode::Window,
                                                                     TCaptureMode::Zoom};

}  // namespace capyra
