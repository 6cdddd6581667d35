#pragma once
// The picture that is actually written: the capture scaled and stamped with its comment.
#include <memory>
#include <string_view>

#include "gfx/DIBmp.h"

namespace capyra {

struct TExportOptions {
  int ScalingPercent = 100;  // below 100 the picture is reduced
  int JpegQuality = 90;
  bool TransparentPng = true;
  double PixelsPerInch = 96.0;  // sizes the caption
};

// The export picture and whether it is a copy. Source is never changed.
class TExportImage {
 public:
  TExportImage(const TDIB& source, std::unique_ptr<TDIB> copy) : source_(source), copy_(std::move(copy)) {}
  const TDIB& Image() const { return copy_ ? *copy_ : source_; }
  bool IsCopy() const { return copy_ != nullptr; }

 private:
  const TDIB& source_;
  std::unique_ptr<TDIB> copy_;
};

// Scaled size for ScalingPercent: max(1, round(size x p / 100)), halves to even.
int32_t ScaledExportSize(int32_t size, int scalingPercent);

// Below 100 %: Source resampled into a new bitmap of the scaled size, with Lanczos above
// 50 % and area averaging at or below. A non-empty Comment is then stamped onto a copy.
// Source itself when there is neither scaling nor a comment.
TExportImage PrepareExportImage(const TDIB& source, const TExportOptions& options, std::u16string_view comment);

}  // namespace capyra
