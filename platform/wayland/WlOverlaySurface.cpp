/*
 * Shows one picture across every output of a wlroots-style compositor on a Wayland connection of
 * its own: Connect binds the globals and a wl_output per output, and Bind adds each output's xdg
 * name and logical place. Show gives each output a full-screen layer surface; its configure fixes
 * the size, and a viewport is added when the output's place differs from that size. Damage,
 * configures, frame-done and buffer releases all call Schedule, which defers Present to a
 * zero-delay timer. Present draws the changed region into whichever of two shared-memory pictures
 * no output is reading, then Send attaches that picture's rectangle to each output with only its
 * changed part damaged. Hide drops the surfaces and both pictures; the connection and the input
 * stay until destruction.
 */
#include "platform/wayland/WlOverlaySurface.h"

#include <wayland-client.h>

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/wayland/WlScreenSource.h"
#include "platform/wayland/WlShmPicture.h"
#include "viewporter-client-protocol.h"
// The generated header names a parameter "namespace", a C++ keyword.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "xdg-output-unstable-v1-client-protocol.h"

namespace capyra {

namespace {
// The tail of both of Bind's error sentences.
const char kX11Works[] = "in an X11 session capyra works in full";
}  // namespace

struct TWlOverlaySurface::TOutput {
  TWlOverlaySurface* Owner = nullptr;
  uint32_t Name = 0;
  wl_output* Output = nullptr;
  zxdg_output_v1* Xdg = nullptr;
  std::string OutputName;
  int32_t LogicalX = 0, LogicalY = 0;
  wl_surface* Surface = nullptr;
  zwlr_layer_surface_v1* Layer = nullptr;
  wp_viewport* Viewport = nullptr;
  int32_t Width = 0, Height = 0;  // as configured
  bool Configured = false;
  // Set from a commit until the compositor reports that frame shown; while any configured output
  // has one, FreePicture returns -1 and no output is drawn.
  wl_callback* FrameCallback = nullptr;
  // This output's rectangle of each of the two pictures, and whether the compositor
  // reads it.
  wl_buffer* Buffers[2] = {nullptr, nullptr};
  bool Busy[2] = {false, false};
  // True after new buffers or a new surface: the next Send goes out even when nothing fresh falls
  // on this output, and it damages the whole buffer.
  bool NeverSent = true;

  // Where this output's surface shows the picture: the frozen screen's place of the
  // output, else its logical place.
  QRect Place() const {
    // Matched by the xdg output name; an output with no name never matches, even a place with an
    // empty name.
    for (const TWlOutputPlace& p : Owner->places_) {
      if (p.Name == OutputName && !OutputName.empty()) {
        // Picture coordinates: with the origin at X 0, a place whose Left is 1920 starts at
        // picture x 1920.
        return QRect(p.Place.Left - Owner->origin_.X, p.Place.Top - Owner->origin_.Y, p.Place.Width(),
                     p.Place.Height());
      }
    }
    // The fallback is one picture pixel per surface unit, so the configured size doubles as the
    // picture size.
    return QRect(LogicalX - Owner->origin_.X, LogicalY - Owner->origin_.Y, Width, Height);
  }
  // Picture pixels per surface unit.
  double Scale() const { return Width > 0 ? static_cast<double>(Place().width()) / Width : 1.0; }
  // Buffers are destroyed through the picture that made them; when that picture is already gone
  // the handle is only forgotten. Clearing Busy stops FreePicture from waiting on this output.
  void DropBuffers() {
    for (int k = 0; k < 2; ++k) {
      if (Buffers[k] && Owner->pictures_[k]) Owner->pictures_[k]->DestroyBuffer(Buffers[k]);
      Buffers[k] = nullptr;
      Busy[k] = false;
    }
  }
  // Children go before the surface they were made from, and the output is left as before its first
  // configure.
  void DropSurface() {
    if (FrameCallback) wl_callback_destroy(FrameCallback);
    FrameCallback = nullptr;
    DropBuffers();
    if (Viewport) wp_viewport_destroy(Viewport);
    Viewport = nullptr;
    if (Layer) zwlr_layer_surface_v1_destroy(Layer);
    Layer = nullptr;
    if (Surface) wl_surface_destroy(Surface);
    Surface = nullptr;
    Configured = false;
    NeverSent = true;
  }
};

struct TWlOverlaySurface::TEvents {
  static void Global(TWlOverlaySurface* self, wl_registry* registry, uint32_t name, std::string_view i,
                     uint32_t version) {
    // Version 4 is the wl_surface version that has damage_buffer, which Send uses.
    if (i == wl_compositor_interface.name && version >= 4) {
      self->compositor_ = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (i == wl_shm_interface.name) {
      self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (i == wl_seat_interface.name && !self->seat_) {
      self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    } else if (i == zwlr_layer_shell_v1_interface.name) {
      self->layerShell_ = static_cast<zwlr_layer_shell_v1*>(
          wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, std::min(version, 3u)));
    } else if (i == wp_viewporter_interface.name) {
      self->viewporter_ = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    } else if (i == zxdg_output_manager_v1_interface.name) {
      self->xdgOutputs_ = static_cast<zxdg_output_manager_v1*>(
          wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 2u)));
    } else if (i == wl_output_interface.name) {
      auto o = std::make_unique<TOutput>();
      o->Owner = self;
      o->Name = name;
      o->Output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
      self->outputs_.push_back(std::move(o));
    }
  }
  // An output that goes while the overlay is open takes its surface with it.
  static void GlobalRemove(TWlOverlaySurface* self, uint32_t name) {
    auto& outputs = self->outputs_;
    for (auto it = outputs.begin(); it != outputs.end(); ++it) {
      if ((*it)->Name != name) continue;
      (*it)->DropSurface();
      if ((*it)->Xdg) zxdg_output_v1_destroy((*it)->Xdg);
      wl_output_destroy((*it)->Output);
      outputs.erase(it);
      return;
    }
  }

  static void LogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    auto* o = static_cast<TOutput*>(data);
    o->LogicalX = x;
    o->LogicalY = y;
  }
  static void LogicalSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
  static void XdgDone(void*, zxdg_output_v1*) {}
  static void XdgName(void* data, zxdg_output_v1*, const char* name) { static_cast<TOutput*>(data)->OutputName = name; }
  static void XdgDescription(void*, zxdg_output_v1*, const char*) {}

  // Each configure is acknowledged, even a repeat; a repeat of the current size keeps the buffers
  // and the surface as sent.
  static void Configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height) {
    auto* o = static_cast<TOutput*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    const auto w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    if (o->Configured && w == o->Width && h == o->Height) return;
    // A new size: new buffers, the whole surface sent again.
    o->DropBuffers();
    o->Width = w;
    o->Height = h;
    // A zero width or height leaves the output unconfigured, so Send, FreePicture and HasWork all
    // skip it.
    o->Configured = w > 0 && h > 0;
    // A scaled output: the buffer holds the picture's pixels, the viewport gives them the
    // surface's logical size.
    const QRect place = o->Place();
    // For example, a place of 3840x2160 on a surface configured at 1920x1080 gets a 1920x1080
    // destination, and its buffers hold 3840x2160 picture pixels. Without a viewporter the buffer
    // takes the surface's size instead.
    if (o->Configured && (place.width() != w || place.height() != h) && o->Owner->viewporter_) {
      // Once made, the viewport is kept for later configures.
      if (!o->Viewport) o->Viewport = wp_viewporter_get_viewport(o->Owner->viewporter_, o->Surface);
      wp_viewport_set_destination(o->Viewport, w, h);
    }
    o->NeverSent = true;
    o->Owner->Schedule();
  }
  // The compositor closed this surface; the output stays listed and is sent nothing until the next
  // Show.
  static void Closed(void* data, zwlr_layer_surface_v1*) { static_cast<TOutput*>(data)->DropSurface(); }

  // The callback is spent once it fires; clearing it may free FreePicture, so a held frame can go
  // out now.
  static void FrameDone(void* data, wl_callback* callback, uint32_t) {
    auto* o = static_cast<TOutput*>(data);
    wl_callback_destroy(callback);
    o->FrameCallback = nullptr;
    o->Owner->Schedule();
  }

  // Only the picture whose buffer came back is freed for this output.
  static void Release(void* data, wl_buffer* buffer) {
    auto* o = static_cast<TOutput*>(data);
    for (int k = 0; k < 2; ++k) {
      if (o->Buffers[k] == buffer) o->Busy[k] = false;
    }
    o->Owner->Schedule();
  }
};

namespace {
const zxdg_output_v1_listener kXdgOutputListener = {
    TWlOverlaySurface::TEvents::LogicalPosition, TWlOverlaySurface::TEvents::LogicalSize,
    TWlOverlaySurface::TEvents::XdgDone, TWlOverlaySurface::TEvents::XdgName,
    TWlOverlaySurface::TEvents::XdgDescription};
const zwlr_layer_surface_v1_listener kLayerListener = {TWlOverlaySurface::TEvents::Configure,
                                                       TWlOverlaySurface::TEvents::Closed};
const wl_callback_listener kFrameListener = {TWlOverlaySurface::TEvents::FrameDone};
const wl_buffer_listener kBufferListener = {TWlOverlaySurface::TEvents::Release};
}  // namespace

TWlOverlaySurface::TWlOverlaySurface() = default;

std::unique_ptr<TWlOverlaySurface> TWlOverlaySurface::Connect(std::string& error) {
  // Built with new because the constructor is private.
  std::unique_ptr<TWlOverlaySurface> surface(new TWlOverlaySurface());
  TWlOverlaySurface* self = surface.get();
  surface->wire_ = TWlConnection::Open(
      [self](wl_registry* registry, uint32_t name, std::string_view interface, uint32_t version) {
        TEvents::Global(self, registry, name, interface, version);
      },
      [self](uint32_t name) { TEvents::GlobalRemove(self, name); }, error);
  // On a failed open or bind the half-built object is dropped here.
  if (!surface->wire_ || !surface->Bind(error)) return nullptr;
  return surface;
}

bool TWlOverlaySurface::CompositorServes(std::string& error) {
  // A probe only: both connections are closed at once. The screen source is tried first, so a
  // missing screencopy is reported before a missing layer shell.
  return TWlScreenSource::Connect(false, error) && Connect(error);
}

bool TWlOverlaySurface::Bind(std::string& error) {
  if (!layerShell_) {
    error = std::string("this Wayland compositor does not offer zwlr_layer_shell_v1 (wlr-layer-shell), on which "
                        "capyra shows its overlay; ") +
            kX11Works;
    return false;
  }
  if (!compositor_ || !shm_) {
    error = std::string("this Wayland compositor offers no wl_compositor of version 4 or no shared memory; ") +
            kX11Works;
    return false;
  }
  // Maps a point on one of our surfaces into the picture: the output's place gives the offset, and
  // the scale is above 1 only through a viewport.
  input_ = std::make_unique<TWlSeatInput>(
      seat_, compositor_, shm_, [this](wl_surface* surface, TPoint& offset, double& scale) {
        for (auto& o : outputs_) {
          if (o->Surface != surface) continue;
          const QRect place = o->Place();
          offset = TPoint{place.x(), place.y()};
          scale = o->Viewport ? o->Scale() : 1.0;
          return true;
        }
        return false;
      });
  // The roundtrip brings each output's name and logical position before the first Show needs them
  // in Place.
  if (xdgOutputs_) {
    for (auto& o : outputs_) {
      o->Xdg = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, o->Output);
      zxdg_output_v1_add_listener(o->Xdg, &kXdgOutputListener, o.get());
    }
    if (!wire_->Roundtrip(error)) return false;
  }
  return true;
}

TWlOverlaySurface::~TWlOverlaySurface() {
  // Deleted first so no Dispatch or Flush runs on the connection while the rest is torn down.
  delete notifier_;  // its connections go with it
  // Surfaces and buffers go before the input, the outputs and the globals they were made from.
  Hide();
  input_.reset();
  for (auto& o : outputs_) {
    if (o->Xdg) zxdg_output_v1_destroy(o->Xdg);
    wl_output_destroy(o->Output);
  }
  outputs_.clear();
  if (seat_) wl_seat_destroy(seat_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
  if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
}

void TWlOverlaySurface::Dispatch() {
  // Called when the socket is readable, so the read does not block the loop.
  if (wl_display_dispatch(wire_->Display()) < 0) {
    // The compositor went away: nothing more comes on this connection.
    if (notifier_) notifier_->setEnabled(false);
    return;
  }
  Flush();
}

// Runs just before the main loop sleeps: events already read are handled and every request made
// since is sent.
void TWlOverlaySurface::Flush() {
  wl_display_dispatch_pending(wire_->Display());
  wl_display_flush(wire_->Display());
}

void TWlOverlaySurface::Show(TPoint origin, int32_t width, int32_t height, TPaint paint,
                             TWlSeatInput::THandlers handlers) {
  // Showing again starts afresh with new surfaces and pictures.
  Hide();
  if (!notifier_) {
    // From here on the Qt main loop reads the connection, and whatever was asked for is
    // sent before it waits.
    notifier_ = new QSocketNotifier(wl_display_get_fd(wire_->Display()), QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { Dispatch(); });
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
      QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, notifier_, [this] { Flush(); });
    }
  }
  origin_ = origin;
  paint_ = std::move(paint);
  // A picture at least one pixel each way.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // The whole picture is unpainted, so the first frame draws everything.
  unpainted_ = QRegion(0, 0, width_, height_);
  input_->Route(origin, std::move(handlers));
  for (auto& o : outputs_) {
    o->Surface = wl_compositor_create_surface(compositor_);
    o->Layer = zwlr_layer_shell_v1_get_layer_surface(layerShell_, o->Surface, o->Output,
                                                     ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "capyra-overlay");
    zwlr_layer_surface_v1_add_listener(o->Layer, &kLayerListener, o.get());
    zwlr_layer_surface_v1_set_anchor(o->Layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // The whole output, panels' reserved edges included.
    zwlr_layer_surface_v1_set_exclusive_zone(o->Layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(o->Layer, 1);  // exclusive
    // Zero size with all four anchors lets the compositor choose the output's size in its
    // configure.
    zwlr_layer_surface_v1_set_size(o->Layer, 0, 0);
    wl_surface_commit(o->Surface);  // asks for the first configure
  }
  shown_ = true;
  wl_display_flush(wire_->Display());
}

void TWlOverlaySurface::Hide() {
  // Guards a second Hide, including the one the destructor makes.
  if (!shown_) return;
  shown_ = false;
  for (auto& o : outputs_) o->DropSurface();
  for (int k = 0; k < 2; ++k) {
    // Pictures go after DropSurface, which needs them to destroy each output's buffers.
    pictures_[k].reset();
    stale_[k] = QRegion();
  }
  unpainted_ = QRegion();
  wl_display_flush(wire_->Display());
}

void TWlOverlaySurface::Damage(const QRegion& region) {
  if (!shown_) return;
  // Damage outside the picture is dropped.
  unpainted_ += region.intersected(QRect(0, 0, width_, height_));
  Schedule();
}

int TWlOverlaySurface::FreePicture() const {
  // The outputs are drawn together, each when the compositor has shown its last frame.
  for (const auto& o : outputs_) {
    if (o->Configured && o->FrameCallback) return -1;
  }
  // next_ is tried first so the two pictures alternate; for example, with next_ at 1 and picture 1
  // still read by one configured output, picture 0 is returned.
  for (int k : {next_, 1 - next_}) {
    bool free = true;
    for (const auto& o : outputs_) free = free && !(o->Configured && o->Busy[k]);
    if (free) return k;
  }
  return -1;  // drawn when the compositor lets one go
}

bool TWlOverlaySurface::HasWork() const {
  if (!unpainted_.isEmpty()) return true;
  for (const auto& o : outputs_) {
    if (o->Configured && o->NeverSent) return true;
  }
  return false;
}

// Many calls in one batch of events make a single Present: scheduled_ holds until the timer runs.
void TWlOverlaySurface::Schedule() {
  if (!shown_ || scheduled_ || !HasWork() || FreePicture() < 0) return;
  // Once the events at hand are handled: damage that comes with them joins this frame.
  scheduled_ = true;
  // With the notifier as context, the pending call is dropped if the notifier is deleted first.
  QTimer::singleShot(0, notifier_, [this] {
    scheduled_ = false;
    Present();
  });
}

void TWlOverlaySurface::Present() {
  // Rechecked, since a Hide or a new frame may have come before the timer ran.
  if (!shown_ || !HasWork()) return;
  const int k = FreePicture();
  if (k < 0) return;
  if (!pictures_[k]) {
    pictures_[k] = TWlShmPicture::Create(shm_, width_, height_);
    // On failure unpainted_ is kept, so the next Schedule tries again.
    if (!pictures_[k]) return;
    stale_[k] = QRegion(0, 0, width_, height_);  // fresh memory holds nothing yet
  }
  // The picture catches up where the other one was drawn since, and takes what changed.
  const QRegion fresh = unpainted_;
  // For example, after R1 was drawn into picture 0 and R2 now goes to picture 1, stale_[1] holds
  // R1, so R1+R2 is drawn into picture 1 and stale_[0] gains R2.
  const QRegion painted = fresh + stale_[k];
  unpainted_ = QRegion();
  stale_[k] = QRegion();
  stale_[1 - k] += fresh;
  if (!painted.isEmpty()) paint_(painted, pictures_[k]->Frame());
  // Only the fresh part is damaged: the caught-up stale part now matches the picture the
  // compositor last showed.
  for (auto& o : outputs_) Send(*o, k, fresh);
  next_ = 1 - k;
  wl_display_flush(wire_->Display());
}

void TWlOverlaySurface::Send(TOutput& o, int k, const QRegion& fresh) {
  if (!o.Configured) return;
  const QRect place = o.Place();
  const QRegion mine = fresh.intersected(place);
  if (!o.NeverSent && mine.isEmpty()) return;
  // Each output keeps one buffer per picture, reused until a new size drops them.
  if (!o.Buffers[k]) {
    // Without a viewport the buffer is the surface's size (one picture pixel a unit).
    const TRect part = MakeSizedRect(place.x(), place.y(), o.Viewport ? place.width() : o.Width,
                                     o.Viewport ? place.height() : o.Height);
    o.Buffers[k] = pictures_[k]->CreateBuffer(part);
    if (!o.Buffers[k]) return;
    wl_buffer_add_listener(o.Buffers[k], &kBufferListener, &o);
  }
  wl_surface_attach(o.Surface, o.Buffers[k], 0, 0);
  // Whole-buffer damage, because this buffer has never been shown on this surface.
  if (o.NeverSent) {
    wl_surface_damage_buffer(o.Surface, 0, 0, INT32_MAX, INT32_MAX);
  } else {
    for (const QRect& r : mine) {
      // Buffer coordinates are picture coordinates less the place's corner: a rectangle at x 2000
      // on a place at x 1920 is damaged from x 80.
      wl_surface_damage_buffer(o.Surface, r.x() - place.x(), r.y() - place.y(), r.width(), r.height());
    }
  }
  o.NeverSent = false;
  o.FrameCallback = wl_surface_frame(o.Surface);
  wl_callback_add_listener(o.FrameCallback, &kFrameListener, &o);
  wl_surface_commit(o.Surface);
  // Busy until the compositor releases this buffer.
  o.Busy[k] = true;
}

}  // namespace capyra
