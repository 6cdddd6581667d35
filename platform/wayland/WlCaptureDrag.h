#pragma once
// Dragging the current capture out of the Wayland thumbnail as a file, as RunCaptureDrag
// does from a Qt window: the name is chosen when the drag begins, the file written when a
// target asks for it or the drop is performed, and nothing written for a cancelled drag.

namespace capyra {

class TCaptureOutput;
struct TWlDragStart;

// Returns when the drag is over. Does nothing without a capture or without a press to
// start from.
void RunWlCaptureDrag(const TWlDragStart& start, TCaptureOutput& output);

}  // namespace capyra
