/*
 * Checks drop shadows drawn on a canvas and straight into 24-bit bitmaps against strength tables
 * worked out by hand. A shadow is a set of rings outside the right and bottom of R. Each ring has
 * a strength in percent that fades in along its length and, in soft mode, falls ring by ring
 * outward. The canvas mixes the background colour toward black by that strength, while the bitmap
 * routines darken the pixels already there and add noise of at most 3, with a TFixedRandomize held
 * in each bitmap test. Bad sizes, strengths and rectangles leave the target unchanged, and huge
 * sizes must finish quickly.
 */
#include "raster/Shadow.h"

#include "raster/RandomGen.h"
#include "support/ChildCost.h"
#include "support/ImageCompare.h"
#include "support/Pixels.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds a 24-bit W x H bitmap filled with one grey level.
TBitmap Plain(int W, int H, uint8_t Grey) { return TBitmap(W, H, pf24bit, RGB(Grey, Grey, Grey)); }

// The strength each pixel of a soft shadow gets with R = (0, 0, 8, 8), S = 2
// and P = 60 (steps of 60 div 3: rings at 40 and 20), worked out by hand from
// the ring rules: fade-in 2, 4, 6, 8 tenths, fading pixels past the limits
// (8, 8) giving the rounded corner.
constexpr std::array<std::array<int, 12>, 12> SoftS2P60 = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 8, 4, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 16, 8, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 24, 12, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 32, 16, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 40, 20, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 40, 20, 0, 0},
    {0, 0, 8, 16, 24, 32, 40, 40, 32, 16, 0, 0},
    {0, 0, 4, 8, 12, 16, 20, 20, 16, 12, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};

// The canvas paints MixColors(white, black, V) = 255 - 255 * V div 100.
TEST(Shadow, SoftCanvasShadowMatchesTheRingTable) {
  TBitmap B = Plain(12, 12, 255);
  // The arguments after R are size S = 2, strength P = 60, a white background, soft mode on and
  // corner filling off.
  DrawShadow(B.Canvas(), Rect(0, 0, 8, 8), 2, 60, clWhite, true, false);
  for (int Y = 0; Y < 12; ++Y)
    for (int X = 0; X < 12; ++X) {
      const int V = SoftS2P60[Y][X];
      // Strength 40 gives 255 - 255 * 40 / 100 = 153, with the same integer division as the canvas
      // mixing.
      const TRGB Expected{uint8_t(255 - 255 * V / 100), uint8_t(255 - 255 * V / 100), uint8_t(255 - 255 * V / 100)};
      EXPECT_EQ(RowOf(B, Y)[X], Expected) << "at " << X << "," << Y << " strength " << V;
    }
}

// The bitmap family darkens the same pixels once each, b - b * V div 100 plus
// noise of at most 3, and leaves the rest exactly as it was.
TEST(Shadow, SoftBitmapShadowMatchesTheRingTable) {
  TFixedRandomize Fixed(7);
  TBitmap B = Plain(12, 12, 200);
  // Same geometry on a grey-200 bitmap: strength 40 gives 200 - 80 = 120, give or take the noise.
  DrawBitmapShadow(B, Rect(0, 0, 8, 8), 2, 60, true);
  for (int Y = 0; Y < 12; ++Y)
    for (int X = 0; X < 12; ++X) {
      const int V = SoftS2P60[Y][X];
      const uint8_t* P = B.ScanLine(Y) + X * 3;
      for (int C = 0; C < 3; ++C) {
        // Pixels outside the shadow must keep 200 exactly, so noise may only appear where
        // something is darkened.
        if (V == 0)
          EXPECT_EQ(P[C], 200) << "at " << X << "," << Y;
        else
          EXPECT_NEAR(P[C], 200 - 200 * V / 100, 3) << "at " << X << "," << Y << " strength " << V;
      }
    }
}

// Strengths across the middle of the bottom and right bands, outward.
struct TBandCase {
  // S is the shadow size and P its strength in percent; Strengths lists the expected strength of
  // each band pixel going outward from R.
  int S, P;
  std::vector<int> Strengths;
};

void PrintTo(const TBandCase& C, std::ostream* Out) { *Out << "S " << C.S << " P " << C.P; }

class ShadowBand : public ::testing::TestWithParam<TBandCase> {};

// Reads outward from R along column 20 and row 20. The extra step past the listed strengths checks
// that the band ends there.
TEST_P(ShadowBand, StrengthsFallInEqualSteps) {
  const TBandCase& C = GetParam();
  TBitmap B = Plain(60, 60, 255);
  const TRect R = Rect(0, 0, 30, 30);
  DrawShadow(B.Canvas(), R, C.S, C.P, clWhite, true, false);
  for (int K = 0; K <= static_cast<int>(C.Strengths.size()); ++K) {
    const int V = K < static_cast<int>(C.Strengths.size()) ? C.Strengths[K] : 0;
    const uint8_t Expected = uint8_t(255 - 255 * V / 100);
    EXPECT_EQ(RowOf(B, R.Bottom + K)[20].Red, Expected) << "row " << K;
    EXPECT_EQ(RowOf(B, 20)[R.Right + K].Red, Expected) << "column " << K;
  }
}

// The cases show the rule. The step is P div (min(S, 4) + 1), and the outer rings, up to four of
// them, each lose one more step going outward. Any rings nearer R keep P. For example, S 6 and P
// 70 give a step of 14, so 70, 70, 56, 42, 28, 14.
INSTANTIATE_TEST_SUITE_P(Shadow, ShadowBand,
                         ::testing::Values(TBandCase{6, 70, {70, 70, 56, 42, 28, 14}},
                                           TBandCase{4, 70, {56, 42, 28, 14}}, TBandCase{1, 70, {35}},
                                           TBandCase{3, 100, {75, 50, 25}},
                                           // 2 div 5 = 0: every ring keeps the full strength.
                                           TBandCase{4, 2, {2, 2, 2, 2}},
                                           // The fading steps count S as 4: 6 div 5 = 1.
                                           TBandCase{6, 6, {6, 6, 5, 4, 3, 2}}));

// One ring of Q = (2, 2, 8, 6) at strength 50, worked out by hand: the row
// y = 6 and the column x = 8, fading in over their first four pixels; with
// limits inside the ring (6, 4) the row ends at x = 6 and the column at
// y = 4, each followed by fading pixels while the ring reaches past them.
struct TRingCase {
  // These are the limits where the ring's row and column end; ShadowNoLimit means there is no
  // limit.
  int LimitX, LimitY;
  std::vector<std::pair<TPoint, int>> Strengths; // every pixel drawn
};

void PrintTo(const TRingCase& C, std::ostream* Out) { *Out << "limits " << C.LimitX << "," << C.LimitY; }

class ShadowRing : public ::testing::TestWithParam<TRingCase> {};

TEST_P(ShadowRing, DrawsTheRingAloneOnCanvasAndBitmap) {
  const TRingCase& C = GetParam();
  const TRect Q = Rect(2, 2, 8, 6);
  // Want holds 0 for every pixel not listed, so the loop also checks that nothing else is drawn.
  std::array<std::array<int, 12>, 12> Want{};
  for (const auto& [P, V] : C.Strengths) Want[P.Y][P.X] = V;
  TBitmap Canvas = Plain(12, 12, 255);
  // Draws only the ring of Q at strength 50, on both kinds of target.
  ShadowRingCanvas(Canvas.Canvas(), Q, 50, C.LimitX, C.LimitY, clWhite);
  TFixedRandomize Fixed(9);
  TBitmap Bitmap = Plain(12, 12, 200);
  ShadowRing24(Bitmap, Q, 50, C.LimitX, C.LimitY);
  for (int Y = 0; Y < 12; ++Y)
    for (int X = 0; X < 12; ++X) {
      const int V = Want[Y][X];
      EXPECT_EQ(RowOf(Canvas, Y)[X], Grey(255 - 255 * V / 100)) << "canvas at " << X << "," << Y;
      if (V == 0)
        EXPECT_EQ(RowOf(Bitmap, Y)[X], Grey(200)) << "bitmap at " << X << "," << Y;
      else
        EXPECT_NEAR(RowOf(Bitmap, Y)[X].Green, 200 - 200 * V / 100, 3) << "bitmap at " << X << "," << Y;
    }
}

// Without limits, row y 6 and column x 8 rise through 10, 20, 30 and 40 and then hold 50. Limits
// (6, 4) turn the row's end into 40, 30, 20 and the column's into 40, 30. The (9, 4) table equals
// the unlimited one exactly.
INSTANTIATE_TEST_SUITE_P(Shadow, ShadowRing,
                         ::testing::Values(TRingCase{ShadowNoLimit,
                                                     ShadowNoLimit,
                                                     {{{2, 6}, 10},
                                                      {{3, 6}, 20},
                                                      {{4, 6}, 30},
                                                      {{5, 6}, 40},
                                                      {{6, 6}, 50},
                                                      {{7, 6}, 50},
                                                      {{8, 6}, 50},
                                                      {{8, 2}, 10},
                                                      {{8, 3}, 20},
                                                      {{8, 4}, 30},
                                                      {{8, 5}, 40}}},
                                           TRingCase{6,
                                                     4,
                                                     {{{2, 6}, 10},
                                                      {{3, 6}, 20},
                                                      {{4, 6}, 30},
                                                      {{5, 6}, 40},
                                                      {{6, 6}, 40},
                                                      {{7, 6}, 30},
                                                      {{8, 6}, 20},
                                                      {{8, 2}, 10},
                                                      {{8, 3}, 20},
                                                      {{8, 4}, 40},
                                                      {{8, 5}, 30}}},
                                           // A limit past the ring on one axis: no fading end at all.
                                           TRingCase{9,
                                                     4,
                                                     {{{2, 6}, 10},
                                                      {{3, 6}, 20},
                                                      {{4, 6}, 30},
                                                      {{5, 6}, 40},
                                                      {{6, 6}, 50},
                                                      {{7, 6}, 50},
                                                      {{8, 6}, 50},
                                                      {{8, 2}, 10},
                                                      {{8, 3}, 20},
                                                      {{8, 4}, 30},
                                                      {{8, 5}, 40}}}));

TEST(Shadow, HardBitmapShadowDarkensTheTwoStripsOnly) {
  TFixedRandomize Fixed(3);
  TBitmap B(40, 40);
  FillRandom(B, 11);
  TBitmap Before;
  Before.Assign(B);
  // At strength 100 the strips go to black plus noise, hence the bound of at most 3.
  DrawBitmapShadow(B, Rect(10, 10, 20, 20), 3, 100, false);
  // Both strips are shifted by S = 3 and meet without overlap: the bottom strip spans x 13..22
  // under R, and the right strip spans y 13..19 beside it.
  const TRect Bottom = Rect(13, 20, 23, 23), Right = Rect(20, 13, 23, 20);
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 40; ++X) {
      const bool InShadow = PtInRect(Bottom, Point(X, Y)) || PtInRect(Right, Point(X, Y));
      for (int C = 0; C < 3; ++C) {
        const int Now = B.ScanLine(Y)[X * 3 + C];
        if (InShadow)
          EXPECT_LE(Now, 3) << "at " << X << "," << Y;
        else
          EXPECT_EQ(Now, Before.ScanLine(Y)[X * 3 + C]) << "at " << X << "," << Y;
      }
    }
}

TEST(Shadow, NoiseSpansMinusThreeToPlusThree) {
  TFixedRandomize Fixed(5);
  TBitmap B = Plain(64, 64, 200);
  // Strength 50 on 200 gives 100. With TFixedRandomize(5) the noise reaches both ends, 97 and 103,
  // across the 12288 channel values.
  DarkenRect24(B, 0, 0, 64, 64, 50);
  int Low = 255, High = 0;
  for (int Y = 0; Y < 64; ++Y)
    for (int X = 0; X < 64 * 3; ++X) {
      Low = std::min<int>(Low, B.ScanLine(Y)[X]);
      High = std::max<int>(High, B.ScanLine(Y)[X]);
    }
  EXPECT_EQ(Low, 97);
  EXPECT_EQ(High, 103);
}

TEST(Shadow, DarkenRectIsLimitedToTheBitmapAndTo24Bits) {
  TFixedRandomize Fixed(5);
  TBitmap B = Plain(6, 6, 200);
  // The rectangle is clipped to the bitmap, and its right and bottom are exclusive, so (-5, -5, 2,
  // 2) darkens only x and y 0..1.
  DarkenRect24(B, -5, -5, 2, 2, 100);
  for (int Y = 0; Y < 6; ++Y)
    for (int X = 0; X < 6; ++X) EXPECT_EQ(RowOf(B, Y)[X].Red <= 3, X < 2 && Y < 2) << X << "," << Y;
  DarkenRect24(B, 4, 4, 99, 99, 100);
  EXPECT_LE(RowOf(B, 5)[5].Green, 3);
  DarkenRect24(B, 3, 3, 1, 1, 100); // reversed: nothing
  EXPECT_EQ(RowOf(B, 2)[2].Blue, 200);

  TBitmap Indexed(8, 8, pf8bit, clWhite);
  TBitmap Before;
  Before.Assign(Indexed);
  // An 8-bit bitmap must be left byte for byte as it was.
  DrawBitmapShadow(Indexed, Rect(0, 0, 4, 4), 2, 50, true);
  EXPECT_IMAGES_MATCH(Indexed, Before);
}

struct TRefusedCase {
  // Name labels the case both in failure messages and in the generated test name.
  const char* Name;
  TRect R;
  int S, P;
};

class ShadowRefused : public ::testing::TestWithParam<TRefusedCase> {};

TEST_P(ShadowRefused, BitmapIsUnchanged) {
  const TRefusedCase& C = GetParam();
  // Each refused argument set is tried in both hard and soft mode.
  for (bool Soft : {false, true}) {
    TBitmap B(30, 30);
    FillRandom(B, 2);
    TBitmap Before;
    Before.Assign(B);
    DrawBitmapShadow(B, C.R, C.S, C.P, Soft);
    EXPECT_IMAGES_MATCH(B, Before, 0, C.Name);
  }
}

// The refused cases are P outside 1..100, S of 0 or less, an empty or reversed R, and an R
// touching the bitmap's right or bottom edge (30 is both the width and the height).
INSTANTIATE_TEST_SUITE_P(Shadow, ShadowRefused,
                         ::testing::Values(TRefusedCase{"P0", Rect(5, 5, 15, 15), 3, 0},
                                           TRefusedCase{"P101", Rect(5, 5, 15, 15), 3, 101},
                                           TRefusedCase{"S0", Rect(5, 5, 15, 15), 0, 50},
                                           TRefusedCase{"SNegative", Rect(5, 5, 15, 15), -2, 50},
                                           TRefusedCase{"EmptyR", Rect(15, 5, 15, 15), 3, 50},
                                           TRefusedCase{"ReversedR", Rect(15, 15, 5, 5), 3, 50},
                                           TRefusedCase{"RightEdge", Rect(5, 5, 30, 15), 3, 50},
                                           TRefusedCase{"BottomEdge", Rect(5, 5, 15, 30), 3, 50}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Shadow, CanvasHardShadowAtSixtyOverWhite) {
  TBitmap B = Plain(20, 20, 255);
  DrawShadow(B.Canvas(), Rect(2, 2, 10, 10), 2, 60, clWhite, false, false);
  // The hard canvas shadow mixes white 60 % toward black: 255 - 153 = 102. The bottom strip starts
  // at R.Left + S = 4, and the right strip starts at R.Top + S = 4.
  EXPECT_EQ(B.PixelColor(6, 10), RGB(102, 102, 102));
  EXPECT_EQ(B.PixelColor(11, 4), RGB(102, 102, 102));
  EXPECT_EQ(B.PixelColor(3, 10), clWhite); // left of the shifted strip
  EXPECT_EQ(B.PixelColor(12, 6), clWhite); // beyond the band
}

TEST(Shadow, FillCornersRepaintsTheTwoSquaresInTheBackground) {
  TBitmap B(20, 20, pf24bit, clRed);
  const TColor Back = RGB(200, 180, 160);
  const TRect R = Rect(3, 3, 10, 10);
  const int S = 3;
  B.Canvas().Brush.Color = clBlue;
  // Hard shadow at 50 with corner filling on. The strips become the background mixed halfway to
  // black (100, 90, 80), not the red beneath them. The two S x S squares at R's top-right and
  // bottom-left take the background colour itself.
  DrawShadow(B.Canvas(), R, S, 50, Back, false, true);
  // The brush colour must come back as it was before the call.
  EXPECT_EQ(B.Canvas().Brush.Color, clBlue);
  const TRect Corner1 = Bounds(R.Right, R.Top, S, S), Corner2 = Bounds(R.Left, R.Bottom, S, S);
  const TRect Strip1 = Rect(R.Left + S, R.Bottom, R.Right + S, R.Bottom + S),
              Strip2 = Rect(R.Right, R.Top + S, R.Right + S, R.Bottom);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 20; ++X) {
      const TPoint P = Point(X, Y);
      TColor Expected = clRed;
      if (PtInRect(Corner1, P) || PtInRect(Corner2, P))
        Expected = Back;
      else if (PtInRect(Strip1, P) || PtInRect(Strip2, P))
        Expected = RGB(100, 90, 80);
      EXPECT_EQ(B.PixelColor(X, Y), Expected) << X << "," << Y;
    }
}

TEST(Shadow, CanvasShadowRefusesBadArguments) {
  // S 0, P 0 and P 101 draw nothing; this is checked at the corner next to R and at the top of the
  // right band.
  for (auto [S, P] : {std::pair{0, 50}, std::pair{3, 0}, std::pair{3, 101}}) {
    TBitmap B = Plain(20, 20, 255);
    DrawShadow(B.Canvas(), Rect(2, 2, 10, 10), S, P, clWhite, true, true);
    EXPECT_EQ(B.PixelColor(10, 10), clWhite);
    EXPECT_EQ(B.PixelColor(10, 2), clWhite);
  }
  // A shadow reaching past the bitmap is simply cut.
  TBitmap B = Plain(10, 10, 255);
  // The band runs past the 10 x 10 bitmap, and the part that falls inside is still drawn.
  DrawShadow(B.Canvas(), Rect(2, 2, 9, 9), 4, 50, clWhite, true, true);
  EXPECT_NE(B.PixelColor(9, 8), clWhite);
}

// Sizes at the top of the int range: the band lies wholly beyond a small
// bitmap, or would reach past the int range and is refused. Either way
// nothing changes, and the rings beyond the bitmap are not walked one by one
// (about 2^31 of them). Run in a child: a walk that never ends is a failure.
TEST(Shadow, SizesNearTheIntLimitChangeNothingAndEndQuickly) {
  for (const int S : {INT_MAX, INT_MAX - 100})
    for (const bool Soft : {false, true}) {
      SCOPED_TRACE("S " + std::to_string(S) + (Soft ? " soft" : " hard"));
      // The child returns 1 only if both targets are unchanged. Exited must be true and the CPU
      // time must stay under the budget, so a crash or a ring-by-ring walk fails the test.
      const TChildCost Cost = MeasureInChild([&] {
        // Fresh copies are made on each run so that the comparisons see the untouched originals.
        const TBitmap Grey = Plain(20, 20, 200), White = Plain(20, 20, 255);
        TBitmap B, C;
        B.Assign(Grey);
        C.Assign(White);
        DrawBitmapShadow(B, Rect(0, 0, 10, 10), S, 50, Soft);
        DrawShadow(C.Canvas(), Rect(0, 0, 10, 10), S, 50, clWhite, Soft, false);
        return ImagesMatch(B, Grey, 0, "bitmap shadow") && ImagesMatch(C, White, 0, "canvas shadow") ? 1 : 0;
      });
      ASSERT_TRUE(Cost.Exited) << Cost.Failure;
      EXPECT_EQ(Cost.Result, 1);
      EXPECT_LT(Cost.CpuMs, CpuBudgetMs(100));
    }
}

} // namespace
