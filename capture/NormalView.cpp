#include "capture/NormalView.h"

#include <algorithm>
#include <cstring>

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

// The facade's clear operation over the inside of a closed lasso (non-zero winding,
// anti-aliased): fully covered runs become transparent black at memset speed, the edge
// pixels lose their covered fraction exactly as the clear blender takes it.
void ClearPolygon(TAgg2D& painter, const TPoly& q, TDIB& layer, const TRect& clip) {
  if (q.empty() || layer.BitCount() != 32) return;
  using TClear = agg::comp_op_rgba_clear<agg::rgba8, agg::order_bgra>;
  TAgg2D::TPath& path = painter.Path();
  path.remove_all();
  path.move_to(q[0].X, q[0].Y);
  for (size_t i = 1; i < q.size(); ++i) path.line_to(q[i].X, q[i].Y);
  path.close_polygon();
  TAgg2D::TRasterizer& ras = painter.Rasterizer();
  ras.reset();
  ras.add_path(painter.CurveSource());
  if (!ras.rewind_scanlines()) return;
  agg::scanline_u8 sl;
  sl.reset(ras.min_x(), ras.max_x());
  const TRect c = Intersect(clip, layer.BoundsRect());
  while (ras.sweep_scanline(sl)) {
    const int y = sl.y();
    if (y < c.Top || y >= c.Bottom) continue;
    auto* row = reinterpret_cast<uint32_t*>(layer.ScanLine(y));
    auto span = sl.begin();
    for (unsigned n = sl.num_spans(); n > 0; --n, ++span) {
      const int from = std::max(static_cast<int>(span->x), c.Left);
      const int to = std::min(static_cast<int>(span->x) + static_cast<int>(span->len), c.Right);
      const agg::int8u* covers = span->covers + (from - span->x);
      int x = from;
      while (x < to) {
        int run = x;
        while (run < to && covers[run - from] == 255) ++run;
        if (run > x) {
          std::memset(row + x, 0, static_cast<size_t>(run - x) * 4);
          x = run;
          continue;
        }
        TClear::blend_pix(reinterpret_cast<agg::int8u*>(row + x), 0, 0, 0, 0, covers[x - from]);
        ++x;
      }
    }
  }
}

void TNormalView::DrawSelection(const TInk& selection, TDIB& layer, const TRect& clip) {
  const TPoly q = DrawingPoints(selection, false);
  if (q.empty()) return;
  const bool rectangle = IsRectangle(selection);
  if (rectangle) {
    FillRect(layer, RectangleSelectionPixels(q), 0, 256);
  } else {
    ClearPolygon(painter_, q, layer, clip);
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
      DrawSelection((*scene.Strokes)[0], layer, c);
      DrawAnnotations(painter_, *scene.Strokes, TPointF{}, scene.Pen);
    }
  }
  layer.ResetClipRect();
  ComposeLayerOverScreen(layer, *scene.Screen, dest, c);
}

}  // namespace capyra
