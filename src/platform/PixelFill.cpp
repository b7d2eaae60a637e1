#include "platform/PixelFill.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

void FillPixels(uint8_t* Row, int X0, int X1, int Bpp, const uint8_t* Pixel) {
  if (X1 <= X0) return;
  uint8_t* const P = Row + ptrdiff_t(X0) * Bpp;
  const size_t Total = size_t(X1 - X0) * size_t(Bpp);
  std::memcpy(P, Pixel, size_t(Bpp));
  // Each copy doubles the whole pixels written: a few block copies where a
  // loop by byte (checked byte by byte under the sanitizers) took most of a
  // repaint.
  for (size_t Done = size_t(Bpp); Done < Total;) {
    const size_t N = std::min(Done, Total - Done);
    std::memcpy(P + Done, P, N);
    Done += N;
  }
}
