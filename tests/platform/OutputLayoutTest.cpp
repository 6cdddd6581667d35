#include "platform/wayland/OutputLayout.h"

#include <gtest/gtest.h>

namespace capyra {
namespace {

TEST(OutputLayout, AtScaleOneOutputsSitAtTheirLogicalPlaces) {
  const std::vector<TRect> places = PlaceOutputs({{0, 0, 800, 600, 800, 600}, {800, 100, 640, 480, 640, 480}});
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], (TRect{0, 0, 800, 600}));
  EXPECT_EQ(places[1], (TRect{800, 100, 1440, 580}));
  EXPECT_EQ(UnionOfRects(places), (TRect{0, 0, 1440, 600}));
}

TEST(OutputLayout, OutputsLeftOrAboveTheOriginKeepTheirPlaces) {
  const std::vector<TRect> places = PlaceOutputs({{-1024, -200, 1024, 768, 1024, 768}, {0, 0, 800, 600, 800, 600}});
  EXPECT_EQ(places[0], (TRect{-1024, -200, 0, 568}));
  EXPECT_EQ(UnionOfRects(places), (TRect{-1024, -200, 800, 600}));
}

TEST(OutputLayout, OneScaleEverywhereGivesTheLayoutInPixelsWithoutOverlap) {
  // Two 4K outputs at scale 2 side by side: 1920 logical units wide each.
  const std::vector<TRect> places =
      PlaceOutputs({{0, 0, 1920, 1080, 3840, 2160}, {1920, 0, 1920, 1080, 3840, 2160}});
  EXPECT_EQ(places[0], (TRect{0, 0, 3840, 2160}));
  EXPECT_EQ(places[1], (TRect{3840, 0, 7680, 2160}));
}

TEST(OutputLayout, FractionalScalesMeetWithoutGapOrOverlap) {
  // 2560 x 1600 pixels at 1.5: 1707 x 1067 logical units.
  const std::vector<TRect> places = PlaceOutputs({{0, 0, 1707, 1067, 2560, 1600}, {1707, 0, 1707, 1067, 2560, 1600}});
  EXPECT_EQ(places[1].Left, places[0].Right);
  EXPECT_EQ(places[1].Width(), 2560);
}

TEST(OutputLayout, ACoarserOutputKeepsItsOwnPixelsAtTheFinerScale) {
  // A laptop panel at scale 2 and a monitor at scale 1 to its right.
  const std::vector<TRect> places = PlaceOutputs({{0, 0, 1280, 800, 2560, 1600}, {1280, 0, 1920, 1080, 1920, 1080}});
  EXPECT_EQ(places[0], (TRect{0, 0, 2560, 1600}));
  EXPECT_EQ(places[1], (TRect{2560, 0, 4480, 1080}));
}

TEST(OutputLayout, NoOutputsMakeAnEmptyScreen) {
  EXPECT_TRUE(PlaceOutputs({}).empty());
  EXPECT_TRUE(UnionOfRects({}).IsEmpty());
}

}  // namespace
}  // namespace capyra
