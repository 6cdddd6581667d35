#include "app/InputForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QBackingStore>
#include <cstring>

#include "app/Artwork.h"
#include "app/ProgramGlobals.h"
#include "app/StartCapture.h"
#include "capture/OverlayCompose.h"
#include "capture/OverlayLayer.h"
#include "capture/ScreenGrab.h"
#include "gfx/files/BitmapFiles.h"
#include "gfx/ops/PixelOps.h"
#include "platform/QtImageBitmap.h"
#include "platform/Trace.h"
#include "platform/XCatchHost.h"
#include "platform/XConnection.h"

namespace capyra {

namespace {
constexpr int kMascotWidth = 183, kMascotHeight = 224;

std::unique_ptr<TDIB> MascotBitmap() {
  // The mascot strip drawn by tools/mascot, from the program's data folder; a simpler one
  // drawn here when the file is missing or unreadable.
  auto strip = std::make_unique<TDIB>();
  if (LoadFromFile(*strip, ProgramFolder + "data/Mascot.png") && strip->BitCount() == 32 &&
      strip->Width() >= kMascotWidth && strip->Height() == kMascotHeight) {
    return strip;
  }
  const QImage img = DrawMascot(kMascotWidth, kMascotHeight);
  auto dib = std::make_unique<TDIB>(kMascotWidth, kMascotHeight, 32);
  for (int y = 0; y < kMascotHeight; ++y) {
    std::memcpy(dib->ScanLine(y), img.constScanLine(y), static_cast<size_t>(kMascotWidth) * 4);
  }
  return dib;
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
  QFont font(QStringLiteral("Lucida Console"));
  font.setPixelSize(15);
  setFont(font);
  Mascot = MascotBitmap();
}

TInputForm::~TInputForm() { FormDestroy(); }

void TInputForm::Open(bool zoomMode) {
  FormDestroy();  // anything left of an earlier capture
  closing_ = false;
  wasActive_ = false;
  firstFrameTraced_ = false;
  const int32_t w = ScreenCopy ? ScreenCopy->Width() : 1;
  const int32_t h = ScreenCopy ? ScreenCopy->Height() : 1;
  // Every paint fills the part of the layer it shows before using it, unless the layer
  // came prepared with the tint everywhere.
  Layer = TakeOverlayLayer(w, h, layerTinted_);
  setGeometry(DesktopOrigin.X, DesktopOrigin.Y, w, h);

  State = std::make_unique<TOverlayState>();
  State->FrozenWidth = w;
  State->FrozenHeight = h;
  State->ImageOffset = TPoint{-DesktopOrigin.X, -DesktopOrigin.Y};
  State->ZoomMode = zoomMode;
  State->MascotRect = MakeSizedRect(w - 16 - kMascotWidth, (h - kMascotHeight) / 2, kMascotWidth, kMascotHeight);
  const QScreen* screen = QGuiApplication::primaryScreen();
  SetPenSize(*State, 6.0f, screen ? screen->logicalDotsPerInch() : 96.0);
  // The vector painter and the outline pipeline join the layer with the overlay's
  // rendering; until then the overlay shows the tint alone.

  // Switching to another window finishes the capture.
  deactivateRoute_ = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                             [this](Qt::ApplicationState s) {
                               if (s == Qt::ApplicationActive) {
                                 wasActive_ = true;
                               } else if (wasActive_) {
                                 FormDeactivate();
                               }
                             });

  const xcb_window_t window = static_cast<xcb_window_t>(winId());
  host_ = std::make_unique<TXCatchHost>(window, [this](const TRect& r, bool all) {
    // From the worker thread: the repaint request is posted to the main thread.
    QMetaObject::invokeMethod(
        this,
        [this, r, all] {
          if (closing_) return;
          if (all) {
            update();
          } else {
            update(QRect(r.Left, r.Top, r.Width(), r.Height()));
          }
        },
        Qt::QueuedConnection);
  });
  TraceNote("frame-clock", host_->HasFrameClock() ? "present" : "sleep");
  catchThread_ = std::make_unique<TCatchThread>(*State, *host_);
  catchThread_->Start();
}

void TInputForm::FormDestroy() {
  StopCatchThread();
  catchThread_.reset();
  host_.reset();
  State.reset();
  const int32_t w = Layer ? Layer->Width() : 0, h = Layer ? Layer->Height() : 0;
  Layer.reset();
  // The next overlay finds its layer ready; prepared when the program is idle again.
  if (w > 0 && h > 0) QTimer::singleShot(0, qApp, [w, h] { PrepareOverlayLayer(w, h); });
}

void TInputForm::PrepareSurface(int32_t width, int32_t height) {
  if (isVisible() || width <= 0 || height <= 0) return;
  resize(width, height);
  winId();
  QBackingStore* store = backingStore();
  if (!store) return;
  const QRect all(0, 0, width, height);
  store->resize(all.size());
  store->beginPaint(all);
  // Touching every pixel once maps the memory in now rather than during a capture.
  if (QPaintDevice* device = store->paintDevice(); device && device->devType() == QInternal::Image) {
    static_cast<QImage*>(device)->fill(Qt::black);
  }
  store->endPaint();
}

void TInputForm::StopCatchThread() {
  if (catchThread_) catchThread_->Stop();
}

void TInputForm::ShowOverlay() {
  show();
  raise();
  activateWindow();
  setFocus();
  grabKeyboard();
  grabMouse();
}

void TInputForm::Commit() {
  if (closing_) return;
  StopCatchThread();
  // The selection becomes the current capture once composition exists; for now
  // confirming only closes the overlay.
  close();
}

void TInputForm::FormDeactivate() {
  if (!closing_) Commit();
}

void TInputForm::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) {
      wasActive_ = true;
    } else if (wasActive_) {
      FormDeactivate();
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
  disconnect(deactivateRoute_);
  releaseKeyboard();
  releaseMouse();
  if (InputForm == this) InputForm = nullptr;
  ReleaseScreenGrab();
  PlayOverlaySound("Click.wav");
  e->accept();
  // The form hides now; what belonged to this capture goes once the close completes.
  QTimer::singleShot(0, this, [this] {
    if (closing_) FormDestroy();
  });
}

void TInputForm::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: Commit(); return;
    default: QWidget::keyPressEvent(e);
  }
}

void TInputForm::mousePressEvent(QMouseEvent* e) {
  if (State) StartMascotFade(*State);
  QWidget::mousePressEvent(e);
}

void TInputForm::mouseMoveEvent(QMouseEvent* e) {
  // The mascot steps aside as soon as the pointer comes near it.
  const QPoint p = e->position().toPoint();
  if (State && State->MascotRect.Contains(p.x(), p.y())) StartMascotFade(*State);
  QWidget::mouseMoveEvent(e);
}

void TInputForm::PrepareLayerBand(const TRect& b, int32_t mascotAlpha) {
  if (!layerTinted_) FillRect(*Layer, b, kNormalViewTint, 256);
  const TRect m = Intersect(State->MascotRect, b);
  if (mascotAlpha > 0 && Mascot && !m.IsEmpty()) {
    // Only the mascot's rows inside the band, so that bands can be built side by side.
    const TRect rows = MakeRect(0, m.Top - State->MascotRect.Top, Mascot->Width(), m.Bottom - State->MascotRect.Top);
    BlendOver(*Mascot, *Layer, State->MascotRect.Left, m.Top, mascotAlpha, rows);
  }
}

void TInputForm::ComposeBand(QPainter& p, const TRect& b) {
  // The screen copy, then the premultiplied layer over it. Both bitmaps are shown in
  // place, without a copy; the window system's painter converts and blends.
  const QRect target(b.Left, b.Top, b.Width(), b.Height());
  const QImage screen(ScreenCopy->Bits(), ScreenCopy->Width(), ScreenCopy->Height(), ScreenCopy->WidthBytes(),
                      QImage::Format_RGB32);
  const QImage layer(Layer->Bits(), Layer->Width(), Layer->Height(), Layer->WidthBytes(),
                     QImage::Format_ARGB32_Premultiplied);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(target, screen, target);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(target, layer, target);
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

void TInputForm::paintEvent(QPaintEvent* e) {
  if (!ScreenCopy || !Layer || !State) return;
  if (!firstFrameTraced_) TraceMark("first-paint");
  const TRect whole = Layer->BoundsRect();
  const int32_t mascotAlpha = State->MascotAlpha.load();
  QImage* store = BackingStoreImage();
  std::unique_ptr<QPainter> painter;
  for (const QRect& q : e->region()) {
    const TRect c = Intersect(MakeSizedRect(q.x(), q.y(), q.width(), q.height()), whole);
    if (c.IsEmpty()) continue;
    Layer->SetClipRect(c);
    if (store) {
      // Straight into the window's backing store image; large areas (the whole screen
      // when the overlay opens) are shared between threads by rows.
      if (std::unique_ptr<TDIB> target = BitmapOverImage(*store)) {
        const TFirstFrame frame{ScreenCopy.get(), Mascot.get(), State->MascotRect, mascotAlpha, kNormalViewTint};
        ComposeFirstFrame(frame, *Layer, layerTinted_, *target, c);
        continue;
      }
    }
    if (!painter) painter = std::make_unique<QPainter>(this);
    PrepareLayerBand(c, mascotAlpha);
    ComposeBand(*painter, c);
  }
  Layer->ResetClipRect();
  // The mascot is now in the layer: from here on every paint rebuilds what it shows.
  layerTinted_ = false;
  if (!firstFrameTraced_) {
    firstFrameTraced_ = true;
    TraceMark("first-paint-done");
    // Runs once this paint has been flushed to the window: the 24-bit frozen picture is
    // made only after the user sees the overlay.
    QTimer::singleShot(0, this, [] {
      if (TraceEnabled()) {
        // A round trip after the flush marks the frame as on screen.
        SyncWithServer(QtXcbConnection());
        TraceMark("first-frame");
      }
      FreezeScreen();
    });
  }
}

}  // namespace capyra
