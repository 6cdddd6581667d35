#pragma once
// The framework's controls paint into shared off-screen bitmaps. The paint root (normally
// the form) owns the painting of everything below it: a retained paint list records, per
// control, what is still visible after the opaque controls in front are taken away, and
// the root walks it back to front into one bitmap per paint. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/DIBmp.h"
#include "text/QuickFont.h"
#include "ui/QuickDispMetrics.h"
#include "ui/Region.h"

namespace capyra {

// The paint flag word shared by forms and controls.
constexpr uint32_t pfNoFlicker = 0x1;
constexpr uint32_t pfPerClipRect = 0x2;
constexpr uint32_t pfBitmapOnly = 0x4;
constexpr uint32_t pfTransparent = 0x8;
constexpr uint32_t pfPaintRoot = 0x10;
constexpr uint32_t pfNoSelfPaint = 0x20;
constexpr uint32_t pfRootBackground = 0x40;
constexpr uint32_t pfEraseBackground = 0x80;
constexpr uint32_t pfSolid = 0x200;
constexpr uint32_t pfTouchTarget = 0x400;
constexpr uint32_t pfNoScroll = 0x1000;
constexpr uint32_t pfNoAutoFocus = 0x4000;

class TQuickControl;

enum class TPaintEntryKind : int32_t { Windowless = 0, Windowed = 1, Self = 2, Background = 14 };

struct TPaintEntry {
  TQuickControl* Control = nullptr;
  int32_t OffsetX = 0, OffsetY = 0;  // the control's origin in root coordinates
  TRect Box;                         // visible box, root coordinates
  TRegion Clip;                      // the visible part when it is not exactly Box
  bool HasClip = false;
  TPaintEntryKind Kind = TPaintEntryKind::Windowless;
};

class TQuickPaintList {
 public:
  std::vector<TPaintEntry> Entries;  // front first
  bool Valid = false;
  int32_t SuspendCount = 0;  // raised while children are being aligned
  TRegion RootLeft;          // what is left for the root's own background
};

// What a control paints with: the bitmap of the paint in progress (coordinates are the
// control's own, clipped to its visible part), its metrics and a copy of its flags.
struct TQuickControlCanvasEx {
  TDIB* DIB = nullptr;
  uint32_t PaintFlags = 0;
  const TDispMetrics* Metrics = &DispMetrics(0);
  bool PaintingBackground = false;
};

class TQuickControl {
 public:
  explicit TQuickControl(bool windowed);
  virtual ~TQuickControl();
  TQuickControl(const TQuickControl&) = delete;
  TQuickControl& operator=(const TQuickControl&) = delete;

  // Tree. A control inserted goes on top of its siblings; the parent does not own it.
  TQuickControl* Parent() const { return parent_; }
  void SetParent(TQuickControl* parent);
  const std::vector<TQuickControl*>& Children() const { return children_; }  // bottom first
  void BringToFront();
  bool Windowed() const { return windowed_; }

  // Bounds in the parent's client coordinates.
  const TRect& Bounds() const { return bounds_; }
  void SetBounds(const TRect& r);
  int32_t Width() const { return bounds_.Width(); }
  int32_t Height() const { return bounds_.Height(); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // Shown here and in every ancestor up to the paint root.
  bool Showing() const;

  uint32_t PaintFlags() const { return paintFlags_; }
  void SetPaintFlags(uint32_t flags);
  int32_t ControlAlpha() const { return controlAlpha_; }
  void SetControlAlpha(int32_t alpha);
  bool IsOpaque() const { return !(paintFlags_ & pfTransparent) && controlAlpha_ >= 256; }
  // Mouse hit test: the control takes the mouse (true), or it passes to the parent.
  bool TakesMouse() const { return (paintFlags_ & pfSolid) != 0; }

  // What the control paints, in its own coordinates, and what of it hides what is behind.
  virtual TRect PaintBounds() const { return TRect{0, 0, Width(), Height()}; }
  virtual TRect CoverRect() const { return IsOpaque() ? PaintBounds() : TRect{}; }

  TQuickControl* PaintRoot();
  TPoint OffsetIn(const TQuickControl* ancestor) const;
  TQuickControlCanvasEx& Canvas() { return canvas_; }
  const TDispMetrics& Metrics() const { return *canvas_.Metrics; }
  void SetMetrics(const TDispMetrics* metrics);

  // The control's quick font, made on first use. While ParentFont is on it is a copy of
  // the parent quick control's font and follows its changes; a change of its own ends that.
  TQuickFont& Font();
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool on);
  // Scaling by M / D multiplies the font height (kept within [1, 1000]) of a control with a
  // font of its own; one following its parent gets the parent's scaled font.
  void ScaleFont(int32_t m, int32_t d);

  // The root's list, built when needed.
  TQuickPaintList& PaintList();
  void InvalidatePaintList();
  // Asks for a repaint of the visible part of the control.
  void Invalidate();
  // The same for a part of it (the control's own coordinates).
  void InvalidateRect(const TRect& r);
  // The topmost shown control at a point of this control (its own coordinates) that takes
  // the mouse: a child, this control itself, or none.
  TQuickControl* ControlAt(TPoint p);
  // A root hands its repaint requests (root coordinates) to the window behind it.
  std::function<void(const TRect&)> OnInvalidateRect;

  // Root: paints Area (root coordinates) into a bitmap whose coordinates are the root's.
  void PaintArea(TDIB& bitmap, const TRect& area);

  // Keyboard focus among the framework's controls.
  void SetFocus();
  // This control or one inside it has the focus.
  bool ContainsFocus() const;

 protected:
  // After Visible changed.
  virtual void VisibleChanged() {}
  // After the bounds changed (the children may follow).
  virtual void BoundsChanged(const TRect& /*old*/) {}
  // Draws into Canvas().DIB; the clip rectangle limits what shows.
  virtual void Paint() {}
  virtual void PaintBackground() {}

 private:
  void BuildPaintList(TQuickPaintList& list, TRegion& open, TQuickControl& root);
  void Enter(TQuickPaintList& list, TRegion& open, TQuickControl& root, TQuickControl& c, TPaintEntryKind kind);
  void WalkList(TQuickPaintList& list, TDIB& bitmap, const TRect& area);
  void PaintEntry(const TPaintEntry& e, TDIB& bitmap, const TRect& area, bool direct);
  void PaintEntryRect(const TPaintEntry& e, TDIB& bitmap, const TRect& rect);
  void RemoveChild(TQuickControl* child);
  void FollowParentFont();
  void OwnFontChanged();

  std::unique_ptr<TQuickFont> font_;
  bool parentFont_ = true;
  bool copyingFont_ = false;

  bool windowed_;
  TQuickControl* parent_ = nullptr;
  std::vector<TQuickControl*> children_;
  TRect bounds_;
  bool visible_ = true;
  uint32_t paintFlags_ = 0;
  int32_t controlAlpha_ = 256;
  TQuickControlCanvasEx canvas_;
  std::unique_ptr<TQuickPaintList> paintList_;
};

// The framework control that has the keyboard focus (none when it is elsewhere), and the
// desktop layer's hook that moves the real focus after it.
TQuickControl* FocusedControl();
extern std::function<void(TQuickControl*)> OnFocusedControlChanged;

// A windowless quick control.
class TQuickGraphicControl : public TQuickControl {
 public:
  TQuickGraphicControl() : TQuickControl(false) {}
};

// A windowed quick control (it may hold children).
class TQuickWinControl : public TQuickControl {
 public:
  TQuickWinControl() : TQuickControl(true) {}

  // Files dropped on the control: their full local paths and the drop point in the
  // control's client coordinates. The control accepts drops while this is set.
  std::function<void(TQuickWinControl&, const std::vector<std::string>&, TPoint)> OnDropFiles;
  bool AcceptsFiles() const { return static_cast<bool>(OnDropFiles); }
  // Hands a drop to OnDropFiles; a drop without any file is no drop.
  void DropFiles(const std::vector<std::string>& paths, TPoint at);
};

// The control that takes files dropped at a point of Root (root coordinates): the innermost
// shown windowed control there, or the nearest one holding it, that accepts files; none
// when no control up to the root does. At is set to the point in its client coordinates.
TQuickWinControl* DropTargetAt(TQuickControl& root, TPoint p, TPoint& at);

}  // namespace capyra
