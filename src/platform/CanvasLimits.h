// Limits and small helpers shared by the canvas's drawing and its blits
// (Canvas.cpp, CanvasBlits.cpp); not part of the platform's interface.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Types.h"

// Coordinates the platform accepts; anything beyond draws nothing.
constexpr int CoordLimit = 1 << 27;

inline bool InLimits(int V) { return V >= -CoordLimit && V <= CoordLimit; }
inline bool InLimits(const TRect& R) {
  return InLimits(R.Left) && InLimits(R.Top) && InLimits(R.Right) && InLimits(R.Bottom);
}

inline bool IsIndexedFormat(TPixelFormat F) { return F == pf1bit || F == pf4bit || F == pf8bit; }

inline TRect BitmapBounds(const TBitmap& B) { return {0, 0, B.Width(), B.Height()}; }
