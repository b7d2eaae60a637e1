#include "document/DeflateWalker.h"

#include "i18n/LibLang.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

// Written here rather than taken from a library: a walk needs only where the
// codes end, not the bytes they stand for, so it skips each code and its
// extra bits in one table step, at a fraction of an inflate's cost.

namespace {

[[noreturn]] void Fail() { throw std::runtime_error(Tr(TrId::GetStmMsgCompressionFailed).toStdString()); }

constexpr int MaxBits = 15;
// Codes of up to TableBits bits are skipped in one step; 10 keeps a walk's
// tables in the first-level cache and cheap to build for each block.
constexpr int TableBits = 10;
constexpr uint32_t TableSize = uint32_t{1} << TableBits;
constexpr uint64_t TableMask = TableSize - 1;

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

// The L bits of Code, first bit lowest, as the stream holds them.
uint32_t Reversed(uint32_t Code, int L) {
  return uint32_t(ReversedByte[Code & 255] << 8 | ReversedByte[Code >> 8]) >> (16 - L);
}

// A walk table entry, read by the hot loop without a branch on what was
// decoded, so that literals and matches mixed at random cost no mispredicted
// jumps. The low six bits are the bits to skip (the code and its extra
// bits), which a shift takes as they are; the bits from TableBits up move the
// lookup between the literal/length table and the distance table that
// follows it, as a signed count of entries. A special entry (the end of a
// block, a code longer than TableBits, a code the stream must not hold)
// skips nothing and stays put, so that repeating it changes nothing.
using TStep = int16_t;
constexpr TStep Special = 64;
constexpr TStep ToDistance = TStep(TableSize);
constexpr TStep ToLiteral = TStep(-int(TableSize));
// The most bits one step skips: a distance code of TableBits and 13 extra
// bits; a refill's 56 bits make two steps.
constexpr int MaxStep = TableBits + 13;
static_assert(2 * MaxStep <= 56);

// The bits of one stream, read from the lowest of each byte.
struct TBits {
  const uint8_t* Next;
  const uint8_t* End; // the stream's end; 16 more bytes are readable
  uint64_t Buffer;
  uint32_t Avail;

  // How far past At the next 8-byte read may start and still end within
  // the readable bytes; negative when a read at At would not.
  ptrdiff_t RoomFrom(const uint8_t* At) const { return End + 8 - At; }
  // Makes at least 56 bits available.
  void Refill() {
    if (RoomFrom(Next) < 0) Fail();
    uint64_t Word;
    std::memcpy(&Word, Next, 8);
    Buffer |= Word << Avail;
    Next += (63 - Avail) >> 3;
    Avail |= 56;
  }
  uint32_t Peek(int N) const { return uint32_t(Buffer) & ((uint32_t{1} << N) - 1); }
  void Skip(uint32_t N) {
    Buffer >>= N;
    Avail -= N;
  }
  uint32_t Read(int N) {
    if (Avail < uint32_t(N)) Refill();
    const uint32_t V = Peek(N);
    Skip(uint32_t(N));
    return V;
  }
};

// A canonical Huffman code, decoded bit by bit: for the blocks' rare long
// codes and their ends.
class TCanonical {
public:
  void Build(const uint8_t* Lengths, int Count) {
    FNumber.fill(0);
    for (int S = 0; S < Count; ++S) ++FNumber[Lengths[S]];
    FNumber[0] = 0;
    std::array<int, MaxBits + 2> Offset{};
    for (int L = 1; L <= MaxBits; ++L) Offset[L + 1] = Offset[L] + FNumber[L];
    for (int S = 0; S < Count; ++S)
      if (Lengths[S] != 0) FSorted[size_t(Offset[Lengths[S]]++)] = uint16_t(S);
  }
  // The first code length of each length, for a caller filling a table.
  std::array<int, MaxBits + 1> FirstCodes() const {
    std::array<int, MaxBits + 1> Next{};
    for (int L = 1, Code = 0; L <= MaxBits; ++L) {
      Code = (Code + FNumber[L - 1]) << 1;
      Next[L] = Code;
    }
    return Next;
  }
  // With at least MaxBits bits available.
  int Decode(TBits& R) const {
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

// Fills a table of 2^Bits entries straight from a code's lengths: each code
// of up to Bits bits puts StepOf(symbol, length) at every index whose low
// bits are the code; the other entries are Empty.
template <int Bits, class T, class FStepOf>
void FillTable(T* Table, const TCanonical& Code, const uint8_t* Lengths, int Count, T Empty, FStepOf StepOf) {
  constexpr uint32_t Size = uint32_t{1} << Bits;
  std::fill(Table, Table + Size, Empty);
  std::array<int, MaxBits + 1> Next = Code.FirstCodes();
  for (int S = 0; S < Count; ++S) {
    const int L = Lengths[S];
    if (L == 0) continue;
    const uint32_t C = uint32_t(Next[L]++);
    if (L > Bits) continue;
    const T Step = StepOf(S, L);
    for (uint32_t I = Reversed(C, L); I < Size; I += uint32_t{1} << L) Table[I] = Step;
  }
}

// One stream's walk: its bits, the current table, and the cold state the
// hot loop leaves alone.
class TStreamWalk {
public:
  TBits Bits{};
  const TStep* Table = nullptr; // the next code's table: FWalk or its second half

  void Begin(const uint8_t* Data, size_t Size) {
    FData = Data;
    FSize = Size;
    Bits = {Data, Data + Size, 0, 0};
    NextBlock();
  }
  bool Done() const { return FDone; }
  size_t FinalStart() const { return FStart; }
  size_t End() const { return FEnd; }
  // Whether the next step is one the hot loop leaves to Resolve.
  bool Pending() const { return (Table[Bits.Peek(TableBits)] & Special) != 0; }

  // The step the hot loop stopped at: the end of a block, or a code decoded
  // the long way (at most 15 bits, then 13 extra bits, after a refill).
  void Resolve() {
    Bits.Refill();
    if (Table == LiteralTable()) {
      const int S = FLit.Decode(Bits);
      if (S < 256) return;
      if (S == 256) return EndBlock();
      if (S > 285) Fail();
      Bits.Skip(LengthExtra[S - 257]);
      Table = DistanceTable();
    } else {
      const int S = FDist.Decode(Bits);
      if (S >= 30) Fail();
      Bits.Skip(DistanceExtra[S]);
      Table = LiteralTable();
    }
  }

private:
  const uint8_t* FData = nullptr;
  size_t FSize = 0;
  size_t FStart = 0, FEnd = 0; // the last block's first bit; the bit after the stream
  bool FFinal = false, FDone = false;
  TCanonical FLit, FDist;
  // The literal/length table, then the distance table.
  std::array<TStep, 2 * TableSize> FWalk{};
  TStep* LiteralTable() { return FWalk.data(); }
  TStep* DistanceTable() { return FWalk.data() + TableSize; }
  // The code lengths' own code, whose codes have at most 7 bits: symbol << 4
  // | length, 0 where no code matches.
  static constexpr int LengthBits = 7;
  std::array<uint16_t, size_t{1} << LengthBits> FLengths{};

  size_t Position() const { return size_t(Bits.Next - FData) * 8 - Bits.Avail; }

  void Codes(const uint8_t* Lengths, int Literals, int Distances) {
    FLit.Build(Lengths, Literals);
    FDist.Build(Lengths + Literals, Distances);
    // A length code's extra bits are skipped with it: they need not be in
    // the index.
    FillTable<TableBits>(LiteralTable(), FLit, Lengths, Literals, Special, [](int S, int L) -> TStep {
      if (S < 256) return TStep(L);
      if (S == 256 || S > 285) return Special;
      return TStep(ToDistance + L + LengthExtra[S - 257]);
    });
    FillTable<TableBits>(DistanceTable(), FDist, Lengths + Literals, Distances, Special,
                         [](int S, int L) { return S < 30 ? TStep(ToLiteral + L + DistanceExtra[S]) : Special; });
    Table = LiteralTable();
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

  void DynamicCodes() {
    static constexpr uint8_t Order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const int Literals = int(Bits.Read(5)) + 257, Distances = int(Bits.Read(5)) + 1, Count = int(Bits.Read(4)) + 4;
    uint8_t CodeLengths[19] = {};
    for (int I = 0; I < Count; ++I) CodeLengths[Order[I]] = uint8_t(Bits.Read(3));
    TCanonical LengthCode;
    LengthCode.Build(CodeLengths, 19);
    FillTable<LengthBits>(FLengths.data(), LengthCode, CodeLengths, 19, uint16_t{0},
                          [](int S, int L) { return uint16_t(S << 4 | L); });
    uint8_t L[288 + 32] = {};
    for (int I = 0; I < Literals + Distances;) {
      Bits.Refill();
      const uint16_t E = FLengths[Bits.Peek(LengthBits)];
      if (E == 0) Fail();
      Bits.Skip(E & 15);
      const int S = E >> 4;
      int Repeat = 1;
      uint8_t Value = uint8_t(S);
      if (S == 16) {
        if (I == 0) Fail();
        Value = L[I - 1];
        Repeat = 3 + int(Bits.Read(2));
      } else if (S == 17) {
        Value = 0;
        Repeat = 3 + int(Bits.Read(3));
      } else if (S == 18) {
        Value = 0;
        Repeat = 11 + int(Bits.Read(7));
      }
      if (I + Repeat > Literals + Distances) Fail();
      std::fill(L + I, L + I + Repeat, Value);
      I += Repeat;
    }
    Codes(L, Literals, Distances);
  }

  void EndBlock() {
    if (Position() > FSize * 8) Fail();
    if (!FFinal) return NextBlock();
    FEnd = Position();
    FDone = true;
  }

  // Reads block headers up to the next block of codes, or to the end after
  // a final stored block.
  void NextBlock() {
    for (;;) {
      FStart = Position();
      FFinal = Bits.Read(1) != 0;
      switch (Bits.Read(2)) {
      case 0: {
        Bits.Read(int(Bits.Avail % 8)); // to the byte boundary
        const uint32_t Len = Bits.Read(16);
        Bits.Read(16);
        const size_t Target = Position() / 8 + Len;
        if (Target > FSize) Fail();
        Bits = {FData + Target, Bits.End, 0, 0};
        if (!FFinal) continue;
        return EndBlock();
      }
      case 1:
        return FixedCodes();
      case 2:
        return DynamicCodes();
      default:
        Fail();
      }
    }
  }
};

// Steps N walks together until one of them meets a special step. Each walk
// is a chain of dependent lookups: several kept in registers and stepped in
// turn keep the processor busy while each waits for its lookup.
template <int N> void StepTogether(TStreamWalk* const* Walks) {
  uint64_t Buffer[N];
  uint32_t Avail[N];
  const uint8_t* Next[N];
  const TStep* Table[N];
  for (int I = 0; I < N; ++I) {
    Buffer[I] = Walks[I]->Bits.Buffer;
    Avail[I] = Walks[I]->Bits.Avail;
    Next[I] = Walks[I]->Bits.Next;
    Table[I] = Walks[I]->Table;
  }
  for (;;) {
    // A round reads at most 7 bytes of each stream: so many rounds stay
    // within every stream's readable bytes without a check.
    ptrdiff_t Rounds = PTRDIFF_MAX;
    for (int I = 0; I < N; ++I) {
      const ptrdiff_t Left = Walks[I]->Bits.RoomFrom(Next[I]);
      if (Left < 0) Fail();
      Rounds = std::min(Rounds, Left / 7 + 1);
    }
    TStep Stop = 0;
    for (; Rounds > 0 && !(Stop & Special); --Rounds) {
      for (int I = 0; I < N; ++I) {
        uint64_t Word;
        std::memcpy(&Word, Next[I], 8);
        Buffer[I] |= Word << (Avail[I] & 63);
        Next[I] += 7 - ((Avail[I] >> 3) & 7);
        Avail[I] |= 56;
      }
      for (int K = 0; K < 2; ++K)
        for (int I = 0; I < N; ++I) {
          const TStep E = Table[I][Buffer[I] & TableMask];
          Stop |= E;
          Buffer[I] >>= E & 63;
          // Only the low six bits of Avail count: a table move subtracts
          // a multiple of 64 from the rest.
          Avail[I] -= uint32_t(E);
          Table[I] += E & ~TStep(TableSize - 1);
        }
    }
    if (Stop & Special) break;
  }
  for (int I = 0; I < N; ++I) {
    Walks[I]->Bits.Buffer = Buffer[I];
    Walks[I]->Bits.Avail = Avail[I] & 63;
    Walks[I]->Bits.Next = Next[I];
    Walks[I]->Table = Table[I];
  }
}

} // namespace

void DeflateFinalBlocks(std::span<TDeflateWalk> Walks) {
  constexpr size_t Most = DeflateWalkGroup;
  static_assert(Most == 4, "one StepTogether per number of walks going");
  for (size_t First = 0; First < Walks.size(); First += Most) {
    const size_t Count = std::min(Most, Walks.size() - First);
    TStreamWalk All[Most];
    TStreamWalk* Active[Most];
    int Going = 0;
    for (size_t I = 0; I < Count; ++I) {
      All[I].Begin(Walks[First + I].Data, Walks[First + I].Size);
      if (!All[I].Done()) Active[Going++] = &All[I];
    }
    while (Going > 0) {
      switch (Going) {
      case 1: StepTogether<1>(Active); break;
      case 2: StepTogether<2>(Active); break;
      case 3: StepTogether<3>(Active); break;
      default: StepTogether<4>(Active); break;
      }
      for (int I = 0; I < Going; ++I)
        if (Active[I]->Pending()) Active[I]->Resolve();
      Going = int(std::remove_if(Active, Active + Going, [](const TStreamWalk* W) { return W->Done(); }) - Active);
    }
    for (size_t I = 0; I < Count; ++I) {
      Walks[First + I].FinalStart = All[I].FinalStart();
      Walks[First + I].End = All[I].End();
    }
  }
}
