#include "document/DeflateWalker.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

// Written here rather than taken from a library: a walk needs only where the
// codes end, not the bytes they stand for, so it skips each code and its
// extra bits in one table step, and several literals at once, at a fraction
// of an inflate's cost.

namespace {

[[noreturn]] void Fail() { throw std::runtime_error("compression failed"); }

constexpr int MaxBits = 15;
// Codes of up to TableBits bits are looked up in one step; 10 keeps every
// table in the first-level cache and cheap to build for each block.
constexpr int TableBits = 10;
constexpr uint32_t TableSize = uint32_t{1} << TableBits;

constexpr uint8_t LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t DistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr std::array<uint8_t, 256> ReversedByte = [] {
  std::array<uint8_t, 256> R{};
  for (int I = 0; I < 256; ++I)
    for (int B = 0; B < 8; ++B) R[size_t(I)] |= uint8_t(((I >> B) & 1) << (7 - B));
  return R;
}();

class TBitReader {
public:
  // Data must be readable for 16 bytes past Size: the buffer runs ahead.
  TBitReader(const uint8_t* Data, size_t Size) : FBegin(Data), FNext(Data), FEnd(Data + Size) {}
  // Makes at least 56 bits available.
  void Refill() {
    if (FNext > FEnd + 8) Fail();
    uint64_t Word;
    std::memcpy(&Word, FNext, 8);
    FBuffer |= Word << FAvail;
    FNext += (63 - FAvail) >> 3;
    FAvail |= 56;
  }
  // With at least N bits available.
  uint32_t Peek(int N) const { return uint32_t(FBuffer) & ((uint32_t{1} << N) - 1); }
  void Skip(int N) {
    FBuffer >>= N;
    FAvail -= N;
  }
  uint32_t Read(int N) {
    if (FAvail < N) Refill();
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
  const uint8_t* FBegin;
  const uint8_t* FNext;
  const uint8_t* FEnd;
  uint64_t FBuffer = 0;
  int FAvail = 0;
};

// A canonical Huffman code: Fast holds Symbol << 4 | Length for each code
// of up to Bits bits, at every index whose low bits are the code (0 where no
// short code matches); longer codes are read bit by bit.
template <int Bits> class THuffman {
public:
  std::array<uint16_t, size_t{1} << Bits> Fast{};

  void Build(const uint8_t* Lengths, int Count) {
    FNumber.fill(0);
    for (int S = 0; S < Count; ++S) ++FNumber[Lengths[S]];
    FNumber[0] = 0;
    std::array<int, MaxBits + 2> Offset{};
    for (int L = 1; L <= MaxBits; ++L) Offset[L + 1] = Offset[L] + FNumber[L];
    std::array<int, MaxBits + 1> Next{};
    for (int L = 1, Code = 0; L <= MaxBits; ++L) {
      Code = (Code + FNumber[L - 1]) << 1;
      Next[L] = Code;
    }
    Fast.fill(0);
    for (int S = 0; S < Count; ++S) {
      const int L = Lengths[S];
      if (L == 0) continue;
      FSorted[size_t(Offset[L]++)] = uint16_t(S);
      const uint32_t Code = uint32_t(Next[L]++);
      if (L > Bits) continue;
      // The code's first bit is read first: the index holds it reversed.
      const uint32_t Reversed = uint32_t(ReversedByte[Code & 255] << 8 | ReversedByte[Code >> 8]) >> (16 - L);
      for (uint32_t I = Reversed; I < Fast.size(); I += uint32_t{1} << L) Fast[I] = uint16_t(S << 4 | L);
    }
  }

  // With at least MaxBits bits available.
  int Decode(TBitReader& R) const {
    const uint16_t E = Fast[R.Peek(Bits)];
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
  std::array<uint16_t, 288> FSorted{};
};

// A walk table entry: the bits to skip, then where the next step looks.
// Each step is one lookup with no branch on what was decoded, so that
// literals and matches mixed at random cost no mispredicted jumps.
constexpr uint16_t SkipMask = 31;
constexpr uint16_t ToDistance = 32;  // the next code is a distance (else a literal/length)
constexpr uint16_t Special = 64;     // stop: the end of the block, or a code to decode the long way
constexpr uint16_t EndOfBlock = 128; // with Special: the block ends after the skip
// The most bits one step skips: a distance code of TableBits and 13 extra
// bits.
constexpr int MaxStep = TableBits + 13;

// One stream's walk, resumable step by step so that several streams' walks
// interleave.
class TStreamWalk {
public:
  void Begin(const uint8_t* Data, size_t Size) {
    FReader = TBitReader(Data, Size);
    FSize = Size;
    NextBlock();
  }
  bool Done() const { return FDone; }
  bool Pending() const { return FPending != 0; }
  size_t FinalStart() const { return FStart; }
  size_t End() const { return FEnd; }

  // A refill gives 56 bits: two steps. False at a step Resolve must take.
  bool Steps() {
    FReader.Refill();
    static_assert(2 * MaxStep <= 56);
    for (int K = 0; K < 2; ++K) {
      const uint16_t E = FWalk[FTable + FReader.Peek(TableBits)];
      if (E & Special) {
        FPending = E;
        return false;
      }
      FReader.Skip(E & SkipMask);
      FTable = uint32_t(E & ToDistance) << (TableBits - 5);
    }
    return true;
  }

  // The step Steps stopped at: the end of a block, or a code decoded the
  // long way (at most 15 bits, then 13 extra bits, after a refill).
  void Resolve() {
    const uint16_t E = FPending;
    FPending = 0;
    FReader.Skip(E & SkipMask);
    if (E & EndOfBlock) return EndBlock();
    FReader.Refill();
    if (FTable == 0) {
      const int S = FLit.Decode(FReader);
      if (S < 256) return;
      if (S == 256) return EndBlock();
      if (S > 285) Fail();
      FReader.Skip(LengthExtra[S - 257]);
      FTable = TableSize;
    } else {
      const int S = FDist.Decode(FReader);
      if (S >= 30) Fail();
      FReader.Skip(DistanceExtra[S]);
      FTable = 0;
    }
  }

private:
  TBitReader FReader{nullptr, 0};
  size_t FSize = 0;
  size_t FStart = 0, FEnd = 0; // the last block's first bit; the bit after the stream
  bool FFinal = false, FDone = false;
  uint16_t FPending = 0;
  uint32_t FTable = 0; // 0 or TableSize: which code comes next
  THuffman<TableBits> FLit, FDist;
  // The code lengths' own code has codes of at most 7 bits.
  THuffman<7> FLengths;
  // The literal/length table, then the distance table.
  std::array<uint16_t, 2 * TableSize> FWalk{};

  void Codes(const uint8_t* Lengths, int Literals, int Distances) {
    FLit.Build(Lengths, Literals);
    FDist.Build(Lengths + Literals, Distances);
    for (uint32_t I = 0; I < TableSize; ++I) {
      // A length code's extra bits are skipped with it: they need not be in
      // the index.
      const uint16_t E = FLit.Fast[I];
      const int Length = E & 15, Symbol = E >> 4;
      uint16_t Step = Special;
      if (Length != 0 && Symbol < 256)
        Step = uint16_t(Length);
      else if (Symbol == 256)
        Step = uint16_t(Length | Special | EndOfBlock);
      else if (Length != 0 && Symbol <= 285)
        Step = uint16_t((Length + LengthExtra[Symbol - 257]) | ToDistance);
      FWalk[I] = Step;
      const uint16_t D = FDist.Fast[I];
      const int L = D & 15, S = D >> 4;
      FWalk[TableSize + I] = L != 0 && S < 30 ? uint16_t(L + DistanceExtra[S]) : Special;
    }
  }

  void FixedCodes() {
    uint8_t L[288 + 30];
    std::fill(L, L + 144, 8);
    std::fill(L + 144, L + 256, 9);
    std::fill(L + 256, L + 280, 7);
    std::fill(L + 280, L + 288, 8);
    std::fill(L + 288, L + 318, 5);
    Codes(L, 288, 30);
  }

  void DynamicCodes(TBitReader& R) {
    static constexpr uint8_t Order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const int Literals = int(R.Read(5)) + 257, Distances = int(R.Read(5)) + 1, Count = int(R.Read(4)) + 4;
    uint8_t CodeLengths[19] = {};
    for (int I = 0; I < Count; ++I) CodeLengths[Order[I]] = uint8_t(R.Read(3));
    FLengths.Build(CodeLengths, 19);
    uint8_t L[288 + 32] = {};
    for (int I = 0; I < Literals + Distances;) {
      R.Refill();
      const int S = FLengths.Decode(R);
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
    Codes(L, Literals, Distances);
  }

  void EndBlock() {
    if (FReader.Position() > FSize * 8) Fail();
    if (!FFinal) return NextBlock();
    FEnd = FReader.Position();
    FDone = true;
  }

  // Reads block headers up to the next block of codes, or to the end after
  // a final stored block.
  void NextBlock() {
    for (;;) {
      FStart = FReader.Position();
      FFinal = FReader.Read(1) != 0;
      FTable = 0;
      switch (FReader.Read(2)) {
      case 0: {
        FReader.AlignToByte();
        const uint32_t Len = FReader.Read(16);
        FReader.Read(16);
        FReader.SkipBytes(Len);
        if (!FFinal) continue;
        return EndBlock();
      }
      case 1:
        return FixedCodes();
      case 2:
        return DynamicCodes(FReader);
      default:
        Fail();
      }
    }
  }
};

} // namespace

void DeflateFinalBlocks(std::span<TDeflateWalk> Walks) {
  // Each walk is a chain of dependent table lookups: several walked
  // together keep the processor busy while each waits for its lookup.
  std::vector<TStreamWalk> All(Walks.size());
  std::vector<TStreamWalk*> Active;
  for (size_t I = 0; I < Walks.size(); ++I) {
    All[I].Begin(Walks[I].Data, Walks[I].Size);
    if (!All[I].Done()) Active.push_back(&All[I]);
  }
  while (!Active.empty()) {
    bool Going = true;
    for (TStreamWalk* W : Active) Going &= W->Steps();
    if (Going) continue;
    for (TStreamWalk* W : Active)
      if (W->Pending()) W->Resolve();
    std::erase_if(Active, [](const TStreamWalk* W) { return W->Done(); });
  }
  for (size_t I = 0; I < Walks.size(); ++I) {
    Walks[I].FinalStart = All[I].FinalStart();
    Walks[I].End = All[I].End();
  }
}
