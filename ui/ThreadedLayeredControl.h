#pragma once
// TLightweightLayeredControl: a per-pixel-alpha popup window that is not a form — its own
// 32-bit buffer, no controls, never activated, never hit by the mouse. 
// TThreadedLayeredControl can run it on a thread of its own (with its own window and
// connection to the desktop), so its animation keeps moving while the main thread is busy.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "gfx/DIBmp.h"
#include "ui/ThreadMessageQueue.h"

namespace capyra {

class TSharedAnimTimer;

// The desktop side of one such window; created, used and destroyed on one thread.
class TLightweightWindow {
 public:
  virtual ~TLightweightWindow() = default;
  virtual void Show(bool shown) = 0;
  // The whole buffer at Position (screen) with the constant opacity 0..255.
  virtual void Push(const TDIB& buffer, TPoint position, int32_t alpha) = 0;
  virtual bool ReadPointer(TPoint& screen) = 0;
  // The window that has the keyboard focus belongs to this program.
  virtual bool ForegroundIsOurs() = 0;
};

using TLightweightWindowFactory = std::function<std::unique_ptr<TLightweightWindow>()>;

class TLightweightLayeredControl {
 public:
  TLightweightLayeredControl() = default;
  virtual ~TLightweightLayeredControl();
  TLightweightLayeredControl(const TLightweightLayeredControl&) = delete;
  TLightweightLayeredControl& operator=(const TLightweightLayeredControl&) = delete;

  // How windows are made (the desktop layer sets it).
  TLightweightWindowFactory WindowFactory;
  // How a release reaches the main thread (posts the deferred free); unset: freed at once.
  std::function<void(TLightweightLayeredControl*)> PostFree;

  virtual void SetShown(bool on);
  virtual void Start();
  virtual void PaintBuffer() {}
  virtual void Refresh();
  // Frees the control later (or now without PostFree); a second call does nothing.
  virtual void Release();
  virtual void MakeWindow();

  const TRect& Bounds() const { return bounds_; }
  void SetBoundsRect(TRect r, bool update);
  // Moves the top-left corner to the pointer + (dx, dy) while the control is not invisible.
  void FollowPointer(int32_t dx, int32_t dy);
  TDIBmp& Buffer() { return buffer_; }
  bool Shown() const { return shown_; }
  bool HasWindow() const { return window_ != nullptr; }
  int32_t Alpha = 255;
  int32_t AlphaScale = 256;

 protected:
  void Push();
  void DropWindow();
  TLightweightWindow* Window() const { return window_.get(); }

 private:
  std::unique_ptr<TLightweightWindow> window_;
  TRect bounds_{0, 0, 16, 16};
  TDIBmp buffer_;
  bool shown_ = false;
  bool freePending_ = false;
};

class TThreadedLayeredControl : public TLightweightLayeredControl {
 public:
  ~TThreadedLayeredControl() override;

  // Run the window on a thread of its own (else on the main thread with the shared timer).
  bool Threaded = true;
  // The clock in ms; replaceable for tests.
  std::function<double()> Now = [] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };

  void MakeWindow() override;
  void Start() override;
  // One animation step.
  virtual void Frame() {}
  // Clock, then Frame.
  void Step();
  double ElapsedMs() const { return elapsed_; }
  double SincePreviousMs() const { return sincePrevious_; }
  void ResetClock();
  bool OnItsOwnThread() const { return thread_.joinable(); }

 private:
  void RunThread();
  void StopThread();
  static void MainStep(void* self);

  double start_ = 0, elapsed_ = 0, sincePrevious_ = 0;
  TSharedAnimTimer* timer_ = nullptr;
  TThreadMessageQueue queue_;
  std::thread thread_;
  bool subscribed_ = false;
};

}  // namespace capyra
