/*
 * Counts the red, green, blue and luminosity values of a 24-bit rectangle, where luminosity is the
 * largest of the three components. From those counts it derives a mean, a median and a display
 * maximum for each channel, and draws bars and a grey scale into framed view bitmaps.
 * ComputeHistoStats reads NbPixels and the counts, so they must be filled first. The levels side
 * turns the middle cursor into a gamma and back. It applies the composite levels before the
 * per-channel ones, passing copies whose input ranges are widened to at least 3.
 */
#include "filters/Histogram.h"

#include "filters/Filtres24.h"
#include "platform/Rounding.h"
#include "raster/Pixels.h"
#include "raster/RectUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Any index other than 1, 2 or 3, not only 0, yields the luminosity counts.
const std::array<int, 256>& THistogram::Counts(int Channel) const {
  switch (Channel) {
  case 1:
    return RR;
  case 2:
    return GG;
  case 3:
    return BB;
  default:
    return LL;
  }
}

void ClearHistogram(THistogram& H) { H = THistogram{}; }

bool ComputeHistogram(const TBitmap& Bitmap, const TRect& Rect, THistogram& H) {
  ClearHistogram(H);
  TRect R = Rect;
  // H was cleared above, so a false return leaves the counts, the statistics and NbPixels at 0.
  if (Bitmap.PixelFormat() != pf24bit || !ClipToBitmap(R, Bitmap)) return false;
  auto &L = H.LL, &Red = H.RR, &Green = H.GG, &Blue = H.BB;
  for (int Y = R.Top; Y < R.Bottom; ++Y) {
    const TRGB* Row = RowOf(Bitmap, Y);
    for (int X = R.Left; X < R.Right; ++X) {
      const TRGB P = Row[X];
      ++Red[P.Red];
      ++Green[P.Green];
      ++Blue[P.Blue];
      // The pixel (200, 50, 90) adds to luminosity bin 200.
      ++L[std::max({P.Red, P.Green, P.Blue})];
    }
  }
  H.NbPixels = R.Width() * R.Height();
  ComputeHistoStats(H);
  return true;
}

void ComputeHistoStats(THistogram& H) {
  for (int C = 0; C < 4; ++C) {
    const std::array<int, 256>& Count = H.Counts(C);
    int64_t Sum = 0;
    for (int I = 0; I < 256; ++I) Sum += int64_t(I) * Count[I];
    H.Moyenne[C] = H.NbPixels > 0 ? double(Sum) / H.NbPixels : 0.0;
    // The range stops before bin 255, and std::max keeps the result at least 1 so that it can
    // serve as a divisor.
    H.Maximums[C] = std::max(1, *std::max_element(Count.begin(), Count.begin() + 255));
    const int Half = H.NbPixels / 2;
    int64_t Running = 0;
    H.Mediane[C] = 0;
    for (int I = 0; I < 256 && Running < Half; ++I) {
      H.Mediane[C] = I;
      Running += Count[I];
    }
  }
}

namespace {

TRGB ToRGB(TColor C) {
  const TColor V = ColorToRGB(C);
  return {GetBValue(V), GetGValue(V), GetRValue(V)};
}

// Column 1 is bin 0. With Scale 1.5, column 4 gives Trunc(3 / 1.5) = bin 2, and columns past bin
// 255 repeat it.
int BinOfColumn(int X, double Scale) { return std::clamp(int(std::trunc((X - 1) / Scale)), 0, 255); }

} // namespace

void ClearHistoView(TBitmap& View, TColor Frame) {
  if (View.PixelFormat() != pf24bit) return;
  const TRGB F = ToRGB(Frame), I = ToRGB(clWhite);
  const int W = View.Width(), H = View.Height();
  for (int Y = 0; Y < H; ++Y) {
    TRGB* Row = RowOf(View, Y);
    for (int X = 0; X < W; ++X) Row[X] = (X == 0 || Y == 0 || X == W - 1 || Y == H - 1) ? F : I;
  }
}

void DrawHistogramBars(TBitmap& View, const std::array<int, 256>& Counts, int Maximum, double Scale, TColor Pen,
                       TColor Frame) {
  if (View.PixelFormat() != pf24bit || View.Width() < 3 || View.Height() < 3 || Scale <= 0) return;
  ClearHistoView(View, Frame);
  const int H = View.Height();
  const TRGB Ink = ToRGB(Pen);
  const int64_t Max = std::max(1, Maximum);
  for (int X = 1; X <= View.Width() - 2; ++X) {
    // int64_t keeps (H - 4) x count from overflowing. With H 104 and a count equal to Max the bar
    // is 100 pixels, filling rows 3 to 102. A larger count pushes Top below 0, where it is
    // clamped.
    const int64_t Bar = int64_t(H - 4) * Counts[BinOfColumn(X, Scale)] / Max;
    const int Top = int(std::max<int64_t>(0, H - Bar - 1));
    for (int Y = Top; Y < H - 1; ++Y) RowOf(View, Y)[X] = Ink;
  }
}

void DrawGreyStrip(TBitmap& Strip, double Scale, TColor Frame) {
  if (Strip.PixelFormat() != pf24bit || Strip.Width() < 3 || Strip.Height() < 3 || Scale <= 0) return;
  ClearHistoView(Strip, Frame);
  for (int Y = 1; Y < Strip.Height() - 1; ++Y) {
    TRGB* Row = RowOf(Strip, Y);
    for (int X = 1; X <= Strip.Width() - 2; ++X) {
      const auto G = uint8_t(BinOfColumn(X, Scale));
      Row[X] = {G, G, G};
    }
  }
}

bool THistoLevels::Identity(int Channel) const {
  const THistoDataIn& In = DataIn[size_t(Channel)];
  const THistoDataOut& Out = DataOut[size_t(Channel)];
  return AGamma[size_t(Channel)] == 1.0 && In.Black == 0 && In.White == 255 && Out.Black == 0 && Out.White == 255;
}

bool ChannelsChanged(const THistoLevels& Levels, int Kind) {
  const int First = Kind == 2 ? 1 : 0, Last = Kind == 1 ? 0 : 3;
  for (int C = First; C <= Last; ++C)
    if (!Levels.Identity(C)) return true;
  return false;
}

double GammaFromMiddle(int B, int P, int W) {
  const int M = (B + W) / 2, DL = M - B, DH = W - M;
  double Gamma = 1.0;
  if (P < M) {
    if (DL == 0) return 1.0;
    const double T = 3.0 * (M - P) / DL;
    Gamma = T * T + 1.0;
  } else if (P > M) {
    if (DH == 0) return 1.0;
    Gamma = 1.0 - 0.9 * (P - M) / DH;
  }
  // With B 0 and W 255 (M 127), P 85 gives 1.98 and P 191 gives 0.55. P at B reaches 10 and P at W
  // reaches 0.1, the two clamp bounds.
  return std::clamp(Round(Gamma * 100.0) / 100.0, 0.1, 10.0);
}

int MiddleFromGamma(double Gamma, int B, int W) {
  const int M = (B + W) / 2, DL = M - B, DH = W - M;
  // Inverts both formulas: gamma 1.98 with B 0 and W 255 gives 127 - sqrt(0.98) / 3 x 127, about
  // 85.
  if (Gamma > 1.0) return Round(M - std::sqrt(Gamma - 1.0) / 3.0 * DL);
  if (Gamma < 1.0) return Round(M + (1.0 - Gamma) / 0.9 * DH);
  return M;
}

void WidenInputRange(int& InLo, int& InHi) {
  // Lo 100 and Hi 101 become 100..103; Lo 200 and Hi 200 become 197..200.
  if (InHi - InLo >= 3) return;
  if (InLo < 128)
    InHi = InLo + 3;
  else
    InLo = InHi - 3;
}

void ApplyHistogLevels(TBitmap& Bitmap, const TRect& Rect, const THistoLevels& Levels) {
  TRect R = Rect;
  if (!ClipToBitmap(R, Bitmap)) return;
  // The input points each call gets; the stored ones stay.
  std::array<THistoDataIn, 4> In = Levels.DataIn;
  for (THistoDataIn& I : In) WidenInputRange(I.Black, I.White);
  const auto& G = Levels.AGamma;
  const auto& Out = Levels.DataOut;
  // ChannelsChanged tests the stored levels, while the routines get the widened copies. Because
  // the composite runs first, the channel levels act on its output.
  if (ChannelsChanged(Levels, 1)) Levels24(Bitmap, G[0], In[0].Black, In[0].White, Out[0].Black, Out[0].White, R);
  if (ChannelsChanged(Levels, 2))
    LevelsRGB24(Bitmap, G[1], In[1].Black, In[1].White, Out[1].Black, Out[1].White, G[2], In[2].Black, In[2].White,
                Out[2].Black, Out[2].White, G[3], In[3].Black, In[3].White, Out[3].Black, Out[3].White, R);
}
