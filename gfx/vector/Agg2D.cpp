/*
 * Draws anti-aliased paths and FreeType text straight into the rows of an attached 24- or 32-bit
 * bitmap through AGG. Attach binds one rendering buffer to three pixel formats and their base
 * renderers, then resets the drawing state. ClipBox keeps the rasteriser and all three renderers
 * clipped alike. Polygon and Polyline rebuild the shared path. DrawPath feeds that path into the
 * rasteriser, through the curve converter for fills or the stroker for outlines, and
 * RenderScanlines picks the renderer by bit count and blend mode. Drawing does nothing until
 * Attach succeeds, and text draws nothing until Font succeeds.
 */
#include "gfx/vector/Agg2D.h"

#include <cmath>

#include "agg_trans_affine.h"
#include "gfx/vector/FontFileLookup.h"

namespace capyra {

namespace {
// Our mode numbers follow the classic table of 28 operations; the AGG we build against
// dropped "minus", "contrast", "invert" and "invert rgb" and renumbered the rest. Modes it
// lacks answer -1 and fall back to plain alpha blending.
int AggCompOp(int mode) {
  // BlendSub, BlendContrast, BlendInvert, BlendInvertRgb and BlendAlpha have no case here, so
  // RenderScanlines draws them with the plain 32-bit renderer.
  switch (mode) {
    case TAgg2D::BlendClear: return agg::comp_op_clear;
    case TAgg2D::BlendSrc: return agg::comp_op_src;
    case TAgg2D::BlendDst: return agg::comp_op_dst;
    case TAgg2D::BlendSrcOver: return agg::comp_op_src_over;
    case TAgg2D::BlendDstOver: return agg::comp_op_dst_over;
    case TAgg2D::BlendSrcIn: return agg::comp_op_src_in;
    case TAgg2D::BlendDstIn: return agg::comp_op_dst_in;
    case TAgg2D::BlendSrcOut: return agg::comp_op_src_out;
    case TAgg2D::BlendDstOut: return agg::comp_op_dst_out;
    case TAgg2D::BlendSrcAtop: return agg::comp_op_src_atop;
    case TAgg2D::BlendDstAtop: return agg::comp_op_dst_atop;
    case TAgg2D::BlendXor: return agg::comp_op_xor;
    case TAgg2D::BlendAdd: return agg::comp_op_plus;
    case TAgg2D::BlendMultiply: return agg::comp_op_multiply;
    case TAgg2D::BlendScreen: return agg::comp_op_screen;
    case TAgg2D::BlendOverlay: return agg::comp_op_overlay;
    case TAgg2D::BlendDarken: return agg::comp_op_darken;
    case TAgg2D::BlendLighten: return agg::comp_op_lighten;
    case TAgg2D::BlendColorDodge: return agg::comp_op_color_dodge;
    case TAgg2D::BlendColorBurn: return agg::comp_op_color_burn;
    case TAgg2D::BlendHardLight: return agg::comp_op_hard_light;
    case TAgg2D::BlendSoftLight: return agg::comp_op_soft_light;
    case TAgg2D::BlendDifference: return agg::comp_op_difference;
    case TAgg2D::BlendExclusion: return agg::comp_op_exclusion;
    default: return -1;
  }
}

// Decodes one code point of UTF-16 text; unpaired surrogates stand for themselves.
char32_t NextCodePoint(std::u16string_view s, size_t& i) {
  // The caller must keep i below s.size(). Example: D83D followed by DE00 gives 0x10000 + (0x3D <<
  // 10) + 0x200 = 0x1F600, and i advances by two.
  char32_t c = s[i++];
  if (c >= 0xD800 && c < 0xDC00 && i < s.size() && s[i] >= 0xDC00 && s[i] < 0xE000) {
    c = 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
  }
  return c;
}
}  // namespace

// Members start in declaration order, so buffer_ exists before the pixel formats bind to it, and
// path_ exists before curves_ and stroke_ wrap it. Until Attach, the formats see an empty buffer.
TAgg2D::TAgg2D()
    : pixfmt24_(buffer_),
      pixfmt32_(buffer_),
      pixfmt32Comp_(buffer_),
      base24_(pixfmt24_),
      base32_(pixfmt32_),
      base32Comp_(pixfmt32Comp_),
      curves_(path_), stroke_(curves_), fontEngine_(32), fontCache_(fontEngine_, 32) {
  stroke_.width(lineWidth_);
  stroke_.line_cap(agg::round_cap);
  stroke_.line_join(agg::round_join);
  // Glyph heights are given in pixels; at 72 dpi a point is a pixel and fractional
  // heights survive (without a resolution the engine rounds to whole pixels).
  fontEngine_.resolution(72);
  // A y flip in the engine matches flipText_ being false. FlipText keeps the two inverse to each
  // other.
  fontEngine_.flip_y(true);
}

TAgg2D::~TAgg2D() = default;

bool TAgg2D::Attach(TDIB* bitmap) {
  // AGG writes straight into row memory by stride, so only uncompressed 24- or 32-bit pixel arrays
  // can be bound.
  if (!bitmap || bitmap->Empty() || bitmap->Compressed() || (bitmap->BitCount() != 24 && bitmap->BitCount() != 32))
    return false;
  // The whole pixel array: coordinates are pixels of the bitmap, and nothing outside it
  // can be addressed whatever the drawing origin.
  buffer_.attach(bitmap->PixelArray(), static_cast<unsigned>(bitmap->Width()),
                 static_cast<unsigned>(bitmap->Height()), bitmap->WidthBytes());
  // A non-zero bitCount_ makes Attached() true. It is set before the ClipBox call below so that
  // call also reaches the renderers.
  bitCount_ = bitmap->BitCount();
  width_ = bitmap->Width();
  height_ = bitmap->Height();
  // Re-attaching gives the formats and base renderers the new buffer's size; attaching a base
  // renderer also resets its clip to the whole buffer.
  pixfmt24_.attach(buffer_);
  pixfmt32_.attach(buffer_);
  pixfmt32Comp_.attach(buffer_);
  base24_.attach(pixfmt24_);
  base32_.attach(pixfmt32_);
  base32Comp_.attach(pixfmt32Comp_);

  // The resets go through the setters so that the stroker and rasteriser pick them up too. The
  // font and text hints are left as they were.
  LineWidth(1.0);
  lineColor_ = TColor{0, 0, 0, 255};
  fillColor_ = TColor{255, 255, 255, 255};
  alignX_ = AlignLeft;
  alignY_ = AlignBottom;
  ClipBox(0, 0, width_, height_);
  LineCap(CapRound);
  LineJoin(JoinRound);
  FlipText(false);
  blendMode_ = BlendAlpha;
  FillEvenOdd(false);
  ResetPath();
  // Drops any cells left over from drawing on the previous bitmap.
  rasterizer_.reset();
  return true;
}

// Truncates toward zero, so a clip edge of 10.7 becomes 10. The rasteriser keeps the fractional
// box.
void TAgg2D::ApplyRendererClip() {
  const int x1 = static_cast<int>(clipX1_), y1 = static_cast<int>(clipY1_);
  const int x2 = static_cast<int>(clipX2_), y2 = static_cast<int>(clipY2_);
  base24_.clip_box(x1, y1, x2, y2);
  base32_.clip_box(x1, y1, x2, y2);
  base32Comp_.clip_box(x1, y1, x2, y2);
}

// Attach resets the clip to the whole bitmap, so a box set before Attach does not survive it.
void TAgg2D::ClipBox(double x1, double y1, double x2, double y2) {
  clipX1_ = x1;
  clipY1_ = y1;
  clipX2_ = x2;
  clipY2_ = y2;
  rasterizer_.clip_box(x1, y1, x2, y2);
  if (Attached()) ApplyRendererClip();
}

void TAgg2D::BlendMode(int mode) { blendMode_ = mode; }

void TAgg2D::FillColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { fillColor_ = TColor{r, g, b, a}; }

void TAgg2D::LineColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { lineColor_ = TColor{r, g, b, a}; }

// Example: 0x80FF0000 gives R 255, G 0, B 0 and A 128.
void TAgg2D::LineColor(uint32_t v) {
  LineColor(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
            static_cast<uint8_t>(v >> 24));
}

void TAgg2D::LineWidth(double w) {
  lineWidth_ = w;
  stroke_.width(w);
}

// The casts hold because TLineCap and TLineJoin take their values from AGG's enums.
void TAgg2D::LineCap(int cap) { stroke_.line_cap(static_cast<agg::line_cap_e>(cap)); }

void TAgg2D::LineJoin(int join) { stroke_.line_join(static_cast<agg::line_join_e>(join)); }

void TAgg2D::FillEvenOdd(bool evenOdd) { rasterizer_.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero); }

void TAgg2D::ResetPath() {
  path_.remove_all();
  path_.move_to(0, 0);
}


// Replaces the current path. With no points the path stays empty and nothing is drawn. Closing the
// polygon makes the stroke join at the first vertex instead of capping there.
void TAgg2D::Polygon(const TPointF* points, size_t count, int flag) {
  path_.remove_all();
  if (!points || count == 0) return;
  path_.move_to(points[0].X, points[0].Y);
  for (size_t i = 1; i < count; ++i) path_.line_to(points[i].X, points[i].Y);
  path_.close_polygon();
  DrawPath(flag);
}

void TAgg2D::Polyline(const TPointF* points, size_t count) {
  path_.remove_all();
  if (!points || count == 0) return;
  path_.move_to(points[0].X, points[0].Y);
  for (size_t i = 1; i < count; ++i) path_.line_to(points[i].X, points[i].Y);
  DrawPath(StrokeOnly);
}

// A fill is skipped when its alpha is 0, and a stroke when its alpha is 0 or its width is not
// positive. FillAndStroke resets the rasteriser between passes so the outline is not merged with
// the fill's cells. FillWithLineColor fills the interior in the line colour whatever the line
// width.
void TAgg2D::DrawPath(int flag) {
  if (!Attached()) return;
  rasterizer_.reset();
  const bool fill = fillColor_.A != 0;
  const bool stroke = lineColor_.A != 0 && lineWidth_ > 0.0;
  switch (flag) {
    case FillOnly:
      if (fill) {
        rasterizer_.add_path(curves_);
        RenderPath(true);
      }
      break;
    case StrokeOnly:
      if (stroke) {
        rasterizer_.add_path(stroke_);
        RenderPath(false);
      }
      break;
    case FillAndStroke:
      if (fill) {
        rasterizer_.add_path(curves_);
        RenderPath(true);
      }
      if (stroke) {
        rasterizer_.reset();
        rasterizer_.add_path(stroke_);
        RenderPath(false);
      }
      break;
    case FillWithLineColor:
      if (lineColor_.A != 0) {
        rasterizer_.add_path(curves_);
        RenderPath(false);
      }
      break;
    default: break;
  }
}

// On 24-bit bitmaps the blend mode is ignored. On 32-bit bitmaps the compositing operation is set
// on the shared pixel format before every sweep.
template <class Source, class Scanline>
void TAgg2D::RenderScanlines(Source& source, Scanline& scanline, const TColor& c) {
  const agg::rgba8 color(c.R, c.G, c.B, c.A);
  if (bitCount_ == 24) {
    agg::renderer_scanline_aa_solid<TBase24> ren(base24_);
    ren.color(color);
    agg::render_scanlines(source, scanline, ren);
    return;
  }
  const int op = blendMode_ == BlendAlpha ? -1 : AggCompOp(blendMode_);
  if (op < 0) {
    agg::renderer_scanline_aa_solid<TBase32> ren(base32_);
    ren.color(color);
    agg::render_scanlines(source, scanline, ren);
  } else {
    pixfmt32Comp_.comp_op(static_cast<unsigned>(op));
    agg::renderer_scanline_aa_solid<TBase32Comp> ren(base32Comp_);
    ren.color(color);
    agg::render_scanlines(source, scanline, ren);
  }
}

// Callers that build their own converter chain, such as a dash, fill the rasteriser through
// Rasterizer() and then call this.
void TAgg2D::RenderPath(bool useFill) {
  if (!Attached()) return;
  RenderScanlines(rasterizer_, scanline_, useFill ? fillColor_ : lineColor_);
}

// The height, cache type and angle are stored even when loading fails. fontLoaded_ stays false
// after a failed call, so text stops drawing. Bold asks for weight 700 and regular for 400.
// Hinting is read from textHints_ only here, so TextHints takes effect at the next Font call.
bool TAgg2D::Font(const std::string& face, double height, bool bold, bool italic, int cache, double angle) {
  fontHeight_ = height;
  fontCacheType_ = cache;
  textAngle_ = angle;
  const TFontFile file = FindFontFile(face, bold ? 700 : 400, italic);
  fontLoaded_ = false;
  if (file.Path.empty() || !(height > 0.0)) return false;
  fontEngine_.hinting(textHints_);
  fontEngine_.flip_y(!flipText_);
  // Outline glyphs are later drawn as paths in both the fill and line colours; gray8 glyphs are
  // drawn as coverage in the fill colour.
  const agg::glyph_rendering ren = cache == VectorFontCache ? agg::glyph_ren_outline : agg::glyph_ren_agg_gray8;
  if (!fontEngine_.load_font(file.Path.c_str(), static_cast<unsigned>(file.Index), ren)) return false;
  fontEngine_.height(height);
  // The angle is in radians, as AGG's rotation takes it.
  fontEngine_.transform(angle != 0.0 ? agg::trans_affine(agg::trans_affine_rotation(angle)) : agg::trans_affine());
  fontLoaded_ = true;
  return true;
}

void TAgg2D::TextAlignment(int alignX, int alignY) {
  alignX_ = alignX;
  alignY_ = alignY;
}

void TAgg2D::FlipText(bool flip) {
  flipText_ = flip;
  fontEngine_.flip_y(!flip);
}

// The cache can also return null when the engine cannot prepare the glyph.
const agg::glyph_cache* TAgg2D::GlyphFor(char32_t code) {
  const agg::glyph_cache* g = fontCache_.glyph(static_cast<unsigned>(code));
  // Index 0 is the font's "missing glyph" box: the character has no glyph of its own.
  if (!g || g->glyph_index == 0) return nullptr;
  return g;
}

// Returns 0 without a loaded font and stops at the first NUL. A character without a glyph is
// skipped while prev stays put, so kerning still applies between the glyphs on either side of it.
double TAgg2D::TextWidth(std::u16string_view s) {
  if (!fontLoaded_) return 0.0;
  double x = 0.0, y = 0.0;
  unsigned prev = 0;
  for (size_t i = 0; i < s.size();) {
    const char32_t code = NextCodePoint(s, i);
    if (code == 0) break;
    const agg::glyph_cache* g = GlyphFor(code);
    if (!g) continue;
    if (prev) fontEngine_.add_kerning(prev, g->glyph_index, &x, &y);
    x += g->advance_x;
    y += g->advance_y;
    prev = g->glyph_index;
  }
  // The advances of turned text are turned too; the width is the length along the
  // baseline (for upright text simply the sum of the horizontal advances).
  return y == 0.0 ? x : std::hypot(x, y);
}

// Example: AlignCenter with a width of 40 at x 100 starts the pen at 80. With AlignTop, an ascent
// of 12 and unflipped text, ay becomes +12, which moves the start down in y-down rows. Rounding
// truncates before dx and dy are added, so those offsets stay fractional.
TPointF TAgg2D::Text(double x, double y, std::u16string_view s, bool roundOff, double dx, double dy) {
  if (!fontLoaded_ || !Attached()) return TPointF{x, y};
  double ax = 0.0, ay = 0.0;
  if (alignX_ == AlignRight) ax = -TextWidth(s);
  else if (alignX_ == AlignCenter) ax = -TextWidth(s) * 0.5;

  double ascent = fontHeight_;
  if (const agg::glyph_cache* h = GlyphFor(u'H')) ascent = h->bounds.y2 - h->bounds.y1;
  if (alignY_ == AlignTop) ay = -ascent;
  else if (alignY_ == AlignCenter) ay = -ascent * 0.5;
  if (!flipText_) ay = -ay;

  double sx = x + ax, sy = y + ay;
  if (roundOff) {
    sx = std::trunc(sx);
    sy = std::trunc(sy);
  }
  sx += dx;
  sy += dy;
  if (textAngle_ != 0.0) {
    // The start point turns with the glyphs about (X, Y).
    const agg::trans_affine turn = agg::trans_affine_translation(-x, -y) * agg::trans_affine_rotation(textAngle_) *
                                   agg::trans_affine_translation(x, y);
    turn.transform(&sx, &sy);
  }

  unsigned prev = 0;
  for (size_t i = 0; i < s.size();) {
    const char32_t code = NextCodePoint(s, i);
    if (code == 0) break;
    const agg::glyph_cache* g = GlyphFor(code);
    if (!g) continue;
    if (prev) fontEngine_.add_kerning(prev, g->glyph_index, &sx, &sy);
    prev = g->glyph_index;
    // Places the glyph's outline or coverage at the current pen position.
    fontCache_.init_embedded_adaptors(g, sx, sy);
    switch (g->data_type) {
      case agg::glyph_data_outline:
        // Outline glyphs overwrite path_, so the caller's current path is lost after drawing text.
        path_.remove_all();
        path_.concat_path(fontCache_.path_adaptor());
        DrawPath(FillAndStroke);
        break;
      case agg::glyph_data_gray8:
        // Blank glyphs (a space) store "no bounds" as extreme values that AGG's adaptor
        // would overflow when offsetting; there is nothing to draw anyway.
        if (!g->bounds.is_valid()) break;
        RenderScanlines(fontCache_.gray8_adaptor(), fontCache_.gray8_scanline(), fillColor_);
        break;
      default: break;
    }
    // The pen moves even for glyphs that draw nothing, such as a space. The returned point is
    // therefore where the next text would start.
    sx += g->advance_x;
    sy += g->advance_y;
  }
  return TPointF{sx, sy};
}

// pairs_ is counted here so that RemoveAllDashes can set it back to zero, giving a new pattern the
// full 16 pairs.
void TAggDash::AddDash(double dash, double gap) {
  if (pairs_ >= 16) return;
  ++pairs_;
  dash_.add_dash(dash, gap);
}

}  // namespace capyra
