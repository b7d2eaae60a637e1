#include "platform/MemoryReserve.h"

#include <sys/mman.h>

#include <cstddef>

namespace {

// Enough for a message dialog with its icon, font caches and backing store.
constexpr size_t ReserveBytes = size_t{32} << 20;

// Mapped without access: it counts against an address-space limit, which is
// what a process under such a limit runs out of, but never against the
// memory the system commits or the process's resident size.
void* Reserve = nullptr;
// Taken once: a reserve that could not be had then is tried again after
// each message.
bool Wanted = false;
int GivenBack = 0;
void (*GivenBackHook)(TReserveFor) = nullptr;

} // namespace

void TakeMemoryReserve() {
  Wanted = true;
  if (Reserve || GivenBack > 0) return;
  void* P = mmap(nullptr, ReserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (P != MAP_FAILED) Reserve = P;
}

bool MemoryReserveHeld() { return Reserve != nullptr; }

void SetMemoryReserveGivenBackHook(void (*Hook)(TReserveFor)) { GivenBackHook = Hook; }

TMemoryReserveGivenBack::TMemoryReserveGivenBack(TReserveFor For) {
  ++GivenBack;
  if (GivenBackHook) GivenBackHook(For);
  if (Reserve) {
    munmap(Reserve, ReserveBytes);
    Reserve = nullptr;
  }
}

TMemoryReserveGivenBack::~TMemoryReserveGivenBack() {
  // Nested messages: the outermost takes it again.
  if (--GivenBack == 0 && Wanted) TakeMemoryReserve();
}
