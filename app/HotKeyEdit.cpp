#include "app/HotKeyEdit.h"

#include "platform/VirtualKeys.h"
#include "util/SettingsModel.h"

namespace capyra {

THotKeyEdit::THotKeyEdit(QWidget* parent) : QKeySequenceEdit(parent) {
  connect(this, &QKeySequenceEdit::editingFinished, this, [this] { TakeSequence(keySequence()); });
}

void THotKeyEdit::SetShortCut(uint16_t value) {
  shortCut_ = value;
  const int key = VirtualKeyToQtKey(value & kShortcutKeyMask);
  int mods = 0;
  if (value & kShortcutShift) mods |= Qt::SHIFT;
  if (value & kShortcutCtrl) mods |= Qt::CTRL;
  if (value & kShortcutAlt) mods |= Qt::ALT;
  QSignalBlocker block(this);
  setKeySequence(key ? QKeySequence(key | mods) : QKeySequence());
}

void THotKeyEdit::TakeSequence(const QKeySequence& sequence) {
  // A recording that ends without a key (the focus left after a modifier alone, or the
  // key was the hot key itself, which the program takes before the field sees it)
  // chooses nothing: the key shown before stays.
  if (sequence.isEmpty()) {
    SetShortCut(shortCut_);
    return;
  }
  const QKeyCombination combo = sequence[0];
  uint16_t value = static_cast<uint16_t>(QtKeyToVirtualKey(combo.key()) & kShortcutKeyMask);
  const auto mods = combo.keyboardModifiers();
  if (mods & Qt::ShiftModifier) value |= kShortcutShift;
  if (mods & Qt::ControlModifier) value |= kShortcutCtrl;
  if (mods & Qt::AltModifier) value |= kShortcutAlt;
  // Only the first chord of a sequence counts.
  if (sequence.count() > 1) SetShortCut(value);
  if (value == shortCut_) return;
  shortCut_ = value;
  emit ShortCutChanged(value);
}

}  // namespace capyra
