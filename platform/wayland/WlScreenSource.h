#pragma once
// The screen as a wlroots compositor shows it: every output copied once through
// zwlr_screencopy_manager_v1 into shared memory (the frozen screen), placed by the logical
// layout zxdg_output_manager_v1 tells (see OutputLayout.h). The compositor draws the
// pointer into the copies when asked to. The window in front is the activated toplevel of
// zwlr_foreign_toplevel_manager_v1, where the compositor offers it; that protocol tells no
// rectangle, so the window mode takes the output the window is shown on.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture/AutoTitle.h"
#include "capture/ScreenSource.h"
#include "platform/wayland/WlConnection.h"

struct wl_registry;
struct wl_shm;
struct zwlr_screencopy_manager_v1;
struct zxdg_output_manager_v1;

namespace capyra {

class TWlToplevels;
class TWlForegroundWindow;

// Where an output's pixels are in the frozen screen (screen coordinates).
struct TWlOutputPlace {
  std::string Name;  // the compositor's name of the output ("HEADLESS-1", "eDP-1")
  TRect Place;
};

class TWlScreenSource : public TScreenSource {
 public:
  // Connects to the compositor of $WAYLAND_DISPLAY and learns its outputs. Null, with
  // Error saying why in a sentence, when it cannot be reached or lacks what we need.
  static std::unique_ptr<TWlScreenSource> Connect(bool withPointer, std::string& error);
  ~TWlScreenSource() override;
  TWlScreenSource(const TWlScreenSource&) = delete;
  TWlScreenSource& operator=(const TWlScreenSource&) = delete;

  TRect VirtualScreen() override;
  bool ForegroundWindowRect(TRect& r) override;
  // The first of these copies all outputs; later calls read that same moment.
  bool CopyScreen(const TRect& s, TDIB& dest, int32_t x, int32_t y) override;
  std::unique_ptr<TDIB> GrabInPlace(const TRect& s) override;
  bool ReadPointerImage(TPointerImage& image) override;
  std::vector<TWlOutputPlace> OutputPlaces() const;

  // The window in front as the compositor told it at Connect, for the auto title; none
  // where the compositor does not list its windows.
  TForegroundWindowSource& ForegroundWindows();
  // Leaves the windows of OwnAppId (the running program's) out of ForegroundWindows.
  void IgnoreOwnWindows(std::string ownAppId) { ownAppId_ = std::move(ownAppId); }

  struct TOutput;  // one wl_output, what we know of it and its copy

 private:
  explicit TWlScreenSource(bool withPointer);
  bool LearnOutputs(std::string& error);
  bool CopyOutputsOnce();
  // Turns a turned or mirrored output's copy upright, in place of the copy.
  static bool TurnUpright(TOutput& o);
  bool DispatchUntil(bool (*done)(const TWlScreenSource&), int timeoutMs);

  void OnGlobal(wl_registry* registry, uint32_t name, std::string_view interface, uint32_t version);

  std::unique_ptr<TWlConnection> wire_;  // first: it closes after all the rest is destroyed
  bool withPointer_;
  wl_shm* shm_ = nullptr;
  zwlr_screencopy_manager_v1* screencopy_ = nullptr;
  uint32_t screencopyVersion_ = 0;
  zxdg_output_manager_v1* xdgOutputs_ = nullptr;
  std::vector<std::unique_ptr<TOutput>> outputs_;
  std::unique_ptr<TWlToplevels> toplevels_;  // null without foreign-toplevel
  std::unique_ptr<TForegroundWindowSource> foreground_;
  std::string ownAppId_;
  bool copied_ = false, copyOk_ = false;
};

}  // namespace capyra
