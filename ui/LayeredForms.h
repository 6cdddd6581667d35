#pragma once
// TLayeredForm: a window whose whole picture is a 32-bit premultiplied buffer handed to
// the desktop with per-pixel alpha; only the dirty rectangle is pushed. TLayeredFormEx
// animates its visibility: blurred, shrunk or tilted and faded on the way out, the same in
// reverse on the way in. The window itself lives in the desktop layer behind a host.
#include <cstdint>
#include <functional>
#include <memory>

#include "gfx/DIBmp.h"
#include "ui/WPForm.h"

namespace capyra {

// One push of the buffer to the screen.
struct TLayeredPush {
  TPoint Position;       // window's top-left corner, screen coordinates
  TPoint Size;           // buffer size
  const TDIB* Buffer = nullptr;
  int32_t ConstAlpha = 255;  // constant opacity on top of the per-pixel alpha
  bool PerPixelAlpha = true;
  bool Opaque = false;       // a buffer without alpha shown at full opacity
  TRect Dirty;               // buffer coordinates
};

// What a layered form asks of its window.
class TLayeredWindowHost {
 public:
  virtual ~TLayeredWindowHost() = default;
  virtual bool HasWindow() const = 0;
  virtual bool IsVisible() const = 0;
  // Shows or hides the window at once.
  virtual void SetVisible(bool visible) = 0;
  // A repaint is wanted soon (the form then calls HandlePaint).
  virtual void RequestPaint() = 0;
  virtual void Push(const TLayeredPush& push) = 0;
  // Alpha 256 or more: an ordinary opaque window at this rectangle showing the buffer.
  virtual void MoveOpaque(const TRect& window) = 0;
  virtual void DrawOpaque(const TDIB& buffer) = 0;
  virtual void ApplyStyle(const TWindowStyle& style) = 0;
  // The part of the window (buffer coordinates) that takes the pointer while the window
  // takes it at all; empty: all of it.
  virtual void SetInputArea(const TRect&) {}
  // The normal close path: the form's close handler decides between hiding and freeing.
  virtual void Close() = 0;
};

// Zones of HitZone: 0 none, 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom,
// 7 bottom-left, 8 bottom-right, -2 move.
constexpr int32_t kZoneMove = -2;

class TLayeredForm : public TCustomWPForm {
 public:
  TLayeredForm();
  ~TLayeredForm() override;

  void SetHost(TLayeredWindowHost* host);
  TLayeredWindowHost* Host() const { return host_; }

  const TRect& ContentRect() const { return contentRect_; }
  // Stores the rectangle (at least 1 x 1), resizes the buffer when its size changes and
  // marks everything for repaint; Immediate with AutoUpdate paints and pushes at once.
  void SetContentRect(TRect r, bool immediate);
  TRect OuterMargins{};
  TDIBmp& Buffer() { return buffer_; }
  const TRect& DirtyRect() const { return dirtyRect_; }
  void ClearDirty() { dirtyRect_ = TRect{}; }
  // 0..255; 256 or more makes it an ordinary opaque window.
  int32_t Alpha() const { return alpha_; }
  void SetAlpha(int32_t a);
  int32_t AlphaScale = 256;
  bool AutoUpdate = true;
  TRect HitInset{};
  std::function<void(TLayeredForm&)> OnResizing;
  // Draws the form's picture into the buffer (after its controls).
  std::function<void(TLayeredForm&, TDIB&)> OnPaint;
  // Snapping and the work area used while the form is sized by dragging.
  TSizingContext SizingContext{false, false, 8, TRect{}, {}};

  // Repaints the whole buffer and pushes it.
  void UpdateNow();
  // Repaints and pushes only Area of the buffer (buffer coordinates): the rest of the
  // picture on the screen stays as it is.
  void UpdateArea(const TRect& area);
  // The paint (OnPaint) writes every pixel of the dirty part itself, transparent where it
  // draws nothing, so the buffer is not cleared before it.
  bool PaintCoversDirty = false;
  // Adds the whole buffer to the dirty rectangle and asks for a paint.
  void InvalidateForm();
  // The window's paint request: repaints and pushes the dirty part.
  void HandlePaint();
  void PushToScreen();
  // The window moved or resized (bounds of the whole window, screen coordinates).
  void WindowPosChanged(const TRect& bounds);
  // The window is about to move while hidden: nothing stale may be pushed later.
  void WindowPosChanging();

  // Screen point over the window: client inside ContentRect, else transparent.
  THit NCHitTest(TPoint screen) const;
  virtual int32_t HitZone(int32_t x, int32_t y) const;
  // Mouse handling of moving and sizing; points in buffer coordinates.
  void MouseDown(TPoint p);
  void MouseMove(TPoint p, bool shift, bool alt);
  void MouseUp();
  int32_t DragZone() const { return dragZone_; }
  int32_t CursorZone() const { return cursorZone_; }

  TPoint ClampPosition(int32_t x, int32_t y, int32_t width, int32_t height,
                       const TRect& parentClient = TRect{}) const override;
  TWindowStyle ExStyle() const override;
  void ApplyExStyle();
  virtual bool IsShown() const { return host_ && host_->IsVisible(); }

 protected:
  // Paints the dirty part of the buffer: clears it, paints the controls, then OnPaint.
  virtual void PaintBuffer();
  void Paint() override;
  void AddDirty(const TRect& r);
  TLayeredWindowHost* host_ = nullptr;

 private:
  // Gives the buffer a new size, keeping its pixel memory when it is large enough.
  void ResizeBuffer(int32_t width, int32_t height);

  TRect contentRect_{32, 32, 64, 64};
  TDIBmp buffer_;
  // The memory under the buffer. It only grows, with some room: a form whose size changes
  // every frame (the breathing thumbnail) must not map and fault in fresh pages each time.
  std::shared_ptr<struct TBufferBlock> bufferBlock_;
  TRect dirtyRect_{};
  int32_t alpha_ = 255;
  int32_t dragZone_ = 0, cursorZone_ = 0;
  TPoint anchor_{};
};

class TLayeredFormEx : public TLayeredForm {
 public:
  ~TLayeredFormEx() override;

  double Progress = 0;
  double Rate = 0;
  double Speed = 1;
  uint8_t AnimStyle = 1;
  TPointF ZoomOrigin{};
  bool ExternalClock = false;
  bool Animating() const { return animating_; }

  // Shown or on the way in (a hide in progress counts as hidden from its first moment).
  bool Visible_Anim() const { return Rate < 0 || (Progress == 0 && !animating_); }
  void SetVisible_Anim(bool v);
  void AdvanceAnimation(double ms);
  bool IsHitTestable() const override;

 protected:
  void PaintBuffer() override;

 private:
  static void OwnStep(void* self);
  bool animating_ = false;
};

}  // namespace capyra
