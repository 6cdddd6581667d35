#include "capture/NormalView.h"

#include <algorithm>

#include "capture/OverlayCompose.h"
#include "capture/OverlayLayer.h"
#include "capture/OverlayView.h"
#include "capture/Strokes.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {

TNormalView::TNormalView() : outlineDash_(painter_.CurveSource()), outlineStroke_(outlineDash_.Converter()) {
  outlineDash_.AddDash(10, 12);
  outlineDash_.DashStart(4);
  outlineStroke_.line_cap(agg::round_cap);
  outlineStroke_.line_join(agg::round_join);
  outlineStroke_.width(7);
}

TRect RectangleSelectionPixels(const TPoly& q) {
  if (q.size() < 3) return TRect{};
  const TPointF a = q[0], b = q[2];
  return TRect{std::min(RoundEven(a.X - 0.01), RoundEven(b.X - 0.01)),
               std::min(RoundEven(a.Y - 0.01), RoundEven(b.Y - 0.01)),
               std::max(RoundEven(a.X + 0.01), RoundEven(b.X + 0.01)),
               std::max(RoundEven(a.Y + 0.01), RoundEven(b.Y + 0.01))};
}

void TNormalView::DrawSelection(const TInk& selection, TDIB& layer) {
  const TPoly q = DrawingPoints(selection, false);
  if (q.empty()) return;
  const bool rectangle = selection.Kind < 0;
  if (rectangle) {
    FillRect(layer, RectangleSelectionPixels(q), 0, 256);
  } else {
    painter_.BlendMode(TAgg2D::BlendClear);
    painter_.Polygon(q, TAgg2D::FillOnly);
    painter_.BlendMode(TAgg2D::BlendAlpha);
  }
  painter_.LineColor(kSelectionOutlineColor);
  TAgg2D::TPath& path = painter_.Path();
  path.remove_all();
  path.move_to(q[0].X, q[0].Y);
  for (size_t i = 1; i < q.size(); ++i) path.line_to(q[i].X, q[i].Y);
  if (rectangle) path.close_polygon();
  painter_.Rasterizer().reset();
  painter_.Rasterizer().add_path(outlineStroke_);
  painter_.RenderPath(false);
}

void TNormalView::Paint(const TNormalViewScene& scene, TDIB& layer, TDIB& dest, TRect c) {
  if (!scene.Screen) return;
  c = Intersect(Intersect(Intersect(c, layer.BoundsRect()), dest.BoundsRect()), scene.Screen->BoundsRect());
  if (c.IsEmpty()) return;
  layer.SetClipRect(c);
  FillRect(layer, c, kNormalViewTint, 256);
  if (scene.MascotAlpha > 0 && scene.Mascot) {
    BlendOver(*scene.Mascot, layer, scene.MascotRect.Left, scene.MascotRect.Top, scene.MascotAlpha,
              MakeSizedRect(0, 0, scene.MascotRect.Width(), scene.MascotRect.Height()));
  }
  if (painter_.Attach(&layer)) {
    painter_.ClipBox(c.Left, c.Top, c.Right, c.Bottom);
    if (scene.Strokes && !scene.Strokes->empty()) {
      DrawSelection((*scene.Strokes)[0], layer);
      DrawAnnotations(painter_, *scene.Strokes, TPointF{}, scene.Pen);
    }
  }
  layer.ResetClipRect();
  ComposeLayerOverScreen(layer, *scene.Screen, dest, c);
}

}  // namespace capyra
