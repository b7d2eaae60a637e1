// Every form of the global operator new and delete, replaced in this program
// only, so that the fault-simulation counter (support/AllocFault.h) sees each
// request: on malloc and free (aligned forms on aligned_alloc), so that the
// address sanitizer sees every block allocated and released by one matching
// pair. The nothrow forms answer null where the others throw.
#include "support/AllocFault.h"

#include <cstdlib>
#include <new>

namespace {

void* Allocate(std::size_t Size, const void* Caller) noexcept {
  if (AllocFaultRefuses(Caller)) return nullptr;
  return std::malloc(Size ? Size : 1);
}

void* AllocateAligned(std::size_t Size, std::align_val_t Align, const void* Caller) noexcept {
  if (AllocFaultRefuses(Caller)) return nullptr;
  const std::size_t A = static_cast<std::size_t>(Align);
  const std::size_t Rounded = (Size + A - 1) / A * A;
  return std::aligned_alloc(A, Rounded ? Rounded : A);
}

void* OrThrow(void* P) {
  if (!P) throw std::bad_alloc();
  return P;
}

} // namespace

// The caller's address decides whether the request may fail: read in each
// replacement itself, which is the frame the caller called.
#define CALLER __builtin_return_address(0)

void* operator new(std::size_t Size) { return OrThrow(Allocate(Size, CALLER)); }
void* operator new[](std::size_t Size) { return OrThrow(Allocate(Size, CALLER)); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept { return Allocate(Size, CALLER); }
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept { return Allocate(Size, CALLER); }
void* operator new(std::size_t Size, std::align_val_t Align) { return OrThrow(AllocateAligned(Size, Align, CALLER)); }
void* operator new[](std::size_t Size, std::align_val_t Align) {
  return OrThrow(AllocateAligned(Size, Align, CALLER));
}
void* operator new(std::size_t Size, std::align_val_t Align, const std::nothrow_t&) noexcept {
  return AllocateAligned(Size, Align, CALLER);
}
void* operator new[](std::size_t Size, std::align_val_t Align, const std::nothrow_t&) noexcept {
  return AllocateAligned(Size, Align, CALLER);
}

void operator delete(void* P) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }
void operator delete(void* P, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete[](void* P, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete(void* P, std::align_val_t) noexcept { std::free(P); }
void operator delete[](void* P, std::align_val_t) noexcept { std::free(P); }
void operator delete(void* P, std::size_t, std::align_val_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t, std::align_val_t) noexcept { std::free(P); }
void operator delete(void* P, std::align_val_t, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete[](void* P, std::align_val_t, const std::nothrow_t&) noexcept { std::free(P); }
