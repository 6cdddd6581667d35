#include "tools/icon/IconArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/vector/Agg2D.h"

namespace capyra {

namespace {

struct TRgb {
  uint8_t r, g, b;
};

// The mascot's palette, so that the tray, the menus and the overlay show the same animal.
const TRgb kInk{74, 44, 24};
const TRgb kFurDark{140, 90, 50};
const TRgb kFurLight{214, 160, 104};
const TRgb kSnout{96, 62, 40};
const TRgb kEye{30, 20, 14};
const TRgb kBadge{38, 118, 150};
const TRgb kBadgeLight{120, 196, 214};
const TRgb kBadgeRim{18, 66, 88};

// The drawing is laid out on a 256-unit square; Scale maps it onto the bitmap.
class TIconPen {
 public:
  TIconPen(TDIBmp& out, int size) : scale_(size / 256.0) {
    g_.Attach(&out);
    g_.LineJoin(TAgg2D::JoinRound);
    g_.LineCap(TAgg2D::CapRound);
  }

  // A rounded box (a superellipse: exponent 2 is an ellipse, larger is squarer) turned by
  // `angle`, as a closed outline in layout units.
  TPoly Blob(double cx, double cy, double rx, double ry, double exponent = 2.0, double angle = 0.0) const {
    TPoly p;
    const int steps = 96;
    const double ca = std::cos(angle), sa = std::sin(angle);
    for (int i = 0; i < steps; ++i) {
      const double t = 2 * std::numbers::pi * i / steps;
      const double c = std::cos(t), s = std::sin(t);
      const double x = rx * std::copysign(std::pow(std::abs(c), 2.0 / exponent), c);
      const double y = ry * std::copysign(std::pow(std::abs(s), 2.0 / exponent), s);
      p.push_back({cx + x * ca - y * sa, cy + x * sa + y * ca});
    }
    return p;
  }

  void Fill(const TPoly& shape, TRgb c, uint8_t alpha = 255) {
    g_.FillColor(c.r, c.g, c.b, alpha);
    Draw(shape, TAgg2D::FillOnly);
  }

  // Outlines keep at least half a pixel, so the smallest sizes still show their edges.
  void Outline(const TPoly& shape, TRgb c, double width) {
    g_.LineColor(c.r, c.g, c.b, 255);
    g_.LineWidth(std::max(width * scale_, 0.5));
    Draw(shape, TAgg2D::StrokeOnly);
  }

  // A soft gradient by layering copies shrinking towards `light`, each a little lighter.
  void Shade(const TPoly& shape, TPointF light, TRgb c, int steps, double smallest, uint8_t alpha) {
    for (int i = 1; i <= steps; ++i) {
      const double k = 1.0 - (1.0 - smallest) * i / steps;
      TPoly layer;
      for (const TPointF& q : shape) layer.push_back({light.X + (q.X - light.X) * k, light.Y + (q.Y - light.Y) * k});
      Fill(layer, c, alpha);
    }
  }

  void Curve(TPointF a, TPointF c1, TPointF c2, TPointF b, TRgb colour, double width) {
    auto& path = g_.Path();
    path.remove_all();
    path.move_to(a.X * scale_, a.Y * scale_);
    path.curve4(c1.X * scale_, c1.Y * scale_, c2.X * scale_, c2.Y * scale_, b.X * scale_, b.Y * scale_);
    g_.LineColor(colour.r, colour.g, colour.b, 255);
    g_.LineWidth(std::max(width * scale_, 0.5));
    g_.DrawPath(TAgg2D::StrokeOnly);
  }

 private:
  void Draw(const TPoly& shape, int flag) {
    TPoly scaled;
    for (const TPointF& q : shape) scaled.push_back({q.X * scale_, q.Y * scale_});
    g_.Polygon(scaled, flag);
  }

  TAgg2D g_;
  double scale_;
};

}  // namespace

void DrawIcon(TDIBmp& out, int size) {
  out.CreateSize(size, size, 32, true);
  std::fill(out.PixelArray(), out.PixelArray() + out.ImageSize(), uint8_t{0});
  TIconPen pen(out, size);

  // The badge: a disc lit from the upper left, with a darker rim.
  const TPoly badge = pen.Blob(128, 128, 122, 122);
  pen.Fill(badge, kBadge);
  pen.Shade(badge, {92, 84}, kBadgeLight, 10, 0.3, 22);
  pen.Outline(badge, kBadgeRim, 7);

  // Ears behind the head.
  for (double side : {-1.0, 1.0}) {
    const TPoly ear = pen.Blob(128 + side * 50, 84, 17, 14, 2.0, side * 0.5);
    pen.Fill(ear, kFurDark);
    pen.Fill(pen.Blob(128 + side * 50, 85, 9, 7, 2.0, side * 0.5), {120, 72, 48});
    pen.Outline(ear, kInk, 5);
  }

  // The head: broad and boxy, as a capybara's is, lit from above.
  const TPoly head = pen.Blob(128, 146, 70, 74, 2.6);
  pen.Fill(head, kFurDark);
  pen.Shade(head, {120, 116}, kFurLight, 12, 0.25, 28);
  pen.Outline(head, kInk, 6);

  // The blunt, darker snout across the lower half, with its two nostrils.
  const TPoly snout = pen.Blob(128, 184, 50, 32, 2.4);
  for (int i = 0; i < 6; ++i) pen.Fill(pen.Blob(128, 186, 50 - i * 5, 32 - i * 3, 2.4), kSnout, 40);
  pen.Outline(snout, kInk, 4);
  for (double side : {-1.0, 1.0}) pen.Fill(pen.Blob(128 + side * 16, 176, 6, 9, 2.0, side * -0.35), {40, 24, 16});
  pen.Curve({108, 200}, {116, 208}, {122, 208}, {128, 202}, kInk, 4);
  pen.Curve({128, 202}, {134, 208}, {140, 208}, {148, 200}, kInk, 4);

  // Eyes: dark and round, each with a highlight.
  for (double side : {-1.0, 1.0}) {
    const double x = 128 + side * 34;
    pen.Fill(pen.Blob(x, 128, 12, 13), {255, 255, 255}, 70);
    pen.Fill(pen.Blob(x, 128, 10, 11), kEye);
    pen.Fill(pen.Blob(x - 3, 124, 3.5, 3.5), {255, 255, 255});
  }

  // The citrus on its head, as the mascot wears it.
  const TPoly fruit = pen.Blob(128, 66, 24, 22);
  pen.Fill(fruit, {230, 130, 20});
  pen.Shade(fruit, {120, 58}, {255, 190, 70}, 8, 0.25, 40);
  pen.Outline(fruit, {150, 76, 10}, 4);
  const TPoly leaf = pen.Blob(146, 42, 13, 6, 2.0, -0.6);
  pen.Fill(leaf, {88, 160, 60});
  pen.Outline(leaf, {40, 90, 30}, 3);
}

}  // namespace capyra
