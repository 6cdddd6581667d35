#include "bench/GeneratedPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace capyra::bench {

namespace {

constexpr int kW = 3840, kH = 2160;

// A well-mixed 32-bit hash: deterministic noise from coordinates.
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}
uint32_t Noise(int x, int y, uint32_t salt) {
  return Mix(static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^ salt);
}
// Grain in [-amp, amp], roughly bell-shaped (sum of two uniform draws).
int Grain(int x, int y, uint32_t salt, int amp) {
  const uint32_t n = Noise(x, y, salt);
  const int a = static_cast<int>(n & 0xFF), b = static_cast<int>((n >> 8) & 0xFF);
  return (a + b - 255) * amp / 255;
}
uint8_t Clamp(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

void Put(TDIBmp& b, int x, int y, double r, double g, double bl) {
  uint8_t* p = b.ScanLine(y) + x * 3;
  p[0] = Clamp(bl), p[1] = Clamp(g), p[2] = Clamp(r);
}

std::unique_ptr<TDIBmp> Blank() {
  auto b = std::make_unique<TDIBmp>();
  b->CreateSize(kW, kH, 24, true);
  return b;
}

// Soft colour fields, brush-like streaks along a slowly turning direction, and grain.
std::unique_ptr<TDIBmp> MakePainterly() {
  auto b = Blank();
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const double u = x / 3840.0, v = y / 2160.0;
      const double field = std::sin(u * 4.1 + 1.7 * std::sin(v * 3.3)) + 0.6 * std::cos(v * 5.2 + u * 2.3);
      const double angle = 0.6 + 0.8 * std::sin(u * 2.0 + v * 1.5);
      const double along = x * std::cos(angle) + y * std::sin(angle);
      const double streak = std::sin(along * 0.045 + 2.5 * std::sin(u * 9 + v * 7)) * (0.5 + 0.5 * std::sin(v * 11));
      const double r = 150 + 60 * field + 14 * streak, g = 110 + 45 * std::sin(u * 3 - v * 2 + field) + 12 * streak,
                   bl = 170 - 50 * field + 10 * std::cos(along * 0.02);
      Put(*b, x, y, r + Grain(x, y, 1, 6), g + Grain(x, y, 2, 6), bl + Grain(x, y, 3, 6));
    }
  }
  return b;
}

// Glyphs of a made-up script: 9x15 cells of anti-aliased strokes, reused like letters.
struct TGlyphs {
  static constexpr int kW = 9, kH = 15, kCount = 64;
  std::vector<uint8_t> Coverage = std::vector<uint8_t>(size_t{kW} * kH * kCount, 0);
  TGlyphs() {
    for (int g = 0; g < kCount; ++g) {
      const int strokes = 2 + static_cast<int>(Noise(g, 0, 11) % 3);
      for (int s = 0; s < strokes; ++s) {
        const uint32_t n = Noise(g, s + 1, 12);
        const double x0 = 1 + n % 7, y0 = 3 + (n >> 3) % 10, x1 = 1 + (n >> 7) % 7, y1 = 3 + (n >> 10) % 10;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            // Distance from the pixel centre to the stroke's segment, as coverage.
            const double dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-9);
            const double t = std::clamp(((x + 0.5 - x0) * dx + (y + 0.5 - y0) * dy) / len2, 0.0, 1.0);
            const double d = std::hypot(x + 0.5 - (x0 + t * dx), y + 0.5 - (y0 + t * dy));
            const double c = std::clamp(1.3 - d, 0.0, 1.0);
            uint8_t& cell = Coverage[(size_t{static_cast<size_t>(g)} * kH + y) * kW + x];
            cell = std::max(cell, static_cast<uint8_t>(c * 255));
          }
      }
    }
  }
};

struct TRgb {
  double R, G, B;
};

void FillRect(TDIBmp& b, int l, int t, int r, int bt, TRgb c) {
  for (int y = std::max(t, 0); y < std::min(bt, kH); ++y)
    for (int x = std::max(l, 0); x < std::min(r, kW); ++x) Put(b, x, y, c.R, c.G, c.B);
}

// Overlapping windows full of text: title bars, light and dark pages, coloured words as
// in source code, on a plain desktop.
std::unique_ptr<TDIBmp> MakeTextWindows() {
  auto b = Blank();
  const TGlyphs glyphs;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) Put(*b, x, y, 40 + y / 60, 70 + y / 50, 110 + y / 40);
  struct TWindow {
    int L, T, R, B;
    bool Dark;
  };
  const TWindow windows[] = {{80, 60, 1700, 1300, false},    {1500, 120, 3700, 1100, true},
                             {300, 1000, 2300, 2100, false},  {2100, 900, 3780, 2080, false},
                             {1200, 500, 2400, 1500, true}};
  const TRgb ink[] = {{30, 30, 30}, {170, 40, 40}, {30, 100, 170}, {40, 130, 60}, {120, 60, 150}};
  const TRgb darkInk[] = {{220, 220, 215}, {240, 150, 90}, {120, 190, 240}, {150, 210, 120}, {200, 150, 230}};
  for (size_t w = 0; w < std::size(windows); ++w) {
    const TWindow& win = windows[w];
    FillRect(*b, win.L - 1, win.T - 1, win.R + 1, win.B + 1, {90, 90, 90});
    FillRect(*b, win.L, win.T, win.R, win.T + 32, {60, 90, 150});
    const TRgb page = win.Dark ? TRgb{30, 32, 38} : TRgb{252, 252, 250};
    FillRect(*b, win.L, win.T + 32, win.R, win.B, page);
    uint32_t word = static_cast<uint32_t>(w) * 1000;
    for (int line = win.T + 44; line + TGlyphs::kH < win.B - 8; line += 19) {
      int x = win.L + 12 + 36 * static_cast<int>(Noise(line, 0, 21) % 4);
      const int end = win.R - 12 - static_cast<int>(Noise(line, 1, 22) % 600);
      while (x + TGlyphs::kW < end) {
        const uint32_t n = Noise(static_cast<int>(word++), 0, 23);
        const int letters = 2 + static_cast<int>(n % 8);
        const TRgb c = (win.Dark ? darkInk : ink)[(n >> 4) % 5 < 3 ? 0 : (n >> 8) % 5];
        for (int k = 0; k < letters && x + TGlyphs::kW < end; ++k, x += TGlyphs::kW) {
          const int g = static_cast<int>(Noise(static_cast<int>(word), k, 24) % TGlyphs::kCount);
          for (int gy = 0; gy < TGlyphs::kH; ++gy)
            for (int gx = 0; gx < TGlyphs::kW; ++gx) {
              const double a = glyphs.Coverage[(size_t{static_cast<size_t>(g)} * TGlyphs::kH + gy) * TGlyphs::kW + gx] / 255.0;
              if (a == 0) continue;
              Put(*b, x + gx, line + gy, page.R + (c.R - page.R) * a, page.G + (c.G - page.G) * a,
                  page.B + (c.B - page.B) * a);
            }
        }
        x += 7;
      }
    }
  }
  return b;
}

// A desktop of gradients: a diagonal background, panels with linear gradients in several
// directions, and radial glows.
std::unique_ptr<TDIBmp> MakeGradients() {
  auto b = Blank();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double t = (x + y) / double(kW + kH);
      Put(*b, x, y, 20 + 200 * t, 40 + 120 * (1 - t), 120 + 100 * std::sin(t * 3));
    }
  for (int k = 0; k < 14; ++k) {
    const uint32_t n = Noise(k, 0, 31);
    const int l = static_cast<int>(n % 3000), t = static_cast<int>((n >> 12) % 1700);
    const int w = 300 + static_cast<int>(Noise(k, 1, 31) % 900), h = 200 + static_cast<int>(Noise(k, 2, 31) % 500);
    const double angle = (n >> 24) / 256.0 * 6.283;
    const TRgb a{double(Noise(k, 3, 31) % 256), double(Noise(k, 4, 31) % 256), double(Noise(k, 5, 31) % 256)};
    const TRgb c{double(Noise(k, 6, 31) % 256), double(Noise(k, 7, 31) % 256), double(Noise(k, 8, 31) % 256)};
    for (int y = t; y < std::min(t + h, kH); ++y)
      for (int x = l; x < std::min(l + w, kW); ++x) {
        const double s = std::clamp(0.5 + ((x - l - w / 2.0) * std::cos(angle) + (y - t - h / 2.0) * std::sin(angle)) /
                                              double(w + h), 0.0, 1.0);
        Put(*b, x, y, a.R + (c.R - a.R) * s, a.G + (c.G - a.G) * s, a.B + (c.B - a.B) * s);
      }
  }
  for (int k = 0; k < 6; ++k) {
    const int cx = static_cast<int>(Noise(k, 0, 41) % kW), cy = static_cast<int>(Noise(k, 1, 41) % kH);
    const int radius = 150 + static_cast<int>(Noise(k, 2, 41) % 400);
    for (int y = std::max(cy - radius, 0); y < std::min(cy + radius, kH); ++y)
      for (int x = std::max(cx - radius, 0); x < std::min(cx + radius, kW); ++x) {
        const double d = std::hypot(x - cx, y - cy) / radius;
        if (d >= 1) continue;
        uint8_t* p = b->ScanLine(y) + x * 3;
        const double a = (1 - d) * (1 - d);
        p[0] = Clamp(p[0] + (255 - p[0]) * a * 0.8), p[1] = Clamp(p[1] + (240 - p[1]) * a * 0.8),
        p[2] = Clamp(p[2] + (200 - p[2]) * a * 0.8);
      }
  }
  return b;
}

// A street photograph's shapes: a sky gradient with faint grain, flat building faces with
// rows of windows, and a textured, grainy foreground.
std::unique_ptr<TDIBmp> MakeFlatPhoto() {
  auto b = Blank();
  const int horizon = kH * 45 / 100;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (y < horizon) {
        const double t = double(y) / horizon;
        Put(*b, x, y, 90 + 90 * t + Grain(x, y, 51, 1), 140 + 70 * t + Grain(x, y, 52, 1), 230 - 20 * t + Grain(x, y, 53, 1));
      } else {
        const double u = x / 3840.0, v = double(y - horizon) / (kH - horizon);
        const double tex = std::sin(x * 0.11 + std::sin(y * 0.07) * 3) * std::cos(y * 0.13 + u * 20) * 25;
        Put(*b, x, y, 70 + 40 * v + tex + Grain(x, y, 54, 18), 110 + 30 * std::sin(u * 7) + tex + Grain(x, y, 55, 18),
            50 + tex * 0.5 + Grain(x, y, 56, 14));
      }
    }
  // Buildings: flat faces (a sunny and a shaded colour) with window rows, up from the horizon.
  for (int k = 0; k < 9; ++k) {
    const int l = k * 430 + static_cast<int>(Noise(k, 0, 61) % 120), w = 300 + static_cast<int>(Noise(k, 1, 61) % 160);
    const int top = 300 + static_cast<int>(Noise(k, 2, 61) % 700), bottom = horizon + 500;
    const TRgb face{double(150 + Noise(k, 3, 61) % 90), double(140 + Noise(k, 4, 61) % 80), double(120 + Noise(k, 5, 61) % 70)};
    FillRect(*b, l, top, l + w, bottom, face);
    FillRect(*b, l + w, top + 20, l + w + 80, bottom, {face.R * 0.6, face.G * 0.6, face.B * 0.65});
    for (int wy = top + 40; wy + 50 < bottom - 40; wy += 90)
      for (int wx = l + 30; wx + 40 < l + w - 20; wx += 70) FillRect(*b, wx, wy, wx + 40, wy + 50, {40, 50, 65});
  }
  return b;
}

const TDIBmp& Cached(std::unique_ptr<TDIBmp>& slot, std::unique_ptr<TDIBmp> (*make)()) {
  if (!slot) slot = make();
  return *slot;
}

}  // namespace

const TDIBmp& PainterlyWallpaperPicture() {
  static std::unique_ptr<TDIBmp> slot;
  return Cached(slot, MakePainterly);
}
const TDIBmp& TextWindowsPicture() {
  static std::unique_ptr<TDIBmp> slot;
  return Cached(slot, MakeTextWindows);
}
const TDIBmp& GradientDesktopPicture() {
  static std::unique_ptr<TDIBmp> slot;
  return Cached(slot, MakeGradients);
}
const TDIBmp& FlatPhotoPicture() {
  static std::unique_ptr<TDIBmp> slot;
  return Cached(slot, MakeFlatPhoto);
}

}  // namespace capyra::bench
