#include "document/ChunkedDeflate.h"

#include "platform/WorkerPool.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// 512 KB: large enough that a chunk's fresh start and its flush marker cost
// little ratio, small enough that a 24-megapixel layer gives every core
// several chunks.
constexpr size_t ChunkSize = size_t{1} << 19;
// The level the file has always been written at: the speed comes from the
// cores, the ratio stays.
constexpr int Level = 3;
// CMF and FLG of a zlib stream with a 32 KB window deflated at levels 2 to 5
// (FLEVEL 1), no preset dictionary.
constexpr uint8_t Header[2] = {0x78, 0x5E};
constexpr size_t TrailerSize = 4;
// Room after a chunk's deflated bytes: the empty stored block of the flush
// (at most 5 bytes) and the 16 bytes the block walker may read ahead.
constexpr size_t Slack = 24;

[[noreturn]] void Fail() { throw std::runtime_error("compression failed"); }

size_t ChunkCount(size_t Count) { return std::max<size_t>(1, (Count + ChunkSize - 1) / ChunkSize); }

size_t SlotSize(size_t Count) { return libdeflate_deflate_compress_bound(nullptr, std::min(Count, ChunkSize)) + Slack; }

// ---- Walking a deflate stream ------------------------------------------------
// libdeflate writes whole streams only: its last block is marked final and
// ends somewhere inside the last byte. Joining chunks needs that block's
// first bit (to clear the mark) and the stream's last bit (to put the flush
// after it), which only decoding the blocks' codes tells. The walker decodes
// codes without producing any output.

class TBitReader {
public:
  // Data must be readable for 16 bytes past Size: the buffer runs ahead.
  TBitReader(const uint8_t* Data, size_t Size) : FBegin(Data), FNext(Data), FEnd(Data + Size) {}
  uint32_t Peek(int N) {
    if (FAvail < N) Refill();
    return uint32_t(FBuffer) & ((uint32_t{1} << N) - 1);
  }
  // After a Peek of at least N bits.
  void Skip(int N) {
    FBuffer >>= N;
    FAvail -= N;
  }
  uint32_t Read(int N) {
    const uint32_t V = Peek(N);
    Skip(N);
    return V;
  }
  // Moves past Count whole bytes from a byte boundary.
  void SkipBytes(size_t Count) {
    const size_t Target = Position() / 8 + Count;
    if (Target > size_t(FEnd - FBegin)) Fail();
    FNext = FBegin + Target;
    FBuffer = 0;
    FAvail = 0;
  }
  void AlignToByte() { Read(int((8 - Position() % 8) % 8)); }
  size_t Position() const { return size_t(FNext - FBegin) * 8 - size_t(FAvail); }

private:
  // Fills the buffer to 56 bits or more from the next 8 bytes.
  void Refill() {
    if (FNext > FEnd + 8) Fail();
    uint64_t Word;
    std::memcpy(&Word, FNext, 8);
    FBuffer |= Word << FAvail;
    FNext += (63 - FAvail) >> 3;
    FAvail |= 56;
  }
  const uint8_t* FBegin;
  const uint8_t* FNext;
  const uint8_t* FEnd;
  uint64_t FBuffer = 0;
  int FAvail = 0;
};

// A canonical Huffman code: codes of up to FastBits bits are looked up in a
// small table (cheap to build for each block), longer ones read bit by bit.
class THuffman {
public:
  static constexpr int MaxBits = 15, FastBits = 12;
  void Build(const uint8_t* Lengths, int Count) {
    FNumber.fill(0);
    for (int S = 0; S < Count; ++S) ++FNumber[Lengths[S]];
    FNumber[0] = 0;
    std::array<int, MaxBits + 2> Offset{};
    for (int L = 1; L <= MaxBits; ++L) Offset[L + 1] = Offset[L] + FNumber[L];
    FSorted.resize(size_t(Count));
    std::array<int, MaxBits + 1> Next{};
    for (int L = 1, Code = 0; L <= MaxBits; ++L) {
      Code = (Code + FNumber[L - 1]) << 1;
      Next[L] = Code;
    }
    FFast.fill(0);
    for (int S = 0; S < Count; ++S) {
      const int L = Lengths[S];
      if (L == 0) continue;
      FSorted[size_t(Offset[L]++)] = uint16_t(S);
      const uint32_t Code = uint32_t(Next[L]++);
      if (L > FastBits) continue;
      uint32_t Reversed = 0;
      for (int B = 0; B < L; ++B) Reversed |= ((Code >> B) & 1) << (L - 1 - B);
      for (uint32_t I = Reversed; I < FFast.size(); I += uint32_t{1} << L) FFast[I] = uint16_t(S << 4 | L);
    }
  }
  int Decode(TBitReader& R) const {
    const uint16_t E = FFast[R.Peek(FastBits)];
    if ((E & 15) != 0) {
      R.Skip(E & 15);
      return E >> 4;
    }
    // The code's first bit read is its most significant.
    int Code = 0, First = 0, Index = 0;
    for (int L = 1; L <= MaxBits; ++L) {
      Code |= int(R.Read(1));
      const int N = FNumber[size_t(L)];
      if (Code - N < First) return FSorted[size_t(Index + Code - First)];
      Index += N;
      First = (First + N) << 1;
      Code <<= 1;
    }
    Fail();
  }

private:
  std::array<int, MaxBits + 1> FNumber{};
  std::vector<uint16_t> FSorted;
  std::array<uint16_t, size_t{1} << FastBits> FFast{};
};

constexpr uint8_t LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t DistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

struct TWalker {
  THuffman Lit, Dist, Lengths;

  void FixedCodes() {
    uint8_t L[288 + 30];
    std::fill(L, L + 144, 8);
    std::fill(L + 144, L + 256, 9);
    std::fill(L + 256, L + 280, 7);
    std::fill(L + 280, L + 288, 8);
    std::fill(L + 288, L + 318, 5);
    Lit.Build(L, 288);
    Dist.Build(L + 288, 30);
  }

  void DynamicCodes(TBitReader& R) {
    static constexpr uint8_t Order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const int Literals = int(R.Read(5)) + 257, Distances = int(R.Read(5)) + 1, Codes = int(R.Read(4)) + 4;
    uint8_t CodeLengths[19] = {};
    for (int I = 0; I < Codes; ++I) CodeLengths[Order[I]] = uint8_t(R.Read(3));
    Lengths.Build(CodeLengths, 19);
    uint8_t L[288 + 32] = {};
    for (int I = 0; I < Literals + Distances;) {
      const int S = Lengths.Decode(R);
      int Repeat = 1;
      uint8_t Value = uint8_t(S);
      if (S == 16) {
        if (I == 0) Fail();
        Value = L[I - 1];
        Repeat = 3 + int(R.Read(2));
      } else if (S == 17) {
        Value = 0;
        Repeat = 3 + int(R.Read(3));
      } else if (S == 18) {
        Value = 0;
        Repeat = 11 + int(R.Read(7));
      }
      if (I + Repeat > Literals + Distances) Fail();
      std::fill(L + I, L + I + Repeat, Value);
      I += Repeat;
    }
    Lit.Build(L, Literals);
    Dist.Build(L + Literals, Distances);
  }

  void Symbols(TBitReader& R) {
    for (;;) {
      const int S = Lit.Decode(R);
      if (S < 256) continue;
      if (S == 256) return;
      if (S > 285) Fail();
      R.Read(LengthExtra[S - 257]);
      const int D = Dist.Decode(R);
      if (D >= 30) Fail();
      R.Read(DistanceExtra[D]);
    }
  }

  // The first bit of the final block and the bit after the stream.
  std::pair<size_t, size_t> FinalBlock(const uint8_t* Data, size_t Size) {
    TBitReader R(Data, Size);
    for (;;) {
      const size_t Start = R.Position();
      const bool Final = R.Read(1) != 0;
      switch (R.Read(2)) {
      case 0: {
        R.AlignToByte();
        const uint32_t Len = R.Read(16);
        R.Read(16);
        R.SkipBytes(Len);
        break;
      }
      case 1:
        FixedCodes();
        Symbols(R);
        break;
      case 2:
        DynamicCodes(R);
        Symbols(R);
        break;
      default:
        Fail();
      }
      if (R.Position() > Size * 8) Fail();
      if (Final) return {Start, R.Position()};
    }
  }
};

struct TFreeCompressor {
  void operator()(libdeflate_compressor* C) const noexcept { libdeflate_free_compressor(C); }
};

// Deflates one chunk into Out (SlotSize bytes) and answers its size. A chunk
// other than the last one is made to continue: its final block is unmarked
// and an empty stored block after it brings the stream to a byte boundary,
// where the next chunk's first block begins.
size_t DeflateChunk(libdeflate_compressor* C, TWalker& Walker, const uint8_t* In, size_t Count, uint8_t* Out,
                    size_t Room, bool Last) {
  const size_t Size = libdeflate_deflate_compress(C, In, Count, Out, Room - Slack);
  if (Size == 0) Fail();
  if (Last) return Size;
  std::memset(Out + Size, 0, Slack);
  const auto [Start, End] = Walker.FinalBlock(Out, Size);
  Out[Start / 8] &= uint8_t(~(1u << (Start % 8)));
  // The bits after the stream are zero: BFINAL 0 and BTYPE 00, a stored block.
  const size_t Aligned = (End + 3 + 7) / 8;
  std::memset(Out + (End + 7) / 8, 0, Aligned - (End + 7) / 8);
  if (End % 8 != 0) Out[End / 8] &= uint8_t((1u << (End % 8)) - 1);
  const uint8_t Empty[4] = {0x00, 0x00, 0xFF, 0xFF};
  std::memcpy(Out + Aligned, Empty, 4);
  return Aligned + 4;
}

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
        const std::unique_ptr<libdeflate_compressor, TFreeCompressor> C(libdeflate_alloc_compressor(Level));
        if (!C) throw std::bad_alloc();
        TWalker Walker;
        for (int K = K0; K < K1 && Go(K); ++K) {
          const size_t Begin = size_t(K) * ChunkSize, N = std::min(ChunkSize, Count - Begin);
          Sizes[K] = DeflateChunk(C.get(), Walker, Data + Begin, N, Out + sizeof Header + size_t(K) * Slot, Slot,
                                  size_t(K) == Chunks - 1);
          Sums[K] = libdeflate_adler32(1, Data + Begin, N);
        }
      },
      [&](int64_t Done) {
        if (Progress) Progress(Done, int64_t(Chunks));
        return true;
      });
  if (!Whole) Fail();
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
