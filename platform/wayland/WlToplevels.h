#pragma once
// The compositor's list of windows through zwlr_foreign_toplevel_manager_v1: each
// toplevel's title, application id, state and the outputs it is shown on. The protocol
// tells no window's rectangle, so the window in front is known by its outputs only. The
// list is read on the connection that binds the outputs, for output_enter names those.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/AutoTitle.h"

struct wl_output;
struct wl_registry;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace capyra {

struct TWlToplevel {
  std::string Title;  // UTF-8
  std::string AppId;
  bool Activated = false;  // has the keyboard focus
  bool Minimized = false;
  std::vector<wl_output*> Outputs;  // where it is shown, as this connection bound them
};

class TWlToplevels {
 public:
  // Binds the manager the registry announced as global Name; the list fills as the
  // compositor's events are dispatched (a roundtrip, then one more for the details).
  TWlToplevels(wl_registry* registry, uint32_t name, uint32_t version);
  ~TWlToplevels();
  TWlToplevels(const TWlToplevels&) = delete;
  TWlToplevels& operator=(const TWlToplevels&) = delete;

  // The activated toplevel as last told complete (its "done"); null when none is.
  const TWlToplevel* Activated() const;

  struct THandle;  // one toplevel: what is told, and what is told complete

 private:
  static void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                         zwlr_foreign_toplevel_handle_v1* handle);
  static void OnFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager);

  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  std::vector<std::unique_ptr<THandle>> handles_;
};

// The window in front for the auto title: the activated toplevel, shown unless minimized;
// no toplevel activated is the desktop in front.
class TWlForegroundWindow : public TForegroundWindowSource {
 public:
  // A window of OwnAppId (this program's own, when given) is no window in front: the
  // capture is of what the user was working on.
  explicit TWlForegroundWindow(const TWlToplevels& toplevels, std::string ownAppId = {})
      : toplevels_(toplevels), ownAppId_(std::move(ownAppId)) {}
  TForegroundWindow ForegroundWindow() override;

 private:
  const TWlToplevels& toplevels_;
  std::string ownAppId_;
};

}  // namespace capyra
