/*
 * Gives the overlay's desktop services through Qt. Pointer reads, the cursor shape, commit, cancel
 * and repaints go to the TInputForm passed at construction, which must outlive this object.
 * Pointer moves, the monitor list, the wheel setting, the clipboard and sounds go to Qt or to
 * program-wide helpers.
 */
#include "app/OverlayDesk.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "app/DesktopClipboard.h"
#include "app/InputForm.h"
#include "app/StartCapture.h"
#include "capture/Monitors.h"
#include "platform/QtRunsOnWayland.h"
#include "platform/Trace.h"

namespace capyra {

bool TQtOverlayDesk::ReadPointer(TPoint& screen) { return form_.ReadPointer(screen); }

void TQtOverlayDesk::MovePointer(TPoint screen) {
  QCursor::setPos(screen.X, screen.Y);
  QCoreApplication::processEvents();
}

// The pointer is only moved when Qt runs on X11; under Wayland this reports false.
bool TQtOverlayDesk::CanMovePointer() { return !QtRunsOnWayland(); }

// Each Qt screen's geometry becomes one rectangle in screen coordinates, and the shared helper
// picks among them.
bool TQtOverlayDesk::NearestMonitor(TPoint screen, TRect& monitor) {
  // Qt lists the RandR monitors as screens.
  std::vector<TRect> monitors;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    monitors.push_back(MakeSizedRect(g.x(), g.y(), g.width(), g.height()));
  }
  return capyra::NearestMonitor(monitors, screen, monitor);
}

void TQtOverlayDesk::SetCursorShape(TOverlayCursor cursor) {
  form_.SetOverlayCursor(cursor);
}

void TQtOverlayDesk::SetClipboardText(const std::string& text) {
  TraceNote("clipboard-text", text);
  PutTextOnClipboard(text);
}

void TQtOverlayDesk::PlaySound(const std::string& name, bool keepPlaying) {
  // Sounds play side by side here: none is ever cut off by the next.
  (void)keepPlaying;
  PlayOverlaySound(name);
}

int32_t TQtOverlayDesk::WheelScrollLines() { return QApplication::wheelScrollLines(); }

void TQtOverlayDesk::Commit() { form_.Commit(); }

void TQtOverlayDesk::Cancel() { form_.Cancel(); }

// The flag is false, so only R is repainted.
void TQtOverlayDesk::Invalidate(const TRect& r) { form_.RequestRepaint(r, false); }

// The empty rectangle is not used, because the flag set to true asks for the whole overlay to be
// repainted.
void TQtOverlayDesk::InvalidateAll() { form_.RequestRepaint(TRect{}, true); }

}  // namespace capyra
