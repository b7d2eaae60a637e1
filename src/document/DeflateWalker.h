// Walks raw deflate streams without producing their output: decodes only
// the blocks' codes, to find the first bit of the final block and the bit
// after the stream. Joining independently deflated chunks into one stream
// needs both (the final mark to clear, the end to put a flush after), and no
// deflate library reports them. Depends on the translatable strings (the
// failure's text) only; used by ChunkedDeflate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct TDeflateWalk {
  // Size bytes of stream, then 16 readable bytes.
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  // Answers, as bit offsets from Data.
  size_t FinalStart = 0, End = 0;
};

// The streams a walk steps together: a caller gathers so many before it
// walks.
constexpr int DeflateWalkGroup = 4;

// Walks every stream, DeflateWalkGroup at a time, and fills in their
// answers. Throws std::runtime_error on a stream it cannot walk within its
// Size bytes.
void DeflateFinalBlocks(std::span<TDeflateWalk> Walks);
