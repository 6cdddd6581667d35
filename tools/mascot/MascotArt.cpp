#include "tools/mascot/MascotArt.h"

#include <cmath>
#include <vector>

#include "gfx/vector/Agg2D.h"

namespace capyra {

namespace {

struct TRgb {
  uint8_t r, g, b;
};

// A closed outline of cubic Bezier segments: start, then (control, control, end) triples.
struct TShape {
  TPointF start;
  std::vector<TPointF> curve;  // 3 points per segment
};

// Puts the shape into the path, scaled by `scale` about `centre` and moved by `shift`.
void LoadShape(TAgg2D& g, const TShape& s, TPointF centre = {}, double scale = 1.0, TPointF shift = {}) {
  auto map = [&](TPointF p) {
    return TPointF{centre.X + (p.X - centre.X) * scale + shift.X, centre.Y + (p.Y - centre.Y) * scale + shift.Y};
  };
  auto& path = g.Path();
  path.remove_all();
  const TPointF p0 = map(s.start);
  path.move_to(p0.X, p0.Y);
  for (size_t i = 0; i + 2 < s.curve.size(); i += 3) {
    const TPointF a = map(s.curve[i]), b = map(s.curve[i + 1]), c = map(s.curve[i + 2]);
    path.curve4(a.X, a.Y, b.X, b.Y, c.X, c.Y);
  }
  path.close_polygon();
}

TShape Ellipse(double cx, double cy, double rx, double ry, double angle = 0.0) {
  // Four cubic quarter arcs.
  const double k = 0.5522847498;
  const double ca = std::cos(angle), sa = std::sin(angle);
  auto at = [&](double x, double y) { return TPointF{cx + x * ca - y * sa, cy + x * sa + y * ca}; };
  TShape s{at(rx, 0), {}};
  s.curve = {at(rx, k * ry),  at(k * rx, ry),  at(0, ry),  at(-k * rx, ry), at(-rx, k * ry),  at(-rx, 0),
             at(-rx, -k * ry), at(-k * rx, -ry), at(0, -ry), at(k * rx, -ry), at(rx, -k * ry), at(rx, 0)};
  return s;
}

void Fill(TAgg2D& g, const TShape& s, TRgb c, uint8_t alpha = 255) {
  LoadShape(g, s);
  g.FillColor(c.r, c.g, c.b, alpha);
  g.DrawPath(TAgg2D::FillOnly);
}

void Outline(TAgg2D& g, const TShape& s, TRgb c, double width) {
  LoadShape(g, s);
  g.LineColor(c.r, c.g, c.b, 255);
  g.LineWidth(width);
  g.DrawPath(TAgg2D::StrokeOnly);
}

// A soft gradient by layering: copies shrinking towards `light`, each a little lighter.
void Shade(TAgg2D& g, const TShape& s, TPointF light, TRgb c, int steps, double smallest, uint8_t alpha) {
  for (int i = 1; i <= steps; ++i) {
    const double scale = 1.0 - (1.0 - smallest) * i / steps;
    LoadShape(g, s, light, scale);
    g.FillColor(c.r, c.g, c.b, alpha);
    g.DrawPath(TAgg2D::FillOnly);
  }
}

// A blurred shadow by layering strokes of shrinking width.
void Shadow(TAgg2D& g, const TShape& s, TPointF shift) {
  for (double w : {14.0, 10.0, 6.0, 3.0}) {
    LoadShape(g, s, {}, 1.0, shift);
    g.FillColor(0, 0, 0, 14);
    g.LineColor(0, 0, 0, 12);
    g.LineWidth(w);
    g.DrawPath(TAgg2D::FillAndStroke);
  }
}

void Curve(TAgg2D& g, TPointF a, TPointF c1, TPointF c2, TPointF b, TRgb colour, double width, uint8_t alpha = 255) {
  auto& path = g.Path();
  path.remove_all();
  path.move_to(a.X, a.Y);
  path.curve4(c1.X, c1.Y, c2.X, c2.Y, b.X, b.Y);
  g.LineColor(colour.r, colour.g, colour.b, alpha);
  g.LineWidth(width);
  g.LineCap(TAgg2D::CapRound);
  g.DrawPath(TAgg2D::StrokeOnly);
}

const TRgb kInk{74, 44, 24};          // outlines
const TRgb kFurDark{140, 90, 50};     // rim of the fur
const TRgb kFurLight{214, 160, 104};  // lit fur
const TRgb kSnout{96, 62, 40};
const TRgb kEye{30, 20, 14};

// The overlay shows the picture a little way in from the screen edge, so the figure
// must not end in a hard cut: the right and bottom edges fade out smoothly. Scaling all
// four premultiplied channels alike keeps the pixels valid.
void FadeCutEdges(TDIBmp& out, int rightWidth, int bottomHeight) {
  auto ramp = [](int distance, int width) {
    if (distance >= width) return 1.0;
    const double t = (distance + 0.5) / width;
    return t * t * (3 - 2 * t);
  };
  for (int y = 0; y < out.Height(); ++y) {
    const double fy = ramp(out.Height() - 1 - y, bottomHeight);
    uint8_t* row = out.ScanLine(y);
    for (int x = 0; x < out.Width(); ++x) {
      const double f = fy * ramp(out.Width() - 1 - x, rightWidth);
      if (f >= 1.0) continue;
      for (int c = 0; c < 4; ++c) row[4 * x + c] = static_cast<uint8_t>(std::lround(row[4 * x + c] * f));
    }
  }
}

}  // namespace

void DrawMascot(TDIBmp& out) {
  out.CreateSize(kMascotWidth, kMascotHeight, 32, true);
  std::fill(out.PixelArray(), out.PixelArray() + out.ImageSize(), uint8_t{0});
  TAgg2D g;
  g.Attach(&out);
  g.LineJoin(TAgg2D::JoinRound);

  // The body comes in from beyond the right edge, below the head.
  const TShape body{{92, 226},
                    {{90, 200}, {104, 174}, {132, 164}, {152, 157}, {172, 154}, {190, 154}, {190, 190}, {190, 226}, {190, 226}}};
  // The head: flat forehead, tall blunt snout, reaching past the edge.
  const TShape head{{190, 58},
                    {{160, 48}, {120, 50}, {90, 60},
                     {64, 68}, {44, 80}, {34, 98},
                     {25, 113}, {25, 136}, {36, 148},
                     {47, 160}, {68, 167}, {90, 167},
                     {114, 168}, {142, 178}, {162, 186},
                     {172, 190}, {180, 192}, {190, 192},
                     {190, 140}, {190, 100}, {190, 58}}};
  const TShape ear = Ellipse(150, 53, 15, 12.5, -0.4);
  const TShape innerEar = Ellipse(149, 50, 8.5, 6, -0.4);
  // A front paw with three toes.
  const TShape paw{{95, 226},
                   {{93, 214}, {97, 204}, {106, 202},
                    {110, 198}, {115, 199}, {117, 203},
                    {120, 198}, {126, 198}, {128, 203},
                    {132, 199}, {139, 202}, {140, 209},
                    {142, 215}, {142, 222}, {142, 226},
                    {126, 226}, {110, 226}, {95, 226}}};

  Shadow(g, head, {-3, 5});
  Shadow(g, body, {-3, 5});

  Fill(g, body, kFurDark);
  Shade(g, body, {150, 180}, kFurLight, 10, 0.35, 30);
  Outline(g, body, kInk, 2.6);

  Fill(g, ear, kFurDark);
  Shade(g, ear, {146, 52}, kFurLight, 4, 0.5, 35);
  Fill(g, innerEar, {120, 72, 48});
  Outline(g, ear, kInk, 2.4);

  Fill(g, head, kFurDark);
  Shade(g, head, {100, 92}, kFurLight, 14, 0.2, 26);
  // The snout is darker and barer than the rest of the face.
  const TShape snout{{52, 80},
                     {{38, 90}, {26, 108}, {26, 128}, {26, 142}, {34, 152}, {46, 158}, {66, 166}, {74, 120}, {52, 80}}};
  // Layers shrinking towards the tip: the snout darkens gradually, with no hard edge.
  for (int i = 0; i < 9; ++i) {
    LoadShape(g, snout, {28, 122}, 1.0 - i * 0.07);
    g.FillColor(kSnout.r, kSnout.g, kSnout.b, 26);
    g.DrawPath(TAgg2D::FillOnly);
  }
  // Fur strokes on the crown.
  for (int i = 0; i < 5; ++i) {
    const double x = 104 + i * 11;
    Curve(g, {x, 62 - i * 0.6}, {x + 3, 67}, {x + 6, 69}, {x + 9, 70}, kFurDark, 1.5, 110);
  }
  Outline(g, head, kInk, 2.8);

  // Nostril and the split lip with a small smile.
  Fill(g, Ellipse(37, 111, 3.2, 6.0, 0.35), {40, 24, 16});
  Curve(g, {33, 140}, {38, 143}, {42, 147}, {44, 152}, kInk, 2.2);
  Curve(g, {44, 152}, {50, 158}, {60, 157}, {66, 151}, kInk, 2.2);

  // Rosy cheek.
  for (int i = 0; i < 4; ++i) Fill(g, Ellipse(78, 134, 13 - i * 2.5, 8 - i * 1.5), {236, 128, 120}, 34);

  // Eye: dark, round, with two highlights; a soft lid line above.
  Fill(g, Ellipse(92, 94, 8.5, 9.5), {255, 255, 255}, 70);
  Fill(g, Ellipse(92, 94, 6.8, 7.8), kEye);
  Fill(g, Ellipse(89.5, 90.5, 2.6, 2.6), {255, 255, 255});
  Fill(g, Ellipse(95, 97.5, 1.2, 1.2), {255, 255, 255}, 220);
  Curve(g, {82, 83}, {87, 79}, {96, 79}, {101, 84}, kInk, 1.8, 200);

  // A front paw resting on the edge of the view.
  Fill(g, paw, kFurDark);
  Shade(g, paw, {118, 212}, kFurLight, 6, 0.4, 40);
  Outline(g, paw, kInk, 2.4);
  for (double x : {117.0, 128.0}) Curve(g, {x, 203}, {x, 205}, {x - 0.5, 207}, {x - 1, 209}, kInk, 1.6, 220);

  // The citrus on its head that capybaras are known for.
  const TShape fruit = Ellipse(110, 44, 15, 14);
  Fill(g, fruit, {230, 130, 20});
  Shade(g, fruit, {104, 38}, {255, 190, 70}, 8, 0.25, 40);
  Outline(g, fruit, {150, 76, 10}, 2.2);
  const TShape leaf = Ellipse(121, 27, 9, 4, -0.6);
  Fill(g, leaf, {88, 160, 60});
  Outline(g, leaf, {40, 90, 30}, 1.6);
  Curve(g, {111, 31}, {112, 28}, {113, 26}, {115, 25}, {90, 60, 20}, 2.0);

  FadeCutEdges(out, 30, 22);
}

}  // namespace capyra
