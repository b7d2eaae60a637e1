/*
 * Keeps one byte per pixel from a grey 24-bit bitmap and writes each saved byte back into all
 * three bytes of its pixel, whether restoring, blending or exchanging. Rectangle operations go
 * through FitRect and the ForEachPixel helpers, and a whole-bitmap exchange uses TExchange, built
 * first and committed second. No transparency is saved: rebuilt bitmaps take the target's own
 * settings.
 */
#include "raster/BmpMem8.h"

#include "platform/VectorDispatch.h"
#include "raster/RectUtils.h"
#include "raster/SnapshotWalk.h"

#include <new>
#include <utility>

using namespace snapshot_detail;

namespace {

inline void SetGrey(uint8_t* P, uint8_t V) { P[0] = P[1] = P[2] = V; }

// One row of grey pixels exchanged with its saved bytes: a plain loop over
// unaliased pointers, which the compiler vectorises (undo and redo of a mask
// run it over whole layers).
LUMA_VECTOR_CLONES void SwapGreyRow(uint8_t* __restrict Pixels, uint8_t* __restrict Saved, int Count) {
  // Example: pixel (10, 20, 30) with saved byte 99 becomes (99, 99, 99), and the saved byte
  // becomes 10; the pixel's other two bytes are dropped.
  for (int X = 0; X < Count; ++X) {
    const uint8_t Old = Saved[X];
    Saved[X] = Pixels[3 * X];
    Pixels[3 * X] = Old;
    Pixels[3 * X + 1] = Old;
    Pixels[3 * X + 2] = Old;
  }
}

} // namespace

void TBmp8::Clear() {
  FMem.reset();
  FWidth = 0;
  FHeight = 0;
}

bool TBmp8::Assign(const TBitmap* Bitmap, const TRect& Sel) {
  TRect R;
  if (!PrepareSnapshot(Bitmap, Sel, 1, MemorySize(), FMem, R)) {
    Clear();
    return false;
  }
  FWidth = R.Width();
  FHeight = R.Height();
  // This lambda reads the bitmap pixel and writes the saved byte, the opposite direction from
  // AssignTo.
  ForEachPixel<1>(*Bitmap, R, FMem.get(), [](const uint8_t* P, uint8_t* S) { *S = P[0]; });
  return true;
}

bool TBmp8::Assign(const TBitmap* Bitmap) { return Assign(Bitmap, Bitmap ? BitmapRect(*Bitmap) : TRect{}); }

void TBmp8::AssignTo(TBitmap& Bitmap, const TRect& Sel) const {
  TRect R;
  if (!FitRect(Bitmap, Sel, FWidth, FHeight, FMem != nullptr, R)) return;
  ForEachPixel<1>(Bitmap, R, FMem.get(), [](uint8_t* P, const uint8_t* S) { SetGrey(P, *S); });
}

void TBmp8::MakeBitmap(TBitmap& Copy, const TBitmap& Like) const {
  // With no memory, Copy's pixels are left as constructed, but transparency is still taken from
  // Like.
  if (FMem) ForEachPixel<1>(Copy, BitmapRect(Copy), FMem.get(), [](uint8_t* P, const uint8_t* S) { SetGrey(P, *S); });
  Copy.Transparent = Like.Transparent;
  Copy.SetTransparentColor(Like.TransparentMode() == TTransparentMode::tmAuto ? clDefault : Like.TransparentColor());
}

void TBmp8::AssignTo(TBitmap& Bitmap) const {
  TBitmap Copy(FWidth, FHeight, pf24bit);
  // Bitmap passes itself as Like, so it keeps its own transparency settings after the swap.
  MakeBitmap(Copy, Bitmap);
  Bitmap.Swap(Copy);
  Bitmap.Changed();
}

void TBmp8::AlphaBlend(TBitmap& Bitmap, const TRect& Sel, int Alpha) const {
  TRect R;
  if (Alpha <= 0 || !FitRect(Bitmap, Sel, FWidth, FHeight, FMem != nullptr, R)) return;
  if (Alpha >= 100) Alpha = 100;
  ForEachPixel<1>(Bitmap, R, FMem.get(),
                  [Alpha](uint8_t* P, const uint8_t* S) { SetGrey(P, Toward(P[0], *S, Alpha, 100)); });
}

void TBmp8::AlphaBlend(TBitmap& Bitmap, const TRect& Sel, const TBitmap* Mask) const {
  TRect R;
  if (!FitRect(Bitmap, Sel, FWidth, FHeight, FMem != nullptr, R) || !MaskCovers(Mask, R)) return;
  ForEachMaskedPixel<1>(Bitmap, R, FMem.get(), *Mask, [](uint8_t* P, const uint8_t* S, const uint8_t* M) {
    SetGrey(P, Toward(P[0], *S, 255 - M[0], 255));
  });
}

void TBmp8::SwapWith(TBitmap& Bitmap, const TRect& Sel) {
  TRect R;
  if (!FitRect(Bitmap, Sel, FWidth, FHeight, FMem != nullptr, R)) return;
  const int Width = R.Right - R.Left;
  uint8_t* Saved = FMem.get();
  // Saved advances one byte per pixel of each row, the packed layout that Assign wrote.
  for (int Y = R.Top; Y < R.Bottom; ++Y, Saved += Width)
    SwapGreyRow(Bitmap.ScanLine(Y) + 3 * static_cast<ptrdiff_t>(R.Left), Saved, Width);
}

void TBmp8::SwapWith(TBitmap& Bitmap) {
  TExchange(*this, Bitmap).Commit();
  Bitmap.Changed();
}

TBmp8::TExchange::TExchange(TBmp8& Snapshot, TBitmap& Bitmap)
    : FSnapshot(Snapshot), FBitmap(Bitmap), FNew(Snapshot.FWidth, Snapshot.FHeight, pf24bit) {
  TBitmap Scratch;
  int64_t Bytes = 0;
  const TBitmap& From = ExchangeSource(Bitmap, Scratch, 1, Bytes);
  // A Bytes of 0 leaves FOld empty, so the snapshot becomes empty on Commit.
  if (Bytes > 0) {
    FOld.FMem = MakePixelBuffer(Bytes);
    FOld.FWidth = From.Width();
    FOld.FHeight = From.Height();
    ForEachPixel<1>(From, BitmapRect(From), FOld.FMem.get(), [](const uint8_t* P, uint8_t* S) { *S = P[0]; });
  }
  // Built here so that Commit has nothing left to allocate.
  Snapshot.MakeBitmap(FNew, Bitmap);
}

void TBmp8::TExchange::Commit() {
  // Unlike TBmp24, there is no transparency step: FNew already carries the bitmap's settings from
  // MakeBitmap.
  FBitmap.Swap(FNew);
  std::swap(FSnapshot.FMem, FOld.FMem);
  std::swap(FSnapshot.FWidth, FOld.FWidth);
  std::swap(FSnapshot.FHeight, FOld.FHeight);
  FNew.ReleaseImage();
  FOld.Clear();
}
