#include "platform/QtDeferredFree.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace capyra {

void PostFreeToMainThread(TLightweightLayeredControl* control) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    delete control;
    return;
  }
  QMetaObject::invokeMethod(app, [control] { delete control; }, Qt::QueuedConnection);
}

}  // namespace capyra
