#pragma once
// A System V shared-memory segment that the X server attaches too, for pictures passed
// without copying them through the socket.
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

namespace capyra {

struct TXShmAttachment {
  uint32_t Seg = 0;  // the server's name of it
  int Id = -1;       // the system's (already marked for removal)
  void* Addr = nullptr;
};

// Makes a private segment of Bytes, attaches it here and on the server (which may only
// read it when ReadOnly), and marks it for removal so it goes with the last process to
// detach. False, with nothing left behind, when the system or the server refuses.
bool AttachNewShmSegment(xcb_connection_t* c, size_t bytes, bool readOnly, TXShmAttachment& out);

}  // namespace capyra
