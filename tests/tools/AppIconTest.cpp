// The program's icon: drawn at every size the icon theme is given, a round badge with the
// capybara's head on it, and the committed 256 px reference still what the tool draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "gfx/files/BitmapFiles.h"
#include "tools/icon/IconArt.h"

namespace capyra {
namespace {

std::string DrawnIconPath(int size) {
  return std::string(CAPYRA_BINARY_DIR) + "/icons/" + std::to_string(size) + "x" + std::to_string(size) + "/capyra.png";
}

// B, G, R, A of a loaded (premultiplied) pixel.
const uint8_t* At(const TDIBmp& b, int x, int y) { return b.ScanLine(y) + 4 * x; }

TEST(AppIcon, EverySizeIsARoundBadgeWithTheHeadInTheMiddle) {
  for (int size : kIconSizes) {
    SCOPED_TRACE(size);
    TDIBmp icon;
    ASSERT_TRUE(LoadFromFile(icon, DrawnIconPath(size))) << "the build did not draw " << DrawnIconPath(size);
    ASSERT_EQ(icon.Width(), size);
    ASSERT_EQ(icon.Height(), size);
    ASSERT_EQ(icon.BitCount(), 32);
    // Round: the corners are clear, the badge reaches close to the middle of each edge.
    const int last = size - 1, mid = size / 2, in = std::max(1, size / 16);
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) EXPECT_EQ(At(icon, x, y)[3], 0) << x << "," << y;
    for (auto [x, y] : {std::pair{mid, in}, {mid, last - in}, {in, mid}, {last - in, mid}}) {
      EXPECT_EQ(At(icon, x, y)[3], 255) << x << "," << y;
    }
    // Opaque inside; the head's fur (red over blue) where the badge's blue would be beside it.
    const uint8_t* centre = At(icon, mid, size * 5 / 8);
    EXPECT_EQ(centre[3], 255);
    EXPECT_GT(centre[2], centre[0] + 40);
    const uint8_t* badge = At(icon, size / 8, mid);
    EXPECT_EQ(badge[3], 255);
    EXPECT_GT(badge[0], badge[2] + 40);
  }
}

// The build draws the icons into its own folder; data/AppIcon256.png is the committed
// reference. A change to the drawing must come with the new reference.
TEST(AppIcon, TheCommittedReferenceIsWhatTheToolDraws) {
  TDIBmp committed, drawn;
  ASSERT_TRUE(LoadFromFile(committed, std::string(CAPYRA_SOURCE_DIR) + "/data/AppIcon256.png"));
  ASSERT_TRUE(LoadFromFile(drawn, DrawnIconPath(256))) << "the build did not draw " << DrawnIconPath(256);
  ASSERT_EQ(drawn.Width(), committed.Width());
  ASSERT_EQ(drawn.Height(), committed.Height());
  ASSERT_EQ(drawn.BitCount(), committed.BitCount());
  // Rounding may differ between compilers by a step or two; a changed drawing differs more.
  int worst = 0;
  for (int y = 0; y < drawn.Height(); ++y) {
    const uint8_t* a = drawn.ScanLine(y);
    const uint8_t* b = committed.ScanLine(y);
    for (int i = 0; i < drawn.Width() * drawn.PixelSize(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  }
  EXPECT_LE(worst, 2) << "data/AppIcon256.png is out of date: commit " << DrawnIconPath(256) << " in its place";
}

}  // namespace
}  // namespace capyra
