/*
 * Implements TQuickFont, a set of font parameters that is turned into a shared internal font on
 * demand. Each setter goes through Set or Changed, which marks the font dirty and calls OnChange.
 * Resolve then acquires an internal font from the cache only when dirty and releases the previous
 * one, so a TQuickFont holds at most one reference. A name that matches a preset copies the
 * preset's file, parameters and spacing; any other name is resolved to a font file.
 */
#include "text/QuickFont.h"

#include <algorithm>
#include <cmath>

#include "text/QuickFontCache.h"
#include "text/QuickFontPresets.h"

namespace capyra {

namespace {

// Non-finite heights become 16 and negative ones use their magnitude, so every height ends in 1 to
// 1000 pixels.
float ClampHeight(float h) {
  if (!std::isfinite(h)) return 16;
  return std::clamp(std::fabs(h), 1.0f, 1000.0f);
}

}  // namespace

TQuickFont::TQuickFont() { fileName_ = ResolveFontFileName("arial.ttf"); }

TQuickFont::~TQuickFont() {
  // Gives back the one reference that Resolve took.
  if (cached_) cached_->Release();
}

void TQuickFont::Changed() {
  dirty_ = true;
  if (OnChange) OnChange(*this);
}

void TQuickFont::SetName(const std::string& value) {
  // Copying from itself is excluded. The preset's own name is taken, so the stored name is the
  // preset's, not the value passed in.
  if (const TQuickFont* preset = FindPreset(value); preset && preset != this) {
    name_ = preset->name_;
    fileName_ = preset->fileName_;
    params_ = preset->params_;
    xSpacing_ = preset->xSpacing_;
    ySpacing_ = preset->ySpacing_;
    maxXSpacing_ = preset->maxXSpacing_;
    yOffset_ = preset->yOffset_;
    Changed();
    return;
  }
  // Only a change of file marks the font dirty; a new name for the same file is stored silently.
  const std::string file = ResolveFontFileName(value);
  if (file != fileName_) {
    fileName_ = file;
    Changed();
  }
  name_ = value;
}

void TQuickFont::SetHeight(float value) { Set(params_.Height, ClampHeight(value)); }
// 12 points become 16 pixels.
void TQuickFont::SetSize(float points) { SetHeight(points * 4.0f / 3.0f); }
void TQuickFont::SetAspect(float value) { Set(params_.Aspect, value); }
void TQuickFont::SetWeight(float value) { Set(params_.Weight, value); }
void TQuickFont::SetWeightAspect(float value) { Set(params_.WeightAspect, value < 0 ? 0.0f : value); }
void TQuickFont::SetItalic(float value) { Set(params_.Italic, value); }
void TQuickFont::SetSharpness(float value) { Set(params_.Sharpness, value); }
void TQuickFont::SetFilter(TQFFilter value) {
  // Out-of-range values are clamped to the first or last enum member.
  Set(params_.Filter, static_cast<int16_t>(std::clamp<int>(value, QFF_None, QFF_OutGlow)));
}
void TQuickFont::SetHinting(TQFHinting value) {
  Set(params_.Hinting, static_cast<int16_t>(std::clamp<int>(value, QFH_None, QFH_LCD)));
}
void TQuickFont::SetXSpacing(double value) { Set(xSpacing_, value); }
void TQuickFont::SetYSpacing(double value) { Set(ySpacing_, value); }
void TQuickFont::SetMaxXSpacing(double value) { Set(maxXSpacing_, value); }
void TQuickFont::SetYOffset(double value) { Set(yOffset_, value); }
void TQuickFont::SetFlags(uint32_t value) { Set(params_.Flags, value); }

// Colour is no part of the cache key, so it neither marks the font dirty nor forces a new internal
// font.
void TQuickFont::SetColor(int32_t value) {
  if (color_ == value) return;
  color_ = value;
  // A colour change needs no other rendered font.
  if (OnChange) OnChange(*this);
}

bool TQuickFont::StoresParameters() const { return FindPreset(name_) == nullptr; }

void TQuickFont::AssignFont(const TQuickFont& other, bool withColor) {
  if (&other == this) return;
  name_ = other.name_;
  fileName_ = other.fileName_;
  params_ = other.params_;
  xSpacing_ = other.xSpacing_;
  ySpacing_ = other.ySpacing_;
  maxXSpacing_ = other.maxXSpacing_;
  yOffset_ = other.yOffset_;
  if (withColor) color_ = other.color_;
  Changed();
}

void TQuickFont::AssignFromPlatformFont(const TPlatformFontDesc& font) {
  // Resets to defaults first, so nothing from the previous font survives the steps below.
  name_ = "arial";
  fileName_ = ResolveFontFileName("arial.ttf");
  params_ = TQuickFontParams{};
  xSpacing_ = 0;
  ySpacing_ = 1;
  maxXSpacing_ = 8;
  yOffset_ = 0;
  SetName(font.FaceName);
  SetHeight(static_cast<float>(std::abs(font.Height)));
  if (font.Bold) SetWeight(0.3333333f);
  else SetAspect(0.96f);
  if (font.Italic) SetItalic(0.5f);
  // A bold font thus gets 1/3 of extra spacing; otherwise the spacing equals whatever weight the
  // name left.
  SetXSpacing(params_.Weight);

  // h is the clamped platform height, because SetHeight ran after SetName.
  const float h = params_.Height;
  const std::string& face = font.FaceName;
  if (face == "Tahoma" && h == 9 && font.Bold) {
    SetName("P_SmallBold");
  } else if (face == "Tahoma" && h <= 10) {
    SetName("P_Small");
  } else if ((face == "Tahoma" && h <= 12) || face == "MS Sans Serif") {
    SetName("P_Normal");
  } else if (face == "Arial" && h <= 12 && font.Bold) {
    SetName("P_NormalBold");
  } else {
    if (face == "Segoe UI") SetName("segoeui");
    // For example, 10-pixel fonts render at 9 and 12-pixel fonts at 13.
    if (h == 10) SetHeight(9);
    else if (h == 12) SetHeight(13);
  }
  SetColor(font.Color);
}

void TQuickFont::SyncWithPlatformFont(const TPlatformFontDesc* font) {
  if (!font) return;
  // An empty name means the font was never set, so everything comes from the platform font.
  // Otherwise only an unset colour (-1) is filled in.
  if (name_.empty()) AssignFromPlatformFont(*font);
  else if (color_ == -1) SetColor(font->Color);
}

void TQuickFont::Resolve() {
  if (!dirty_ && cached_) return;
  // Acquiring before releasing keeps the count of an unchanged internal font above zero. That way
  // it is not counted as unreferenced and not flushed by QFF_FlagFlushWhenUnused in between.
  TQuickInternalFont* next = AcquireFont(fileName_, params_);
  if (cached_) cached_->Release();
  cached_ = next;
  dirty_ = false;
}

TQuickInternalFont* TQuickFont::Cached() {
  Resolve();
  return cached_;
}

int32_t TQuickFont::LineStep(double factor) {
  const double x = Cached()->GetMetrics().XHeight;
  const int32_t b = static_cast<int32_t>(std::lround(x));
  // The | 1 makes the added part odd. With an x-height of 7.4 and factor 1: b = 7, lround(18.5) =
  // 19, and 19 - 7 = 12 becomes 13, giving 20.
  return b + ((static_cast<int32_t>(std::lround(x * 2.5 * factor)) - b) | 1);
}

}  // namespace capyra
