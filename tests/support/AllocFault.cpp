#include "support/AllocFault.h"

#include "platform/MemoryReserve.h"
#include "platform/PixelMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <pthread.h>

#include <link.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

std::atomic<bool> Armed{false};
pthread_t ArmedThread;
int64_t Target = 0;
int64_t Count = 0;
TAllocFaultMode Mode = TAllocFaultMode::Transient;
bool Ended = false;
bool Paused = false;
bool PixelsOnly = false;

// The address ranges whose requests may fail: the executable's code (the
// program's own libraries are linked in statically) and the C++ runtime's
// (its strings and containers throw std::bad_alloc as the program expects).
// Qt and GLib below the interface do not fail gracefully: an allocation that
// fails inside their frames ends the program, as measured, where a real
// shortage would have struck the program's larger requests first.
struct TRange {
  uintptr_t Begin = 0, End = 0;
  bool Holds(uintptr_t A) const { return A >= Begin && A < End; }
};
TRange Ranges[2];

// The executable segment of the module holding Inside.
TRange CodeOf(const void* Inside) {
  struct TSearch {
    uintptr_t Address;
    TRange Found;
  } Search{reinterpret_cast<uintptr_t>(Inside), {}};
  dl_iterate_phdr(
      [](dl_phdr_info* Info, size_t, void* Data) {
        auto& S = *static_cast<TSearch*>(Data);
        for (int I = 0; I < Info->dlpi_phnum; ++I) {
          const ElfW(Phdr)& P = Info->dlpi_phdr[I];
          if (P.p_type != PT_LOAD || !(P.p_flags & PF_X)) continue;
          const TRange R{Info->dlpi_addr + P.p_vaddr, Info->dlpi_addr + P.p_vaddr + P.p_memsz};
          if (R.Holds(S.Address)) {
            S.Found = R;
            return 1;
          }
        }
        return 0;
      },
      &Search);
  return Search.Found;
}

void MarkCode() {
  if (Ranges[0].End) return;
  Ranges[0] = CodeOf(reinterpret_cast<const void*>(&MarkCode));
  Ranges[1] = CodeOf(reinterpret_cast<const void*>(static_cast<void (*)()>(&std::terminate)));
}

// LUMA_SWEEP_TRACE=N: allocation N prints where it was made, to find what
// a sweep's finding at N met; LUMA_SWEEP_TRACE=pK, pixel request K.
bool Trace = false;

// The pixel requests' numbers, kept without allocating (a request counted
// here must not make another); those beyond the room are not kept.
TPixelRequest PixelAt[4096];
int64_t PixelCount = 0;
// For a fault at the Kth pixel request: K, until it comes (Target is then
// that request's number); 0 for a fault at allocation Target.
int64_t PixelTarget = 0;

bool Refuse(int64_t PixelBytes = -1) {
  ++Count;
  if (PixelBytes >= 0) {
    if (PixelCount < int64_t(std::size(PixelAt))) PixelAt[PixelCount] = {Count, PixelBytes};
    if (++PixelCount == PixelTarget) Target = Count;
  }
  if (Ended || (PixelsOnly && PixelBytes < 0)) return false;
#if defined(__SANITIZE_ADDRESS__)
  if (Trace && Count == Target) __sanitizer_print_stack_trace();
#endif
  if (Mode == TAllocFaultMode::Transient) return Count == Target;
  return Count >= Target;
}

// Whether an allocation of this thread is counted now.
bool Counting() {
  return Armed.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), ArmedThread) && !Paused;
}

bool PixelRefused(int64_t Bytes) { return Counting() && Refuse(Bytes); }

void ReserveGivenBack(TReserveFor For) {
  if (For != TReserveFor::Message) return;
  if (Armed.load(std::memory_order_relaxed) && Count >= Target) Ended = true;
}

} // namespace

TAllocFault::TAllocFault(int64_t N, TAllocFaultMode M, bool PixelRequest, bool OnlyPixels) {
  MarkCode();
  const char* TraceN = std::getenv("LUMA_SWEEP_TRACE");
  const bool TracePixel = TraceN && TraceN[0] == 'p';
  Trace = TraceN && std::atoll(TraceN + (TracePixel ? 1 : 0)) == N && PixelRequest == TracePixel;
  Target = PixelRequest ? INT64_MAX : N;
  PixelTarget = PixelRequest ? N : 0;
  Count = 0;
  PixelCount = 0;
  Mode = M;
  Ended = false;
  PixelsOnly = OnlyPixels;
  ArmedThread = pthread_self();
  SetPixelAllocFault(&PixelRefused);
  SetMemoryReserveGivenBackHook(&ReserveGivenBack);
  Armed.store(true);
}

TAllocFault::~TAllocFault() {
  Armed.store(false);
  SetPixelAllocFault(nullptr);
  SetMemoryReserveGivenBackHook(nullptr);
}

int64_t TAllocFault::Counted() const { return Count; }

bool TAllocFault::Struck() const { return Count >= Target; }

int64_t TAllocFault::StruckAt() const { return Struck() ? Target : 0; }

std::vector<TPixelRequest> TAllocFault::PixelRequests() {
  return {PixelAt, PixelAt + std::min(PixelCount, int64_t(std::size(PixelAt)))};
}

TAllocFaultPause::TAllocFaultPause(bool P) : FWas(Paused) { Paused = P; }

TAllocFaultPause::~TAllocFaultPause() { Paused = FWas; }

bool AllocFaultRefuses(const void* Caller) {
  if (!Counting()) return false;
  const auto A = reinterpret_cast<uintptr_t>(Caller);
  if (!Ranges[0].Holds(A) && !Ranges[1].Holds(A)) return false;
  return Refuse();
}
