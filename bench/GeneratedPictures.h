#pragma once
// Generated 3840x2160 pictures (24-bit, opaque) of kinds the shared desktop pictures do
// not cover, made the same way on every run: a painterly wallpaper with soft gradients
// and grain, text-heavy windows, a gradient-heavy desktop and a photograph with large flat
// areas.
#include "gfx/DIBmp.h"

namespace capyra::bench {

const TDIBmp& PainterlyWallpaperPicture();
const TDIBmp& TextWindowsPicture();
const TDIBmp& GradientDesktopPicture();
const TDIBmp& FlatPhotoPicture();

}  // namespace capyra::bench
