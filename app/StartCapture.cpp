#include "app/StartCapture.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/CapyraMainForm.h"
#include "app/InputForm.h"
#include "app/OverlayMascot.h"
#include "app/ProgramGlobals.h"
#include "capture/AutoTitle.h"
#include "capture/OverlayLayer.h"
#include "capture/ScreenGrab.h"
#include "platform/QtRunsOnWayland.h"
#include "platform/Sound.h"
#include "platform/Trace.h"
#include "platform/XConnection.h"
#include "platform/XForegroundWindow.h"
#include "platform/XScreenSource.h"
#include "platform/XServerFreeze.h"
#include "platform/wayland/WlOverlaySurface.h"
#include "platform/wayland/WlScreenSource.h"
#include "util/FileTools.h"

namespace capyra {

namespace {
// Kept until the end of the program; its shared-memory segment lives only while a
// capture is open.
std::unique_ptr<TXScreenSource>& ScreenSource() {
  static std::unique_ptr<TXScreenSource> source;
  return source;
}

TXScreenSource& Screen() {
  auto& source = ScreenSource();
  if (!source) source = std::make_unique<TXScreenSource>(QtXcbConnection(), QtRootWindow());
  return *source;
}

// Shows the first frame of a capture before any pixel reaches the program.
std::unique_ptr<TXServerFreeze>& ServerFreeze() {
  static std::unique_ptr<TXServerFreeze> freeze;
  return freeze;
}

TXServerFreeze& Freeze() {
  auto& freeze = ServerFreeze();
  if (!freeze) freeze = std::make_unique<TXServerFreeze>(QtXcbConnection(), QtRootWindow(), Screen());
  return *freeze;
}

// Freezes the screen on the X server and shows it under the tint with the mascot (the
// zoomed view: as it is); false when the server cannot, and the overlay's own paint then
// brings the first frame.
bool ShowFrozenFrame(TCaptureMode mode, bool capturePointer) {
  TXServerFreeze& freeze = Freeze();
  if (!freeze.Available()) return false;
  if (!freeze.HasMascot()) freeze.SetMascot(*LoadOverlayMascot());
  const bool pointer = capturePointer && mode != TCaptureMode::Zoom;
  // Its answer comes in with the screen's size.
  if (pointer) freeze.AskForPointer();
  const TRect vs = Screen().VirtualScreen();
  TraceMark("screen-size");
  if (mode == TCaptureMode::Zoom) return freeze.FreezeAsIs(vs);
  std::optional<TRect> foreground;
  if (mode == TCaptureMode::Window) {
    TRect r;
    foreground = Screen().ForegroundWindowRect(r) ? r : vs;
  }
  return freeze.FreezeAndShow(vs, foreground, pointer, kNormalViewTint, MascotRectFor(vs.Width(), vs.Height()));
}

// On Wayland: the compositor's copy of every output, made afresh for each capture and
// kept while its overlay is open.
std::unique_ptr<TWlScreenSource>& CompositorScreen() {
  static std::unique_ptr<TWlScreenSource> source;
  return source;
}

// Copies the outputs into the frozen screen and connects the overlay's surfaces; null,
// after telling the user why, when the compositor cannot.
std::unique_ptr<TWlOverlaySurface> GrabFromCompositor(TCaptureMode mode, bool capturePointer) {
  std::string error;
  auto& source = CompositorScreen();
  source = TWlScreenSource::Connect(capturePointer && mode != TCaptureMode::Zoom, error);
  std::unique_ptr<TWlOverlaySurface> surface = source ? TWlOverlaySurface::Connect(error) : nullptr;
  if (!surface) {
    source.reset();
    std::fprintf(stderr, "capyra: %s\n", error.c_str());
    if (MainForm) MainForm->TrayIcon->showMessage(QStringLiteral("Capyra"), QString::fromStdString(error),
                                                  QSystemTrayIcon::Warning, 15000);
    return nullptr;
  }
  GrabScreen(mode, capturePointer, *source);
  surface->SetOutputPlaces(source->OutputPlaces());
  return surface;
}

std::unique_ptr<TInputForm>& OverlayWindow() {
  static std::unique_ptr<TInputForm> window;
  return window;
}

TInputForm& Overlay() {
  auto& window = OverlayWindow();
  if (!window) window = std::make_unique<TInputForm>();
  return *window;
}
}  // namespace

void PrepareCapture() {
  if (QtRunsOnWayland()) return;  // the compositor is asked at each capture
  // Only the answers about the server's extensions and the mascot's small picture on the
  // server: no frame-sized memory is held while the program waits in the tray.
  Screen().QueryExtensions();
  TXServerFreeze& freeze = Freeze();
  if (freeze.Available() && !freeze.HasMascot()) freeze.SetMascot(*LoadOverlayMascot());
}

void OverlayPaintShown() {
  // The overlay's own paint has been sent: the server's frame under it can go.
  auto& freeze = ServerFreeze();
  const bool serverFrame = freeze && freeze->Shown();
  if (serverFrame) freeze->Release();
  if (TraceEnabled()) {
    // A round trip after the flush marks the frame as on screen.
    SyncWithServer(QtXcbConnection());
    TraceMark(serverFrame ? "client-frame" : "first-frame");
  }
}

void ReleaseCaptureMemory() {
  ReleaseScreenGrab();
  if (auto& freeze = ServerFreeze()) freeze->Release();
  if (auto& source = ScreenSource()) source->ReleaseSegment();
  CompositorScreen().reset();
  // The closed window goes as well, and with it its screen-sized drawing surface; a
  // capture started in between keeps it.
  QTimer::singleShot(0, qApp, [] {
    auto& window = OverlayWindow();
    if (window && InputForm != window.get()) window.reset();
  });
}

void ReleaseCaptureResources() {
  auto& window = OverlayWindow();
  if (window && InputForm == window.get()) window->close();
  InputForm = nullptr;
  window.reset();
  // Before the X connection goes away with the application.
  ServerFreeze().reset();
  ScreenSource().reset();
  CompositorScreen().reset();
  ReleaseScreenGrab();
}

void PlayOverlaySound(const std::string& name) {
  const std::string path = ProgramFolder + name;
  if (FileExistsQuiet(path)) PlaySoundFile(path);
}

void StartCapture(TCaptureMode mode) {
  if (InputForm) return;
  const bool capturePointer = MainForm && MainForm->CapCursorBox->isChecked();
  const bool wayland = QtRunsOnWayland();
  std::unique_ptr<TWlOverlaySurface> surfaces;
  if (wayland && !(surfaces = GrabFromCompositor(mode, capturePointer))) return;
  // The X server shows the first frame while the pixels come over.
  const bool serverFrame = !wayland && ShowFrozenFrame(mode, capturePointer);
  if (serverFrame && TraceEnabled()) {
    TraceMark("frame-sent");
    Freeze().WaitShown();
    TraceMark("first-frame");
  }
  if (!wayland) GrabScreen(mode, capturePointer, serverFrame ? static_cast<TScreenSource&>(Freeze()) : Screen());
  TraceMark("grab");
  // The previous capture goes now that the screen is frozen (a thumbnail or main window
  // on screen is part of the picture).
  if (MainForm) {
    MainForm->DiscardCapture();
    std::string comment, title;
    if (MainForm->AutoTitleBox->isChecked() && !wayland) {
      TXForegroundWindow foreground(QtXcbConnection(), QtRootWindow());
      GetAutoTitle(foreground, comment, title);
    } else if (MainForm->AutoTitleBox->isChecked() && CompositorScreen()) {
      // The compositor listed its windows as the copy was made, before the overlay took
      // the keyboard; our own windows (known by Qt's application id) are left out.
      CompositorScreen()->IgnoreOwnWindows(QFileInfo(QCoreApplication::applicationFilePath()).baseName().toStdString());
      GetAutoTitle(CompositorScreen()->ForegroundWindows(), comment, title);
    }
    MainForm->TitleEdit->setText(QString::fromStdString(title));
    MainForm->CommentEdit->setText(QString::fromStdString(comment));
    TraceNote("title", MainForm->TitleEdit->text().toStdString());
    MainForm->close();
  }
  TInputForm& overlay = Overlay();
  overlay.Open(mode == TCaptureMode::Zoom, std::move(surfaces));
  InputForm = &overlay;
  if (mode != TCaptureMode::Zoom) PlayOverlaySound("Cap.wav");
  TraceMark("overlay-created");
  InputForm->ShowOverlay();
  // The overlay's window is mapped above the server's frame, which stays on top until the
  // overlay has painted.
  if (serverFrame) Freeze().HandOverTo(static_cast<xcb_window_t>(InputForm->winId()));
  TraceMark("overlay-shown");
  // Opens magnified 8 times on the monitor under the pointer (playing "ZoomIn.wav"). Only
  // now that the overlay has the input: moving the pointer there lets queued events
  // through, and a key pressed on the server's frame must reach the overlay.
  if (mode == TCaptureMode::Zoom && InputForm == &overlay) {
    if (TOverlayInput* input = overlay.Input()) input->SetZoom(true, nullptr, 8);
  }
}

}  // namespace capyra
