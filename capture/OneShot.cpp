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
  const TRect region = MakeSizedRect(shot.Region.X, shot.Region.Y, shot.Region.Width, shot.Region.Height);
  if (shot.HasRegion && Intersect(region, screen) != region) {
    out.Error = "the region " + Describe(region) + " is not inside the screen (" + Describe(screen) + ")";
    return out;
  }
  GrabScreen(shot.Window ? TCaptureMode::Window : TCaptureMode::Screen, pointer, source);
  const TDIB* frozen = FreezeScreen();
  if (!frozen || frozen->Empty()) {
    ReleaseScreenGrab();
    out.Error = "the screen could not be read";
    return out;
  }
  const TRect area = shot.HasRegion ? Offset(region, -DesktopOrigin.X, -DesktopOrigin.Y) : CaptureArea;
  out.Picture = std::make_unique<TDIB>(area.Width(), area.Height(), 24);
  CopyTo(*frozen, *out.Picture, 0, 0, area);
  ReleaseScreenGrab();
  return out;
}

}  // namespace capyra
