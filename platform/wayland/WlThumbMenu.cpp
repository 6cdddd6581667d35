/*
 * Shows a QMenu as an xdg pop-up of the thumbnail's layer surface. The constructor lays the menu
 * out, places and grabs the pop-up, and commits to ask for a configure; the configure handler acks
 * it and draws. The owner feeds in pointer positions, which move the highlight and redraw, and
 * button releases, which Release turns into a picked action. Drawing alternates between two
 * shared-memory buffers, each busy until the compositor releases it; a change that finds both busy
 * waits in redrawWanted_ for the next release.
 */
#include "platform/wayland/WlThumbMenu.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <QAction>
#include <QImage>
#include <QMenu>

#include "platform/Trace.h"
#include "platform/wayland/WlShmBuffer.h"
#include "xdg-shell-client-protocol.h"
// The generated header names a parameter "namespace", a C++ keyword.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace

namespace capyra {

struct TWlThumbMenu::TEvents {
  static void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* self = static_cast<TWlThumbMenu*>(data);
    xdg_surface_ack_configure(surface, serial);
    self->configured_ = true;
    self->Draw();
  }
  static void PopupConfigure(void*, xdg_popup*, int32_t, int32_t, int32_t, int32_t) {}
  static void PopupDone(void* data, xdg_popup*) {
    auto* self = static_cast<TWlThumbMenu*>(data);
    // Moving the callback out leaves closed_ empty, so a second done event calls nothing.
    if (auto closed = std::move(self->closed_)) closed();
  }
  static void Repositioned(void*, xdg_popup*, uint32_t) {}
  static void Release(void* data, wl_buffer* buffer) {
    auto* self = static_cast<TWlThumbMenu*>(data);
    for (int i = 0; i < 2; ++i) {
      // Only the slot whose buffer came back is freed; a buffer that matches neither slot changes
      // nothing.
      if (self->buffers_[i] && self->buffers_[i]->Buffer() == buffer) self->busy_[i] = false;
    }
    // A change that found both buffers busy is drawn now that one is free.
    if (self->redrawWanted_) self->Draw();
  }
};

namespace {
const xdg_surface_listener kSurfaceListener = {TWlThumbMenu::TEvents::SurfaceConfigure};
const xdg_popup_listener kPopupListener = {TWlThumbMenu::TEvents::PopupConfigure, TWlThumbMenu::TEvents::PopupDone,
                                           TWlThumbMenu::TEvents::Repositioned};
const wl_buffer_listener kBufferListener = {TWlThumbMenu::TEvents::Release};

// Only entries a user can pick take the highlight or can be returned by Release.
bool Pickable(const QAction* a) { return a && a->isEnabled() && a->isVisible() && !a->isSeparator(); }
}  // namespace

TWlThumbMenu::TWlThumbMenu(const TWire& wire, QMenu& menu, TPoint at, uint32_t serial, std::function<void()> closed)
    : wire_(wire), menu_(menu), closed_(std::move(closed)) {
  // Qt lays the entries out for the size it would show the menu at.
  menu_.ensurePolished();
  const QSize hint = menu_.sizeHint();
  menu_.resize(hint);
  menu_.setActiveAction(nullptr);
  // At least 1x1, so the positioner and the buffer never get a zero size.
  size_ = TPoint{std::max(hint.width(), 1), std::max(hint.height(), 1)};

  surface_ = wl_compositor_create_surface(wire_.Compositor);
  xdgSurface_ = xdg_wm_base_get_xdg_surface(wire_.Shell, surface_);
  xdg_surface_add_listener(xdgSurface_, &kSurfaceListener, this);
  // Down and right of the pointer, not under it, as a context menu opens; the compositor
  // flips or slides it where the output ends.
  xdg_positioner* place = xdg_wm_base_create_positioner(wire_.Shell);
  xdg_positioner_set_size(place, size_.X, size_.Y);
  // A 1x1 anchor at the press point; with anchor and gravity both bottom-right, the menu's
  // top-left corner sits just below and right of the pointer.
  xdg_positioner_set_anchor_rect(place, at.X, at.Y, 1, 1);
  xdg_positioner_set_anchor(place, XDG_POSITIONER_ANCHOR_BOTTOM_RIGHT);
  xdg_positioner_set_gravity(place, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
  xdg_positioner_set_constraint_adjustment(
      place, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y |
                 XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
  popup_ = xdg_surface_get_popup(xdgSurface_, nullptr, place);
  xdg_positioner_destroy(place);
  xdg_popup_add_listener(popup_, &kPopupListener, this);
  zwlr_layer_surface_v1_get_popup(wire_.Parent, popup_);
  // With the grab a click outside our surfaces dismisses the menu.
  if (wire_.Seat) xdg_popup_grab(popup_, wire_.Seat, serial);
  wl_surface_commit(surface_);  // asks for the first configure
  wl_display_flush(wire_.Display);
}

TWlThumbMenu::~TWlThumbMenu() {
  menu_.setActiveAction(nullptr);
  if (popup_) xdg_popup_destroy(popup_);
  if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
  if (surface_) wl_surface_destroy(surface_);
  for (auto& b : buffers_) b.reset();
  wl_display_flush(wire_.Display);
}

void TWlThumbMenu::PointerAt(double x, double y, bool moved) {
  moved_ = moved_ || moved;
  const QPoint p(static_cast<int>(x), static_cast<int>(y));
  QAction* under = nullptr;
  for (QAction* a : menu_.actions()) {
    // Where entries overlap, the last match in the list wins; a point between entries leaves
    // nothing highlighted.
    if (Pickable(a) && menu_.actionGeometry(a).contains(p)) under = a;
  }
  // Motion within one entry causes no redraw.
  if (under == highlighted_) return;
  highlighted_ = under;
  menu_.setActiveAction(under);
  Draw();
}

void TWlThumbMenu::PointerLeft() {
  if (!highlighted_) return;
  highlighted_ = nullptr;
  menu_.setActiveAction(nullptr);
  Draw();
}

QAction* TWlThumbMenu::Release(uint32_t button) {
  // The first right release ends the opener's hold. It picks something only if the pointer moved
  // after the menu appeared, so the release of the press that opened the menu does not also choose
  // an entry.
  if (button == BTN_RIGHT && openerHeld_) {
    openerHeld_ = false;
    if (!moved_) return nullptr;
  }
  return Pickable(highlighted_) ? highlighted_ : nullptr;
}

void TWlThumbMenu::Draw() {
  redrawWanted_ = true;
  if (!configured_) return;
  // Slot 0 is preferred; the result is -1 when both buffers are with the compositor.
  int slot = !busy_[0] ? 0 : (!busy_[1] ? 1 : -1);
  if (slot < 0) return;  // drawn when the compositor lets a buffer go
  auto& buffer = buffers_[slot];
  const int32_t stride = size_.X * 4;
  if (!buffer) {
    // size_ is set only in the constructor, so a buffer, once made, fits every later draw and is
    // kept for the menu's life.
    buffer = TWlShmBuffer::Create(wire_.Shm, size_.X, size_.Y, stride, WL_SHM_FORMAT_ARGB8888);
    if (!buffer) return;
    wl_buffer_add_listener(buffer->Buffer(), &kBufferListener, this);
  }
  // Qt draws the menu straight into the shared memory: premultiplied BGRA is ARGB8888.
  QImage image(buffer->Pixels(), size_.X, size_.Y, stride, QImage::Format_ARGB32_Premultiplied);
  // Cleared first, so the menu's transparent parts do not keep the previous frame's pixels.
  image.fill(Qt::transparent);
  menu_.render(&image);
  wl_surface_attach(surface_, buffer->Buffer(), 0, 0);
  wl_surface_damage(surface_, 0, 0, size_.X, size_.Y);
  wl_surface_commit(surface_);
  wl_display_flush(wire_.Display);
  busy_[slot] = true;
  const bool first = !shownOnce_;
  shownOnce_ = true;
  // Cleared only after a commit, so a Draw that returned early leaves the request for Release to
  // retry.
  redrawWanted_ = false;
  if (first) TraceMark("thumb-menu-shown");
}

}  // namespace capyra
