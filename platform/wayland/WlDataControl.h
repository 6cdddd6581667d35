#pragma once
// The Wayland clipboard through zwlr_data_control_manager_v1 (wlr-data-control): a client
// owns the selection without a window or the keyboard focus, and serves every reader until
// another client takes the clipboard over. It keeps a connection of its own, so a keeper
// process (or a thread) serves the clipboard whatever else the program does.
#include <memory>
#include <string>
#include <vector>

#include "platform/wayland/ClipboardContents.h"
#include "platform/wayland/WlConnection.h"

struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_source_v1;
struct zwlr_data_control_offer_v1;

namespace capyra {

class TWlDataControl {
 public:
  // Connects to the compositor of $WAYLAND_DISPLAY. Null, with Error saying why in a
  // sentence, when it cannot be reached or offers no data control or seat.
  static std::unique_ptr<TWlDataControl> Connect(std::string& error);
  ~TWlDataControl();
  TWlDataControl(const TWlDataControl&) = delete;
  TWlDataControl& operator=(const TWlDataControl&) = delete;

  // Makes Contents the clipboard's; true once the compositor has it, so a reader that
  // comes after this returns gets them.
  bool Own(TClipboardContents contents, std::string& error);

  // Serves readers until another client takes the clipboard (what was asked before that is
  // still written out) or the compositor goes away. A reader that closes its end early
  // raises SIGPIPE: the caller ignores it.
  void ServeUntilReplaced();

  // One round of serving: waits until the compositor, a reader's pipe or WakeFd (when
  // not -1; it is polled, not read) has something, and handles it. False once the
  // compositor is gone.
  bool ServeOnce(int wakeFd);

  // The clipboard is ours, or readers that asked before it went are still being written.
  bool Serving() const { return !replaced_ || !transfers_.empty(); }

 private:
  TWlDataControl() = default;
  bool Bind(std::string& error);
  // Writes what the pipes take now; drops the finished and the failed.
  void WriteTransfers(const std::vector<short>& ready);

  static void OnSend(void* data, zwlr_data_control_source_v1* source, const char* mimeType, int32_t fd);
  static void OnCancelled(void* data, zwlr_data_control_source_v1* source);
  static void OnDataOffer(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
  static void OnSelection(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
  static void OnFinished(void* data, zwlr_data_control_device_v1* device);
  static void OnPrimarySelection(void* data, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);

  struct TTransfer {
    int Fd = -1;
    std::shared_ptr<const std::string> Bytes;
    size_t Written = 0;
  };

  std::unique_ptr<TWlConnection> wire_;  // first: it closes after all the rest is destroyed
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  zwlr_data_control_device_v1* device_ = nullptr;
  zwlr_data_control_source_v1* source_ = nullptr;
  zwlr_data_control_offer_v1* selection_ = nullptr;  // the clipboard as the compositor last told it
  TClipboardContents contents_;
  std::vector<TTransfer> transfers_;
  bool replaced_ = true;  // another client has taken the clipboard (or it was never ours)
  bool deviceGone_ = false;
};

}  // namespace capyra
