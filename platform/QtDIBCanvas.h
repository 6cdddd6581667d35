#pragma once
// The platform canvas of a bitmap: a QPainter working straight on the bitmap's own pixels
// (no copy), for the drawing the program leaves to Qt (plain text, and copying painted
// bitmaps to windows). 32-bit bitmaps are painted as premultiplied ARGB, which is their
// B,G,R,A byte order; 24-bit ones as B,G,R; 16-bit ones as 5-5-5. Other bit counts have
// no painter.
#include <QImage>
#include <QPainter>
#include <memory>

#include "gfx/DIBCanvas.h"

namespace capyra {

class TQtDIBCanvas : public TDIBCanvas {
 public:
  ~TQtDIBCanvas() override;
  void Bind(TDIB& owner) override;
  void Unbind() override;
  // Ends the painter, so the pixels hold everything drawn so far.
  void Flush() override;

  // The painter for the next drawing, in the bitmap's origin coordinates. Gives the bitmap
  // a private store first, so bitmaps that shared its pixels keep them. Ask again after
  // anything else used the bitmap (direct pixel access ends the painter); null when the
  // bitmap is empty or its bit count cannot be painted.
  QPainter* Painter();
  // Copies the bitmap's pixels (everything drawn so far) onto Target, e.g. a window's
  // painter, with the bitmap's top-left pixel at (X, Y). Nothing for a bitmap without a
  // painter.
  void DrawTo(QPainter& target, int x, int y);

 private:
  void BeginPainting();

  TDIB* owner_ = nullptr;
  // Wraps the store's pixels. Never copied out: a second reference would make Qt give the
  // painter a private copy of the pixels.
  QImage image_;
  QPainter painter_;
  int paintedOriginX_ = 0, paintedOriginY_ = 0;
};

// The canvas the program's bitmaps get; call once the Qt application exists.
void RegisterQtDIBCanvas();

}  // namespace capyra
