// A 24-bit picture drawn again at every change or paint, in the memory it
// already holds. Depends on platform/Bitmap; used by the panels and buttons
// that redraw a small picture of their own.
#pragma once

#include "platform/Bitmap.h"

// What NewBitmap24 makes (every pixel Color, the brush Color, not
// transparent), in the pixels the bitmap holds when it is already 24-bit of
// that size: memory is asked for only when the size changes.
void ClearBitmap24(TBitmap& Bitmap, int Width, int Height, TColor Color);
