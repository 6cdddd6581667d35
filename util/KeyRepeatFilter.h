#pragma once
// Tells a held key's repeats from new presses. The window system sends a held key's
// repeats either as further presses without releases in between, or as a release and a
// press at the very same time; both are repeats. A press of a key still down soon after
// its last press is one too. A release that never arrived (the keyboard was grabbed
// elsewhere meanwhile) must not swallow the next real press for ever, so a press long
// after the key's last one counts again.
#include <cstdint>
#include <unordered_map>

namespace capyra {

class TKeyRepeatFilter {
 public:
  // Longest gap between a held key's repeats (the usual first delay is 250 to 660 ms).
  static constexpr uint32_t kRepeatWindowMs = 1000;

  // A press of Key at Time (milliseconds of the server's clock, wrapping); true when it
  // is a repeat.
  bool Pressed(uint32_t key, uint32_t time);
  void Released(uint32_t key, uint32_t time);

 private:
  struct TKeyState {
    bool Down = false;
    uint32_t Time = 0;  // of the latest press, repeat or release
  };
  std::unordered_map<uint32_t, TKeyState> keys_;
};

}  // namespace capyra
