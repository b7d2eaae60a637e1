// The layered file's zlib streams, compressed on every core: the same bytes
// at one worker and at several, and one stream that zlib's own reader
// inflates whole, at the sizes around the chunk boundaries.
#include "document/ChunkedDeflate.h"
#include "platform/WorkerPool.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

constexpr size_t Chunk = size_t{1} << 19;

struct TWorkersBack {
  ~TWorkersBack() { SetWorkerCount(0); }
};

// Smooth runs with noise, so that every chunk holds matches and literals
// (Huffman-coded blocks); one byte throughout, as an empty layer or a plain
// mask; or noise that does not compress (stored blocks).
enum class TContent { Photo, Flat, Noise };

std::vector<uint8_t> Content(size_t Count, TContent Kind) {
  std::vector<uint8_t> D(Count, 9);
  std::mt19937 Gen(11);
  if (Kind == TContent::Photo)
    for (size_t I = 0; I < Count; ++I) D[I] = uint8_t((I / 700) % 97 + Gen() % 6);
  if (Kind == TContent::Noise)
    for (uint8_t& B : D) B = uint8_t(Gen());
  return D;
}

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& D, int Workers) {
  SetWorkerCount(Workers);
  std::vector<uint8_t> Out(ZlibChunkedBound(D.size()));
  Out.resize(ZlibCompressChunked(D.data(), D.size(), Out.data()));
  return Out;
}

} // namespace

TEST(ChunkedDeflate, SameBytesAtAnyWorkerCountAndOneStreamZlibReads) {
  const TWorkersBack Back;
  using enum TContent;
  const struct {
    size_t Count;
    TContent Kind;
  } Cases[] = {{0, Photo},
               {1, Photo},
               {Chunk - 1, Photo},
               {Chunk, Photo},
               {Chunk + 1, Photo},
               {5 * Chunk + 12345, Photo},
               {3 * Chunk + 7, Flat},
               {2 * Chunk + 3, Noise}};
  for (const auto& [Count, Kind] : Cases) {
    const std::vector<uint8_t> D = Content(Count, Kind);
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
