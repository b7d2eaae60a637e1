// The one allocator of pixel memory: bitmaps, work buffers of the resampler
// and the layered file's block buffers. No dependency beyond the C library
// and MemoryRoom.
//
// A block of a few megabytes and up is aligned on 2 MB and asks the kernel
// for huge pages: writing a fresh 72 MB bitmap the first time then costs a
// few dozen page faults instead of eighteen thousand (about ten times less
// time). Nothing is set: the caller writes every byte it reads later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// The failure of a pixel allocation: a std::bad_alloc that knows the bytes
// asked for, so that the command that ran out of memory can say how much it
// needed.
class EPixelAllocError : public std::bad_alloc {
public:
  explicit EPixelAllocError(int64_t Bytes) : FBytes(Bytes) {}
  int64_t Bytes() const { return FBytes; }
  const char* what() const noexcept override { return "not enough memory for the pixels"; }

private:
  int64_t FBytes;
};

// Bytes of memory aligned on Alignment (a power of two, at most 2 MB), not
// initialised; released with std::free. Through the C allocator, which
// answers null when memory runs out (also under the address sanitizer, whose
// operator new aborts instead): throws EPixelAllocError then, and also for
// a block of a megabyte and up that would leave less than the interface's
// margin (platform/MemoryRoom.h), so that the windows can still say so.
uint8_t* AllocatePixels(int64_t Bytes, size_t Alignment = 32);

// Whether Bytes of pixel memory can be had now: a block asked for and given
// back at once, its pages never touched. A command that needs several
// blocks asks for their sum before it changes anything.
bool PixelMemoryAvailable(int64_t Bytes);

// Whether a block of Bytes that another allocator makes (a library's
// buffer that the program fills: its clipboard answer to another program)
// may be had: weighed as a pixel block of that size is, the testing seams
// included, but neither asked for nor rounded to a pixel block's alignment.
bool RoomForOtherBlock(int64_t Bytes);

// A testing seam: while one lives, every request of Bytes or more fails
// with EPixelAllocError as when memory runs out, so that the paths of a
// shortage can be driven with small pictures; the first GrantedFirst such
// requests still succeed, so that memory can run out midway through a
// command. One at a time.
class TPixelAllocLimit {
public:
  explicit TPixelAllocLimit(int64_t Bytes, int64_t GrantedFirst = 0);
  ~TPixelAllocLimit();
  TPixelAllocLimit(const TPixelAllocLimit&) = delete;
  TPixelAllocLimit& operator=(const TPixelAllocLimit&) = delete;
};

// A testing seam for a fault-simulation sweep, which counts pixel requests
// together with the program's other allocations: while set, Fault is asked
// at each request and true refuses it as when memory runs out. nullptr
// unsets it. Set it only while no worker allocates.
using TPixelAllocFault = bool (*)(int64_t Bytes);
void SetPixelAllocFault(TPixelAllocFault Fault);

struct TFreePixels {
  void operator()(uint8_t* P) const noexcept;
};
// A work buffer of pixel memory that frees itself.
using TPixelBuffer = std::unique_ptr<uint8_t[], TFreePixels>;
inline TPixelBuffer MakePixelBuffer(int64_t Bytes) { return TPixelBuffer(AllocatePixels(Bytes)); }
