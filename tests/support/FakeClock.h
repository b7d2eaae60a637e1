// A program clock that moves only when told to, installed for a scope:
// time-driven behaviour (progress throttling, guards against reopening too
// soon) is tested without sleeping.
#pragma once

#include "platform/Clock.h"

class TFakeClock final : public TClock {
public:
  explicit TFakeClock(TMonoTime Start = TMonoTime{0}) : FNow(Start) {}
  TMonoTime Now() const override { return FNow; }
  void Set(TMonoTime Time) { FNow = Time; }
  void Advance(TMonoTime Delta) { FNow += Delta; }
  void AdvanceMs(int64_t Ms) { FNow += std::chrono::milliseconds(Ms); }

private:
  TMonoTime FNow;
};

// Installs Clock as the program clock for the lifetime of the scope and puts
// the previous one back.
class TScopedClock {
public:
  explicit TScopedClock(TClock& Clock) : FPrevious(&ProgramClock()) { SetProgramClock(&Clock); }
  ~TScopedClock() { SetProgramClock(FPrevious); }
  TScopedClock(const TScopedClock&) = delete;
  TScopedClock& operator=(const TScopedClock&) = delete;

private:
  TClock* FPrevious;
};
