#pragma once
// A plain background for a window the X server paints at once when the window appears.
// Windows made by the toolkit have none, so until the program paints them they show
// whatever was beneath (a menu popped up over a busy picture looks see-through).
#include <QWidget>

namespace capyra {

// Gives Widget's native window its palette's window colour as background; creates the
// native window if it does not exist yet.
void SetOpaqueWindowBackground(QWidget& widget);

}  // namespace capyra
