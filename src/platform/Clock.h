// The program's monotonic clock, injectable so that time-driven behaviour
// (progress throttling, guards against reopening too soon) is tested without
// sleeping. Depends on nothing; used by raster and the interface.
#pragma once

#include <chrono>
#include <cstdint>

// A point on a monotonic time line; only differences between two points mean
// anything.
using TMonoTime = std::chrono::nanoseconds;

class TClock {
public:
  virtual ~TClock() = default;
  virtual TMonoTime Now() const = 0;
};

// std::chrono::steady_clock: the clock of the running program.
class TSteadyClock final : public TClock {
public:
  TMonoTime Now() const override;
};

// The clock every timed service reads. Not owned; nullptr restores the steady
// clock. Set from the interface thread only (tests install their own,
// tests/support/FakeClock.h).
TClock& ProgramClock();
void SetProgramClock(TClock* Clock);
inline TMonoTime MonoNow() { return ProgramClock().Now(); }
