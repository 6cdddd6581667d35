// When the resting thumbnail draws: the rule for keeping frames coming, and the pacing at
// rest (at most 30 drawn frames a second on any display, none that shows nothing new).
#include "thumb/ThumbPacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace capyra {
namespace {

TEST(ThumbRuns, OnlyWhileSomebodyMayLook) {
  struct Case {
    const char* name;
    TThumbWatch watch;
    bool runs;
  };
  auto w = [](bool active, bool inside, bool saver, bool moving, bool dragging, bool animating) {
    return TThumbWatch{active, inside, saver, moving, dragging, animating};
  };
  const Case cases[] = {
      {"main window active", w(true, false, false, false, false, false), true},
      {"another window active", w(false, false, false, false, false, false), false},
      {"another window active, pointer over the thumbnail", w(false, true, false, false, false, false), true},
      {"covered by the screen saver", w(true, false, true, false, false, false), false},
      {"screen saver, pointer resting over it", w(true, true, true, false, false, false), false},
      {"flying while another window is active", w(false, false, false, true, false, false), true},
      {"dragged out", w(false, false, false, false, true, false), true},
      {"fading away under the screen saver", w(false, false, true, false, false, true), true},
  };
  for (const Case& c : cases) EXPECT_EQ(ThumbRuns(c.watch), c.runs) << c.name;
}

// Ticks of a display of Hz for Seconds, each reported to the pacer as ReportedMs (the
// shared clock counts whole milliseconds), every corner moving by Step pixels a tick; the
// real times (ms) of the drawn ticks.
std::vector<double> DrawnAtRest(double hz, double reportedMs, double step, double seconds, bool atRest = true) {
  TRestPacer pacer;
  std::vector<double> drawn;
  TPointF corners[4] = {{0, 0}, {100, 0}, {100, 80}, {0, 80}};
  for (int i = 1; i <= seconds * hz; ++i) {
    for (TPointF& p : corners) p.X += step;
    if (pacer.Tick(reportedMs, corners, atRest)) drawn.push_back(i * 1000.0 / hz);
  }
  return drawn;
}

TEST(RestPacer, AtMostThirtyFramesASecondOnAnyDisplay) {
  for (const double hz : {60.0, 75.0, 120.0, 144.0, 240.0}) {
    for (const double reported : {std::floor(1000.0 / hz), std::round(1000.0 / hz), 1000.0 / hz}) {
      const std::vector<double> drawn = DrawnAtRest(hz, reported, 0.4, 3.0);
      ASSERT_GE(drawn.size(), 2u) << hz;
      for (size_t i = 1; i < drawn.size(); ++i)
        ASSERT_GE(drawn[i] - drawn[i - 1], 1000.0 / 30 - 1e-6) << hz << " Hz as " << reported << " ms, frame " << i;
      // Close to the pace, not far below it.
      EXPECT_GE(drawn.size(), 3u * 24) << hz << " Hz as " << reported << " ms";
    }
  }
}

TEST(RestPacer, AFrameThatShowsNothingNewIsNotDrawn) {
  // Corners crawling 0.06 pixels a tick on a 60 Hz display: a frame only once they have
  // gone a quarter of a pixel, every fifth tick.
  const std::vector<double> crawl = DrawnAtRest(60, 16, 0.06, 3.0);
  ASSERT_GE(crawl.size(), 2u);
  for (size_t i = 1; i < crawl.size(); ++i) EXPECT_NEAR(crawl[i] - crawl[i - 1], 5 * 1000.0 / 60, 1e-6);
  // Still corners: the first frame only.
  EXPECT_EQ(DrawnAtRest(60, 16, 0.0, 3.0).size(), 1u);
}

TEST(RestPacer, AwayFromRestEveryTickDraws) {
  EXPECT_EQ(DrawnAtRest(144, 7, 0.0, 1.0, false).size(), 144u);
}

}  // namespace
}  // namespace capyra
