#include "platform/wayland/UprightPicture.h"

#include <gtest/gtest.h>

namespace capyra {
namespace {

std::unique_ptr<TDIB> Numbered(int32_t w, int32_t h) {
  auto p = std::make_unique<TDIB>(w, h, 32);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) p->SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(y * 1000 + x));
  }
  return p;
}

bool Same(const TDIB& a, const TDIB& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y) {
    for (int32_t x = 0; x < a.Width(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    }
  }
  return true;
}

// Turning back by 90 and then by 270 degrees (or 180 twice) is no turn; a mirrored
// transform undoes itself. Shapes include one-pixel rows and columns.
TEST(UprightPicture, TurnsUndoEachOtherAndMirrorsUndoThemselves) {
  const struct {
    int32_t first, second;
  } pairs[] = {{1, 3}, {3, 1}, {2, 2}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {0, 0}};
  const TPoint shapes[] = {{5, 3}, {1, 4}, {4, 1}, {37, 19}};
  for (const TPoint shape : shapes) {
    const auto copy = Numbered(shape.X, shape.Y);
    for (const auto& p : pairs) {
      const auto once = UprightPicture(*copy, p.first);
      ASSERT_TRUE(once);
      const TPoint size = UprightSize(p.first, shape.X, shape.Y);
      EXPECT_EQ(once->Width(), size.X);
      EXPECT_EQ(once->Height(), size.Y);
      const auto twice = UprightPicture(*once, p.second);
      EXPECT_TRUE(Same(*twice, *copy)) << p.first << " then " << p.second << " on " << shape.X << "x" << shape.Y;
    }
  }
}

// The copy's top-left pixel lands where each transform puts it (90: sway's "transform 90",
// as grim shows it).
TEST(UprightPicture, TheCopysFirstPixelLandsInTheRightCorner) {
  const auto copy = Numbered(4, 3);
  const struct {
    int32_t transform;
    TPoint at;
  } cases[] = {{0, {0, 0}}, {1, {2, 0}}, {2, {3, 2}}, {3, {0, 3}},
               {4, {3, 0}}, {5, {0, 0}}, {6, {0, 2}}, {7, {2, 3}}};
  for (const auto& c : cases) {
    const auto up = UprightPicture(*copy, c.transform);
    EXPECT_EQ(up->GetPixel(c.at.X, c.at.Y) & 0xFFFFFF, 0u) << "transform " << c.transform;
  }
  EXPECT_FALSE(UprightPicture(*copy, 8));
}

}  // namespace
}  // namespace capyra
