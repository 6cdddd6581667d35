#pragma once
// The capture on the clipboard. Its PNG bytes are made on a thread of their own, started
// once the event that put the picture there is over: the capture's own work that follows
// (a save to the desktop, say) has both cores first, and the capture is never held up by
// encoding. Once the bytes exist the picture's pixels are let go, and only the compressed
// bytes stay for as long as the picture stays on the clipboard. A reader that comes first
// gets the bytes made at once.
#include <QMimeData>
#include <atomic>
#include <string>
#include <thread>

#include "gfx/DIBmp.h"

namespace capyra {

class TClipboardPictureData : public QMimeData {
 public:
  // flat: the 24-bit picture; its pixels are shared, not copied, until the PNG is made.
  explicit TClipboardPictureData(const TDIB& flat);
  ~TClipboardPictureData() override;

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

  // Whether the pixels have been let go (the PNG bytes are all that is held).
  bool Compact() const { return flat_.Empty(); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  // Starts the worker, unless the bytes are made already.
  void StartEncoding();
  // On the GUI thread once the worker is done, or before it starts: keeps the bytes and
  // lets the pixels go.
  void Settle() const;

  mutable TDIB flat_;
  mutable std::thread worker_;
  mutable bool started_ = false;
  // Written by the worker before it ends; read on the GUI thread only after joining it.
  mutable std::string png_;
  mutable bool encoded_ = false;
};

}  // namespace capyra
