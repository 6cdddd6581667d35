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
#include "app/CapyraMainForm.h"
#include "app/ProgramGlobals.h"
#include "app/StartCapture.h"
#include "capture/Commit.h"
#include "capture/OverlayLayer.h"
#include "capture/ScreenGrab.h"
#include "gfx/files/BitmapFiles.h"
#include "gfx/ops/PixelOps.h"
#include "gfx/kernels/Prims.h"
#include "gfx/kernels/RowBands.h"
#include "platform/Trace.h"
#include "platform/XCatchHost.h"
#include "platform/XConnection.h"

namespace capyra {

namespace {
constexpr int kMascotWidth = 183, kMascotHeight = 224;
// Paints of at least this many pixels are split between two threads.
constexpr int64_t kBandedPaintArea = 512 * 512;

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
  TCommitSteps steps;
  steps.CaptureHeld = [] { return MainForm && MainForm->CaptureExists(); };
  steps.StopCatchThread = [this] { StopCatchThread(); };
  steps.Gather = [this] {
    TCompositionInput in;
    in.FrozenScreen = FreezeScreen();
    in.CaptureArea = CaptureArea;
    in.DesktopOrigin = DesktopOrigin;
    if (State) {
      std::lock_guard<std::mutex> lock(State->StrokeLock);
      const TInk& sel = State->Strokes[0];
      in.Selection = sel.Points;
      in.SelectionBounds = sel.DirtyRect;
      in.Freehand = sel.Kind >= 0;
      for (size_t i = 1; i < State->Strokes.size(); ++i) in.AnnotationBounds.push_back(State->Strokes[i].DirtyRect);
    }
    // The annotations are drawn onto both images here once the overlay draws them.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
      in.PrimaryWidth = primary->geometry().width();
      in.PrimaryHeight = primary->geometry().height();
    }
    return in;
  };
  steps.HandOver = [](TComposedCapture&& capture) {
    if (MainForm) MainForm->TakeCapture(std::move(capture));
  };
  steps.CloseOverlay = [this] { close(); };
  if (!capyra::Commit(steps)) close();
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

void TInputForm::ComposeRows(uchar* bits, qsizetype stride, const TRect& b, int32_t mascotAlpha) {
  // Row by row, so each row is read from memory once and blended while it is in cache.
  // The layer holds the tint and the mascot only: rows without the mascot are the tint
  // over the screen, which one weighting pass gives exactly as the source-over blend
  // would (tint + ((d + 1) * (255 - A)) >> 8, alpha 255); the mascot's rows take the
  // screen made opaque and the layer blended over it.
  const TPrimsKernels& k = Prims();
  const int32_t n = b.Width();
  const uint32_t a = kNormalViewTint >> 24;
  uint16_t w[4], o[4];
  for (int c = 0; c < 3; ++c) {
    w[c] = static_cast<uint16_t>(255 - a);
    o[c] = static_cast<uint16_t>(((kNormalViewTint >> (8 * c)) & 0xFF) * 256 + (255 - a));
  }
  w[3] = 0;
  o[3] = 255 * 256;
  const bool mascot = mascotAlpha > 0 && Mascot;
  for (int32_t y = b.Top; y < b.Bottom; ++y) {
    auto* dst = reinterpret_cast<uint32_t*>(bits + stride * y) + b.Left;
    const auto* screen = reinterpret_cast<const uint32_t*>(ScreenCopy->ScanLine(y)) + b.Left;
    if (!mascot || y < State->MascotRect.Top || y >= State->MascotRect.Bottom) {
      k.Weight32(screen, dst, n, w, o);
      continue;
    }
    const auto* layer = reinterpret_cast<const uint32_t*>(Layer->ScanLine(y)) + b.Left;
    std::memcpy(dst, screen, static_cast<size_t>(n) * 4);
    k.SetAlpha32(dst, n);
    k.BlendOver32(layer, dst, n, 256);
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

void TInputForm::paintEvent(QPaintEvent* e) {
  if (!ScreenCopy || !Layer || !State) return;
  if (!firstFrameTraced_) TraceMark("first-paint");
  const TRect whole = Layer->BoundsRect();
  const int32_t mascotAlpha = State->MascotAlpha.load();
  // Large areas (the whole screen when the overlay opens) are built and shown in two
  // bands at once, straight into the window's backing store image.
  QImage* store = BackingStoreImage();
  std::unique_ptr<QPainter> painter;
  for (const QRect& q : e->region()) {
    const TRect c = Intersect(MakeSizedRect(q.x(), q.y(), q.width(), q.height()), whole);
    if (c.IsEmpty()) continue;
    Layer->SetClipRect(c);
    if (store && static_cast<int64_t>(c.Width()) * c.Height() >= kBandedPaintArea) {
      uchar* bits = store->bits();
      const qsizetype stride = store->bytesPerLine();
      auto band = [&](int32_t first, int32_t last, int32_t) {
        const TRect b{c.Left, c.Top + first, c.Right, c.Top + last};
        // Only the mascot's rows read the layer here (see ComposeRows).
        const TRect mascotRows = Intersect(b, TRect{b.Left, State->MascotRect.Top, b.Right, State->MascotRect.Bottom});
        if (!mascotRows.IsEmpty()) PrepareLayerBand(mascotRows, mascotAlpha);
        ComposeRows(bits, stride, b, mascotAlpha);
      };
      // The halves go to the pixel operations' helper thread and this one; should the
      // helper be busy, this thread builds both.
      if (!TryShareHalves(c.Height(), band)) band(0, c.Height(), 0);
      continue;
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
