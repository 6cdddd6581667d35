#pragma once
// A Qt widget that shows a paint root of quick controls: each paint takes one scratch
// bitmap the size of the area, lets the root paint its list into it and copies it to the
// widget once; the root's repaint requests become widget updates.
#include <QWidget>

#include "ui/QuickControls.h"

namespace capyra {

class TQtQuickControlHost : public QWidget {
 public:
  // Root must carry the paint-root flag; it is sized with the widget.
  explicit TQtQuickControlHost(TQuickControl& root, QWidget* parent = nullptr);
  ~TQtQuickControlHost() override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  TQuickControl& root_;
};

}  // namespace capyra
