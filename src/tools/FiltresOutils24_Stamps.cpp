// The brush stamps and their painters.
#include "tools/FiltresOutils24.h"

#include "filters/Blur24.h"
#include "raster/ColorFill.h"
#include "raster/ColorUtils.h"
#include "raster/ImgUtils24.h"
#include "raster/Polygon24.h"
#include "tools/Footprint.h"
#include "tools/Gradient.h"

namespace {

// Shared by every call in the program, so each rainbow dab advances the same hue sequence.
int RainbowCounter = 0;

} // namespace

TColor NextRainbowColor() {
  // Starting from 0, the hues run 1, 2, ..., 359, 0, 1 and so on.
  const TColor Color = HSVToColor((RainbowCounter + 1) % 360, 255, 255);
  RainbowCounter = (RainbowCounter + 1) % 360;
  return Color;
}

void MakeBevelStampImage24(TBitmap& Image, TColor Color) {
  // An empty or non-24-bit image is left untouched.
  if (Image.Empty() || Image.PixelFormat() != pf24bit) return;
  CornerGradient24(Image, clWhite, Color, 6, true, WholeBitmapRect);
  CornerGradient24(Image, clBlack, Color, 8, true, WholeBitmapRect);
  GaussianBlurRadius(Image, 4, WholeBitmapRect);
}

namespace {

// A white 24-bit S x S bitmap.
void WhiteSquare(TBitmap& Stamp, int S) {
  Stamp.SetPixelFormat(pf24bit);
  Stamp.SetSize(S, S);
  FillColor24(Stamp, clWhite, 100, WholeBitmapRect);
}

// The slash: a black pen line of even width W across the square, blurred.
void SlashStamp(TBitmap& Stamp, int R, int S) {
  const int A = R / 10;
  // The width is always even and at least 2: R = 25 gives A = 2 and width 4, and R = 35 gives A =
  // 3 and width 4.
  const int W = A % 2 == 0 ? A + 2 : A + 1;
  TCanvas& Canvas = Stamp.Canvas();
  // The pen is restored afterwards, so the canvas keeps its previous pen for later drawing.
  const TPen Saved = Canvas.Pen;
  Canvas.Pen.Color = clBlack;
  Canvas.Pen.Width = W;
  Canvas.Pen.Style = TPenStyle::psSolid;
  Canvas.Pen.Mode = TPenMode::pmCopy;
  // The line runs from lower left to upper right, inset by the pen width so the thick stroke stays
  // within the square.
  Canvas.MoveTo(W - 1, S - W);
  Canvas.LineTo(S - W, W - 1);
  Canvas.Pen = Saved;
  BoxBlur3x3Repeat(Stamp, W / 2, WholeBitmapRect);
}

// The round brush: the ellipse m = R div 40 + 1 inside the border, blurred
// by m.
void RoundStamp(TBitmap& Stamp, int R, int S) {
  // R = 50 gives M = 2: the ellipse is inset 2 pixels and blurred with radius 2.
  const int M = R / 40 + 1;
  DrawEllipseStamp24(Stamp, TRect{M, M, S - M, S - M});
  GaussianBlurRadius(Stamp, M, WholeBitmapRect);
}

} // namespace

void DrawEllipseStamp24(TBitmap& Stamp, const TRect& Rect) {
  TPolygon24 Poly;
  Poly.SetClosed(true);
  Poly.SetAntialiased(true);
  Poly.Ellipse(Rect);
  Poly.Draw(Stamp, clBlack, clBlack);
}

void DrawTriangleStamp24(TBitmap& Stamp) {
  const int S = Stamp.Width();
  TPolygon24 Poly;
  Poly.AddPoints(TFloatPointArray{{static_cast<double>(S / 2), 0}, {S - 1.0, S - 1.0}, {0, S - 1.0}});
  Poly.Draw(Stamp, clBlack, clBlack);
}

void MakeBrushStamp24(TBitmap& Stamp, int Kind, int R) {
  // A rejected call leaves an empty stamp, which PaintBrushStamp24 then ignores.
  Stamp.SetSize(0, 0);
  // The side is computed in 64 bits so that a huge R cannot overflow the check.
  if (R < 0 || 2 * int64_t{R} + 1 > MaxStampSide || Kind < 0 || Kind > 5) return;
  const int S = 2 * R + 1;
  WhiteSquare(Stamp, S);
  switch (Kind) {
  case 0:
    FillColor24(Stamp, clBlack, 100, WholeBitmapRect);
    break;
  case 1:
    SlashStamp(Stamp, R, S);
    break;
  case 2:
    SlashStamp(Stamp, R, S);
    // Flipping the slash gives the other diagonal.
    FlipVertical24(Stamp, WholeBitmapRect);
    break;
  case 3:
    RoundStamp(Stamp, R, S);
    break;
  case 4:
    // Below a radius of 20 the soft spot is replaced by the round stamp.
    if (R < 20) {
      RoundStamp(Stamp, R, S);
    } else {
      RadialSpot24(Stamp, clBlack, R, R, R - 4, 57, WholeBitmapRect);
      GaussianBlurRadius(Stamp, 7, WholeBitmapRect);
    }
    break;
  default:
    DrawTriangleStamp24(Stamp);
    break;
  }
}

void PaintBrushStamp24(const TBitmap& Stamp, TColor Color, TBitmap& Dst, TBitmap* DstMask, int Left, int Top,
                       int Pressure, const TRect& ClipRect, const TBitmap* Texture) {
  if (Pressure <= 0 || Stamp.Empty()) return;
  // Each dab in rainbow colour takes the next hue, advancing the shared counter.
  if (Color == RainbowColor) Color = NextRainbowColor();
  PaintColorOnLayer(Stamp, Color, WholeBitmapRect, Dst, UsableMask(DstMask), Left, Top, ClipRect, Pressure,
                    Texture && !Texture->Empty() ? Texture : nullptr);
}

void PaintImageStamp24(const TBitmap& Image, const TBitmap& Stamp, TBitmap& Dst, TBitmap* DstMask, int Left, int Top,
                       const TRect& ClipRect, int Pressure) {
  if (Pressure <= 0 || Image.Empty()) return;
  PaintBitmapOnLayer(Image, &Stamp, WholeBitmapRect, Dst, UsableMask(DstMask), Left, Top, ClipRect, Pressure);
}
