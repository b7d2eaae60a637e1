// A run of pixels set to one value, for the fills of the bitmap and of its
// canvas.
#pragma once

#include <cstdint>

// Pixels X0..X1-1 of a row of Bpp bytes a pixel, each set to Pixel's Bpp
// bytes.
void FillPixels(uint8_t* Row, int X0, int X1, int Bpp, const uint8_t* Pixel);
