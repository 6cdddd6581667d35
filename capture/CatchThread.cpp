/*
 * Runs CatchTick over and over on its own thread, one tick per displayed frame, or every 8 ms when
 * the host has no frame clock. Stop sets the flag and joins; the destructor calls it.
 */
#include "capture/CatchThread.h"

#include <chrono>

#include "capture/CatchTick.h"

namespace capyra {

TCatchThread::TCatchThread(TOverlayState& state, TCatchHost& host) : state_(state), host_(host) {}

TCatchThread::~TCatchThread() { Stop(); }

void TCatchThread::Start() {
  // Calling Start again while running does nothing; after Stop has joined, Start can launch a new
  // thread.
  if (thread_.joinable()) return;
  terminated_.store(false);
  thread_ = std::thread([this] { Run(); });
}

void TCatchThread::Stop() {
  terminated_.store(true);
  if (thread_.joinable()) thread_.join();
}

void TCatchThread::Run() {
  host_.RaiseWorkerPriority();
  while (!terminated_.load()) {
    CatchTick(state_, host_);
    // Checking the flag after the tick lets Stop return without waiting a further frame or sleep.
    if (terminated_.load()) break;
    if (!host_.WaitFrame()) std::this_thread::sleep_for(std::chrono::milliseconds(8));
  }
}

}  // namespace capyra
