// The linear-light tables: T1 to linear light, T2 back, the guard entries and the colour
// cube, for the gamma range the desktop may ask for.
#include <cmath>

#include "tests/text/TextTestSupport.h"

namespace capyra::text_test {
namespace {

class GammaTablesTest : public TextTest {};

TEST_F(GammaTablesTest, TablesFollowTheGamma) {
  for (double gamma : {1.0, 1.4, 1.8, 2.2}) {
    UseSmoothing(false, false, gamma);
    const TQuickGammaTables& t = GammaTables();
    EXPECT_EQ(t.T1[0], 0);
    EXPECT_EQ(t.T1[255], 4095);
    EXPECT_GT(t.T1[272], 4095);
    for (int i = 1; i < TQuickGammaTables::kT1Size; ++i) {
      EXPECT_GE(t.T1[i], t.T1[i - 1]) << gamma;
      EXPECT_GE(t.T1[i], i) << gamma;
      EXPECT_NEAR(t.T1[i], std::max<double>(i, std::pow(i / 255.0, gamma) * 4095), 0.5) << gamma << " " << i;
    }
    // Every 8-bit value survives the trip to linear light and back.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(t.T2()[t.T1[i]], i) << gamma << " " << i;
    for (int j = 1; j < 4096; ++j) EXPECT_GE(t.T2()[j], t.T2()[j - 1]) << gamma;
    EXPECT_EQ(t.T2()[-682], t.T2()[0]);
    EXPECT_EQ(t.T2()[4095 + 682], 255);
    // Cube entry k * 36 + j * 6 + i: blue from i, green from j, red from k, opaque.
    EXPECT_EQ(t.Cube[0][0], 4095);
    EXPECT_EQ(t.Cube[1 * 36 + 2 * 6 + 3][0], t.T1[255 - 51 * 3]);
    EXPECT_EQ(t.Cube[1 * 36 + 2 * 6 + 3][1], t.T1[255 - 51 * 2]);
    EXPECT_EQ(t.Cube[1 * 36 + 2 * 6 + 3][2], t.T1[255 - 51 * 1]);
    EXPECT_EQ(t.Cube[215][3], 4095);
  }
}

TEST_F(GammaTablesTest, GammaIsClampedAndDefaulted) {
  struct Case {
    double in, out;
  };
  for (const Case& c : {Case{0, 1.4}, Case{-3, 1.4}, Case{NAN, 1.4}, Case{0.5, 1.0}, Case{3.5, 2.2}, Case{1.9, 1.9}}) {
    EXPECT_DOUBLE_EQ(ClampFontGamma(c.in), c.out) << c.in;
    UseSmoothing(false, false, c.in);
    EXPECT_DOUBLE_EQ(FontSmoothing().Gamma, c.out) << c.in;
  }
}

}  // namespace
}  // namespace capyra::text_test
