// The layered file's zlib streams, compressed on every core: the same bytes
// at one worker and at several, and one stream that zlib's own reader
// inflates whole, at the sizes around the chunk boundaries; inflated chunk
// by chunk only when the split checks out.
#include "document/ChunkedDeflate.h"
#include "platform/WorkerPool.h"

#include "support/DeflateInput.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

constexpr size_t Chunk = size_t{1} << 19;

struct TWorkersBack {
  ~TWorkersBack() { SetWorkerCount(0); }
};

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& D, int Workers) {
  SetWorkerCount(Workers);
  std::vector<uint8_t> Out(ZlibChunkedBound(D.size()));
  Out.resize(ZlibCompressChunked(D.data(), D.size(), Out.data()));
  return Out;
}

} // namespace

TEST(ChunkedDeflate, SameBytesAtAnyWorkerCountAndOneStreamZlibReads) {
  const TWorkersBack Back;
  using enum TDeflateInput;
  const struct {
    size_t Count;
    TDeflateInput Kind;
  } Cases[] = {{0, Photo},
               {1, Photo},
               {Chunk - 1, Photo},
               {Chunk, Photo},
               {Chunk + 1, Photo},
               {5 * Chunk + 12345, Photo},
               {3 * Chunk + 7, Flat},
               {2 * Chunk + 3, Noise}};
  for (const auto& [Count, Kind] : Cases) {
    const std::vector<uint8_t> D = DeflateInput(Count, Kind);
    const std::vector<uint8_t> One = Compressed(D, 1);
    EXPECT_EQ(Compressed(D, 7), One) << Count << " bytes";
    std::vector<uint8_t> Out(Count + 1);
    uLongf Made = uLongf(Out.size());
    uLong Used = uLong(One.size());
    ASSERT_EQ(uncompress2(Out.data(), &Made, One.data(), &Used), Z_OK) << Count << " bytes";
    EXPECT_EQ(Used, One.size()) << "bytes after the stream, " << Count << " bytes";
    Out.resize(Made);
    EXPECT_EQ(Out, D) << Count << " bytes";
    // The ratio stays that of the whole compressed at once at the same level,
    // and near zlib's highest on flat data.
    libdeflate_compressor* C = libdeflate_alloc_compressor(3);
    std::vector<uint8_t> Plain(libdeflate_zlib_compress_bound(C, Count));
    const size_t Whole = libdeflate_zlib_compress(C, D.data(), Count, Plain.data(), Plain.size());
    libdeflate_free_compressor(C);
    // A chunk's fresh start and flush cost a few bytes.
    EXPECT_LE(double(One.size()), double(Whole) * 1.01 + double(16 * (Count / Chunk + 1))) << Count << " bytes";
    if (Kind == Flat) {
      EXPECT_GT(Count / One.size(), 900u);
    }
  }
}

namespace {

// Inflates the chunks of Stream on their own, last first, into Count bytes;
// empty when the split is refused or not sound.
std::vector<uint8_t> InflatedApart(const std::vector<uint8_t>& Stream, size_t Count) {
  TChunkedInflate Split(Stream.data(), Stream.size(), Count);
  if (Split.Chunks() == 0) return {};
  std::vector<uint8_t> Out(Count), Scratch;
  libdeflate_decompressor* D = libdeflate_alloc_decompressor();
  for (int K = Split.Chunks() - 1; K >= 0; --K) Split.Inflate(K, Out.data(), D, Scratch);
  libdeflate_free_decompressor(D);
  return Split.Sound() ? Out : std::vector<uint8_t>{};
}

} // namespace

TEST(ChunkedDeflate, ChunksInflateApartOnlyWhenTheSplitIsSound) {
  const TWorkersBack Back;
  const size_t Count = 5 * Chunk + 4321;
  const std::vector<uint8_t> D = DeflateInput(Count, TDeflateInput::Photo);
  const std::vector<uint8_t> Stream = Compressed(D, 3);
  EXPECT_EQ(InflatedApart(Stream, Count), D);
  // Expected to hold another size of output.
  EXPECT_TRUE(InflatedApart(Stream, Count - 1).empty());
  EXPECT_TRUE(InflatedApart(Stream, Count + Chunk).empty());
  // Damage inside a chunk, or in the checksum.
  for (const size_t At : {Stream.size() / 2, Stream.size() - 1}) {
    std::vector<uint8_t> Damaged = Stream;
    Damaged[At] ^= 0x10;
    EXPECT_TRUE(InflatedApart(Damaged, Count).empty()) << At;
  }
  // One stream deflated whole, as earlier writers and other programs make.
  libdeflate_compressor* C = libdeflate_alloc_compressor(3);
  std::vector<uint8_t> Whole(libdeflate_zlib_compress_bound(C, Count));
  Whole.resize(libdeflate_zlib_compress(C, D.data(), Count, Whole.data(), Whole.size()));
  libdeflate_free_compressor(C);
  EXPECT_TRUE(InflatedApart(Whole, Count).empty());
  // Noise: every chunk as long as deflate makes one, its marker found all the
  // same (the search for a marker ends a chunk's greatest length on).
  const std::vector<uint8_t> Noise = DeflateInput(3 * Chunk + 77, TDeflateInput::Noise);
  EXPECT_EQ(InflatedApart(Compressed(Noise, 3), Noise.size()), Noise);
  // Noise holding the flush marker itself: stored blocks carry it as it is.
  std::vector<uint8_t> Marked = DeflateInput(3 * Chunk, TDeflateInput::Noise);
  for (size_t I = 1000; I + 4 < Marked.size(); I += 99991) {
    const uint8_t Flush[4] = {0x00, 0x00, 0xFF, 0xFF};
    std::copy(Flush, Flush + 4, Marked.begin() + ptrdiff_t(I));
  }
  EXPECT_TRUE(InflatedApart(Compressed(Marked, 3), Marked.size()).empty());
}

// The one inflate that the layered file's blocks and the PNG image data go
// through: the chunks' output only where the whole stream would inflate to
// it, and the bytes the stream took the same on either path.
TEST(ChunkedDeflate, InflateExactlyTakesWhatTheWholeStreamTakes) {
  const TWorkersBack Back;
  const size_t Count = 3 * Chunk + 99;
  const std::vector<uint8_t> D = DeflateInput(Count, TDeflateInput::Photo);
  const std::vector<uint8_t> Stream = Compressed(D, 3);
  ASSERT_FALSE(InflatedApart(Stream, Count).empty());

  std::vector<uint8_t> Followed = Stream;
  Followed.insert(Followed.end(), {1, 2, 3, 4, 5, 6, 7});
  // A window larger than 32 KB claimed in the header, its check bits mended:
  // the chunks would inflate, the whole stream does not.
  std::vector<uint8_t> WideWindow = Stream;
  const unsigned Head = 0x8800u | (Stream[1] & 0xC0u);
  WideWindow[0] = 0x88;
  WideWindow[1] = uint8_t(Head + 31 - Head % 31);
  const struct {
    const char* Name;
    const std::vector<uint8_t>& In;
    bool Whole;
  } Cases[] = {{"split stream", Stream, true}, {"bytes after it", Followed, true}, {"wide window", WideWindow, false}};
  for (const int Workers : {1, 4}) {
    SetWorkerCount(Workers);
    for (const auto& [Name, In, Whole] : Cases) {
      std::vector<uint8_t> Out(Count);
      size_t Used = 0;
      EXPECT_EQ(ZlibInflateExactly(In.data(), In.size(), Out.data(), Count, &Used), Whole) << Name;
      if (!Whole) continue;
      EXPECT_EQ(Used, Stream.size()) << Name;
      EXPECT_EQ(Out, D) << Name;
    }
  }
}

// The stream made piece by piece, as the PNG image data is made while its
// rows are filtered: the bytes of the stream made whole, whatever the
// pieces. A piece other than whole chunks before the input's end, or larger
// than the stream was made for, is refused.
TEST(ChunkedDeflate, AStreamMadePieceByPieceHasTheWholesBytes) {
  const TWorkersBack Back;
  for (const size_t Count : {size_t{0}, size_t{1}, Chunk, 5 * Chunk + 12345}) {
    const std::vector<uint8_t> D = DeflateInput(Count, TDeflateInput::Photo);
    const std::vector<uint8_t> Whole = Compressed(D, 3);
    for (const size_t Piece : {Chunk, 3 * Chunk, std::max<size_t>(Count, 1)}) {
      std::vector<uint8_t> Made;
      TChunkedDeflateStream Stream(Count, LayerDeflateLevel, (Piece + Chunk - 1) / Chunk,
                                   [&](const uint8_t* P, size_t N) { Made.insert(Made.end(), P, P + N); });
      for (size_t At = 0; At < Count; At += Piece) Stream.Add(D.data() + At, std::min(Piece, Count - At));
      Stream.Finish();
      EXPECT_EQ(Made, Whole) << Count << " bytes in pieces of " << Piece;
    }
  }
  const std::vector<uint8_t> D = DeflateInput(3 * Chunk, TDeflateInput::Photo);
  TChunkedDeflateStream Stream(D.size(), LayerDeflateLevel, 1, [](const uint8_t*, size_t) {});
  EXPECT_THROW(Stream.Add(D.data(), Chunk + 1), std::runtime_error);
  EXPECT_THROW(Stream.Add(D.data(), 2 * Chunk), std::runtime_error) << "more than a piece";
}
