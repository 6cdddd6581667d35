#include "platform/QtAnimTimerHost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>

#include "ui/AnimClock.h"

namespace capyra {

namespace {
class TTickEvent : public QEvent {
 public:
  TTickEvent(TSharedAnimTimer& timer, int32_t skipped)
      : QEvent(TQtAnimTimerHost::kTickEvent), Timer(timer), Skipped(skipped) {}
  TSharedAnimTimer& Timer;
  int32_t Skipped;
};
}  // namespace

TQtAnimTimerHost::TQtAnimTimerHost() {
  if (connection_.Root()) pacer_ = std::make_unique<TXPresentPacer>(connection_.Get(), connection_.Root());
}

// The pacer goes before the connection it uses (members go in reverse order).
TQtAnimTimerHost::~TQtAnimTimerHost() = default;

void TQtAnimTimerHost::PostTick(TSharedAnimTimer& timer, int32_t skipped) {
  QCoreApplication::postEvent(this, new TTickEvent(timer, skipped), Qt::HighEventPriority);
}

void TQtAnimTimerHost::RemovePendingTicks() { QCoreApplication::removePostedEvents(this, kTickEvent); }

TDisplayTiming TQtAnimTimerHost::ReadTiming() {
  TDisplayTiming t;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double hz = screen ? screen->refreshRate() : 0;
  if (!(hz > 0)) return t;
  t.ModeHz = static_cast<int32_t>(std::lround(hz));
  if (HasFrameClock()) {
    t.ClockNumerator = static_cast<uint32_t>(std::lround(hz * 1000));
    t.ClockDenominator = 1000;
  }
  return t;
}

bool TQtAnimTimerHost::event(QEvent* e) {
  if (e->type() != kTickEvent) return QObject::event(e);
  auto* tick = static_cast<TTickEvent*>(e);
  tick->Timer.Dispatch(tick->Skipped);
  return true;
}

void StartAnimationClock(TQtAnimTimerHost& host) {
  SetSharedAnimTimerHost(&host);
  AnimClockEnsure();
  int32_t base = 0;
  AnimSetFramePeriod(std::abs(MeasureFramePeriod(0, host.ReadTiming(), base)));
}

}  // namespace capyra
