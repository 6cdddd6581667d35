#pragma once
// TQuickFont: a font file plus rendering parameters (height in pixels, aspect, synthetic
// weight and slant, sharpness, filter, hinting, spacing, colour), referred to by a preset
// name such as "P_Normal" or by a font file name. Resolve() ties it to the shared
// internal font of the glyph cache. Main thread only: fonts, presets and folders have no
// locks.
#include <cstdint>
#include <functional>
#include <string>

#include "text/QuickFontParams.h"

namespace capyra {

class TQuickInternalFont;

// What a platform font says about itself.
struct TPlatformFontDesc {
  std::string FaceName;
  int32_t Height = 0;  // pixels; negative values are character heights, as usual
  bool Bold = false;
  bool Italic = false;
  int32_t Color = -1;
};

class TQuickFont {
 public:
  TQuickFont();
  ~TQuickFont();
  TQuickFont(const TQuickFont&) = delete;
  TQuickFont& operator=(const TQuickFont&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& value);
  const std::string& FileName() const { return fileName_; }
  // The preset registry names its fonts without resolving a file.
  void RenameAsPreset(const std::string& name) { name_ = name; }

  float Height() const { return params_.Height; }
  void SetHeight(float value);
  float Size() const { return params_.Height / (4.0f / 3.0f); }
  void SetSize(float points);
  float Aspect() const { return params_.Aspect; }
  void SetAspect(float value);
  float Weight() const { return params_.Weight; }
  void SetWeight(float value);
  float WeightAspect() const { return params_.WeightAspect; }
  void SetWeightAspect(float value);
  float Italic() const { return params_.Italic; }
  void SetItalic(float value);
  float Sharpness() const { return params_.Sharpness; }
  void SetSharpness(float value);
  TQFFilter Filter() const { return static_cast<TQFFilter>(params_.Filter); }
  void SetFilter(TQFFilter value);
  TQFHinting Hinting() const { return static_cast<TQFHinting>(params_.Hinting); }
  void SetHinting(TQFHinting value);
  double XSpacing() const { return xSpacing_; }
  void SetXSpacing(double value);
  double YSpacing() const { return ySpacing_; }
  void SetYSpacing(double value);
  double MaxXSpacing() const { return maxXSpacing_; }
  void SetMaxXSpacing(double value);
  double YOffset() const { return yOffset_; }
  void SetYOffset(double value);
  // Platform colour 0x00BBGGRR; -1: the colour of the control's platform font.
  int32_t Color() const { return color_; }
  void SetColor(int32_t value);
  // Flag bits; set by the preset registry and for fallback fonts only.
  uint32_t Flags() const { return params_.Flags; }
  void SetFlags(uint32_t value);

  const TQuickFontParams& Params() const { return params_; }
  bool Dirty() const { return dirty_; }
  // Whether the parameters are written with a form (the name is no preset).
  bool StoresParameters() const;

  std::function<void(TQuickFont&)> OnChange;

  // Copies name, file, parameters and spacing; WithColor also copies Color.
  void AssignFont(const TQuickFont& other, bool withColor = false);
  void AssignFromPlatformFont(const TPlatformFontDesc& font);
  void SyncWithPlatformFont(const TPlatformFontDesc* font);

  // Acquires the internal font for the current file and parameters when dirty.
  void Resolve();
  // The resolved internal font (resolving first).
  TQuickInternalFont* Cached();
  // Height of menu items: the rounded x-height plus an odd number.
  int32_t LineStep(double factor);

 private:
  void Changed();
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }

  std::string name_ = "arial";
  std::string fileName_;
  TQuickFontParams params_;
  double xSpacing_ = 0, ySpacing_ = 1, maxXSpacing_ = 8, yOffset_ = 0;
  int32_t color_ = -1;
  TQuickInternalFont* cached_ = nullptr;
  bool dirty_ = true;
};

}  // namespace capyra
