#pragma once
// TThumbForm: the small window that follows a capture. It flies from the captured region
// to a place beside the main window, breathes there (its corners sway and bob, drawn as a
// perspective warp), shrinks under the pointer while the capture is dragged out as a file,
// and fades away with the main window or when the capture is dropped.
#include <cstdint>
#include <memory>

#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"
#include "gfx/Smoother.h"
#include "thumb/ThumbPacing.h"
#include "ui/LayeredForms.h"

namespace capyra {

class TThumbForm;

// What the thumbnail reads of the desktop and asks of the main window.
class TThumbDesk {
 public:
  virtual ~TThumbDesk() = default;
  virtual TPoint PointerPos() const = 0;
  // The drag of the capture as a file is running.
  virtual bool DragRunning() const = 0;
  // The main window's outer bounds and the full bounds of the monitor under its centre.
  virtual TRect MainBounds() const = 0;
  virtual TRect MainMonitor() const = 0;
  // Screen y of the main window's client point (0, client height div 2).
  virtual int32_t MainClientMiddleY() const = 0;
  virtual bool MainVisible() const = 0;
  // The main window is the active window (the user works in this program).
  virtual bool MainActive() const = 0;
  // The screen saver covers the screen.
  virtual bool ScreenSaverOn() const = 0;
  virtual void RaiseMain() = 0;
  // Drags the capture out as a file and returns when the drop or the cancel is over; the
  // main window is out of the way meanwhile and back in front afterwards.
  virtual void DragOut() = 0;
  // Whether the main window still calls this thumbnail its current one; Forget clears
  // that reference when it points to this one.
  virtual bool IsCurrentThumb(const TThumbForm* thumb) const = 0;
  virtual void ForgetThumb(const TThumbForm* thumb) = 0;
};

enum class TThumbButton { Left, Right, Middle };

// Where the thumbnail's centre rests beside the main window: on the side with more room,
// kept HalfWidth + 48 and HalfHeight + 40 pixels inside the monitor.
TPointF ThumbRestingCentre(const TRect& main, const TRect& monitor, int32_t clientMiddleY, double halfWidth,
                           double halfHeight);

// A press turns into a drag once the pointer has moved more than 8 pixels along an axis.
bool PassesDragThreshold(TPoint press, TPoint now);

// One corner P of the thumbnail swayed about the centre C at time T (ms); A turns the whole
// thumbnail, B bobs and widens or narrows its edge. Single precision, like the drawing.
TPointF Wobble(TPointF p, TPointF c, double t, double a, double b);

class TThumbForm : public TLayeredFormEx {
 public:
  // Takes Image over (Image becomes empty); the flight starts with the centre at Start.
  TThumbForm(TThumbDesk& desk, std::unique_ptr<TDIB>& image, TPointF start);
  ~TThumbForm() override;

  // The user can neither move nor size the thumbnail.
  int32_t HitZone(int32_t, int32_t) const override { return 0; }

  // One frame of the shared clock that carried Skipped ticks besides its own.
  void Tick(int32_t skipped, int32_t intervalMs);
  // Subscribes and unsubscribes Tick on the shared clock as the window shows and hides.
  void FormShow();
  void FormHide();
  // Frames come again after a rest (the main window became active, the pointer came over
  // the thumbnail, the screen saver went off, an animation is to run); the breathing goes
  // on from where it stopped.
  void Wake();
  // No frames come while nobody looks at the thumbnail.
  bool Resting() const { return resting_; }
  // Whether closing frees the window (it is no longer the current thumbnail) or hides it.
  bool FormCloseFrees() const;
  // Mouse input in client coordinates.
  void FormMouseDown(TThumbButton button, TPoint p);
  void FormMouseMove(TPoint p);
  void FormMouseUp();
  void FormPaint(TDIB& buffer);

  bool Pressed() const { return pressed_; }
  const TDIB* FullImage() const { return fullImage_.get(); }
  const TDIB* QuarterImage() const { return quarterImage_.get(); }
  double Scale = 0.5;
  double HalfWidth = 0, HalfHeight = 0;
  double Elapsed = 0;
  int32_t LastSkipped = 0;
  double TargetX = 0, TargetY = 0;
  TPointF Corners[4]{};
  TPointF LocalCorners[4]{};

 private:
  static void TickProc(void* self);
  void MakeQuarterImage();
  bool PointerInside() const;

  TThumbDesk& desk_;
  std::unique_ptr<TDIB> fullImage_;
  std::unique_ptr<TDIB> quarterImage_;
  TPointF fullQuad_[4]{};
  TPointF quarterQuad_[4]{};
  SmoothingFilter smoothXFilter_, smoothYFilter_;
  SmoothingState smoothX_, smoothY_;
  TRestPacer pacer_;
  TRect restWindow_{};  // the window's place while resting; empty while moving
  TRect drawnBox_{};    // the bounding box of the last drawn picture (screen)
  bool restingPose_ = false;  // the last drawn frame was at rest
  bool resting_ = false;  // unsubscribed from the clock until woken
  bool pressed_ = false;
  TPoint pressPoint_{};
  // Cleared when the form is destroyed: a step that may close and free it checks it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace capyra
