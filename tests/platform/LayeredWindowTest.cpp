// Layered forms on a real X server: run by tests/e2e/layered_window.sh under Xvfb, once
// with a compositing manager and once without. Skipped without an X display.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <memory>

#include "gfx/ops/PixelOps.h"
#include "platform/QtAnimTimerHost.h"
#include "platform/QtDeferredFree.h"
#include "platform/QtLayeredWindow.h"
#include "platform/XConnection.h"
#include "platform/XLightweightWindow.h"
#include "ui/WaitAnimForm.h"
#include "ui/AnimClock.h"

namespace capyra {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// An opaque red window under the forms, counting the clicks it receives.
class TBackdrop : public QWidget {
 public:
  TBackdrop() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint) {
    setGeometry(0, 0, 400, 300);
    QPalette p;
    p.setColor(QPalette::Window, QColor(255, 0, 0));
    setPalette(p);
    setAutoFillBackground(true);
  }
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Runs the event loop (sleeping, not spinning) until Done or the time runs out.
bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

void Settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The screen's pixel at (x, y) as 0x00RRGGBB.
uint32_t ScreenPixel(int x, int y) {
  xcb_connection_t* c = QtXcbConnection();
  SyncWithServer(c);
  auto* r = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, QtRootWindow(), x, y, 1, 1, ~0u),
                                nullptr);
  if (!r) return 0xDEADBEEF;
  uint32_t v = 0;
  if (xcb_get_image_data_length(r) >= 4) std::memcpy(&v, xcb_get_image_data(r), 4);
  std::free(r);
  return v & 0xFFFFFF;
}

void ExpectColorNear(uint32_t got, uint32_t want, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int g = (got >> shift) & 0xFF, w = (want >> shift) & 0xFF;
    EXPECT_NEAR(g, w, tolerance) << std::hex << "got " << got << " want " << want;
  }
}

bool PropertyHasAtom(xcb_window_t w, const char* property, const char* atom) {
  xcb_connection_t* c = QtXcbConnection();
  auto* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, w, InternAtom(c, property), XCB_ATOM_ATOM, 0, 64), nullptr);
  if (!r) return false;
  const xcb_atom_t want = InternAtom(c, atom);
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
  bool found = false;
  for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) found |= atoms[i] == want;
  std::free(r);
  return found;
}

class LayeredWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    qputenv("QT_QPA_PLATFORM", "xcb");
    static int argc = 1;
    static char name[] = "capyra_tests_platform";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override {
    if (!qApp || QGuiApplication::platformName() != "xcb" || !QtXcbConnection()) GTEST_SKIP() << "no X display";
    DesktopWorkArea = TRect{0, 0, 1024, 768};
    backdrop = std::make_unique<TBackdrop>();
    backdrop->show();
    ASSERT_TRUE(WaitUntil([&] { return backdrop->windowHandle() && backdrop->windowHandle()->isExposed(); }, 3000));
    Settle(200);
    ASSERT_EQ(ScreenPixel(10, 10), 0xFF0000u);
    // The script says whether it started a compositing manager; detection must agree.
    if (const char* expect = std::getenv("CAPYRA_EXPECT_COMPOSITOR")) {
      ASSERT_EQ(CompositorRunning(QtXcbConnection()), std::string(expect) == "1");
    }
  }
  void TearDown() override { backdrop.reset(); }

  // Form at (50, 50, 250, 150): left half opaque blue, right half blue at half strength,
  // bottom 10 rows transparent.
  static void PaintHalves(TLayeredForm&, TDIB& b) {
    FillRect(b, TRect{0, 0, 100, 90}, kBlue, 256);
    FillRect(b, TRect{100, 0, 200, 90}, 0x80000080, 256);
  }

  std::unique_ptr<TBackdrop> backdrop;
};

TEST_F(LayeredWindow, HalfTransparentAreaShowsTheDesktopBlendedNeverBlack) {
  TLayeredForm form;
  form.SetContentRect(TRect{50, 50, 250, 150}, false);
  form.OnPaint = &PaintHalves;
  TQtLayeredWindow window(form);
  window.SetVisible(true);
  form.UpdateNow();
  ASSERT_TRUE(WaitUntil([&] { return window.windowHandle()->isExposed(); }, 3000));
  Settle(400);  // a compositing manager draws on its own schedule
  ExpectColorNear(ScreenPixel(100, 100), 0x0000FF, 2);
  // Red under blue at half strength: red 255 * (1 - 128/255), blue 128.
  ExpectColorNear(ScreenPixel(200, 100), 0x7F0080, 3);
  EXPECT_EQ(ScreenPixel(150, 145), 0xFF0000u);  // the transparent rows show the desktop
  EXPECT_EQ(ScreenPixel(300, 100), 0xFF0000u);

  // Constant opacity on top of the per-pixel alpha.
  form.AlphaScale = 128;  // 255 * 128 >> 8 = 127
  form.UpdateNow();
  Settle(400);
  ExpectColorNear(ScreenPixel(100, 100), 0x80007F, 4);
}

TEST_F(LayeredWindow, NoTaskbarEntryNoFocusAndClicksThroughWhenNotHitTestable) {
  TLayeredForm form;
  form.SetContentRect(TRect{50, 50, 250, 150}, false);
  form.OnPaint = &PaintHalves;
  TQtLayeredWindow window(form);
  window.SetVisible(true);
  form.UpdateNow();
  ASSERT_TRUE(WaitUntil([&] { return window.windowHandle()->isExposed(); }, 3000));
  const auto id = static_cast<xcb_window_t>(window.winId());
  EXPECT_TRUE(PropertyHasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
  EXPECT_TRUE(PropertyHasAtom(id, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY"));

  // Hit-testable: the click lands on the form.
  QProcess::execute("xdotool", {"mousemove", "100", "100", "click", "1"});
  Settle(300);
  EXPECT_EQ(backdrop->presses, 0);
  EXPECT_NE(QGuiApplication::focusWindow(), window.windowHandle());

  form.SetPaintFlags(form.PaintFlags() & ~pfSolid);
  form.ApplyExStyle();
  Settle(100);
  QProcess::execute("xdotool", {"mousemove", "110", "100", "click", "1"});
  EXPECT_TRUE(WaitUntil([&] { return backdrop->presses == 1; }, 3000));
  EXPECT_NE(QGuiApplication::focusWindow(), window.windowHandle());
}

TEST_F(LayeredWindow, AnimatedHideClosesAndShowComesBack) {
  TQtAnimTimerHost host;
  StartAnimationClock(host);
  TLayeredFormEx form;
  form.SetContentRect(TRect{50, 50, 250, 150}, false);
  form.OnPaint = &PaintHalves;
  TQtLayeredWindow window(form);
  window.SetVisible(true);
  form.UpdateNow();
  ASSERT_TRUE(WaitUntil([&] { return window.windowHandle()->isExposed(); }, 3000));
  const int32_t before = window.PushCount();
  QElapsedTimer t;
  t.start();
  form.SetVisible_Anim(false);
  ASSERT_TRUE(WaitUntil([&] { return !window.isVisible(); }, 3000));
  // 400 ms at the display's frame rate: the hide ran through many frames, in real time.
  EXPECT_GE(t.elapsed(), 350);
  EXPECT_GE(window.PushCount() - before, 5);
  EXPECT_EQ(form.Progress, 1.0);
  Settle(200);
  EXPECT_EQ(ScreenPixel(100, 100), 0xFF0000u);

  form.SetVisible_Anim(true);
  EXPECT_TRUE(window.isVisible());
  ASSERT_TRUE(WaitUntil([&] { return !form.Animating(); }, 3000));
  EXPECT_EQ(form.Progress, 0.0);
  Settle(400);
  ExpectColorNear(ScreenPixel(100, 100), 0x0000FF, 2);
  AnimClockAtExit();
  SetSharedAnimTimerHost(nullptr);
}

// The frame clock ticks at the display's rate while someone listens, and the share of a
// core it costs is reported (with one subscriber and with none).
TEST_F(LayeredWindow, FrameClockTicksAtTheFrameRate) {
  TQtAnimTimerHost host;
  StartAnimationClock(host);
  auto cpu = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  };
  struct TCounter {
    int ticks = 0, frames = 0;
    static void Tick(void* o) {
      auto* c = static_cast<TCounter*>(o);
      ++c->ticks;
      c->frames += AnimFrames();
    }
  } counter;
  ASSERT_TRUE(AnimSubscribe(false, &TCounter::Tick, &counter));
  const double c0 = cpu();
  Settle(2000);
  const double oneMs = cpu() - c0;
  AnimUnsubscribe(&TCounter::Tick, &counter);
  const double c1 = cpu();
  Settle(2000);
  const double noneMs = cpu() - c1;
  // About 2000 / FramePeriod frames, skipped ones included.
  EXPECT_NEAR(counter.frames, 2000.0 / FramePeriod, 2000.0 / FramePeriod * 0.25);
  RecordProperty("frame_period_ms", FramePeriod);
  RecordProperty("present_clock", host.HasFrameClock() ? 1 : 0);
  RecordProperty("cpu_share_one_subscriber_percent", std::to_string(oneMs / 20.0));
  RecordProperty("cpu_share_no_subscriber_percent", std::to_string(noneMs / 20.0));
  std::printf("frame clock: period %d ms, Present %d, ticks %d, frames %d, cpu %.2f%% with one subscriber, "
              "%.2f%% with none (whole test process)\n",
              FramePeriod, host.HasFrameClock() ? 1 : 0, counter.ticks, counter.frames, oneMs / 20.0, noneMs / 20.0);
  AnimClockAtExit();
  SetSharedAnimTimerHost(nullptr);
}

// The busy ring, built and shown by the test (the program never shows it): it runs on its
// own thread and X connection, sits above the pointer and lets every click through.
TEST_F(LayeredWindow, WaitAnimationRingFollowsThePointer) {
  TQtAnimTimerHost host;
  StartAnimationClock(host);
  backdrop->activateWindow();  // the ring shows only while this program has the focus
  ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == backdrop->windowHandle(); }, 3000));
  QProcess::execute("xdotool", {"mousemove", "200", "200"});
  auto* ring = new TWaitAnimForm();
  ring->WindowFactory = [] { return MakeXLightweightWindow(); };
  ring->MakeWindow();
  ASSERT_TRUE(ring->OnItsOwnThread());
  Settle(900);  // the fade-in takes half a second
  // 33 x 33 at (200 - 8, 200 - 31): some pixels of the ring differ from the red backdrop.
  int ringPixels = 0;
  for (int y = 169; y < 202; y += 2)
    for (int x = 192; x < 225; x += 2) ringPixels += ScreenPixel(x, y) != 0xFF0000u;
  EXPECT_GT(ringPixels, 10) << "alpha " << ring->Alpha << " frames " << ring->FrameCount() << " at " << ring->Bounds().Left << "," << ring->Bounds().Top;
  EXPECT_EQ(ScreenPixel(208, 185), 0xFF0000u);  // the middle of the ring shows the backdrop
  // Clicks reach the window below it.
  const int before = backdrop->presses;
  QProcess::execute("xdotool", {"mousemove", "200", "175", "click", "1"});
  EXPECT_TRUE(WaitUntil([&] { return backdrop->presses == before + 1; }, 3000));
  ring->PostFree = &PostFreeToMainThread;
  ring->Release();
  ring->Release();  // a second release does nothing
  Settle(300);  // the event loop frees it: its thread ends and its window goes
  EXPECT_EQ(ScreenPixel(200, 180), 0xFF0000u);
  AnimClockAtExit();
  SetSharedAnimTimerHost(nullptr);
}

// A full 900 x 520 push reaches the screen; its cost is reported next to a memcpy of the
// same bytes (a property of the X server as much as ours).
TEST_F(LayeredWindow, FullPushReachesTheScreen) {
  TLayeredForm form;
  form.SetContentRect(TRect{20, 20, 920, 540}, false);
  uint32_t color = 0xFF0000FF;
  form.OnPaint = [&](TLayeredForm&, TDIB& b) { FillRect(b, TRect{0, 0, 900, 520}, color, 256); };
  TQtLayeredWindow window(form);
  window.SetVisible(true);
  form.UpdateNow();
  ASSERT_TRUE(WaitUntil([&] { return window.windowHandle()->isExposed(); }, 3000));
  TLayeredPush push;
  push.Position = TPoint{20, 20};
  push.Size = TPoint{900, 520};
  push.Buffer = &form.Buffer();
  push.Dirty = TRect{0, 0, 900, 520};
  constexpr int kRounds = 30;
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < kRounds; ++i) {
    window.Push(push);
    SyncWithServer(QtXcbConnection());
  }
  const double pushUs = t.nsecsElapsed() / 1e3 / kRounds;
  std::vector<uint8_t> copy(static_cast<size_t>(form.Buffer().ImageSize()));
  t.restart();
  for (int i = 0; i < kRounds * 10; ++i) {
    std::memcpy(copy.data(), form.Buffer().Bits(), copy.size());
    asm volatile("" : : "r"(copy.data()) : "memory");
  }
  const double memcpyUs = t.nsecsElapsed() / 1e3 / (kRounds * 10);
  std::printf("layer_push: %.0f us per full push, memcpy %.0f us, ratio %.1f\n", pushUs, memcpyUs, pushUs / memcpyUs);
  RecordProperty("layer_push_us", std::to_string(pushUs));
  RecordProperty("layer_push_memcpy_us", std::to_string(memcpyUs));
  // The last push is what the screen shows.
  color = 0xFF00FF00;
  form.UpdateNow();
  Settle(300);
  ExpectColorNear(ScreenPixel(500, 300), 0x00FF00, 2);
}

// A compositing manager that starts or stops while a form is shown: the form follows it
// at its next push and keeps looking right. Run in the session without one.
TEST_F(LayeredWindow, FollowsTheCompositorStartingAndStopping) {
  const char* expect = std::getenv("CAPYRA_EXPECT_COMPOSITOR");
  if (!expect || std::string(expect) != "0") GTEST_SKIP() << "needs a session without a compositing manager";
  TLayeredForm form;
  form.SetContentRect(TRect{50, 50, 250, 150}, false);
  form.OnPaint = &PaintHalves;
  TQtLayeredWindow window(form);
  window.SetVisible(true);
  form.UpdateNow();
  ASSERT_TRUE(WaitUntil([&] { return window.windowHandle()->isExposed(); }, 3000));
  Settle(300);
  ExpectColorNear(ScreenPixel(200, 100), 0x7F0080, 3);

  QProcess compositor;
  compositor.start("xcompmgr", {});
  ASSERT_TRUE(compositor.waitForStarted(3000));
  ASSERT_TRUE(WaitUntil([] { return CompositorRunning(QtXcbConnection()); }, 5000));
  Settle(400);  // past the form's own check interval
  form.UpdateNow();
  Settle(400);
  SCOPED_TRACE("compositor started");
  EXPECT_TRUE(window.Composited());
  ExpectColorNear(ScreenPixel(200, 100), 0x7F0080, 3);
  EXPECT_EQ(ScreenPixel(150, 145), 0xFF0000u);

  compositor.terminate();
  ASSERT_TRUE(compositor.waitForFinished(3000));
  ASSERT_TRUE(WaitUntil([] { return !CompositorRunning(QtXcbConnection()); }, 5000));
  Settle(400);
  form.UpdateNow();
  // The form steps off the screen for a moment while the desktop beneath is grabbed.
  ASSERT_TRUE(WaitUntil([&] { return window.isVisible(); }, 3000));
  Settle(400);
  SCOPED_TRACE("compositor stopped");
  EXPECT_FALSE(window.Composited());
  ExpectColorNear(ScreenPixel(200, 100), 0x7F0080, 3);
  EXPECT_EQ(ScreenPixel(150, 145), 0xFF0000u);
  ExpectColorNear(ScreenPixel(100, 100), 0x0000FF, 2);
}

}  // namespace
}  // namespace capyra
