/*
 * Makes a private System V segment, maps it here and has the server attach it, undoing the earlier
 * steps when a later one fails.
 */
#include "platform/XShmSegment.h"

#include <sys/shm.h>
#include <xcb/shm.h>

#include <cstdlib>

namespace capyra {

bool AttachNewShmSegment(xcb_connection_t* c, size_t bytes, bool readOnly, TXShmAttachment& out) {
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* addr = shmat(id, nullptr, 0);
  if (addr == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  const uint32_t seg = xcb_generate_id(c);
  xcb_generic_error_t* e = xcb_request_check(c, xcb_shm_attach_checked(c, seg, static_cast<uint32_t>(id), readOnly ? 1 : 0));
  // Marked for removal only after the checked attach has answered; the segment then lasts until
  // the last process attached to it detaches.
  shmctl(id, IPC_RMID, nullptr);
  if (e) {
    std::free(e);
    shmdt(addr);
    return false;
  }
  out = TXShmAttachment{seg, id, addr};
  return true;
}

}  // namespace capyra
