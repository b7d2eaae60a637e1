// One zlib stream compressed on every core, as parallel zlib writers make
// it: the input is cut into chunks of a fixed size, each deflated on its own
// (the layered file's blocks at level 3) and, but for the last, ended like a sync flush (an empty stored
// block at a byte boundary); the pieces are joined behind one zlib header and
// followed by the Adler-32 of the whole, combined from the chunks' own. Any
// zlib reader inflates the result as one stream. The chunk size never
// depends on the worker count, so the bytes are the same on any machine.
// Depends on libdeflate (the chunks), zlib (Adler-32), the deflate walker
// (joining the chunks) and the worker pool and pixel memory of platform;
// used by the layered file's blocks (LayerStream), written and read, and by
// the PNG image data, made as it is compressed (TChunkedDeflateStream).
#pragma once

#include "platform/PixelMemory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct libdeflate_decompressor;

// A libdeflate decompressor, freed with it; NewDecompressor throws
// std::bad_alloc when none can be made. One per thread.
struct TFreeDecompressor {
  void operator()(libdeflate_decompressor* D) const noexcept;
};
using TDecompressor = std::unique_ptr<libdeflate_decompressor, TFreeDecompressor>;
TDecompressor NewDecompressor();

// The input's chunks, every one of this size but the last. 512 KB: large
// enough that a chunk's fresh start and its flush marker cost little ratio,
// small enough that a 24-megapixel layer gives every core several chunks.
inline constexpr size_t DeflateChunkBytes = size_t{1} << 19;

// The most bytes ZlibCompressChunked writes for Count bytes of input.
size_t ZlibChunkedBound(size_t Count);

// The level of the layered file's blocks.
inline constexpr int LayerDeflateLevel = 3;

// Compresses Count bytes of Data into Out, which holds ZlibChunkedBound(Count)
// bytes, at Level (0 stores, 1 to 12 as libdeflate's levels), and answers the
// stream's size. Progress(Done, Total) runs on the calling thread as chunks
// complete.
size_t ZlibCompressChunked(const uint8_t* Data, size_t Count, uint8_t* Out,
                           const std::function<void(int64_t Done, int64_t Total)>& Progress = {},
                           int Level = LayerDeflateLevel);

// The stream ZlibCompressChunked makes, the same bytes, made from input
// given piece by piece and passed to Write as each piece is compressed: the
// input need not be whole anywhere, and the memory asked for is the
// compressed room of one piece.
class TChunkedDeflateStream {
public:
  using TWrite = std::function<void(const uint8_t* Data, size_t Size)>;
  // Count bytes of input in all, deflated at Level, in pieces of at most
  // PieceChunks chunks. Asks for the room of a piece now, of pixel memory:
  // throws EPixelAllocError as a pixel block is refused.
  TChunkedDeflateStream(size_t Count, int Level, size_t PieceChunks, TWrite Write);
  // The input's next Size bytes: whole chunks (DeflateChunkBytes each), or
  // all the input left. Compressed on every core, then written.
  void Add(const uint8_t* Data, size_t Size);
  // Once every byte of input is added: the stream's end.
  void Finish();

private:
  size_t FCount, FAdded = 0;
  int FLevel;
  size_t FPieceChunks;
  TWrite FWrite;
  std::vector<uint32_t> FSums;
  TPixelBuffer FSlots;
};

// Inflates the zlib stream In into exactly Count bytes at Out: its chunks on
// every core when it is split as above, else whole in one call that stops at
// the first byte it cannot decode; bytes after the stream's end are let be.
// False for damaged data or a stream of another length. Used, when given,
// receives the bytes the stream took.
bool ZlibInflateExactly(const uint8_t* In, size_t Size, uint8_t* Out, size_t Count, size_t* Used = nullptr);

// Inflating a stream ZlibCompressChunked made on several threads, one chunk
// each: after the first, each chunk begins at a byte boundary right after
// the empty stored block "00 00 FF FF" of a flush and holds exactly one
// chunk of output. Such a split is only a guess from the bytes, checked:
// each chunk must inflate on its own to exactly its size, consuming exactly
// its bytes, and their sums must make the stream's Adler-32. On any doubt
// (another writer's stream, damage) the caller inflates the stream whole,
// which then fails or succeeds as it always has.
class TChunkedInflate {
public:
  // Count bytes of output from the Size bytes of zlib stream at In.
  TChunkedInflate(const uint8_t* In, size_t Size, size_t Count);
  // The chunks to inflate apart; 0 when the stream is to be inflated whole.
  int Chunks() const { return int(FStarts.size()); }
  // Inflates chunk K into its place in Out, of Count bytes. Any thread,
  // each chunk once, with a decompressor and a scratch buffer of its own.
  void Inflate(int K, uint8_t* Out, libdeflate_decompressor* D, std::vector<uint8_t>& Scratch);
  // Once every chunk has inflated: whether Out holds the stream's output.
  bool Sound() const;
  // Once every chunk has run (or with none): whether Out holds exactly Count
  // bytes of the stream's output, the chunks' when they are sound, else the
  // stream's inflated whole with D. Used receives the bytes the stream took.
  bool Finish(uint8_t* Out, libdeflate_decompressor* D, size_t& Used) const;

private:
  const uint8_t* FIn;
  size_t FSize, FCount;
  std::vector<size_t> FStarts;
  std::vector<uint32_t> FSums;
  std::vector<uint8_t> FInflated;
};
