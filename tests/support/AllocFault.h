// The fault-simulation counter: the program's allocations (every form of
// operator new, replaced in the test program that links tests/sweep/, and the
// pixel allocator) counted together while armed, the Nth failing as when
// memory runs out.
//
// Transient: only the Nth fails. Persistent: the Nth and every later one,
// through the report's take-back, until the net gives back its reserve to
// build the message (as memory freed ends a real shortage, where what the
// command held is still held while it is taken back): a take-back that asks
// for memory fails. From there on nothing fails.
//
// Only the armed thread counts, so that N names the same allocation at each
// run; and only requests made by the program's own code fail (see
// AllocFaultRefuses). Interface thread only, except AllocFaultRefuses.
#pragma once

#include <cstdint>
#include <vector>

enum class TAllocFaultMode { Transient, Persistent };

// A request to the pixel allocator: its number (as N counts) and its size.
struct TPixelRequest {
  int64_t At = 0;
  int64_t Bytes = 0;
};

// While one lives, allocation N (from 1) fails in Mode on this thread; with
// PixelRequest, the allocation that is the Nth request to the pixel
// allocator (where a command builds its blocks and its record's copies,
// whatever the small allocations before it, whose count may vary with what
// earlier runs left in caches).
class TAllocFault {
public:
  // With PixelsOnly, only the pixel allocator's requests fail (a shortage
  // of the large blocks, the small requests still met).
  TAllocFault(int64_t N, TAllocFaultMode Mode, bool PixelRequest = false, bool PixelsOnly = false);
  ~TAllocFault();
  TAllocFault(const TAllocFault&) = delete;
  TAllocFault& operator=(const TAllocFault&) = delete;

  // The allocations counted so far (those that failed included).
  int64_t Counted() const;
  // Whether the allocation to fail was reached, so that at least one failed.
  bool Struck() const;
  // The number of the first allocation that failed; 0 when none did.
  int64_t StruckAt() const;
  // The pixel allocator's requests while the last one lived, in order:
  // where a command builds its blocks and its record copies. Read once it
  // is gone (the list allocates).
  static std::vector<TPixelRequest> PixelRequests();
};

// While one lives, the armed fault neither counts nor fails an allocation:
// the test's own work in the midst of a command (the ways a dialog's values
// are changed listed, say), which is not the program's. With Paused false,
// one lifts the pause for its life (a person's click sent from there).
class TAllocFaultPause {
public:
  explicit TAllocFaultPause(bool Paused = true);
  ~TAllocFaultPause();
  TAllocFaultPause(const TAllocFaultPause&) = delete;
  TAllocFaultPause& operator=(const TAllocFaultPause&) = delete;

private:
  bool FWas;
};

// Whether the allocation that Caller (the return address of the allocating
// function) makes now fails; counts it when armed. Safe from any thread and
// before main: it allocates nothing.
bool AllocFaultRefuses(const void* Caller);
