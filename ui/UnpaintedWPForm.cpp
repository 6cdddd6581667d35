/*
 * Keeps the focus and activation rules of TUnpaintedWPForm and the shared modal state that the
 * right-click cancel reads. Activated makes the form the hook owner, while Deactivated and the
 * destructor clear it, and the destructor also clears ActiveModal, so ModalRightPress does not
 * reach this form once it is gone. Both caption setters push the current caption, so the control
 * shows it whichever of them is called first.
 */
#include "ui/UnpaintedWPForm.h"

namespace capyra {

namespace {
TUnpaintedWPForm* hookOwner = nullptr;
}  // namespace

TModalLoops& ModalLoops() {
  static TModalLoops loops;
  return loops;
}

TUnpaintedWPForm* ModalHookOwner() { return hookOwner; }

bool ModalRightPress(THit hit) {
  // Client, Nowhere and Transparent hits are not border presses, so they leave the modal form
  // alone.
  if (!hookOwner || hit == THit::Client || hit == THit::Nowhere || hit == THit::Transparent) return false;
  TCustomWPForm* modal = ModalLoops().ActiveModal;
  auto* form = dynamic_cast<TUnpaintedWPForm*>(modal);
  if (!form) return false;
  form->ModalResult = mrCancel;
  return true;
}

TUnpaintedWPForm::~TUnpaintedWPForm() {
  if (hookOwner == this) hookOwner = nullptr;
  if (ModalLoops().ActiveModal == this) ModalLoops().ActiveModal = nullptr;
}

void TUnpaintedWPForm::SetCaption(const std::string& text) {
  caption_ = text;
  if (captionControl_) captionControl_->SetCaptionText(caption_);
}

void TUnpaintedWPForm::SetCaptionControl(TCaptionControl* c) {
  captionControl_ = c;
  if (captionControl_) captionControl_->SetCaptionText(caption_);
}

void TUnpaintedWPForm::Activated() {
  // Level 1 means exactly one modal loop runs; inside nested loops no form takes the hook.
  if (ModalLoops().Level == 1) hookOwner = this;
  if (captionControl_) captionControl_->SetActiveLook(true);
}

void TUnpaintedWPForm::Deactivated() {
  if (Showing()) NoteActive();
  if (hookOwner == this) hookOwner = nullptr;
  if (captionControl_) captionControl_->SetActiveLook(false);
}

void TUnpaintedWPForm::MouseActivate() {
  if (Parented && !ContainsFocus()) SetFocus();
}

void TUnpaintedWPForm::VisibleChanged() {
  if (!Parented || !Parent()) return;
  if (Visible()) {
    if (PaintFlags() & pfNoAutoFocus) return;
    SetFocus();
    if (TCustomWPForm* owner = ParentForm(this)) owner->ActiveControl = this;
    return;
  }
  if (LastActiveWPForm == this) LastActiveWPForm = nullptr;
  // The focus goes to the topmost other shown windowed sibling.
  const auto& siblings = Parent()->Children();
  for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) {
    TQuickControl* c = *it;
    if (c != this && c->Windowed() && c->Visible()) {
      c->SetFocus();
      return;
    }
  }
}

}  // namespace capyra
