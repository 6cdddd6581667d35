#pragma once
// The overlay's desktop services on the main thread, over Qt: the pointer, the monitors,
// the cursor shape, the clipboard, sounds and repaints of the overlay window.
#include "capture/OverlayDesk.h"

namespace capyra {

class TInputForm;

class TQtOverlayDesk : public TOverlayDesk {
 public:
  explicit TQtOverlayDesk(TInputForm& form) : form_(form) {}
  bool ReadPointer(TPoint& screen) override;
  void MovePointer(TPoint screen) override;
  bool CanMovePointer() override;
  bool NearestMonitor(TPoint screen, TRect& monitor) override;
  void SetCursorShape(TOverlayCursor cursor) override;
  void SetClipboardText(const std::string& text) override;
  void PlaySound(const std::string& name, bool keepPlaying) override;
  int32_t WheelScrollLines() override;
  void Commit() override;
  void Cancel() override;
  void Invalidate(const TRect& r) override;
  void InvalidateAll() override;

 private:
  TInputForm& form_;
};

}  // namespace capyra
