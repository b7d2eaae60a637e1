/*
 * Holds a fill pattern as pixels plus an optional mask, with one shared current pattern. A pattern
 * is loaded from a file through the host, or taken from the active layer's selection. It fills a
 * target by tiling from the origin, and takes a mask-aware path when the target has a mask. New
 * pixels are built in local bitmaps and swapped in only once complete.
 */
#include "document/Pattern.h"

#include "raster/Bitmap24.h"
#include "raster/GreyMasks.h"
#include "raster/ImgUtils.h"
#include "raster/ImgUtils24.h"
#include "raster/LayerPaint.h"
#include "raster/RectUtils.h"

void TPattern32::Clear() {
  FBmp.ReleaseImage();
  FMask.ReleaseImage();
  if (OnClear) OnClear();
}

bool TPattern32::LoadFromFile(TSelMaskHost& Host, const QString& FileName) {
  TBitmap Bmp, Mask;
  // On a failed load the pattern keeps its former pixels and mask.
  if (!Host.LoadPattern(FileName, Bmp, Mask)) return false;
  FBmp.Swap(Bmp);
  FMask.Swap(Mask);
  return true;
}

void TPattern32::FillBmp(TBitmap& ABitmap, TRect Sel) const {
  // ClipToBitmap narrows Sel to the target; an empty pattern or a selection outside the target
  // does nothing.
  if (FBmp.Empty() || !ClipToBitmap(Sel, ABitmap)) return;
  TileBitmap24MaskOpacity(FBmp, ABitmap, 0, 0, Sel, 100, &FMask);
}

void TPattern32::FillBmpMask(TBitmap& ABitmap, TBitmap* AMask, TRect Sel) const {
  // A null or empty target mask falls back to the plain fill.
  if (!AMask || AMask->Empty()) {
    FillBmp(ABitmap, Sel);
    return;
  }
  if (FBmp.Empty() || !ClipToBitmap(Sel, ABitmap)) return;
  PaintPatternOnLayer(FBmp, FMask.Empty() ? nullptr : &FMask, ABitmap, AMask, 0, 0, Sel, 100, nullptr);
}

void TPattern32::Flip(bool Horz) {
  for (TBitmap* B : {&FBmp, &FMask}) {
    // A pattern without a mask flips only its pixels.
    if (B->Empty()) continue;
    if (Horz)
      FlipVertical24(*B, BitmapRect(*B));
    else
      FlipHorizontal24(*B, BitmapRect(*B));
  }
}

TPattern32& CurrentPattern() {
  // One instance, made on first use, is shared by every caller.
  static TPattern32 Pattern;
  return Pattern;
}

void DefinePatternFromSelection(TSelMaskHost& Host) {
  TBitmap* Layer = LeBitmap(Host);
  if (!Layer) return;
  TRect R = LaSelection(Host);
  if (!ClipToBitmap(R, *Layer)) return;
  // The pixels and the mask made aside, then swapped in: a pattern short of
  // memory stays as it was.
  TBitmap Bmp, Mask;
  CropBitmapTo(*Layer, Bmp, R);
  Bmp.Transparent = false;
  TBitmap* LayerMask = LeMasque(Host);
  const bool LayerHasMask = HasAlpha(Host);
  if (SelectionNeedsMask(Host, false)) {
    if (auto Selected = SelectionMaskOfRect(Host, R, Host.Sel()->Invert(), true)) {
      // The offset (-R.Left, -R.Top) lines the layer's mask up with the cropped selection mask.
      if (LayerHasMask) CombineMaskMax(*LayerMask, *Selected, -R.Left, -R.Top, WholeBitmapRect);
      Mask.Swap(*Selected);
    }
  } else if (LayerHasMask) {
    // With no selection mask needed, the layer's own mask cropped to R serves; with neither, the
    // pattern has no mask.
    CropBitmapTo(*LayerMask, Mask, R);
  }
  TPattern32& P = CurrentPattern();
  P.Bmp().Swap(Bmp);
  P.Mask().Swap(Mask);
}

bool LoadCurrentPattern(TSelMaskHost& Host, const QString& FileName) {
  return CurrentPattern().LoadFromFile(Host, FileName);
}

void FillPatternFile(TSelMaskHost& Host, const QString& FileName, TBitmap& Bmp, const TRect& R) {
  // A temporary pattern is used, so the current pattern is untouched.
  TPattern32 P;
  if (P.LoadFromFile(Host, FileName)) P.FillBmp(Bmp, R);
}

void FillPatternFileMask(TSelMaskHost& Host, const QString& FileName, TBitmap& Bmp, TBitmap* Mask, const TRect& R) {
  TPattern32 P;
  if (P.LoadFromFile(Host, FileName)) P.FillBmpMask(Bmp, Mask, R);
}
