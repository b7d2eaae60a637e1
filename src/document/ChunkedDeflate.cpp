#include "document/ChunkedDeflate.h"

#include "document/DeflateWalker.h"
#include "i18n/LibLang.h"
#include "platform/WorkerPool.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

constexpr size_t ChunkSize = DeflateChunkBytes;
// CMF and FLG of a zlib stream with a 32 KB window and no preset
// dictionary; FLG's level field (as zlib sets it: fastest, fast, default,
// best) only informs, and its check bits make the pair a multiple of 31.
constexpr size_t HeaderSize = 2;
uint16_t ZlibHeader(int Level) {
  const unsigned Flevel = Level < 2 ? 0 : Level < 6 ? 1 : Level == 6 ? 2 : 3;
  const unsigned Head = 0x7800u | Flevel << 6;
  return uint16_t(Head + 31 - Head % 31);
}
constexpr size_t TrailerSize = 4;
// LEN and NLEN of the empty stored block that ends every chunk but the last,
// at a byte boundary.
constexpr uint8_t FlushMarker[4] = {0x00, 0x00, 0xFF, 0xFF};
// Room after a chunk's deflated bytes: the empty stored block of the flush
// (at most 5 bytes) and the 16 bytes the block walker may read ahead.
constexpr size_t Slack = 24;

[[noreturn]] void Fail() { throw std::runtime_error(Tr(TrId::GetStmMsgCompressionFailed).toStdString()); }

size_t ChunkCount(size_t Count) { return std::max<size_t>(1, (Count + ChunkSize - 1) / ChunkSize); }

size_t SlotSize(size_t Count) { return libdeflate_deflate_compress_bound(nullptr, std::min(Count, ChunkSize)) + Slack; }

// The Adler-32 of Count bytes of input from the sums of its chunks.
uint32_t CombinedSum(const std::vector<uint32_t>& Sums, size_t Count) {
  uLong Sum = Sums[0];
  for (size_t K = 1; K < Sums.size(); ++K)
    Sum = adler32_combine(Sum, Sums[K], z_off_t(std::min(ChunkSize, Count - K * ChunkSize)));
  return uint32_t(Sum);
}

struct TFreeCompressor {
  void operator()(libdeflate_compressor* C) const noexcept { libdeflate_free_compressor(C); }
};

// Joins a chunk other than the last one to the next: its final block is
// unmarked and an empty stored block after it brings the stream to a byte
// boundary, where the next chunk's first block begins. Answers the chunk's
// new size.
size_t Continue(uint8_t* Out, const TDeflateWalk& Walk) {
  const size_t Start = Walk.FinalStart, End = Walk.End;
  Out[Start / 8] &= uint8_t(~(1u << (Start % 8)));
  // The bits after the stream are zero: BFINAL 0 and BTYPE 00, a stored block.
  const size_t Aligned = (End + 3 + 7) / 8;
  std::memset(Out + (End + 7) / 8, 0, Aligned - (End + 7) / 8);
  if (End % 8 != 0) Out[End / 8] &= uint8_t((1u << (End % 8)) - 1);
  std::memcpy(Out + Aligned, FlushMarker, sizeof FlushMarker);
  return Aligned + sizeof FlushMarker;
}

// The first flush marker within [P, End), or null. Each FF byte is found by
// memchr, which runs many times faster than a general search of four bytes.
const uint8_t* FindFlushMarker(const uint8_t* P, const uint8_t* End) {
  static_assert(FlushMarker[2] == 0xFF && FlushMarker[3] == 0xFF && FlushMarker[0] == 0 && FlushMarker[1] == 0);
  for (const uint8_t* Q = P + 2; End - Q >= 2; ++Q) {
    Q = static_cast<const uint8_t*>(std::memchr(Q, 0xFF, size_t(End - 1 - Q)));
    if (!Q) return nullptr;
    if (Q[1] == 0xFF && Q[-1] == 0 && Q[-2] == 0) return Q - 2;
  }
  return nullptr;
}

void PutHeader(uint8_t* Out, int Level) {
  Out[0] = uint8_t(ZlibHeader(Level) >> 8);
  Out[1] = uint8_t(ZlibHeader(Level));
}

void PutTrailer(uint8_t* Out, uint32_t Sum) {
  for (int I = 3, At = 0; I >= 0; --I) Out[At++] = uint8_t(Sum >> (8 * I));
}

// Deflates at Level, on every core, the chunks of the Bytes of input at
// Data (chunk K from Data + K * ChunkSize), chunk K into Slots + K * Slot,
// its size into Sizes[K] and its Adler-32 into Sums[K]. Every chunk is
// joined to the next but the input's last, which is the last here when
// Ends. Step is told how many chunks are done.
void DeflateChunks(const uint8_t* Data, size_t Bytes, bool Ends, int Level, uint8_t* Slots, size_t Slot, size_t* Sizes,
                   uint32_t* Sums, const TRowStep& Step) {
  const size_t Chunks = ChunkCount(Bytes);
  const bool Whole = ParallelRows(
      0, int(Chunks), int64_t(ChunkSize),
      [&](int K0, int K1, const TRowGate& Go) {
        const std::unique_ptr<libdeflate_compressor, TFreeCompressor> C(libdeflate_alloc_compressor(Level));
        if (!C) throw std::bad_alloc();
        for (int K = K0; K < K1;) {
          TDeflateWalk Walks[DeflateWalkGroup];
          int Walked = 0;
          for (const int Next = std::min(K1, K + DeflateWalkGroup); K < Next; ++K) {
            if (!Go(K)) return;
            const size_t Begin = size_t(K) * ChunkSize, N = std::min(ChunkSize, Bytes - Begin);
            uint8_t* const Chunk = Slots + size_t(K) * Slot;
            Sizes[K] = libdeflate_deflate_compress(C.get(), Data + Begin, N, Chunk, Slot - Slack);
            if (Sizes[K] == 0) Fail();
            Sums[K] = libdeflate_adler32(1, Data + Begin, N);
            if (Ends && size_t(K) == Chunks - 1) continue;
            std::memset(Chunk + Sizes[K], 0, Slack);
            Walks[Walked++] = {Chunk, Sizes[K]};
          }
          DeflateFinalBlocks({Walks, size_t(Walked)});
          for (int I = 0; I < Walked; ++I) {
            const size_t Chunk = size_t(Walks[I].Data - Slots) / Slot;
            Sizes[Chunk] = Continue(Slots + Chunk * Slot, Walks[I]);
          }
        }
      },
      Step);
  if (!Whole) Fail();
}

} // namespace

size_t ZlibChunkedBound(size_t Count) { return HeaderSize + ChunkCount(Count) * SlotSize(Count) + TrailerSize; }

size_t ZlibCompressChunked(const uint8_t* Data, size_t Count, uint8_t* Out,
                           const std::function<void(int64_t, int64_t)>& Progress, int Level) {
  const size_t Chunks = ChunkCount(Count), Slot = SlotSize(Count);
  std::vector<size_t> Sizes(Chunks);
  std::vector<uint32_t> Sums(Chunks);
  // Each chunk deflates into its own slot; the slots are closed up after.
  DeflateChunks(Data, Count, true, Level, Out + HeaderSize, Slot, Sizes.data(), Sums.data(), [&](int64_t Done) {
    if (Progress) Progress(Done, int64_t(Chunks));
    return true;
  });
  PutHeader(Out, Level);
  size_t Size = HeaderSize + Sizes[0];
  for (size_t K = 1; K < Chunks; ++K) {
    std::memmove(Out + Size, Out + HeaderSize + K * Slot, Sizes[K]);
    Size += Sizes[K];
  }
  PutTrailer(Out + Size, CombinedSum(Sums, Count));
  return Size + TrailerSize;
}

TChunkedDeflateStream::TChunkedDeflateStream(size_t Count, int Level, size_t PieceChunks, TWrite Write)
    : FCount(Count), FLevel(Level), FPieceChunks(std::min(std::max<size_t>(PieceChunks, 1), ChunkCount(Count))),
      FWrite(std::move(Write)), FSlots(MakePixelBuffer(int64_t(FPieceChunks * SlotSize(Count)))) {}

void TChunkedDeflateStream::Add(const uint8_t* Data, size_t Size) {
  const bool Ends = FAdded + Size == FCount;
  if (FAdded + Size > FCount || (!Ends && Size % ChunkSize != 0) || ChunkCount(Size) > FPieceChunks) Fail();
  // Only an empty input is one empty chunk.
  if (Size == 0 && (FCount > 0 || !FSums.empty())) return;
  if (FSums.empty()) {
    uint8_t Header[HeaderSize];
    PutHeader(Header, FLevel);
    FWrite(Header, HeaderSize);
  }
  const size_t Chunks = ChunkCount(Size), Slot = SlotSize(FCount);
  std::vector<size_t> Sizes(Chunks);
  std::vector<uint32_t> Sums(Chunks);
  DeflateChunks(Data, Size, Ends, FLevel, FSlots.get(), Slot, Sizes.data(), Sums.data(), {});
  for (size_t K = 0; K < Chunks; ++K) FWrite(FSlots.get() + K * Slot, Sizes[K]);
  FSums.insert(FSums.end(), Sums.begin(), Sums.end());
  FAdded += Size;
}

void TChunkedDeflateStream::Finish() {
  // An empty input is one empty chunk, as ZlibCompressChunked makes it.
  if (FCount == 0 && FSums.empty()) Add(nullptr, 0);
  if (FAdded != FCount) Fail();
  uint8_t Trailer[TrailerSize];
  PutTrailer(Trailer, CombinedSum(FSums, FCount));
  FWrite(Trailer, TrailerSize);
  FSlots.reset();
}

TChunkedInflate::TChunkedInflate(const uint8_t* In, size_t Size, size_t Count) : FIn(In), FSize(Size), FCount(Count) {
  const size_t Chunks = ChunkCount(Count);
  // A zlib header as the whole inflate takes it (deflate, a window of at
  // most 32 KB, no preset dictionary), and room for the trailer.
  if (Chunks < 2 || Size < HeaderSize + TrailerSize || (In[0] & 0x0F) != 8 || (In[0] >> 4) > 7 ||
      (In[1] & 0x20) != 0 || (In[0] << 8 | In[1]) % 31 != 0)
    return;
  std::vector<size_t> Starts{HeaderSize};
  const uint8_t* const End = In + Size - TrailerSize;
  // A chunk ends within its slot's size: the search for its marker stops
  // there, so that another writer's stream is not searched to its end.
  const size_t Slot = SlotSize(Count);
  for (const uint8_t* P = In + HeaderSize; Starts.size() <= Chunks;) {
    P = FindFlushMarker(P, size_t(End - P) > Slot ? P + Slot : End);
    if (!P) break;
    P += sizeof FlushMarker;
    Starts.push_back(size_t(P - In));
  }
  if (Starts.size() != Chunks) return;
  FStarts = std::move(Starts);
  FSums.assign(Chunks, 0);
  FInflated.assign(Chunks, 0);
}

void TChunkedInflate::Inflate(int K, uint8_t* Out, libdeflate_decompressor* D, std::vector<uint8_t>& Scratch) {
  const size_t Chunk = size_t(K), Begin = Chunk * ChunkSize, N = std::min(ChunkSize, FCount - Begin);
  const bool Last = Chunk + 1 == FStarts.size();
  const uint8_t* In = FIn + FStarts[Chunk];
  size_t Bytes = (Last ? FSize - TrailerSize : FStarts[Chunk + 1]) - FStarts[Chunk];
  if (!Last) {
    // The chunk's bytes followed by a final empty stored block, so that an
    // inflate of them alone ends where the next chunk begins.
    static constexpr uint8_t Final[5] = {0x01, 0x00, 0x00, 0xFF, 0xFF};
    Scratch.assign(In, In + Bytes);
    Scratch.insert(Scratch.end(), std::begin(Final), std::end(Final));
    In = Scratch.data();
    Bytes = Scratch.size();
  }
  size_t Used = 0, Made = 0;
  if (libdeflate_deflate_decompress_ex(D, In, Bytes, Out + Begin, N, &Used, &Made) != LIBDEFLATE_SUCCESS ||
      Used != Bytes || Made != N)
    return;
  FSums[Chunk] = libdeflate_adler32(1, Out + Begin, N);
  FInflated[Chunk] = 1;
}

bool TChunkedInflate::Sound() const {
  if (FStarts.empty() || std::find(FInflated.begin(), FInflated.end(), 0) != FInflated.end()) return false;
  const uint8_t* T = FIn + FSize - TrailerSize;
  return CombinedSum(FSums, FCount) == (uint32_t(T[0]) << 24 | uint32_t(T[1]) << 16 | uint32_t(T[2]) << 8 | T[3]);
}

bool TChunkedInflate::Finish(uint8_t* Out, libdeflate_decompressor* D, size_t& Used) const {
  if (Sound()) {
    Used = FSize;
    return true;
  }
  size_t Made = 0;
  return libdeflate_zlib_decompress_ex(D, FIn, FSize, Out, FCount, &Used, &Made) == LIBDEFLATE_SUCCESS &&
         Made == FCount;
}

void TFreeDecompressor::operator()(libdeflate_decompressor* D) const noexcept { libdeflate_free_decompressor(D); }

TDecompressor NewDecompressor() {
  TDecompressor D(libdeflate_alloc_decompressor());
  if (!D) throw std::bad_alloc();
  return D;
}

bool ZlibInflateExactly(const uint8_t* In, size_t Size, uint8_t* Out, size_t Count, size_t* Used) {
  TChunkedInflate Split(In, Size, Count);
  ParallelRows(0, Split.Chunks(), int64_t(ChunkSize), [&](int K0, int K1, const TRowGate& Go) {
    const TDecompressor D = NewDecompressor();
    std::vector<uint8_t> Scratch;
    for (int K = K0; K < K1 && Go(K); ++K) Split.Inflate(K, Out, D.get(), Scratch);
  });
  size_t Taken = 0;
  const bool Whole = Split.Finish(Out, NewDecompressor().get(), Taken);
  if (Used) *Used = Taken;
  return Whole;
}
