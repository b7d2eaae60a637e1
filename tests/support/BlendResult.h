// The blend result of one pixel pair, through the dispatch every merge uses.
#pragma once

#include "raster/BlendModes.h"

inline TRGB BlendResult(int Mode, TRGB a, TRGB b) {
  TRGB R{};
  WithBlendMode(Mode, [&](auto F) { R = F(a, b); });
  return R;
}
