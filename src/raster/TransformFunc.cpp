/*
 * Applies geometric changes to layer bitmaps and their masks: drawing through a transformation,
 * scaling with colour bleeding, flips and turns, cropping and expanding. Masks are 24-bit bitmaps
 * read through their blue byte, 0 for opaque and 255 for fully transparent. Before resampling,
 * transparent pixels take colours from nearby opaque ones, so filters reaching into them read
 * colours of the opaque area. TFlipRotateStep and TExpandStep prepare a result in their
 * constructor and swap it in only on Apply, so its size can be read first.
 */
#include "raster/TransformFunc.h"

#include "platform/Rounding.h"
#include "raster/Bitmap24.h"
#include "raster/FilterEvent.h"
#include "raster/GreyMasks.h"
#include "raster/ImgUtils.h"
#include "raster/ProgressScope.h"
#include "raster/RectUtils.h"
#include "raster/Resampling.h"
#include "raster/Rotation24.h"
#include "raster/Stretching.h"
#include "raster/Transparency.h"

#include <algorithm>

namespace {

bool Usable(const TBitmap* Bitmap) { return Bitmap && !Bitmap->Empty(); }

// Sets a pass count for the duration of a scope, and one pass again after it
// (also when an exception leaves).
class TProgressPasses {
public:
  explicit TProgressPasses(int Count) { SetProgressPasses(Count); }
  ~TProgressPasses() { SetProgressPasses(1); }
  TProgressPasses(const TProgressPasses&) = delete;
  TProgressPasses& operator=(const TProgressPasses&) = delete;
};

// Bitmap takes the pixels of Work, announced as its own change.
void TakeOver(TBitmap& Bitmap, TBitmap& Work) {
  // After the swap, Work holds the old pixels.
  Bitmap.Swap(Work);
  Bitmap.Changed();
}

} // namespace

void DrawTransformed(const TBitmap& Src, TBitmap& Dst, TTransformation& T, TAntialiasMode Mode, TColor BackColor) {
  // Only 24-bit targets are drawn; any other format leaves Dst unchanged.
  if (Dst.PixelFormat() != pf24bit) return;
  const TRect B = T.GetBounds();
  TRect R = B;
  // R is B clipped to Dst; a false return ends the call without drawing.
  if (!ClipToBitmap(R, Dst)) return;
  // Pure shifts, and axis-parallel scales under nearest sampling, need no per-pixel inverse
  // mapping. They skip Prepare and the sampler, and B is passed whole so each pixel lands where
  // the full stretch puts it.
  if (T.TanslateOnly() || (Mode == amNearest && T.ScaleOnly())) {
    // The part of the bounds inside Dst, each pixel where the whole
    // stretch puts it.
    StretchRect24(Src, T.SrcRect(), Dst, B, R);
    return;
  }
  TProgressScope Progress(R.Height());
  // If the progress scope does not begin, nothing is drawn.
  if (!Progress.Begun()) return;
  // Reverse below reads data that only Prepare brings up to date.
  T.Prepare();
  TScanLinesManagerEx Sampler(Src, WholeBitmapRect);
  // With clNone only points within the sampler's limits are read, and the check in the loop leaves
  // Dst's own pixels elsewhere. Otherwise the sampler gets BackColor as its background.
  if (BackColor == clNone)
    Sampler.SetPixelsInLimits(true);
  else
    Sampler.SetBackColor(ColorToTRGB(BackColor));
  Sampler.SetAntialiasMode(Mode);
  Sampler.WithSampler([&](auto Read) {
    Progress.Rows(R.Top, R.Bottom, 0, 16 * int64_t(R.Width()), [&](int Y0, int Y1, const TRowGate& Go) {
      // Go(Y) can stop the loop between rows.
      for (int Y = Y0; Y < Y1 && Go(Y); ++Y) {
        PRGBArray Row = RowOf(Dst, Y);
        for (int X = R.Left; X < R.Right; ++X) {
          double SX, SY;
          // Each destination pixel is mapped back into Src, so every pixel of R is visited once
          // and the image has no gaps.
          T.Reverse(X, Y, SX, SY);
          if (Sampler.PtInLimits(SX, SY)) Row[X] = Read(SX, SY);
        }
      }
    });
  });
}

void TransformBitmapAndMask(TBitmap& Bitmap, TBitmap& Mask, TTransformation& T) {
  // Two DrawTransformed calls follow, one for the mask and one for the bitmap.
  const TProgressPasses Passes(2);
  // A missing mask becomes an all-black, fully opaque one of the bitmap's size.
  if (Mask.Empty()) NewBitmap24(Mask, Bitmap.Width(), Bitmap.Height(), clBlack);
  // This moves the caller's T so that its bounds start at (0, 0); Work then spans exactly R.Right
  // by R.Bottom.
  T.GoToOrigin();
  // A radius of 2 prepares transparent edge pixels for the bicubic sampling of the bitmap below.
  BleedColorsIntoTransparent(Bitmap, Mask, 2, WholeBitmapRect);
  const TRect R = T.GetBounds();
  TBitmap Work;
  NewBitmap24(Work, R.Right, R.Bottom, clWhite);
  // Mask pixels outside the transformed area stay white, that is, transparent.
  DrawTransformed(Mask, Work, T, amBilinear, clWhite);
  Mask.Assign(Work);
  // Drawn over the transformed mask: pixels beyond the sampler's reach keep
  // the mask's values, which the whitening below makes white.
  DrawTransformed(Bitmap, Work, T, amBicubic, clNone);
  TakeOver(Bitmap, Work);
  // Pixels that the new mask marks transparent become white in the bitmap.
  WhitenMaskedPixels(Bitmap, Mask);
}

int ScaleBleedRadius(int SW, int SH, int W, int H) {
  // Example: 100x100 to 30x100 gives SX 0.3, whose reciprocal 3.33 is the largest factor, so the
  // radius is Ceil(3.33) = 4. Enlarging both ways always gives 2, and 77 caps the result.
  if (SW <= 0 || SH <= 0 || W <= 0 || H <= 0) return 0;
  const double SX = static_cast<double>(W) / SW;
  const double SY = static_cast<double>(H) / SH;
  if (SX == 1 && SY == 1) return 0;
  if (SX > 1 && SY > 1) return 2;
  return std::min(Ceil(std::max(std::max(SX, 1 / SX), std::max(SY, 1 / SY))), 77);
}

void ScaleBitmapAndMask(int W, int H, uint8_t Filter, TBitmap* SrcBitmap, const TBitmap* SrcMask, TBitmap& DstBitmap,
                        TBitmap& DstMask) {
  // A null or empty source means DstBitmap, or DstMask, is scaled in place.
  TBitmap& Source = Usable(SrcBitmap) ? *SrcBitmap : DstBitmap;
  const TBitmap& SourceMask = Usable(SrcMask) ? *SrcMask : DstMask;
  const auto ScaleBitmap = [&] {
    // No filter, or a target width or height of 1 or less, uses nearest-neighbour stretching.
    if (Filter == 0 || W <= 1 || H <= 1) {
      if (Usable(SrcBitmap))
        StretchBitmap(W, H, TStretchMode::smNearest, *SrcBitmap, DstBitmap);
      else
        StretchBitmapInPlace(W, H, TStretchMode::smNearest, DstBitmap);
    } else if (Usable(SrcBitmap)) {
      ResampleBitmap(W, H, Filter, 0, *SrcBitmap, DstBitmap);
    } else {
      ResampleBitmapInPlace(W, H, Filter, 0, DstBitmap);
    }
  };
  // The case is decided on the mask being replaced; the source mask only
  // serves for the bleeding and as the picture of the new mask.
  if (DstMask.Empty()) {
    ScaleBitmap();
    return;
  }
  // An opaque mask stays opaque, so it is simply made again at W by H in black.
  if (IsMaskOpaque(DstMask)) {
    ScaleBitmap();
    NewBitmap24(DstMask, W, H, clBlack);
    return;
  }
  const TProgressPasses Passes(2);
  // Bleeding writes into Source, which is *SrcBitmap when usable. It does nothing if SourceMask's
  // size differs from Source's.
  BleedColorsIntoTransparent(Source, SourceMask, ScaleBleedRadius(Source.Width(), Source.Height(), W, H),
                             WholeBitmapRect);
  // The mask is stretched bilinearly whenever any filter is chosen, not with Filter itself.
  const TStretchMode Mode = Filter != 0 ? TStretchMode::smBilinear : TStretchMode::smNearest;
  if (Usable(SrcMask))
    StretchBitmap(W, H, Mode, *SrcMask, DstMask);
  else
    StretchBitmapInPlace(W, H, Mode, DstMask);
  ScaleBitmap();
}

void ScaleBitmapAndMaskLanczos3(int W, int H, TBitmap& Bitmap, TBitmap& Mask) {
  // Filter code 5, with no separate sources, so bitmap and mask are both scaled in place.
  ScaleBitmapAndMask(W, H, 5, nullptr, nullptr, Bitmap, Mask);
}

void BleedColorsIntoTransparent(TBitmap& Bitmap, const TBitmap& Mask, int Radius, const TRect& R) {
  // Both bitmaps must be 24-bit and of the same size, and Radius at least 1; otherwise the bitmap
  // stays as it is.
  if (Radius < 1 || Bitmap.PixelFormat() != pf24bit || Mask.PixelFormat() != pf24bit ||
      Mask.Width() != Bitmap.Width() || Mask.Height() != Bitmap.Height())
    return;
  const TRect A = IntersectRect(R, BitmapRect(Bitmap));
  if (A.IsEmpty()) return;
  // Only pixels of A whose mask byte is below 255 serve; they are never
  // written, so the colours read are always original ones.
  const auto Source = [&](int X, int Y) { return PtInRect(A, {X, Y}) && RowOf(Mask, Y)[X].Blue < 255; };
  for (int Y = A.Top; Y < A.Bottom; ++Y) {
    const TRGB* MaskRow = RowOf(Mask, Y);
    PRGBArray Row = RowOf(Bitmap, Y);
    for (int X = A.Left; X < A.Right; ++X) {
      // Only fully transparent pixels (mask 255) get a colour.
      if (MaskRow[X].Blue != 255) continue;
      // Only the border of the (2 Radius + 1) square around (X, Y) is probed. For each K, the four
      // points at offset K along its top, bottom, left and right sides are tried. The first source
      // among them wins, and a later K overwrites an earlier one. For Radius 2 at (5, 5), K = -2
      // tries (3, 3), (3, 7), (3, 3) and (7, 3).
      for (int K = -Radius; K <= Radius; ++K) {
        const TPoint Ring[4] = {{X + K, Y - Radius}, {X + K, Y + Radius}, {X - Radius, Y + K}, {X + Radius, Y + K}};
        for (const TPoint& P : Ring) {
          if (Source(P.X, P.Y)) {
            Row[X] = RowOf(Bitmap, P.Y)[P.X];
            break;
          }
        }
      }
    }
  }
}

void FlipRotateBitmap(TBitmap& Bitmap, int Code) {
  if (Bitmap.Empty()) return;
  // Code 0 flips top to bottom and 1 left to right. Codes 2 and 3 turn by 90 degrees with
  // RotateBitmap90's flag true or false, 4 turns by 180, and any other code does nothing.
  switch (Code) {
  case 0:
    FlipBitmapVertical(Bitmap);
    break;
  case 1:
    FlipBitmapHorizontal(Bitmap);
    break;
  case 2:
    RotateBitmap90(Bitmap, true);
    break;
  case 3:
    RotateBitmap90(Bitmap, false);
    break;
  case 4:
    RotateBitmap180(Bitmap);
    break;
  default:
    break;
  }
}

bool FlipInPlace(TBitmap& Bitmap, int Code) noexcept {
  const int Bits = Bitmap.BitsPerPixel();
  // Codes other than 0 and 1, and formats whose bit count is not divisible by 8, return false
  // untouched.
  if ((Code != 0 && Code != 1) || Bits % 8 != 0) return false;
  // An empty bitmap counts as done, without a change notification.
  if (Bitmap.Empty()) return true;
  const int W = Bitmap.Width(), H = Bitmap.Height(), B = Bits / 8;
  if (Code == 0) {
    // Rows Y and Y2 move toward each other; with an odd H the middle row stays in place.
    for (int Y = 0, Y2 = H - 1; Y < Y2; ++Y, --Y2)
      std::swap_ranges(Bitmap.ScanLine(Y), Bitmap.ScanLine(Y) + ptrdiff_t(W) * B, Bitmap.ScanLine(Y2));
  } else {
    for (int Y = 0; Y < H; ++Y) {
      uint8_t* Row = Bitmap.ScanLine(Y);
      // Each pixel is B bytes wide, so for 24 bits each swap exchanges the three bytes of one
      // pixel.
      for (int X = 0, X2 = W - 1; X < X2; ++X, --X2) std::swap_ranges(Row + X * B, Row + (X + 1) * B, Row + X2 * B);
    }
  }
  Bitmap.Changed();
  return true;
}

namespace {

bool IsQuarterTurn(int Code) { return Code == 2 || Code == 3; }

} // namespace

TFlipRotateStep::TFlipRotateStep(TBitmap& Bitmap, int Code)
    : FBitmap(Bitmap), FCode(Code),
      FInPlace(Bitmap.Empty() || Code < 0 || Code > 4 || (!IsQuarterTurn(Code) && Bitmap.PixelFormat() == pf24bit)) {
  // The in-place cases keep the bitmap's size, so Width and Height can read FBitmap for them.
  if (FInPlace) return;
  if (IsQuarterTurn(Code)) {
    RotateBitmap90To(Bitmap, FBuilt, Code == 2);
  } else {
    FBuilt.Assign(Bitmap);
    FlipRotateBitmap(FBuilt, Code);
  }
}

int TFlipRotateStep::Width() const {
  if (!FInPlace) return FBuilt.Width();
  return FBitmap.Width();
}

int TFlipRotateStep::Height() const {
  if (!FInPlace) return FBuilt.Height();
  return FBitmap.Height();
}

void TFlipRotateStep::Apply() {
  if (FInPlace) {
    FlipRotateBitmap(FBitmap, FCode);
    return;
  }
  // The original pixels are left in FBuilt.
  FBitmap.Swap(FBuilt);
  FBitmap.Changed();
}

void AutoCropLayer(TBitmap& Bitmap, TBitmap& Mask, TPoint& Pos) {
  const TRect R = AutoCropRect(Mask, 0, clWhite);
  // An empty R, or one covering the whole mask, leaves the layer and Pos unchanged.
  if (R.IsEmpty() || R == BitmapRect(Mask)) return;
  CropBitmap(Bitmap, R);
  CropBitmap(Mask, R);
  // Pos moves by R's top-left, so the kept pixels stay at the same place.
  Pos = {Pos.X + R.Left, Pos.Y + R.Top};
}

void ExpandBitmap(TBitmap& Bitmap, int W, int H, int X, int Y) { TExpandStep(Bitmap, W, H).Apply(X, Y); }

TExpandStep::TExpandStep(TBitmap& Bitmap, int W, int H) : FBitmap(Bitmap) {
  // An empty bitmap gets no work bitmap, and Apply then does nothing.
  if (!Bitmap.Empty()) NewBitmap24(FWork, W, H, clWhite);
}

void TExpandStep::Apply(int X, int Y) {
  if (FBitmap.Empty()) return;
  // The old pixels land at (X, Y) on the white W by H bitmap.
  CopyBitmap24(FBitmap, FWork, X, Y);
  TakeOver(FBitmap, FWork);
  // After the swap FWork holds the old pixels, which are freed here.
  FWork.ReleaseImage();
}

void WhitenMaskedPixels(TBitmap& Bitmap, const TBitmap& Mask) {
  if (Mask.Empty()) return;
  FillColorByteRange24(Mask, WholeBitmapRect, Bitmap, 0, 0, WholeBitmapRect, clWhite, 255, 255);
}

// Opaque means uniform at 0 over the whole mask.
bool IsMaskOpaque(const TBitmap& Mask) { return IsMaskUniform(Mask, 0, WholeBitmapRect); }

bool IsMaskPixelTransparent(const TBitmap& Mask, int X, int Y) {
  // An empty mask, or a point outside it, counts as not transparent.
  return !Mask.Empty() && PtInRect(BitmapRect(Mask), {X, Y}) && GetPixel24(Mask, X, Y).Blue == 255;
}

void ResetLayerBitmap(TBitmap& Bitmap, int W, int H, TColor Color) { NewBitmap24(Bitmap, W, H, Color); }

void ShiftLayerBitmap(TBitmap& Bitmap, int Dx, int Dy, bool Wrap) { ShiftBitmap(Bitmap, Dx, Dy, Wrap); }

int SplitToBitmapAndMask(const TBitmap& Src, TBitmap& Bitmap, TBitmap& Mask) {
  return ExtractTransparencyMask(Src, Bitmap, Mask);
}

void CombineToRGBA(const TBitmap& Bitmap, const TBitmap& Mask, TBitmap& Dst) {
  BitmapMaskToBitmap32(Bitmap, Mask, Dst, false);
}
