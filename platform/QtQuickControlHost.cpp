#include "platform/QtQuickControlHost.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include "gfx/ScratchPool.h"

namespace capyra {

TQtQuickControlHost::TQtQuickControlHost(TQuickControl& root, QWidget* parent) : QWidget(parent), root_(root) {
  // Every pixel comes from the controls: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  root_.OnInvalidateRect = [this](const TRect& r) { update(r.Left, r.Top, r.Width(), r.Height()); };
  root_.SetBounds(TRect{0, 0, width(), height()});
}

TQtQuickControlHost::~TQtQuickControlHost() { root_.OnInvalidateRect = nullptr; }

void TQtQuickControlHost::resizeEvent(QResizeEvent*) { root_.SetBounds(TRect{0, 0, width(), height()}); }

void TQtQuickControlHost::paintEvent(QPaintEvent* e) {
  // A hidden widget gets its resize events late: follow its size here too.
  if (root_.Bounds() != TRect{0, 0, width(), height()}) root_.SetBounds(TRect{0, 0, width(), height()});
  const QRect box = e->rect() & rect();
  if (box.isEmpty()) return;
  TDIBmp* scratch = AcquireScratch(box.width(), box.height(), true);
  const TRect area{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
  // The scratch bitmap takes the area's origin, so controls paint in root coordinates.
  scratch->MoveOrigin(-area.Left, -area.Top);
  root_.PaintArea(*scratch, area);
  scratch->MoveOrigin(area.Left, area.Top);
  const QImage image(scratch->PixelArray(), box.width(), box.height(), scratch->WidthBytes(),
                     QImage::Format_ARGB32_Premultiplied);
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(box.topLeft(), image);
  painter.end();
  ReleaseScratch(scratch);
}

}  // namespace capyra
