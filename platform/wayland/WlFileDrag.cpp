#include "platform/wayland/WlFileDrag.h"

#include <unistd.h>
#include <wayland-client.h>

#include <QByteArray>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/wayland/WlReadAvailable.h"

namespace capyra {

namespace {

constexpr const char* kUriList = "text/uri-list";
constexpr const char* kGnomeCopied = "x-special/gnome-copied-files";
constexpr const char* kPlainText = "text/plain";
constexpr const char* kPlainUtf8 = "text/plain;charset=utf-8";

struct TDragState {
  std::string Path;
  const std::function<void()>* WriteFile = nullptr;
  bool Written = false;
  bool Dropped = false;
  bool Over = false;
  QEventLoop* Loop = nullptr;  // the wait for the drag's end

  void End() {
    Over = true;
    if (Loop) Loop->quit();
  }

  void WriteOnce() {
    if (Written) return;
    Written = true;
    if (*WriteFile) (*WriteFile)();
  }
};

void WriteAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  size_t left = static_cast<size_t>(bytes.size());
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the target went away: nothing more to give it
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void Target(void*, wl_data_source*, const char*) {}

void Send(void* data, wl_data_source*, const char* mimeType, int32_t fd) {
  auto* s = static_cast<TDragState*>(data);
  // The file is there before its name reaches the target.
  s->WriteOnce();
  const QByteArray url = QUrl::fromLocalFile(QString::fromStdString(s->Path)).toEncoded();
  if (std::strcmp(mimeType, kUriList) == 0)
    WriteAll(fd, url + "\r\n");
  else if (std::strcmp(mimeType, kGnomeCopied) == 0)
    WriteAll(fd, "copy\n" + url);
  else
    WriteAll(fd, QByteArray::fromStdString(s->Path));
  close(fd);
}

void Cancelled(void* data, wl_data_source*) { static_cast<TDragState*>(data)->End(); }

void DropPerformed(void* data, wl_data_source*) {
  auto* s = static_cast<TDragState*>(data);
  s->Dropped = true;
  // Some targets read the file only once the drag is over, without asking for the data first.
  s->WriteOnce();
}

void Finished(void* data, wl_data_source*) { static_cast<TDragState*>(data)->End(); }

void Action(void*, wl_data_source*, uint32_t) {}

const wl_data_source_listener kSourceListener = {Target, Send, Cancelled, DropPerformed, Finished, Action};

using TClock = std::chrono::steady_clock;
constexpr int kPumpMs = 20;

}  // namespace

TWlDragEnd RunWlFileDrag(const TWlDragStart& start, const std::string& path, const std::function<void()>& writeFile) {
  if (!start.Display || !start.Manager || !start.Device || !start.Origin || path.empty()) return TWlDragEnd::Failed;
  TDragState state;
  state.Path = path;
  state.WriteFile = &writeFile;

  wl_data_source* source = wl_data_device_manager_create_data_source(start.Manager);
  wl_data_source_add_listener(source, &kSourceListener, &state);
  for (const char* type : {kUriList, kGnomeCopied, kPlainText, kPlainUtf8}) wl_data_source_offer(source, type);
  // Targets of the third version drop only what offers an action.
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(source)) >= WL_DATA_SOURCE_SET_ACTIONS_SINCE_VERSION)
    wl_data_source_set_actions(source, WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY | WL_DATA_DEVICE_MANAGER_DND_ACTION_MOVE);
  wl_data_device_start_drag(start.Device, source, start.Origin, nullptr, start.PressSerial);

  // Qt's loop runs meanwhile, as for a drag from a Qt window: Qt's own connection keeps
  // being read (a drag lingering over the main window sends it an event per motion), and our
  // connection is pumped here as well as by its socket notifier, which may not fire again
  // while the pointer's event that started the drag is still being delivered.
  wl_display* d = start.Display;
  wl_display_flush(d);
  QEventLoop loop;
  state.Loop = &loop;
  const TClock::time_point begun = TClock::now();
  TClock::time_point droppedAt{};
  bool failed = false;
  // A press let go before the compositor got our request: it ignores the drag, says nothing.
  auto refused = [&] { return start.ButtonHeld && !*start.ButtonHeld && !state.Dropped; };
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
    if (!WlReadAvailable(d)) failed = true;
    if (state.Dropped && droppedAt == TClock::time_point{}) droppedAt = TClock::now();
    const bool late = state.Dropped ? TClock::now() - droppedAt > std::chrono::milliseconds(kWlDropFinishLimitMs)
                                    : TClock::now() - begun > std::chrono::milliseconds(kWlDragLimitMs);
    if (state.Over || failed || late || refused()) loop.quit();
  });
  watch.start(kPumpMs);
  if (!state.Over) loop.exec();
  state.Loop = nullptr;
  // Destroying the source ends a drag still running at the compositor.
  wl_data_source_destroy(source);
  wl_display_flush(d);
  if (state.Dropped) return TWlDragEnd::Dropped;
  return failed ? TWlDragEnd::Failed : TWlDragEnd::Cancelled;
}

}  // namespace capyra
