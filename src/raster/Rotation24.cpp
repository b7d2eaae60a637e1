#include "raster/Rotation24.h"

#include "platform/Rounding.h"
#include "platform/VectorDispatch.h"
#include "raster/Bitmap24.h"
#include "raster/ProgressScope.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// Src itself, or a 24-bit copy of it when it is not 24-bit or is the bitmap
// about to be rebuilt.
class TSource {
public:
  TSource(const TBitmap& Src, const TBitmap& Dst) : FBitmap(&Src) {
    if (&Src == &Dst || Src.PixelFormat() != pf24bit) {
      Assign24(Src, FCopy);
      FBitmap = &FCopy;
    }
  }
  const TBitmap& operator*() const { return *FBitmap; }

private:
  TBitmap FCopy;
  const TBitmap* FBitmap;
};

// Pixels are moved in square tiles so that the column-wise writes stay in
// the cache.
constexpr int Tile = 64;

double Radians(double Angle) { return -Angle * std::numbers::pi / 180; }

} // namespace

void RotateBitmap90To(const TBitmap& SrcIn, TBitmap& Dst, bool Clockwise) {
  const TSource Src(SrcIn, Dst);
  const int W = (*Src).Width(), H = (*Src).Height();
  NewBitmap24(Dst, H, W, clWhite);
  if (Dst.Empty()) return;
  for (int TY = 0; TY < H; TY += Tile)
    for (int TX = 0; TX < W; TX += Tile) {
      const int XEnd = std::min(W, TX + Tile);
      for (int Y = TY; Y < std::min(H, TY + Tile); ++Y) {
        const TRGB* Row = RowOf(*Src, Y);
        for (int X = TX; X < XEnd; ++X) {
          if (Clockwise)
            RowOf(Dst, X)[H - 1 - Y] = Row[X];
          else
            RowOf(Dst, W - 1 - X)[Y] = Row[X];
        }
      }
    }
}

void RotateBitmap90(TBitmap& Bitmap, bool Clockwise) { RotateBitmap90To(Bitmap, Bitmap, Clockwise); }

namespace {

// The columns First .. Last - 1 of a destination row.
struct TSpan {
  int First, Last;
};

TSpan Intersect(TSpan A, TSpan B) {
  const int First = std::max(A.First, B.First);
  return {First, std::max(First, std::min(A.Last, B.Last))};
}

// The columns 0 .. N - 1 where Holds is true, when it is true on a prefix or
// a suffix of them (possibly all or none): found by bisection.
template <class F> TSpan RunWhere(int N, F Holds) {
  const bool Prefix = N > 0 && Holds(0);
  // The first column whose answer differs from column 0's (the run is
  // monotone, so the answers change once at most).
  int Lo = 1, Hi = N;
  while (Lo < Hi) {
    const int Mid = Lo + (Hi - Lo) / 2;
    if (Holds(Mid) == Prefix)
      Lo = Mid + 1;
    else
      Hi = Mid;
  }
  return Prefix ? TSpan{0, Lo} : TSpan{std::min(Lo, N), N};
}

// The run of columns whose anchor lies in Min .. Max.
template <class F> TSpan AnchoredIn(int N, F Anchor, int Min, int Max) {
  return Intersect(RunWhere(N, [&](int X) { return Anchor(X) >= Min; }),
                   RunWhere(N, [&](int X) { return Anchor(X) <= Max; }));
}

// How a mode reads around a point: the pixel it is anchored to (rounded for
// nearest, floored otherwise) and the reach of its taps from that pixel.
template <TAntialiasMode Mode> struct TTaps {
  static constexpr int Lo = Mode == amNearest || Mode == amBilinear ? 0 : -1;
  static constexpr int Hi = Mode == amNearest ? 0 : Mode == amBilinear ? 1 : 2;
  static int Anchor(double V) {
    if constexpr (Mode == amNearest)
      return Round(V);
    else
      return ScanManDetail::FloorInt(V);
  }
};

// The sampling points of one destination row: column Col reads the source at
// (X(Col), Y(Col)).
struct TRowPoints {
  const double *DXC, *DXS; // the column's offset from the centre, turned
  double DYS, DYC, XS, YS;
  double X(int Col) const { return DXC[Col] - DYS + XS; }
  double Y(int Col) const { return DXS[Col] + DYC + YS; }
};

// Columns First .. Last - 1 of a row whose taps all lie inside the source,
// sampled without bounds checks; Rows are the source's row addresses.
using TInteriorRun = void(const TRowPoints& P, uint8_t* const* Rows, int First, int Last, TRGB* Out);

#if defined(LUMA_X86_VECTORS)
// The interior with the three channels of a pixel in the lanes of one vector
// of doubles. Each lane does the sampler's operations in the sampler's order
// (products, then sums, none fused), so the bytes are the sampler's; the
// fourth lane carries the next byte along and is dropped.

// The channels of the pixel at the start of Bytes.
LUMA_TARGET_AVX2 inline __m256d Channels(__m128i Bytes) { return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(Bytes)); }

// Bytes 0 .. Count - 1 from P, Count being 6 or 12, reading nothing past them.
template <int Count> LUMA_TARGET_AVX2 inline __m128i LoadBytes(const uint8_t* P) {
  uint64_t Lo = 0;
  uint32_t Hi = 0;
  std::memcpy(&Lo, P, Count - 4);
  std::memcpy(&Hi, P + Count - 4, 4);
  if constexpr (Count == 6) return _mm_cvtsi64_si128(static_cast<long long>(Lo | uint64_t{Hi} << 16));
  return _mm_set_epi64x(Hi, static_cast<long long>(Lo));
}

// Acc + the channels of the pixel Offset bytes into Bytes times Weight.
template <int Offset> LUMA_TARGET_AVX2 inline __m256d AddTap(__m256d Acc, __m128i Bytes, double Weight) {
  return _mm256_add_pd(Acc, _mm256_mul_pd(Channels(_mm_srli_si128(Bytes, Offset)), _mm256_set1_pd(Weight)));
}

LUMA_TARGET_AVX2 inline TRGB ClampRoundPixel(__m256d Sums) {
  alignas(32) double D[4];
  _mm256_store_pd(D, Sums);
  return {ClampRoundByte(D[0]), ClampRoundByte(D[1]), ClampRoundByte(D[2])};
}

// As the sampler's bilinear read inside the source.
LUMA_TARGET_AVX2 void BilinearInteriorAvx2(const TRowPoints& P, uint8_t* const* Rows, int First, int Last, TRGB* Out) {
  for (int Col = First; Col < Last; ++Col) {
    const double X = P.X(Col), Y = P.Y(Col);
    const int IX = ScanManDetail::FloorInt(X), IY = ScanManDetail::FloorInt(Y);
    const TBilinearWeights K(X - IX, Y - IY);
    const __m128i R0 = LoadBytes<6>(Rows[IY] + 3 * IX), R1 = LoadBytes<6>(Rows[IY + 1] + 3 * IX);
    __m256d Acc = _mm256_mul_pd(Channels(R0), _mm256_set1_pd(K.W00));
    Acc = AddTap<3>(Acc, R0, K.W10);
    Acc = AddTap<0>(Acc, R1, K.W01);
    Out[Col] = ClampRoundPixel(AddTap<3>(Acc, R1, K.W11));
  }
}

// As the sampler's 4 x 4 read of Mode inside the source.
template <TAntialiasMode Mode>
LUMA_TARGET_AVX2 void CubicInteriorAvx2(const TRowPoints& P, uint8_t* const* Rows, int First, int Last, TRGB* Out) {
  const auto Kernel = [](double T) { return ModeKernel<Mode>(T); };
  for (int Col = First; Col < Last; ++Col) {
    const double X = P.X(Col), Y = P.Y(Col);
    const int IX = ScanManDetail::FloorInt(X), IY = ScanManDetail::FloorInt(Y);
    double KX[4], KY[4];
    KernelWeights(X, IX, Kernel, KX);
    KernelWeights(Y, IY, Kernel, KY);
    __m256d Acc = _mm256_setzero_pd();
    for (int I = 0; I < 4; ++I) {
      const __m128i Row = LoadBytes<12>(Rows[IY - 1 + I] + 3 * (IX - 1));
      Acc = AddTap<0>(Acc, Row, KX[0] * KY[I]);
      Acc = AddTap<3>(Acc, Row, KX[1] * KY[I]);
      Acc = AddTap<6>(Acc, Row, KX[2] * KY[I]);
      Acc = AddTap<9>(Acc, Row, KX[3] * KY[I]);
    }
    Out[Col] = ClampRoundPixel(Acc);
  }
}
#endif

// The vector interior of a mode, or none (nearest copies pixels; the
// baseline reads through the sampler).
template <TAntialiasMode Mode> TInteriorRun* InteriorRun() {
  if constexpr (Mode == amNearest)
    return nullptr;
  else if constexpr (Mode == amBilinear)
    return PickKernel<TInteriorRun>(nullptr, LUMA_KERNEL(BilinearInteriorAvx2));
  else
    return PickKernel<TInteriorRun>(nullptr, LUMA_KERNEL(CubicInteriorAvx2<Mode>));
}

// One turn. The sampling points move monotonically along a row (products and
// sums of doubles round monotonically), so the columns with at least one tap
// inside the source are one run, and those with every tap inside another,
// both found by bisection. Outside the first every tap reads the background,
// whose blend by weights summing to one rounds back to the background
// itself: those columns are filled with it, as a bitmap of that colour would
// hold them. The second runs without bounds checks. Rows are filled as they
// are turned, so that the pages of a large result are first touched in the
// bands.
class TTurn {
public:
  TTurn(const TScanLinesManagerEx& Lines, int W, int H, TBitmap& Dst, double C, double S)
      : FLines(Lines), FW(W), FH(H), FDst(Dst), FXS((W - 1) / 2.0), FYS((H - 1) / 2.0), FYD((Dst.Height() - 1) / 2.0),
        FC(C), FS(S), FDXC(static_cast<size_t>(Dst.Width())), FDXS(static_cast<size_t>(Dst.Width())),
        FBack(static_cast<size_t>(Dst.Width()), Lines.BackColor()) {
    const double XD = (Dst.Width() - 1) / 2.0;
    for (int X = 0; X < Dst.Width(); ++X) {
      const double DX = X - XD;
      FDXC[static_cast<size_t>(X)] = DX * C;
      FDXS[static_cast<size_t>(X)] = DX * S;
    }
  }

  template <TAntialiasMode Mode> void Row(int Y) const {
    using Taps = TTaps<Mode>;
    const double DY = Y - FYD;
    const TRowPoints P{FDXC.data(), FDXS.data(), DY * FS, DY * FC, FXS, FYS};
    const int N = FDst.Width();
    // The columns whose anchors lie in Min .. Size - 1 + Max along both axes.
    const auto Anchored = [&](int Min, int Max) {
      return Intersect(AnchoredIn(
                           N, [&](int X) { return Taps::Anchor(P.X(X)); }, Min, FW - 1 + Max),
                       AnchoredIn(
                           N, [&](int X) { return Taps::Anchor(P.Y(X)); }, Min, FH - 1 + Max));
    };
    // Edge pixels stand for the outside with clNone: every column reads.
    const TSpan Touch = FLines.PixelsInLimits() ? TSpan{0, N} : Anchored(-Taps::Hi, -Taps::Lo);
    TInteriorRun* const Interior = InteriorRun<Mode>();
    TSpan Inside = Interior ? Intersect(Touch, Anchored(-Taps::Lo, -Taps::Hi)) : TSpan{};
    if (Inside.First == Inside.Last) Inside = {Touch.Last, Touch.Last};
    TRGB* Out = RowOf(FDst, Y);
    FillBack(Out, 0, Touch.First);
    for (int X = Touch.First; X < Inside.First; ++X) Out[X] = FLines.Sample<Mode>(P.X(X), P.Y(X));
    if (Interior) Interior(P, FLines.ScanLines().data(), Inside.First, Inside.Last, Out);
    for (int X = Inside.Last; X < Touch.Last; ++X) Out[X] = FLines.Sample<Mode>(P.X(X), P.Y(X));
    FillBack(Out, Touch.Last, N);
    FDst.ClearRowPadding(Y);
  }

  // The background over a whole row (a row left by a cancel).
  void BackRow(int Y) const {
    FillBack(RowOf(FDst, Y), 0, FDst.Width());
    FDst.ClearRowPadding(Y);
  }

private:
  void FillBack(TRGB* Out, int First, int Last) const {
    if (First < Last) std::memcpy(Out + First, FBack.data(), sizeof(TRGB) * static_cast<size_t>(Last - First));
  }

  const TScanLinesManagerEx& FLines;
  const int FW, FH;
  TBitmap& FDst;
  const double FXS, FYS, FYD, FC, FS;
  std::vector<double> FDXC, FDXS;
  std::vector<TRGB> FBack;
};

} // namespace

void RotateBitmapAngleTo(const TBitmap& SrcIn, TBitmap& Dst, double Angle, bool Expand, TColor BackColor,
                         TAntialiasMode Mode) {
  if (Angle == 0) {
    Dst.Assign(SrcIn);
    return;
  }
  const TSource Src(SrcIn, Dst);
  const int W = (*Src).Width(), H = (*Src).Height();
  const double A = Radians(Angle);
  const double C = std::cos(A), S = std::sin(A);
  // The bounds as the formula gives them: no snapping at quarter turns.
  const int NewW = Expand ? Ceil(std::fabs(H * S) + std::fabs(W * C)) : W;
  const int NewH = Expand ? Ceil(std::fabs(W * S) + std::fabs(H * C)) : H;
  TProgressScope Progress(NewH);
  if (!Progress.Begun()) return;
  // Every row is filled below: the background where nothing is sampled.
  NewBitmap24(Dst, 0, 0, BackColor);
  Dst.SetSizeUnfilled(NewW, NewH);
  if (Dst.Empty()) return;

  TScanLinesManagerEx Lines(*Src, WholeBitmapRect);
  // The background of the sampler is the colour a bitmap filled with
  // BackColor holds, white for clNone.
  Lines.SetBackColor(ColorToTRGB(BackColor));
  Lines.SetPixelsInLimits(BackColor == clNone);
  Lines.SetAntialiasMode(Mode);
  const TTurn Turn(Lines, W, H, Dst, C, S);
  std::vector<uint8_t> Done(static_cast<size_t>(NewH));
  const auto Rows = [&]<TAntialiasMode M>() {
    return Progress.Rows(0, NewH, 0, 16 * int64_t(NewW), [&](int Y0, int Y1, const TRowGate& Go) {
      for (int Y = Y0; Y < Y1 && Go(Y); ++Y) {
        Turn.Row<M>(Y);
        Done[static_cast<size_t>(Y)] = 1;
      }
    });
  };
  const bool Whole = WithAntialiasMode(Mode, Rows);
  // A cancel leaves the rows not turned in the background.
  if (!Whole)
    for (int Y = 0; Y < NewH; ++Y)
      if (!Done[static_cast<size_t>(Y)]) Turn.BackRow(Y);
}

void RotateBitmapAngle(TBitmap& Bitmap, double Angle, bool Expand, TColor BackColor, TAntialiasMode Mode) {
  if (Angle == 0) return;
  RotateBitmapAngleTo(Bitmap, Bitmap, Angle, Expand, BackColor, Mode);
}

TPoint RotateBitmapPoint(TPoint P, double Angle, int OldW, int OldH, int NewW, int NewH) {
  const double A = Radians(Angle);
  const double F = P.X - (OldW - 1) / 2.0;
  const double G = (OldH - 1) / 2.0 - P.Y;
  const double C = std::cos(A), S = std::sin(A);
  return {Round((NewW - 1) / 2.0 + F * C - G * S), Round((NewH - 1) / 2.0 - (F * S + G * C))};
}
