#pragma once
// The shared animation timer on the Qt desktop: ticks become one posted Qt event each
// (they stand for the tick message 0x8FFC), frames come from X Present on the root window
// through a connection of the timer thread's own, and the refresh rate from the primary
// screen. Without Present the timer sleeps for the frame period.
#include <xcb/xcb.h>

#include <QEvent>
#include <QObject>
#include <memory>

#include "platform/XPresentPacer.h"
#include "platform/XPrivateConnection.h"
#include "ui/QuickAnimTimers.h"

namespace capyra {

class TQtAnimTimerHost : public QObject, public TAnimTimerHost {
 public:
  // The event type of a tick (QEvent::User + 0x0FFC).
  static constexpr QEvent::Type kTickEvent = static_cast<QEvent::Type>(QEvent::User + 0x0FFC);

  TQtAnimTimerHost();
  ~TQtAnimTimerHost() override;

  void PostTick(TSharedAnimTimer& timer, int32_t skipped) override;
  void RemovePendingTicks() override;
  TDisplayTiming ReadTiming() override;
  TFramePacer* Pacer() override { return pacer_.get(); }
  bool HasFrameClock() const { return pacer_ && pacer_->HasFrameClock(); }

 protected:
  bool event(QEvent* e) override;

 private:
  TXPrivateConnection connection_;
  std::unique_ptr<TXPresentPacer> pacer_;
};

// Installs the host as the shared timer's and sets the frame period from the display
// (program start-up).
void StartAnimationClock(TQtAnimTimerHost& host);

}  // namespace capyra
