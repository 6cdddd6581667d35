#include "text/QuickFontGamma.h"

#include <algorithm>
#include <cmath>

namespace capyra {

namespace {

void Build(TQuickGammaTables& t, double gamma) {
  t.Gamma = gamma;
  int identityEnd = -1;
  for (int i = 0; i < TQuickGammaTables::kT1Size; ++i) {
    const int curve = static_cast<int>(std::lround(std::pow(i / 255.0, gamma) * 4095.0));
    if (i >= curve) identityEnd = i;
    t.T1[i] = static_cast<uint16_t>(std::max(i, curve));
  }
  // Where T1 is the identity its inverse is too, so dark values survive a round trip
  // exactly. The identity never reaches past b: a steep curve (gamma near 1) would
  // otherwise map linear values far above b back onto themselves.
  const int b = identityEnd < 0 ? -1 : identityEnd + 1;
  uint8_t* t2 = t.T2Guarded + TQuickGammaTables::kT2Guard;
  for (int j = 0; j < TQuickGammaTables::kT2Size; ++j) {
    const int curve = static_cast<int>(std::lround(std::pow(j / 4095.0, 1.0 / gamma) * 255.0));
    t2[j] = static_cast<uint8_t>(curve > b ? curve : std::max(0, std::min(j, b)));
  }
  std::fill(t.T2Guarded, t2, t2[0]);
  std::fill(t2 + TQuickGammaTables::kT2Size, t2 + TQuickGammaTables::kT2Size + TQuickGammaTables::kT2Guard,
            t2[TQuickGammaTables::kT2Size - 1]);
  for (int k = 0; k < 6; ++k) {
    for (int j = 0; j < 6; ++j) {
      for (int i = 0; i < 6; ++i) {
        uint16_t* e = t.Cube[k * 36 + j * 6 + i];
        e[0] = t.T1[255 - 51 * i];
        e[1] = t.T1[255 - 51 * j];
        e[2] = t.T1[255 - 51 * k];
        e[3] = t.T1[255];
      }
    }
  }
}

struct TState {
  TFontSmoothing Smoothing;
  TQuickGammaTables Tables;
  TState() { Build(Tables, Smoothing.Gamma); }
};

TState& State() {
  static TState state;
  return state;
}

}  // namespace

double ClampFontGamma(double gamma) {
  if (!(gamma > 0)) return 1.4;
  return std::clamp(gamma, 1.0, 2.2);
}

void SetFontSmoothing(const TFontSmoothing& smoothing) {
  TState& s = State();
  s.Smoothing = smoothing;
  s.Smoothing.Gamma = ClampFontGamma(smoothing.Gamma);
  Build(s.Tables, s.Smoothing.Gamma);
}

const TFontSmoothing& FontSmoothing() { return State().Smoothing; }
const TQuickGammaTables& GammaTables() { return State().Tables; }

}  // namespace capyra
