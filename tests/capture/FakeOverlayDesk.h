#pragma once
// A desktop for the overlay's input handlers: a settable pointer and monitors, and a
// record of everything the handlers asked for.
#include <functional>
#include <string>
#include <vector>

#include "capture/Monitors.h"
#include "capture/OverlayDesk.h"

namespace capyra {

class TFakeOverlayDesk : public TOverlayDesk {
 public:
  bool ReadPointer(TPoint& screen) override {
    if (whileReadingPointer) whileReadingPointer();
    if (!pointerReadable) return false;
    screen = pointer;
    return true;
  }
  void MovePointer(TPoint screen) override {
    pointer = screen;
    pointerMoves.push_back(screen);
  }
  bool CanMovePointer() override { return pointerMovable; }
  bool NearestMonitor(TPoint screen, TRect& monitor) override {
    return capyra::NearestMonitor(monitors, screen, monitor);
  }
  void SetCursorShape(TOverlayCursor c) override { cursors.push_back(c); }
  void SetClipboardText(const std::string& text) override { clipboard.push_back(text); }
  void PlaySound(const std::string& name, bool keepPlaying) override {
    sounds.push_back(keepPlaying ? name + " (kept)" : name);
  }
  int32_t WheelScrollLines() override { return wheelLines; }
  void Commit() override { ++commits; }
  void Cancel() override { ++cancels; }
  void Invalidate(const TRect& r) override { rects.push_back(r); }
  void InvalidateAll() override { ++wholeRepaints; }

  TPoint pointer;
  bool pointerMovable = true;
  // Runs inside ReadPointer: stands for the worker ticking while the main thread works.
  std::function<void()> whileReadingPointer;
  bool pointerReadable = true;
  std::vector<TRect> monitors;
  std::vector<TPoint> pointerMoves;
  std::vector<TOverlayCursor> cursors;
  std::vector<std::string> clipboard;
  std::vector<std::string> sounds;
  int32_t wheelLines = 3;
  int commits = 0, cancels = 0, wholeRepaints = 0;
  std::vector<TRect> rects;
};

}  // namespace capyra
