/*
 * Keeps the compositor's list of toplevels. Each handle the manager announces gets a THandle,
 * whose listener gathers title, app id, outputs and state into Pending and copies them to Current
 * at the handle's "done". Activated reads only Current, and only for handles told complete and not
 * closed, so it never sees a half-told update. TWlForegroundWindow turns that into the window in
 * front for the auto title. Handles stay in the list until the destructor, which destroys them
 * before stopping the manager.
 */
#include "platform/wayland/WlToplevels.h"

#include <wayland-client.h>

#include <algorithm>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace capyra {

struct TWlToplevels::THandle {
  zwlr_foreign_toplevel_handle_v1* Handle = nullptr;
  TWlToplevel Pending;  // as told so far; becomes Current at "done"
  TWlToplevel Current;
  bool Told = false;  // a "done" has come
  // A closed handle stays in handles_ and is only skipped by Activated.
  bool Closed = false;
};

namespace {

using THandle = TWlToplevels::THandle;

void OnTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
  static_cast<THandle*>(data)->Pending.Title = title ? title : "";
}
void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
  static_cast<THandle*>(data)->Pending.AppId = appId ? appId : "";
}
void OnOutputEnter(void* data, zwlr_foreign_toplevel_handle_v1*, wl_output* output) {
  auto& outputs = static_cast<THandle*>(data)->Pending.Outputs;
  // A repeated output_enter adds nothing, so each output appears at most once in Outputs.
  if (std::find(outputs.begin(), outputs.end(), output) == outputs.end()) outputs.push_back(output);
}
void OnOutputLeave(void* data, zwlr_foreign_toplevel_handle_v1*, wl_output* output) {
  auto& outputs = static_cast<THandle*>(data)->Pending.Outputs;
  outputs.erase(std::remove(outputs.begin(), outputs.end(), output), outputs.end());
}
void OnState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
  auto* h = static_cast<THandle*>(data);
  // Each state event carries the whole state, so flags are cleared before the scan; an array
  // holding only MINIMIZED leaves Activated false.
  h->Pending.Activated = h->Pending.Minimized = false;
  const auto* state = static_cast<const uint32_t*>(states->data);
  // states->size counts bytes and each entry is a uint32_t, so 8 bytes hold two states.
  for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
    if (state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) h->Pending.Activated = true;
    if (state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED) h->Pending.Minimized = true;
  }
}
void OnDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
  auto* h = static_cast<THandle*>(data);
  // The whole Pending is copied, so fields not resent since the last "done" keep their earlier
  // values.
  h->Current = h->Pending;
  h->Told = true;
}
void OnClosed(void* data, zwlr_foreign_toplevel_handle_v1*) { static_cast<THandle*>(data)->Closed = true; }
// Parent events are ignored, but the listener still needs all eight entries in the protocol's
// order.
void OnParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

const zwlr_foreign_toplevel_handle_v1_listener kHandleListener = {OnTitle, OnAppId, OnOutputEnter, OnOutputLeave,
                                                                   OnState, OnDone,  OnClosed,      OnParent};

}  // namespace

TWlToplevels::TWlToplevels(wl_registry* registry, uint32_t name, uint32_t version) {
  static const zwlr_foreign_toplevel_manager_v1_listener managerListener = {OnToplevel, OnFinished};
  manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
      wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, 3u)));
  zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &managerListener, this);
}

TWlToplevels::~TWlToplevels() {
  for (auto& h : handles_) zwlr_foreign_toplevel_handle_v1_destroy(h->Handle);
  // The list is read once: the compositor is told to stop, and its "finished" not awaited.
  if (manager_) {
    zwlr_foreign_toplevel_manager_v1_stop(manager_);
    zwlr_foreign_toplevel_manager_v1_destroy(manager_);
  }
}

void TWlToplevels::OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
  auto* self = static_cast<TWlToplevels*>(data);
  // Each THandle is heap-owned, so the address given as listener data stays fixed as handles_
  // grows.
  auto h = std::make_unique<THandle>();
  h->Handle = handle;
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandleListener, h.get());
  self->handles_.push_back(std::move(h));
}

void TWlToplevels::OnFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
  auto* self = static_cast<TWlToplevels*>(data);
  // After "finished" the manager is gone, and nulling it keeps the destructor from stopping or
  // destroying it again.
  zwlr_foreign_toplevel_manager_v1_destroy(self->manager_);
  self->manager_ = nullptr;
}

const TWlToplevel* TWlToplevels::Activated() const {
  for (const auto& h : handles_) {
    // The first match in announcement order wins.
    if (h->Told && !h->Closed && h->Current.Activated) return &h->Current;
  }
  return nullptr;
}

TForegroundWindow TWlForegroundWindow::ForegroundWindow() {
  TForegroundWindow w;
  const TWlToplevel* t = toplevels_.Activated();
  // An empty ownAppId_ filters nothing; a rejected or missing toplevel returns the
  // default-constructed result.
  if (!t || (!ownAppId_.empty() && t->AppId == ownAppId_)) return w;
  w.Exists = true;
  w.Visible = !t->Minimized;
  w.Caption = t->Title;
  return w;
}

}  // namespace capyra
