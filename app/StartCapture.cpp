#include "app/StartCapture.h"

#include <QApplication>
#include <QTimer>
#include <memory>

#include "app/CapyraMainForm.h"
#include "app/InputForm.h"
#include "app/ProgramGlobals.h"
#include "capture/ScreenGrab.h"
#include "platform/Sound.h"
#include "platform/Trace.h"
#include "platform/XConnection.h"
#include "platform/XScreenSource.h"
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
  // Only the answers about the server's extensions: no frame-sized memory is held while
  // the program waits in the tray.
  Screen().QueryExtensions();
}

void ReleaseCaptureMemory() {
  ReleaseScreenGrab();
  if (auto& source = ScreenSource()) source->ReleaseSegment();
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
  ScreenSource().reset();
  ReleaseScreenGrab();
}

void PlayOverlaySound(const std::string& name) {
  const std::string path = ProgramFolder + name;
  if (FileExistsQuiet(path)) PlaySoundFile(path);
}

void StartCapture(int32_t mode) {
  if (InputForm) return;
  GrabScreen(mode, MainForm && MainForm->CapCursorBox->isChecked(), Screen());
  TraceMark("grab");
  // The previous capture is dropped here once captures are kept; the title and comment
  // come from the window in front once that lookup exists, so both are cleared for now.
  if (MainForm) {
    MainForm->TitleEdit->clear();
    MainForm->CommentEdit->clear();
    MainForm->close();
  }
  TInputForm& overlay = Overlay();
  overlay.Open(mode == kCaptureZoom);
  InputForm = &overlay;
  if (mode == kCaptureZoom) {
    // The magnifier view arrives with the overlay's interaction; until then the zoom
    // capture opens like the others.
    PlayOverlaySound("ZoomIn.wav");
  } else {
    PlayOverlaySound("Cap.wav");
  }
  TraceMark("overlay-created");
  InputForm->ShowOverlay();
  TraceMark("overlay-shown");
}

}  // namespace capyra
