#include "util/KeyRepeatFilter.h"

namespace capyra {

bool TKeyRepeatFilter::Pressed(uint32_t key, uint32_t time) {
  auto it = keys_.find(key);
  bool repeat = false;
  if (it != keys_.end()) {
    const uint32_t since = time - it->second.Time;
    // No hand releases and presses a key again within the same millisecond.
    repeat = it->second.Down ? since <= kRepeatWindowMs : since == 0;
  }
  keys_[key] = TKeyState{true, time};
  return repeat;
}

void TKeyRepeatFilter::Released(uint32_t key, uint32_t time) { keys_[key] = TKeyState{false, time}; }

}  // namespace capyra
