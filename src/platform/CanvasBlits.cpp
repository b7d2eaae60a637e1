// The canvas's blits: nearest-pixel and box-filtered (halftone) stretches
// between bitmaps of any pixel format, with an optional transparent colour.
#include "platform/Canvas.h"

#include "platform/Bitmap.h"
#include "platform/CanvasLimits.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Blit rectangles larger than this on a side draw nothing: the box filter's
// sums then always fit 64 bits (255 x 2^24 x 2^24 < 2^64).
constexpr int MaxBlitSide = 1 << 24;

// Pixels of one row as 4-byte units B, G, R, A (A is 0 unless the bitmap is
// 32-bit), or the palette index in the first byte when Raw.
void ReadUnits(const TBitmap& B, int Y, int X0, int N, uint8_t* Out, bool Raw) {
  const uint8_t* Row = B.ScanLine(Y);
  switch (B.PixelFormat()) {
  case pf24bit:
    for (int I = 0; I < N; ++I) {
      const uint8_t* P = Row + 3 * ptrdiff_t(X0 + I);
      Out[4 * I] = P[0], Out[4 * I + 1] = P[1], Out[4 * I + 2] = P[2], Out[4 * I + 3] = 0;
    }
    break;
  case pf32bit:
    std::memcpy(Out, Row + 4 * ptrdiff_t(X0), 4 * size_t(N));
    break;
  default: {
    const std::vector<TPaletteEntry>& Pal = B.Palette();
    for (int I = 0; I < N; ++I) {
      const int Index = PixelIndex(Row, X0 + I, B.PixelFormat());
      const TPaletteEntry E = Index < int(Pal.size()) ? Pal[Index] : 0xFF000000u;
      if (Raw)
        Out[4 * I] = uint8_t(Index), Out[4 * I + 1] = Out[4 * I + 2] = 0;
      else
        Out[4 * I] = uint8_t(E), Out[4 * I + 1] = uint8_t(E >> 8), Out[4 * I + 2] = uint8_t(E >> 16);
      Out[4 * I + 3] = 0;
    }
  }
  }
}

// Writes N units at (X0, Y), leaving the pixels whose Skip byte is set.
void WriteUnits(TBitmap& B, int Y, int X0, int N, const uint8_t* In, const uint8_t* Skip, bool Raw) {
  uint8_t* Row = B.ScanLine(Y);
  const TPixelFormat F = B.PixelFormat();
  TColor LastColor = clNone;
  int LastIndex = 0;
  for (int I = 0; I < N; ++I) {
    if (Skip[I]) continue;
    const uint8_t* U = In + 4 * I;
    const int X = X0 + I;
    switch (F) {
    case pf24bit:
      std::memcpy(Row + 3 * ptrdiff_t(X), U, 3);
      break;
    case pf32bit:
      std::memcpy(Row + 4 * ptrdiff_t(X), U, 4);
      break;
    default: {
      if (Raw) {
        SetPixelIndex(Row, X, F, U[0]);
        break;
      }
      const TColor C = RGB(U[2], U[1], U[0]);
      if (C != LastColor) LastColor = C, LastIndex = B.PaletteIndexOf(C);
      SetPixelIndex(Row, X, F, LastIndex);
    }
    }
  }
}

// One side of a blit rectangle: its pixels Start..Start+Count-1, and whether
// it runs backwards (Right left of Left: the pixels Right+1..Left).
struct TAxis {
  int Start;
  int Count;
  bool Flip;
};

TAxis AxisOf(int A, int B) { return B >= A ? TAxis{A, B - A, false} : TAxis{B + 1, A - B, true}; }

struct TStretch {
  TAxis SX, SY, DX, DY;
  TRect Area; // destination pixels to write
};

bool PrepareStretch(const TBitmap& Src, const TRect& SrcRect, const TBitmap& Dst, const TRect& DstRect,
                    const TRect& DstClip, TStretch& S) {
  if (Src.Empty() || Dst.Empty() || !InLimits(SrcRect) || !InLimits(DstRect) || !InLimits(DstClip)) return false;
  S.SX = AxisOf(SrcRect.Left, SrcRect.Right);
  S.SY = AxisOf(SrcRect.Top, SrcRect.Bottom);
  S.DX = AxisOf(DstRect.Left, DstRect.Right);
  S.DY = AxisOf(DstRect.Top, DstRect.Bottom);
  for (const TAxis* A : {&S.SX, &S.SY, &S.DX, &S.DY})
    if (A->Count == 0 || A->Count > MaxBlitSide) return false;
  S.Area =
      IntersectRect(IntersectRect(DstClip, Bounds(S.DX.Start, S.DY.Start, S.DX.Count, S.DY.Count)), BitmapBounds(Dst));
  return !S.Area.IsEmpty();
}

// The source coordinate of each destination pixel From..To-1 by nearest
// pixel (no half-pixel offset), or -1 where it falls outside the source.
std::vector<int> NearestMap(const TAxis& D, const TAxis& S, int From, int To, int SrcLimit) {
  std::vector<int> Map;
  Map.reserve(size_t(To - From));
  for (int X = From; X < To; ++X) {
    const int64_t J = X - D.Start;
    const int64_t L = D.Flip ? D.Count - 1 - J : J; // logical destination index
    const int64_t K = L * S.Count / D.Count;        // logical source index
    const int64_t Src = S.Start + (S.Flip ? S.Count - 1 - K : K);
    Map.push_back(Src >= 0 && Src < SrcLimit ? int(Src) : -1);
  }
  return Map;
}

void StretchNearestKeyed(const TBitmap& Src, const TRect& SrcRect, TBitmap& Dst, const TRect& DstRect,
                         const TRect& DstClip, bool HasKey, TColor Key) {
  TStretch S;
  if (!PrepareStretch(Src, SrcRect, Dst, DstRect, DstClip, S)) return;
  if (&Src == &Dst) {
    TBitmap Copy;
    Copy.Assign(Src);
    StretchNearestKeyed(Copy, SrcRect, Dst, DstRect, DstClip, HasKey, Key);
    return;
  }
  const std::vector<int> Cols = NearestMap(S.DX, S.SX, S.Area.Left, S.Area.Right, Src.Width());
  const std::vector<int> Rows = NearestMap(S.DY, S.SY, S.Area.Top, S.Area.Bottom, Src.Height());
  int MinCol = INT_MAX, MaxCol = -1;
  for (int C : Cols)
    if (C >= 0) MinCol = std::min(MinCol, C), MaxCol = std::max(MaxCol, C);
  if (MaxCol < 0) return;
  const TColor KeyRGB = ColorToRGB(Key);
  // Indices are copied as they are between indexed bitmaps of one palette.
  const bool Raw = !HasKey && IsIndexedFormat(Src.PixelFormat()) && Src.PixelFormat() == Dst.PixelFormat() &&
                   Src.Palette() == Dst.Palette();
  const int W = S.Area.Width();
  std::vector<uint8_t> In(4 * size_t(MaxCol - MinCol + 1)), Out(4 * size_t(W)), Skip(size_t(W), 0);
  int Loaded = -1;
  for (int Y = S.Area.Top; Y < S.Area.Bottom; ++Y) {
    const int SrcY = Rows[size_t(Y - S.Area.Top)];
    if (SrcY < 0) continue;
    if (SrcY != Loaded) ReadUnits(Src, SrcY, MinCol, MaxCol - MinCol + 1, In.data(), Raw), Loaded = SrcY;
    for (int I = 0; I < W; ++I) {
      const int C = Cols[size_t(I)];
      Skip[size_t(I)] = C < 0;
      if (C < 0) continue;
      const uint8_t* U = &In[4 * size_t(C - MinCol)];
      std::memcpy(&Out[4 * size_t(I)], U, 4);
      if (HasKey && SameColor24(RGB(U[2], U[1], U[0]), KeyRGB)) Skip[size_t(I)] = 1;
    }
    WriteUnits(Dst, Y, S.Area.Left, W, Out.data(), Skip.data(), Raw);
  }
}

// Box-filter weights of one axis: for each destination pixel From..To-1, the
// source pixels it covers and how much of each, in units of 1 / D.Count of a
// source pixel (a whole destination pixel weighs S.Count).
struct TWeights {
  std::vector<size_t> First; // per destination pixel, index into Src/W; one extra at the end
  std::vector<int> Src;
  std::vector<int64_t> W;
  std::vector<int64_t> Sum;
};

TWeights BoxWeights(const TAxis& D, const TAxis& S, int From, int To, int SrcLimit) {
  TWeights T;
  const int64_t DN = D.Count, SN = S.Count;
  for (int X = From; X < To; ++X) {
    T.First.push_back(T.Src.size());
    const int64_t J = X - D.Start;
    const int64_t L = D.Flip ? DN - 1 - J : J;
    const int64_t Lo = L * SN, Hi = (L + 1) * SN; // the pixel's extent, in source units times DN
    // Only the source pixels inside the bitmap: K within [KMin, KMax).
    const int64_t KMin = S.Flip ? S.Start + SN - SrcLimit : -int64_t(S.Start);
    const int64_t KMax = S.Flip ? S.Start + SN : SrcLimit - int64_t(S.Start);
    int64_t Sum = 0;
    for (int64_t K = std::max(Lo / DN, KMin); K * DN < Hi && K < KMax; ++K) {
      const int64_t Overlap = std::min(Hi, (K + 1) * DN) - std::max(Lo, K * DN);
      const int64_t Src = S.Start + (S.Flip ? SN - 1 - K : K);
      if (Overlap <= 0 || Src < 0 || Src >= SrcLimit) continue;
      T.Src.push_back(int(Src));
      T.W.push_back(Overlap);
      Sum += Overlap;
    }
    T.Sum.push_back(Sum);
  }
  T.First.push_back(T.Src.size());
  return T;
}

// Num / Den rounded to nearest, ties to even (Den > 0).
uint8_t RoundedQuotient(uint64_t Num, uint64_t Den) {
  uint64_t Q = Num / Den;
  const uint64_t R = Num % Den;
  if (2 * R > Den || (2 * R == Den && (Q & 1))) ++Q;
  return static_cast<uint8_t>(std::min<uint64_t>(Q, 255));
}
} // namespace

void StretchNearest(const TBitmap& Src, const TRect& SrcRect, TBitmap& Dst, const TRect& DstRect,
                    const TRect& DstClip) {
  StretchNearestKeyed(Src, SrcRect, Dst, DstRect, DstClip, false, clNone);
}

void StretchTransparent(const TBitmap& Src, const TRect& SrcRect, TBitmap& Dst, const TRect& DstRect,
                        const TRect& DstClip, TColor TransparentColor) {
  StretchNearestKeyed(Src, SrcRect, Dst, DstRect, DstClip, true, TransparentColor);
}

void StretchHalftone(const TBitmap& Src, const TRect& SrcRect, TBitmap& Dst, const TRect& DstRect,
                     const TRect& DstClip) {
  TStretch S;
  if (!PrepareStretch(Src, SrcRect, Dst, DstRect, DstClip, S)) return;
  if (&Src == &Dst) {
    TBitmap Copy;
    Copy.Assign(Src);
    StretchHalftone(Copy, SrcRect, Dst, DstRect, DstClip);
    return;
  }
  const TWeights WX = BoxWeights(S.DX, S.SX, S.Area.Left, S.Area.Right, Src.Width());
  const TWeights WY = BoxWeights(S.DY, S.SY, S.Area.Top, S.Area.Bottom, Src.Height());
  if (WX.Src.empty() || WY.Src.empty()) return;
  const auto [MinIt, MaxIt] = std::minmax_element(WX.Src.begin(), WX.Src.end());
  const int MinCol = *MinIt, Span = *MaxIt - *MinIt + 1;
  const int W = S.Area.Width();
  std::vector<uint8_t> In(4 * size_t(Span)), Out(4 * size_t(W)), Skip(size_t(W), 0);
  std::vector<uint64_t> Acc(4 * size_t(W));
  // Horizontal sums of the last two source rows (enough for any vertical
  // step, since rows are visited in one direction).
  std::vector<uint64_t> Cache[2] = {std::vector<uint64_t>(4 * size_t(W)), std::vector<uint64_t>(4 * size_t(W))};
  int CachedRow[2] = {-1, -1};
  int Oldest = 0;
  const auto HorizontalSums = [&](int SrcY) -> const std::vector<uint64_t>& {
    for (int K = 0; K < 2; ++K)
      if (CachedRow[K] == SrcY) return Cache[K];
    const int K = Oldest;
    Oldest ^= 1;
    CachedRow[K] = SrcY;
    ReadUnits(Src, SrcY, MinCol, Span, In.data(), false);
    std::vector<uint64_t>& H = Cache[K];
    for (int I = 0; I < W; ++I) {
      uint64_t Sum[4] = {0, 0, 0, 0};
      for (size_t P = WX.First[size_t(I)]; P < WX.First[size_t(I) + 1]; ++P) {
        const uint8_t* U = &In[4 * size_t(WX.Src[P] - MinCol)];
        const uint64_t Wt = uint64_t(WX.W[P]);
        for (int Ch = 0; Ch < 4; ++Ch) Sum[Ch] += Wt * U[Ch];
      }
      for (int Ch = 0; Ch < 4; ++Ch) H[4 * size_t(I) + size_t(Ch)] = Sum[Ch];
    }
    return H;
  };
  for (int Y = S.Area.Top; Y < S.Area.Bottom; ++Y) {
    const size_t J = size_t(Y - S.Area.Top);
    if (WY.Sum[J] == 0) continue;
    std::fill(Acc.begin(), Acc.end(), 0);
    for (size_t P = WY.First[J]; P < WY.First[J + 1]; ++P) {
      const std::vector<uint64_t>& H = HorizontalSums(WY.Src[P]);
      const uint64_t Wt = uint64_t(WY.W[P]);
      for (size_t K = 0; K < Acc.size(); ++K) Acc[K] += Wt * H[K];
    }
    for (int I = 0; I < W; ++I) {
      const uint64_t Den = uint64_t(WX.Sum[size_t(I)]) * uint64_t(WY.Sum[J]);
      Skip[size_t(I)] = Den == 0;
      if (Den == 0) continue;
      for (int Ch = 0; Ch < 4; ++Ch)
        Out[4 * size_t(I) + size_t(Ch)] = RoundedQuotient(Acc[4 * size_t(I) + size_t(Ch)], Den);
    }
    WriteUnits(Dst, Y, S.Area.Left, W, Out.data(), Skip.data(), false);
  }
}
