#include "platform/PixelMemory.h"

#include "platform/MemoryRoom.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include <sys/mman.h>

namespace {

constexpr int64_t HugePage = int64_t(2) << 20;
// Below this a huge page would waste more than it saves.
constexpr int64_t HugeFrom = 2 * HugePage;

// From this size a block is weighed against the room the interface keeps:
// below it the reading of that room would cost more than the block.
constexpr int64_t RoomCheckedFrom = int64_t(1) << 20;

// The smallest request that fails (TPixelAllocLimit); workers allocate too.
std::atomic<int64_t> FailFrom{INT64_MAX};
// How many such requests still succeed before they fail.
std::atomic<int64_t> Granted{0};

std::atomic<TPixelAllocFault> Fault{nullptr};

bool Refused(int64_t Bytes) {
  if (const TPixelAllocFault F = Fault.load(std::memory_order_relaxed); F && F(Bytes)) return true;
  if (Bytes < FailFrom.load(std::memory_order_relaxed)) return false;
  return Granted.fetch_sub(1, std::memory_order_relaxed) <= 0;
}

} // namespace

uint8_t* AllocatePixels(int64_t Bytes, size_t Alignment) {
  if (Bytes < 0 || Bytes > INT64_MAX - HugePage || Refused(Bytes)) throw EPixelAllocError(Bytes);
  const bool Huge = Bytes >= HugeFrom;
  const int64_t Align = Huge ? HugePage : int64_t(std::max<size_t>(Alignment, sizeof(void*)));
  const int64_t Rounded = std::max<int64_t>((Bytes + Align - 1) / Align * Align, Align);
  if (uint64_t(Rounded) > SIZE_MAX) throw EPixelAllocError(Bytes);
  // The C allocator maps an aligned block with its alignment besides.
  if (Bytes >= RoomCheckedFrom && MemoryRoom() - (Rounded + Align) < InterfaceMargin) throw EPixelAllocError(Bytes);
  void* P = std::aligned_alloc(size_t(Align), size_t(Rounded));
  if (!P) throw EPixelAllocError(Bytes);
#if defined(MADV_HUGEPAGE)
  // Only a hint: where the kernel has no huge pages the block stays as it is.
  if (Huge) madvise(P, size_t(Rounded), MADV_HUGEPAGE);
#endif
  return static_cast<uint8_t*>(P);
}

void TFreePixels::operator()(uint8_t* P) const noexcept { std::free(P); }

bool PixelMemoryAvailable(int64_t Bytes) {
  try {
    std::free(AllocatePixels(Bytes));
    return true;
  } catch (const EPixelAllocError&) {
    return false;
  }
}

bool RoomForOtherBlock(int64_t Bytes) {
  if (Bytes < 0 || Refused(Bytes)) return false;
  return Bytes < RoomCheckedFrom || MemoryRoom() - Bytes >= InterfaceMargin;
}

void SetPixelAllocFault(TPixelAllocFault F) { Fault.store(F, std::memory_order_relaxed); }

TPixelAllocLimit::TPixelAllocLimit(int64_t Bytes, int64_t GrantedFirst) {
  Granted.store(GrantedFirst, std::memory_order_relaxed);
  FailFrom.store(Bytes, std::memory_order_relaxed);
}

TPixelAllocLimit::~TPixelAllocLimit() {
  FailFrom.store(INT64_MAX, std::memory_order_relaxed);
  Granted.store(0, std::memory_order_relaxed);
}
