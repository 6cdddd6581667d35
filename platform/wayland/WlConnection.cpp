/*
 * Opens a wl_display and listens on its registry with a static listener whose callbacks pass each
 * global's arrival and removal to the owner's functions. One round trip before Open returns lets
 * the owner see every existing global. The destructor drops the registry, flushes, and
 * disconnects.
 */
#include "platform/wayland/WlConnection.h"

#include <wayland-client.h>

namespace capyra {

namespace {
const char* const kUnreachable =
    "cannot reach the Wayland compositor (is WAYLAND_DISPLAY set, and its socket in XDG_RUNTIME_DIR?)";
}  // namespace

TWlConnection::TWlConnection(wl_display* display, TGlobalAdded added, TGlobalRemoved removed)
    : display_(display), added_(std::move(added)), removed_(std::move(removed)) {}

std::unique_ptr<TWlConnection> TWlConnection::Open(TGlobalAdded added, TGlobalRemoved removed,
                                                   std::string& error) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    error = kUnreachable;
    return nullptr;
  }
  std::unique_ptr<TWlConnection> c(new TWlConnection(display, std::move(added), std::move(removed)));
  static const wl_registry_listener listener = {OnGlobal, OnGlobalRemove};
  c->registry_ = wl_display_get_registry(display);
  // The listener's data is the connection's heap address, which stays valid as the unique_ptr
  // moves to the caller.
  wl_registry_add_listener(c->registry_, &listener, c.get());
  // Returning null here destroys the half-made connection, which disconnects.
  if (!c->Roundtrip(error)) return nullptr;
  return c;
}

TWlConnection::~TWlConnection() {
  if (registry_) wl_registry_destroy(registry_);
  // The owner's last requests (destroying its surfaces) still reach the compositor.
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

bool TWlConnection::Roundtrip(std::string& error) {
  if (wl_display_roundtrip(display_) >= 0) return true;
  error = "the Wayland compositor closed the connection";
  return false;
}

void TWlConnection::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                             uint32_t version) {
  auto* self = static_cast<TWlConnection*>(data);
  // Either callback may be empty; WlDataControl passes nullptr for removals.
  if (self->added_) self->added_(registry, name, interface, version);
}

void TWlConnection::OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto* self = static_cast<TWlConnection*>(data);
  if (self->removed_) self->removed_(name);
}

}  // namespace capyra
