/*
 * Runs a layered popup's window, its buffer and the pushes of that buffer to the window.
 * TLightweightLayeredControl holds these on the calling thread. TThreadedLayeredControl either
 * subscribes Step to the main animation ticks, or starts a thread that makes the window, steps on
 * relayed shared-timer ticks until a quit message arrives, and then drops the window.
 */
#include "ui/ThreadedLayeredControl.h"

#include <algorithm>

#include "ui/AnimClock.h"
#include "ui/QuickTimers.h"

namespace capyra {

TLightweightLayeredControl::~TLightweightLayeredControl() = default;

void TLightweightLayeredControl::SetShown(bool on) {
  shown_ = on;
  if (!window_) return;
  window_->Show(on);
  // Showing pushes the current buffer, so the window shows it at once.
  if (on) Push();
}

void TLightweightLayeredControl::Start() {
  SetBoundsRect(bounds_, false);
  SetShown(true);
}

void TLightweightLayeredControl::Refresh() {
  PaintBuffer();
  Push();
}

void TLightweightLayeredControl::Release() {
  // The flag stops a second free; after delete this, no member may be touched.
  if (freePending_) return;
  freePending_ = true;
  if (PostFree) {
    PostFree(this);
  } else {
    delete this;
  }
}

void TLightweightLayeredControl::MakeWindow() {
  if (window_ || !WindowFactory) return;
  window_ = WindowFactory();
  if (window_) {
    Start();
  } else {
    buffer_.Clear();
  }
}

void TLightweightLayeredControl::DropWindow() {
  window_.reset();
  buffer_.Clear();
}

void TLightweightLayeredControl::SetBoundsRect(TRect r, bool update) {
  // Width and height are kept at least 1: {5,5,5,2} becomes {5,5,6,6}.
  r.Right = std::max(r.Right, r.Left + 1);
  r.Bottom = std::max(r.Bottom, r.Top + 1);
  bounds_ = r;
  // The buffer is remade only when its size or depth differs; otherwise it is left unchanged.
  if (buffer_.Width() != r.Width() || buffer_.Height() != r.Height() || buffer_.BitCount() != 32)
    buffer_.CreateSize(r.Width(), r.Height(), 32, true);
  if (update) Refresh();
}

void TLightweightLayeredControl::FollowPointer(int32_t dx, int32_t dy) {
  TPoint p;
  if (Alpha <= 0 || !window_ || !window_->ReadPointer(p)) return;
  SetBoundsRect(Offset(TRect{0, 0, bounds_.Width(), bounds_.Height()}, p.X + dx, p.Y + dy), true);
}

void TLightweightLayeredControl::Push() {
  if (!shown_ || !window_ || buffer_.Empty()) return;
  // Example: Alpha 255 with AlphaScale 256 gives 255; with AlphaScale 128 it gives 127.
  window_->Push(buffer_, TPoint{bounds_.Left, bounds_.Top}, (Alpha * AlphaScale) >> 8);
}

TThreadedLayeredControl::~TThreadedLayeredControl() {
  // The thread is joined first, so by then it has already detached from the timer and dropped its
  // window.
  StopThread();
  if (subscribed_) AnimUnsubscribe(&TThreadedLayeredControl::MainStep, this);
  if (timer_) timer_->Release();
}

void TThreadedLayeredControl::ResetClock() {
  start_ = Now();
  elapsed_ = sincePrevious_ = 0;
}

void TThreadedLayeredControl::Start() {
  ResetClock();
  TLightweightLayeredControl::Start();
}

void TThreadedLayeredControl::Step() {
  const double e = Now() - start_;
  // Example: with start 1000, previous elapsed 20 and Now 1040, elapsed becomes 40 and the time
  // since the previous step is 20.
  sincePrevious_ = e - elapsed_;
  elapsed_ = e;
  Frame();
}

void TThreadedLayeredControl::MainStep(void* self) { static_cast<TThreadedLayeredControl*>(self)->Step(); }

void TThreadedLayeredControl::MakeWindow() {
  // A thread that ended without making a window still counts as joinable, so later calls return
  // here until StopThread joins it.
  if (HasWindow() || thread_.joinable()) return;
  if (!Threaded) {
    TLightweightLayeredControl::MakeWindow();
    if (HasWindow()) subscribed_ = AnimSubscribe(true, &TThreadedLayeredControl::MainStep, this);
    return;
  }
  if (!timer_) timer_ = SharedAnimTimer();
  thread_ = std::thread([this] { RunThread(); });
}

void TThreadedLayeredControl::RunThread() {
  // The window, the buffer and every frame belong to this thread.
  TLightweightLayeredControl::MakeWindow();
  if (!HasWindow()) return;
  TQuickTimerParasite parasite(queue_);
  parasite.OnTimer = [this](TQuickTimerParasite&) { Step(); };
  if (timer_) parasite.Attach(*timer_);
  for (;;) {
    const TThreadMessage m = queue_.Get();
    if (parasite.Handle(m)) continue;
    // Messages other than ticks and quit are dropped.
    if (m.Msg == kMsgQuit) break;
  }
  if (timer_) parasite.Detach(*timer_);
  DropWindow();
}

void TThreadedLayeredControl::StopThread() {
  if (!thread_.joinable()) return;
  queue_.Post(TThreadMessage{kMsgQuit, nullptr, 0});
  thread_.join();
}

}  // namespace capyra
