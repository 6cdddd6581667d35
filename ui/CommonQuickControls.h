#pragma once
// The quick controls the program uses: a paint surface with an OnPaint event and an
// optional border, and a control showing one frame of a glyph strip.
#include <functional>

#include "gfx/DIBmp.h"
#include "ui/QuickControls.h"

namespace capyra {

enum class TQuickBorderStyle : int32_t {
  bsNone, bsUnknown, bsRaised, bsRounded, bsBlack, bsSingle, bsFlatSingle, bsOpaqueSingle, bsMiterSingle,
  bsOpaqueMiterSingle, bsColorSingle, bsColorMiterSingle, bsRoomSingle, bsDouble, bsFlatDouble, bsOpaqueDouble,
  bsMiterDouble, bsColorDouble, bsOutlineDouble, bsOpaqueDoubleAlt
};

// How many thin lines a border style is wide: 0, 1 or 2.
int32_t BorderLineCount(TQuickBorderStyle style);

class TQuickPaintBox : public TQuickGraphicControl {
 public:
  TQuickPaintBox();
  TQuickBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TQuickBorderStyle style);
  int32_t BorderWidth() const { return borderWidth_; }
  // The rectangle grown by the border on every side.
  TRect PaintBounds() const override;
  std::function<void(TQuickPaintBox&)> OnPaint;

 protected:
  void Paint() override;

 private:
  void UpdateBorderWidth();
  TQuickBorderStyle borderStyle_ = TQuickBorderStyle::bsNone;
  int32_t borderWidth_ = 0;
};

class TQuickBmpList : public TQuickGraphicControl {
 public:
  TQuickBmpList();
  // The strip shown: its own, or SourceBmpList's when one is set.
  const TDIBmp& Glyph() const;
  // Shares the source's pixels; a strip drawn other than plainly makes the control see-through.
  void SetGlyph(const TDIBmp& strip);
  int32_t KVIndex() const { return kvIndex_; }
  // Positive indexes beyond the last frame show the last frame.
  void SetKVIndex(int32_t index);
  // A pixel offset into the strip (stored as a negative index).
  int32_t XOffset() const { return kvIndex_ < 0 ? -kvIndex_ : 0; }
  void SetXOffset(int32_t pixels) { SetKVIndex(-pixels); }
  TQuickBmpList* SourceBmpList = nullptr;

 protected:
  void Paint() override;

 private:
  TDIBmp glyph_;
  int32_t kvIndex_ = 0;
};

}  // namespace capyra
