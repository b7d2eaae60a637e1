/*
 * Saves a rectangle of a 24-bit bitmap as packed three-byte rows, together with the bitmap's
 * transparent flag, colour and auto mode, and later writes, blends or exchanges those bytes into a
 * rectangle of the same size. Each rectangle operation first asks FitRect for the target
 * rectangle, returns quietly if it refuses, and then walks the rows directly or through the
 * ForEachPixel helpers. A whole-bitmap exchange goes through TExchange, which builds both new
 * states before Commit swaps them in.
 */
#include "raster/BmpMem24.h"

#include "raster/RectUtils.h"
#include "raster/SnapshotWalk.h"

#include <cstring>
#include <new>

using namespace snapshot_detail;

namespace {

// Exchanges N bytes of A and B through a buffer that stays in cache, so that
// an exchange costs little more than the copies' memory traffic.
void SwapBytes(uint8_t* A, uint8_t* B, size_t N) {
  // The chunk size bounds stack use; for N = 10000 the loop copies 4096, 4096 and then 1808 bytes.
  uint8_t Tmp[4096];
  while (N > 0) {
    const size_t C = N < sizeof Tmp ? N : sizeof Tmp;
    std::memcpy(Tmp, A, C);
    std::memcpy(A, B, C);
    std::memcpy(B, Tmp, C);
    A += C;
    B += C;
    N -= C;
  }
}

} // namespace

// The transparent colour becomes clNone here, unlike the 0 that a default-constructed snapshot
// holds.
void TBmp24::Clear() {
  FMem.reset();
  FWidth = 0;
  FHeight = 0;
  FTransparent = false;
  FTransparentColor = clNone;
  FTransparentAuto = false;
}

void TBmp24::SaveTransparency(const TBitmap& Bitmap) {
  FTransparent = Bitmap.Transparent;
  FTransparentColor = Bitmap.TransparentColor();
  // For tmAuto only the flag matters, because RestoreTransparency then passes clDefault instead of
  // the stored colour.
  FTransparentAuto = Bitmap.TransparentMode() == TTransparentMode::tmAuto;
}

void TBmp24::RestoreTransparency(TBitmap& Bitmap) const {
  Bitmap.Transparent = FTransparent;
  Bitmap.SetTransparentColor(FTransparentAuto ? clDefault : FTransparentColor);
}

bool TBmp24::Assign(const TBitmap* Bitmap, const TRect& Sel) {
  TRect R;
  // The snapshot is emptied on refusal rather than left half-assigned; R receives the clipped
  // rectangle.
  if (!PrepareSnapshot(Bitmap, Sel, 3, MemorySize(), FMem, R)) {
    Clear();
    return false;
  }
  FWidth = R.Width();
  FHeight = R.Height();
  // Rows are packed with no padding: a 100-pixel-wide rectangle stores 300 bytes per row. The
  // size_t and ptrdiff_t casts keep offsets out of int arithmetic.
  const size_t RowBytes = static_cast<size_t>(FWidth) * 3;
  uint8_t* Dst = FMem.get();
  for (int Y = R.Top; Y < R.Bottom; ++Y, Dst += RowBytes)
    std::memcpy(Dst, Bitmap->ScanLine(Y) + 3 * static_cast<ptrdiff_t>(R.Left), RowBytes);
  SaveTransparency(*Bitmap);
  return true;
}

// A null bitmap goes on with an empty rectangle, so the overload above handles it.
bool TBmp24::Assign(const TBitmap* Bitmap) { return Assign(Bitmap, Bitmap ? BitmapRect(*Bitmap) : TRect{}); }

void TBmp24::AssignTo(TBitmap& Bitmap, const TRect& Sel) const {
  TRect R;
  if (!FitRect(Bitmap, Sel, FWidth, FHeight, FMem != nullptr, R)) return;
  const size_t RowBytes = static_cast<size_t>(FWidth) * 3;
  const uint8_t* Src = FMem.get();
  for (int Y = R.Top; Y < R.Bottom; ++Y, Src += RowBytes)
    std::memcpy(Bitmap.ScanLine(Y) + 3 * static_cast<ptrdiff_t>(R.Left), Src, RowBytes);
  RestoreTransparency(Bitmap);
}

void TBmp24::AssignTo(TBitmap& Bitmap) const {
  // Copy is filled completely before Swap, so a failure while building it leaves Bitmap untouched.
  TBitmap Copy(FWidth, FHeight, pf24bit);
  const size_t RowBytes = static_cast<size_t>(FWidth) * 3;
  for (int Y = 0; Y < Copy.Height(); ++Y) std::memcpy(Copy.ScanLine(Y), FMem.get() + Y * RowBytes, RowBytes);
  Bitmap.Swap(Copy);
  RestoreTransparency(Bitmap);
  Bitmap.Changed();
}

void TBmp24::AlphaBlend(TBitmap& Bitmap, const TRect& Sel, int Alpha) const {
  TRect R;
  if (Alpha <= 0 || !FitRect(Bitmap, Sel, FWidth, FHeight, FMem != nullptr, R)) return;
  // Alpha is capped so that Toward never gets a weight above its denominator of 100.
  if (Alpha >= 100) Alpha = 100;
  ForEachPixel<3>(Bitmap, R, FMem.get(), [Alpha](uint8_t* P, const uint8_t* S) {
    for (int C = 0; C < 3; ++C) P[C] = Toward(P[C], S[C], Alpha, 100);
  });
}

void TBmp24::AlphaBlend(TBitmap& Bitmap, const TRect& Sel, const TBitmap* Mask, bool Flat) const {
  TRect R;
  if (!FitRect(Bitmap, Sel, FWidth, FHeight, FMem != nullptr, R) || !MaskCovers(Mask, R)) return;
  // Flat tests each byte against its own mask byte, so a pixel can be restored in some channels
  // only.
  if (Flat)
    ForEachMaskedPixel<3>(Bitmap, R, FMem.get(), *Mask, [](uint8_t* P, const uint8_t* S, const uint8_t* M) {
      for (int C = 0; C < 3; ++C)
        if (M[C] == 0) P[C] = S[C];
    });
  else
    ForEachMaskedPixel<3>(Bitmap, R, FMem.get(), *Mask, [](uint8_t* P, const uint8_t* S, const uint8_t* M) {
      // The weight is 255 - m: a mask byte of 0 restores fully, 255 leaves the byte unchanged, and
      // 51 moves it 204/255 of the way.
      for (int C = 0; C < 3; ++C) P[C] = Toward(P[C], S[C], 255 - M[C], 255);
    });
}

void TBmp24::AlphaBlendMem(TBitmap& Bitmap, const TRect& Sel, int Alpha, const uint8_t* MemAlpha) const {
  TRect R;
  if (!MemAlpha || !FitRect(Bitmap, Sel, FWidth, FHeight, FMem != nullptr, R)) return;
  Alpha = Alpha < 0 ? 0 : (Alpha > 100 ? 100 : Alpha);
  const uint8_t* A = MemAlpha;
  // A is captured by reference and advances once per visited pixel, so MemAlpha is read in
  // ForEachPixel's visiting order.
  ForEachPixel<3>(Bitmap, R, FMem.get(), [Alpha, &A](uint8_t* P, const uint8_t* S) {
    // Example: a = 55 and Alpha = 50 give W = 200 * 50 / 100 = 100, which moves each byte 100/255
    // toward the saved value.
    const int W = (255 - *A++) * Alpha / 100;
    for (int C = 0; C < 3; ++C) P[C] = Toward(P[C], S[C], W, 255);
  });
}

void TBmp24::RestoreBlankMask(TBitmap& Bitmap, const TRect& Sel, const TBitmap* Mask) const {
  TRect R;
  if (!FitRect(Bitmap, Sel, FWidth, FHeight, FMem != nullptr, R) || !MaskCovers(Mask, R)) return;
  ForEachMaskedPixel<3>(Bitmap, R, FMem.get(), *Mask, [](uint8_t* P, const uint8_t* S, const uint8_t* M) {
    // Only the first mask byte is tested, yet all three pixel bytes are restored.
    if (M[0] == 255) std::memcpy(P, S, 3);
  });
}

void TBmp24::SwapWith(TBitmap& Bitmap, const TRect& Sel) {
  TRect R;
  if (!FitRect(Bitmap, Sel, FWidth, FHeight, FMem != nullptr, R)) return;
  const size_t RowBytes = static_cast<size_t>(FWidth) * 3;
  uint8_t* S = FMem.get();
  for (int Y = R.Top; Y < R.Bottom; ++Y, S += RowBytes)
    SwapBytes(Bitmap.ScanLine(Y) + 3 * static_cast<ptrdiff_t>(R.Left), S, RowBytes);
  // The snapshot's settings are kept aside before SaveTransparency overwrites them; in the other
  // order, both objects would end up with the bitmap's settings.
  const bool OldTransparent = FTransparent;
  const TColor OldColor = FTransparentColor;
  const bool OldAuto = FTransparentAuto;
  SaveTransparency(Bitmap);
  Bitmap.Transparent = OldTransparent;
  Bitmap.SetTransparentColor(OldAuto ? clDefault : OldColor);
}

void TBmp24::SwapWith(TBitmap& Bitmap) {
  // All allocation happens in the temporary's constructor; if it throws, Commit never runs and
  // nothing changes.
  TExchange(*this, Bitmap).Commit();
  Bitmap.Changed();
}

TBmp24::TExchange::TExchange(TBmp24& Snapshot, TBitmap& Bitmap)
    : FSnapshot(Snapshot), FBitmap(Bitmap), FNew(Snapshot.FWidth, Snapshot.FHeight, pf24bit) {
  TBitmap Scratch;
  int64_t Bytes = 0;
  const TBitmap& From = ExchangeSource(Bitmap, Scratch, 3, Bytes);
  TPixelBuffer Mem = Bytes > 0 ? MakePixelBuffer(Bytes) : TPixelBuffer();
  const size_t OldRowBytes = static_cast<size_t>(From.Width()) * 3;
  for (int Y = 0; Y < From.Height(); ++Y) std::memcpy(Mem.get() + Y * OldRowBytes, From.ScanLine(Y), OldRowBytes);
  FOld.FMem = std::move(Mem);
  // With Bytes 0 the old state is recorded as empty, but the bitmap's transparency settings are
  // still saved.
  FOld.FWidth = Bytes > 0 ? From.Width() : 0;
  FOld.FHeight = Bytes > 0 ? From.Height() : 0;
  FOld.SaveTransparency(Bitmap);
  const size_t RowBytes = static_cast<size_t>(Snapshot.FWidth) * 3;
  for (int Y = 0; Y < FNew.Height(); ++Y)
    std::memcpy(FNew.ScanLine(Y), Snapshot.FMem.get() + Y * RowBytes, RowBytes);
}

void TBmp24::TExchange::Commit() {
  FBitmap.Swap(FNew);
  // Runs before the fields are swapped, while FSnapshot still holds the settings that belong to
  // the pixels now in FBitmap.
  FSnapshot.RestoreTransparency(FBitmap);
  std::swap(FSnapshot.FMem, FOld.FMem);
  std::swap(FSnapshot.FWidth, FOld.FWidth);
  std::swap(FSnapshot.FHeight, FOld.FHeight);
  std::swap(FSnapshot.FTransparent, FOld.FTransparent);
  std::swap(FSnapshot.FTransparentColor, FOld.FTransparentColor);
  std::swap(FSnapshot.FTransparentAuto, FOld.FTransparentAuto);
  // After the swaps, FNew holds the bitmap's previous image and FOld the snapshot's previous
  // buffer; both are released here.
  FNew.ReleaseImage();
  FOld.Clear();
}
