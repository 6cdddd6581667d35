#include "gfx/kernels/RowSharingPause.h"

#include <algorithm>

namespace capyra {

bool HelperWasLate(const TSharedTaskTimes& t) {
  const int64_t waited = t.Done - t.Ran;
  if (waited <= kHelperLateSlackNs) return false;
  const int64_t callerChunk = std::max<int64_t>(0, t.Ran - t.Start) / std::max(1, t.CallerChunks);
  // Two threads copying at once share the memory bus: a helper's chunk may take half as
  // long again as the caller's average without anything being wrong.
  return t.Done - t.HelperChunkStart > callerChunk + callerChunk / 2 + kHelperLateSlackNs;
}

void TRowSharingPause::Late(int64_t now) {
  onTime_.store(0, std::memory_order_relaxed);
  const int64_t pause = pause_.load(std::memory_order_relaxed);
  until_.store(now + pause, std::memory_order_relaxed);
  pause_.store(std::min(pause * 2, kMaxPauseNs), std::memory_order_relaxed);
}

void TRowSharingPause::OnTime() {
  const int64_t pause = pause_.load(std::memory_order_relaxed);
  if (pause <= kMinPauseNs || onTime_.fetch_add(1, std::memory_order_relaxed) + 1 < kOnTimeRun) return;
  onTime_.store(0, std::memory_order_relaxed);
  pause_.store(std::max(kMinPauseNs, pause / 2), std::memory_order_relaxed);
}

}  // namespace capyra
