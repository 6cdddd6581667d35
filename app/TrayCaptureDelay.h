#pragma once
// How long after its tray menu item a capture starts. The delay in milliseconds is what the
// menu item carries and what the one capture timer is set to.
namespace capyra {

enum class TTrayCaptureDelay : int {
  None = 0,  // an item that starts no capture
  Now = 50,
  FiveSeconds = 5000,
  ThirtySeconds = 30000,
};

constexpr int DelayMilliseconds(TTrayCaptureDelay delay) { return static_cast<int>(delay); }

}  // namespace capyra
