#pragma once
// TUnpaintedWPForm: the focus rules of a framework form that may sit inside another
// control, the caption control linked to it, and the right-click cancel of a modal form.
#include <cstdint>
#include <string>

#include "ui/WPForm.h"

namespace capyra {

// A control that shows a form's caption and whether the form is active.
class TCaptionControl {
 public:
  virtual ~TCaptionControl() = default;
  virtual void SetCaptionText(const std::string& text) = 0;
  virtual void SetActiveLook(bool active) = 0;
};

constexpr int32_t mrNone = 0;
constexpr int32_t mrCancel = 2;

// The modal loops running on the main thread, innermost last.
struct TModalLoops {
  int32_t Level = 0;
  TCustomWPForm* ActiveModal = nullptr;
};
TModalLoops& ModalLoops();

class TUnpaintedWPForm : public TCustomWPForm {
 public:
  ~TUnpaintedWPForm() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);
  // The caption control showing this form's caption; it takes the caption at once.
  TCaptionControl* CaptionControl() const { return captionControl_; }
  void SetCaptionControl(TCaptionControl* c);

  bool StayOnTop = false;
  // The window is about to be made again: it comes back as an ordinary (not stay-on-top) one.
  void BeforeRecreateWindow() { StayOnTop = false; }

  // The result that ends this form's modal loop; mrNone while it runs.
  int32_t ModalResult = mrNone;

  // The form became the active window.
  void Activated();
  // The form lost activation.
  void Deactivated();
  // A click is about to activate the form: a parented form without the focus takes it.
  void MouseActivate();

 protected:
  void VisibleChanged() override;

 private:
  std::string caption_;
  TCaptionControl* captionControl_ = nullptr;
};

// The mouse hook of the modal right-click cancel, installed by the active form while one
// modal loop runs: a right press on a non-client part of any framework window (Hit is its
// border hit test) cancels the active modal form. True when it did.
bool ModalRightPress(THit hit);
// The form that has the hook in place, none when it is off.
TUnpaintedWPForm* ModalHookOwner();

}  // namespace capyra
