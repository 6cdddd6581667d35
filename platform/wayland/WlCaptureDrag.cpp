/*
 * Drags the current capture out as the file BeginDrag names, writes it on request or on a drop,
 * and ends the drag whenever one was begun.
 */
#include "platform/wayland/WlCaptureDrag.h"

#include <string>

#include "output/CaptureOutput.h"
#include "platform/wayland/WlFileDrag.h"

namespace capyra {

void RunWlCaptureDrag(const TWlDragStart& start, TCaptureOutput& output) {
  if (!start.Display) return;
  const std::string path = output.BeginDrag();
  if (path.empty()) return;
  bool written = false;
  const std::function<void()> write = [&output, &path, &written] {
    if (written) return;
    // The flag keeps a request during the drag and the drop after it from writing the file twice.
    written = true;
    output.DragSourceDrop(path);
  };
  if (RunWlFileDrag(start, path, write) == TWlDragEnd::Dropped) write();
  output.EndDrag();
}

}  // namespace capyra
