#pragma once
// TCustomWPForm: the rules of the framework's forms, apart from any window system — the
// program-drawn border and its hit testing, size limits, sizing steps and snapping, the
// collapsed caption-only state, keeping the form reachable, and the click policy. The
// form is the paint root of its controls. The desktop layer applies the results.
#include <cstdint>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/QuickControls.h"

namespace capyra {

// TWPControlOptions, one bit each.
constexpr uint16_t wpPlainBackground = 1 << 0;
constexpr uint16_t wpNoFlickerSizing = 1 << 1;
constexpr uint16_t wpWheelOnCapture = 1 << 2;
constexpr uint16_t wpSnapChildren = 1 << 3;
constexpr uint16_t wpNoBorderAnimOnShow = 1 << 4;
constexpr uint16_t wpNoFocusAnim = 1 << 5;
constexpr uint16_t wpNoGlass = 1 << 6;
constexpr uint16_t wpNoBlur = 1 << 7;
constexpr uint16_t wpNoMaximizedBorder = 1 << 8;
constexpr uint16_t wpSnapHResize = 1 << 9;
constexpr uint16_t wpSnapVResize = 1 << 10;
constexpr uint16_t wpMovable = 1 << 11;
constexpr uint16_t wpNoMoveFromClient = 1 << 12;

// What a point of the window is, and which edges a sizing drag moves. The sizing edges use
// one numbering with the layered form's zones: 1 left, 2 right, 3 top, 4 top-left,
// 5 top-right, 6 bottom, 7 bottom-left, 8 bottom-right.
enum class THit : int32_t {
  Transparent = -1, Nowhere = 0, Client = 1, Left = 10, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight
};
enum class TSizingEdge : int32_t { None = 0, Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

bool MovesLeft(TSizingEdge e);
bool MovesRight(TSizingEdge e);
bool MovesTop(TSizingEdge e);
bool MovesBottom(TSizingEdge e);

// Window style bits the click policy decides.
struct TWindowStyle {
  bool ToolWindow = false;        // no task-bar entry
  bool TransparentInput = false;  // clicks fall through to the windows below
  bool Layered = false;           // per-pixel alpha
  bool ClipChildren = false;
  friend bool operator==(const TWindowStyle&, const TWindowStyle&) = default;
};

// Everything a sizing step looks at besides the form itself.
struct TSizingContext {
  bool SnapOn = true;
  bool AltHeld = false;
  int32_t SnapDistance = 8;
  TRect WorkArea;                  // parent client area or monitor work area
  std::vector<TRect> OtherForms;   // visible snapping siblings, not maximized
};

// Desktop bounds used to keep top-level forms reachable: the union of the monitors' work
// areas, taken once when the framework starts.
extern TRect DesktopWorkArea;

enum class TWindowState { Normal, Minimized, Maximized };

// A window position about to be applied: the window's rectangle (border included) and the
// parts the request leaves unchanged.
struct TWindowPos {
  TRect Rect;
  bool NoMove = false;
  bool NoSize = false;
  friend bool operator==(const TWindowPos&, const TWindowPos&) = default;
};

// The result of a sizing step: the window rectangle, and whether the parent's window
// updates are to be held until the size settles.
struct TSizingResult {
  TRect Rect;
  bool LockParentUpdates = false;
};

// What a framework form asks of its real window.
class TFormWindowHost {
 public:
  virtual ~TFormWindowHost() = default;
  // The form's client rectangle changed from inside (a panel's snapping): the window follows.
  virtual void PlaceWindow(const TRect& client) = 0;
  // The border in force changed: the frame is laid out and drawn again.
  virtual void FrameChanged() = 0;
  // The window under the form's window stops redrawing until the form's new place has
  // settled, then redraws once.
  virtual void HoldParentUpdates() = 0;
};

// How close a touch contact comes to a target: 0 when its point lies inside, rising with
// the distance while the contact's area still reaches the target, kFarthestProximity when
// it does not. Adjusted is the point moved into the target.
constexpr int32_t kFarthestProximity = 4095;
struct TProximity {
  int32_t Score = kFarthestProximity;
  TPoint Adjusted{};
};
TProximity EvaluateProximity(const TRect& target, TPoint point, const TRect& contact);

// The best target of a touch on a form: a sizing strip of its border, its whole client area,
// or a child control.
struct TTouchHit {
  TProximity Proximity;
  THit Zone = THit::Nowhere;       // a border strip, or Client
  TQuickControl* Control = nullptr;  // the child control, when one is the target
};

class TCustomWPForm;
// The framework form shown or deactivated last; none when it went away.
extern TCustomWPForm* LastActiveWPForm;
// The nearest framework form holding Control (not Control itself).
TCustomWPForm* ParentForm(const TQuickControl* control);

// Bounds() of a form is its client rectangle in the parent's client coordinates (screen
// coordinates for a top-level form); the window is that grown by NCBorder().
class TCustomWPForm : public TQuickWinControl {
 public:
  TCustomWPForm();
  ~TCustomWPForm() override;

  uint16_t Options = wpPlainBackground | wpMovable;
  bool NoActivate = false;
  bool Parented = false;  // placed inside another control
  bool AlignedInParent = false;  // laid out by its parent's alignment: no sizing zones

  const TRect& WindowBorder() const { return windowBorder_; }
  void SetWindowBorder(const TRect& b);
  bool BorderShown() const { return borderShown_; }
  void SetBorderShown(bool on);
  // The border in force.
  TRect NCBorder() const { return borderShown_ ? windowBorder_ : TRect{}; }

  const TRect& MinMax() const { return minMax_; }
  // Caps the maximum at 8192 and makes (Left, Top) the collapsed size too.
  void SetMinMax(const TRect& r);
  // The same field written without the side effects.
  void SetDirectMinMax(const TRect& r) { minMax_ = r; }
  bool HasSizeLimits() const { return !(minMax_.Left == minMax_.Right && minMax_.Top == minMax_.Bottom); }
  TPoint SizingSnap{1, 1};
  TPoint CaptionSize{0, 0};
  // Screen snapping: edges dragged near other forms and the work area jump to them.
  bool ScreenSnap = true;
  int32_t SnapDistance = 8;
  // Sizing zones exist in an axis whose limits differ.
  bool SizableX() const { return minMax_.Left != minMax_.Right; }
  bool SizableY() const { return minMax_.Top != minMax_.Bottom; }

  // Border hit test; (x, y) in window coordinates, W x H the window size.
  THit HitTest(int32_t x, int32_t y, int32_t w, int32_t h) const;
  // Minimum and maximum window sizes (border included).
  TPoint MinTrackSize() const;
  TPoint MaxTrackSize() const;
  // Applies limits, snapping and sizing steps to a proposed window rectangle while Edge is
  // dragged; the opposite edges stay.
  TRect Sizing(TRect proposed, TSizingEdge edge, const TSizingContext& ctx) const;

  // The collapsed caption-only state. ClientSize is the form's current client size.
  TPoint ClientSize{0, 0};
  bool Captionized() const;
  void SetCaptionized(bool on);
  void UpdateNormalSize();
  bool Maximized = false;

  // Keeps a top-level (or parented) form reachable; (x, y) is its new top-left corner.
  virtual TPoint ClampPosition(int32_t x, int32_t y, int32_t width, int32_t height,
                               const TRect& parentClient = TRect{}) const;

  // Scales the limits, the border, the collapsed size, the snap distance and the font by
  // M / D (integer arithmetic); the window keeps its top-left corner.
  void ScaleBy(int32_t m, int32_t d);

  virtual bool IsHitTestable() const { return (PaintFlags() & pfSolid) != 0; }
  virtual TWindowStyle ExStyle() const;

  // The window is about to take Pos: unchanged parts filled in, kept reachable, the border
  // hidden while minimised or maximised (a maximised window takes MaximizedArea: the work
  // area of its monitor, or its parent's client area); parts that change lose their
  // unchanged flag.
  TWindowPos WindowPosChanging(TWindowPos pos, const TRect& current, TWindowState state,
                               const TRect& maximizedArea, const TRect& parentClient = TRect{});
  // A sizing drag proposes Proposed for the window now at Current.
  TSizingResult SizingRequest(const TRect& proposed, TSizingEdge edge, const TSizingContext& ctx,
                              const TRect& current) const;
  // Whether the parent's window updates are held while the form's window goes from From to
  // To: with wpNoFlickerSizing, whenever it moves or changes size. Sizing from the frame and
  // a panel's snapping both ask this.
  bool HoldsParentUpdates(const TRect& from, const TRect& to) const;
  // The window rectangle around a client rectangle, and back.
  TRect WindowRectOf(const TRect& client) const;
  TRect ClientRectOf(const TRect& window) const;

  // The target of a touch at Point with the contact area Contact, both in window
  // coordinates (W x H the window): the sizing strips of the border of a sizable,
  // bordered form that is not maximised, or its whole client area when the form is
  // Solid and a touch target; then every shown child control that takes touch.
  TTouchHit TouchHitTest(TPoint point, const TRect& contact, int32_t w, int32_t h) const;

  // Remembers the form as the last active one while it is shown.
  void NoteActive();
  // The control of this form that has or last had the focus.
  TQuickControl* ActiveControl = nullptr;
  TFormWindowHost* FormHost = nullptr;

 protected:
  void BoundsChanged(const TRect& old) override;

 private:
  TRect windowBorder_{};
  bool borderShown_ = true;
  TRect minMax_{0, 0, 8192, 8192};
  TPoint normalSize_{0, 0};
};

}  // namespace capyra
