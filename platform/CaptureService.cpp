#include "platform/CaptureService.h"

#include <dbus/dbus.h>

namespace capyra {

namespace {

// A running instance answers at once; one that hangs must not hold the command for long.
constexpr int kReplyTimeoutMs = 3000;

const char* MethodOf(TCaptureRequest request) {
  switch (request) {
    case TCaptureRequest::Window: return "CaptureWindow";
    case TCaptureRequest::Zoom: return "CaptureZoom";
    case TCaptureRequest::Screen: break;
  }
  return "Capture";
}

}  // namespace

bool RequestCaptureFromRunningInstance(TCaptureRequest request) {
  DBusError error;
  dbus_error_init(&error);
  // A private connection, closed here: the program may go on to start an instance of its
  // own, which opens the bus its own way.
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (!bus) {
    dbus_error_free(&error);
    return false;
  }
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  bool handed = false;
  if (DBusMessage* call = dbus_message_new_method_call(kCaptureServiceName, kCaptureServicePath,
                                                       kCaptureServiceInterface, MethodOf(request))) {
    // Asking must not start anything on the bus's side.
    dbus_message_set_auto_start(call, FALSE);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kReplyTimeoutMs, &error);
    handed = reply != nullptr;
    if (reply) dbus_message_unref(reply);
    dbus_message_unref(call);
  }
  dbus_error_free(&error);
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return handed;
}

}  // namespace capyra
