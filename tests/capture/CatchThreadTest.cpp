/*
 * Runs TCatchThread against TFakeCatchHost with a real thread and real time. The tests check that
 * it ticks once per frame and stops for good, that it raises its own priority once before its
 * first tick, and that it keeps ticking when WaitFrame reports no frame clock. A last test has the
 * test thread edit strokes, zoom targets, the fade and the pen size while the worker ticks, so the
 * shared data can be checked under ThreadSanitizer. WaitFor polls a condition with a bound, so a
 * stuck worker fails the test instead of hanging it.
 */
#include "capture/CatchThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeCatchHost.h"

namespace capyra {
namespace {

using Clock = std::chrono::steady_clock;

// Waits up to a bound for a condition; false when the bound ran out.
template <typename F>
bool WaitFor(F done, std::chrono::milliseconds bound = std::chrono::milliseconds(5000)) {
  // Polls every millisecond until done() holds, or until the bound (5 s by default) has passed.
  const auto end = Clock::now() + bound;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(CatchThread, TicksOncePerFrameAndStopsOnRequest) {
  TOverlayState s;
  s.FrozenWidth = 800;
  s.FrozenHeight = 600;
  TFakeCatchHost host;
  TCatchThread worker(s, host);
  worker.Start();
  // Ten ticks show the loop runs repeatedly, not just once.
  ASSERT_TRUE(WaitFor([&] { return s.FrameCount.load() >= 10; })) << "the worker did not tick";
  worker.Stop();
  EXPECT_FALSE(worker.Running());
  const int32_t frames = s.FrameCount.load();
  // Every tick but possibly the last waited for its frame.
  EXPECT_GE(host.waits.load(), frames - 1);
  EXPECT_LE(host.waits.load(), frames);
  // A pause of 20 ms gives a stray tick time to show up in FrameCount.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(s.FrameCount.load(), frames) << "ticks after Stop";
  worker.Stop();  // a second stop is harmless
}

TEST(CatchThread, RaisesItsOwnPriorityOnceBeforeTheFirstTick) {
  TOverlayState s;
  TFakeCatchHost host;
  // The fake reads this counter when the priority is raised, so the test learns how many ticks
  // came before it.
  host.frameCounter = &s.FrameCount;
  TCatchThread worker(s, host);
  worker.Start();
  ASSERT_TRUE(WaitFor([&] { return s.FrameCount.load() >= 3; })) << "the worker did not tick";
  worker.Stop();
  std::lock_guard<std::mutex> lock(host.mutex);
  ASSERT_EQ(host.priorityRaisedOn.size(), 1u);
  // The raise has to happen on the worker thread itself; raising from Start would record the test
  // thread's id.
  EXPECT_NE(host.priorityRaisedOn[0], std::this_thread::get_id()) << "raised the caller's priority";
  EXPECT_EQ(host.framesWhenRaised, 0);
}

TEST(CatchThread, KeepsTickingWithoutAFrameClock) {
  TOverlayState s;
  TFakeCatchHost host;
  // WaitFrame now returns false right away; the test expects ticks to continue anyway.
  host.frameClock = false;
  TCatchThread worker(s, host);
  worker.Start();
  EXPECT_TRUE(WaitFor([&] { return s.FrameCount.load() >= 3; })) << "no ticks on the sleeping fallback";
}

// The main thread works on the strokes and the zoom target while the worker ticks: run
// under ThreadSanitizer this shows every shared value is locked or atomic.
TEST(CatchThread, SharesStrokesAndViewWithTheMainThread) {
  TOverlayState s;
  s.FrozenWidth = 1000;
  s.FrozenHeight = 1000;
  TFakeCatchHost host;
  TCatchThread worker(s, host);
  worker.Start();
  // Each round adds a following stroke and makes it active, then drops stroke 1 once there are
  // more than four, so stroke 0 stays and the list stays short.
  for (int round = 0; round < 200; ++round) {
    {
      std::lock_guard<std::mutex> lock(s.StrokeLock);
      TInk ink;
      ink.Kind = TInkKind::Following;
      ink.PenPos = TPointF{100.5 + round, 100.5};
      SmootherInit(ink.FilterX, 2, 0.999, 10);
      SmootherInit(ink.FilterY, 2, 0.999, 10);
      SmootherReset(ink.StateX, ink.PenPos.X);
      SmootherReset(ink.StateY, ink.PenPos.Y);
      s.Strokes.push_back(ink);
      s.ActiveStroke = static_cast<int32_t>(s.Strokes.size()) - 1;
      if (s.Strokes.size() > 4) s.Strokes.erase(s.Strokes.begin() + 1);  // Backspace
      s.ActiveStroke = static_cast<int32_t>(s.Strokes.size()) - 1;
    }
    {
      std::lock_guard<std::mutex> lock(host.mutex);
      host.pointer = TPoint{200 + round, 300};
    }
    // Switches the target zoom between 4 and 1 on each round, so the worker keeps easing the view.
    s.TargetZoom.store(round % 2 ? 4.0 : 1.0);
    s.TargetOffsetX.store(round);
    StartMascotFade(s);
    SetPenSize(s, static_cast<float>(1 + round % 17), 96.0);
    {
      // What a paint reads.
      std::lock_guard<std::mutex> lock(s.StrokeLock);
      volatile double z = s.ShownZoom;
      (void)z;
    }
    (void)s.MascotAlpha.load();
    (void)s.FrameCount.load();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Waits until the worker has sampled at least one point into the newest stroke while holding
  // StrokeLock, the same lock the test thread uses for its writes.
  const bool sampled = WaitFor([&] {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    return !s.Strokes.back().Points.empty();
  });
  worker.Stop();
  EXPECT_TRUE(sampled) << "the worker never sampled the active stroke";
}

}  // namespace
}  // namespace capyra
