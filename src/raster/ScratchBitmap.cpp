/*
 * Refills a 24-bit bitmap with one colour, reusing its pixels when format and size already match,
 * otherwise rebuilding it.
 */
#include "raster/ScratchBitmap.h"

#include "raster/Bitmap24.h"
#include "raster/ColorFill.h"

void ClearBitmap24(TBitmap& Bitmap, int Width, int Height, TColor Color) {
  if (Bitmap.PixelFormat() != pf24bit || Bitmap.Width() != Width || Bitmap.Height() != Height) {
    NewBitmap24(Bitmap, Width, Height, Color);
    return;
  }
  Bitmap.Transparent = false;
  Bitmap.Canvas().Brush.Color = Color;
  FillColor24(Bitmap, Color, 100, WholeBitmapRect);
}
