#include "app/DesktopClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <memory>

#include "app/ClipboardPictureData.h"
#include "platform/PlatformChoice.h"
#include "platform/Trace.h"
#include "platform/wayland/ClipboardContents.h"
#include "platform/wayland/WlClipboardThread.h"

namespace capyra {

namespace {

// The data-control thread, started at the first copy in a Wayland session; null on X11
// and where the compositor offers no data control.
TWlClipboardThread* DataControl() {
  static const std::unique_ptr<TWlClipboardThread> thread = [] {
    std::unique_ptr<TWlClipboardThread> t;
    if (ChoosePlatformFromEnvironment().Platform == TDesktopPlatform::Wayland) {
      std::string error;
      t = TWlClipboardThread::Start(error);
      TraceNote("clipboard", t ? "data-control" : "toolkit: " + error);
    }
    return t;
  }();
  return thread.get();
}

}  // namespace

void PutPictureOnClipboard(const TDIB& flat) {
  if (TWlClipboardThread* wl = DataControl(); wl && wl->Own(PictureContents(flat))) return;
  QGuiApplication::clipboard()->setMimeData(new TClipboardPictureData(flat), QClipboard::Clipboard);
}

void PutTextOnClipboard(const std::string& text) {
  if (TWlClipboardThread* wl = DataControl(); wl && wl->Own(TextContents(text))) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
  }
}

}  // namespace capyra
