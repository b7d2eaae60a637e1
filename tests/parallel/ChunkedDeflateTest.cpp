// The layered file's zlib streams, compressed on every core: the same bytes
// at one worker and at several, and one stream that zlib's own reader
// inflates whole, at the sizes around the chunk boundaries.
#include "document/ChunkedDeflate.h"
#include "platform/WorkerPool.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

constexpr size_t Chunk = size_t{1} << 19;

struct TWorkersBack {
  ~TWorkersBack() { SetWorkerCount(0); }
};

// Smooth runs with noise, so that every chunk holds matches and literals;
// or one byte throughout, as an empty layer or a plain mask.
std::vector<uint8_t> Content(size_t Count, bool Flat) {
  std::vector<uint8_t> D(Count, 9);
  std::mt19937 Gen(11);
  if (!Flat)
    for (size_t I = 0; I < Count; ++I) D[I] = uint8_t((I / 700) % 97 + Gen() % 6);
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
  const struct {
    size_t Count;
    bool Flat;
  } Cases[] = {{0, false},           {1, false},         {Chunk - 1, false},
               {Chunk, false},       {Chunk + 1, false}, {5 * Chunk + 12345, false},
               {3 * Chunk + 7, true}};
  for (const auto& [Count, Flat] : Cases) {
    const std::vector<uint8_t> D = Content(Count, Flat);
    const std::vector<uint8_t> One = Compressed(D, 1);
    EXPECT_EQ(Compressed(D, 7), One) << Count << " bytes";
    std::vector<uint8_t> Out(Count + 1);
    uLongf Made = uLongf(Out.size());
    uLong Used = uLong(One.size());
    ASSERT_EQ(uncompress2(Out.data(), &Made, One.data(), &Used), Z_OK) << Count << " bytes";
    EXPECT_EQ(Used, One.size()) << "bytes after the stream, " << Count << " bytes";
    Out.resize(Made);
    EXPECT_EQ(Out, D) << Count << " bytes";
    // The ratio stays that of one stream at the same level, and near zlib's
    // highest on flat data.
    uLongf Whole = compressBound(uLong(Count));
    std::vector<uint8_t> Plain(Whole);
    ASSERT_EQ(compress2(Plain.data(), &Whole, D.data(), uLong(Count), 3), Z_OK);
    EXPECT_LE(double(One.size()), double(Whole) * 1.01 + 16) << Count << " bytes";
    if (Flat) EXPECT_GT(Count / One.size(), 900u);
  }
}
