#include "app/ClipboardPictureData.h"

#include <QByteArray>
#include <memory>

#include "output/ClipboardPicture.h"
#include "platform/Trace.h"

namespace capyra {

TClipboardPictureData::TClipboardPictureData(const TDIB& flat) {
  flat_.Assign(&flat);
  QMetaObject::invokeMethod(this, [this] { StartEncoding(); }, Qt::QueuedConnection);
}

void TClipboardPictureData::StartEncoding() {
  if (started_) return;
  started_ = true;
  // The worker reads from a bitmap of its own on the same pixels and lets go of it there;
  // the store's count is atomic, so either thread may be the last to hold it.
  auto pixels = std::make_unique<TDIB>();
  pixels->Assign(&flat_);
  worker_ = std::thread([this, pixels = std::move(pixels)]() mutable {
    encoded_ = EncodeClipboardPng(*pixels, png_);
    pixels.reset();
    QMetaObject::invokeMethod(this, [this] { Settle(); }, Qt::QueuedConnection);
  });
}

TClipboardPictureData::~TClipboardPictureData() {
  if (worker_.joinable()) worker_.join();
}

QStringList TClipboardPictureData::formats() const {
  return {QStringLiteral("image/png"), QStringLiteral("image/bmp")};
}

bool TClipboardPictureData::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

void TClipboardPictureData::Settle() const {
  started_ = true;  // a worker not started yet never will be: the bytes are made here
  if (worker_.joinable()) worker_.join();
  // Encoding failed (no memory for it then): one more try now, before anything is let go.
  if (!encoded_ && !flat_.Empty()) encoded_ = EncodeClipboardPng(flat_, png_);
  if (encoded_) flat_.Clear();
}

QVariant TClipboardPictureData::retrieveData(const QString& mimeType, QMetaType) const {
  TraceNote("clipboard-asked", mimeType.toStdString());  // tests wait for a reader's request
  Settle();
  if (!encoded_) return {};
  if (mimeType == QLatin1String("image/png")) return QByteArray(png_.data(), static_cast<qsizetype>(png_.size()));
  if (mimeType != QLatin1String("image/bmp")) return {};
  std::string bmp;
  if (!ClipboardBmpFromPng(png_, bmp)) return {};
  return QByteArray(bmp.data(), static_cast<qsizetype>(bmp.size()));
}

}  // namespace capyra
