#pragma once
// The overlay on a wlroots compositor, on a Wayland connection of its own that the Qt main
// loop dispatches: one zwlr_layer_shell_v1 surface per output on the overlay layer,
// anchored to every edge and taking the keyboard, each showing its part of one picture the
// size of the virtual screen. The owner draws that picture where it changed (Paint); each
// output gets it in two wl_shm buffers used in turn, with only the changed rectangles
// copied and damaged, sent when the compositor asks for the output's next frame.
// The picture holds each output's own pixels where the frozen screen put them; a scaled
// output's surface shows them through a viewport of its logical size.
#include <QRegion>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"
#include "platform/wayland/WlConnection.h"
#include "platform/wayland/WlScreenSource.h"
#include "platform/wayland/WlSeatInput.h"
#include "platform/wayland/WlShmPicture.h"

struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;
struct wp_viewporter;
class QSocketNotifier;

namespace capyra {

class TWlOverlaySurface {
 public:
  // Draws Region (picture coordinates) of the picture into Frame, the picture's bitmap.
  using TPaint = std::function<void(const QRegion& region, TDIB& frame)>;

  // Null, with Error saying why in a sentence, when the compositor cannot be reached or
  // lacks layer-shell.
  static std::unique_ptr<TWlOverlaySurface> Connect(std::string& error);
  // Whether this session's compositor serves the whole capture (screencopy and
  // layer-shell); else Error says which protocol is missing.
  static bool CompositorServes(std::string& error);
  ~TWlOverlaySurface();
  TWlOverlaySurface(const TWlOverlaySurface&) = delete;
  TWlOverlaySurface& operator=(const TWlOverlaySurface&) = delete;

  // Where the frozen screen holds each output (by name); an output not among them shows
  // the picture at its logical place, one pixel a unit.
  void SetOutputPlaces(std::vector<TWlOutputPlace> places) { places_ = std::move(places); }
  // Covers every output with the picture of Width x Height whose top-left pixel is at
  // screen position Origin; input goes to Handlers. Everything is drawn once shown.
  void Show(TPoint origin, int32_t width, int32_t height, TPaint paint, TWlSeatInput::THandlers handlers);
  // Takes the surfaces off the screen at once; the input stays until destruction.
  void Hide();
  // The picture changed there: drawn and sent with the outputs' next frames.
  void Damage(const QRegion& region);
  // The pointer, the keyboard and the cursor.
  TWlSeatInput* Input() { return input_.get(); }

  struct TOutput;  // one output and its layer surface
  struct TEvents;  // the listeners' way in

 private:
  TWlOverlaySurface();
  bool Bind(std::string& error);
  void Schedule();
  void Present();
  // Sends output O its rectangle of picture K, where Fresh (picture coordinates) changed.
  void Send(TOutput& o, int k, const QRegion& fresh);
  // The picture the next frame can be drawn into, or -1 while the compositor holds both or
  // an output waits for its frame to be shown.
  int FreePicture() const;
  bool HasWork() const;
  void Dispatch();
  void Flush();

  std::unique_ptr<TWlConnection> wire_;  // first: it closes after all the rest is destroyed
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  zxdg_output_manager_v1* xdgOutputs_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  std::vector<TWlOutputPlace> places_;
  std::vector<std::unique_ptr<TOutput>> outputs_;
  QSocketNotifier* notifier_ = nullptr;
  std::unique_ptr<TWlSeatInput> input_;

  TPaint paint_;
  TPoint origin_;
  int32_t width_ = 0, height_ = 0;  // the picture's
  // Drawn into in turn; the compositor reads each output's part of them in place.
  std::unique_ptr<TWlShmPicture> pictures_[2];
  QRegion stale_[2];   // where each picture lags the newest drawing
  int next_ = 0;       // the picture the next frame is drawn into, when free
  QRegion unpainted_;  // changed, drawn into neither picture yet
  bool shown_ = false;
  bool scheduled_ = false;
};

}  // namespace capyra
