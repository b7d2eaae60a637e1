#include "document/ChunkedDeflate.h"

#include "platform/WorkerPool.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// 512 KB: large enough that a chunk's dictionary (32 KB hashed again) and its
// flush marker cost little time and ratio, small enough that a 24-megapixel
// layer gives every core several chunks.
constexpr size_t ChunkSize = size_t{1} << 19;
constexpr size_t Window = size_t{1} << 15;
// The level the file has always been written at: the speed comes from the
// cores, the ratio stays.
constexpr int Level = 3;
// zlib's level 3 stops near 229:1 on flat areas (empty layers, plain masks),
// where the level the file used to be written with reaches 1000:1: a chunk
// that shrinks below a 32nd of its size at level 3 is deflated again at
// zlib's default level, which costs little on such data. The choice depends
// only on the chunk's bytes.
constexpr int RedundantLevel = Z_DEFAULT_COMPRESSION;
constexpr size_t RedundantRatio = 32;
// CMF and FLG of a zlib stream with a 32 KB window deflated at levels 2 to 5
// (FLEVEL 1), no preset dictionary.
constexpr uint8_t Header[2] = {0x78, 0x5E};
constexpr size_t TrailerSize = 4;

size_t ChunkCount(size_t Count) { return std::max<size_t>(1, (Count + ChunkSize - 1) / ChunkSize); }

// The room one chunk's deflated bytes get: zlib's bound for its input, plus
// the sync flush's empty stored block.
size_t SlotSize(size_t Count) { return size_t(compressBound(uLong(std::min(Count, ChunkSize)))) + 16; }

// A raw deflate stream (no zlib header of its own), reset for each chunk.
class TDeflater {
public:
  explicit TDeflater(int Level) {
    if (deflateInit2(&FZ, Level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  }
  ~TDeflater() { deflateEnd(&FZ); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  // Deflates In (with Dictionary before it, when given) into Out; answers the
  // bytes written.
  size_t Run(const uint8_t* Dictionary, const uint8_t* In, size_t Count, uint8_t* Out, size_t Room, bool Last) {
    if (deflateReset(&FZ) != Z_OK) Fail();
    if (Dictionary && deflateSetDictionary(&FZ, Dictionary, uInt(Window)) != Z_OK) Fail();
    FZ.next_in = const_cast<Bytef*>(In);
    FZ.avail_in = uInt(Count);
    FZ.next_out = Out;
    FZ.avail_out = uInt(Room);
    // A sync flush is complete only when it left room behind it.
    const int Result = deflate(&FZ, Last ? Z_FINISH : Z_SYNC_FLUSH);
    if (Result != (Last ? Z_STREAM_END : Z_OK) || FZ.avail_in != 0 || FZ.avail_out == 0) Fail();
    return Room - FZ.avail_out;
  }

private:
  [[noreturn]] static void Fail() { throw std::runtime_error("compression failed"); }
  z_stream FZ{};
};

} // namespace

size_t ZlibChunkedBound(size_t Count) { return sizeof Header + ChunkCount(Count) * SlotSize(Count) + TrailerSize; }

size_t ZlibCompressChunked(const uint8_t* Data, size_t Count, uint8_t* Out,
                           const std::function<void(int64_t, int64_t)>& Progress) {
  const size_t Chunks = ChunkCount(Count), Slot = SlotSize(Count);
  std::vector<size_t> Sizes(Chunks);
  std::vector<uLong> Sums(Chunks);
  // Each chunk deflates into its own slot; the slots are closed up after.
  const bool Whole = ParallelRows(
      0, int(Chunks), int64_t(ChunkSize),
      [&](int K0, int K1, const TRowGate& Go) {
        TDeflater Fast(Level);
        std::optional<TDeflater> Tight;
        for (int K = K0; K < K1 && Go(K); ++K) {
          const size_t Begin = size_t(K) * ChunkSize, N = std::min(ChunkSize, Count - Begin);
          const uint8_t* Dictionary = Begin > 0 ? Data + Begin - Window : nullptr;
          uint8_t* Place = Out + sizeof Header + size_t(K) * Slot;
          const bool Last = size_t(K) == Chunks - 1;
          Sizes[K] = Fast.Run(Dictionary, Data + Begin, N, Place, Slot, Last);
          if (Sizes[K] * RedundantRatio < N) {
            if (!Tight) Tight.emplace(RedundantLevel);
            Sizes[K] = Tight->Run(Dictionary, Data + Begin, N, Place, Slot, Last);
          }
          Sums[K] = adler32(1, Data + Begin, uInt(N));
        }
      },
      [&](int64_t Done) {
        if (Progress) Progress(Done, int64_t(Chunks));
        return true;
      });
  if (!Whole) throw std::runtime_error("compression failed");
  std::memcpy(Out, Header, sizeof Header);
  size_t Size = sizeof Header + Sizes[0];
  uLong Sum = Sums[0];
  for (size_t K = 1; K < Chunks; ++K) {
    std::memmove(Out + Size, Out + sizeof Header + K * Slot, Sizes[K]);
    Size += Sizes[K];
    Sum = adler32_combine(Sum, Sums[K], z_off_t(std::min(ChunkSize, Count - K * ChunkSize)));
  }
  for (int I = 3; I >= 0; --I) Out[Size++] = uint8_t(Sum >> (8 * I));
  return Size;
}
