#include "platform/QtCaptureService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMetaObject>

#include "platform/CaptureService.h"

namespace capyra {

TQtCaptureService::TQtCaptureService(std::function<void(TCaptureRequest)> onRequest)
    : onRequest_(std::move(onRequest)) {}

TQtCaptureService::~TQtCaptureService() {
  if (!registered_) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterObject(QString::fromLatin1(kCaptureServicePath));
  bus.unregisterService(QString::fromLatin1(kCaptureServiceName));
}

bool TQtCaptureService::Register() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  if (!bus.registerService(QString::fromLatin1(kCaptureServiceName))) return false;
  if (!bus.registerObject(QString::fromLatin1(kCaptureServicePath), this, QDBusConnection::ExportScriptableSlots)) {
    bus.unregisterService(QString::fromLatin1(kCaptureServiceName));
    return false;
  }
  registered_ = true;
  return true;
}

// The reply goes out first: the capture itself runs from the event loop, like a hot key.
void TQtCaptureService::Capture() {
  QMetaObject::invokeMethod(this, [this] { onRequest_(TCaptureRequest::Screen); }, Qt::QueuedConnection);
}

void TQtCaptureService::CaptureWindow() {
  QMetaObject::invokeMethod(this, [this] { onRequest_(TCaptureRequest::Window); }, Qt::QueuedConnection);
}

void TQtCaptureService::CaptureZoom() {
  QMetaObject::invokeMethod(this, [this] { onRequest_(TCaptureRequest::Zoom); }, Qt::QueuedConnection);
}

}  // namespace capyra
