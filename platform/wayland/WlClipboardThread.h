#pragma once
// The Wayland clipboard for the running program: a thread of its own owns it through
// wlr-data-control (TWlDataControl) and serves every reader, so that what the program
// copies stays pasteable whether or not one of its windows has the focus, and a slow
// reader never holds up the user interface.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/wayland/ClipboardContents.h"

namespace capyra {

class TWlDataControl;

class TWlClipboardThread {
 public:
  // Connects and starts the thread; null, with Error saying why, when the compositor
  // offers no data control.
  static std::unique_ptr<TWlClipboardThread> Start(std::string& error);
  ~TWlClipboardThread();
  TWlClipboardThread(const TWlClipboardThread&) = delete;
  TWlClipboardThread& operator=(const TWlClipboardThread&) = delete;

  // Makes Contents the clipboard's; returns once the compositor has them (true) or could
  // not take them (false). Any thread.
  bool Own(TClipboardContents contents);

 private:
  TWlClipboardThread(std::unique_ptr<TWlDataControl> control, int wakeFd);
  void Run();
  void Wake();

  std::unique_ptr<TWlDataControl> control_;  // used on the thread only, once it runs
  int wakeFd_;
  std::mutex lock_;
  std::condition_variable answered_;
  std::optional<TClipboardContents> asked_;  // waiting for the thread
  uint64_t askedCount_ = 0, answeredCount_ = 0;
  bool lastOwned_ = false;
  bool stop_ = false, gone_ = false;
  std::thread thread_;
};

}  // namespace capyra
