/*
 * Converts a FreeType glyph outline into an 8-bit coverage buffer in sub-pixel columns. Four
 * decomposition callbacks feed an AGG path, scaling x by InvSupersampling and slanting by Italic.
 * Curves are then flattened to line segments. An optional contour pass thickens the outline while
 * x is temporarily divided by StrokeXScale. The shaped path's bounding box is checked against the
 * shape limits and padded for the effect kernel. AGG's anti-aliased scanline rasteriser then fills
 * a buffer whose origin records where the glyph origin lies.
 */
#include "text/GlyphRaster.h"

#include <cmath>
#include <limits>

#include "agg_bounding_rect.h"
#include "agg_conv_contour.h"
#include "agg_conv_curve.h"
#include "agg_conv_transform.h"
#include "agg_path_storage.h"
#include "agg_rasterizer_scanline_aa.h"
#include "agg_scanline_u.h"
#include "agg_trans_affine.h"
#include "text/QuickFontParams.h"

namespace capyra {

namespace {

struct TDecompose {
  agg::path_storage* Path;
  const TGlyphShape* Shape;
  double X(const FT_Vector* v) const {
    const double y = v->y / 64.0;
    // FreeType coordinates are 26.6 fixed point, hence the division by 64. The slant uses the
    // unflipped y, so points above the baseline move right by Italic per row.
    return v->x / 64.0 * Shape->InvSupersampling + Shape->Italic * y;
  }
  // AGG's y grows downward, so y is negated and the baseline stays at y = 0.
  static double Y(const FT_Vector* v) { return -v->y / 64.0; }
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* d = static_cast<TDecompose*>(user);
  // Ends the previous contour before the next one starts.
  d->Path->close_polygon();
  d->Path->move_to(d->X(to), TDecompose::Y(to));
  return 0;
}
int LineTo(const FT_Vector* to, void* user) {
  auto* d = static_cast<TDecompose*>(user);
  d->Path->line_to(d->X(to), TDecompose::Y(to));
  return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* d = static_cast<TDecompose*>(user);
  d->Path->curve3(d->X(c), TDecompose::Y(c), d->X(to), TDecompose::Y(to));
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* d = static_cast<TDecompose*>(user);
  d->Path->curve4(d->X(c1), TDecompose::Y(c1), d->X(c2), TDecompose::Y(c2), d->X(to), TDecompose::Y(to));
  return 0;
}

// Flattened copy of a vertex source.
template <class Source>
void Flatten(Source& src, agg::path_storage& out) {
  src.rewind(0);
  double x, y;
  unsigned cmd;
  // Only line segments come out of the curve converter, so curve commands need no handling here.
  while (!agg::is_stop(cmd = src.vertex(&x, &y))) {
    if (agg::is_move_to(cmd)) out.move_to(x, y);
    else if (agg::is_vertex(cmd)) out.line_to(x, y);
    else if (agg::is_end_poly(cmd)) out.close_polygon();
  }
}

}  // namespace

bool RasteriseOutline(const FT_Outline& outline, const TGlyphShape& shape, int32_t kernelWidth,
                      int32_t kernelHeight, TGlyphCoverage& coverage) {
  coverage.Reset(0, 0);
  coverage.OriginX = coverage.OriginY = 0;
  if (outline.n_points <= 0 || outline.n_contours <= 0) return false;

  agg::path_storage raw;
  TDecompose d{&raw, &shape};
  // A shift and delta of 0 pass the coordinates through unchanged.
  FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  if (FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &funcs, &d) != 0) return false;
  // MoveTo closes only the contour before it, so the last contour is closed here.
  raw.close_polygon();

  agg::conv_curve<agg::path_storage> curves(raw);
  // A larger approximation scale subdivides curves more finely, which matters because x is in
  // sub-pixel columns.
  curves.approximation_scale(3.0);
  agg::path_storage flat;
  Flatten(curves, flat);

  agg::path_storage shaped;
  if (shape.StrokeWidth != 0) {
    // Dividing x by b before the contour pass and multiplying it back afterwards makes the
    // horizontal thickening StrokeWidth * b and the vertical thickening StrokeWidth.
    const double b = shape.StrokeXScale;
    agg::trans_affine squeeze = agg::trans_affine_scaling(1.0 / b, 1.0);
    agg::conv_transform<agg::path_storage> squeezed(flat, squeeze);
    agg::conv_contour<agg::conv_transform<agg::path_storage>> contour(squeezed);
    // Orientation detection makes the offset grow the same way for clockwise and anticlockwise
    // contours.
    contour.auto_detect_orientation(true);
    contour.width(shape.StrokeWidth);
    if (shape.Flags & QFF_FlagMiterJoin) contour.line_join(agg::miter_join);
    else if (shape.Flags & QFF_FlagMiterRoundJoin) contour.line_join(agg::miter_join_round);
    else contour.line_join(agg::bevel_join);
    agg::trans_affine stretch = agg::trans_affine_scaling(b, 1.0);
    agg::conv_transform<decltype(contour)> back(contour, stretch);
    Flatten(back, shaped);
  } else {
    shaped = flat;
  }

  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Fails on a path with no vertices, for example a stroke that consumed the shape.
  if (!agg::bounding_rect_single(shaped, 0, &x1, &y1, &x2, &y2)) return false;
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
  // A glyph this large is no text; refuse it rather than allocate without bound.
  if (x2 - x1 > shape.MaxWidth || y2 - y1 > shape.MaxHeight) return false;
  // Also refuses boxes that lie far from the origin, since the buffer is placed at the box.
  if (std::fabs(x1) > 4 * shape.MaxWidth || std::fabs(y1) > 4 * shape.MaxHeight) return false;

  // The margins leave room for the effect kernel, plus 6 columns and 2 rows more for the sub-pixel
  // kernel and rounding.
  const int32_t left = static_cast<int32_t>(std::floor(x1)) - (kernelWidth + 6);
  const int32_t top = static_cast<int32_t>(std::floor(y1)) - (kernelHeight + 2);
  const int32_t right = static_cast<int32_t>(std::ceil(x2)) + (kernelWidth + 6);
  const int32_t bottom = static_cast<int32_t>(std::ceil(y2)) + (kernelHeight + 2);
  // The width is rounded up to whole pixels of three columns. For left = -10 and right = 20, the
  // 31 needed columns become 33.
  const int32_t width = (right - left + 3) / 3 * 3;
  const int32_t height = bottom - top + 1;
  coverage.Reset(width, height);
  coverage.OriginX = left;
  // Row 0 covers y in [top, top + 1) and the baseline row covers [-1, 0), so row 0 lies top + 1
  // rows below it.
  coverage.OriginY = top + 1;

  agg::trans_affine move = agg::trans_affine_translation(-left, -top);
  agg::conv_transform<agg::path_storage> placed(shaped, move);
  agg::rasterizer_scanline_aa<> ras;
  ras.clip_box(0, 0, width, height);
  ras.add_path(placed);
  // An outline that produces no scanlines still succeeds, leaving an all-zero buffer.
  if (!ras.rewind_scanlines()) return true;
  agg::scanline_u8 sl;
  sl.reset(ras.min_x(), ras.max_x());
  while (ras.sweep_scanline(sl)) {
    const int y = sl.y();
    // The clip box should keep spans inside, but each write is still bounded by the buffer.
    if (y < 0 || y >= height) continue;
    uint8_t* row = coverage.Row(y);
    unsigned n = sl.num_spans();
    for (auto span = sl.begin(); n; --n, ++span) {
      int x = span->x;
      int len = span->len;
      const agg::int8u* covers = span->covers;
      for (int i = 0; i < len; ++i, ++x) {
        if (x >= 0 && x < width) row[x] = covers[i];
      }
    }
  }
  return true;
}

}  // namespace capyra
