/*
 * Tests two thread-crossing pieces of the UI. The first is a timer parasite that relays ticks of
 * the shared animation timer into another thread's message queue and folds skipped frames into its
 * count. The second is the waiting-animation form: its size follows the display scale, its ring
 * fades in, it follows the pointer, it hides when another program is in front, and in threaded
 * mode it pushes frames from its own thread. A fake host's pacer drives every frame. Display
 * metrics and the shared timer host are process-wide, so each test that sets them restores them
 * before it ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/ui/FakeFrameClock.h"
#include "ui/AnimClock.h"
#include "ui/QuickDispMetrics.h"
#include "ui/QuickTimers.h"
#include "ui/WaitAnimForm.h"

namespace capyra {
namespace {

TEST(QuickTimerParasite, RelaysTicksToAnotherThreadsQueueCountingSkipped) {
  TFakeHost host;
  TSharedAnimTimer* timer = new TSharedAnimTimer(host);
  // The parasite's own interval still reads 16 after attaching, even though the timer is set to 0
  // here.
  timer->SetInterval(0);
  ASSERT_TRUE(timer->Start());
  TThreadMessageQueue queue;
  TQuickTimerParasite parasite(queue);
  std::vector<int32_t> seen;
  parasite.OnTimer = [&](TQuickTimerParasite& p) { seen.push_back(p.FramesElapsed()); };
  parasite.Attach(*timer);
  EXPECT_EQ(parasite.Interval, 16);
  // The frames paced while a message is still queued are not queued again. The next delivery
  // reports them instead: the first handled message reports 1 frame, and the one after reports 3
  // (the two skipped frames plus its own).
  ASSERT_TRUE(host.pacer.Frames(3));  // one message, two skipped behind it
  ASSERT_EQ(queue.Pending(), 1u);
  TThreadMessage m = queue.Get();
  // The parasite does not handle a quit message: Handle returns false and OnTimer is not called,
  // so only two entries reach the log.
  EXPECT_FALSE(parasite.Handle(TThreadMessage{kMsgQuit, nullptr, 0}));
  EXPECT_TRUE(parasite.Handle(m));
  ASSERT_TRUE(host.pacer.Frames(1));
  m = queue.Get();
  EXPECT_TRUE(parasite.Handle(m));
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 3}));
  // The parasite is detached before the test drops its reference to the heap-made timer.
  parasite.Detach(*timer);
  timer->Release();
}

// A window that records what reaches it, and from which thread.
struct TWindowLog {
  // These counters are atomic because, in threaded mode, Push runs on the form's thread while the
  // test thread polls them.
  std::atomic<int> pushes{0}, shows{0}, offMainThread{0};
  std::atomic<int> lastX{0}, lastY{0};
  // Captured when the log is built on the test thread; Push compares the calling thread against
  // it.
  std::thread::id main = std::this_thread::get_id();
  // The pointer ReadPointer reports. With the ring's offsets it gives a form at 492, 369.
  TPoint pointer{500, 400};
  bool foreground = true;
};

class TFakeLightWindow : public TLightweightWindow {
 public:
  explicit TFakeLightWindow(TWindowLog& log) : log_(log) {}
  void Show(bool) override { ++log_.shows; }
  void Push(const TDIB&, TPoint p, int32_t) override {
    ++log_.pushes;
    log_.lastX = p.X;
    log_.lastY = p.Y;
    // Only pushes from a thread other than the test thread are counted here. The threaded test
    // expects this count to match the total push count.
    if (std::this_thread::get_id() != log_.main) ++log_.offMainThread;
  }
  bool ReadPointer(TPoint& s) override {
    s = log_.pointer;
    return true;
  }
  bool ForegroundIsOurs() override { return log_.foreground; }

 private:
  TWindowLog& log_;
};

TEST(WaitAnimForm, SizeFollowsTheScale) {
  struct Case {
    int32_t dpi, size;
    double dot;
  } cases[] = {{96, 33, 2.2}, {144, 49, 3.3}, {192, 67, 4.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    // Display metrics are global, so they are reset to (0, 0) after the loop to keep them from
    // leaking into later tests.
    ConfigureDispMetrics(c.dpi, 2160);
    TWindowLog log;
    TWaitAnimForm form;
    // Unthreaded, MakeWindow and Step run on the test thread, and no shared timer is involved.
    form.Threaded = false;
    form.WindowFactory = [&] { return std::make_unique<TFakeLightWindow>(log); };
    form.MakeWindow();
    EXPECT_EQ(form.Bounds().Width(), c.size);
    EXPECT_EQ(form.Bounds().Height(), c.size);
    EXPECT_NEAR(form.DotSize(), c.dot, 1e-6);
  }
  ConfigureDispMetrics(0, 0);
}

TEST(WaitAnimForm, FramesFadeInAndFollowThePointer) {
  TWindowLog log;
  double now = 1000;
  TWaitAnimForm form;
  form.Threaded = false;
  // The fade is timed from this injected clock, so each case sets `now` before stepping.
  form.Now = [&] { return now; };
  form.WindowFactory = [&] { return std::make_unique<TFakeLightWindow>(log); };
  form.MakeWindow();  // no shared timer here: steps are driven by hand
  struct Case {
    double at;
    int32_t maxAlpha;
  } cases[] = {{1000, 0}, {1250, 128}, {1500, 255}, {3000, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    now = c.at;
    form.Step();
    int32_t maxAlpha = 0;
    // The 33 x 33 scan matches the size at 96 dpi.
    for (int32_t y = 0; y < 33; ++y)
      for (int32_t x = 0; x < 33; ++x) maxAlpha = std::max<int32_t>(maxAlpha, form.Buffer().GetPixel(x, y) >> 24);
    EXPECT_NEAR(maxAlpha, c.maxAlpha, 2);
    EXPECT_EQ(form.Buffer().GetPixel(16, 16) >> 24, 0u);  // the middle of the ring stays clear
  }
  // The ring sits above the pointer, a little to its left: (-Round(8.25), -Round(31.35)).
  EXPECT_EQ(form.Bounds().Left, 492);
  EXPECT_EQ(form.Bounds().Top, 369);
  EXPECT_EQ(log.lastX.load(), 492);
  // Another program in front: the ring goes invisible at the next check.
  log.foreground = false;
  // Several steps give the form's periodic foreground check a chance to run.
  for (int i = 0; i < 16; ++i) form.Step();
  EXPECT_EQ(form.Alpha, 0);
}

TEST(WaitAnimForm, ThreadedFramesComeFromItsOwnThread) {
  TFakeHost host;
  // The fake host becomes the shared timer's host, so the pacer drives the threaded form's frames.
  // It is cleared at the end.
  SetSharedAnimTimerHost(&host);
  TWindowLog log;
  // Start-up sets the frame period: the clock must keep running for thread-side listeners.
  AnimClockEnsure();
  AnimSetFramePeriod(16);
  auto* form = new TWaitAnimForm();
  form->WindowFactory = [&] { return std::make_unique<TFakeLightWindow>(log); };
  form->MakeWindow();
  // Without Threaded = false, the form runs its frames on its own thread.
  EXPECT_TRUE(form->OnItsOwnThread());
  for (int i = 0; i < 3; ++i) {
    const int before = log.pushes.load();
    ASSERT_TRUE(host.pacer.Frames(1));
    // Polls for up to 200 x 5 ms = 1 s for the form's thread to push the frame.
    for (int k = 0; k < 200 && log.pushes.load() == before; ++k) std::this_thread::sleep_for(5ms);
    EXPECT_GT(log.pushes.load(), before);
  }
  // Every push came from the form's thread, none from the test thread.
  EXPECT_EQ(log.offMainThread.load(), log.pushes.load());
  EXPECT_EQ(log.shows.load(), 1);
  delete form;  // ends the thread, drops the timer's reference
  // The clock is shut down only after the form, and with it its thread, is gone.
  AnimClockAtExit();
  SetSharedAnimTimerHost(nullptr);
}

}  // namespace
}  // namespace capyra
