#include "util/KeyRepeatFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace capyra {
namespace {

struct KeyEvent {
  bool press;
  uint32_t key, time;
  bool repeat;  // expected for a press
};

TEST(KeyRepeatFilter, OnlyTheFirstPressOfAHeldKeyCounts) {
  const struct {
    const char* name;
    std::vector<KeyEvent> events;
  } cases[] = {
      {"held: first press, then repeats every 40 ms after the delay",
       {{true, 107, 1000, false}, {true, 107, 1660, true}, {true, 107, 1700, true}, {true, 107, 1740, true},
        {false, 107, 1760, false}, {true, 107, 2500, false}}},
      {"held, repeats as a release and a press at the same time",
       {{true, 107, 1000, false}, {false, 107, 1660, false}, {true, 107, 1660, true}, {false, 107, 1700, false},
        {true, 107, 1700, true}, {false, 107, 1900, false}, {true, 107, 1901, false}}},
      {"quick presses with releases between are all presses",
       {{true, 107, 0, false}, {false, 107, 50, false}, {true, 107, 100, false}, {false, 107, 150, false},
        {true, 107, 200, false}}},
      {"another key held meanwhile does not hide a press",
       {{true, 50, 0, false}, {true, 107, 10, false}, {true, 50, 600, true}, {false, 107, 620, false},
        {true, 107, 700, false}}},
      {"a release that never came does not swallow a later press",
       {{true, 107, 0, false}, {true, 107, 5000, false}, {true, 107, 5040, true}}},
      {"the server's clock wraps around",
       {{true, 107, 0xFFFFFF00u, false}, {true, 107, 0x00000100u, true}, {false, 107, 0x200, false},
        {true, 107, 0x300, false}}},
  };
  for (const auto& c : cases) {
    TKeyRepeatFilter f;
    for (size_t i = 0; i < c.events.size(); ++i) {
      const KeyEvent& e = c.events[i];
      if (e.press) {
        EXPECT_EQ(f.Pressed(e.key, e.time), e.repeat) << c.name << ", event " << i;
      } else {
        f.Released(e.key, e.time);
      }
    }
  }
}

}  // namespace
}  // namespace capyra
