#include "platform/QtDIBCanvas.h"

#include "gfx/DIBmp.h"

namespace capyra {

namespace {

QImage::Format PaintableFormat(int32_t bitCount) {
  switch (bitCount) {
    case 32: return QImage::Format_ARGB32_Premultiplied;
    case 24: return QImage::Format_BGR888;
    case 16: return QImage::Format_RGB555;
    default: return QImage::Format_Invalid;
  }
}

std::unique_ptr<TDIBCanvas> NewQtDIBCanvas() { return std::make_unique<TQtDIBCanvas>(); }

}  // namespace

TQtDIBCanvas::~TQtDIBCanvas() { Unbind(); }

void TQtDIBCanvas::Bind(TDIB& owner) {
  Unbind();
  owner_ = &owner;
  const TDIBSharedImage* store = owner.Image();
  const QImage::Format format = PaintableFormat(store->BitCount());
  // A 16-bit store painted as 5-5-5 must really be laid out so.
  const bool layoutFits = store->BitCount() != 16 || store->Format() == Format555();
  if (!store->Pixels() || store->Compressed() || format == QImage::Format_Invalid || !layoutFits) return;
  // Wraps the store's memory: the store outlives the image, which goes in Unbind.
  image_ = QImage(store->Pixels(), store->Width(), store->Height(), store->WidthBytes(), format);
}

void TQtDIBCanvas::Unbind() {
  if (painter_.isActive()) painter_.end();
  image_ = QImage();
  owner_ = nullptr;
}

void TQtDIBCanvas::Flush() {
  if (painter_.isActive()) painter_.end();
}

QPainter* TQtDIBCanvas::Painter() {
  if (!owner_) return nullptr;
  TDIB& owner = *owner_;
  // May replace the store, which re-binds this canvas to the new one.
  owner.CanvasChanging();
  if (image_.isNull()) return nullptr;
  if (painter_.isActive() && (paintedOriginX_ != owner.OriginX() || paintedOriginY_ != owner.OriginY())) {
    painter_.end();  // the origin moved since the painter began
  }
  if (!painter_.isActive()) BeginPainting();
  return painter_.isActive() ? &painter_ : nullptr;
}

void TQtDIBCanvas::DrawTo(QPainter& target, int x, int y) {
  Flush();
  if (!image_.isNull()) target.drawImage(x, y, image_);
}

void TQtDIBCanvas::BeginPainting() {
  if (!painter_.begin(&image_)) return;
  paintedOriginX_ = owner_->OriginX();
  paintedOriginY_ = owner_->OriginY();
  painter_.translate(paintedOriginX_, paintedOriginY_);
}

void RegisterQtDIBCanvas() { SetDIBCanvasFactory(&NewQtDIBCanvas); }

}  // namespace capyra
