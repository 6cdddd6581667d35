#pragma once
// One displayed frame as a blocking wait: the clock that the overlay worker and the shared
// animation timer both follow. The desktop layer implements it; tests use fakes.
namespace capyra {

class TFramePacer {
 public:
  virtual ~TFramePacer() = default;
  // Blocks until the next displayed frame; false when there is no frame clock (the caller
  // then sleeps instead).
  virtual bool WaitFrame() = 0;
  // Makes a wait in progress (or the next one) return soon; called from another thread
  // when the waiting thread must end.
  virtual void Interrupt() {}
};

}  // namespace capyra
