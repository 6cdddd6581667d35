#pragma once
// What the overlay's input handlers need from the desktop, on the main thread: the
// pointer, monitors, the cursor shape, the clipboard, sounds and the two ways to end.
// The desktop layer implements it; tests use a fake.
#include <cstdint>
#include <string>

#include "capture/RepaintTarget.h"
#include "gfx/Geometry.h"

namespace capyra {

enum class TOverlayCursor { Cross, SizeAll };

class TOverlayDesk : public TRepaintTarget {
 public:
  // Pointer position in screen coordinates; false when it cannot be read.
  virtual bool ReadPointer(TPoint& screen) = 0;
  // Moves the pointer (screen coordinates) and lets pending window messages run.
  virtual void MovePointer(TPoint screen) = 0;
  // Whether a program may move the pointer at all (a Wayland compositor lets none).
  virtual bool CanMovePointer() = 0;
  // Screen rectangle of the monitor nearest to a screen point; false when unknown.
  virtual bool NearestMonitor(TPoint screen, TRect& monitor) = 0;
  virtual void SetCursorShape(TOverlayCursor cursor) = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // Plays one of the program's sound files; KeepPlaying leaves a sound already playing
  // alone instead of cutting it off.
  virtual void PlaySound(const std::string& name, bool keepPlaying) = 0;
  // Lines the desktop scrolls per wheel notch.
  virtual int32_t WheelScrollLines() = 0;
  // Finishes the overlay with the current selection, or closes it without a capture.
  virtual void Commit() = 0;
  virtual void Cancel() = 0;
};

}  // namespace capyra
