#pragma once
// Dragging the capture out as a file. The file is offered by name when the drag begins
// and written when a drop target asks for it or the drop is known, whichever is first; a
// cancelled drag asks for nothing and writes nothing.
#include <QMimeData>
#include <functional>
#include <string>

class QObject;

namespace capyra {

class TCaptureOutput;

// Offers one file as text/uri-list, x-special/gnome-copied-files and its plain path. The
// first request for any of them runs WriteFile, once; the answers follow it.
class TLazyFileMimeData : public QMimeData {
 public:
  TLazyFileMimeData(const std::string& path, std::function<void()> writeFile);
  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  QString path_;
  std::function<void()> writeFile_;
  mutable bool written_ = false;
};

// Runs a drag of the current capture from Source (modal until dropped or cancelled), copy
// or move allowed. Does nothing without a capture.
void RunCaptureDrag(QObject* source, TCaptureOutput& output);

}  // namespace capyra
