/*
 * Shows the thumbnail as a layer surface on a Wayland connection of its own. Create binds the
 * registry's globals into TConnection, reads each output's logical box, mode and transform, and
 * places the outputs in picture pixels. TThumbForm draws and pushes frames through this host; Send
 * copies each frame into one of two shared-memory slots and commits at most once per frame
 * callback, converting positions and sizes between picture pixels and the output's logical units.
 * Pointer events on the connection drive the form, the right-button menu and the press serial a
 * drag needs. The Qt main loop reads the socket through a QSocketNotifier.
 */
#include "platform/wayland/WlThumbSurface.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wayland/OutputLayout.h"
#include "platform/wayland/UprightPicture.h"
#include "platform/wayland/WlConnection.h"
#include "platform/wayland/WlReadAvailable.h"
#include "platform/wayland/WlShmBuffer.h"
// The generated header names a parameter "namespace", a C++ keyword.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"
#include "viewporter-client-protocol.h"

namespace capyra {

namespace {
// What one output reported: Logical from xdg-output, the current mode and the transform from
// wl_output; Pixels is filled in Create.
struct TOutputInfo {
  wl_output* Output = nullptr;
  zxdg_output_v1* Xdg = nullptr;
  TRect Logical{};
  int32_t ModeWidth = 0, ModeHeight = 0, Transform = 0;
  // Where the frozen screen holds the output's pixels (placed as the screen copy places
  // them): the thumbnail's world, as the capture's pixels are.
  TRect Pixels{};
  // Picture pixels per logical unit.
  double Scale() const { return Logical.Width() > 0 && !Pixels.IsEmpty() ? double(Pixels.Width()) / Logical.Width() : 1.0; }
};

// One of the two buffers the surface alternates between; Stale gathers what changed while the
// buffer was with the compositor, so that its next use brings it up to date.
struct TSlot {
  std::unique_ptr<TWlShmBuffer> Shm;
  TPoint Size{};
  bool Busy = false;  // the compositor reads it
  QRegion Stale;      // frame pixels it does not hold yet
};
}  // namespace

struct TWlThumbSurface::TConnection {
  std::unique_ptr<TWlConnection> Wire;  // first: it closes after all the rest is destroyed
  wl_compositor* Compositor = nullptr;
  wl_shm* Shm = nullptr;
  wl_seat* Seat = nullptr;
  wl_pointer* Pointer = nullptr;
  wl_data_device_manager* DataDevices = nullptr;
  wl_data_device* DataDevice = nullptr;
  wl_data_offer* Offer = nullptr;  // what a drag over us or the selection offers; never taken
  uint32_t PressSerial = 0;        // of the latest button press on the thumbnail
  bool LeftHeld = false;           // the left button went down on it and came up nowhere yet
  zwlr_layer_shell_v1* LayerShell = nullptr;
  zxdg_output_manager_v1* XdgOutputs = nullptr;
  xdg_wm_base* Shell = nullptr;  // for the menu's pop-up
  wp_viewporter* Viewporter = nullptr;
  wp_viewport* Viewport = nullptr;  // on a scaled output: the buffer's pixels at their logical size
  std::deque<TOutputInfo> Outputs;  // a deque: their listeners hold their addresses
  size_t OutputIndex = 0;  // the one the thumbnail is on

  wl_surface* Surface = nullptr;
  zwlr_layer_surface_v1* Layer = nullptr;
  wl_callback* FrameCallback = nullptr;
  bool Configured = false;
  TSlot Slots[2];
  // What was last asked of the layer surface, in picture pixels, so that Send sends set_size and
  // set_margin only when they change.
  TPoint RequestedSize{}, RequestedMargin{-1, -1};

  bool PointerOver = false;
  bool PointerOverMenu = false;
  double PointerX = 0, PointerY = 0;  // surface coordinates
  // Null until the surface takes over the connection, and again while the surface is destroyed;
  // each handler tests it before calling out.
  TWlThumbSurface* Owner = nullptr;

  // Children go before their parents: the offer and the data device before their manager, xdg
  // outputs before their outputs, the pointer before the seat.
  ~TConnection() {
    if (Offer) wl_data_offer_destroy(Offer);
    if (DataDevice) {
      // From version 2 the data device has a release request, which also tells the compositor;
      // older versions are only destroyed on the client side.
      if (wl_data_device_get_version(DataDevice) >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION)
        wl_data_device_release(DataDevice);
      else
        wl_data_device_destroy(DataDevice);
    }
    if (DataDevices) wl_data_device_manager_destroy(DataDevices);
    if (Pointer) wl_pointer_destroy(Pointer);
    for (TOutputInfo& o : Outputs) {
      if (o.Xdg) zxdg_output_v1_destroy(o.Xdg);
      wl_output_destroy(o.Output);
    }
    if (Seat) wl_seat_destroy(Seat);
    if (XdgOutputs) zxdg_output_manager_v1_destroy(XdgOutputs);
    if (Shell) xdg_wm_base_destroy(Shell);
    if (Viewporter) wp_viewporter_destroy(Viewporter);
    if (LayerShell) zwlr_layer_shell_v1_destroy(LayerShell);
    if (Shm) wl_shm_destroy(Shm);
    if (Compositor) wl_compositor_destroy(Compositor);
  }
};

namespace {
extern const wl_seat_listener kSeatListener;
extern const xdg_wm_base_listener kShellListener;
extern const wl_output_listener kOutputListener;
}  // namespace

struct TWlThumbSurface::TEvents {
  // Binds each global the thumbnail uses, with versions capped at what the listeners here handle.
  // A compositor older than version 4 stays unbound, and Create then gives up. A second seat,
  // shell or viewporter is ignored, but every output is kept.
  static void Global(TConnection* c, wl_registry* registry, uint32_t name, std::string_view i, uint32_t version) {
    if (i == wl_compositor_interface.name && version >= 4) {
      c->Compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (i == wl_shm_interface.name) {
      c->Shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (i == wl_seat_interface.name && !c->Seat) {
      // Capped at version 5, the newest whose pointer events kPointerListener fills.
      c->Seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
      // At once: the seat tells its pointer right after the bind.
      wl_seat_add_listener(c->Seat, &kSeatListener, c);
    } else if (i == wl_data_device_manager_interface.name) {
      c->DataDevices = static_cast<wl_data_device_manager*>(
          wl_registry_bind(registry, name, &wl_data_device_manager_interface, std::min(version, 3u)));
    } else if (i == zwlr_layer_shell_v1_interface.name) {
      c->LayerShell = static_cast<zwlr_layer_shell_v1*>(
          wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, std::min(version, 3u)));
    } else if (i == zxdg_output_manager_v1_interface.name) {
      c->XdgOutputs = static_cast<zxdg_output_manager_v1*>(
          wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 2u)));
    } else if (i == xdg_wm_base_interface.name && !c->Shell) {
      c->Shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
      // Ping needs no state, so the listener gets no data.
      xdg_wm_base_add_listener(c->Shell, &kShellListener, nullptr);
    } else if (i == wp_viewporter_interface.name && !c->Viewporter) {
      c->Viewporter = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    } else if (i == wl_output_interface.name) {
      TOutputInfo& o = c->Outputs.emplace_back();
      o.Output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
      wl_output_add_listener(o.Output, &kOutputListener, &o);
    }
  }

  // Position and size arrive as separate events, and each one keeps the other's half of the
  // rectangle.
  static void LogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    auto* o = static_cast<TOutputInfo*>(data);
    o->Logical = MakeSizedRect(x, y, o->Logical.Width(), o->Logical.Height());
  }
  static void LogicalSize(void* data, zxdg_output_v1*, int32_t w, int32_t h) {
    auto* o = static_cast<TOutputInfo*>(data);
    o->Logical = MakeSizedRect(o->Logical.Left, o->Logical.Top, w, h);
  }
  static void XdgDone(void*, zxdg_output_v1*) {}
  static void OutputGeometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                             const char*, int32_t transform) {
    // Only the transform is kept; Create combines it with the mode to get the output's upright
    // pixel size.
    static_cast<TOutputInfo*>(data)->Transform = transform;
  }
  static void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    // Modes other than the current one are listed too; only the current mode sizes the output.
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    auto* o = static_cast<TOutputInfo*>(data);
    o->ModeWidth = width;
    o->ModeHeight = height;
  }
  static void OutputDone(void*, wl_output*) {}
  static void OutputScale(void*, wl_output*, int32_t) {}
  static void XdgName(void*, zxdg_output_v1*, const char*) {}
  static void XdgDescription(void*, zxdg_output_v1*, const char*) {}

  // Acked at once. The first configure marks the whole frame as unsent, because nothing has been
  // attached yet; then Send tries to attach.
  static void Configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t, uint32_t) {
    auto* self = static_cast<TWlThumbSurface*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    // The size is the one we asked for: the frame's.
    if (!self->wl_->Configured) {
      self->wl_->Configured = true;
      self->unsent_ = QRegion(0, 0, self->size_.X, self->size_.Y);
    }
    self->Send();
  }
  // The compositor closed the layer surface, so everything tied to it is torn down, just as when
  // the thumbnail hides.
  static void Closed(void* data, zwlr_layer_surface_v1*) { static_cast<TWlThumbSurface*>(data)->DropSurface(); }

  // Only one frame callback is pending at a time; clearing it lets Send go again, and Send carries
  // any change held back meanwhile.
  static void FrameDone(void* data, wl_callback* callback, uint32_t) {
    auto* self = static_cast<TWlThumbSurface*>(data);
    wl_callback_destroy(callback);
    self->wl_->FrameCallback = nullptr;
    self->Send();
  }
  // The listener's data is the slot itself, so the release frees exactly that slot.
  static void Release(void* data, wl_buffer*) { static_cast<TSlot*>(data)->Busy = false; }

  // Follows the seat's capabilities: the pointer is made when it appears and destroyed when it
  // goes, and losing it also clears PointerOver.
  static void SeatCapabilities(void* data, wl_seat* seat, uint32_t caps) {
    auto* c = static_cast<TConnection*>(data);
    const bool pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    if (pointer && !c->Pointer) {
      c->Pointer = wl_seat_get_pointer(seat);
      wl_pointer_add_listener(c->Pointer, &kPointerListener, c);
    } else if (!pointer && c->Pointer) {
      wl_pointer_destroy(c->Pointer);
      c->Pointer = nullptr;
      c->PointerOver = false;
    }
  }
  static void SeatName(void*, wl_seat*, const char*) {}
  static void Ping(void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }

  // The pointer's events for the menu's pop-up come on this connection too.
  static TWlThumbMenu* MenuOf(const TConnection* c) { return c->Owner ? c->Owner->menu_.get() : nullptr; }

  // Works out which of our surfaces the pointer entered. The menu gets the position with moved
  // false, since the menu may have appeared under a pointer that did not move. The thumbnail keeps
  // the position in surface units for LocalPointer.
  static void Enter(void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    auto* c = static_cast<TConnection*>(data);
    TWlThumbMenu* menu = MenuOf(c);
    c->PointerOverMenu = menu && surface && surface == menu->Surface();
    if (c->PointerOverMenu) menu->PointerAt(wl_fixed_to_double(x), wl_fixed_to_double(y), false);
    c->PointerOver = surface && surface == c->Surface;
    if (!c->PointerOver) return;
    c->PointerX = wl_fixed_to_double(x);
    c->PointerY = wl_fixed_to_double(y);
    // The pointer over a resting thumbnail wakes it.
    if (c->Owner) c->Owner->form_->Wake();
  }
  // Both flags are cleared whichever surface was left, so the pointer counts as over neither until
  // the next enter.
  static void Leave(void* data, wl_pointer*, uint32_t, wl_surface*) {
    auto* c = static_cast<TConnection*>(data);
    if (c->PointerOverMenu) {
      if (TWlThumbMenu* menu = MenuOf(c)) menu->PointerLeft();
    }
    c->PointerOver = c->PointerOverMenu = false;
  }
  static void Motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    auto* c = static_cast<TConnection*>(data);
    // Over the menu, motion only moves the menu's highlight; the form hears nothing.
    if (c->PointerOverMenu) {
      if (TWlThumbMenu* menu = MenuOf(c)) menu->PointerAt(wl_fixed_to_double(x), wl_fixed_to_double(y), true);
      return;
    }
    if (!c->PointerOver) return;
    c->PointerX = wl_fixed_to_double(x);
    c->PointerY = wl_fixed_to_double(y);
    // LocalPointer turns the surface units into picture pixels for the form.
    if (c->Owner) c->Owner->form_->FormMouseMove(c->Owner->LocalPointer());
  }
  static void Button(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
    auto* c = static_cast<TConnection*>(data);
    if (c->PointerOverMenu) {
      // Over the menu, presses are ignored here; a release may pick an entry.
      if (c->Owner && state == WL_POINTER_BUTTON_STATE_RELEASED) c->Owner->MenuReleased(button);
      return;
    }
    // A drag may start only from the serial of the press that began it.
    if (c->PointerOver && state == WL_POINTER_BUTTON_STATE_PRESSED) c->PressSerial = serial;
    // Any left release, or a left press elsewhere, makes this false; DragStart hands out its
    // address, so a drag can see whether the button is still down.
    if (button == BTN_LEFT) c->LeftHeld = c->PointerOver && state == WL_POINTER_BUTTON_STATE_PRESSED;
    if (c->PointerOver && c->Owner) c->Owner->PointerButton(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
  }
  // The thumbnail uses neither wheel nor frame events.
  static void Axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
  static void Frame(void*, wl_pointer*) {}
  static void AxisSource(void*, wl_pointer*, uint32_t) {}
  static void AxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
  static void AxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

  // Offers reach us for our own drag passing over the thumbnail (and for the selection);
  // none is accepted, each is let go when the next comes or the drag leaves.
  static void DataOffer(void* data, wl_data_device*, wl_data_offer* offer) {
    auto* c = static_cast<TConnection*>(data);
    // The previous offer is destroyed before the new one replaces it, so at most one is held.
    if (c->Offer) wl_data_offer_destroy(c->Offer);
    c->Offer = offer;
  }
  static void DragEnter(void*, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer*) {}
  static void DragLeave(void* data, wl_data_device*) {
    auto* c = static_cast<TConnection*>(data);
    if (c->Offer) wl_data_offer_destroy(c->Offer);
    c->Offer = nullptr;
  }
  static void DragMotion(void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) {}
  // A drop is handled as the drag leaving: the offer is destroyed unread.
  static void Drop(void* data, wl_data_device* device) { DragLeave(data, device); }
  static void Selection(void*, wl_data_device*, wl_data_offer*) {}

  static const wl_pointer_listener kPointerListener;
  static const wl_data_device_listener kDataDeviceListener;
};

const wl_data_device_listener TWlThumbSurface::TEvents::kDataDeviceListener = {
    TWlThumbSurface::TEvents::DataOffer,  TWlThumbSurface::TEvents::DragEnter, TWlThumbSurface::TEvents::DragLeave,
    TWlThumbSurface::TEvents::DragMotion, TWlThumbSurface::TEvents::Drop,      TWlThumbSurface::TEvents::Selection};

// The final entry, axis_value120, stays null: the seat is bound at version 5 or lower, which never
// sends that event.
const wl_pointer_listener TWlThumbSurface::TEvents::kPointerListener = {
    TWlThumbSurface::TEvents::Enter,      TWlThumbSurface::TEvents::Leave,    TWlThumbSurface::TEvents::Motion,
    TWlThumbSurface::TEvents::Button,     TWlThumbSurface::TEvents::Axis,     TWlThumbSurface::TEvents::Frame,
    TWlThumbSurface::TEvents::AxisSource, TWlThumbSurface::TEvents::AxisStop, TWlThumbSurface::TEvents::AxisDiscrete,
    nullptr};

namespace {
const zxdg_output_v1_listener kXdgOutputListener = {
    TWlThumbSurface::TEvents::LogicalPosition, TWlThumbSurface::TEvents::LogicalSize,
    TWlThumbSurface::TEvents::XdgDone, TWlThumbSurface::TEvents::XdgName, TWlThumbSurface::TEvents::XdgDescription};
const zwlr_layer_surface_v1_listener kLayerListener = {TWlThumbSurface::TEvents::Configure,
                                                       TWlThumbSurface::TEvents::Closed};
const wl_callback_listener kFrameListener = {TWlThumbSurface::TEvents::FrameDone};
const wl_buffer_listener kBufferListener = {TWlThumbSurface::TEvents::Release};
const wl_seat_listener kSeatListener = {TWlThumbSurface::TEvents::SeatCapabilities,
                                        TWlThumbSurface::TEvents::SeatName};
const xdg_wm_base_listener kShellListener = {TWlThumbSurface::TEvents::Ping};
// The name and description entries stay null: outputs are bound at version 2 or lower, which never
// sends those events.
const wl_output_listener kOutputListener = {TWlThumbSurface::TEvents::OutputGeometry,
                                            TWlThumbSurface::TEvents::OutputMode, TWlThumbSurface::TEvents::OutputDone,
                                            TWlThumbSurface::TEvents::OutputScale, nullptr, nullptr};
}  // namespace

// Returns null if the connection does not open, or if a compositor, shm, layer shell or output is
// missing; the xdg-output boxes cost one more roundtrip. Each output is then placed in picture
// pixels from its logical box and its upright mode size, and the thumbnail goes on the output
// whose pixels contain Start. If no output contains it, index 0 is used; if several do, the last
// one wins. The form is made last, once the surface owns the connection.
TWlThumbSurface* TWlThumbSurface::Create(TThumbDesk& desk, std::unique_ptr<TDIB>& image, TPointF start,
                                         QMenu* menu) {
  auto c = std::make_unique<TConnection>();
  TConnection* into = c.get();
  std::string error;  // the thumbnail just does not show; the capture itself is kept
  c->Wire = TWlConnection::Open(
      [into](wl_registry* registry, uint32_t name, std::string_view interface, uint32_t version) {
        TEvents::Global(into, registry, name, interface, version);
      },
      nullptr, error);
  if (!c->Wire) return nullptr;
  if (!c->Compositor || !c->Shm || !c->LayerShell || c->Outputs.empty()) return nullptr;
  if (c->XdgOutputs) {
    for (TOutputInfo& o : c->Outputs) {
      o.Xdg = zxdg_output_manager_v1_get_xdg_output(c->XdgOutputs, o.Output);
      zxdg_output_v1_add_listener(o.Xdg, &kXdgOutputListener, &o);
    }
    // The roundtrip waits for the logical positions and sizes just asked for; without it Logical
    // would still be empty, and Scale would fall back to 1.
    if (!c->Wire->Roundtrip(error)) return nullptr;
  }
  // Drags of the capture start on this connection, where the presses on the thumbnail arrive.
  if (c->DataDevices && c->Seat) {
    c->DataDevice = wl_data_device_manager_get_data_device(c->DataDevices, c->Seat);
    wl_data_device_add_listener(c->DataDevice, &TEvents::kDataDeviceListener, c.get());
  }
  std::vector<TOutputPlacement> placements;
  for (const TOutputInfo& o : c->Outputs) {
    const TPoint shown = UprightSize(o.Transform, o.ModeWidth, o.ModeHeight);
    placements.push_back(TOutputPlacement{o.Logical.Left, o.Logical.Top, o.Logical.Width(), o.Logical.Height(),
                                          shown.X, shown.Y});
  }
  const std::vector<TRect> places = PlaceOutputs(placements);
  for (size_t i = 0; i < c->Outputs.size(); ++i) c->Outputs[i].Pixels = places[i];
  // The output that held the captured region (its centre is Start).
  for (size_t i = 0; i < c->Outputs.size(); ++i) {
    const TRect& r = c->Outputs[i].Pixels;
    if (start.X >= r.Left && start.X < r.Right && start.Y >= r.Top && start.Y < r.Bottom) c->OutputIndex = i;
  }
  auto* self = new TWlThumbSurface(std::move(c));
  self->menuItems_ = menu;
  self->form_ = std::make_unique<TThumbForm>(desk, image, start);
  self->form_->SetHost(self);
  return self;
}

TWlThumbSurface::TWlThumbSurface(std::unique_ptr<TConnection> connection) : wl_(std::move(connection)) {
  wl_->Owner = this;
  // From here on the Qt main loop reads the connection, and whatever was asked for is sent
  // before it waits.
  notifier_ = new QSocketNotifier(wl_display_get_fd(wl_->Wire->Display()), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Dispatch(); });
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Flush(); });
}

// The order matters. The form lets go of its host before anything of the connection goes, the
// notifier stops reading, the menu's pop-up goes before DropSurface destroys its parent, and Owner
// is cleared so that later events reach no one.
TWlThumbSurface::~TWlThumbSurface() {
  if (form_) {
    form_->FormHide();
    form_->SetHost(nullptr);
  }
  delete notifier_;
  notifier_ = nullptr;
  menu_.reset();
  DropSurface();
  wl_->Owner = nullptr;
  form_.reset();  // may ask the desk about itself, while the connection still exists
}

TRect TWlThumbSurface::Output() const { return wl_->Outputs[wl_->OutputIndex].Pixels; }

double TWlThumbSurface::Scale() const { return wl_->Outputs[wl_->OutputIndex].Scale(); }

// Picture pixels to logical units, rounded to the nearest: at scale 1.5, 301 pixels become 201
// (from 200.67).
TPoint TWlThumbSurface::Logical(TPoint pixels) const {
  const double s = Scale();
  return TPoint{static_cast<int32_t>(std::lround(pixels.X / s)), static_cast<int32_t>(std::lround(pixels.Y / s))};
}

bool TWlThumbSurface::PointerOver(TPoint& screen) const {
  if (!wl_->PointerOver) return false;
  const TPoint p = LocalPointer();
  // The thumbnail's position plus the pointer's offset inside it.
  screen = TPoint{p.X + position_.X, p.Y + position_.Y};
  return true;
}

TWlDragStart TWlThumbSurface::DragStart() const {
  const TConnection& c = *wl_;
  // Without a surface, a data device or a recorded press, the start is empty.
  if (!c.Surface || !c.DataDevice || !c.PressSerial) return TWlDragStart{};
  return TWlDragStart{c.Wire->Display(), c.DataDevices, c.DataDevice, c.Surface, c.PressSerial, &c.LeftHeld};
}

TPoint TWlThumbSurface::LocalPointer() const {
  const double s = Scale();
  // Surface units to picture pixels, truncated: at scale 2, 10.75 becomes 21.
  return TPoint{static_cast<int32_t>(wl_->PointerX * s), static_cast<int32_t>(wl_->PointerY * s)};
}

void TWlThumbSurface::Dispatch() {
  // Never a blocking read: a drag out reads this connection too while the notifier waits.
  if (!WlReadAvailable(wl_->Wire->Display())) {
    // The compositor went away: nothing more comes on this connection.
    notifier_->setEnabled(false);
    return;
  }
  Flush();
}

void TWlThumbSurface::Flush() {
  // Queued events run before the flush, so the requests their handlers make go out in the same
  // flush.
  wl_display_dispatch_pending(wl_->Wire->Display());
  wl_display_flush(wl_->Wire->Display());
}

void TWlThumbSurface::MakeSurface() {
  TConnection& c = *wl_;
  c.Surface = wl_compositor_create_surface(c.Compositor);
  // Bound to the output chosen in Create, in the top layer.
  c.Layer = zwlr_layer_shell_v1_get_layer_surface(c.LayerShell, c.Surface, c.Outputs[c.OutputIndex].Output,
                                                  ZWLR_LAYER_SHELL_V1_LAYER_TOP, "capyra-thumbnail");
  zwlr_layer_surface_v1_add_listener(c.Layer, &kLayerListener, this);
  zwlr_layer_surface_v1_set_anchor(c.Layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
  // Margins count from the output's own edges, panels or not.
  zwlr_layer_surface_v1_set_exclusive_zone(c.Layer, -1);
  // Keyboard interactivity 0: the thumbnail never takes the keyboard focus.
  zwlr_layer_surface_v1_set_keyboard_interactivity(c.Layer, 0);
  // The layer is sized in logical units, while RequestedSize keeps the pixel size so Send can tell
  // when it changes.
  c.RequestedSize = TPoint{std::max(size_.X, 1), std::max(size_.Y, 1)};
  const TPoint logicalSize = Logical(c.RequestedSize);
  zwlr_layer_surface_v1_set_size(c.Layer, std::max(logicalSize.X, 1), std::max(logicalSize.Y, 1));
  // On a scaled output, the viewport shows the full-resolution buffer at the logical size.
  if (Scale() != 1.0 && c.Viewporter) {
    c.Viewport = wp_viewporter_get_viewport(c.Viewporter, c.Surface);
    wp_viewport_set_destination(c.Viewport, std::max(logicalSize.X, 1), std::max(logicalSize.Y, 1));
  }
  const TRect out = Output();
  // A thumbnail at (2000, 300) on an output whose pixels start at (1920, 0) gets a margin of (80,
  // 300), which is (40, 150) at scale 2.
  c.RequestedMargin = TPoint{position_.X - out.Left, position_.Y - out.Top};
  const TPoint margin = Logical(c.RequestedMargin);
  // The margins go top, right, bottom, left; with a top-left anchor only top and left have an
  // effect.
  zwlr_layer_surface_v1_set_margin(c.Layer, margin.Y, 0, 0, margin.X);
  if (inputTransparent_) {
    wl_region* none = wl_compositor_create_region(c.Compositor);
    // An empty input region lets the clicks pass through to whatever lies beneath.
    wl_surface_set_input_region(c.Surface, none);
    wl_region_destroy(none);
  }
  wl_surface_commit(c.Surface);  // asks for the first configure
  wl_display_flush(c.Wire->Display());
}

// Destroys everything tied to the surface, children before parents, and resets the slots, so that
// MakeSurface can start again from nothing.
void TWlThumbSurface::DropSurface() {
  TConnection& c = *wl_;
  menu_.reset();  // a pop-up goes before its parent
  c.PointerOverMenu = false;
  if (c.FrameCallback) wl_callback_destroy(c.FrameCallback);
  c.FrameCallback = nullptr;
  // The reset slots have no buffers and are not busy, so the next surface gets two new, fully
  // stale buffers.
  for (TSlot& s : c.Slots) s = TSlot{};
  if (c.Viewport) wp_viewport_destroy(c.Viewport);
  c.Viewport = nullptr;
  if (c.Layer) zwlr_layer_surface_v1_destroy(c.Layer);
  c.Layer = nullptr;
  if (c.Surface) wl_surface_destroy(c.Surface);
  c.Surface = nullptr;
  // Cleared so that a new surface waits for its own first configure.
  c.Configured = false;
  c.PointerOver = false;
  wl_display_flush(c.Wire->Display());
}

void TWlThumbSurface::SetVisible(bool visible) {
  // A call with the current value does nothing.
  if (visible == shown_) return;
  shown_ = visible;
  // The surface exists before the form shows, and the form hides before the surface goes.
  if (visible) {
    MakeSurface();
    form_->FormShow();
  } else {
    form_->FormHide();
    DropSurface();
  }
}

void TWlThumbSurface::RequestPaint() {
  // Paint requests are merged: any number of them before the event loop runs lead to a single
  // HandlePaint.
  if (paintQueued_) return;
  paintQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    paintQueued_ = false;
    form_->HandlePaint();
  });
}

void TWlThumbSurface::Push(const TLayeredPush& p) {
  const bool resized = p.Size.X != size_.X || p.Size.Y != size_.Y;
  // opaque_ means the last frame came from DrawOpaque with every alpha forced to full, so leaving
  // that mode also changes every pixel.
  const bool faded = p.ConstAlpha != constAlpha_ || opaque_;
  frame_ = p.Buffer;
  position_ = p.Position;
  size_ = p.Size;
  // Kept within 0..255 for the per-pixel scaling in Send.
  constAlpha_ = std::clamp(p.ConstAlpha, 0, 255);
  opaque_ = false;
  // A new size or opacity changes every pixel sent.
  if (resized || faded)
    unsent_ = QRegion(0, 0, size_.X, size_.Y);
  else
    unsent_ += QRect(p.Dirty.Left, p.Dirty.Top, p.Dirty.Width(), p.Dirty.Height());
  Send();
}

// Only records the place and size; the next DrawOpaque or Push sends them.
void TWlThumbSurface::MoveOpaque(const TRect& window) {
  position_ = TPoint{window.Left, window.Top};
  size_ = TPoint{window.Width(), window.Height()};
}

void TWlThumbSurface::DrawOpaque(const TDIB& buffer) {
  frame_ = &buffer;
  opaque_ = true;
  constAlpha_ = 255;
  unsent_ = QRegion(0, 0, size_.X, size_.Y);
  Send();
}

// Sends nothing unless the surface is configured, no frame callback is pending, there is a frame
// with something unsent, and a slot is free; otherwise it returns, and Configure, FrameDone or the
// next Push calls it again. A commit sizes the slot's buffer to the frame, copies the slot's stale
// region, and moves or resizes the layer surface when needed.
void TWlThumbSurface::Send() {
  TConnection& c = *wl_;
  if (!c.Surface || !c.Configured || c.FrameCallback || !frame_ || unsent_.isEmpty()) return;
  TSlot* slot = !c.Slots[0].Busy ? &c.Slots[0] : (!c.Slots[1].Busy ? &c.Slots[1] : nullptr);
  if (!slot) return;  // sent when the compositor releases one
  // The smaller of the pushed size and the frame buffer's own size, so reads never go past the
  // frame buffer.
  const int32_t w = std::min(size_.X, frame_->Width()), h = std::min(size_.Y, frame_->Height());
  // Only 32-bit frames are copied; any other frame sends nothing.
  if (w <= 0 || h <= 0 || frame_->BitCount() != 32) return;
  // A new size needs a new buffer, and all of that buffer is stale.
  if (!slot->Shm || slot->Size.X != w || slot->Size.Y != h) {
    slot->Shm = TWlShmBuffer::Create(c.Shm, w, h, w * 4, WL_SHM_FORMAT_ARGB8888);
    if (!slot->Shm) return;
    // The slot is the listener's data, so the release needs no search.
    wl_buffer_add_listener(slot->Shm->Buffer(), &kBufferListener, slot);
    slot->Size = TPoint{w, h};
    slot->Stale = QRegion(0, 0, w, h);
  }
  // Position and size travel with the frame, in the same commit.
  const TRect out = Output();
  const TPoint margin{position_.X - out.Left, position_.Y - out.Top};
  // The compositor places the surface in logical units; the buffer keeps the pixels.
  if (margin.X != c.RequestedMargin.X || margin.Y != c.RequestedMargin.Y) {
    const TPoint logical = Logical(margin);
    zwlr_layer_surface_v1_set_margin(c.Layer, logical.Y, 0, 0, logical.X);
    c.RequestedMargin = margin;
  }
  if (w != c.RequestedSize.X || h != c.RequestedSize.Y) {
    const TPoint logical = Logical(TPoint{w, h});
    zwlr_layer_surface_v1_set_size(c.Layer, std::max(logical.X, 1), std::max(logical.Y, 1));
    if (c.Viewport) wp_viewport_set_destination(c.Viewport, std::max(logical.X, 1), std::max(logical.Y, 1));
    c.RequestedSize = TPoint{w, h};
  }
  const QRect bounds(0, 0, w, h);
  // Both slots take the new changes. The slot in hand then copies everything it lacks, including
  // what changed during the other slot's last turn, and the other slot catches up in the same way
  // on its next use.
  for (TSlot& s : c.Slots) s.Stale += unsent_;
  for (const QRect& r : slot->Stale.intersected(bounds)) {
    for (int32_t y = r.top(); y <= r.bottom(); ++y) {
      const auto* from = reinterpret_cast<const uint32_t*>(frame_->ScanLine(y)) + r.left();
      auto* to = reinterpret_cast<uint32_t*>(slot->Shm->Pixels() + static_cast<size_t>(y) * w * 4) + r.left();
      if (opaque_) {
        // DrawOpaque's pixels get a full alpha byte, since ARGB8888 would otherwise blend them by
        // whatever their top byte holds.
        for (int32_t x = 0; x < r.width(); ++x) to[x] = from[x] | 0xFF000000u;
      } else if (constAlpha_ >= 255) {
        std::memcpy(to, from, static_cast<size_t>(r.width()) * 4);
      } else {
        // No window opacity on this protocol set: the constant alpha scales the
        // premultiplied pixels themselves.
        const uint32_t k = static_cast<uint32_t>(constAlpha_) + 1;
        for (int32_t x = 0; x < r.width(); ++x) {
          const uint32_t v = from[x];
          // Two channels at a time: the unshifted mask takes blue and red, the shifted one green
          // and alpha, and each product stays inside its own 16-bit lane.
          to[x] = ((((v & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu) | ((((v >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u);
        }
      }
    }
  }
  // The slot now holds the whole frame.
  slot->Stale = QRegion();
  wl_surface_attach(c.Surface, slot->Shm->Buffer(), 0, 0);
  // Damage counts only this call's changes, measured against what the previous commit showed, even
  // when the slot copied more to catch up.
  for (const QRect& r : unsent_.intersected(bounds)) wl_surface_damage_buffer(c.Surface, r.x(), r.y(), r.width(), r.height());
  unsent_ = QRegion();
  // Until this callback fires, Send makes no further commits.
  c.FrameCallback = wl_surface_frame(c.Surface);
  wl_callback_add_listener(c.FrameCallback, &kFrameListener, this);
  wl_surface_commit(c.Surface);
  // Busy until the compositor's release, which Release clears.
  slot->Busy = true;
  wl_display_flush(c.Wire->Display());
}

void TWlThumbSurface::ApplyStyle(const TWindowStyle& style) {
  inputTransparent_ = style.TransparentInput;
  TConnection& c = *wl_;
  if (!c.Surface) return;
  // An empty region lets the clicks through; none at all follows the surface's size.
  wl_region* none = inputTransparent_ ? wl_compositor_create_region(c.Compositor) : nullptr;
  wl_surface_set_input_region(c.Surface, none);
  if (none) wl_region_destroy(none);
  // The input region is double-buffered, so it takes effect with this commit.
  wl_surface_commit(c.Surface);
  wl_display_flush(c.Wire->Display());
}

void TWlThumbSurface::Close() {
  SetVisible(false);
  // An orphan (its capture was dropped) goes for good; the current one only hides.
  if (form_->FormCloseFrees()) deleteLater();
}

void TWlThumbSurface::PointerButton(uint32_t button, bool pressed) {
  // A press on the thumbnail while its menu is open only closes the menu, as a click
  // anywhere else does.
  if (menu_ && pressed) {
    CloseMenu();
    return;
  }
  if (button == BTN_RIGHT) {
    if (pressed) {
      form_->Wake();
      OpenMenu();
    }
    return;
  }
  if (button == BTN_LEFT || button == BTN_MIDDLE) {
    // Only a left release reaches the form; a middle release does nothing.
    if (pressed)
      form_->FormMouseDown(button == BTN_LEFT ? TThumbButton::Left : TThumbButton::Middle, LocalPointer());
    else if (button == BTN_LEFT)
      form_->FormMouseUp();
  }
}


void TWlThumbSurface::OpenMenu() {
  TConnection& c = *wl_;
  // No menu without items, a layer surface to be its parent, a shell, or a configured surface.
  if (!menuItems_ || !c.Layer || !c.Shell || !c.Configured) return;
  // Any open menu goes before the new one, so at most one pop-up exists.
  menu_.reset();
  TWlThumbMenu::TWire wire{c.Wire->Display(), c.Compositor, c.Shm, c.Seat, c.Shell, c.Layer};
  // The pop-up is placed in the thumbnail surface's own (logical) units.
  const TPoint at{static_cast<int32_t>(c.PointerX), static_cast<int32_t>(c.PointerY)};
  // PressSerial is the right press that Button recorded just before calling PointerButton, and the
  // pop-up's grab uses it.
  menu_ = std::make_unique<TWlThumbMenu>(wire, *menuItems_, at, c.PressSerial, [this] {
    // Dismissed by the compositor, from inside the pop-up's own event: it goes afterwards.
    QTimer::singleShot(0, this, [this] { CloseMenu(); });
  });
}

void TWlThumbSurface::CloseMenu() {
  menu_.reset();
  wl_->PointerOverMenu = false;
}

void TWlThumbSurface::MenuReleased(uint32_t button) {
  // A QPointer, so that if the action is deleted before the deferred call runs, nothing is
  // triggered.
  QPointer<QAction> picked = menu_ ? menu_->Release(button) : nullptr;
  if (!picked) return;  // a release on a separator or outside the entries keeps the menu open
  // The menu goes first, as a Qt menu closes before its action runs; the action runs from
  // the event loop, outside this connection's dispatch.
  QTimer::singleShot(0, this, [this, picked] {
    CloseMenu();
    if (picked) picked->trigger();
  });
}

}  // namespace capyra
