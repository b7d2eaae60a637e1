// The deflate walker finds the final block's first bit and the stream's end
// exactly: with the final mark cleared and a final empty block put at the
// end, the stream still inflates to its input, consuming every byte.
#include "document/DeflateWalker.h"

#include "support/DeflateInput.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Room for the walker's read-ahead and the block put at the end.
constexpr size_t Slack = 24;

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& D, int Level) {
  libdeflate_compressor* C = libdeflate_alloc_compressor(Level);
  std::vector<uint8_t> Out(libdeflate_deflate_compress_bound(C, D.size()) + Slack);
  Out.resize(libdeflate_deflate_compress(C, D.data(), D.size(), Out.data(), Out.size() - Slack));
  libdeflate_free_compressor(C);
  return Out;
}

void PutBit(std::vector<uint8_t>& S, size_t Bit, bool On) {
  if (On)
    S[Bit / 8] |= uint8_t(1u << (Bit % 8));
  else
    S[Bit / 8] &= uint8_t(~(1u << (Bit % 8)));
}

} // namespace

TEST(DeflateWalker, FindsTheFinalBlockAndTheEndOfEveryKindOfStream) {
  using enum TDeflateInput;
  const struct {
    size_t Count;
    TDeflateInput Kind;
    int Level;
  } Cases[] = {{0, Photo, 3},       {1, Photo, 3},     {300, Photo, 3},   {1300000, Photo, 3}, {1300000, Photo, 1},
               {700000, Photo, 12}, {90000, Noise, 1}, {90000, Noise, 0}, {200000, Noise, 3},  {600000, Flat, 3}};
  std::vector<std::vector<uint8_t>> Inputs, Streams;
  std::vector<TDeflateWalk> Walks;
  for (const auto& C : Cases) {
    Inputs.push_back(DeflateInput(C.Count, C.Kind));
    Streams.push_back(Deflate(Inputs.back(), C.Level));
  }
  for (std::vector<uint8_t>& S : Streams) {
    const size_t Size = S.size();
    S.resize(Size + Slack, 0);
    Walks.push_back({S.data(), Size});
  }
  // All at once: the walks end at different times.
  DeflateFinalBlocks(Walks);
  libdeflate_decompressor* D = libdeflate_alloc_decompressor();
  for (size_t I = 0; I < Walks.size(); ++I) {
    const std::string Case = std::to_string(Cases[I].Count) + " bytes at level " + std::to_string(Cases[I].Level);
    std::vector<uint8_t>& S = Streams[I];
    const TDeflateWalk& W = Walks[I];
    ASSERT_EQ((W.End + 7) / 8, W.Size) << Case;
    ASSERT_LT(W.FinalStart, W.End) << Case;
    // The final block unmarked, then a final empty block with fixed codes:
    // the mark, type 01, the end-of-block code of seven zero bits.
    PutBit(S, W.FinalStart, false);
    for (size_t B = W.End; B < W.End + 10; ++B) PutBit(S, B, B == W.End || B == W.End + 1);
    const size_t Size = (W.End + 10 + 7) / 8;
    std::vector<uint8_t> Out(Inputs[I].size() + 1);
    size_t Used = 0, Made = 0;
    ASSERT_EQ(libdeflate_deflate_decompress_ex(D, S.data(), Size, Out.data(), Out.size(), &Used, &Made),
              LIBDEFLATE_SUCCESS)
        << Case;
    EXPECT_EQ(Used, Size) << Case;
    Out.resize(Made);
    EXPECT_EQ(Out, Inputs[I]) << Case;
  }
  libdeflate_free_decompressor(D);
}

TEST(DeflateWalker, RefusesAStreamCutShortOrDamaged) {
  std::vector<uint8_t> S = Deflate(DeflateInput(400000, TDeflateInput::Photo), 3);
  const size_t Size = S.size();
  S.resize(Size + Slack, 0);
  for (const size_t Cut : {size_t{1}, Size / 3, Size - 1}) {
    TDeflateWalk W{S.data(), Cut};
    EXPECT_THROW(DeflateFinalBlocks({&W, 1}), std::runtime_error) << Cut;
  }
  // Block type 3 does not exist. What the failure says reaches the user as it
  // is (a save's report, the failure net): French.
  S[0] |= 6;
  TDeflateWalk W{S.data(), Size};
  try {
    DeflateFinalBlocks({&W, 1});
    ADD_FAILURE() << "walked";
  } catch (const std::runtime_error& E) {
    EXPECT_EQ(std::string(E.what()), "La compression des données a échoué.");
  }
}
