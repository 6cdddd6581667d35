// Capyra: start-up. Creates the application and the main window, then either waits in
// the tray ("/Tray") or opens a capture at once.
#include <malloc.h>

#include <QApplication>
#include <QSessionManager>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CapyraMainForm.h"
#include "app/ExitSignals.h"
#include "app/InputForm.h"
#include "app/OneShotRun.h"
#include "app/ProgramGlobals.h"
#include "app/StartCapture.h"
#include "platform/CaptureService.h"
#include "platform/DesktopFontSettings.h"
#include "platform/PlatformChoice.h"
#include "platform/QtAnimTimerHost.h"
#include "platform/QtBusyPointer.h"
#include "platform/QtDIBCanvas.h"
#include "platform/QtCaptureService.h"
#include "platform/QtDisplayMetrics.h"
#include "platform/Trace.h"
#include "platform/XConnection.h"
#include "platform/QtRunsOnWayland.h"
#include "platform/wayland/WlOverlaySurface.h"
#include "text/QuickFontPresets.h"
#include "ui/AnimClock.h"
#include "ui/QuickDispMetrics.h"
#include "util/CommandLine.h"
#include "util/Folders.h"
#include "util/RegistryStore.h"
#include "util/Version.h"

int main(int argc, char** argv) {
  using namespace capyra;
  // A program that waits in the tray all day gives the memory of a capture back when the
  // capture goes: blocks of a megabyte and more (encoded files, clipboard bytes, buffers of
  // the encoders) get mappings of their own, as pictures do, and the heap is trimmed. A
  // fixed threshold also keeps the allocator from raising it after the first large free.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 4 << 20);
  // A write to a connection whose other end is gone (the X server, a clipboard reader)
  // fails and is handled; it must not end the program before its settings are written.
  std::signal(SIGPIPE, SIG_IGN);

  const TCommandLine commandLine = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (commandLine.Kind) {
    case TStartKind::Help:
      std::fputs(UsageText().c_str(), stdout);
      return kExitOk;
    case TStartKind::Version:
      std::printf("capyra %s\n", GetVersionString(ProgramFile(), 3).c_str());
      return kExitOk;
    case TStartKind::BadUsage:
      std::fprintf(stderr, "capyra: %s\nTry 'capyra --help'.\n", commandLine.Error.c_str());
      return kExitBadUsage;
    case TStartKind::HandOver:
      // The running instance takes the request; without one this start captures itself.
      if (RequestCaptureFromRunningInstance(commandLine.Request)) return kExitOk;
      break;
    default: break;
  }

  // Global hot keys, the screen grab and the overlay need an X server, or a wlroots
  // compositor in a Wayland session.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  if (commandLine.Kind == TStartKind::OneShot) return RunOneShot(commandLine.Shot, argc, argv);
  const TPlatformChoice platform = ChoosePlatformFromEnvironment();
  if (!platform.Error.empty()) {
    std::fprintf(stderr, "capyra: %s\n", platform.Error.c_str());
    return kExitBadUsage;
  }
  const bool wayland = platform.Platform == TDesktopPlatform::Wayland;
  if (wayland) {
    // Told before any window or tray icon appears.
    std::string error;
    if (!TWlOverlaySurface::CompositorServes(error)) {
      std::fprintf(stderr, "capyra: %s\n", error.c_str());
      return kExitFailure;
    }
    // Qt's windows go to the same compositor as the overlay (CAPYRA_PLATFORM=x11 is the
    // way to run on XWayland).
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("wayland")) qputenv("QT_QPA_PLATFORM", "wayland");
  } else if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qgetenv("DISPLAY").isEmpty()) {
    std::fprintf(stderr, "Capyra needs an X11 desktop: the Qt platform \"xcb\" and $DISPLAY.\n");
    return 1;
  }
  // The overlay maps screen pixels one to one; the desktop's font settings still scale
  // the text of the windows.
  if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Capyra"));
  QApplication::setQuitOnLastWindowClosed(false);
  if (wayland && !QtRunsOnWayland()) {
    std::fprintf(stderr, "capyra: Qt's Wayland platform is missing (Debian's qt6-wayland)\n");
    return kExitFailure;
  }
  if (!wayland && (QGuiApplication::platformName() != QLatin1String("xcb") || !QtXcbConnection())) {
    std::fprintf(stderr, "Capyra needs an X11 desktop (Qt platform \"xcb\" with a connection to $DISPLAY).\n");
    return 1;
  }
  RouteExitSignalsToQuit(&app);
  // The start-up entry starts the program with the session; the session manager must not
  // restart it on its own (that would open a capture at log-in).
  QObject::connect(&app, &QGuiApplication::saveStateRequest, &app,
                   [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); });

  RegisterQtDIBCanvas();  // bitmaps drawn on through Qt get their painter from here

  // Line widths, border widths and the layered forms' zones follow the desktop's
  // resolution: measured once, before any form exists.
  {
    const int dpi = ConfigureDisplayMetricsFromDesktop();
    const TDispMetrics& m = DispMetrics(1);
    TraceNote("display-metrics", "dpi " + std::to_string(dpi) + " scale " + std::to_string(m.Scale).substr(0, 4) +
                                     " physical " + std::to_string(m.PhysicalDpi));
    ConfigureDesktopWorkAreaFromScreens();
  }

  // The text engine: the desktop's smoothing, the font folders and the named fonts, before
  // any window is made.
  SetFontSmoothing(ReadDesktopFontSmoothing(QtXcbConnection(), QtRootWindow()));
  {
    TRegistryStore store;
    store.LoadFile(RegistryFilePath());
    const std::string self = ProgramFile();
    const std::string folder = ProgramDataFolder(self);
    InitQuickFonts(SharedDataFolder(store, folder + "data/"));
  }

  TQtBusyPointer busyPointer;
  SetBusyPointer(&busyPointer);

  // The one frame clock of every animation (the thumbnail's flight among them).
  TQtAnimTimerHost animTimerHost;
  StartAnimationClock(animTimerHost);

  auto form = std::make_unique<TCapyraMainForm>();
  MainForm = form.get();
  // The command line's capture requests come to this instance while it runs (the first
  // one started in the session answers them).
  TQtCaptureService captureService([](TCaptureRequest request) {
    if (MainForm) MainForm->CaptureRequested(request);
  });
  TraceNote("capture-service", captureService.Register() ? "registered" : "not registered");
  StartInTray = commandLine.Kind == TStartKind::Tray;
  TraceMark("ready");
  if (StartInTray) {
    QTimer::singleShot(0, &app, [] { PrepareCapture(); });
  } else {
    StartCapture(commandLine.Kind == TStartKind::HandOver
                     ? kHotKeyCaptureModes[static_cast<size_t>(commandLine.Request)]
                     : TCaptureMode::Screen);
  }

  const int result = QApplication::exec();
  // The normal exit path: the overlay goes first, then the main window (FormDestroy).
  ReleaseCaptureResources();
  MainForm = nullptr;
  form.reset();
  AnimClockAtExit();
  SetBusyPointer(nullptr);
  TraceMark("exit");
  return result;
}
