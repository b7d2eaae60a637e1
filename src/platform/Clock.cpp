/*
 * A file-static pointer selects the program clock and never holds null, since SetProgramClock
 * swaps in the steady clock for nullptr.
 */
#include "platform/Clock.h"

namespace {
TSteadyClock SteadyClock;
TClock* CurrentClock = &SteadyClock;
} // namespace

TMonoTime TSteadyClock::Now() const {
  return std::chrono::duration_cast<TMonoTime>(std::chrono::steady_clock::now().time_since_epoch());
}

TClock& ProgramClock() { return *CurrentClock; }

void SetProgramClock(TClock* Clock) { CurrentClock = Clock ? Clock : &SteadyClock; }
