#include "platform/wayland/WlScreenSource.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>

#include "gfx/DIBSharedImage.h"
#include "gfx/ops/PixelOps.h"
#include "platform/wayland/OutputLayout.h"
#include "platform/wayland/ShmPixelRows.h"
#include "platform/wayland/UprightPicture.h"
#include "platform/wayland/WlShmBuffer.h"
#include "platform/wayland/WlToplevels.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace capyra {

namespace {
// A compositor answers a copy within a frame or two; this bound only keeps a stuck one
// from holding the command forever.
constexpr int kCopyTimeoutMs = 10000;

const char kX11Works[] = "in an X11 session capyra works in full";
}  // namespace

struct TWlScreenSource::TOutput {
  enum class TCopyState { NotAsked, Offered, Copying, Ready, Failed };

  wl_output* Output = nullptr;
  uint32_t OutputVersion = 0;
  zxdg_output_v1* Xdg = nullptr;
  std::string Name;
  int32_t GeometryX = 0, GeometryY = 0;
  int32_t Transform = WL_OUTPUT_TRANSFORM_NORMAL;
  int32_t Scale = 1;
  int32_t ModeWidth = 0, ModeHeight = 0;
  bool HasLogical = false;
  int32_t LogicalX = 0, LogicalY = 0, LogicalWidth = 0, LogicalHeight = 0;
  TRect Place;  // in the virtual screen

  zwlr_screencopy_frame_v1* Frame = nullptr;
  uint32_t FrameVersion = 0;
  wl_shm* ShmGlobal = nullptr;  // where the copy's buffer is made
  TCopyState State = TCopyState::NotAsked;
  TShmPicture Picture;  // Pixels set once the copy is there
  std::unique_ptr<TWlShmBuffer> Shm;
  std::unique_ptr<TDIB> Upright;  // a turned or mirrored output's copy turned back; Picture then shows it
};

namespace {

using TOutput = TWlScreenSource::TOutput;
using TCopyState = TOutput::TCopyState;

// wl_output: where the output is, its current mode, scale and transform.
void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                int32_t transform) {
  auto* o = static_cast<TOutput*>(data);
  o->GeometryX = x;
  o->GeometryY = y;
  o->Transform = transform;
}
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  auto* o = static_cast<TOutput*>(data);
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  o->ModeWidth = width;
  o->ModeHeight = height;
}
void OnOutputDone(void*, wl_output*) {}
void OnScale(void* data, wl_output*, int32_t factor) { static_cast<TOutput*>(data)->Scale = factor; }
void OnOutputName(void* data, wl_output*, const char* name) { static_cast<TOutput*>(data)->Name = name; }
void OnOutputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnOutputDone, OnScale, OnOutputName,
                                            OnOutputDescription};

// zxdg_output_v1: the output's place in the compositor's logical layout.
void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  auto* o = static_cast<TOutput*>(data);
  o->LogicalX = x;
  o->LogicalY = y;
  o->HasLogical = true;
}
void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  auto* o = static_cast<TOutput*>(data);
  o->LogicalWidth = width;
  o->LogicalHeight = height;
}
void OnXdgDone(void*, zxdg_output_v1*) {}
void OnXdgName(void* data, zxdg_output_v1*, const char* name) {
  auto* o = static_cast<TOutput*>(data);
  if (o->Name.empty()) o->Name = name;
}
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {OnLogicalPosition, OnLogicalSize, OnXdgDone, OnXdgName,
                                                    OnXdgDescription};

// zwlr_screencopy_frame_v1: the compositor offers buffer kinds, we pick a shared-memory
// one we can read, it copies and says ready.
void StartCopy(TOutput* o) {
  if (o->State == TCopyState::Copying || o->State == TCopyState::Ready) return;
  if (o->State != TCopyState::Offered) {
    o->State = TCopyState::Failed;  // no shared-memory format we read was offered
    return;
  }
  o->Shm = TWlShmBuffer::Create(o->ShmGlobal, o->Picture.Width, o->Picture.Height, o->Picture.Stride, o->Picture.Format);
  if (!o->Shm) {
    o->State = TCopyState::Failed;
    return;
  }
  zwlr_screencopy_frame_v1_copy(o->Frame, o->Shm->Buffer());
  o->State = TCopyState::Copying;
}
void OnBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width, uint32_t height,
              uint32_t stride) {
  auto* o = static_cast<TOutput*>(data);
  if (o->State == TCopyState::NotAsked && IsReadableShmFormat(format)) {
    o->Picture.Format = format;
    o->Picture.Width = static_cast<int32_t>(width);
    o->Picture.Height = static_cast<int32_t>(height);
    o->Picture.Stride = static_cast<int32_t>(stride);
    o->State = TCopyState::Offered;
  }
  // Before version 3 there is one offer and no word that the offers are complete.
  if (o->FrameVersion < 3) StartCopy(o);
}
void OnBufferDone(void* data, zwlr_screencopy_frame_v1*) {
  auto* o = static_cast<TOutput*>(data);
  StartCopy(o);
}
void OnFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
  static_cast<TOutput*>(data)->Picture.YInverted = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}
void OnReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
  auto* o = static_cast<TOutput*>(data);
  if (!o->Shm) {
    o->State = TCopyState::Failed;
    return;
  }
  o->Picture.Pixels = o->Shm->Pixels();
  o->State = TCopyState::Ready;
}
void OnFailed(void* data, zwlr_screencopy_frame_v1*) { static_cast<TOutput*>(data)->State = TCopyState::Failed; }
void OnDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnLinuxDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
const zwlr_screencopy_frame_v1_listener kFrameListener = {OnBuffer, OnFlags,       OnReady,     OnFailed,
                                                          OnDamage, OnLinuxDmabuf, OnBufferDone};

}  // namespace

TWlScreenSource::TWlScreenSource(bool withPointer) : withPointer_(withPointer) {}

TWlScreenSource::~TWlScreenSource() {
  // Every proxy goes before the connection does; the copies' memory may live on in bitmaps.
  foreground_.reset();
  toplevels_.reset();  // before the outputs its toplevels name
  for (auto& o : outputs_) {
    if (o->Frame) zwlr_screencopy_frame_v1_destroy(o->Frame);
    o->Shm.reset();
    if (o->Xdg) zxdg_output_v1_destroy(o->Xdg);
    if (o->OutputVersion >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
      wl_output_release(o->Output);
    } else {
      wl_output_destroy(o->Output);
    }
  }
  outputs_.clear();
  if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
  if (screencopy_) zwlr_screencopy_manager_v1_destroy(screencopy_);
  if (shm_) wl_shm_destroy(shm_);
}

void TWlScreenSource::OnGlobal(wl_registry* registry, uint32_t name, std::string_view interface, uint32_t version) {
  if (interface == wl_shm_interface.name && !shm_) {
    shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (interface == zwlr_screencopy_manager_v1_interface.name && !screencopy_) {
    screencopyVersion_ = std::min(version, 3u);
    screencopy_ = static_cast<zwlr_screencopy_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, screencopyVersion_));
  } else if (interface == zxdg_output_manager_v1_interface.name && !xdgOutputs_) {
    xdgOutputs_ = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 3u)));
  } else if (interface == zwlr_foreign_toplevel_manager_v1_interface.name && !toplevels_) {
    toplevels_ = std::make_unique<TWlToplevels>(registry, name, version);
  } else if (interface == wl_output_interface.name) {
    auto o = std::make_unique<TOutput>();
    o->OutputVersion = std::min(version, 4u);
    o->Output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, o->OutputVersion));
    wl_output_add_listener(o->Output, &kOutputListener, o.get());
    outputs_.push_back(std::move(o));
  }
}

// The screen is read once, at once: outputs coming or going afterwards do not matter.
std::unique_ptr<TWlScreenSource> TWlScreenSource::Connect(bool withPointer, std::string& error) {
  std::unique_ptr<TWlScreenSource> source(new TWlScreenSource(withPointer));
  TWlScreenSource* self = source.get();
  source->wire_ = TWlConnection::Open(
      [self](wl_registry* registry, uint32_t name, std::string_view interface, uint32_t version) {
        self->OnGlobal(registry, name, interface, version);
      },
      nullptr, error);
  if (!source->wire_ || !source->LearnOutputs(error)) return nullptr;
  return source;
}

bool TWlScreenSource::LearnOutputs(std::string& error) {
  if (!screencopy_) {
    error = std::string("this Wayland compositor does not offer zwlr_screencopy_manager_v1 (wlr-screencopy), "
                        "through which capyra reads the screen; ") +
            kX11Works;
    return false;
  }
  if (!shm_) {
    error = std::string("this Wayland compositor offers no shared memory (wl_shm); ") + kX11Works;
    return false;
  }
  if (outputs_.empty()) {
    error = "the Wayland compositor shows no output";
    return false;
  }
  if (xdgOutputs_) {
    for (auto& o : outputs_) {
      o->Xdg = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, o->Output);
      zxdg_output_v1_add_listener(o->Xdg, &kXdgOutputListener, o.get());
    }
  }
  // The outputs' own events and their logical places come in answer to the binds above;
  // so do the toplevels, whose details (title, state, outputs) follow their announcement.
  if (!wire_->Roundtrip(error) || (toplevels_ && !wire_->Roundtrip(error))) return false;
  std::vector<TOutputPlacement> placements;
  for (auto& o : outputs_) {
    TOutputPlacement p;
    // A turned output shows its mode on its side.
    const TPoint shown = UprightSize(o->Transform, o->ModeWidth, o->ModeHeight);
    p.PixelWidth = shown.X;
    p.PixelHeight = shown.Y;
    if (o->HasLogical) {
      p.LogicalX = o->LogicalX;
      p.LogicalY = o->LogicalY;
      p.LogicalWidth = o->LogicalWidth;
      p.LogicalHeight = o->LogicalHeight;
    } else {
      // Without xdg-output wlroots still puts the logical position in the geometry event.
      const int32_t scale = std::max(1, o->Scale);
      p.LogicalX = o->GeometryX;
      p.LogicalY = o->GeometryY;
      p.LogicalWidth = shown.X / scale;
      p.LogicalHeight = shown.Y / scale;
    }
    placements.push_back(p);
  }
  const std::vector<TRect> places = PlaceOutputs(placements);
  for (size_t i = 0; i < outputs_.size(); ++i) outputs_[i]->Place = places[i];
  return true;
}

TRect TWlScreenSource::VirtualScreen() {
  std::vector<TRect> places;
  for (auto& o : outputs_) places.push_back(o->Place);
  const TRect u = UnionOfRects(places);
  return u.IsEmpty() ? TRect{0, 0, 1, 1} : u;
}

// The protocol tells no window's rectangle: the output the activated window is shown on
// stands in for it (the first, when it spans several). Without an activated window (or
// without the protocol) there is none, and the window mode takes the whole screen.
bool TWlScreenSource::ForegroundWindowRect(TRect& r) {
  const TWlToplevel* front = toplevels_ ? toplevels_->Activated() : nullptr;
  if (!front || front->Minimized) return false;
  for (wl_output* shown : front->Outputs) {
    for (const auto& o : outputs_) {
      if (o->Output == shown) {
        r = o->Place;
        return true;
      }
    }
  }
  return false;
}

TForegroundWindowSource& TWlScreenSource::ForegroundWindows() {
  if (!foreground_) {
    if (toplevels_) {
      foreground_ = std::make_unique<TWlForegroundWindow>(*toplevels_, ownAppId_);
    } else {
      struct TNone : TForegroundWindowSource {
        TForegroundWindow ForegroundWindow() override { return {}; }
      };
      foreground_ = std::make_unique<TNone>();
    }
  }
  return *foreground_;
}

std::vector<TWlOutputPlace> TWlScreenSource::OutputPlaces() const {
  std::vector<TWlOutputPlace> places;
  for (const auto& o : outputs_) places.push_back(TWlOutputPlace{o->Name, o->Place});
  return places;
}

bool TWlScreenSource::ReadPointerImage(TPointerImage&) { return false; }

bool TWlScreenSource::DispatchUntil(bool (*done)(const TWlScreenSource&), int timeoutMs) {
  wl_display* d = wire_->Display();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done(*this)) {
    while (wl_display_prepare_read(d) != 0) {
      if (wl_display_dispatch_pending(d) < 0) return false;
    }
    if (done(*this)) {
      wl_display_cancel_read(d);
      return true;
    }
    wl_display_flush(d);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{wl_display_get_fd(d), POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      wl_display_cancel_read(d);
      return false;
    }
    if (wl_display_read_events(d) < 0 || wl_display_dispatch_pending(d) < 0) return false;
  }
  return true;
}

bool TWlScreenSource::TurnUpright(TOutput& o) {
  TDIB copy(o.Picture.Width, o.Picture.Height, 32);
  if (!ConvertShmRows(o.Picture, TRect{0, 0, o.Picture.Width, o.Picture.Height}, copy, 0, 0)) return false;
  o.Upright = UprightPicture(copy, o.Transform);
  if (!o.Upright) return false;
  o.Picture = TShmPicture{WL_SHM_FORMAT_XRGB8888, o.Upright->Bits(), o.Upright->Width(), o.Upright->Height(),
                          o.Upright->WidthBytes(), false};
  return true;
}

bool TWlScreenSource::CopyOutputsOnce() {
  if (copied_) return copyOk_;
  copied_ = true;
  // All outputs are asked for in one go, so that they show the same moment.
  for (auto& o : outputs_) {
    o->ShmGlobal = shm_;
    o->FrameVersion = screencopyVersion_;
    o->Frame = zwlr_screencopy_manager_v1_capture_output(screencopy_, withPointer_ ? 1 : 0, o->Output);
    zwlr_screencopy_frame_v1_add_listener(o->Frame, &kFrameListener, o.get());
  }
  const bool answered = DispatchUntil(
      [](const TWlScreenSource& s) {
        return std::all_of(s.outputs_.begin(), s.outputs_.end(), [](const auto& o) {
          return o->State == TCopyState::Ready || o->State == TCopyState::Failed;
        });
      },
      kCopyTimeoutMs);
  copyOk_ = answered && std::all_of(outputs_.begin(), outputs_.end(),
                                    [](const auto& o) { return o->State == TCopyState::Ready; });
  for (auto& o : outputs_) {
    if (copyOk_ && o->Transform != WL_OUTPUT_TRANSFORM_NORMAL) copyOk_ = TurnUpright(*o);
  }
  return copyOk_;
}

bool TWlScreenSource::CopyScreen(const TRect& s, TDIB& dest, int32_t x, int32_t y) {
  if (s.IsEmpty() || dest.BitCount() != 32) return false;
  if (x < 0 || y < 0 || x + s.Width() > dest.Width() || y + s.Height() > dest.Height()) return false;
  if (!CopyOutputsOnce()) return false;
  // Between outputs of different sizes or scales the virtual screen has holes: black.
  FillRect(dest, MakeSizedRect(x, y, s.Width(), s.Height()), 0xFF000000u, 256);
  for (auto& o : outputs_) {
    // The copy may differ from the mode the output announced; only what both cover counts.
    const TRect shown = Intersect(o->Place, MakeSizedRect(o->Place.Left, o->Place.Top, o->Picture.Width,
                                                          o->Picture.Height));
    const TRect part = Intersect(s, shown);
    if (part.IsEmpty()) continue;
    const TRect inPicture = Offset(part, -o->Place.Left, -o->Place.Top);
    if (!ConvertShmRows(o->Picture, inPicture, dest, x + part.Left - s.Left, y + part.Top - s.Top)) return false;
  }
  return true;
}

std::unique_ptr<TDIB> TWlScreenSource::GrabInPlace(const TRect& s) {
  // One output whose copy is already our row layout serves as the picture itself.
  if (outputs_.size() != 1 || outputs_[0]->Place != s || !CopyOutputsOnce()) return nullptr;
  const TOutput& o = *outputs_[0];
  const TShmPicture& p = o.Picture;
  const bool ourRows = !o.Upright && (p.Format == WL_SHM_FORMAT_XRGB8888 || p.Format == WL_SHM_FORMAT_ARGB8888) &&
                       !p.YInverted && p.Stride == p.Width * 4 && p.Width == s.Width() && p.Height == s.Height();
  if (!ourRows) return nullptr;
  auto bitmap = std::make_unique<TDIB>();
  bitmap->TakeStore(TDIBSharedImage::CreateExternal(p.Width, p.Height, 32, o.Shm->Pixels(),
                                                    [keep = o.Shm->Mapping()]() mutable { keep.reset(); }));
  return bitmap;
}

}  // namespace capyra
