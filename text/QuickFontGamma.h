#pragma once
// The desktop's font smoothing choices and the linear-light tables built from them.
// Main thread only: the tables are process-wide and unsynchronised.
#include <cstdint>

namespace capyra {

struct TFontSmoothing {
  double Gamma = 1.4;      // 1.0 .. 2.2; 0 means "not set"
  bool Greyscale = false;  // whole-pixel anti-aliasing instead of sub-pixel
  bool Bgr = false;        // sub-pixel order blue, green, red
};

struct TQuickGammaTables {
  static constexpr int kT1Size = 273;
  static constexpr int kT2Size = 4096;
  static constexpr int kT2Guard = 682;

  // 8-bit value (and weights up to 272) to linear light, 0..4095.
  uint16_t T1[kT1Size];
  // Linear light back to 8 bits; T2()[-682 .. 4095 + 682] may be read.
  uint8_t T2Guarded[kT2Guard + kT2Size + kT2Guard];
  // Linear B, G, R, A of the 6 x 6 x 6 colour cube.
  uint16_t Cube[216][4];
  double Gamma = 1.4;

  const uint8_t* T2() const { return T2Guarded + kT2Guard; }
};

// Gamma clamped to 1.0 .. 2.2; 0 (or anything not a number) gives 1.4.
double ClampFontGamma(double gamma);

// Rebuilds the tables and stores the smoothing choices. Glyphs already cached keep the
// filter they were made with.
void SetFontSmoothing(const TFontSmoothing& smoothing);
const TFontSmoothing& FontSmoothing();
const TQuickGammaTables& GammaTables();

}  // namespace capyra
