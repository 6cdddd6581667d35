/*
 * Checks the back-off for shared row work. HelperWasLate judges from one task's times whether the
 * helper kept the caller waiting. TRowSharingPause turns late and on-time reports into pauses in
 * which sharing stops: the pause doubles on each late helper and halves after a run of tasks on
 * time, staying between kMinPauseNs and kMaxPauseNs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gfx/kernels/RowSharingPause.h"

namespace capyra {
namespace {

// All times are in nanoseconds: kUs is 1000 and kMs is 1,000,000.
constexpr int64_t kUs = 1000, kMs = 1000 * kUs;

// A shared task of 32 caller chunks of 30 us each (the caller ran out at 960 us).
TSharedTaskTimes Task(int64_t helperChunkStart, int64_t done) {
  // 960 us over 32 chunks puts the caller's average chunk at 30 us.
  return TSharedTaskTimes{.Start = 0, .Ran = 960 * kUs, .CallerChunks = 32, .HelperChunkStart = helperChunkStart, .Done = done};
}

// With 30 us caller chunks, a helper chunk one nanosecond over 45 us plus kHelperLateSlackNs is
// late. A caller that waited only the slack past Ran is not late, however long the helper's chunk.
TEST(HelperWasLate, OnlyAHelperWhoseOwnChunkRanFarTooLongKeptTheCallerWaiting) {
  struct Case {
    const char* what;
    TSharedTaskTimes times;
    bool late;
  };
  const Case cases[] = {
      {"finished as the caller ran out", Task(930 * kUs, 960 * kUs), false},
      {"a chunk a little slower than the caller's, within the slack", Task(940 * kUs, 1030 * kUs), false},
      {"woken late, its one chunk on time", Task(955 * kUs, 985 * kUs), false},
      {"waited only the slack, however long its chunk", Task(0, 960 * kUs + kHelperLateSlackNs), false},
      {"preempted inside its chunk for a time slice", Task(940 * kUs, 4 * kMs), true},
      {"preempted after claiming, before its first chunk", Task(100 * kUs, 1100 * kUs), true},
      {"chunk took 1.5 caller chunks plus slack and one nanosecond",
       Task(950 * kUs, 950 * kUs + 45 * kUs + kHelperLateSlackNs + 1), true},
      {"halves: its half as long as the caller's",
       TSharedTaskTimes{.Start = 0, .Ran = 2 * kMs, .CallerChunks = 1, .HelperChunkStart = 100 * kUs, .Done = 2100 * kUs},
       false},
      {"halves: its half preempted",
       TSharedTaskTimes{.Start = 0, .Ran = 2 * kMs, .CallerChunks = 1, .HelperChunkStart = 100 * kUs, .Done = 6 * kMs},
       true},
      {"no chunk counted for the caller is taken as one",
       TSharedTaskTimes{.Start = 0, .Ran = 100 * kUs, .CallerChunks = 0, .HelperChunkStart = 0, .Done = 400 * kUs},
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(HelperWasLate(c.times), c.late) << c.what;
}

// One event of a sequence: a late helper at `at`, or a task shared on time.
struct Event {
  bool late;
  int64_t at;
};

TEST(RowSharingPause, StartsShortDoublesWhileLateAndHalvesAfterAFewTasksOnTime) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    int64_t pausedUntil;  // not paused from then on (nor before the first event)
    int64_t nextPause;
  };
  const Event kOnTime{false, 0};
  const Case cases[] = {
      {"never late", {kOnTime, kOnTime}, 0, 8 * kMs},
      {"one late helper", {{true, 0}}, 8 * kMs, 16 * kMs},
      {"two in a row", {{true, 0}, {true, 8 * kMs}}, 24 * kMs, 32 * kMs},
      {"a run of tasks on time halves", {{true, 0}, {true, 8 * kMs}, kOnTime, kOnTime, kOnTime, kOnTime}, 24 * kMs,
       16 * kMs},
      {"one task short of the run does not",
       {{true, 0}, {true, 8 * kMs}, kOnTime, kOnTime, kOnTime, {true, 30 * kMs}},
       62 * kMs,
       64 * kMs},
      {"never below the first pause", {{true, 0}, kOnTime, kOnTime, kOnTime, kOnTime, kOnTime, kOnTime, kOnTime, kOnTime},
       8 * kMs, 8 * kMs},
  };
  for (const Case& c : cases) {
    TRowSharingPause pause;
    for (const Event& e : c.events) {
      if (e.late) {
        // Late at time t pauses sharing from t for the current pause, then doubles that pause.
        // Late helpers at 0 and 8 ms therefore pause until 24 ms and leave a next pause of 32 ms.
        pause.Late(e.at);
      } else {
        // Four on-time tasks halve the pause from 32 to 16 ms, while three followed by a late
        // helper do not.
        pause.OnTime();
      }
    }
    EXPECT_EQ(pause.NextPause(), c.nextPause) << c.what;
    if (c.pausedUntil > 0) {
      EXPECT_TRUE(pause.Paused(c.pausedUntil - 1)) << c.what;
    }
    // Paused is true up to one nanosecond before the end and false at the end itself.
    EXPECT_FALSE(pause.Paused(c.pausedUntil)) << c.what;
  }
}

TEST(RowSharingPause, ABusyMachineSettlesAtASecondAndComesBackDownWhenQuiet) {
  TRowSharingPause pause;
  int64_t t = 0;
  for (int i = 0; i < 20; ++i) {
    pause.Late(t);
    t += pause.NextPause();
  }
  EXPECT_EQ(pause.NextPause(), TRowSharingPause::kMaxPauseNs);
  EXPECT_TRUE(pause.Paused(t - TRowSharingPause::kMaxPauseNs / 2));
  // From a second down to the first pause: seven halvings of a run each.
  for (int i = 0; i < 7 * TRowSharingPause::kOnTimeRun - 1; ++i) pause.OnTime();
  // kMaxPauseNs is seven doublings of the 8 ms first pause, 1024 ms, so one on-time task short of
  // seven runs leaves the pause above the floor.
  EXPECT_GT(pause.NextPause(), TRowSharingPause::kMinPauseNs);
  pause.OnTime();
  EXPECT_EQ(pause.NextPause(), TRowSharingPause::kMinPauseNs);
}

}  // namespace
}  // namespace capyra
