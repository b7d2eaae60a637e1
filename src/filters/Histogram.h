// The histogram of a layer and the levels of the histogram dialog, without
// widgets: the counts of red, green, blue and luminosity (the largest of the
// three) with their mean, median and scaling maximum; the bars drawn into a
// view bitmap; the rules tying the middle cursor to the gamma; and the
// composite-then-channels application of the levels. Depends on the raster
// core and the point filters; used by the histogram dialog.
//
// Channel index everywhere: 0 luminosity (composite), 1 red, 2 green, 3 blue.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Colors.h"
#include "platform/Types.h"

#include <array>

struct THistogram {
  // The counts of the red, green and blue values and of the luminosity.
  std::array<int, 256> RR{}, GG{}, BB{}, LL{};
  int NbPixels = 0;
  std::array<double, 4> Moyenne{};
  std::array<int, 4> Mediane{};
  // The largest count among bins 0 to 254 (bin 255 left out, so a white
  // background does not flatten the rest); never 0.
  std::array<int, 4> Maximums{};
  // The counts of a channel index: LL, RR, GG or BB.
  const std::array<int, 256>& Counts(int Channel) const;
};

// Fewer pixels than this make no histogram worth showing.
constexpr int HistogramMinPixels = 101;

// The four count arrays, the statistics and the pixel count back to 0.
void ClearHistogram(THistogram& H);
// ClearHistogram, then counts every pixel of Rect clipped to Bitmap (24-bit)
// and the statistics. False, with everything 0, when the clipped rectangle
// is empty.
bool ComputeHistogram(const TBitmap& Bitmap, const TRect& Rect, THistogram& H);
// Mean = sum of value x count / pixels; median = the smallest value whose
// cumulative count reaches pixels div 2; the scaling maximum as above.
void ComputeHistoStats(THistogram& H);

// View (24-bit): a one-pixel frame in Frame around it, white inside.
void ClearHistoView(TBitmap& View, TColor Frame);
// ClearHistoView, then inner column x (1 .. width - 2) shows bin Trunc((x - 1) / Scale) as a bar of (height - 4) x
// count div Maximum pixels in Pen, ending on the row above the bottom one and
// cut at the top of the view.
void DrawHistogramBars(TBitmap& View, const std::array<int, 256>& Counts, int Maximum, double Scale, TColor Pen,
                       TColor Frame);
// The grey strip under the histogram: framed as the view, inner column x
// in grey Trunc((x - 1) / Scale) from row 1 to the row above the bottom one.
void DrawGreyStrip(TBitmap& Strip, double Scale, TColor Frame);

// The levels of the four channels: per channel index the input black,
// middle cursor and input white (DataIn), the output black and white
// (DataOut) and the gamma (AGamma).
struct THistoDataIn {
  int Black = 0;
  int Middle = 127;
  int White = 255;
};
struct THistoDataOut {
  int Black = 0;
  int White = 255;
};
struct THistoLevels {
  std::array<THistoDataIn, 4> DataIn{};
  std::array<THistoDataOut, 4> DataOut{};
  std::array<double, 4> AGamma{1.0, 1.0, 1.0, 1.0};
  // Gamma exactly 1 and the four points at 0 and 255 (the middle cursor is
  // not looked at).
  bool Identity(int Channel) const;
};

// Kind 0: any channel, 1: the composite only, 2: red, green or blue; true
// when one of them is not at identity.
bool ChannelsChanged(const THistoLevels& Levels, int Kind);

// The gamma of a middle cursor at P between the black B and the white W, with
// M = (B + W) div 2: 1 at M; (3 x (M - P) / (M - B))^2 + 1 below it; 1 - 0.9 x
// (P - M) / (W - M) above it; rounded to hundredths and kept within 0.1..10;
// 1 when B and W leave no room on that side.
double GammaFromMiddle(int B, int P, int W);
// Where the middle cursor goes for Gamma when the black or white cursor
// moved: the inverse of GammaFromMiddle, M when there is no room.
int MiddleFromGamma(double Gamma, int B, int W);

// The input points the levels routine gets: a range narrower than 3 is
// widened to 3, upwards from a black below 128, else downwards from the white.
void WidenInputRange(int& InLo, int& InHi);

// The composite levels (when not at identity) on all three components, then
// the red, green and blue levels (when any is not at identity), over Rect.
void ApplyHistogLevels(TBitmap& Bitmap, const TRect& Rect, const THistoLevels& Levels);
