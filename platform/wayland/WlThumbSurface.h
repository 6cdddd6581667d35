#pragma once
// The thumbnail's window on a wlroots compositor: a zwlr_layer_shell_v1 surface on the top
// layer of the output that held the capture, anchored to its top-left corner with margins
// giving the form's position, the size of the pushed frame, never taking the keyboard.
// It has a Wayland connection of its own, read from Qt's main loop; the frames the form
// pushes (premultiplied ARGB) go into two wl_shm buffers used in turn, each push damaging
// its dirty rectangle only and waiting for the compositor's frame callback. The pointer on
// the surface (seen on the same connection) goes to the form as on X11, but for the right
// button's menu (see PointerButton); a drag out starts on this connection too (DragStart).
#include <QObject>
#include <QRegion>
#include <memory>

#include "platform/wayland/WlFileDrag.h"
#include "platform/wayland/WlThumbMenu.h"
#include "thumb/ThumbForm.h"
#include "ui/LayeredForms.h"

class QMenu;
class QSocketNotifier;
struct wl_display;

namespace capyra {

class TWlThumbSurface : public QObject, public TLayeredWindowHost {
 public:
  // Null when the compositor cannot be reached or lacks layer-shell. Takes Image over.
  // Menu (may be null) is what a right click on the thumbnail shows.
  static TWlThumbSurface* Create(TThumbDesk& desk, std::unique_ptr<TDIB>& image, TPointF start, QMenu* menu);
  ~TWlThumbSurface() override;

  TThumbForm& Thumb() { return *form_; }
  TThumbForm* Form() const { return form_.get(); }
  // Where the frozen screen holds the pixels of the output the thumbnail is on (the one
  // holding Start): the thumbnail moves and rests in picture pixels, as the capture's.
  TRect Output() const;
  // The pointer's screen position while it is over the thumbnail.
  bool PointerOver(TPoint& screen) const;
  // What a drag out of the thumbnail starts from: its surface and the serial of the latest
  // press on it; empty (no Display) when the compositor offers no drags or nothing was pressed.
  TWlDragStart DragStart() const;

  bool HasWindow() const override { return true; }
  bool IsVisible() const override { return shown_; }
  void SetVisible(bool visible) override;
  void RequestPaint() override;
  void Push(const TLayeredPush& push) override;
  void MoveOpaque(const TRect& window) override;
  void DrawOpaque(const TDIB& buffer) override;
  void ApplyStyle(const TWindowStyle& style) override;
  void Close() override;

  struct TConnection;  // the protocol objects
  struct TEvents;      // the listeners' way in

 private:
  explicit TWlThumbSurface(std::unique_ptr<TConnection> connection);
  void MakeSurface();
  void DropSurface();
  void Send();
  void Dispatch();
  void Flush();
  void PointerButton(uint32_t button, bool pressed);
  void OpenMenu();
  void CloseMenu();
  // The button came up over the open menu: its highlighted entry runs.
  void MenuReleased(uint32_t button);
  TPoint LocalPointer() const;  // picture pixels from the thumbnail's top-left
  // The output's picture pixels per logical unit, and a length in pixels in logical units.
  double Scale() const;
  TPoint Logical(TPoint pixels) const;

  std::unique_ptr<TConnection> wl_;
  std::unique_ptr<TThumbForm> form_;
  QMenu* menuItems_ = nullptr;
  std::unique_ptr<TWlThumbMenu> menu_;  // open
  QSocketNotifier* notifier_ = nullptr;
  bool shown_ = false;
  bool paintQueued_ = false;
  bool inputTransparent_ = false;
  // The latest frame pushed, not all sent yet.
  const TDIB* frame_ = nullptr;
  TPoint position_{}, size_{};
  int32_t constAlpha_ = 255;
  bool opaque_ = false;
  QRegion unsent_;
};

}  // namespace capyra
