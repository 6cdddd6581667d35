#include "capture/Commit.h"

#include "util/Busy.h"

namespace capyra {

bool Commit(const TCommitSteps& steps) {
  if (steps.CaptureHeld && steps.CaptureHeld()) return false;
  if (steps.StopCatchThread) steps.StopCatchThread();
  TBusyScope busy;
  TComposedCapture capture = ComposeCapture(steps.Gather ? steps.Gather() : TCompositionInput{});
  if (steps.HandOver) steps.HandOver(std::move(capture));
  if (steps.CloseOverlay) steps.CloseOverlay();
  return true;
}

}  // namespace capyra
