#include "platform/QtFileDrag.h"

#include <QDrag>
#include <QUrl>
#include <QWidget>
#include <memory>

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
  // Written once: when the target first asks for the data, or as soon as the drop is
  // known, whichever comes first. The target's request is answered from this thread's event
  // loop, so a file written right after exec returns is there before the answer leaves.
  auto written = std::make_shared<bool>(false);
  auto write = [&output, path, written] {
    if (*written) return;
    *written = true;
    output.DragSourceDrop(path);
  };
  auto* drag = new QDrag(source);
  drag->setMimeData(new TLazyFileMimeData(path, write));
  // The drag starts from a window that never takes the focus: the keyboard is taken for
  // the drag's length, so that Esc reaches it and cancels.
  auto* grabber = qobject_cast<QWidget*>(source);
  if (grabber && !grabber->isVisible()) grabber = nullptr;
  if (grabber) grabber->grabKeyboard();
  const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  if (grabber) grabber->releaseKeyboard();
  if (result != Qt::IgnoreAction) write();
  output.EndDrag();
}

}  // namespace capyra
