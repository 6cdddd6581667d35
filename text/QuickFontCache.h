#pragma once
// The glyph cache: internal fonts (one font file at one set of rendering parameters, with
// metrics, kerning and rendered glyphs), shared by every named font with equal file and
// parameters, reference-counted and trimmed least-recently-used.
// Main thread only: the cache, the gamma tables and the FreeType engine have no locks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/GlyphFilters.h"
#include "text/QuickFontParams.h"
#include "text/QuickTextRecord.h"

namespace capyra {

class TQuickInternalFont;

// Coverage mask: rows of Stride bytes whose first 3 bytes are zero, so the blender may
// read one sub-pixel triplet beyond either end; 4 more zero bytes follow the last row.
struct TQuickGlyphMask {
  int32_t Width = 0, Height = 0, Stride = 3;
  float OriginX = 0;   // sub-pixel columns right of the glyph origin
  int32_t OriginY = 0; // rows below the baseline row
  std::unique_ptr<uint8_t[]> Bits;
  // Per row, the first and one past the last column with coverage (equal: none), so the
  // blender skips the empty ends of round shapes.
  std::unique_ptr<int16_t[]> Spans;

  const uint8_t* Row(int32_t y) const { return Bits.get() + static_cast<intptr_t>(y) * Stride + 3; }
  int32_t SpanStart(int32_t y) const { return Spans ? Spans[2 * y] : 0; }
  int32_t SpanEnd(int32_t y) const { return Spans ? Spans[2 * y + 1] : Width; }
  size_t CountedBytes() const { return static_cast<size_t>(Stride) * Height + 28; }
};

struct TQuickKerning {
  uint16_t Code;
  float Amount;
};

struct TQuickGlyph {
  uint32_t Code = 0;
  uint32_t Index = 0;  // FreeType glyph index
  TQuickInternalFont* Font = nullptr;
  TQuickGlyphMask Mask;
  double Advance = 0;  // sub-pixel columns
  std::vector<TQuickKerning> Kerning;  // following codes below 256, sorted
  int32_t Depth = 1;   // rows below the baseline, at least 1

  TQuickGlyph() = default;
  TQuickGlyph(const TQuickGlyph&) = delete;
  TQuickGlyph& operator=(const TQuickGlyph&) = delete;
  ~TQuickGlyph();
  void SetMask(const TGlyphCoverage& coverage);
  // The mask moved right by Quarter / 4 of a sub-pixel column (1..3), coverage
  // interpolated, made on first use: glyphs land at fractional positions all the time,
  // and interpolating once beats interpolating at every draw.
  const TQuickGlyphMask& ShiftedMask(int32_t quarter);

 private:
  std::unique_ptr<TQuickGlyphMask> shifted_[3];
};

struct TQuickFontMetrics {
  int32_t TotalHeight = 10;
  int32_t Ascent = 5;
  int32_t LineSpacing = 0;
  double XHeight = 10;
  double CapHeight = 10;
  double UnderlinePosition = 2;
  double UnderlineThickness = 1;
};

// Modes of GetGlyph.
enum : uint32_t {
  QG_Create = 1, QG_Store = 2, QG_Kerning = 4, QG_Fallback = 8, QG_NoLookup = 0x10,
  QG_Full = 15,
};

class TQuickCachedFont {
 public:
  virtual ~TQuickCachedFont() = default;
  virtual void Release() = 0;
  virtual void ReleaseAndFree() = 0;
  virtual void PrecacheAscii() = 0;
  virtual void DrawText(TQuickTextRecord& record) = 0;
  virtual TQuickFontMetrics GetMetrics() const = 0;
  virtual void Flush(bool unconditionally) = 0;
};

class TQuickInternalFont final : public TQuickCachedFont {
 public:
  TQuickInternalFont(const std::string& fileName, const TQuickFontParams& params);
  ~TQuickInternalFont() override;
  TQuickInternalFont(const TQuickInternalFont&) = delete;
  TQuickInternalFont& operator=(const TQuickInternalFont&) = delete;

  void AddRef();
  void Release() override;
  void ReleaseAndFree() override;
  void PrecacheAscii() override;
  void DrawText(TQuickTextRecord& record) override;
  TQuickFontMetrics GetMetrics() const override { return metrics_; }
  void Flush(bool unconditionally) override;

  // Every glyph made is stored, whatever Mode says; QG_Store is accepted for callers
  // that spell it out. Never null when QG_Create is given.
  TQuickGlyph* GetGlyph(uint32_t code, uint32_t mode);
  double KerningBetween(const TQuickGlyph* first, const TQuickGlyph* second);

  int32_t References() const { return references_; }
  uint64_t LastUse() const { return lastUse_; }
  bool CacheEmpty() const { return cacheEmpty_; }
  bool Opened() const { return opened_; }
  const std::string& FileName() const { return fileName_; }  // the file actually opened
  const std::string& Key() const { return key_; }
  const TQuickFontParams& Params() const { return params_; }
  double SpacingUnit() const { return params_.Height / 5.0; }
  int32_t UnderlineStep() const { return underlineStep_; }
  double EllipsisWidth() const { return ellipsisWidth_; }
  double HyphenAdvance() const { return hyphenAdvance_; }
  double SupersamplingFactor() const { return supersampling_; }
  const TEffectKernel& EffectKernel() const { return effectKernel_; }
  const std::vector<float>& SubpixelKernel() const { return subpixelKernel_; }
  TQuickInternalFont* FallbackFont() const { return fallback_; }
  // Gives up the reference on the fallback font (at shutdown, before fonts are freed).
  void DropFallback();
  // The dotted underline pattern, long enough for any glyph of this font.
  const TQuickGlyphMask& UnderlineMask();
  // Reused by every text call of this font.
  std::vector<TDrawTextCharInfo>& CharInfo() { return charInfo_; }
  void Touch();
  // Opens the file and measures; called once, by AcquireFont.
  void Open();

 private:
  bool MakeCurrent();
  TQuickGlyph* Lookup(uint32_t code) const;
  TQuickGlyph* Store(std::unique_ptr<TQuickGlyph> glyph);
  // A glyph made by this font; null only when serving a fallback request for a
  // character this font and those after it lack.
  std::unique_ptr<TQuickGlyph> MakeGlyph(uint32_t code, uint32_t mode, bool forFallback);
  void RenderInto(TQuickGlyph& glyph);
  void ComputeKerning(TQuickGlyph& glyph);
  TQuickInternalFont* EnsureFallback();

  std::string requestedFile_;
  std::string fileName_;
  std::string key_;
  TQuickFontParams params_;
  int32_t references_ = 0;
  uint64_t lastUse_ = 0;
  TQuickFontMetrics metrics_;
  int32_t underlineStep_ = 1;
  double ellipsisWidth_ = 0;
  double hyphenAdvance_ = 1.0;
  double supersampling_ = 32;
  uint32_t pixelWidth_ = 1, pixelHeight_ = 1;
  int32_t loadFlags_ = 0;
  bool opened_ = false;
  bool cacheEmpty_ = true;
  bool fallbackTried_ = false;
  std::unique_ptr<TQuickGlyph> direct_[256];
  std::vector<std::unique_ptr<TQuickGlyph>> high_;  // codes above 255, sorted
  TQuickInternalFont* fallback_ = nullptr;
  TEffectKernel effectKernel_;
  std::vector<float> subpixelKernel_;
  TQuickGlyphMask underline_;
  std::vector<TDrawTextCharInfo> charInfo_;
};

// Finds or creates the internal font for (file, parameters) and adds a reference.
TQuickInternalFont* AcquireFont(const std::string& fileName, const TQuickFontParams& params);

// Frees unreferenced fonts and flushes glyphs when the cache is past its limits.
void TrimCache();

struct TQuickFontCacheStats {
  size_t Fonts = 0;
  size_t UnreferencedFonts = 0;
  size_t MaskBytes = 0;
};
TQuickFontCacheStats QuickFontCacheStats();
constexpr size_t kQuickFontCacheMaskLimit = 16777216;
constexpr size_t kQuickFontCacheFontLimit = 128;

// Frees every unreferenced internal font (at shutdown, and between independent uses).
void FreeUnreferencedFonts();

// Font files that supply characters a font lacks, tried in this order.
void SetFallbackFontFiles(std::vector<std::string> files);
const std::vector<std::string>& FallbackFontFiles();

}  // namespace capyra
