// What a GIF's data stands for: the pixels a frame's LZW codes produce,
// counted without decoding them, and how far beyond those a picture may be
// filled in. Depends on nothing; used by the GIF reader (the room a frame's
// rows take at once, screens around frames) and by the FreeImage probe
// (frames cut short, which the library pads out to their declared size).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// Pixels filled in beyond those the data produced (a transparent screen
// around the frames, the rest of a frame cut short) are bounded by them, so
// that the work of reading a GIF stays in step with its bytes: at most this
// many shown per pixel produced (room for a margin, or a file cut at a
// quarter of its frame), or any count up to GifMinShownPixels.
inline constexpr int64_t GifShownPerProducedPixel = 4;
inline constexpr int64_t GifMinShownPixels = int64_t(1) << 20;
inline int64_t GifMostShownPixels(int64_t Produced) {
  return std::max(GifMinShownPixels, Produced * GifShownPerProducedPixel);
}

// Counts the pixels of one frame's LZW data: only the length of each table
// entry is kept, so a frame of any size is measured in a few kilobytes and
// in time linear in its bytes.
class TGifLzwCount {
public:
  // MinCodeSize is the byte before the frame's data sub-blocks; data of a
  // size no code of 12 bits can carry (outside 1 to 11) yields nothing.
  explicit TGifLzwCount(int MinCodeSize);

  // Reads the codes of one data sub-block, least significant bit first, as
  // they run on from the previous block.
  void Feed(const uint8_t* Bytes, size_t Size);

  // The data has ended: its end code, or a code no decoder can read (one
  // past the next free entry, or an entry before any string). Bytes fed
  // afterwards are ignored.
  bool Ended() const { return FEnded; }
  // Pixels the codes read so far stand for.
  int64_t Pixels() const { return FPixels; }

private:
  void Clear();
  void Code(uint32_t Code);

  static constexpr uint32_t TableSize = 4096; // codes of at most 12 bits
  uint32_t FRootBits = 0;
  uint32_t FWidth = 0; // bits of the next code
  uint32_t FNext = 0;  // the entry the next string defines
  int32_t FPrevious = -1;
  uint32_t FBits = 0;
  uint32_t FBitCount = 0;
  bool FEnded = false;
  int64_t FPixels = 0;
  std::array<uint16_t, TableSize> FLength{};
};
