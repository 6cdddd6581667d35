#include "ui/AnimClock.h"

namespace capyra {

int32_t FramePeriod = 16;

namespace {
TSharedAnimTimer* kept = nullptr;
}  // namespace

void AnimClockEnsure() {
  if (!kept) kept = SharedAnimTimer();
}

bool AnimSubscribe(bool now, TTickProc proc, void* owner) {
  AnimClockEnsure();
  if (!kept) return false;
  const int32_t r = kept->Subscribe(proc, owner);
  if (now && r != 2) proc(owner);
  return r != 0;
}

void AnimUnsubscribe(TTickProc proc, void* owner) {
  if (kept) kept->Unsubscribe(proc, owner);
}

void AnimUnsubscribeOwner(void* owner) {
  if (kept) kept->UnsubscribeAll(owner);
}

int32_t AnimFrames() { return kept ? kept->FramesElapsed() : 1; }

int32_t AnimElapsedMs() { return kept ? kept->ElapsedMs() : FramePeriod; }

void AnimSetFramePeriod(int32_t period) {
  FramePeriod = period;
  if (kept) kept->SetInterval(period);
}

void AnimClockAtExit() {
  if (kept) kept->Release();
  kept = nullptr;
}

}  // namespace capyra
