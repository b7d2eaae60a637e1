// The blend result of one pixel pair, through the selected blend function.
#pragma once

#include "raster/BlendModes.h"

inline TRGB BlendResult(int Mode, TRGB a, TRGB b) {
  SelectBlendMode(Mode);
  BlendPixel(a, b);
  return a;
}
