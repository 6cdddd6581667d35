#include "platform/wayland/WlClipboardThread.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <csignal>

#include "platform/wayland/WlDataControl.h"

namespace capyra {

std::unique_ptr<TWlClipboardThread> TWlClipboardThread::Start(std::string& error) {
  std::unique_ptr<TWlDataControl> control = TWlDataControl::Connect(error);
  if (!control) return nullptr;
  const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd < 0) {
    error = "cannot make the clipboard thread's wake-up";
    return nullptr;
  }
  return std::unique_ptr<TWlClipboardThread>(new TWlClipboardThread(std::move(control), wakeFd));
}

TWlClipboardThread::TWlClipboardThread(std::unique_ptr<TWlDataControl> control, int wakeFd)
    : control_(std::move(control)), wakeFd_(wakeFd) {
  thread_ = std::thread([this] { Run(); });
}

TWlClipboardThread::~TWlClipboardThread() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  Wake();
  thread_.join();
  control_.reset();
  close(wakeFd_);
}

void TWlClipboardThread::Wake() {
  const uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) != sizeof one) {
    // The counter is full: the thread is woken already.
  }
}

bool TWlClipboardThread::Own(TClipboardContents contents) {
  std::unique_lock<std::mutex> hold(lock_);
  if (gone_) return false;
  asked_ = std::move(contents);  // an earlier request not yet taken is overtaken by this one
  const uint64_t ticket = ++askedCount_;
  hold.unlock();
  Wake();
  hold.lock();
  answered_.wait(hold, [&] { return answeredCount_ >= ticket || gone_; });
  return answeredCount_ >= ticket && lastOwned_;
}

void TWlClipboardThread::Run() {
  // A reader that closes its end early makes a write fail with EPIPE here, rather than
  // raise a signal that would end the program.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  bool alive = true;
  while (alive) {
    std::optional<TClipboardContents> contents;
    uint64_t ticket = 0;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (stop_) break;
      contents.swap(asked_);
      ticket = askedCount_;
    }
    if (contents) {
      std::string error;
      const bool owned = control_->Own(std::move(*contents), error);
      std::lock_guard<std::mutex> hold(lock_);
      lastOwned_ = owned;
      answeredCount_ = ticket;
      answered_.notify_all();
    }
    uint64_t count = 0;
    alive = control_->ServeOnce(wakeFd_);
    if (read(wakeFd_, &count, sizeof count) < 0) {
      // Nothing was asked: the round was the compositor's or a reader's.
    }
  }
  std::lock_guard<std::mutex> hold(lock_);
  gone_ = true;  // the compositor went away: later requests fail at once
  answered_.notify_all();
}

}  // namespace capyra
