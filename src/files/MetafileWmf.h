// Placeable Windows metafiles: the headers and the records, played through
// a table from record function to handler. Internal to the metafile reader.
//
// How to play one more record: write its handler in the .cpp (reading the
// record through TRecord, which throws on a field beyond the record, and
// acting on the player), then add its function to Handlers.
#pragma once

#include "files/MetafilePlayer.h"

#include <cstdint>
#include <vector>

namespace MetafileDetail {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr int PlaceableSize = 22;
constexpr int WmfHeaderSize = 18;

bool IsPlaceableWmf(const std::vector<uint8_t>& Data);
// Walks the records after the placeable and the metafile headers.
void PlayWmf(const std::vector<uint8_t>& Data, TPlayer& P);

} // namespace MetafileDetail
