#include "platform/QtLayeredWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include "gfx/ops/PixelOps.h"
#include "platform/XConnection.h"
#include "platform/XScreenSource.h"
#include "platform/XShmWindowPut.h"

namespace capyra {

namespace {
// How long the windows under a form get to repaint before the desktop is grabbed again.
constexpr int kRepaintGraceMs = 150;
}  // namespace

bool CompositorRunning(xcb_connection_t* c) {
  if (!c) return false;
  const xcb_atom_t cm = InternAtom(c, "_NET_WM_CM_S0");
  if (!cm) return false;
  auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, cm), nullptr);
  if (!reply) return false;
  const bool owned = reply->owner != XCB_NONE;
  std::free(reply);
  return owned;
}

// A form kept above everything is a tool window. One that keeps its place beside another
// window is a plain one: window managers keep a program's transient windows, and its
// utility windows, above all its other windows, and the toolkit makes tool windows both.
TQtLayeredWindow::TQtLayeredWindow(TLayeredForm& form, bool stayOnTop)
    : QWidget(nullptr, (stayOnTop ? Qt::Tool | Qt::WindowStaysOnTopHint : Qt::Window) | Qt::FramelessWindowHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      form_(form) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  const TRect& r = form_.ContentRect();
  setGeometry(r.Left - form_.OuterMargins.Left, r.Top - form_.OuterMargins.Top, form_.Buffer().Width(),
              form_.Buffer().Height());
  winId();  // the window exists from now on
  MarkSkipTaskbar();
  RefuseFocusOffers();
  if (xcb_connection_t* c = QtXcbConnection()) {
    screen_ = std::make_unique<TXScreenSource>(c, QtRootWindow());
    shmPut_ = std::make_unique<TXShmWindowPut>(c);
  }
  form_.SetHost(this);
}

TQtLayeredWindow::~TQtLayeredWindow() {
  if (form_.Host() == this) form_.SetHost(nullptr);
}

void TQtLayeredWindow::MarkSkipTaskbar() {
  xcb_connection_t* c = QtXcbConnection();
  if (!c) return;
  // Set on the unmapped window, where the window manager reads it at mapping time.
  const xcb_atom_t state = InternAtom(c, "_NET_WM_STATE");
  const xcb_atom_t atoms[2] = {InternAtom(c, "_NET_WM_STATE_SKIP_TASKBAR"), InternAtom(c, "_NET_WM_STATE_SKIP_PAGER")};
  xcb_change_property(c, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(winId()), state, XCB_ATOM_ATOM, 32, 2, atoms);
  xcb_flush(c);
}

void TQtLayeredWindow::RefuseFocusOffers() {
  xcb_connection_t* c = QtXcbConnection();
  if (!c) return;
  // The input hint is already false, but a window manager offers the focus to any window
  // that lists WM_TAKE_FOCUS (a pointer resting over the form would draw it there): the
  // form keeps the other protocols only.
  const xcb_window_t w = static_cast<xcb_window_t>(winId());
  const xcb_atom_t protocols = InternAtom(c, "WM_PROTOCOLS");
  const xcb_atom_t takeFocus = InternAtom(c, "WM_TAKE_FOCUS");
  if (!protocols || !takeFocus) return;
  auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, protocols, XCB_ATOM_ATOM, 0, 32), nullptr);
  if (!reply) return;
  std::vector<xcb_atom_t> kept;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
  const int n = reply->format == 32 ? xcb_get_property_value_length(reply) / 4 : 0;
  for (int i = 0; i < n; ++i) {
    if (atoms[i] != takeFocus) kept.push_back(atoms[i]);
  }
  std::free(reply);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, protocols, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(kept.size()),
                      kept.data());
  xcb_flush(c);
}

bool TQtLayeredWindow::Composited() {
  if (!compositorChecked_.isValid() || compositorChecked_.elapsed() > 250) {
    const bool now = CompositorRunning(QtXcbConnection());
    if (now != composited_) desktop_.Clear();  // a new picture of the desktop when it stops
    composited_ = now;
    compositorChecked_.start();
  }
  return composited_;
}

void TQtLayeredWindow::SetVisible(bool v) {
  if (v == isVisible()) return;
  if (v && !Composited() && !desktopGiven_) {
    desktop_.Clear();
    GrabDesktop();
  }
  desktopGiven_ = false;  // a picture given holds for one showing only
  setVisible(v);
}

void TQtLayeredWindow::SetDesktopPicture(const TDIB& screen, TPoint origin) {
  if (Composited() || screen.Empty()) return;
  desktop_.CreateSize(screen.Width(), screen.Height(), 32, true);
  CopyTo(screen, desktop_, 0, 0, screen.BoundsRect());
  SetOpaque(desktop_, desktop_.BoundsRect());
  desktopOrigin_ = origin;
  desktopGiven_ = true;
}

void TQtLayeredWindow::RefreshDesktopOutside(const QRect& next, const QRect& covered) {
  // What the window does not cover on the screen now shows the desktop as it is: where
  // the window is about to go, take that instead of the older picture (a window beneath
  // may have moved or changed size since).
  if (!screen_ || desktop_.Empty()) return;
  QRegion fresh(next);
  fresh -= covered;
  // Never our own windows, though: where one of them lies, the screen shows that window
  // and not the desktop, and the window may narrow or move away while this one still
  // covers the spot; the older picture is the better guess there.
  for (const QWindow* own : QGuiApplication::topLevelWindows()) {
    if (own != windowHandle() && own->isVisible()) fresh -= own->frameGeometry();
  }
  fresh &= QRect(desktopOrigin_.X, desktopOrigin_.Y, desktop_.Width(), desktop_.Height());
  for (const QRect& r : fresh) {
    const TRect s = MakeSizedRect(r.x(), r.y(), r.width(), r.height());
    const TRect at = Offset(s, -desktopOrigin_.X, -desktopOrigin_.Y);
    if (screen_->CopyScreen(s, desktop_, at.Left, at.Top)) SetOpaque(desktop_, at);
  }
}

void TQtLayeredWindow::GrabDesktop() {
  // Taken while the window is not on the screen, so it shows only what lies beneath.
  if (!screen_) return;
  const TRect all = screen_->VirtualScreen();
  if (all.IsEmpty()) return;
  desktop_.CreateSize(all.Width(), all.Height(), 32, true);
  if (!screen_->CopyScreen(all, desktop_, 0, 0)) {
    desktop_.Clear();
    return;
  }
  SetOpaque(desktop_, desktop_.BoundsRect());
  desktopOrigin_ = TPoint{all.Left, all.Top};
}

void TQtLayeredWindow::RequestPaint() {
  if (paintQueued_) return;
  paintQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    paintQueued_ = false;
    form_.HandlePaint();
  });
}

void TQtLayeredWindow::Push(const TLayeredPush& p) {
  ++pushes_;
  const QRect want(p.Position.X, p.Position.Y, p.Size.X, p.Size.Y);
  const QRect covered = isVisible() ? geometry() : QRect();
  if (geometry() != want) setGeometry(want);
  const TDIB& b = *p.Buffer;
  QRect dirty(p.Dirty.Left, p.Dirty.Top, p.Dirty.Width(), p.Dirty.Height());
  if (Composited()) {
    if (masked_) {
      clearMask();
      masked_ = false;
    }
    frame_ = QImage(b.Bits(), b.Width(), b.Height(), b.WidthBytes(),
                    b.BitCount() == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB888);
    setWindowOpacity(p.ConstAlpha / 255.0);
    // A frame at the same place and size goes straight to the window (the resting
    // thumbnail's frames); frame_ still answers the window's exposures.
    if (want == covered && shmPut_ && shmPut_->Put(static_cast<xcb_window_t>(winId()), b, p.Dirty)) return;
  } else {
    if (desktop_.Empty()) {
      // The compositor went away while the window shows: take it off the screen, give the
      // windows beneath a moment to repaint, then grab them and show the form again.
      if (!regrabPending_) {
        regrabPending_ = true;
        hide();
        QTimer::singleShot(kRepaintGraceMs, this, [this] {
          GrabDesktop();
          regrabPending_ = false;
          show();
          form_.UpdateNow();
        });
      }
      return;
    }
    RefreshDesktopOutside(want, covered);
    ComposeOverDesktop(p);
    dirty = rect();
  }
  repaint(dirty);
}

void TQtLayeredWindow::ComposeOverDesktop(const TLayeredPush& p) {
  const TDIB& b = *p.Buffer;
  if (composed_.Width() != b.Width() || composed_.Height() != b.Height())
    composed_.CreateSize(b.Width(), b.Height(), 32, true);
  FillRect(composed_, composed_.BoundsRect(), 0xFF000000, 256);
  if (!desktop_.Empty()) {
    const TRect from = Offset(TRect{0, 0, b.Width(), b.Height()}, p.Position.X - desktopOrigin_.X,
                              p.Position.Y - desktopOrigin_.Y);
    const TRect part = Intersect(from, desktop_.BoundsRect());
    if (!part.IsEmpty())
      CopyTo(desktop_, composed_, part.Left - from.Left, part.Top - from.Top, part);
  }
  const int32_t weight = p.ConstAlpha >= 255 ? 256 : p.ConstAlpha;
  if (b.BitCount() == 32) {
    BlendOver(b, composed_, 0, 0, weight, b.BoundsRect());
  } else {
    ComposeConst(b, composed_, 0, 0, std::min(p.ConstAlpha, 255), b.BoundsRect());
  }
  // The window covers only the pixels the form draws, so nothing else can look wrong.
  QRegion shape;
  if (b.BitCount() == 32 && p.ConstAlpha > 0) {
    for (int32_t y = 0; y < b.Height(); ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(b.ScanLine(y));
      int32_t x = 0;
      while (x < b.Width()) {
        while (x < b.Width() && (row[x] >> 24) == 0) ++x;
        const int32_t start = x;
        while (x < b.Width() && (row[x] >> 24) != 0) ++x;
        if (x > start) shape += QRect(start, y, x - start, 1);
      }
    }
  } else if (p.ConstAlpha > 0) {
    shape = QRegion(0, 0, b.Width(), b.Height());
  }
  // An empty mask would show the whole window: keep one pixel, which shows the desktop.
  if (shape.isEmpty()) shape = QRegion(0, 0, 1, 1);
  setMask(shape);
  masked_ = true;
  frame_ = QImage(composed_.Bits(), composed_.Width(), composed_.Height(), composed_.WidthBytes(),
                  QImage::Format_ARGB32_Premultiplied);
}

void TQtLayeredWindow::MoveOpaque(const TRect& r) { setGeometry(r.Left, r.Top, r.Width(), r.Height()); }

void TQtLayeredWindow::DrawOpaque(const TDIB& b) {
  ++pushes_;
  frame_ = QImage(b.Bits(), b.Width(), b.Height(), b.WidthBytes(),
                  b.BitCount() == 32 ? QImage::Format_RGB32 : QImage::Format_RGB888);
  setWindowOpacity(1.0);
  if (masked_) {
    clearMask();
    masked_ = false;
  }
  repaint();
}

void TQtLayeredWindow::ApplyStyle(const TWindowStyle& style) {
  // Through the window handle: changing a visible widget's flags would hide it.
  QWindow* w = windowHandle();
  if (!w) return;
  w->setFlag(Qt::WindowTransparentForInput, style.TransparentInput);
  inputTransparent_ = style.TransparentInput;
  // Qt gives the input back as a rectangle of the window's size at this moment; a form
  // that grows afterwards (the thumbnail after its drag) would stay deaf outside it.
  if (!style.TransparentInput) ApplyInputArea();
}

void TQtLayeredWindow::SetInputArea(const TRect& area) {
  if (area == inputArea_) return;
  inputArea_ = area;
  if (!inputTransparent_) ApplyInputArea();
}

void TQtLayeredWindow::ApplyInputArea() {
  xcb_connection_t* c = QtXcbConnection();
  if (!c) return;
  const xcb_window_t w = static_cast<xcb_window_t>(winId());
  if (inputArea_.IsEmpty()) {
    // No input shape at all follows the window's size.
    xcb_xfixes_set_window_shape_region(c, w, XCB_SHAPE_SK_INPUT, 0, 0, XCB_NONE);
  } else {
    const xcb_rectangle_t r{static_cast<int16_t>(inputArea_.Left), static_cast<int16_t>(inputArea_.Top),
                            static_cast<uint16_t>(inputArea_.Width()), static_cast<uint16_t>(inputArea_.Height())};
    const xcb_xfixes_region_t region = xcb_generate_id(c);
    xcb_xfixes_create_region(c, region, 1, &r);
    xcb_xfixes_set_window_shape_region(c, w, XCB_SHAPE_SK_INPUT, 0, 0, region);
    xcb_xfixes_destroy_region(c, region);
  }
  xcb_flush(c);
}

void TQtLayeredWindow::paintEvent(QPaintEvent* e) {
  if (frame_.isNull()) return;
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const QRect r = e->rect() & frame_.rect();
  painter.drawImage(r, frame_, r);
}

void TQtLayeredWindow::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) form_.MouseDown(TPoint{e->position().toPoint().x(), e->position().toPoint().y()});
}

void TQtLayeredWindow::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  form_.MouseMove(TPoint{p.x(), p.y()}, e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::AltModifier);
}

void TQtLayeredWindow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) form_.MouseUp();
}

}  // namespace capyra
