#include "app/StartCapture.h"

#include <memory>

#include "app/CapyraMainForm.h"
#include "app/InputForm.h"
#include "app/ProgramGlobals.h"
#include "capture/OverlayLayer.h"
#include "capture/ScreenGrab.h"
#include "platform/Sound.h"
#include "platform/Trace.h"
#include "platform/XConnection.h"
#include "platform/XScreenSource.h"
#include "util/FileTools.h"

namespace capyra {

namespace {
// Kept until the end of the program: its shared-memory segment is reused by every capture.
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
  const TRect screen = Screen().VirtualScreen();
  if (screen.IsEmpty()) return;
  PrepareOverlayLayer(screen.Width(), screen.Height());
  Overlay().PrepareSurface(screen.Width(), screen.Height());
}

void ReleaseCaptureResources() {
  auto& window = OverlayWindow();
  if (window && InputForm == window.get()) window->close();
  InputForm = nullptr;
  window.reset();
  // Before the X connection goes away with the application.
  ScreenSource().reset();
  DropPreparedOverlayLayer();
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
  // The previous capture goes now that the screen is frozen (a thumbnail or main window
  // on screen is part of the picture). The title and comment come from the window in
  // front once that lookup exists, so both are cleared for now.
  if (MainForm) {
    MainForm->DiscardCapture();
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
