#pragma once
// TAgg2D: anti-aliased polygons, polylines, dashed outlines and outline text drawn
// straight into the rows of a 24- or 32-bit bitmap, over the AGG library. Coordinates are
// pixels of the attached bitmap (y downwards); no world transformation is applied.
#include <cstdint>
#include <string>
#include <string_view>

#include "agg_basics.h"
#include "agg_conv_curve.h"
#include "agg_conv_dash.h"
#include "agg_conv_stroke.h"
#include "agg_font_cache_manager.h"
#include "agg_font_freetype.h"
#include "agg_path_storage.h"
#include "agg_pixfmt_rgb.h"
#include "agg_pixfmt_rgba.h"
#include "agg_rasterizer_scanline_aa.h"
#include "agg_renderer_base.h"
#include "agg_renderer_scanline.h"
#include "agg_rendering_buffer.h"
#include "agg_scanline_u.h"
#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"

namespace capyra {

class TAgg2D {
 public:
  using TPath = agg::path_storage;
  using TCurves = agg::conv_curve<TPath>;
  using TStroke = agg::conv_stroke<TCurves>;
  using TRasterizer = agg::rasterizer_scanline_aa<>;

  enum TLineCap : int { CapButt = agg::butt_cap, CapSquare = agg::square_cap, CapRound = agg::round_cap };
  enum TLineJoin : int { JoinMiter = agg::miter_join, JoinRound = agg::round_join, JoinBevel = agg::bevel_join };
  enum TDrawPathFlag : int { FillOnly = 0, StrokeOnly = 1, FillAndStroke = 2, FillWithLineColor = 3 };
  enum TFontCacheType : int { RasterFontCache = 0, VectorFontCache = 1 };
  enum TTextAlignment : int { AlignLeft = 0, AlignRight = 1, AlignCenter = 2, AlignTop = 1, AlignBottom = 0 };
  // Compositing operations numbered as callers store them; BlendAlpha is plain alpha
  // blending of straight colours.
  enum TBlendMode : int {
    BlendClear, BlendSrc, BlendDst, BlendSrcOver, BlendDstOver, BlendSrcIn, BlendDstIn,
    BlendSrcOut, BlendDstOut, BlendSrcAtop, BlendDstAtop, BlendXor, BlendAdd, BlendSub,
    BlendMultiply, BlendScreen, BlendOverlay, BlendDarken, BlendLighten, BlendColorDodge,
    BlendColorBurn, BlendHardLight, BlendSoftLight, BlendDifference, BlendExclusion,
    BlendContrast, BlendInvert, BlendInvertRgb, BlendAlpha
  };

  struct TColor {
    uint8_t R = 0, G = 0, B = 0, A = 0;
    friend bool operator==(const TColor&, const TColor&) = default;
  };

  TAgg2D();
  ~TAgg2D();
  TAgg2D(const TAgg2D&) = delete;
  TAgg2D& operator=(const TAgg2D&) = delete;

  // Binds to the bitmap's rows and resets the drawing state (the font is kept). False,
  // with nothing changed, for a missing or empty bitmap or one that is not 24/32-bit.
  bool Attach(TDIB* bitmap);
  bool Attached() const { return bitCount_ != 0; }

  void ClipBox(double x1, double y1, double x2, double y2);
  void BlendMode(int mode);
  int GetBlendMode() const { return blendMode_; }

  void FillColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
  void NoFill() { FillColor(0, 0, 0, 0); }
  void LineColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
  // 0xAARRGGBB.
  void LineColor(uint32_t value);
  TColor GetFillColor() const { return fillColor_; }
  TColor GetLineColor() const { return lineColor_; }

  void LineWidth(double w);
  double GetLineWidth() const { return lineWidth_; }
  void LineCap(int cap);
  void LineJoin(int join);
  void FillEvenOdd(bool evenOdd);

  void ResetPath();
  void Polygon(const TPointF* points, size_t count, int flag);
  void Polygon(const TPoly& points, int flag) { Polygon(points.data(), points.size(), flag); }
  void Polyline(const TPointF* points, size_t count);
  void Polyline(const TPoly& points) { Polyline(points.data(), points.size()); }
  void DrawPath(int flag);
  // Renders what the rasteriser holds in the fill colour (useFill) or the line colour.
  void RenderPath(bool useFill);

  // The path, its curve converter and the rasteriser, for callers that build their own
  // converter chain (the overlay's dashed outline).
  TPath& Path() { return path_; }
  TCurves& CurveSource() { return curves_; }
  TRasterizer& Rasterizer() { return rasterizer_; }

  // Text. Face is a family name; fontconfig substitutes a missing face.
  bool Font(const std::string& face, double height, bool bold = false, bool italic = false,
            int cache = VectorFontCache, double angle = 0.0);
  void TextHints(bool hints) { textHints_ = hints; }
  bool GetTextHints() const { return textHints_; }
  void TextAlignment(int alignX, int alignY);
  void FlipText(bool flip);
  double FontHeight() const { return fontHeight_; }
  double TextWidth(std::u16string_view s);
  // Draws S; with the default alignment (X, Y) is the start of the baseline. Returns the
  // pen position after the last glyph.
  TPointF Text(double x, double y, std::u16string_view s, bool roundOff = false, double dx = 0.0,
               double dy = 0.0);

 private:
  using TFontEngine = agg::font_engine_freetype_int32;
  using TFontCache = agg::font_cache_manager<TFontEngine>;
  using TPixfmt24 = agg::pixfmt_bgr24;
  using TPixfmt32 = agg::pixfmt_bgra32;
  using TPixfmt32Comp = agg::pixfmt_custom_blend_rgba<agg::comp_op_adaptor_rgba<agg::rgba8, agg::order_bgra>,
                                                      agg::rendering_buffer>;
  using TBase24 = agg::renderer_base<TPixfmt24>;
  using TBase32 = agg::renderer_base<TPixfmt32>;
  using TBase32Comp = agg::renderer_base<TPixfmt32Comp>;

  template <class Source, class Scanline>
  void RenderScanlines(Source& source, Scanline& scanline, const TColor& color);
  void ApplyRendererClip();
  // Index of the glyph of a code point, or null when the font has none.
  const agg::glyph_cache* GlyphFor(char32_t code);

  agg::rendering_buffer buffer_;
  TPixfmt24 pixfmt24_;
  TPixfmt32 pixfmt32_;
  TPixfmt32Comp pixfmt32Comp_;
  TBase24 base24_;
  TBase32 base32_;
  TBase32Comp base32Comp_;
  int bitCount_ = 0;
  int width_ = 0, height_ = 0;

  double clipX1_ = 0, clipY1_ = 0, clipX2_ = 0, clipY2_ = 0;
  TColor fillColor_{255, 255, 255, 255};
  TColor lineColor_{0, 0, 0, 255};
  double lineWidth_ = 1.0;
  int blendMode_ = BlendAlpha;

  TPath path_;
  TCurves curves_;
  TStroke stroke_;
  TRasterizer rasterizer_;
  agg::scanline_u8 scanline_;

  TFontEngine fontEngine_;
  TFontCache fontCache_;
  bool fontLoaded_ = false;
  double fontHeight_ = 0.0;
  int fontCacheType_ = VectorFontCache;
  double textAngle_ = 0.0;
  bool textHints_ = true;
  int alignX_ = AlignLeft, alignY_ = AlignBottom;
  bool flipText_ = false;
};

// The overlay's dash converter: AGG's dash generator over a curve source, with at most 16
// dash-gap pairs (further ones are ignored) and a start offset applied to every sub-path.
class TAggDash {
 public:
  using TDash = agg::conv_dash<TAgg2D::TCurves>;
  // The stroke the overlay puts over the dashes.
  using TDashStroke = agg::conv_stroke<TDash>;
  explicit TAggDash(TAgg2D::TCurves& source) : dash_(source) {}
  void AddDash(double dash, double gap);
  void RemoveAllDashes() {
    dash_.remove_all_dashes();
    pairs_ = 0;
  }
  void DashStart(double offset) { dash_.dash_start(offset); }
  TDash& Converter() { return dash_; }

 private:
  TDash dash_;
  int pairs_ = 0;
};

}  // namespace capyra
