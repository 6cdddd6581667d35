#include "app/OneShotRun.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "app/ClipboardPictureData.h"
#include "capture/AutoTitle.h"
#include "capture/OneShot.h"
#include "output/CaptureFile.h"
#include "output/ExportFormats.h"
#include "platform/PlatformChoice.h"
#include "platform/Trace.h"
#include "platform/XConnection.h"
#include "platform/XScreenSource.h"
#include "platform/wayland/ClipboardContents.h"
#include "platform/wayland/WlDataControl.h"
#include "platform/wayland/WlScreenSource.h"
#include "util/RegistryStore.h"
#include "util/SettingsPersistence.h"

namespace capyra {

namespace {

int Fail(const std::string& message, int status = kExitFailure) {
  std::fprintf(stderr, "capyra: %s\n", message.c_str());
  return status;
}

TSettingsValues SavedSettings() {
  TRegistryStore store;
  store.LoadFile(RegistryFilePath());
  TWindowPlacement placement;
  TSettingsValues values;
  LoadPersistedSettings(store, placement, values);
  return values;
}

// Takes the picture from Source; prints why when there is none.
std::unique_ptr<TDIB> TakeFrom(TScreenSource& source, const TOneShot& shot, bool pointer) {
  TOneShotPicture p = TakeOneShot(source, shot, pointer);
  if (!p.Picture) Fail(p.Error);
  return std::move(p.Picture);
}

// Takes the picture on connection C; prints why when there is none.
std::unique_ptr<TDIB> Take(xcb_connection_t* c, xcb_window_t root, const TOneShot& shot, bool pointer) {
  TXScreenSource source(c, root);
  return TakeFrom(source, shot, pointer);
}

// A connection of its own: a picture for a script needs no toolkit.
std::unique_ptr<TDIB> TakeOnX11(const TOneShot& shot, bool pointer) {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    Fail("cannot reach the X display (is DISPLAY set?)");
    return nullptr;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  std::unique_ptr<TDIB> flat = it.rem ? Take(c, it.data->root, shot, pointer) : nullptr;
  xcb_disconnect(c);
  return flat;
}

// The compositor draws the pointer into its copy when asked to. The window in front, read
// as the connection is made and so before the copy, is traced as the auto title would be.
std::unique_ptr<TDIB> TakeOnWayland(const TOneShot& shot, bool pointer) {
  std::string error;
  std::unique_ptr<TWlScreenSource> source = TWlScreenSource::Connect(pointer, error);
  if (!source) {
    Fail(error);
    return nullptr;
  }
  if (TraceEnabled()) {
    std::string comment, title;
    GetAutoTitle(source->ForegroundWindows(), comment, title);
    TraceNote("title", title);
  }
  return TakeFrom(*source, shot, pointer);
}

int ToFile(const TOneShot& shot, const TSettingsValues& settings, bool pointer, TDesktopPlatform platform) {
  const std::optional<TExportFormat> format = FormatOfFileName(shot.OutputFile);
  if (!format) return Fail("the file name must end in .png, .jpg, .jpeg or .bmp: '" + shot.OutputFile + "'", kExitBadUsage);
  std::unique_ptr<TDIB> flat =
      platform == TDesktopPlatform::Wayland ? TakeOnWayland(shot, pointer) : TakeOnX11(shot, pointer);
  if (!flat) return kExitFailure;
  TExportOptions options;
  options.JpegQuality = settings.JPGQSel;
  options.TransparentPng = settings.TransPNGBox;
  std::string bytes;
  // The screen is opaque: the 24-bit picture serves as the capture too, written as RGB,
  // without a 32-bit copy of the whole screen first.
  if (!EncodeCapture(*flat, *flat, *format, options, u"", bytes)) return Fail("the picture could not be encoded");
  if (!WriteCaptureFile(shot.OutputFile, bytes)) return Fail("cannot write '" + shot.OutputFile + "'");
  return kExitOk;
}

// How the clipboard's keeper starts: in the command it says the command's exit status, in
// the keeper the pipe on which the keeper says that the picture is served.
struct TKeeperStart {
  bool InKeeper = false;
  int Status = kExitFailure;
  int ReadyFd = -1;
};

// The picture on the clipboard is served by a process of its own until another program
// takes the clipboard over, or handed to a clipboard manager: the command itself ends as
// soon as the picture is there, like any command that copies.
TKeeperStart ForkKeeper() {
  TKeeperStart start;
  int ready[2];
  if (pipe(ready) != 0) {
    Fail("cannot start the clipboard's keeper");
    return start;
  }
  const pid_t child = fork();
  if (child < 0) {
    Fail("cannot start the clipboard's keeper");
    return start;
  }
  if (child > 0) {
    close(ready[1]);
    char ok = 0;
    const bool served = read(ready[0], &ok, 1) == 1 && ok == 'y';
    close(ready[0]);
    start.Status = served ? kExitOk : kExitFailure;  // the keeper said why
    return start;
  }
  close(ready[0]);
  setsid();  // the keeper outlives the command and its terminal
  start.InKeeper = true;
  start.ReadyFd = ready[1];
  return start;
}

// The keeper tells the command that the picture is served.
void SayServed(int readyFd) {
  const char ok = 'y';
  if (write(readyFd, &ok, 1) != 1) {
    // The command is gone; the picture is still served.
  }
  close(readyFd);
}

int ToX11Clipboard(const TOneShot& shot, bool pointer, int argc, char** argv) {
  const TKeeperStart start = ForkKeeper();
  if (!start.InKeeper) return start.Status;
  QApplication app(argc, argv);
  if (!QtXcbConnection()) std::_Exit(Fail("cannot reach the X display (is DISPLAY set?)"));
  std::unique_ptr<TDIB> flat = Take(QtXcbConnection(), QtRootWindow(), shot, pointer);
  if (!flat) std::_Exit(kExitFailure);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setMimeData(new TClipboardPictureData(*flat), QClipboard::Clipboard);
  flat.reset();
  QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
    if (!clipboard->ownsClipboard()) QCoreApplication::quit();
  });
  SayServed(start.ReadyFd);
  // With a clipboard manager the picture goes to it when the keeper ends; without one the
  // keeper serves it until another program owns the clipboard.
  xcb_connection_t* c = QtXcbConnection();
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, InternAtom(c, "CLIPBOARD_MANAGER")), nullptr);
  const bool manager = owner && owner->owner != XCB_NONE;
  std::free(owner);
  if (manager) QTimer::singleShot(0, &app, [] { QCoreApplication::quit(); });
  return QApplication::exec();
}

// On Wayland the keeper needs no toolkit: it owns the clipboard through data control and
// serves it until another client takes it (a clipboard manager there copies and takes it
// too); the compositor going away ends it as well.
int ToWaylandClipboard(const TOneShot& shot, bool pointer) {
  const TKeeperStart start = ForkKeeper();
  if (!start.InKeeper) return start.Status;
  std::signal(SIGPIPE, SIG_IGN);  // a reader that closes early must not end the keeper
  std::string error;
  // Asked first: a compositor without data control is told before the screen is copied.
  std::unique_ptr<TWlDataControl> clipboard = TWlDataControl::Connect(error);
  if (!clipboard) std::_Exit(Fail(error));
  std::unique_ptr<TDIB> flat = TakeOnWayland(shot, pointer);
  if (!flat) std::_Exit(kExitFailure);
  TClipboardContents contents = PictureContents(*flat);
  flat.reset();
  if (!clipboard->Own(contents, error)) std::_Exit(Fail(error));
  SayServed(start.ReadyFd);
  // Nothing more is said: the keeper lets go of the command's terminal and pipes, so that a
  // caller reading them is not held until the clipboard changes hands.
  const int quiet = open("/dev/null", O_RDWR);
  if (quiet >= 0) {
    dup2(quiet, STDIN_FILENO);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    if (quiet > STDERR_FILENO) close(quiet);
  }
  contents.Bytes("image/png");  // made while no reader waits, and the pixels let go
  clipboard->ServeUntilReplaced();
  std::_Exit(kExitOk);
}

}  // namespace

int RunOneShot(const TOneShot& shot, int argc, char** argv) {
  const TPlatformChoice platform = ChoosePlatformFromEnvironment();
  if (!platform.Error.empty()) return Fail(platform.Error, kExitBadUsage);
  const TSettingsValues settings = SavedSettings();
  const bool pointer = shot.Pointer < 0 ? settings.CapCursorBox : shot.Pointer == 1;
  if (shot.DelaySeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(shot.DelaySeconds));
  if (!shot.Clipboard) return ToFile(shot, settings, pointer, platform.Platform);
  return platform.Platform == TDesktopPlatform::Wayland ? ToWaylandClipboard(shot, pointer)
                                                        : ToX11Clipboard(shot, pointer, argc, argv);
}

}  // namespace capyra
