// Enhanced metafiles: the header and the records, played through a table
// from record type to handler. Internal to the metafile reader.
//
// How to play one more record: write its handler in the .cpp (reading the
// record through TRecord, which throws on a field beyond the record, and
// acting on the player), then add its type to Handlers.
#pragma once

#include "files/MetafilePlayer.h"

#include <cstdint>
#include <vector>

namespace MetafileDetail {

struct TEmfHeader {
  int32_t BoundsL, BoundsT, BoundsR, BoundsB;
  int32_t FrameL, FrameT, FrameR, FrameB;
  double PxPerMmX, PxPerMmY;
  uint16_t Handles;
};

bool IsEmf(const std::vector<uint8_t>& Data);
// Throws TBadRecord on a malformed header.
TEmfHeader ReadEmfHeader(const std::vector<uint8_t>& Data);
// Walks the records after the header (which the loader has read).
void PlayEmf(const std::vector<uint8_t>& Data, TPlayer& P);

} // namespace MetafileDetail
