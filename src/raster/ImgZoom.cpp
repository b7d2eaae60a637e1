/*
 * Computes fit zooms and draws a bitmap scaled into a canvas region, and keeps TImageZoom's zoom,
 * displayed size and position consistent. PlanZoomedDrawing turns a bitmap, an offset and a zoom
 * into a destination rectangle, a source rectangle and the four bands of region around them.
 * DrawZoomedBitmap carries that plan out on a canvas. Each TImageZoom setter ends in Update or
 * UpdatePosition, so the zoom follows the fit mode, the size follows the zoom and the position
 * follows the anchor, in that order.
 */
#include "raster/ImgZoom.h"

#include "platform/Rounding.h"
#include "raster/RectUtils.h"

#include <algorithm>
#include <cmath>

// Example: a 200 x 100 bitmap in a 400 x 400 rectangle gives 2 by width and 4 by height, so
// ajWidthHeight takes 2; ajNone and ajManual fall to the default.
double FitZoomRatio(const TBitmap* Bitmap, const TRect& Rect, TAjustement Mode) {
  if (!Bitmap || Bitmap->Empty() || Rect.IsEmpty()) return 0;
  const double ByWidth = double(Rect.Right - Rect.Left) / Bitmap->Width();
  const double ByHeight = double(Rect.Bottom - Rect.Top) / Bitmap->Height();
  switch (Mode) {
  case ajWidth:
    return ByWidth;
  case ajHeight:
    return ByHeight;
  case ajWidthHeight:
    return std::min(ByWidth, ByHeight);
  default:
    return 1.0;
  }
}

namespace {

// L and T come from ints and R and B are lowered to Region's edges, so every clamped edge fits in
// an int. An empty result is normalised to (0, 0, 0, 0).
TRect IntersectWide(int64_t L, int64_t T, int64_t R, int64_t B, const TRect& Region) {
  const TRect Result{int(std::max<int64_t>(L, Region.Left)), int(std::max<int64_t>(T, Region.Top)),
                     int(std::min<int64_t>(R, Region.Right)), int(std::min<int64_t>(B, Region.Bottom))};
  return Result.IsEmpty() ? TRect{} : Result;
}

} // namespace

bool PlanZoomedDrawing(const TBitmap& Bitmap, const TRect& Region, int X, int Y, double Zoom, bool AdjustDraw,
                       bool IsPrinter, TZoomPlan& Plan) {
  Plan = {};
  // The image's rectangle on the canvas, in 64 bits so a large zoom cannot
  // overflow it.
  const int64_t W = Round64(Bitmap.Width() * Zoom), H = Round64(Bitmap.Height() * Zoom);
  TRect D = IntersectWide(X, Y, int64_t(X) + W, int64_t(Y) + H, Region);
  if (D.IsEmpty()) return false;
  // The clipped destination is mapped back through the zoom, the start truncated and the end
  // rounded up, so partly shown source pixels are drawn. Example: X 10, zoom 2, D 15..21 gives
  // source columns 2..6.
  const TRect S{Trunc((double(D.Left) - X) / Zoom), Trunc((double(D.Top) - Y) / Zoom),
                Ceil((double(D.Right) - X) / Zoom), Ceil((double(D.Bottom) - Y) / Zoom)};
  // Rounding up could reach past the bitmap's last pixel; the clip rectangle bounds it.
  Plan.Source = IntersectRect(S, Bitmap.Canvas().ClipRect());
  // Example: source left 2, zoom 2.5, X 10 gives D.Left 15, which may lie left of the region
  // because D was clamped before.
  if (AdjustDraw && Zoom > 1 && !IsPrinter) {
    // Every source pixel on a whole block: the first block may start before
    // the region, which the clip then cuts.
    D.Left = Trunc(X + Plan.Source.Left * Zoom);
    D.Top = Trunc(Y + Plan.Source.Top * Zoom);
    D.Right = Trunc(D.Left + (Plan.Source.Right - Plan.Source.Left) * Zoom);
    D.Bottom = Trunc(D.Top + (Plan.Source.Bottom - Plan.Source.Top) * Zoom);
    Plan.ClipToRegion = true;
  }
  Plan.Dest = D;
  Plan.Covered = IntersectRect(D, Region);
  // Above and below span the whole region width, left and right only D's height, so no two bands
  // overlap. A band is inverted, hence empty, where D passes the region.
  Plan.Bands[0] = {Region.Left, Region.Top, Region.Right, D.Top};
  Plan.Bands[1] = {Region.Left, D.Bottom, Region.Right, Region.Bottom};
  Plan.Bands[2] = {Region.Left, D.Top, D.Left, D.Bottom};
  Plan.Bands[3] = {D.Right, D.Top, Region.Right, D.Bottom};
  return true;
}

TRect DrawZoomedBitmap(const TBitmap* Bitmap, TCanvas* Canvas, const TRect& Region, int X, int Y, double Zoom,
                       bool Erase, bool Optimized, bool AdjustDraw, bool IsPrinter) {
  if (!Bitmap || !Canvas) return {};
  TZoomPlan Plan;
  if (!PlanZoomedDrawing(*Bitmap, Region, X, Y, Zoom, AdjustDraw, IsPrinter, Plan)) {
    if (Erase) Canvas->FillRect(Region);
    return {};
  }
  if (Plan.ClipToRegion) Canvas->IntersectClipRect(Region);
  // On a printer only the halftone choice below can change the stretch mode.
  if (!IsPrinter) Canvas->StretchBltMode = TStretchBltMode::sbmColorOnColor;
  const bool Transparent = Bitmap->Transparent;
  if (Optimized && !Transparent) Canvas->StretchBltMode = TStretchBltMode::sbmHalftone;
  if (!Transparent || IsPrinter) {
    Canvas->CopyRect(Plan.Dest, Bitmap->Canvas(), Plan.Source);
  } else if (Canvas->Bitmap()) {
    // Erased first so that old pixels do not show where the transparent colour is left out.
    if (Erase) Canvas->FillRect(Plan.Dest);
    StretchTransparent(*Bitmap, Plan.Source, *Canvas->Bitmap(), Plan.Dest, Canvas->ClipRect(),
                       Bitmap->TransparentColor());
    Canvas->Bitmap()->Changed();
  }
  // A printer page is never erased.
  if (Erase && !IsPrinter)
    for (const TRect& Band : Plan.Bands)
      if (!Band.IsEmpty()) Canvas->FillRect(Band);
  return Plan.Covered;
}

// ---- TImageZoom ------------------------------------------------------------

void TImageZoom::Update() {
  if (!FBitmap) {
    FWidth = 0, FHeight = 0;
    return;
  }
  // With an empty region the current zoom is kept, since a fit would give 0.
  if (!FRegion.IsEmpty()) {
    switch (FAjustement) {
    case ajNone:
      FZoom = 1.0;
      break;
    case ajWidth:
    case ajHeight:
    case ajWidthHeight:
      FZoom = FitZoomRatio(FBitmap, FRegion, FAjustement);
      break;
    case ajManual:
      break;
    }
  }
  FWidth = Round(FBitmap->Width() * FZoom);
  FHeight = Round(FBitmap->Height() * FZoom);
  UpdatePosition();
}

void TImageZoom::UpdatePosition() {
  if (!FBitmap || FRegion.IsEmpty() || FPosition == poManual) return;
  TRect R = Bounds(FX, FY, FWidth, FHeight);
  PositionRect(R, FRegion, FPosition);
  FX = R.Left, FY = R.Top;
}

void TImageZoom::SetBitmap(const TBitmap* Value) {
  if (Value == FBitmap) return;
  FBitmap = Value;
  Update();
}

void TImageZoom::SetCanvas(TCanvas* Value) {
  if (Value == FCanvas) return;
  FCanvas = Value;
  FRegion = Value ? Value->ClipRect() : TRect{};
  Update();
}

void TImageZoom::SetRegion(const TRect& Value) {
  if (Value == FRegion) return;
  FRegion = Value;
  Update();
}

void TImageZoom::SetAjustement(TAjustement Value) {
  if (Value == FAjustement) return;
  FAjustement = Value;
  Update();
}

void TImageZoom::SetZoom(double Value) {
  // The mode becomes ajManual before the equality test, so setting the current zoom still stops
  // fitting.
  if (!(Value > 0) || !std::isfinite(Value)) Value = 1.0;
  FAjustement = ajManual;
  if (Value == FZoom) return;
  FZoom = Value;
  Update();
}

void TImageZoom::SetPosition(TPosition Value) {
  if (Value == FPosition) return;
  FPosition = Value;
  // The anchor does not change the size, so the zoom is not recomputed.
  UpdatePosition();
}

void TImageZoom::SetX(int Value) {
  FX = Value;
  FPosition = poManual;
}

void TImageZoom::SetY(int Value) {
  FY = Value;
  FPosition = poManual;
}

void TImageZoom::SetWidth(int Value) {
  // An empty bitmap has no zoom to derive: its width would divide by zero.
  if (!FBitmap || FBitmap->Empty() || Value <= 0 || Value == FWidth) return;
  FWidth = Value;
  // Example: a 200 x 100 bitmap given width 300 gets zoom 1.5 and height 150.
  FZoom = double(Value) / FBitmap->Width();
  FHeight = Round(FBitmap->Height() * FZoom);
  FAjustement = ajManual;
  UpdatePosition();
}

void TImageZoom::SetHeight(int Value) {
  if (!FBitmap || FBitmap->Empty() || Value <= 0 || Value == FHeight) return;
  FHeight = Value;
  FZoom = double(Value) / FBitmap->Height();
  FWidth = Round(FBitmap->Width() * FZoom);
  FAjustement = ajManual;
  UpdatePosition();
}


TRect TImageZoom::Draw(bool Erase) {
  if (!CanDraw()) return {};
  return DrawZoomedBitmap(FBitmap, FCanvas, FRegion, FX, FY, FZoom, Erase, Optimized, AdjustDraw, IsPrinterCanvas);
}

TRect TImageZoom::Move(int DX, int DY, bool Erase) {
  if (!CanDraw()) return {};
  const TRect I = ImageRect(), R = FRegion;
  // Example: image right 450, region right 400: DX -80 becomes -50, so the right edges meet; an
  // image already inside on that side gets 0.
  if (DX < 0)
    DX = I.Right < R.Right ? 0 : std::max(DX, R.Right - I.Right);
  else if (DX > 0)
    DX = R.Left < I.Left ? 0 : std::min(DX, R.Left - I.Left);
  if (DY < 0)
    DY = I.Bottom < R.Bottom ? 0 : std::max(DY, R.Bottom - I.Bottom);
  else if (DY > 0)
    DY = R.Top < I.Top ? 0 : std::min(DY, R.Top - I.Top);
  if (DX == 0 && DY == 0) return {};
  FX += DX, FY += DY;
  const TRect Covered = Draw(Erase);
  // Set after drawing so that a later Update keeps the scrolled place instead of re-anchoring.
  FPosition = poManual;
  return Covered;
}

bool TImageZoom::CanMove(TMoveDirection Direction) const {
  if (!FBitmap || FRegion.IsEmpty()) return false;
  const TRect I = ImageRect();
  switch (Direction) {
  // Strict tests match Move: at equal edges Move's clamp yields 0.
  case mdLeft:
    return I.Right > FRegion.Right;
  case mdRight:
    return I.Left < FRegion.Left;
  case mdUp:
    return I.Bottom > FRegion.Bottom;
  case mdDown:
    return I.Top < FRegion.Top;
  }
  return false;
}
