#include "app/InputForm.h"

#include <QApplication>
#include <QBackingStore>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cstring>

#include "app/CapyraMainForm.h"
#include "app/OverlayDesk.h"
#include "app/OverlayMascot.h"
#include "app/ProgramGlobals.h"
#include "app/StartCapture.h"
#include "capture/Commit.h"
#include "capture/OverlayCompose.h"
#include "capture/OverlayLayer.h"
#include "capture/OverlayPaint.h"
#include "capture/ScreenGrab.h"
#include "gfx/files/BitmapFiles.h"
#include "gfx/ops/PixelOps.h"
#include "platform/QtImageBitmap.h"
#include "platform/Trace.h"
#include "platform/VirtualKeys.h"
#include "platform/XCatchHost.h"
#include "platform/XWindowManagerRequests.h"
#include "platform/XConnection.h"
#include "platform/wayland/WlCatchHost.h"
#include "platform/wayland/WlOverlaySurface.h"

namespace capyra {

namespace {
uint32_t ShiftOf(Qt::KeyboardModifiers m) {
  uint32_t shift = 0;
  if (m & Qt::ShiftModifier) shift |= kShiftHeld;
  if (m & Qt::ControlModifier) shift |= kCtrlHeld;
  if (m & Qt::AltModifier) shift |= kAltHeld;
  return shift;
}

// Mouse events that a finger or a pen caused carry the touch flag.
uint32_t ShiftOf(const QSinglePointEvent* e) {
  uint32_t shift = ShiftOf(e->modifiers());
  const QInputDevice::DeviceType type = e->device() ? e->device()->type() : QInputDevice::DeviceType::Mouse;
  if (type == QInputDevice::DeviceType::TouchScreen || type == QInputDevice::DeviceType::Stylus ||
      type == QInputDevice::DeviceType::Airbrush) {
    shift |= kTouchInput;
  }
  return shift;
}

TMouseButton ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return TMouseButton::Left;
    case Qt::RightButton: return TMouseButton::Right;
    case Qt::MiddleButton: return TMouseButton::Middle;
    default: return TMouseButton::Other;
  }
}

// The overlay's keys as virtual keys; the keypad's digits and signs are keys of their own.
uint32_t VirtualKeyOf(const QKeyEvent* e) {
  const int key = e->key();
  if (e->modifiers() & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x60 + static_cast<uint32_t>(key - Qt::Key_0);
    if (key == Qt::Key_Plus) return overlay_keys::Add;
    if (key == Qt::Key_Minus) return overlay_keys::Subtract;
  } else if (key == Qt::Key_Plus || key == Qt::Key_Minus) {
    return 0;
  }
  return QtKeyToVirtualKey(key);
}
}  // namespace

TInputForm::TInputForm() {
  setWindowTitle(QStringLiteral("Screen capture overlay"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::X11BypassWindowManagerHint | Qt::Tool);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setCursor(Qt::CrossCursor);
  setMouseTracking(true);
  setAttribute(Qt::WA_AcceptTouchEvents);
  QFont font(QStringLiteral("Lucida Console"));
  font.setPixelSize(15);
  setFont(font);
  Mascot = LoadOverlayMascot();
  Controls.OnInvalidateRect = [this](const TRect& r) { update(r.Left, r.Top, r.Width(), r.Height()); };
  CapBox.SetParent(&Controls);
  CapBox.OnPaint = [this](TQuickPaintBox& box) { CapBoxPaint(box); };
}

TInputForm::~TInputForm() {
  FormDestroy();
  Controls.OnInvalidateRect = nullptr;  // the surface leaves the form with no window to repaint
}

void TInputForm::Open(bool zoomMode, std::unique_ptr<TWlOverlaySurface> wayland) {
  FormDestroy();  // anything left of an earlier capture
  wayland_ = std::move(wayland);
  closing_ = false;
  wasActive_ = false;
  firstFrameTraced_ = false;
  const int32_t w = ScreenCopy ? ScreenCopy->Width() : 1;
  const int32_t h = ScreenCopy ? ScreenCopy->Height() : 1;
  // Every paint fills the part of the layer it shows before using it.
  Layer = std::make_unique<TDIB>(w, h, 32, true);
  firstPaint_ = true;
  setGeometry(DesktopOrigin.X, DesktopOrigin.Y, w, h);
  Controls.SetBounds(TRect{0, 0, w, h});
  CapBox.SetBounds(TRect{0, 0, w, h});
  SetOverlayCursor(zoomMode ? TOverlayCursor::SizeAll : TOverlayCursor::Cross);

  State = std::make_unique<TOverlayState>();
  State->FrozenWidth = w;
  State->FrozenHeight = h;
  State->ImageOffset = TPoint{-DesktopOrigin.X, -DesktopOrigin.Y};
  State->ZoomMode = zoomMode;
  State->Picture = ScreenCopy.get();
  State->MascotRect = MascotRectFor(w, h);
  const QScreen* screen = QGuiApplication::primaryScreen();
  State->PixelsPerInch = screen ? screen->logicalDotsPerInch() : 96.0;
  SetPenSize(*State, 6.0f, State->PixelsPerInch);
  desk_ = std::make_unique<TQtOverlayDesk>(*this);
  input_ = std::make_unique<TOverlayInput>(*State, *desk_);

  if (wayland_) return OpenOnWayland();
  // Switching to another window finishes the capture.
  deactivateRoute_ = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                             [this](Qt::ApplicationState s) {
                               if (s == Qt::ApplicationActive) {
                                 wasActive_ = true;
                               } else if (wasActive_) {
                                 FocusLeft();
                               }
                             });

  const xcb_window_t window = static_cast<xcb_window_t>(winId());
  auto host = std::make_unique<TXCatchHost>(window, [this](const TRect& r, bool all) {
    // From the worker thread: the repaint request is posted to the main thread.
    QMetaObject::invokeMethod(this, [this, r, all] { RequestRepaint(r, all); }, Qt::QueuedConnection);
  });
  TraceNote("frame-clock", host->HasFrameClock() ? "present" : "sleep");
  host_ = std::move(host);
  catchThread_ = std::make_unique<TCatchThread>(*State, *host_);
  catchThread_->Start();
}

void TInputForm::OpenOnWayland() {
  // The layer surfaces take the place of this window: its controls' repaints go to them,
  // and their pointer and keys to the same handlers.
  Controls.OnInvalidateRect = [this](const TRect& r) {
    if (wayland_) wayland_->Damage(QRegion(r.Left, r.Top, r.Width(), r.Height()));
  };
  wayland_->Show(
      DesktopOrigin, Layer->Width(), Layer->Height(),
      [this](const QRegion& region, TDIB& frame) {
        if (!ScreenCopy || !Layer || !State) return;
        if (!firstFrameTraced_) TraceMark("first-paint");
        PaintLayer(frame, region);
        FinishPaint();
      },
      [this]() -> TOverlayInput* { return closing_ ? nullptr : input_.get(); });
  SetOverlayCursor(State->ZoomMode ? TOverlayCursor::SizeAll : TOverlayCursor::Cross);
  host_ = std::make_unique<TWlCatchHost>(*wayland_->Input(), [this](const TRect& r, bool all) {
    QMetaObject::invokeMethod(this, [this, r, all] { RequestRepaint(r, all); }, Qt::QueuedConnection);
  });
  TraceNote("frame-clock", "sleep");
  catchThread_ = std::make_unique<TCatchThread>(*State, *host_);
  catchThread_->Start();
}

bool TInputForm::ReadPointer(TPoint& screen) {
  if (wayland_) return wayland_->Input() && wayland_->Input()->ReadPointer(screen);
  const QPoint p = QCursor::pos();
  screen = TPoint{p.x(), p.y()};
  return true;
}

void TInputForm::SetOverlayCursor(TOverlayCursor cursor) {
  if (wayland_) {
    if (wayland_->Input()) wayland_->Input()->SetCursor(cursor);
    return;
  }
  setCursor(cursor == TOverlayCursor::SizeAll ? Qt::SizeAllCursor : Qt::CrossCursor);
}

void TInputForm::FormDestroy() {
  StopCatchThread();
  catchThread_.reset();
  host_.reset();
  // The surfaces go after the worker that reads their pointer.
  if (wayland_) {
    wayland_.reset();
    Controls.OnInvalidateRect = [this](const TRect& r) { update(r.Left, r.Top, r.Width(), r.Height()); };
  }
  input_.reset();
  desk_.reset();
  State.reset();
  magnifierFrame_.reset();
  fallbackFrame_.reset();
  Layer.reset();
}

void TInputForm::StopCatchThread() {
  if (catchThread_) catchThread_->Stop();
}

void TInputForm::ShowOverlay() {
  if (wayland_) return;  // shown on its surfaces as it opened
  show();
  raise();
  activateWindow();
  setFocus();
  grabKeyboard();
  grabMouse();
}

void TInputForm::Commit() {
  if (closing_ || !State) return;
  TraceMark("commit");
  TCommitSteps steps;
  steps.CaptureHeld = [] { return MainForm && MainForm->CaptureExists(); };
  steps.StopCatchThread = [this] { StopCatchThread(); };
  steps.Gather = [this] {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary ? primary->geometry() : QRect(0, 0, 1920, 1080);
    return OverlayCompositionInput(*State, FreezeScreen(), screen.width(), screen.height());
  };
  steps.HandOver = [](TComposedCapture&& capture) {
    if (MainForm) MainForm->TakeCapture(std::move(capture));
  };
  steps.CloseOverlay = [this] { close(); };
  if (!capyra::Commit(steps)) close();
}

void TInputForm::Cancel() {
  if (!closing_) close();
}

void TInputForm::FormDeactivate() {
  if (!closing_) Commit();
}

void TInputForm::FocusLeft() {
  if (closing_) return;
  // The server's word, not the toolkit's idea of its active window: that may still name
  // a window of ours while the focus is already with another program.
  if (FocusWithAnotherProgram()) {
    TraceNote("focus-lost", "another program");
    FormDeactivate();
    return;
  }
  // The focus went to another window of ours (a window manager giving it to the window
  // under the pointer), or to nobody (a window manager parking it while it rearranges):
  // that is no switching away, and the overlay takes it back.
  TraceNote("focus-lost", "taken back");
  activateWindow();
  TakeInputFocus(static_cast<xcb_window_t>(winId()));
}

bool TInputForm::MagnifiedPaint() const {
  return State && (State->ZoomMode || State->Paint.Zoom > 1 || State->TargetZoom.load() > 1);
}

void TInputForm::RequestRepaint(const TRect& r, bool all) {
  if (closing_ || !State) return;
  // The magnifier always paints and pushes whole frames.
  if (all || MagnifiedPaint()) {
    CapBox.Invalidate();
  } else if (!r.IsEmpty()) {
    CapBox.InvalidateRect(r);
  }
}

void TInputForm::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) {
      wasActive_ = true;
    } else if (wasActive_ && !closing_) {
      FocusLeft();
    }
  }
  QWidget::changeEvent(e);
}

void TInputForm::closeEvent(QCloseEvent* e) {
  if (closing_) {  // nothing open
    e->accept();
    return;
  }
  closing_ = true;
  if (wayland_) wayland_->Hide();
  disconnect(deactivateRoute_);
  releaseKeyboard();
  releaseMouse();
  if (InputForm == this) InputForm = nullptr;
  if (State) State->Picture = nullptr;
  ReleaseCaptureMemory();  // the frames of this capture go back to the system
  PlayOverlaySound("Click.wav");
  e->accept();
  // The form hides now; what belonged to this capture goes once the close completes.
  QTimer::singleShot(0, this, [this] {
    if (closing_) FormDestroy();
  });
}

void TInputForm::keyPressEvent(QKeyEvent* e) {
  if (!input_ || closing_) return QWidget::keyPressEvent(e);
  const uint32_t key = VirtualKeyOf(e);
  TraceNote("overlay-key", std::to_string(key));
  if (key) input_->KeyDown(key, ShiftOf(e->modifiers()));
}

void TInputForm::mousePressEvent(QMouseEvent* e) {
  if (!input_ || closing_) return;
  const QPoint p = e->position().toPoint();
  input_->MouseDown(ButtonOf(e->button()), ShiftOf(e), p.x(), p.y());
}

void TInputForm::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!input_ || closing_) return;
  const QPoint p = e->position().toPoint();
  input_->MouseDown(ButtonOf(e->button()), ShiftOf(e) | kDoubleClick, p.x(), p.y());
}

void TInputForm::mouseMoveEvent(QMouseEvent* e) {
  if (!input_ || closing_) return;
  const QPoint p = e->position().toPoint();
  input_->MouseMove(ShiftOf(e), p.x(), p.y());
}

void TInputForm::mouseReleaseEvent(QMouseEvent* e) {
  if (!input_ || closing_) return;
  // Only the release of the button that started the drag ends it.
  if (e->buttons() & Qt::MouseButtonMask & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) return;
  const QPoint p = e->position().toPoint();
  input_->MouseUp(ButtonOf(e->button()), ShiftOf(e), p.x(), p.y());
}

void TInputForm::wheelEvent(QWheelEvent* e) {
  if (!input_ || closing_) return;
  const int delta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
  input_->MouseWheel(ShiftOf(e->modifiers()), delta);
}

bool TInputForm::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      auto* t = static_cast<QTouchEvent*>(e);
      std::vector<TTouchPoint> down;
      if (e->type() != QEvent::TouchEnd && e->type() != QEvent::TouchCancel) {
        for (const QEventPoint& p : t->points()) {
          if (p.state() == QEventPoint::Released) continue;
          const QPoint q = p.position().toPoint();
          down.push_back(TTouchPoint{p.id(), TPoint{q.x(), q.y()}});
        }
      }
      const std::vector<TTouchAction> actions = touch_.Update(down, static_cast<int64_t>(t->timestamp()));
      if (input_ && !closing_) TTouchGestures::Deliver(actions, *input_);
      e->accept();
      return true;
    }
    default: return QWidget::event(e);
  }
}

QImage* TInputForm::BackingStoreImage() {
  QBackingStore* store = backingStore();
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const bool plain = image->isDetached() && image->devicePixelRatio() == 1.0 &&
                     (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied) &&
                     image->width() >= width() && image->height() >= height();
  return plain ? image : nullptr;
}

void TInputForm::PaintNormal(const QRegion& region, TDIB* target) {
  const TRect whole = Layer->BoundsRect();
  if (firstPaint_) {
    // Nothing drawn yet: the tint and the mascot over the screen, the large first frame
    // shared between threads by rows.
    const TFirstFrame frame{ScreenCopy.get(), Mascot.get(), State->MascotRect, State->MascotAlpha.load(),
                            kNormalViewTint};
    bool untouched;
    {
      std::lock_guard<std::mutex> lock(State->StrokeLock);
      untouched = State->Strokes.size() == 1 && State->Strokes[0].Points.empty();
    }
    if (untouched) {
      for (const QRect& q : region) {
        ComposeFirstFrame(frame, *Layer, false, *target, Intersect(MakeSizedRect(q.x(), q.y(), q.width(), q.height()), whole));
      }
      return;
    }
  }
  const std::vector<TInk> strokes = SnapshotStrokes(*State);
  const TNormalViewScene scene = NormalSceneOf(*State, ScreenCopy.get(), Mascot.get(), strokes);
  for (const QRect& q : region) {
    normalView_.Paint(scene, *Layer, *target, Intersect(MakeSizedRect(q.x(), q.y(), q.width(), q.height()), whole));
  }
}

void TInputForm::PaintMagnifierView(TDIB* target) {
  const int32_t w = width(), h = height();
  if (!magnifierFrame_ || magnifierFrame_->Width() != w || magnifierFrame_->Height() != h) {
    magnifierFrame_ = std::make_unique<TDIB>(w, h, 24);
  }
  PaintMagnifier(MagnifierSceneOf(*State, FreezeScreen()), *magnifierFrame_, readoutText_);
  DrawToDC(*magnifierFrame_, *target, 0, 0, magnifierFrame_->BoundsRect());
}

// The pointer maps to pixels through the view of the latest paint: scripts that point at
// pixels wait for the first paint of the view at rest.
void TInputForm::TraceSettledView() {
  if (!TraceEnabled()) return;
  bool settled;
  {
    std::lock_guard<std::mutex> lock(State->StrokeLock);
    settled = State->ShownZoom == State->TargetZoom.load() && State->ShownOffset.X == State->TargetOffsetX.load() &&
              State->ShownOffset.Y == State->TargetOffsetY.load();
  }
  if (settled && !settledViewTraced_) TraceMark("view-settled");
  settledViewTraced_ = settled;
}

void TInputForm::CapBoxPaint(TQuickPaintBox& box) {
  TDIB* target = box.Canvas().DIB;
  if (BeginOverlayPaint(*State)) {
    PaintMagnifierView(target);
  } else {
    PaintNormal(paintRegion_, target);
  }
}

void TInputForm::paintEvent(QPaintEvent* e) {
  if (!ScreenCopy || !Layer || !State) return;
  if (!firstFrameTraced_) TraceMark("first-paint");
  // Straight into the window's backing store image where it can be drawn into; else
  // into a frame of our own that Qt's painter then copies.
  std::unique_ptr<TDIB> storeBitmap;
  if (QImage* store = BackingStoreImage()) storeBitmap = BitmapOverImage(*store);
  TDIB* target = storeBitmap.get();
  if (!target) {
    if (!fallbackFrame_ || fallbackFrame_->Width() != width() || fallbackFrame_->Height() != height()) {
      fallbackFrame_ = std::make_unique<TDIB>(width(), height(), 32);
    }
    target = fallbackFrame_.get();
  }
  PaintLayer(*target, e->region());
  if (target == fallbackFrame_.get()) {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage frame(target->Bits(), target->Width(), target->Height(), target->WidthBytes(), QImage::Format_RGB32);
    for (const QRect& q : e->region()) p.drawImage(q, frame, q);
  }
  FinishPaint();
}

void TInputForm::PaintLayer(TDIB& target, const QRegion& region) {
  // The form paints its controls: the surface's handler draws the region asked for.
  paintRegion_ = region;
  const QRect box = paintRegion_.boundingRect();
  Controls.PaintArea(target, MakeSizedRect(box.x(), box.y(), box.width(), box.height()));
  paintRegion_ = QRegion();
}

void TInputForm::FinishPaint() {
  TraceSettledView();
  // From here on every paint rebuilds the part of the layer it shows.
  firstPaint_ = false;
  if (!firstFrameTraced_) {
    firstFrameTraced_ = true;
    TraceMark("first-paint-done");
    // Runs once this paint has been flushed to the window: the 24-bit frozen picture is
    // made only after the user sees the overlay.
    QTimer::singleShot(0, this, [] {
      OverlayPaintShown();  // the server's first frame gives way to this one
      FreezeScreen();
    });
  }
}

}  // namespace capyra
