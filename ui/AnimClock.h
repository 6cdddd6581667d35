#pragma once
// Short calls to the shared animation timer for the rest of the program, and the display
// frame period every animation steps by. Main thread only.
#include <cstdint>

#include "ui/QuickAnimTimers.h"

namespace capyra {

// Milliseconds per displayed frame; set once at start-up from the measured period.
extern int32_t FramePeriod;

// Fetches the shared timer once and keeps the reference.
void AnimClockEnsure();
// Subscribes; with now set and a new subscription, calls the procedure once at once.
// False when the timer could not run.
bool AnimSubscribe(bool now, TTickProc proc, void* owner);
void AnimUnsubscribe(TTickProc proc, void* owner);
void AnimUnsubscribeOwner(void* owner);
// Frames and milliseconds carried by the tick being dispatched (1 frame outside one).
int32_t AnimFrames();
int32_t AnimElapsedMs();
void AnimSetFramePeriod(int32_t period);
// Gives the kept reference back (program exit).
void AnimClockAtExit();

}  // namespace capyra
