#include "capture/OneShot.h"

#include "capture/ScreenGrab.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {

namespace {

std::string Describe(const TRect& r) {
  return std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + " at " + std::to_string(r.Left) + "," +
         std::to_string(r.Top);
}

}  // namespace

TOneShotPicture TakeOneShot(TScreenSource& source, const TOneShot& shot, bool pointer) {
  TOneShotPicture out;
  const TRect screen = source.VirtualScreen();
  if (shot.HasRegion) {
    const TRect inside = Intersect(shot.Region, screen);
    if (inside != shot.Region) {
      out.Error = "the region " + Describe(shot.Region) + " is not inside the screen (" + Describe(screen) + ")";
      return out;
    }
  }
  GrabScreen(shot.Window ? kCaptureWindow : kCaptureScreen, pointer, source);
  const TDIB* frozen = FreezeScreen();
  if (!frozen || frozen->Empty()) {
    ReleaseScreenGrab();
    out.Error = "the screen could not be read";
    return out;
  }
  const TRect area = shot.HasRegion ? Offset(shot.Region, -DesktopOrigin.X, -DesktopOrigin.Y) : CaptureArea;
  out.Picture = std::make_unique<TDIB>(area.Width(), area.Height(), 24);
  CopyTo(*frozen, *out.Picture, 0, 0, area);
  ReleaseScreenGrab();
  return out;
}

}  // namespace capyra
