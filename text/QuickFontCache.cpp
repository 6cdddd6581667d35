/*
 * Holds the process-wide cache of internal fonts and their glyphs, and the pipeline that makes
 * those glyphs. AcquireFont finds fonts by a key built from the lower-cased file name and the raw
 * parameter bytes, and reference-counts them. Unreferenced fonts stay cached until TrimCache frees
 * the least recently used ones, or flushes glyphs when the counted mask bytes grow too large. A
 * glyph is loaded through the shared engine face, then its coverage is rasterised, filtered and
 * trimmed. That coverage is copied into a padded mask whose bytes are added to the cache total and
 * subtracted again when freed. Missing characters can come from a chain of fallback font files.
 */
#include "text/QuickFontCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "text/GlyphBlend.h"
#include "text/GlyphRaster.h"
#include "text/QuickFontEngine.h"
#include "text/QuickFontGamma.h"
#include "text/TextLayout.h"

namespace capyra {

namespace {

// Unreferenced counts fonts whose reference count is 0, and UseCounter orders fonts by last use
// for eviction.
struct TCache {
  std::vector<std::unique_ptr<TQuickInternalFont>> Fonts;
  size_t MaskBytes = 0;
  size_t Unreferenced = 0;
  uint64_t UseCounter = 0;
  std::vector<std::string> FallbackFiles;

  // Fonts go while the counters they update are still there.
  ~TCache() {
    // Fallback references are dropped while every font still exists, so no destructor releases a
    // font already destroyed. The fonts are then destroyed newest first.
    for (auto& f : Fonts) f->DropFallback();
    while (!Fonts.empty()) Fonts.pop_back();
  }
};

TCache& Cache() {
  // The engine is made first so that it is destroyed last: fonts freed at exit still tell
  // it that they are gone.
  static TQuickFontEngine& engine = TQuickFontEngine::Instance();
  (void)engine;
  static TCache cache;
  return cache;
}

std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The '\0' separates the name from the parameter bytes. Flag bit 0x02 is cleared, so fonts that
// differ only in that bit share one entry. The parameters are compared byte for byte.
std::string MakeKey(const std::string& fileName, const TQuickFontParams& params) {
  TQuickFontParams p = params;
  p.Flags &= ~0x02u;
  std::string key = LowerAscii(fileName);
  key.push_back('\0');
  key.append(reinterpret_cast<const char*>(&p), sizeof(p));
  return key;
}

// Every mode excludes embedded bitmaps, so FT_Load_Glyph yields the outline that RenderInto
// requires.
int32_t LoadFlagsFor(int16_t hinting) {
  switch (hinting) {
    case QFH_None: return FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT;
    case QFH_Light: return FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT;
    case QFH_Internal: return FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT;
    case QFH_LCD: return FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LCD;
    default: return FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT;
  }
}

void FreeFont(TQuickInternalFont* font) {
  TCache& c = Cache();
  auto it = std::find_if(c.Fonts.begin(), c.Fonts.end(), [&](const auto& p) { return p.get() == font; });
  if (it == c.Fonts.end()) return;
  // The font leaves the list before its destructor runs, so the destructor's release of its
  // fallback works on a consistent list.
  std::unique_ptr<TQuickInternalFont> owned = std::move(*it);
  c.Fonts.erase(it);
  // A font with no references was counted as unreferenced, so the count goes down with it.
  if (owned->References() == 0 && c.Unreferenced > 0) --c.Unreferenced;
  owned.reset();
}

}  // namespace

// ---- glyphs ----

namespace {

// Each row is stored at offset 3 within a stride of Width + 3. Three zero bytes therefore precede
// every row, and together with the 4 spare bytes at the end, a zero follows every row; ShiftedMask
// reads these as neighbours. Spans holds, for each row, the first inked column and one past the
// last; the two are equal for an empty row. The old mask's bytes come off the total before the new
// ones are added.
void FillMask(TQuickGlyphMask& mask, const TGlyphCoverage& coverage) {
  if (mask.Bits) Cache().MaskBytes -= mask.CountedBytes();
  mask.Width = coverage.Width;
  mask.Height = coverage.Height;
  mask.Stride = coverage.Width + 3;
  mask.OriginX = static_cast<float>(coverage.OriginX);
  mask.OriginY = coverage.OriginY;
  const size_t bytes = static_cast<size_t>(mask.Stride) * mask.Height + 4;
  mask.Bits.reset(new uint8_t[bytes]());
  mask.Spans.reset(new int16_t[2 * static_cast<size_t>(std::max(mask.Height, 1))]());
  for (int32_t y = 0; y < mask.Height; ++y) {
    const uint8_t* row = coverage.Row(y);
    std::memcpy(mask.Bits.get() + static_cast<size_t>(y) * mask.Stride + 3, row, static_cast<size_t>(coverage.Width));
    int32_t first = 0, end = coverage.Width;
    while (first < end && !row[first]) ++first;
    while (end > first && !row[end - 1]) --end;
    mask.Spans[2 * y] = static_cast<int16_t>(first);
    mask.Spans[2 * y + 1] = static_cast<int16_t>(end);
  }
  Cache().MaskBytes += mask.CountedBytes();
}

}  // namespace

TQuickGlyph::~TQuickGlyph() {
  // Keeps MaskBytes in step: every mask counted in FillMask is subtracted once here.
  if (Mask.Bits) Cache().MaskBytes -= Mask.CountedBytes();
  for (auto& m : shifted_) {
    if (m && m->Bits) Cache().MaskBytes -= m->CountedBytes();
  }
}

void TQuickGlyph::SetMask(const TGlyphCoverage& coverage) {
  // Shifted copies were made from the old mask, so they are dropped and their bytes uncounted.
  for (auto& m : shifted_) {
    if (m && m->Bits) Cache().MaskBytes -= m->CountedBytes();
    m.reset();
  }
  FillMask(Mask, coverage);
}

// Builds and keeps a copy moved right by 1 to 3 quarters of a sub-pixel column, by blending each
// column with its left neighbour; the copy is one column wider. For quarter 1 (fw 64, keep 192),
// columns 200, 0 become (200*192+128)>>8 = 150 and (200*64+128)>>8 = 50.
const TQuickGlyphMask& TQuickGlyph::ShiftedMask(int32_t quarter) {
  auto& slot = shifted_[std::clamp(quarter, 1, 3) - 1];
  if (slot) return *slot;
  const int32_t fw = std::clamp(quarter, 1, 3) * 64, keep = 256 - fw;
  TGlyphCoverage c;
  c.Reset(Mask.Width + 1, Mask.Height);
  c.OriginX = static_cast<int32_t>(Mask.OriginX);
  c.OriginY = Mask.OriginY;
  for (int32_t y = 0; y < Mask.Height; ++y) {
    const uint8_t* src = Mask.Row(y);  // src[-1] and src[Width] are zero padding
    uint8_t* dst = c.Row(y);
    for (int32_t m = 0; m <= Mask.Width; ++m) {
      const int32_t cur = m < Mask.Width ? src[m] : 0;
      dst[m] = static_cast<uint8_t>((cur * keep + src[m - 1] * fw + 128) >> 8);
    }
  }
  slot = std::make_unique<TQuickGlyphMask>();
  FillMask(*slot, c);
  return *slot;
}

// ---- internal fonts ----

TQuickInternalFont::TQuickInternalFont(const std::string& fileName, const TQuickFontParams& params)
    : requestedFile_(fileName), fileName_(fileName), key_(MakeKey(fileName, params)), params_(params) {
  // The key was already built from the requested parameters in the initialiser, so later lookups
  // with the same request find this font. Only the stored copy is sanitised.
  params_.Height = std::clamp(std::isfinite(params_.Height) ? std::fabs(params_.Height) : 16.0f, 1.0f, 1000.0f);
  if (!std::isfinite(params_.Aspect)) params_.Aspect = 1;
  if (!std::isfinite(params_.Weight)) params_.Weight = 0;
  if (!std::isfinite(params_.WeightAspect) || params_.WeightAspect < 0) params_.WeightAspect = 0;
  if (!std::isfinite(params_.Italic)) params_.Italic = 0;
  if (!std::isfinite(params_.Sharpness)) params_.Sharpness = 1;
  // The face is sized in columns times supersampling, and decomposition divides x back. With
  // height 16 and aspect 1, a supersampling of 1/3 gives a face width of 16, scaled by 3 to 48
  // columns; 32 gives 1536, scaled down to the same 48.
  supersampling_ = (params_.Flags & QFF_FlagNoHorzSupersampling) ? 1.0 / 3.0 : params_.Hinting == QFH_LCD ? 1.0 : 32.0;
  pixelHeight_ = static_cast<uint32_t>(params_.Height);
  const double w = std::clamp(static_cast<double>(params_.Height) * params_.Aspect * supersampling_ * 3.0, 1.0, 65535.0);
  pixelWidth_ = static_cast<uint32_t>(w);
  loadFlags_ = LoadFlagsFor(params_.Hinting);
  // Both kernels depend only on the parameters, so they are made once per internal font.
  effectKernel_ = MakeEffectKernel(static_cast<TQFFilter>(params_.Filter), params_.Sharpness);
  subpixelKernel_ =
      MakeSubpixelKernel(static_cast<TQFFilter>(params_.Filter), params_.Sharpness, FontSmoothing().Greyscale);
}

TQuickInternalFont::~TQuickInternalFont() {
  for (auto& g : direct_) g.reset();
  high_.clear();
  if (underline_.Bits) {
    Cache().MaskBytes -= underline_.CountedBytes();
    underline_.Bits.reset();
  }
  if (fallback_) fallback_->Release();
  // The engine keeps a pointer to its current font, so it must be told that this one is gone.
  TQuickFontEngine::Instance().Forget(this);
}

bool TQuickInternalFont::MakeCurrent() {
  TQuickFontEngine& engine = TQuickFontEngine::Instance();
  // The engine has one selected face at a time; switching fonts selects the file again at this
  // font's size.
  if (engine.IsCurrent(this)) return engine.Face() != nullptr;
  if (!opened_) {
    engine.Forget(this);
    return false;
  }
  return engine.Select(this, fileName_, pixelWidth_, pixelHeight_) != nullptr;
}

// Tries the font's own file, then the first fallback file. A successful fallback replaces
// fileName_, so later selections use it while requestedFile_ keeps the original.
void TQuickInternalFont::Open() {
  TQuickFontEngine& engine = TQuickFontEngine::Instance();
  FT_Face face = engine.Select(this, fileName_, pixelWidth_, pixelHeight_);
  const auto& fallbacks = Cache().FallbackFiles;
  if (!face && !fallbacks.empty() && fallbacks.front() != fileName_) {
    fileName_ = fallbacks.front();
    face = engine.Select(this, fileName_, pixelWidth_, pixelHeight_);
  }
  opened_ = face != nullptr;
  metrics_ = TQuickFontMetrics{};
  if (face) {
    // s converts font units to pixels through the vertical pixels per em.
    const double s = static_cast<double>(face->size->metrics.y_ppem) / std::max<FT_UShort>(face->units_per_EM, 1);
    double ascent, descent, lineSpacing;
    if (params_.Flags & QFF_FlagBoundingBoxMetrics) {
      ascent = std::ceil(s * face->bbox.yMax);
      descent = std::floor(s * face->bbox.yMin);
      lineSpacing = face->size->metrics.height / 64.0;
    } else {
      ascent = std::ceil(s * face->ascender);
      descent = std::floor(s * face->descender);
      lineSpacing = s * face->height;
    }
    metrics_.Ascent = static_cast<int32_t>(std::lround(ascent));
    metrics_.TotalHeight = static_cast<int32_t>(std::ceil(ascent - descent));
    metrics_.LineSpacing = static_cast<int32_t>(std::lround(lineSpacing));
    metrics_.UnderlinePosition = std::max(2.0, s * -face->underline_position);
    metrics_.UnderlineThickness = std::max(0.0, s * face->underline_thickness);
    // Ascent minus the part below the baseline; with an ascent of 12 and a total of 15 this gives
    // 9.
    const double fallbackX = 2.0 * metrics_.Ascent - metrics_.TotalHeight;
    // Loading a glyph replaces face->glyph, so only its bearing is read here.
    auto topOf = [&](FT_ULong c, double& out) {
      const FT_UInt index = FT_Get_Char_Index(face, c);
      if (!index || FT_Load_Glyph(face, index, loadFlags_) != 0) return false;
      out = face->glyph->metrics.horiBearingY / 64.0;
      return true;
    };
    if (params_.Flags & QFF_FlagSymbolFont) {
      metrics_.XHeight = metrics_.CapHeight = fallbackX;
    } else {
      if (!topOf('v', metrics_.XHeight)) metrics_.XHeight = fallbackX;
      if (!topOf('V', metrics_.CapHeight)) metrics_.CapHeight = metrics_.XHeight / 0.7;
    }
  }
  // The underline pattern step is twice the thickness, rounded, and at least 1.
  underlineStep_ = std::max(1, static_cast<int32_t>(std::lround(2 * metrics_.UnderlineThickness)));
  if (!(params_.Flags & QFF_FlagNoReferenceGlyphs)) {
    // Fallback fonts carry QFF_FlagNoReferenceGlyphs and skip this. The ellipsis width is the
    // advance of two dots.
    ellipsisWidth_ = 2 * GetGlyph('.', QG_Full)->Advance;
    hyphenAdvance_ = GetGlyph(0xAD, QG_Full)->Advance;
  }
}

void TQuickInternalFont::AddRef() { ++references_; }

void TQuickInternalFont::DropFallback() {
  if (fallback_) fallback_->Release();
  fallback_ = nullptr;
}

void TQuickInternalFont::Release() {
  if (references_ <= 0) return;
  if (--references_ == 0) {
    ++Cache().Unreferenced;
    // The font stays in the cache; with this flag only its glyphs are dropped.
    if (params_.Flags & QFF_FlagFlushWhenUnused) Flush(true);
  }
}

void TQuickInternalFont::ReleaseAndFree() {
  Release();
  // Frees the font only if this was the last reference.
  if (references_ == 0) FreeFont(this);
}

void TQuickInternalFont::Touch() { lastUse_ = ++Cache().UseCounter; }

void TQuickInternalFont::Flush(bool unconditionally) {
  // Without unconditionally, glyphs are kept while more than one reference remains.
  if (!unconditionally && references_ > 1) return;
  for (auto& g : direct_) g.reset();
  high_.clear();
  if (fallback_) fallback_->Flush(true);
  // TrimCache skips fonts marked empty when it looks for glyphs to flush.
  cacheEmpty_ = true;
}

void TQuickInternalFont::PrecacheAscii() {
  for (uint32_t c = 32; c < 127; ++c) GetGlyph(c, QG_Full);
}

// Codes below 256 sit in a direct table; higher codes are kept in high_ sorted by Code and found
// by binary search.
TQuickGlyph* TQuickInternalFont::Lookup(uint32_t code) const {
  if (code < 256) return direct_[code].get();
  auto it = std::lower_bound(high_.begin(), high_.end(), code,
                             [](const std::unique_ptr<TQuickGlyph>& g, uint32_t c) { return g->Code < c; });
  return it != high_.end() && (*it)->Code == code ? it->get() : nullptr;
}

TQuickGlyph* TQuickInternalFont::Store(std::unique_ptr<TQuickGlyph> glyph) {
  TQuickGlyph* raw = glyph.get();
  cacheEmpty_ = false;
  if (raw->Code < 256) {
    direct_[raw->Code] = std::move(glyph);
  } else {
    auto it = std::lower_bound(high_.begin(), high_.end(), raw->Code,
                               [](const std::unique_ptr<TQuickGlyph>& g, uint32_t c) { return g->Code < c; });
    // A glyph for a code already stored replaces the old one instead of adding a duplicate.
    if (it != high_.end() && (*it)->Code == raw->Code) *it = std::move(glyph);
    else high_.insert(it, std::move(glyph));
  }
  return raw;
}

TQuickGlyph* TQuickInternalFont::GetGlyph(uint32_t code, uint32_t mode) {
  // QG_NoLookup forces a fresh glyph, and without QG_Create a missing glyph gives nullptr.
  if (!(mode & QG_NoLookup)) {
    if (TQuickGlyph* g = Lookup(code)) return g;
  }
  if (!(mode & QG_Create)) return nullptr;
  return Store(MakeGlyph(code, mode, false));
}

TQuickInternalFont* TQuickInternalFont::EnsureFallback() {
  // The search runs once per font, so fallback files set later do not reach fonts that already
  // tried.
  if (fallback_ || fallbackTried_) return fallback_;
  fallbackTried_ = true;
  const auto& files = Cache().FallbackFiles;
  if (files.empty()) return nullptr;
  auto it = std::find(files.begin(), files.end(), fileName_);
  std::string next;
  // The chain continues with the file after this font's own. A font whose file is not listed
  // starts at the first file, and the last file has no fallback.
  if (it == files.end()) next = files.front();
  else if (it + 1 != files.end()) next = *(it + 1);
  if (next.empty()) return nullptr;
  TQuickFontParams p = params_;
  // Fallbacks skip reference glyphs and clear bit 0x02, as in MakeKey.
  p.Flags = (p.Flags | QFF_FlagNoReferenceGlyphs) & ~0x02u;
  fallback_ = AcquireFont(next, p);
  return fallback_;
}

std::unique_ptr<TQuickGlyph> TQuickInternalFont::MakeGlyph(uint32_t code, uint32_t mode, bool forFallback) {
  FT_UInt index = 0;
  if (MakeCurrent()) index = FT_Get_Char_Index(TQuickFontEngine::Instance().Face(), code);
  if (index == 0 && (mode & QG_Fallback) && !(params_.Flags & QFF_FlagNoFallback)) {
    if (TQuickInternalFont* fb = EnsureFallback()) {
      // A fallback glyph keeps the fallback as its Font, so KerningBetween gives 0 between it and
      // this font's glyphs.
      if (auto g = fb->MakeGlyph(code, QG_Create | QG_Fallback | QG_NoLookup, true)) return g;
    }
  }
  // Inside the chain, a missing character returns nullptr so that the caller renders its own glyph
  // index 0.
  if (forFallback && index == 0) return nullptr;
  auto glyph = std::make_unique<TQuickGlyph>();
  glyph->Code = code;
  glyph->Index = index;
  glyph->Font = this;
  RenderInto(*glyph);
  if (mode & QG_Kerning) ComputeKerning(*glyph);
  return glyph;
}

void TQuickInternalFont::RenderInto(TQuickGlyph& glyph) {
  TGlyphCoverage coverage;
  coverage.Reset(0, 0);
  if (MakeCurrent()) {
    FT_Face face = TQuickFontEngine::Instance().Face();
    // A glyph that fails to load or has no outline gets an empty mask and keeps its default
    // advance.
    if (FT_Load_Glyph(face, glyph.Index, loadFlags_) == 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      const FT_GlyphSlot slot = face->glyph;
      // The advance is divided by supersampling, so it is in sub-pixel columns like the mask.
      glyph.Advance = slot->advance.x / 64.0 / supersampling_;
      const double below = (slot->metrics.height - slot->metrics.horiBearingY) / 64.0;
      glyph.Depth = std::max<int32_t>(1, static_cast<int32_t>(std::lround(below)));
      TGlyphShape shape;
      shape.InvSupersampling = 1.0 / supersampling_;
      shape.Italic = params_.Italic;
      // Weight 1/3 at height 15 gives 1/3 * 15 * 3 / 15 = 1 column of contour width.
      shape.StrokeWidth = params_.Weight * params_.Height * 3.0 / 15.0;
      // The floor keeps the 1 / b squeeze in RasteriseOutline finite when WeightAspect is 0.
      shape.StrokeXScale = std::max(params_.WeightAspect / 3.0, 0.0001);
      shape.Flags = params_.Flags;
      // Real glyphs stay within a few ems (swashes, stacked accents); the stroke and the
      // slant add their share.
      const double reach = 4.0 * params_.Height + std::fabs(params_.Weight) * params_.Height;
      shape.MaxHeight = reach;
      shape.MaxWidth = 3.0 * reach * std::max(1.0, std::fabs(static_cast<double>(params_.Aspect))) +
                       std::fabs(params_.Italic) * reach;
      // The rasteriser pads the coverage by these sizes so that the valid convolution loses no
      // ink.
      const int32_t kw = effectKernel_.Values.empty() ? 0 : effectKernel_.Width();
      const int32_t kh = effectKernel_.Values.empty() ? 0 : effectKernel_.Height();
      if (RasteriseOutline(slot->outline, shape, kw, kh, coverage)) {
        // The order matters: the effect kernel needs the margins, and trimming comes last so that
        // it removes only the blank margin that is left.
        ApplyEffectKernel(effectKernel_, coverage);
        ApplySubpixelKernel(subpixelKernel_, coverage);
        TrimCoverage(coverage);
      } else {
        coverage.Reset(0, 0);
        coverage.OriginX = coverage.OriginY = 0;
      }
    }
  }
  glyph.SetMask(coverage);
}

void TQuickInternalFont::ComputeKerning(TQuickGlyph& glyph) {
  glyph.Kerning.clear();
  if (!glyph.Index || !MakeCurrent()) return;
  FT_Face face = TQuickFontEngine::Instance().Face();
  if (!FT_HAS_KERNING(face)) return;
  // Codes are visited in ascending order, so Kerning comes out sorted for the binary search in
  // KerningBetween. Zero pairs are left out.
  for (uint32_t c = 0; c < 256; ++c) {
    const FT_UInt other = FT_Get_Char_Index(face, c);
    if (!other) continue;
    FT_Vector v{0, 0};
    if (FT_Get_Kerning(face, glyph.Index, other, FT_KERNING_UNFITTED, &v) != 0 || v.x == 0) continue;
    glyph.Kerning.push_back({static_cast<uint16_t>(c), static_cast<float>(v.x / 64.0 / supersampling_)});
  }
}

double TQuickInternalFont::KerningBetween(const TQuickGlyph* first, const TQuickGlyph* second) {
  if (!first || !second || first->Font != second->Font) return 0;
  if (second->Code < 256) {
    auto it = std::lower_bound(first->Kerning.begin(), first->Kerning.end(), second->Code,
                               [](const TQuickKerning& k, uint32_t c) { return k.Code < c; });
    return it != first->Kerning.end() && it->Code == second->Code ? it->Amount : 0.0;
  }
  // Pairs beyond the table are asked of FreeType only for fonts with QFF_FlagWideKerning.
  TQuickInternalFont* owner = first->Font;
  if (!(owner->params_.Flags & QFF_FlagWideKerning) || !owner->MakeCurrent()) return 0;
  FT_Face face = TQuickFontEngine::Instance().Face();
  if (!FT_HAS_KERNING(face)) return 0;
  FT_Vector v{0, 0};
  if (FT_Get_Kerning(face, first->Index, second->Index, FT_KERNING_UNFITTED, &v) != 0) return 0;
  return v.x / 64.0 / owner->supersampling_;
}

const TQuickGlyphMask& TQuickInternalFont::UnderlineMask() {
  if (underline_.Bits) return underline_;
  // Cells of 72, 144, step x 216, 144, 72 followed by a gap, repeated; long enough for
  // the widest glyph of a 1000-pixel font.
  const int32_t step = underlineStep_;
  const int32_t cell = 2 * step + 4;
  // Width is 12 columns per pixel of height, times the aspect when it is above 1, plus one cell,
  // and at least 9. With step 1 the cell is 6: 72, 144, 216, 144, 72, 0.
  const int32_t width = std::max<int32_t>(9, static_cast<int32_t>(params_.Height * 3 * 4 * std::max(1.0f, params_.Aspect)) + cell);
  const int32_t rows = std::max<int32_t>(1, static_cast<int32_t>(std::lround(metrics_.UnderlineThickness)));
  underline_.Width = width;
  underline_.Height = rows;
  underline_.Stride = width + 3;
  underline_.Bits.reset(new uint8_t[static_cast<size_t>(underline_.Stride) * rows + 4]());
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* row = underline_.Bits.get() + static_cast<size_t>(y) * underline_.Stride + 3;
    for (int32_t x = 0; x < width; ++x) {
      const int32_t i = x % cell;
      uint8_t v = 0;
      if (i == 0 || i == step + 3) v = 72;
      else if (i == 1 || i == step + 2) v = 144;
      else if (i < step + 2) v = 216;
      row[x] = v;
    }
  }
  Cache().MaskBytes += underline_.CountedBytes();
  return underline_;
}

void TQuickInternalFont::DrawText(TQuickTextRecord& record) {
  Touch();
  const TQuickTextLayout layout = LayoutQuickText(*this, record);
  // charInfo_ holds the laid-out characters filled by LayoutQuickText, so drawing must follow
  // layout.
  if (!(record.Flags & QT_LayoutOnly) && layout.Count > 0) DrawLaidOutText(*this, record, charInfo_.data(), layout.Count);
  MeasureLaidOutText(*this, record, layout);
  // Trimming comes after drawing, so the glyphs just used are not flushed mid-call.
  TrimCache();
}

// ---- the cache ----

TQuickInternalFont* AcquireFont(const std::string& fileName, const TQuickFontParams& params) {
  TCache& c = Cache();
  const std::string key = MakeKey(fileName, params);
  // Searching from the back finds the newest match first. A match with no references stops being
  // counted as unreferenced.
  for (auto it = c.Fonts.rbegin(); it != c.Fonts.rend(); ++it) {
    if ((*it)->Key() != key) continue;
    TQuickInternalFont* f = it->get();
    if (f->References() == 0 && c.Unreferenced > 0) --c.Unreferenced;
    f->AddRef();
    return f;
  }
  c.Fonts.push_back(std::make_unique<TQuickInternalFont>(fileName, params));
  // The raw pointer stays valid even if the vector reallocates later, because each font is held by
  // a unique_ptr.
  TQuickInternalFont* f = c.Fonts.back().get();
  f->AddRef();
  // Touch comes before Open, which may already make glyphs.
  f->Touch();
  f->Open();
  return f;
}

void TrimCache() {
  TCache& c = Cache();
  // Nothing happens below either limit; once one is reached, both are brought down to three
  // quarters of their limit.
  if (c.MaskBytes < kQuickFontCacheMaskLimit && c.Unreferenced < kQuickFontCacheFontLimit) return;
  const size_t byteGoal = kQuickFontCacheMaskLimit / 4 * 3;
  const size_t fontGoal = kQuickFontCacheFontLimit / 4 * 3;
  // First frees the least recently used fonts that have no references.
  while (c.MaskBytes > byteGoal || c.Unreferenced > fontGoal) {
    TQuickInternalFont* oldest = nullptr;
    for (auto& f : c.Fonts) {
      if (f->References() == 0 && (!oldest || f->LastUse() < oldest->LastUse())) oldest = f.get();
    }
    if (!oldest) break;
    FreeFont(oldest);
  }
  // If masks are still too large, the glyphs of the least recently used fonts are flushed,
  // referenced or not. Each flush marks the font empty, so the loop moves on to another font.
  while (c.MaskBytes > byteGoal) {
    TQuickInternalFont* oldest = nullptr;
    for (auto& f : c.Fonts) {
      if (!f->CacheEmpty() && (!oldest || f->LastUse() < oldest->LastUse())) oldest = f.get();
    }
    if (!oldest) break;
    oldest->Flush(true);
  }
}

TQuickFontCacheStats QuickFontCacheStats() {
  const TCache& c = Cache();
  return {c.Fonts.size(), c.Unreferenced, c.MaskBytes};
}

void FreeUnreferencedFonts() {
  // Freeing a font may release its fallback font, so repeat until nothing is left to free.
  for (;;) {
    TQuickInternalFont* victim = nullptr;
    // The scan restarts each time because FreeFont changes the list.
    for (auto& f : Cache().Fonts) {
      if (f->References() == 0) {
        victim = f.get();
        break;
      }
    }
    if (!victim) return;
    FreeFont(victim);
  }
}

void SetFallbackFontFiles(std::vector<std::string> files) {
  std::vector<std::string> unique;
  for (auto& f : files) {
    // Empty names and repeats are dropped, keeping the first occurrence in its original order.
    if (!f.empty() && std::find(unique.begin(), unique.end(), f) == unique.end()) unique.push_back(std::move(f));
  }
  Cache().FallbackFiles = std::move(unique);
}

const std::vector<std::string>& FallbackFontFiles() { return Cache().FallbackFiles; }

}  // namespace capyra
