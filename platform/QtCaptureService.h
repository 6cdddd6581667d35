#pragma once
// The running instance's side of the capture requests on the session bus (see
// CaptureService.h for the names).
#include <QObject>
#include <functional>

#include "util/CommandLine.h"

namespace capyra {

class TQtCaptureService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.capyra.Capyra")

 public:
  explicit TQtCaptureService(std::function<void(TCaptureRequest)> onRequest);
  ~TQtCaptureService() override;
  // Claims the service name; false without a session bus or when another instance holds
  // it (that one answers the requests).
  bool Register();

 public slots:
  Q_SCRIPTABLE void Capture();
  Q_SCRIPTABLE void CaptureWindow();
  Q_SCRIPTABLE void CaptureZoom();

 private:
  std::function<void(TCaptureRequest)> onRequest_;
  bool registered_ = false;
};

}  // namespace capyra
