/*
 * Owns the clipboard through wlr-data-control on a connection of its own. Connect binds the first
 * seat and the manager and makes a device. Own offers new contents through a fresh source and uses
 * a round trip to check that the compositor kept them. ServeOnce polls the display, each reader's
 * pipe, and an optional wake fd, then writes pending transfers in chunks before dispatching
 * events.
 */
#include "platform/wayland/WlDataControl.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>

#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace capyra {

namespace {

const char kX11Works[] = "in an X11 session capyra works in full";

// Pieces small enough that one reader's slow pipe keeps none of the others waiting long.
constexpr size_t kWriteChunk = 64 * 1024;

}  // namespace

std::unique_ptr<TWlDataControl> TWlDataControl::Connect(std::string& error) {
  std::unique_ptr<TWlDataControl> control(new TWlDataControl());
  TWlDataControl* self = control.get();
  // The first seat is the user's; version 1 of both is all the clipboard needs (the
  // primary selection of version 2 is left alone).
  control->wire_ = TWlConnection::Open(
      [self](wl_registry* registry, uint32_t name, std::string_view interface, uint32_t) {
        // Only the first of each global is bound; later seats and managers are ignored, and
        // removals are not watched.
        if (interface == wl_seat_interface.name && !self->seat_) {
          self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (interface == zwlr_data_control_manager_v1_interface.name && !self->manager_) {
          self->manager_ = static_cast<zwlr_data_control_manager_v1*>(
              wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
        }
      },
      nullptr, error);
  if (!control->wire_ || !control->Bind(error)) return nullptr;
  return control;
}

bool TWlDataControl::Bind(std::string& error) {
  if (!manager_) {
    error = std::string("this Wayland compositor does not offer zwlr_data_control_manager_v1 (wlr-data-control), "
                        "through which capyra puts a picture on the clipboard; ") +
            kX11Works;
    return false;
  }
  if (!seat_) {
    error = "the Wayland compositor has no seat, so there is no clipboard";
    return false;
  }
  static const zwlr_data_control_device_v1_listener deviceListener = {OnDataOffer, OnSelection, OnFinished,
                                                                      OnPrimarySelection};
  device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
  zwlr_data_control_device_v1_add_listener(device_, &deviceListener, this);
  return true;
}

TWlDataControl::~TWlDataControl() {
  // Open transfers are cut off by closing their pipes. The Wayland objects go here, before the
  // connection member, which is destroyed after this body.
  for (TTransfer& t : transfers_) close(t.Fd);
  if (selection_) zwlr_data_control_offer_v1_destroy(selection_);
  if (source_) zwlr_data_control_source_v1_destroy(source_);
  if (device_) zwlr_data_control_device_v1_destroy(device_);
  if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
  if (seat_) wl_seat_destroy(seat_);
}

bool TWlDataControl::Own(TClipboardContents contents, std::string& error) {
  // The contents are stored before the source exists, so every send for it finds them. A send for
  // the earlier source gets nothing, because OnSend checks the source.
  contents_ = std::move(contents);
  static const zwlr_data_control_source_v1_listener sourceListener = {OnSend, OnCancelled};
  zwlr_data_control_source_v1* earlier = source_;
  source_ = zwlr_data_control_manager_v1_create_data_source(manager_);
  zwlr_data_control_source_v1_add_listener(source_, &sourceListener, this);
  for (const std::string& type : contents_.MimeTypes) zwlr_data_control_source_v1_offer(source_, type.c_str());
  zwlr_data_control_device_v1_set_selection(device_, source_);
  // The earlier contents go once the new ones are in place, so the clipboard is never
  // empty between the two; readers of the earlier ones still get all their bytes.
  if (earlier) zwlr_data_control_source_v1_destroy(earlier);
  // Cleared just before the round trip, so only a cancel or finish arriving during it counts as
  // losing the clipboard at once.
  replaced_ = false;
  if (wl_display_roundtrip(wire_->Display()) < 0 || deviceGone_) {
    error = "the Wayland compositor did not take the clipboard";
    return false;
  }
  if (replaced_) {
    error = "the Wayland compositor gave the clipboard to another program at once";
    return false;
  }
  return true;
}

void TWlDataControl::OnSend(void* data, zwlr_data_control_source_v1* source, const char* mimeType, int32_t fd) {
  auto* self = static_cast<TWlDataControl*>(data);
  std::shared_ptr<const std::string> bytes;
  // Only the current source gets bytes. The shared pointer keeps them for the transfer even after
  // new contents replace them.
  if (source == self->source_ && self->contents_.Bytes) bytes = self->contents_.Bytes(mimeType);
  // The reader must not hold up the others: its pipe is written as it drains.
  if (!bytes || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
    close(fd);  // the reader gets nothing, and knows it at once
    return;
  }
  self->transfers_.push_back(TTransfer{fd, std::move(bytes), 0});
}

void TWlDataControl::OnCancelled(void* data, zwlr_data_control_source_v1* source) {
  auto* self = static_cast<TWlDataControl*>(data);
  // Only cancelling the current source matters; it leaves nothing to serve and tells Own that the
  // clipboard went elsewhere.
  if (source != self->source_) return;
  zwlr_data_control_source_v1_destroy(self->source_);
  self->source_ = nullptr;
  self->replaced_ = true;
}

// Offers of what others put on the clipboard: not read here, only let go once stale.
void TWlDataControl::OnDataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}

void TWlDataControl::OnSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  auto* self = static_cast<TWlDataControl*>(data);
  // An offer may be null when the clipboard is empty; a held offer is destroyed only when a
  // different one replaces it.
  if (self->selection_ && self->selection_ != offer) zwlr_data_control_offer_v1_destroy(self->selection_);
  self->selection_ = offer;
}

void TWlDataControl::OnFinished(void* data, zwlr_data_control_device_v1*) {
  auto* self = static_cast<TWlDataControl*>(data);
  self->deviceGone_ = true;
  self->replaced_ = true;
}

void TWlDataControl::OnPrimarySelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  if (offer) zwlr_data_control_offer_v1_destroy(offer);
}

void TWlDataControl::WriteTransfers(const std::vector<short>& ready) {
  std::vector<TTransfer> left;
  for (size_t i = 0; i < transfers_.size(); ++i) {
    TTransfer& t = transfers_[i];
    bool done = false;
    if (ready[i] & (POLLERR | POLLHUP | POLLNVAL)) {
      done = true;  // the reader went away
    } else if (ready[i] & POLLOUT) {
      // At most 64 KiB are written per round. Example: 150 KiB to a pipe that takes all it is
      // offered goes out as 64, 64 and 22 KiB over three rounds.
      const size_t n = std::min(kWriteChunk, t.Bytes->size() - t.Written);
      const ssize_t w = write(t.Fd, t.Bytes->data() + t.Written, n);
      if (w > 0) t.Written += static_cast<size_t>(w);
      // EAGAIN, EINTR, or a write of 0 keeps the transfer for a later round; any other error, or
      // the last byte written, closes it.
      done = (w < 0 && errno != EAGAIN && errno != EINTR) || t.Written == t.Bytes->size();
    }
    if (done) {
      close(t.Fd);
    } else {
      left.push_back(std::move(t));
    }
  }
  transfers_ = std::move(left);
}

void TWlDataControl::ServeUntilReplaced() {
  while (Serving()) {
    if (!ServeOnce(-1)) return;
  }
}

bool TWlDataControl::ServeOnce(int wakeFd) {
  wl_display* d = wire_->Display();
  // prepare_read succeeds only with the queue empty, so queued events are dispatched first. Every
  // path below then ends in read_events or cancel_read.
  while (wl_display_prepare_read(d) != 0) {
    if (wl_display_dispatch_pending(d) < 0) return false;
  }
  // Requests made by the last dispatch are sent before sleeping in poll. EAGAIN means the socket
  // is full, and the rest goes out next round.
  if (wl_display_flush(d) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(d);
    return false;
  }
  std::vector<pollfd> fds;
  fds.push_back(pollfd{wl_display_get_fd(d), POLLIN, 0});
  for (const TTransfer& t : transfers_) fds.push_back(pollfd{t.Fd, POLLOUT, 0});
  if (wakeFd >= 0) fds.push_back(pollfd{wakeFd, POLLIN, 0});
  // An interrupted poll counts as a round served; any other poll error ends serving.
  if (poll(fds.data(), fds.size(), -1) < 0) {
    wl_display_cancel_read(d);
    return errno == EINTR;
  }
  if (fds[0].revents & (POLLERR | POLLHUP)) {
    wl_display_cancel_read(d);
    return false;  // the compositor is gone, and the clipboard with it
  }
  if (fds[0].revents & POLLIN) {
    if (wl_display_read_events(d) < 0) return false;
  } else {
    wl_display_cancel_read(d);
  }
  std::vector<short> ready;
  // Transfer results start at index 1, after the display. The wake fd, if there is one, comes last
  // and only interrupts the poll; its counter is read by the caller.
  for (size_t i = 0; i < transfers_.size(); ++i) ready.push_back(fds[i + 1].revents);
  WriteTransfers(ready);  // before dispatching: the list then matches the poll's
  return wl_display_dispatch_pending(d) >= 0;
}

}  // namespace capyra
