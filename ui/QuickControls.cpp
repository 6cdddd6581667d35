/*
 * Keeps a tree of quick controls and paints it. Each paint root builds a cached list of entries in
 * front-to-back order, each clipped to whatever part of the root's area the opaque controls in
 * front of it left open. Painting walks that list back to front into a bitmap. Windowed children
 * keep their own sub-lists in root coordinates, windowless children and the control itself get
 * direct entries, and a background entry fills what stays open. Changes to bounds, visibility,
 * order, alpha or flags invalidate the root's list and report root-coordinate areas through
 * OnInvalidateRect. Focus, parent fonts and metrics, and file drop targets are handled here too.
 */
#include "ui/QuickControls.h"

#include <algorithm>

#include "gfx/ScratchPool.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {

TQuickControl::TQuickControl(bool windowed) : windowed_(windowed) {
  paintFlags_ = windowed ? pfSolid : (pfSolid | pfTouchTarget);
  canvas_.PaintFlags = paintFlags_;
}

namespace {
// There is one focused control for the whole process. The destructor clears it.
TQuickControl* focused = nullptr;
}  // namespace

std::function<void(TQuickControl*)> OnFocusedControlChanged;

TQuickControl* FocusedControl() { return focused; }

void TQuickControl::SetFocus() {
  if (focused == this) return;
  focused = this;
  if (OnFocusedControlChanged) OnFocusedControlChanged(this);
}

// True when this control is the focused control or one of its ancestors.
bool TQuickControl::ContainsFocus() const {
  for (const TQuickControl* c = focused; c; c = c->parent_)
    if (c == this) return true;
  return false;
}

TQuickControl::~TQuickControl() {
  // A control going away cannot keep the focus.
  if (focused == this) focused = nullptr;
  // Children are only detached here, not destroyed.
  for (TQuickControl* c : children_) c->parent_ = nullptr;
  children_.clear();
  if (parent_) parent_->RemoveChild(this);
}

void TQuickControl::RemoveChild(TQuickControl* child) {
  // Invalidated while still attached, because InvalidateRect needs the parent chain to find the
  // root.
  if (child->visible_) child->Invalidate();
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
  child->parent_ = nullptr;
  InvalidatePaintList();
}

void TQuickControl::SetParent(TQuickControl* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  if (!parent) return;
  // Appended last, so the new child is topmost for ControlAt and the paint list.
  parent->children_.push_back(this);
  SetMetrics(parent->canvas_.Metrics);
  FollowParentFont();
  InvalidatePaintList();
  Invalidate();
}

TQuickFont& TQuickControl::Font() {
  if (!font_) {
    font_ = std::make_unique<TQuickFont>();
    // Lazily made. Later edits arrive in OwnFontChanged.
    font_->OnChange = [this](TQuickFont&) { OwnFontChanged(); };
    FollowParentFont();
  }
  return *font_;
}

void TQuickControl::SetParentFont(bool on) {
  if (on == parentFont_) return;
  parentFont_ = on;
  FollowParentFont();
}

void TQuickControl::ScaleFont(int32_t m, int32_t d) {
  // A control following its parent takes the parent's scaled font instead: scaling it as
  // well would apply the factor twice.
  if (m <= 0 || d <= 0 || m == d || !font_ || (parentFont_ && parent_)) return;
  // Example: m=3, d=2 and a height of 12 give 18.
  font_->SetHeight(font_->Height() * static_cast<float>(m) / static_cast<float>(d));
}

// Copies the parent's font when following it; a font not made yet is copied when made.
void TQuickControl::FollowParentFont() {
  if (!parentFont_ || !font_ || !parent_) return;
  const TQuickFont& source = parent_->Font();  // may make the parent's, which copies into ours
  // Copying fires OnChange. Without this flag, OwnFontChanged would treat the copy as a user edit
  // and stop following the parent. The outer value is restored for nested copies.
  const bool outer = copyingFont_;
  copyingFont_ = true;
  font_->AssignFont(source, true);
  copyingFont_ = outer;
}

void TQuickControl::OwnFontChanged() {
  // A change that is not a copy means the font was set directly, so following the parent ends.
  if (!copyingFont_) parentFont_ = false;
  for (TQuickControl* c : children_) c->FollowParentFont();
  Invalidate();
}

void TQuickControl::SetMetrics(const TDispMetrics* metrics) {
  canvas_.Metrics = metrics;
  for (TQuickControl* c : children_) c->SetMetrics(metrics);
}

void TQuickControl::BringToFront() {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  s.push_back(this);
  InvalidatePaintList();
  Invalidate();
}

void TQuickControl::SetBounds(const TRect& r) {
  if (r == bounds_) return;
  Invalidate();
  const TRect old = bounds_;
  bounds_ = r;
  BoundsChanged(old);
  InvalidatePaintList();
  Invalidate();
}

void TQuickControl::SetVisible(bool v) {
  if (v == visible_) return;
  if (!v) Invalidate();
  visible_ = v;
  InvalidatePaintList();
  if (v) Invalidate();
  VisibleChanged();
}

bool TQuickControl::Showing() const {
  // Stops at the first paint root. A hidden control on the way means not shown, and no root at all
  // counts as shown.
  for (const TQuickControl* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
    if (c->paintFlags_ & pfPaintRoot) return true;
  }
  return true;
}

void TQuickControl::SetPaintFlags(uint32_t flags) {
  if (flags == paintFlags_) return;
  // The list is rebuilt only when IsOpaque's answer changes.
  const bool opaqueBefore = IsOpaque();
  paintFlags_ = flags;
  canvas_.PaintFlags = flags;
  if (opaqueBefore != IsOpaque()) InvalidatePaintList();
}

void TQuickControl::SetControlAlpha(int32_t alpha) {
  if (alpha == controlAlpha_) return;
  // Crossing 256 changes whether the control hides what lies behind it; crossing 0 changes whether
  // it paints at all. For example, 255 to 256 crosses, while 200 to 100 only repaints.
  const bool crosses = (alpha >= 256) != (controlAlpha_ >= 256) || (alpha <= 0) != (controlAlpha_ <= 0);
  // Fading out: the area it covered must be repainted before the list forgets it.
  if (crosses) Invalidate();
  controlAlpha_ = alpha;
  if (crosses) InvalidatePaintList();
  Invalidate();
}

TQuickControl* TQuickControl::PaintRoot() {
  TQuickControl* c = this;
  while (c && !(c->paintFlags_ & pfPaintRoot)) c = c->parent_;
  return c;
}

TPoint TQuickControl::OffsetIn(const TQuickControl* ancestor) const {
  TPoint p;
  // Sums the offsets up to, but not including, the ancestor. An ancestor that is not on the chain
  // sums to the top.
  for (const TQuickControl* c = this; c && c != ancestor; c = c->parent_) {
    p.X += c->bounds_.Left;
    p.Y += c->bounds_.Top;
  }
  return p;
}

TQuickPaintList& TQuickControl::PaintList() {
  if (!paintList_) paintList_ = std::make_unique<TQuickPaintList>();
  // Only a paint root rebuilds, and only while its list is invalid and not suspended. RootLeft
  // keeps the area no entry covered.
  if (!paintList_->Valid && paintList_->SuspendCount == 0 && (paintFlags_ & pfPaintRoot)) {
    TRegion open(PaintBounds());
    BuildPaintList(*paintList_, open, *this);
    paintList_->RootLeft = open;
  }
  return *paintList_;
}

void TQuickControl::InvalidatePaintList() {
  if (TQuickControl* root = PaintRoot())
    if (root->paintList_) root->paintList_->Valid = false;
}

void TQuickControl::Invalidate() { InvalidateRect(PaintBounds()); }

void TQuickControl::InvalidateRect(const TRect& r) {
  TQuickControl* root = PaintRoot();
  // Nothing is reported without a root, a handler, or when some ancestor is hidden.
  if (!root || !root->OnInvalidateRect || !Showing()) return;
  const TPoint o = OffsetIn(root);
  const TRect area = Offset(Intersect(r, PaintBounds()), o.X, o.Y);
  if (area.IsEmpty()) return;
  if (root->paintList_ && root->paintList_->Valid) {
    // Only what the list says is visible; a covered control repaints nothing.
    for (const TPaintEntry& e : root->paintList_->Entries) {
      // Only this control's own entries in the root's list are reported, so only the unhidden
      // parts of it are repainted.
      if (e.Control != this || e.Kind == TPaintEntryKind::Background) continue;
      if (!e.HasClip) {
        const TRect part = Intersect(e.Box, area);
        if (!part.IsEmpty()) root->OnInvalidateRect(part);
      } else {
        const TRegion part = e.Clip.Intersected(area);
        for (const TRect& r : part.Rects()) root->OnInvalidateRect(r);
      }
    }
    return;
  }
  const TRect visible = Intersect(area, root->PaintBounds());
  if (!visible.IsEmpty()) root->OnInvalidateRect(visible);
}

TQuickControl* TQuickControl::ControlAt(TPoint p) {
  // p is in this control's coordinates. Children are tried topmost first, and a hidden control
  // takes nothing, children included.
  if (!visible_ || !TRect{0, 0, Width(), Height()}.Contains(p.X, p.Y)) return nullptr;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    TQuickControl* c = *it;
    if (TQuickControl* hit = c->ControlAt(TPoint{p.X - c->bounds_.Left, p.Y - c->bounds_.Top})) return hit;
  }
  return TakesMouse() ? this : nullptr;
}

void TQuickControl::BuildPaintList(TQuickPaintList& list, TRegion& open, TQuickControl& root) {
  list.Entries.clear();
  list.Valid = true;
  // A hidden control clears its windowed children's lists, so that no stale entries are walked
  // later.
  if (!visible_) {
    for (TQuickControl* c : children_)
      if (c->windowed_ && !(c->paintFlags_ & pfPaintRoot) && c->paintList_) c->paintList_->Entries.clear();
    return;
  }
  // Walked topmost first, so each entry's clip excludes what was entered before it. Windowed
  // children are entered ahead of, and therefore in front of, all windowless siblings.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    TQuickControl* c = *it;
    if (!c->windowed_ || !c->visible_) continue;
    if (c->paintFlags_ & pfPaintRoot) {
      // A root of its own paints itself; here it only hides what lies behind it.
      const TPoint o = c->OffsetIn(&root);
      open.Subtract(Offset(TRect{0, 0, c->Width(), c->Height()}, o.X, o.Y));
      continue;
    }
    Enter(list, open, root, *c, TPaintEntryKind::Windowed);
    if (!c->paintList_) c->paintList_ = std::make_unique<TQuickPaintList>();
    if (c->controlAlpha_ < 256) {
      // A see-through child hides nothing: it takes part with a copy.
      TRegion copy = open;
      c->BuildPaintList(*c->paintList_, copy, root);
    } else {
      // An opaque child shares open, so what its content covers is hidden from everything behind
      // it.
      c->BuildPaintList(*c->paintList_, open, root);
    }
  }
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    TQuickControl* c = *it;
    if (c->windowed_ || !c->visible_ || (c->paintFlags_ & pfNoSelfPaint)) continue;
    Enter(list, open, root, *c, TPaintEntryKind::Windowless);
  }
  if (!(paintFlags_ & pfNoSelfPaint)) Enter(list, open, root, *this, TPaintEntryKind::Self);
  // The background sits behind everything and fills what the opaque controls left open.
  if (canvas_.PaintFlags & pfRootBackground) Enter(list, open, root, *this, TPaintEntryKind::Background);
}

void TQuickControl::Enter(TQuickPaintList& list, TRegion& open, TQuickControl& root, TQuickControl& c,
                          TPaintEntryKind kind) {
  const TPoint o = c.OffsetIn(&root);
  // box is the control's paint bounds in root coordinates, cut to the open area's bounds. A
  // control lying entirely in covered parts gets no entry.
  const TRect box = Intersect(Offset(c.PaintBounds(), o.X, o.Y), open.Bounds());
  if (box.IsEmpty() || !open.Intersects(box)) return;
  TPaintEntry e;
  e.Control = &c;
  e.OffsetX = o.X;
  e.OffsetY = o.Y;
  e.Box = box;
  e.Kind = kind;
  e.Clip = open.Intersected(box);
  // When the open part is exactly the box, the clip is dropped and Box alone is used.
  e.HasClip = !e.Clip.IsRect(box);
  if (!e.HasClip) e.Clip = TRegion();
  list.Entries.push_back(std::move(e));
  if (kind == TPaintEntryKind::Windowless || kind == TPaintEntryKind::Self) {
    // Only windowless and self entries hide things, by their CoverRect. A windowed entry hides
    // through its own content during the recursion.
    const TRect cover = Intersect(Offset(c.CoverRect(), o.X, o.Y), box);
    open.Subtract(cover);
  }
}

void TQuickControl::PaintArea(TDIB& bitmap, const TRect& area) {
  if (area.IsEmpty() || !visible_) return;
  WalkList(PaintList(), bitmap, area);
}

void TQuickControl::WalkList(TQuickPaintList& list, TDIB& bitmap, const TRect& area) {
  // Entries are stored front to back, so the reversed walk paints back to front.
  for (auto it = list.Entries.rbegin(); it != list.Entries.rend(); ++it) {
    if (Intersect(it->Box, area).IsEmpty()) continue;
    // direct marks the walking control's own entries. Its alpha was already applied where its
    // windowed entry was painted in the parent's list.
    PaintEntry(*it, bitmap, area, it->Control == this);
  }
}

void TQuickControl::PaintEntry(const TPaintEntry& e, TDIB& bitmap, const TRect& area, bool direct) {
  const TRegion visible = (e.HasClip ? e.Clip : TRegion(e.Box)).Intersected(Intersect(area, bitmap.ClipRect()));
  if (visible.IsEmpty()) return;
  const int32_t alpha = e.Control->controlAlpha_;
  if (direct || alpha >= 256) {
    for (const TRect& r : visible.Rects()) PaintEntryRect(e, bitmap, r);
    return;
  }
  if (alpha <= 0) return;
  // Painted apart onto a copy of what lies beneath, then cross-faded back with its weight.
  const TRect box = visible.Bounds();
  TDIBmp* scratch = AcquireScratch(box.Width(), box.Height(), true);
  // The scratch starts as a copy of what lies beneath the entry. After the origin move, it takes
  // the same coordinates as the bitmap.
  CopyTo(bitmap, *scratch, 0, 0, box);
  scratch->MoveOrigin(-box.Left, -box.Top);
  for (const TRect& r : visible.Rects()) PaintEntryRect(e, *scratch, r);
  scratch->MoveOrigin(box.Left, box.Top);
  for (const TRect& r : visible.Rects())
    BlendOver(*scratch, bitmap, r.Left, r.Top, -alpha, Offset(r, -box.Left, -box.Top));
  ReleaseScratch(scratch);
}

void TQuickControl::PaintEntryRect(const TPaintEntry& e, TDIB& bitmap, const TRect& rect) {
  TQuickControl& c = *e.Control;
  const TRect savedClip = bitmap.ClipRect();
  if (e.Kind == TPaintEntryKind::Windowed) {
    bitmap.SetClipRect(rect);
    // The sub-list is in root coordinates, so only the clip changes.
    if (c.paintList_) c.WalkList(*c.paintList_, bitmap, rect);
    bitmap.SetClipRect(savedClip);
    return;
  }
  // The origin moves to the control before the clip is set, so the clip is given in the control's
  // own coordinates.
  bitmap.MoveOrigin(e.OffsetX, e.OffsetY);
  bitmap.SetClipRect(Offset(rect, -e.OffsetX, -e.OffsetY));
  c.canvas_.DIB = &bitmap;
  if (e.Kind == TPaintEntryKind::Background) {
    c.canvas_.PaintingBackground = true;
    c.PaintBackground();
    c.canvas_.PaintingBackground = false;
  } else {
    c.Paint();
  }
  c.canvas_.DIB = nullptr;
  bitmap.MoveOrigin(-e.OffsetX, -e.OffsetY);
  bitmap.SetClipRect(savedClip);
}

}  // namespace capyra

namespace capyra {

void TQuickWinControl::DropFiles(const std::vector<std::string>& paths, TPoint at) {
  // An empty path list is ignored.
  if (OnDropFiles && !paths.empty()) OnDropFiles(*this, paths, at);
}

// p is in root coordinates. Example: a drop at (15,25) on a file-taking child at (10,20) returns
// that child with at = (5,5).
TQuickWinControl* DropTargetAt(TQuickControl& root, TPoint p, TPoint& at) {
  if (!root.Visible() || !TRect{0, 0, root.Width(), root.Height()}.Contains(p.X, p.Y)) return nullptr;
  // Down to the innermost shown windowed control under the point.
  TQuickControl* inner = &root;
  for (bool deeper = true; deeper;) {
    deeper = false;
    const TPoint o = inner->OffsetIn(&root);
    const auto& kids = inner->Children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      TQuickControl* c = *it;
      // Bounds are in the parent's coordinates, so the point is shifted by inner's offset in root.
      if (c->Windowed() && c->Visible() && c->Bounds().Contains(p.X - o.X, p.Y - o.Y)) {
        inner = c;
        deeper = true;
        break;
      }
    }
  }
  // Up to the first that takes files.
  for (TQuickControl* c = inner; c; c = c == &root ? nullptr : c->Parent()) {
    auto* w = dynamic_cast<TQuickWinControl*>(c);
    if (w && w->AcceptsFiles()) {
      const TPoint o = c->OffsetIn(&root);
      at = TPoint{p.X - o.X, p.Y - o.Y};
      return w;
    }
  }
  return nullptr;
}

}  // namespace capyra
