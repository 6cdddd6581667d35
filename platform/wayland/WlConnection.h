#pragma once
// A private connection to the compositor and its registry. Each Wayland part of the
// program keeps one of its own, so a blocked reader or a thread never waits on another
// part's events. The owner binds what it needs as the globals are offered and destroys
// what it bound before the connection goes: hold it as the first member.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct wl_display;
struct wl_registry;

namespace capyra {

class TWlConnection {
 public:
  // Called for each global, in the first round trip and whenever one is added later.
  using TGlobalAdded = std::function<void(wl_registry* registry, uint32_t name, std::string_view interface,
                                          uint32_t version)>;
  using TGlobalRemoved = std::function<void(uint32_t name)>;

  // Connects to the compositor of $WAYLAND_DISPLAY and offers its globals to Added before
  // returning. Null, with Error saying why in a sentence, when it cannot be reached or closes
  // the connection.
  static std::unique_ptr<TWlConnection> Open(TGlobalAdded added, TGlobalRemoved removed, std::string& error);
  ~TWlConnection();
  TWlConnection(const TWlConnection&) = delete;
  TWlConnection& operator=(const TWlConnection&) = delete;

  wl_display* Display() const { return display_; }

  // Waits until the compositor has handled every request so far and sent what they caused.
  // False, with Error set, when it has closed the connection.
  bool Roundtrip(std::string& error);

 private:
  TWlConnection(wl_display* display, TGlobalAdded added, TGlobalRemoved removed);
  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry* registry, uint32_t name);

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  TGlobalAdded added_;
  TGlobalRemoved removed_;
};

}  // namespace capyra
