#include "platform/QtFileDrag.h"

#include <QDrag>
#include <QUrl>

#include "output/CaptureOutput.h"

namespace capyra {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kGnomeCopied = QStringLiteral("x-special/gnome-copied-files");
const QString kPlainText = QStringLiteral("text/plain");

}  // namespace

TLazyFileMimeData::TLazyFileMimeData(const std::string& path, std::function<void()> writeFile)
    : path_(QString::fromStdString(path)), writeFile_(std::move(writeFile)) {}

QStringList TLazyFileMimeData::formats() const { return {kUriList, kGnomeCopied, kPlainText}; }

bool TLazyFileMimeData::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

QVariant TLazyFileMimeData::retrieveData(const QString& mimeType, QMetaType) const {
  if (!hasFormat(mimeType)) return {};
  if (!written_) {
    written_ = true;
    if (writeFile_) writeFile_();
  }
  const QByteArray url = QUrl::fromLocalFile(path_).toEncoded();
  if (mimeType == kUriList) return QByteArray(url + "\r\n");
  if (mimeType == kGnomeCopied) return QByteArray("copy\n" + url);
  return path_;
}

void RunCaptureDrag(QObject* source, TCaptureOutput& output) {
  const std::string path = output.BeginDrag();
  if (path.empty()) return;
  auto* drag = new QDrag(source);
  drag->setMimeData(new TLazyFileMimeData(path, [&output] { output.DragSourceDrop(); }));
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  output.EndDrag();
}

}  // namespace capyra
