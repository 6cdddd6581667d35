#include "capture/ScreenGrab.h"

#include <cstring>

#include "gfx/ops/PixelOps.h"

namespace capyra {

std::unique_ptr<TDIB> ScreenCopy;
std::unique_ptr<TDIB> FrozenScreen;
TPoint DesktopOrigin;
TRect CaptureArea;

void DrawPointerImage(const TPointerImage& image, TDIB& dest, int32_t x, int32_t y) {
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Pixels.size() < static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height)) {
    return;
  }
  TDIB sprite(image.Width, image.Height, 32);
  for (int32_t row = 0; row < image.Height; ++row) {
    std::memcpy(sprite.ScanLine(row), image.Pixels.data() + static_cast<size_t>(row) * image.Width,
                static_cast<size_t>(image.Width) * 4);
  }
  BlendOver(sprite, dest, x, y, 256, sprite.BoundsRect());
}

void GrabScreen(TCaptureMode mode, bool capturePointer, TScreenSource& source) {
  const TRect screen = source.VirtualScreen();
  DesktopOrigin = TPoint{screen.Left, screen.Top};
  const int32_t width = screen.Width() > 0 ? screen.Width() : 1;
  const int32_t height = screen.Height() > 0 ? screen.Height() : 1;
  const TRect whole{0, 0, width, height};

  TRect r = whole;
  FrozenScreen.reset();
  ScreenCopy.reset();  // gives back the memory of an earlier grab before the next
  // The whole screen is used where it arrives when the source can hand it over.
  std::unique_ptr<TDIB> copy;
  if (mode != TCaptureMode::Window) copy = source.GrabInPlace(Offset(whole, DesktopOrigin.X, DesktopOrigin.Y));
  if (copy && (copy->Width() != width || copy->Height() != height || copy->BitCount() != 32)) copy.reset();
  const bool grabbed = copy != nullptr;
  // Otherwise the screen arrives as 32-bit rows. The buffer is not cleared: every pixel
  // is either copied or filled black (outside the window in the window mode, or where the copy
  // failed).
  if (!copy) copy = std::make_unique<TDIB>(width, height, 32, true);
  TDIB& grab = *copy;
  if (mode == TCaptureMode::Window) {
    TRect window;
    if (source.ForegroundWindowRect(window)) r = Offset(window, -DesktopOrigin.X, -DesktopOrigin.Y);
    r = Intersect(r, whole);
    FillRect(grab, whole, 0xFF000000u, 256);
  }
  CaptureArea = r;
  if (!grabbed && !r.IsEmpty() &&
      !source.CopyScreen(Offset(r, DesktopOrigin.X, DesktopOrigin.Y), grab, r.Left, r.Top) &&
      mode != TCaptureMode::Window) {
    FillRect(grab, r, 0xFF000000u, 256);
  }

  if (capturePointer && mode != TCaptureMode::Zoom) {
    TPointerImage pointer;
    if (source.ReadPointerImage(pointer)) {
      DrawPointerImage(pointer, grab, pointer.Position.X - pointer.HotX - DesktopOrigin.X,
                       pointer.Position.Y - pointer.HotY - DesktopOrigin.Y);
    }
  }

  ScreenCopy = std::move(copy);
}

TDIB* FreezeScreen() {
  if (!FrozenScreen && ScreenCopy) {
    auto frozen = std::make_unique<TDIB>(ScreenCopy->Width(), ScreenCopy->Height(), 24, false);
    CopyTo(*ScreenCopy, *frozen, 0, 0, ScreenCopy->BoundsRect());
    FrozenScreen = std::move(frozen);
  }
  return FrozenScreen.get();
}

void ReleaseScreenGrab() {
  FrozenScreen.reset();
  ScreenCopy.reset();
}

}  // namespace capyra
