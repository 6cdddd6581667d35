/*
 * Turns raw touch input into per-control contact records. HandleTouch maps each input to a record,
 * keeping each control's records together. Flush then calls TouchChanged once per control whose
 * records changed, and afterwards drops the contacts that ended.
 */
#include "ui/TouchTools.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace capyra {

namespace {
bool IsHoverWithoutContact(uint32_t flags) {
  return (flags & kTouchInRange) && !(flags & (kTouchDown | kTouchMove | kTouchUp));
}
}  // namespace

TTouchCaps DetectTouchCaps(const std::vector<TInputDeviceInfo>& devices) {
  TTouchCaps caps;
  for (const TInputDeviceInfo& d : devices) {
    if (d.TouchScreen) {
      caps.Kind = TDigitizerKind::Touch;
      caps.MaxContacts = std::max(caps.MaxContacts, d.MaxContacts);
    } else if (d.PenOrPad && caps.Kind == TDigitizerKind::None) {
      caps.Kind = TDigitizerKind::Pen;
    }
  }
  if (caps.Kind != TDigitizerKind::Touch) caps.MaxContacts = 0;
  // A touch screen that reports no contact count is taken to have 2.
  if (caps.Kind == TDigitizerKind::Touch && caps.MaxContacts <= 0) caps.MaxContacts = 2;
  return caps;
}

int32_t TTouchEngine::Find(int64_t id) const {
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].Id == id) return static_cast<int32_t>(i);
  return -1;
}

TTouchContact* TTouchEngine::GetTouchContact(int32_t index) {
  // The index is relative to the group that Flush is delivering. Outside TouchChanged, count_ is
  // 0, so every index gives null.
  if (index < 0 || index >= count_ || first_ + index >= static_cast<int32_t>(records_.size())) return nullptr;
  return &records_[first_ + index];
}

void TTouchEngine::HandleTouch(TTouchSurface& surface, const std::vector<TTouchInput>& inputs) {
  latest_ = &surface;
  for (const TTouchInput& in : inputs) {
    // Inputs come in hundredths of a pixel: X 12345 gives 123.45, which is rounded to 123 for hit
    // testing, and the 0.45 is added back to the client X below.
    const double x = in.X * 0.01, y = in.Y * 0.01;
    const double ix = std::nearbyint(x), iy = std::nearbyint(y);
    const TPoint screen =
        surface.PhysicalToLogical(TPoint{static_cast<int32_t>(ix), static_cast<int32_t>(iy)});
    int32_t r = Find(in.Id);
    // A record kept from the last Flush is about to change, so the changes gathered so far are
    // delivered first. Flush may erase records, which is why the id is looked up again.
    if (r >= 0 && (records_[r].Flags & kContactSeen)) {
      Flush();
      r = Find(in.Id);
    }
    if ((in.Flags & kTouchDown) || IsHoverWithoutContact(in.Flags)) {
      TTouchControl* target = surface.ControlAt(screen);
      int32_t lastOfTarget = -1;
      for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i].Control == target) lastOfTarget = static_cast<int32_t>(i);
      uint32_t notify = 0;
      // Set only for a press on a control that had no records yet.
      if ((in.Flags & kTouchDown) && target && lastOfTarget < 0) notify = kContactFreeNotify;
      if (r < 0) {
        TTouchContact c;
        c.Id = in.Id;
        // Inserted after the target's last record so that each control's records stay together.
        r = lastOfTarget >= 0 ? lastOfTarget + 1 : static_cast<int32_t>(records_.size());
        records_.insert(records_.begin() + r, c);
      }
      records_[r].Control = target;
      records_[r].Flags |= notify;
    }
    // Input for an id that has no record and is neither a press nor a hover is ignored.
    if (r < 0) continue;
    TTouchContact& c = records_[r];
    float cx = -1, cy = -1;
    if (c.Control) {
      const TPoint client = c.Control->ScreenToClient(screen);
      cx = static_cast<float>(client.X + (x - ix));
      cy = static_cast<float>(client.Y + (y - iy));
    }
    const float w = in.SizeValid ? static_cast<float>(in.Width * 0.01) : -1.0f;
    const float h = in.SizeValid ? static_cast<float>(in.Height * 0.01) : -1.0f;
    const uint32_t keep = c.Flags & kContactFreeNotify;
    const bool changed = (c.Flags & ~(kContactFreeNotify | kContactSeen | kContactChanged)) != in.Flags ||
                         c.X != cx || c.Y != cy || c.Width != w || c.Height != h;
    c.Time = in.Time;
    c.X = cx;
    c.Y = cy;
    c.Width = w;
    c.Height = h;
    // The internal bits come from the record, not from the input. Changed stays set once any input
    // in this batch has changed the contact.
    c.Flags = (in.Flags & ~(kContactFreeNotify | kContactSeen | kContactChanged)) | keep |
              (changed || (c.Flags & kContactChanged) ? kContactChanged : 0);
  }
  Flush();
}

void TTouchEngine::Flush() {
  // One call per control for all of its contacts, and only when something changed.
  size_t i = 0;
  while (i < records_.size()) {
    TTouchControl* control = records_[i].Control;
    size_t end = i;
    bool changed = false;
    while (end < records_.size() && records_[end].Control == control) changed |= (records_[end++].Flags & kContactChanged) != 0;
    if (control && changed) {
      // Example: [A changed, A, B unchanged] calls A's TouchChanged with first_ 0 and count_ 2,
      // and skips B.
      first_ = static_cast<int32_t>(i);
      count_ = static_cast<int32_t>(end - i);
      control->TouchChanged(*this);
      first_ = count_ = 0;
    }
    i = end;
  }
  // Walked backwards, so erasing a record does not shift the records not yet visited.
  for (size_t k = records_.size(); k-- > 0;) {
    TTouchContact& c = records_[k];
    if (!c.Control || (c.Flags & kTouchUp) || IsHoverWithoutContact(c.Flags)) {
      records_.erase(records_.begin() + static_cast<ptrdiff_t>(k));
      continue;
    }
    c.Flags = (c.Flags & ~kContactChanged) | kContactSeen;
    // A contact reported as down stays pressed, reported as a move from then on.
    if (c.Flags & kTouchDown) c.Flags = (c.Flags & ~kTouchDown) | kTouchMove;
  }
}

void TTouchEngine::ControlDestroyed(TTouchControl* control) {
  // Records of the destroyed control lose their control, and the next Flush erases them.
  for (TTouchContact& c : records_)
    if (c.Control == control) c.Control = nullptr;
}

}  // namespace capyra
