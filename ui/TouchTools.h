#pragma once
// Touch support: what digitiser the machine has, and TTouchEngine, which turns the touch
// inputs delivered to a framework window into tracked contacts grouped by the control
// under each finger. Main thread only.
#include <cstdint>
#include <vector>

#include "gfx/Geometry.h"

namespace capyra {

// Flags of one touch input.
constexpr uint32_t kTouchMove = 0x1;
constexpr uint32_t kTouchDown = 0x2;
constexpr uint32_t kTouchUp = 0x4;
constexpr uint32_t kTouchInRange = 0x8;
constexpr uint32_t kTouchPrimary = 0x10;
// Bookkeeping bits of a contact record.
constexpr uint32_t kContactFreeNotify = 1u << 29;
constexpr uint32_t kContactSeen = 1u << 30;
constexpr uint32_t kContactChanged = 1u << 31;

// Digitiser kinds: none, pen or tablet only, integrated touch screen.
enum class TDigitizerKind : int32_t { None = 0, Pen = 1, Touch = 2 };

struct TInputDeviceInfo {
  bool TouchScreen = false;
  bool PenOrPad = false;
  int32_t MaxContacts = 0;
};

struct TTouchCaps {
  TDigitizerKind Kind = TDigitizerKind::None;
  int32_t MaxContacts = 0;
};

// Touch screen wins over pens and pads; a touch screen without a reported count takes 2.
TTouchCaps DetectTouchCaps(const std::vector<TInputDeviceInfo>& devices);

class TTouchEngine;

// A control that takes touch contacts.
class TTouchControl {
 public:
  virtual ~TTouchControl() = default;
  // Screen point (logical pixels) to the control's client coordinates.
  virtual TPoint ScreenToClient(TPoint screen) const = 0;
  // Some of the control's contacts changed; Engine.Contact(0 .. Count - 1) are its records.
  virtual void TouchChanged(TTouchEngine& engine) = 0;
};

// The window that received the touch inputs.
class TTouchSurface {
 public:
  virtual ~TTouchSurface() = default;
  // Physical screen pixels to logical ones.
  virtual TPoint PhysicalToLogical(TPoint physical) const = 0;
  // The enabled control under a logical screen point that accepts touch, or none.
  virtual TTouchControl* ControlAt(TPoint screen) const = 0;
};

// One touch input: positions and contact sizes in hundredths of a physical pixel.
struct TTouchInput {
  int64_t Id = 0;
  uint32_t Flags = 0;
  int32_t X = 0, Y = 0;
  uint32_t Time = 0;
  bool SizeValid = false;
  int32_t Width = 0, Height = 0;
};

struct TTouchContact {
  TTouchControl* Control = nullptr;
  uint32_t Time = 0;
  int64_t Id = 0;
  uint32_t Flags = 0;
  float X = 0, Y = 0;           // client coordinates of Control, sub-pixel part kept
  float Width = -1, Height = -1;  // -1 when unknown
};

class TTouchEngine {
 public:
  // The inputs of one touch message for the window Surface.
  void HandleTouch(TTouchSurface& surface, const std::vector<TTouchInput>& inputs);
  // A control is going away: its records lose it, and the engine forgets it.
  void ControlDestroyed(TTouchControl* control);

  // While a control's handler runs: its records.
  int32_t Count() const { return count_; }
  TTouchContact* GetTouchContact(int32_t index);
  TTouchContact& Contact(int32_t index) { return *GetTouchContact(index); }

  TTouchSurface* LatestSurface() const { return latest_; }
  const std::vector<TTouchContact>& Records() const { return records_; }

 private:
  int32_t Find(int64_t id) const;
  void Flush();

  TTouchSurface* latest_ = nullptr;
  std::vector<TTouchContact> records_;
  int32_t first_ = 0, count_ = 0;
};

}  // namespace capyra
