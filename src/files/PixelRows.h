// Rows of 24- or 32-bit pixels (B, G, R (A)) wherever they lie: in a
// bitmap of ours, in the library's own bitmap (bottom-up) or packed in the
// shared memory of the FreeImage host. A decoded image travels from where
// the decoder left it to where it goes in one copy per hop, with no bitmap
// in between. Depends on the platform's bitmap and worker pool; used by the
// FreeImage pipelines and HostChannel.
#pragma once

#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>

struct TPixelRows {
  const uint8_t* Top = nullptr; // row 0, the top one
  ptrdiff_t Step = 0;           // bytes from one row to the next (negative for bottom-up storage)
  int Width = 0;
  int Height = 0;
  int Bits = 24; // 24 or 32

  bool Empty() const { return !Top || Width <= 0 || Height <= 0; }
  const uint8_t* Row(int Y) const { return Top + static_cast<ptrdiff_t>(Y) * Step; }
  // The bytes of one row's pixels, without padding.
  size_t RowBytes() const { return size_t(Width) * size_t(Bits == 32 ? 4 : 3); }
};

// The rows of a 24- or 32-bit bitmap.
TPixelRows RowsOf(const TBitmap& Bitmap);

// Bitmap := a copy of Rows, 32 bits when Rows are, else 24. Throws
// EPixelAllocError like TBitmap::SetSize.
void CopyRowsInto(const TPixelRows& Rows, TBitmap& Bitmap);
// Writes Rows top-down into Dest, each RowBytes long with no padding.
void PackRows(const TPixelRows& Rows, uint8_t* Dest);
