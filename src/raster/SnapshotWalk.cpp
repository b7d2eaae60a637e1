/*
 * Helpers the pixel snapshots call before walking a rectangle. They clip the selection and check
 * it against the saved size, check that a mask covers it, and size the saved block with a check
 * that it can be addressed. They also choose a 24-bit source for whole-bitmap exchanges and ready
 * the buffer, keeping it when its size already fits.
 */
#include "raster/SnapshotWalk.h"

#include "raster/RectUtils.h"

#include <cstddef>
#include <new>

namespace snapshot_detail {

bool FitRect(const TBitmap& Bitmap, const TRect& Sel, int Width, int Height, bool HasMemory, TRect& R) {
  if (!HasMemory || Bitmap.PixelFormat() != pf24bit) return false;
  R = Sel;
  if (!ClipToBitmap(R, Bitmap)) return false;
  return R.Width() == Width && R.Height() == Height;
}

bool MaskCovers(const TBitmap* Mask, const TRect& R) {
  return Mask && !Mask->Empty() && Mask->PixelFormat() == pf24bit && Mask->Width() >= R.Right &&
         Mask->Height() >= R.Bottom;
}

int64_t SnapshotBytes(int W, int H, int BytesPerPixel) {
  if (W <= 0 || H <= 0) return 0;
  const int64_t Bytes = static_cast<int64_t>(W) * H * BytesPerPixel;
  // W and H are positive here, so Bytes is not negative; -1 marks a block too large to address.
  if (static_cast<uint64_t>(Bytes) > PTRDIFF_MAX) return -1;
  return Bytes;
}

const TBitmap& ExchangeSource(const TBitmap& Bitmap, TBitmap& Scratch, int BytesPerPixel, int64_t& Bytes) {
  const TBitmap* From = &Bitmap;
  // An empty bitmap of another format is returned as it is; a non-empty one is converted in
  // Scratch, so Bitmap itself is never changed.
  if (Bitmap.PixelFormat() != pf24bit && !Bitmap.Empty()) {
    Scratch.Assign(Bitmap);
    Scratch.SetPixelFormat(pf24bit);
    From = &Scratch;
  }
  Bytes = SnapshotBytes(From->Width(), From->Height(), BytesPerPixel);
  if (Bytes < 0) throw std::bad_alloc();
  return *From;
}

bool PrepareSnapshot(const TBitmap* Bitmap, const TRect& Sel, int BytesPerPixel, int64_t CurrentBytes,
                     TPixelBuffer& Mem, TRect& R) {
  R = Sel;
  if (!Bitmap || Bitmap->PixelFormat() != pf24bit || !ClipToBitmap(R, *Bitmap)) return false;
  // A size that cannot be addressed (-1) is refused by the allocator.
  const int64_t Bytes = SnapshotBytes(R.Width(), R.Height(), BytesPerPixel);
  if (Bytes == 0) return false;
  // A buffer of exactly the needed size is kept with no new allocation.
  if (Mem && CurrentBytes == Bytes) return true;
  // The new block before the old one goes: a copy that cannot be made
  // leaves the snapshot whole.
  Mem = MakePixelBuffer(Bytes);
  return true;
}

} // namespace snapshot_detail
