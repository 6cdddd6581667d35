/*
 * Checks the frame-period measurement and the shared animation timer, driven by a fake host from
 * FakeFrameClock.h. The host's pacer lets frames fall on the timer's own thread; each frame either
 * runs the thread subscribers or queues a tick on the host. The test takes the queued ticks with
 * host.Take() and passes each to Dispatch, which stands in for the main thread's loop and calls
 * the plain subscribers. A queued value is the count of frames skipped while that tick waited.
 * Subscribers are a function pointer plus an owner pointer, so each callback gets back to its
 * state through the owner alone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <thread>
#include <mutex>
#include <vector>

#include "tests/ui/FakeFrameClock.h"
#include "ui/QuickAnimTimers.h"

namespace capyra {
namespace {

using namespace std::chrono_literals;

// Logs its name together with the FramesElapsed the timer reports during the dispatch; the timer
// pointer is kept because the callback receives only the owner.
struct TRecorder {
  std::vector<std::pair<char, int32_t>>* log;
  TSharedAnimTimer* timer;
  char name;
  static void Tick(void* owner) {
    auto* r = static_cast<TRecorder*>(owner);
    r->log->push_back({r->name, r->timer->FramesElapsed()});
  }
};

// The result is a whole-ms period, positive when taken from the display clock and negative when
// derived from the mode rate alone. For example, two frames at 60 Hz are 2 × 16.67 = 33.3, giving
// 33 while base stays at one frame, 16. In the 30 Hz case base reports the clock's 33 ms, yet the
// result comes from the 75 Hz mode.
TEST(MeasureFramePeriod, ClockModeAndFallbacks) {
  struct Case {
    const char* name;
    TDisplayTiming timing;
    int32_t extra, result, base;
  } cases[] = {
      {"60 Hz clock", {60, 1, 60}, 0, 16, 16},
      {"60 Hz clock, two frames", {60, 1, 60}, 1, 33, 16},
      {"144 Hz clock doubles to every second frame", {144, 1, 144}, 0, 12, 6},
      {"59.94 Hz clock", {60000, 1001, 60}, 0, 16, 16},
      {"30 Hz clock is implausible, mode rate used", {30, 1, 75}, 0, -13, 33},
      {"no clock, 75 Hz mode", {0, 0, 75}, 0, -13, 0},
      {"no clock, 240 Hz mode halved twice", {0, 0, 240}, 0, -16, 0},
      {"no clock, 144 Hz mode halved", {0, 0, 144}, 0, -13, 0},
      {"no clock, 100 Hz: 9.5 rounds to even", {0, 0, 100}, 0, -10, 0},
      {"no clock, 40 Hz mode: 60 Hz assumed", {0, 0, 40}, 0, -16, 0},
      {"nothing known, two frames", {0, 0, 0}, 1, -33, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded with -99 so that each case proves base was written, including the cases that expect
    // 0.
    int32_t base = -99;
    EXPECT_EQ(MeasureFramePeriod(c.extra, c.timing, base), c.result);
    EXPECT_EQ(base, c.base);
  }
}

// Each test gets a fresh timer set to one frame; TearDown releases it through Release rather than
// delete.
class SharedAnimTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    timer = new TSharedAnimTimer(host);
    timer->SetInterval(0);  // one frame
  }
  void TearDown() override { timer->Release(); }
  // Hands every queued tick's skipped-frame count to Dispatch, as the main thread would.
  void Dispatch() {
    for (int32_t s : host.Take()) timer->Dispatch(s);
  }
  TFakeHost host;
  TSharedAnimTimer* timer = nullptr;
  std::vector<std::pair<char, int32_t>> log;
};

// Interval 0 means one frame (16 ms) and -1 means two (33 ms). The expected plan is 0 for a single
// frame; otherwise it is the frames before the last plus 8 ms, so 48 ms plans 32 + 8.
TEST_F(SharedAnimTimerTest, StartPlansFromTheClock) {
  struct Case {
    int32_t interval, wantInterval, wantPlan;
  } cases[] = {{0, 16, 0}, {-1, 33, 16 + 8}, {16, 16, 0}, {48, 48, 32 + 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    // Each case starts from a stopped timer, so Start plans it afresh.
    timer->Stop();
    timer->SetInterval(c.interval);
    ASSERT_TRUE(timer->Start());
    EXPECT_EQ(timer->Interval(), c.wantInterval);
    EXPECT_EQ(timer->SleepPlan(), c.wantPlan);
  }
}

TEST_F(SharedAnimTimerTest, SkippedTicksRideOnTheNextTick) {
  TRecorder a{&log, timer, 'a'};
  // Subscribe returns how many times this function and owner pair is now subscribed, 1 and then 2.
  ASSERT_EQ(timer->Subscribe(&TRecorder::Tick, &a), 1);
  ASSERT_EQ(timer->Subscribe(&TRecorder::Tick, &a), 2);
  ASSERT_TRUE(host.pacer.Frames(1));
  // The main thread is blocked: six more frames fall while the first tick waits.
  ASSERT_TRUE(host.pacer.Frames(6));
  // Only one tick is queued, carrying 0 skipped frames; the six frames that fell while it waited
  // add no second tick.
  std::vector<int32_t> first = host.Take();
  ASSERT_EQ(first, std::vector<int32_t>{0});
  timer->Dispatch(first[0]);
  ASSERT_TRUE(host.pacer.Frames(1));
  std::vector<int32_t> second = host.Take();
  // The next tick carries the six skipped frames, so its subscriber sees 6 + 1 = 7 frames elapsed.
  ASSERT_EQ(second, std::vector<int32_t>{6});
  timer->Dispatch(second[0]);
  // One entry despite the double subscription; the second tick carries seven frames.
  EXPECT_EQ(log, (std::vector<std::pair<char, int32_t>>{{'a', 1}, {'a', 7}}));
  EXPECT_EQ(timer->FramesElapsed(), 1);  // outside a dispatch
}

TEST_F(SharedAnimTimerTest, ElapsedMsDuringADispatch) {
  struct TProbe {
    TSharedAnimTimer* timer;
    int32_t elapsed = 0, skipped = -1;
    static void Tick(void* o) {
      auto* p = static_cast<TProbe*>(o);
      p->elapsed = p->timer->ElapsedMs();
      p->skipped = p->timer->SkippedTicks();
    }
  } probe{timer};
  ASSERT_EQ(timer->Subscribe(&TProbe::Tick, &probe), 1);
  // With 16 ms frames, six skipped frames plus the current one give 7 × 16 = 112 ms.
  timer->Dispatch(6);
  EXPECT_EQ(probe.elapsed, 112);
  EXPECT_EQ(probe.skipped, 6);
}

// Each subscriber may act on the list while the dispatch walks it.
struct TActor {
  std::vector<char>* log;
  TSharedAnimTimer* timer;
  char name;
  std::function<void()> action;
  static void Tick(void* o) {
    auto* a = static_cast<TActor*>(o);
    a->log->push_back(a->name);
    if (a->action) {
      auto act = std::move(a->action);
      act();
    }
  }
};

// The seen lists are sorted, so only who ran is checked, not in what order. A later subscriber
// that is removed misses the current tick, while removing itself or an earlier one affects only
// the next tick. A subscriber added during a tick first runs on the next one.
TEST_F(SharedAnimTimerTest, ChangesDuringADispatch) {
  struct Case {
    const char* name;
    // Which actor (index) acts, and what it does: 'u' unsubscribes target, 'a' adds target,
    // 'o' removes all of target's entries.
    int actor;
    char what;
    int target;
    std::vector<char> firstTick, secondTick;
  } cases[] = {
      {"removes itself", 1, 'u', 1, {'A', 'B', 'C'}, {'A', 'C'}},
      {"removes a later one", 0, 'u', 2, {'A', 'B'}, {'A', 'B'}},
      {"removes an earlier one", 2, 'u', 0, {'A', 'B', 'C'}, {'B', 'C'}},
      {"removes all of an owner", 0, 'o', 1, {'A', 'C'}, {'A', 'C'}},
      {"adds one: it waits for the next tick", 0, 'a', 3, {'A', 'B', 'C'}, {'A', 'B', 'C', 'D'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> seen;
    TActor actors[4] = {{&seen, timer, 'A', {}}, {&seen, timer, 'B', {}}, {&seen, timer, 'C', {}},
                        {&seen, timer, 'D', {}}};
    // Only A, B and C start subscribed; D joins only through the 'a' case.
    for (int i = 0; i < 3; ++i) ASSERT_NE(timer->Subscribe(&TActor::Tick, &actors[i]), 0);
    TActor* target = &actors[c.target];
    TSharedAnimTimer* t = timer;
    const char what = c.what;
    actors[c.actor].action = [t, target, what] {
      if (what == 'u') {
        EXPECT_TRUE(t->Unsubscribe(&TActor::Tick, target));
      } else if (what == 'o') {
        EXPECT_TRUE(t->UnsubscribeAll(target));
      } else {
        EXPECT_EQ(t->Subscribe(&TActor::Tick, target), 1);
      }
    };
    timer->Dispatch(0);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, c.firstTick);
    seen.clear();
    timer->Dispatch(0);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, c.secondTick);
    // Clears every actor so that the next case starts with an empty list; a second UnsubscribeAll
    // on an owner with no entries returns false.
    for (TActor& a : actors) timer->UnsubscribeAll(&a);
    EXPECT_FALSE(timer->UnsubscribeAll(&actors[0]));
  }
}

// Atomic because the timer's thread increments it while the test thread reads it.
struct TThreadCounter {
  std::atomic<int> ticks{0};
  static void Tick(void* o) { static_cast<TThreadCounter*>(o)->ticks.fetch_add(1); }
};

TEST_F(SharedAnimTimerTest, ThreadSubscribersRunOnEveryFrameEvenWhileTicksQueue) {
  TThreadCounter a, b;
  ASSERT_TRUE(timer->Start());
  timer->SubscribeThread(&TThreadCounter::Tick, &a);
  timer->SubscribeThread(&TThreadCounter::Tick, &b);
  ASSERT_TRUE(host.pacer.Frames(3));
  EXPECT_EQ(a.ticks.load(), 3);
  EXPECT_EQ(b.ticks.load(), 3);
  // All three frames reached the thread subscribers, but a single tick stays queued because
  // nothing dispatched it.
  EXPECT_EQ(host.Take(), std::vector<int32_t>{0});  // one tick queued, two counted
  EXPECT_TRUE(timer->UnsubscribeThread(&TThreadCounter::Tick, &a));
  // A pair that is already removed reports false.
  EXPECT_FALSE(timer->UnsubscribeThread(&TThreadCounter::Tick, &a));
  ASSERT_TRUE(host.pacer.Frames(2));
  EXPECT_EQ(a.ticks.load(), 3);
  EXPECT_EQ(b.ticks.load(), 5);
  timer->UnsubscribeThreadAll(&b);
}

TEST_F(SharedAnimTimerTest, NobodyListeningMeansNoFrameWaits) {
  ASSERT_TRUE(timer->Start());
  TThreadCounter a;
  timer->SubscribeThread(&TThreadCounter::Tick, &a);
  ASSERT_TRUE(host.pacer.Frames(1));
  timer->UnsubscribeThreadAll(&a);
  // The thread is in a frame wait it entered while someone listened; after that frame it
  // parks instead of asking for more.
  const int waits = host.pacer.Waits();
  host.pacer.Release(1);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(host.pacer.Waits(), waits);
  // A new listener wakes it.
  timer->SubscribeThread(&TThreadCounter::Tick, &a);
  ASSERT_TRUE(host.pacer.Frames(1));
  EXPECT_EQ(a.ticks.load(), 2);
  timer->UnsubscribeThreadAll(&a);
}

TEST_F(SharedAnimTimerTest, StopDropsTheQueuedTickAndCounts) {
  TRecorder a{&log, timer, 'a'};
  ASSERT_EQ(timer->Subscribe(&TRecorder::Tick, &a), 1);
  ASSERT_TRUE(host.pacer.Frames(3));
  // Stop discards the queued tick, and the restarted timer's first tick reports 0 skipped frames
  // rather than the earlier ones.
  timer->Stop();
  EXPECT_TRUE(host.Take().empty());
  ASSERT_TRUE(timer->Start());
  ASSERT_TRUE(host.pacer.Frames(1));
  EXPECT_EQ(host.Take(), std::vector<int32_t>{0});
}

}  // namespace
}  // namespace capyra
