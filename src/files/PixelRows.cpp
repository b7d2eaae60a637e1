/*
 * RowsOf describes a bitmap's rows in place; CopyRowsInto and PackRows then copy only each row's
 * pixel bytes, in parallel bands.
 */
#include "files/PixelRows.h"

#include "platform/WorkerPool.h"

#include <cstring>

TPixelRows RowsOf(const TBitmap& Bitmap) {
  TPixelRows Rows;
  if (Bitmap.Empty()) return Rows;
  Rows.Top = Bitmap.ScanLine(0);
  Rows.Step = Bitmap.RowStride();
  Rows.Width = Bitmap.Width();
  Rows.Height = Bitmap.Height();
  // Any format other than 32-bit is counted as 24.
  Rows.Bits = Bitmap.PixelFormat() == pf32bit ? 32 : 24;
  return Rows;
}

// Both copies run in bands on the worker pool.

void CopyRowsInto(const TPixelRows& Rows, TBitmap& Bitmap) {
  Bitmap.ReleaseImage();
  Bitmap.SetPixelFormat(Rows.Bits == 32 ? pf32bit : pf24bit);
  // Empty rows leave an empty bitmap, already in the right format.
  if (Rows.Empty()) return;
  Bitmap.SetSizeUnfilled(Rows.Width, Rows.Height);
  const size_t RowBytes = Rows.RowBytes();
  ParallelRows(0, Rows.Height, int64_t(RowBytes), [&](int Y0, int Y1, const TRowGate&) {
    for (int Y = Y0; Y < Y1; ++Y) {
      std::memcpy(Bitmap.ScanLine(Y), Rows.Row(Y), RowBytes);
      // SetSizeUnfilled leaves padding as it was, so it is cleared here.
      Bitmap.ClearRowPadding(Y);
    }
  });
}

void PackRows(const TPixelRows& Rows, uint8_t* Dest) {
  if (Rows.Empty()) return;
  const size_t RowBytes = Rows.RowBytes();
  ParallelRows(0, Rows.Height, int64_t(RowBytes), [&](int Y0, int Y1, const TRowGate&) {
    // Width 10 at 24 bits: 30 bytes a row, row 2 at offset 60.
    for (int Y = Y0; Y < Y1; ++Y) std::memcpy(Dest + RowBytes * size_t(Y), Rows.Row(Y), RowBytes);
  });
}
