#pragma once
// The thumbnail's menu on Wayland. Qt places a pop-up only beside one of its own windows,
// and the thumbnail is a layer surface on a connection of ours, so the menu is a pop-up
// of that layer surface (xdg_popup through layer-shell) showing the QMenu as Qt draws it.
// The pointer highlights and picks an entry; a click anywhere else closes it.
#include <cstdint>
#include <functional>
#include <memory>

#include "gfx/Geometry.h"

class QAction;
class QMenu;
struct wl_compositor;
struct wl_display;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct xdg_popup;
struct xdg_surface;
struct xdg_wm_base;
struct zwlr_layer_surface_v1;

namespace capyra {

class TWlShmBuffer;

class TWlThumbMenu {
 public:
  struct TWire {
    wl_display* Display = nullptr;
    wl_compositor* Compositor = nullptr;
    wl_shm* Shm = nullptr;
    wl_seat* Seat = nullptr;
    xdg_wm_base* Shell = nullptr;
    zwlr_layer_surface_v1* Parent = nullptr;
  };
  // Opens Menu at At (the parent surface's coordinates) for the press of Serial. Closed is
  // called, at most once, when the compositor dismisses it; the owner then destroys it.
  TWlThumbMenu(const TWire& wire, QMenu& menu, TPoint at, uint32_t serial, std::function<void()> closed);
  ~TWlThumbMenu();
  TWlThumbMenu(const TWlThumbMenu&) = delete;
  TWlThumbMenu& operator=(const TWlThumbMenu&) = delete;

  wl_surface* Surface() const { return surface_; }
  // The pointer over the menu, in its surface's coordinates (Moved: by the user, not by
  // the menu appearing under it); Left when it goes.
  void PointerAt(double x, double y, bool moved);
  void PointerLeft();
  // The action the release of Button (a linux input code) picks: an enabled entry under
  // the pointer, or none. The release of the right press that opened the menu picks
  // nothing unless the pointer moved after the menu appeared.
  QAction* Release(uint32_t button);

  struct TEvents;

 private:
  void Draw();

  TWire wire_;
  QMenu& menu_;
  std::function<void()> closed_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_popup* popup_ = nullptr;
  std::unique_ptr<TWlShmBuffer> buffers_[2];
  bool busy_[2] = {false, false};
  bool configured_ = false;
  bool redrawWanted_ = false;  // a change not drawn yet: both buffers were with the compositor
  bool shownOnce_ = false;
  QAction* highlighted_ = nullptr;
  bool moved_ = false;       // the pointer moved over the menu since it opened
  bool openerHeld_ = true;   // the right press that opened it has not come up yet
  TPoint size_{};
};

}  // namespace capyra
