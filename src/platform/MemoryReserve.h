// A spare stretch of address space held for the one message that says
// memory ran out: when a command fails for lack of memory, building even a
// small dialog can fail too, and a failure inside the window system's own
// code ends the program. The reserve is given back while a message is
// built and shown, and taken again after. No dependency beyond the C
// library; interface thread only.
#pragma once

#include <cstdint>

// The reserve is taken (at start-up); nothing when it is already held or
// when even it cannot be had.
void TakeMemoryReserve();
bool MemoryReserveHeld();

// What the reserve is given back for: the message itself, or the report of
// a failure as a whole (its take-back, which should need none, then its
// message, for which the report gives it back once more).
enum class TReserveFor { Message, Report };

// While one lives, the reserve is given back; the last one to go takes it
// again once it was ever taken.
class TMemoryReserveGivenBack {
public:
  explicit TMemoryReserveGivenBack(TReserveFor For = TReserveFor::Message);
  ~TMemoryReserveGivenBack();
  TMemoryReserveGivenBack(const TMemoryReserveGivenBack&) = delete;
  TMemoryReserveGivenBack& operator=(const TMemoryReserveGivenBack&) = delete;
};

// A testing seam: Hook runs each time the reserve is given back, told what
// for, where a simulated shortage ends as freed memory ends a real one (or,
// to see that a take-back asks for no memory, only once the message is
// built). nullptr unsets it.
void SetMemoryReserveGivenBackHook(void (*Hook)(TReserveFor For));
