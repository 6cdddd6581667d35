/*
 * Checks that NearestMonitor picks the monitor holding a point, or else the closest one, and that
 * it reports failure when the list of monitors is empty.
 */
#include "capture/Monitors.h"

#include <gtest/gtest.h>

namespace capyra {
namespace {

TEST(NearestMonitor, ContainingOrClosestMonitorWins) {
  // Two monitors meet at x 1280. The point (1279, 500) belongs to the first and (1280, 500) to the
  // second, so right edges count as outside.
  const std::vector<TRect> two = {{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}};
  const struct {
    TPoint p;
    int index;
  } cases[] = {
      {{10, 10}, 0},       {{1279, 500}, 0},  {{1280, 500}, 1},  {{2559, 1023}, 1},
      {{3000, 100}, 1},    // right of everything
      {{-50, 2000}, 0},    // below and left
      {{1300, -10}, 1},    // above the second
  };
  for (const auto& c : cases) {
    TRect m;
    ASSERT_TRUE(NearestMonitor(two, c.p, m));
    EXPECT_EQ(m, two[static_cast<size_t>(c.index)]) << c.p.X << "," << c.p.Y;
  }
  TRect m;
  EXPECT_FALSE(NearestMonitor({}, TPoint{0, 0}, m));
}

}  // namespace
}  // namespace capyra
