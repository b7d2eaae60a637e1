/*
 * Exercises the 24-bit polygon and line drawing routines: scanline filling under the even-odd and
 * winding rules, with and without anti-aliasing, scaled by an opacity percentage and limited by a
 * clip rectangle. It also covers the TPolygon24 object that gathers points into sub-paths and
 * draws their fill and edge, Bresenham and anti-aliased lines checked pixel by pixel against
 * reference loops defined here, dash patterns, and the shape builders for ellipses, arcs, rounded
 * rectangles and Béziers. The globals DashPhase, PolyRoundRectDivisor and PolyMinPointDistance are
 * shared state, so each test that relies on them sets them first and restores any value it
 * changed.
 */
#include "raster/Polygon24.h"

#include "platform/Rounding.h"
#include "raster/Bitmap24.h"
#include "support/ImageCompare.h"
#include "support/Printers.h"
#include "raster/Polygon24TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace polygon_test;

// ---- Filling ----------------------------------------------------------------------

TEST(Polygon24Fill, RectangleWithoutAntialiasingLeavesItsEdgeRowsToTheEdges) {
  TBitmap B(8, 7);
  // The arguments after the colour are the winding-rule flag, the anti-aliasing flag, the opacity
  // percent and the clip. The span from x 2 to 5 covers four columns including its end pixel, but
  // only rows 3 and 4 are filled, so the rows at y 2 and y 5 stay white.
  FillPolygon24(B, Pts({{2, 2}, {5, 2}, {5, 5}, {2, 5}}), clBlack, false, false, 100, Whole);
  EXPECT_EQ(MapOf(B, Plain), (std::vector<std::string>{"........", "........", "........", "..####..", "..####..",
                                                       "........", "........"}));
}

TEST(Polygon24Fill, AntialiasedRectangleCoversElevenTwelfthsOfItsEdgeRows) {
  // 92 % of the way from white to black: 255 + (0 - 255) * 92 div 100.
  const std::map<char, int> Legend{{'.', 255}, {'#', 0}, {'a', 255 - 255 * 92 / 100}};
  const std::vector<std::string> Expected{"........", "........", "..aaaa..", "..####..",
                                          "..####..", "..aaaa..", "........"};
  TBitmap B(8, 7);
  FillPolygon24(B, Pts({{2, 2}, {5, 2}, {5, 5}, {2, 5}}), clBlack, false, true, 100, Whole);
  EXPECT_EQ(MapOf(B, Legend), Expected);
  // The winding rule agrees on a simple shape, and so does the other
  // orientation.
  TBitmap W(8, 7);
  // The reversed point order gives the opposite orientation, so the winding rule has to count
  // crossings of either sign to fill the same pixels.
  FillPolygon24(W, Reversed(Pts({{2, 2}, {5, 2}, {5, 5}, {2, 5}})), clBlack, true, true, 100, Whole);
  EXPECT_EQ(MapOf(W, Legend), Expected);
}

TEST(Polygon24Fill, OpacityScalesTheCoverage) {
  TBitmap B(8, 7);
  // Half opacity turns full rows into 255 - 127 = 128. Edge rows become 255 - 117 = 138, because
  // 11/12 * 50 = 45.8 rounds to 46 before the mix.
  FillPolygon24(B, Pts({{2, 2}, {5, 2}, {5, 5}, {2, 5}}), clBlack, false, true, 50, Whole);
  // Full rows at 50 %; edge rows at Round(11/12 * 50) = 46 %.
  EXPECT_EQ(MapOf(B, {{'.', 255}, {'h', 255 - 255 * 50 / 100}, {'e', 255 - 255 * 46 / 100}})[2], "..eeee..");
  EXPECT_EQ(MapOf(B, {{'.', 255}, {'h', 255 - 255 * 50 / 100}})[3], "..hhhh..");
}

// One fill case: the fill rule, the orientation of the inner square, and whether a hole is
// expected.
struct THoleCase {
  bool Winding;
  bool InnerReversed;
  bool Hole;
};

class Polygon24Hole : public ::testing::TestWithParam<THoleCase> {};

TEST_P(Polygon24Hole, FollowsTheFillRule) {
  const THoleCase C = GetParam();
  const TFloatPointArray Outer = Pts({{1, 1}, {8, 1}, {8, 8}, {1, 8}});
  const TFloatPointArray Inner = Pts({{3, 3}, {6, 3}, {6, 6}, {3, 6}});
  TBitmap B(10, 10);
  // With the winding rule and the inner square in the same orientation, the inner crossings add to
  // the winding count instead of cancelling it, so nothing is cut out.
  FillPolyPolygon24(B, {Outer, C.InnerReversed ? Reversed(Inner) : Inner}, clBlack, C.Winding, false, 100, Whole);
  std::vector<std::string> Expected{"..........", "..........", ".########.", ".########.", ".########.",
                                    ".########.", ".########.", ".########.", "..........", ".........."};
  // The even-odd spans are 1..3 and 6..8, each covering both end pixels, so only columns 4 and 5
  // of rows 4 and 5 stay empty.
  if (C.Hole) Expected[4] = Expected[5] = ".###..###.";
  EXPECT_EQ(MapOf(B, Plain), Expected);
}

// Even-odd always cuts the hole, whatever the orientation. The winding rule cuts it only when the
// inner path runs the other way.
INSTANTIATE_TEST_SUITE_P(Rules, Polygon24Hole,
                         ::testing::Values(THoleCase{false, false, true}, THoleCase{false, true, true},
                                           THoleCase{true, true, true}, THoleCase{true, false, false}));

TEST(Polygon24Fill, SubPathsApartFillAtTheirOwnRows) {
  TBitmap B(8, 12);
  // The two squares share no rows, so each one fills only its own two inner rows (2-3 and 8-9),
  // with nothing in between.
  FillPolyPolygon24(B, {Pts({{1, 1}, {6, 1}, {6, 4}, {1, 4}}), Pts({{2, 7}, {5, 7}, {5, 10}, {2, 10}})}, clBlack, false,
                    false, 100, Whole);
  EXPECT_EQ(MapOf(B, Plain),
            (std::vector<std::string>{"........", "........", ".######.", ".######.", "........", "........",
                                      "........", "........", "..####..", "..####..", "........", "........"}));
}

TEST(Polygon24Fill, DegeneratePolygonsFillNothing) {
  TBitmap B(8, 8);
  // Three collinear points and a two-point path enclose no area. The empty list and the zero
  // opacity are the other cases expected to change no pixel.
  FillPolygon24(B, Pts({{1, 3}, {4, 3}, {7, 3}}), clBlack, false, true, 100, Whole);
  FillPolygon24(B, Pts({{1, 1}, {6, 6}}), clBlack, false, true, 100, Whole);
  FillPolyPolygon24(B, {}, clBlack, true, true, 100, Whole);
  FillPolygon24(B, Pts({{1, 1}, {6, 1}, {6, 6}}), clBlack, false, true, 0, Whole);
  EXPECT_EQ(CountChanged(B), 0);
}

TEST(Polygon24Fill, ClipLimitsTheFillExactly) {
  // The clip cuts columns 4.. and rows ..3 of the rectangle filled above.
  TBitmap B(8, 7);
  // Rect takes left, top, right and bottom, with right and bottom exclusive. Of the fill's rows
  // 3-4 and columns 2-5, only row 4, columns 2-3, lies inside.
  FillPolygon24(B, Pts({{2, 2}, {5, 2}, {5, 5}, {2, 5}}), clBlack, false, false, 100, Rect(0, 4, 4, 7));
  EXPECT_EQ(MapOf(B, Plain), (std::vector<std::string>{"........", "........", "........", "........", "..##....",
                                                       "........", "........"}));
  // Bounds wholly outside the clip touch nothing.
  TBitmap C(8, 7);
  // The clip holds only columns 6 and 7, so anti-aliasing must not spill any coverage into them
  // either.
  FillPolygon24(C, Pts({{2, 2}, {5, 2}, {5, 5}, {2, 5}}), clBlack, false, true, 100, Rect(6, 0, 8, 7));
  EXPECT_EQ(CountChanged(C), 0);
}

TEST(Polygon24Fill, ClippedFillAgreesWithTheWholeFillInsideTheClip) {
  // A fixed seed keeps the random shapes and clips the same on every run.
  std::mt19937 Random(7);
  std::uniform_real_distribution<double> Coord(-20, 80);
  for (int Round = 0; Round < 20; ++Round) {
    TFloatPointArray P;
    for (int I = 0; I < 9; ++I) P.push_back({Coord(Random), Coord(Random)});
    // Corners drawn from -20..80 put the clip partly or wholly outside the 60x50 bitmap in some
    // rounds, so its intersection with the bitmap can be empty.
    const TRect Clip = NormalizeRect(int(Coord(Random)), int(Coord(Random)), int(Coord(Random)), int(Coord(Random)));
    TBitmap Start(60, 50);
    // A random background makes any stray write outside the clip show up as a changed pixel.
    FillRandom(Start, unsigned(Round));
    for (bool Winding : {false, true}) {
      TBitmap All, Clipped;
      All.Assign(Start);
      Clipped.Assign(Start);
      FillPolygon24(All, P, clRed, Winding, true, 70, Whole);
      FillPolygon24(Clipped, P, clRed, Winding, true, 70, Clip);
      // Only this intersection may differ from Start. The per-pixel comparison below leaves out
      // its first and last column.
      const TRect Inside = IntersectRect(Clip, BitmapRect(Start));
      ExpectUnchangedOutside(Clipped, Start, Inside);
      // Crossings are limited to the clip's columns, which changes the
      // coverage of its first and last column by a few sub-samples (a span
      // also spills into the pixel after its end); every other pixel agrees,
      // row for row: sub-rows map to the same pixel rows whatever the top of
      // the fill.
      for (int Y = Inside.Top; Y < Inside.Bottom; ++Y)
        for (int X = Inside.Left + 1; X < Inside.Right - 1; ++X)
          ASSERT_TRUE(RowOf(Clipped, Y)[X] == RowOf(All, Y)[X]) << X << ", " << Y << " round " << Round;
    }
  }
}

TEST(Polygon24Fill, AntialiasedCoverageSumsToTheArea) {
  // A triangle and a slanted quadrilateral: the percentages of all pixels
  // add up to the area within the sub-sampling's error along the outline.
  const std::vector<TFloatPointArray> Shapes{Pts({{3.3, 4.7}, {51.2, 10.1}, {20.6, 38.9}}),
                                             Pts({{10, 5}, {45.5, 12.25}, {40, 40}, {6.75, 30}})};
  for (const TFloatPointArray& P : Shapes) {
    double Area = 0;
    for (size_t I = 0; I < P.size(); ++I) {
      const TFloatPoint& A = P[I];
      const TFloatPoint& C = P[(I + 1) % P.size()];
      // Shoelace sum: twice the signed area, with the sign set by the vertex order, so abs is
      // taken below.
      Area += A.X * C.Y - C.X * A.Y;
    }
    Area = std::abs(Area) / 2;
    // White on black makes each pixel's blue channel divided by 255 the fraction of that pixel
    // that is covered.
    TBitmap B(60, 50, pf24bit, clBlack);
    FillPolygon24(B, P, clWhite, false, true, 100, Whole);
    double Sum = 0;
    for (int Y = 0; Y < B.Height(); ++Y)
      for (int X = 0; X < B.Width(); ++X) Sum += RowOf(B, Y)[X].Blue / 255.0;
    // The shape is extended by about one pixel to the right and downwards
    // (spans cover their end pixel, the lower half is pushed down).
    EXPECT_NEAR(Sum, Area, 0.02 * Area + 60) << "area " << Area;
    // The overall extension to the right and downward always outweighs the error, so the sum must
    // lie above the area.
    EXPECT_GT(Sum, Area);
  }
}

TEST(Polygon24Fill, HugeCoordinatesFillTheBitmapQuickly) {
  TBitmap B(40, 30);
  // Coordinates of ±1e9 exercise how the edges are clipped before being walked.
  FillPolygon24(B, Pts({{-1e9, -1e9}, {1e9, -1e9}, {0, 1e9}}), clBlack, true, true, 100, Whole);
  // CountChanged with level 0 counts pixels that are not black, so 0 means every pixel was filled.
  EXPECT_EQ(CountChanged(B, 0), 0);
}

TEST(Polygon24Fill, OtherPixelFormatsAreLeftAlone) {
  TBitmap B(10, 10, pf32bit);
  TBitmap Before(10, 10, pf32bit);
  // Only 24-bit bitmaps are drawn on. The 32-bit bitmap must still match a fresh one of the same
  // size.
  FillPolygon24(B, Pts({{1, 1}, {8, 1}, {8, 8}}), clBlack, false, true, 100, Whole);
  EXPECT_IMAGES_MATCH(B, Before);
}

// ---- The polygon object ----------------------------------------------------------

TEST(Polygon24Object, DrawAddsTheEdgeOnlyWhenItShows) {
  TPolygon24 P;
  P.AddPoints(Pts({{2, 2}, {5, 2}, {5, 5}, {2, 5}}));
  TBitmap A(8, 7);
  // The object starts anti-aliased. The two colours passed are the fill and the edge.
  P.Draw(A, clBlack, clBlack);
  // Anti-aliased with equal colours: the fill alone.
  EXPECT_EQ(MapOf(A, {{'.', 255}, {'#', 0}, {'a', 21}})[2], "..aaaa..");
  P.SetAntialiased(false);
  TBitmap B(8, 7);
  // Without anti-aliasing, the edge adds rows 2 and 5 and so completes the square that a plain
  // fill leaves at rows 3-4.
  P.Draw(B, clBlack, clBlack);
  EXPECT_EQ(MapOf(B, Plain), (std::vector<std::string>{"........", "........", "..####..", "..####..", "..####..",
                                                       "..####..", "........"}));
  TBitmap C(8, 7);
  // clNone as a colour skips that part, so none of the three calls touches the bitmap.
  P.Draw(C, clNone, clNone);
  P.Fill(C, clNone);
  P.DrawEdge(C, clNone);
  EXPECT_EQ(CountChanged(C), 0);
}

TEST(Polygon24Object, PointsGoToTheLastSubPath) {
  TPolygon24 P;
  // A new object already holds one empty sub-path, which Add and AddPoints append to.
  EXPECT_EQ(P.Points().size(), 1u);
  P.NewLine(); // the first sub-path is still empty: no new one
  EXPECT_EQ(P.Points().size(), 1u);
  P.Add(1, 2);
  const TPoint Ints[2] = {{3, 4}, {5, 6}};
  // The TPoint overload takes a pointer and a count and adds whole-number points.
  P.AddPoints(Ints, 2);
  P.NewLine();
  const TFloatPoint Floats[1] = {{7.5, 8.5}};
  P.AddPoints(Floats, 1);
  ASSERT_EQ(P.Points().size(), 2u);
  EXPECT_EQ(P.Points()[0], Pts({{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(P.Points()[1], Pts({{7.5, 8.5}}));
  // Offset moves every point of every sub-path: (7.5, 8.5) becomes (8.5, 7.5).
  P.Offset(1, -1);
  EXPECT_EQ(P.Points()[1], Pts({{8.5, 7.5}}));
  P.Clear();
  // Clear brings back the starting state of one empty sub-path, not zero sub-paths.
  ASSERT_EQ(P.Points().size(), 1u);
  EXPECT_TRUE(P.Points()[0].empty());
}

TEST(Polygon24Object, EdgeOpacityAndClipApply) {
  TPolygon24 P;
  P.SetAntialiased(false);
  P.SetEdgeAlpha(40);
  // Columns 0..3 only: the right side at x 6 and the far ends of the top and bottom edges are cut
  // away.
  P.SetClipRect(Rect(0, 0, 4, 10));
  P.AddPoints(Pts({{1, 1}, {6, 1}, {6, 6}, {1, 6}}));
  TBitmap B(8, 8);
  P.DrawEdge(B, clBlack);
  const std::map<char, int> Legend{{'.', 255}, {'o', 255 - 255 * 40 / 100}};
  // Level o is 255 - 102 = 153. Corner pixels show the same level as the others, so each pixel of
  // the edge is mixed in only once.
  EXPECT_EQ(MapOf(B, Legend), (std::vector<std::string>{"........", ".ooo....", ".o......", ".o......", ".o......",
                                                        ".o......", ".ooo....", "........"}));
}

// ---- Points and lines ----------------------------------------------------------------

namespace {

// The Bresenham loop exactly as written, over the whole line, plotting
// through a clip test.
void ReferenceLine(TBitmap& B, int X1, int Y1, int X2, int Y2, TRGB C, bool IncludeLast, int Percent, TRect Clip) {
  // The clip is intersected with the bitmap once, so Plot never reads outside the rows.
  Clip = IntersectRect(Clip, BitmapRect(B));
  const auto Plot = [&](int64_t X, int64_t Y) {
    if (X >= Clip.Left && X < Clip.Right && Y >= Clip.Top && Y < Clip.Bottom)
      MixPercent(RowOf(B, int(Y))[X], C, Percent);
  };
  // Axis-aligned lines step one pixel at a time toward the end, and the sign is taken as (a > b) -
  // (a < b).
  if (X1 == X2 || Y1 == Y2) {
    const int Steps = std::max(std::abs(X2 - X1), std::abs(Y2 - Y1));
    for (int I = 0; I < Steps + (IncludeLast ? 1 : 0); ++I)
      Plot(X1 + I * ((X2 > X1) - (X2 < X1)), Y1 + I * ((Y2 > Y1) - (Y2 < Y1)));
    return;
  }
  int64_t DX = std::abs(X2 - X1), DY = std::abs(Y2 - Y1);
  const int SX = X2 > X1 ? 1 : -1, SY = Y2 > Y1 ? 1 : -1;
  int64_t X = X1, Y = Y1;
  if (DY < DX) {
    int64_t H = DX / 2;
    for (int64_t I = 0; I < DX; ++I) {
      Plot(X, Y);
      X += SX;
      H += DY;
      // The test is strictly greater than, so an error equal to DX does not step yet. The
      // implementation has to match this exactly for the pixel comparison to pass.
      if (H > DX) {
        Y += SY;
        H -= DX;
      }
    }
  } else {
    int64_t H = DY / 2;
    for (int64_t I = 0; I < DY; ++I) {
      Plot(X, Y);
      Y += SY;
      H += DX;
      if (H > DY) {
        X += SX;
        H -= DY;
      }
    }
  }
  if (IncludeLast) Plot(X2, Y2);
}

// The anti-aliased point and line from their formulas.
void ReferencePlotF(TBitmap& B, double X, double Y, TRGB C, int Percent, const TRect& Clip) {
  const int IX = int(std::floor(X)), IY = int(std::floor(Y));
  const double FX = X - IX, FY = Y - IY;
  const double W[4] = {(1 - FX) * (1 - FY), FX * (1 - FY), (1 - FX) * FY, FX * FY};
  for (int K = 0; K < 4; ++K) {
    const int PX = IX + K % 2, PY = IY + K / 2;
    // Each weight is rounded to a whole percent, and any weight that rounds to zero or below plots
    // nothing.
    const int P = Round(W[K] * Percent);
    if (P > 0 && PtInRect(IntersectRect(Clip, BitmapRect(B)), {PX, PY})) MixPercent(RowOf(B, PY)[PX], C, P);
  }
}

void ReferenceLineAA(TBitmap& B, double X1, double Y1, double X2, double Y2, TRGB C, bool IncludeLast, int Percent,
                     const TRect& Clip) {
  const double L = std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
  // Points are one unit apart along the line. For a length of 0.4, Round gives 0 and nothing is
  // drawn. For a length of exactly 1 without the last point, N is 0 too, and even the start is
  // skipped.
  const int N = Round(L) - (IncludeLast ? 0 : 1);
  if (N <= 0) return;
  ReferencePlotF(B, X1, Y1, C, Percent, Clip);
  for (int I = 1; I <= N; ++I) ReferencePlotF(B, X1 + I * (X2 - X1) / L, Y1 + I * (Y2 - Y1) / L, C, Percent, Clip);
}

} // namespace

TEST(Polygon24Line, BresenhamLeavesOutTheEndUnlessAsked) {
  TBitmap B(5, 3);
  DrawLine24(B, 0, 0, 3, 1, clBlack, false, 100, Whole);
  EXPECT_EQ(MapOf(B, Plain), (std::vector<std::string>{"###..", ".....", "....."}));
  DrawLine24(B, 0, 0, 3, 1, clBlack, true, 100, Whole);
  EXPECT_EQ(MapOf(B, Plain), (std::vector<std::string>{"###..", "...#.", "....."}));
}

TEST(Polygon24Line, BresenhamMatchesTheLoopAlsoFromFarOutside) {
  std::mt19937 Random(3);
  std::uniform_int_distribution<int> Near(-30, 70), Far(-300000, 300000);
  for (int Round = 0; Round < 400; ++Round) {
    // Every third round starts far to the side, and in odd rounds it also ends far above or below,
    // which walks hundreds of thousands of steps outside the clip.
    const bool Long = Round % 3 == 0;
    const int X1 = Long ? Far(Random) : Near(Random), Y1 = Near(Random);
    const int X2 = Near(Random), Y2 = Long && Round % 2 ? Far(Random) : Near(Random);
    const TRect Clip = NormalizeRect(Near(Random), Near(Random), Near(Random), Near(Random));
    TBitmap Actual(40, 30), Expected(40, 30);
    FillRandom(Actual, unsigned(Round));
    Expected.Assign(Actual);
    const bool Last = Round % 2 == 0;
    DrawLine24(Actual, X1, Y1, X2, Y2, clBlue, Last, 60, Clip);
    // The reference plots the whole line through a per-pixel clip test, so a clipped DrawLine24
    // has to land on the very same pixels as the unclipped walk.
    ReferenceLine(Expected, X1, Y1, X2, Y2, ColorToTRGB(clBlue), Last, 60, Clip);
    ASSERT_TRUE(ImagesMatch(Actual, Expected)) << X1 << "," << Y1 << " - " << X2 << "," << Y2;
  }
}

TEST(Polygon24Line, AntialiasedLineMatchesItsFormula) {
  std::mt19937 Random(5);
  std::uniform_real_distribution<double> Near(-10, 50), Far(-2e4, 2e4);
  for (int Round = 0; Round < 300; ++Round) {
    const bool Long = Round % 4 == 0;
    const double X1 = Long ? Far(Random) : Near(Random), Y1 = Long ? Far(Random) : Near(Random);
    const double X2 = Near(Random), Y2 = Near(Random);
    // Odd rounds use the whole bitmap. Even rounds use a random top-left corner with the
    // bottom-right fixed at 30,20.
    const TRect Clip = Round % 2 ? WholeBitmapRect : NormalizeRect(int(Near(Random)), int(Near(Random)), 30, 20);
    TBitmap Actual(40, 30), Expected(40, 30);
    FillRandom(Actual, unsigned(Round));
    Expected.Assign(Actual);
    DrawLineAA24(Actual, X1, Y1, X2, Y2, clRed, Round % 3 == 0, 80, Clip);
    // When the segment's box misses the clipped area, the expected image is left untouched, so
    // DrawLineAA24 must then leave the bitmap alone too.
    if (SegmentTouchesRect(X1, Y1, X2, Y2, IntersectRect(Clip, BitmapRect(Actual))))
      ReferenceLineAA(Expected, X1, Y1, X2, Y2, ColorToTRGB(clRed), Round % 3 == 0, 80, Clip);
    ASSERT_TRUE(ImagesMatch(Actual, Expected)) << X1 << "," << Y1 << " - " << X2 << "," << Y2;
  }
}

TEST(Polygon24Line, ShortLinesAndZeroOpacityDrawNothing) {
  TBitmap B(10, 10);
  DrawLineAA24(B, 2, 2, 2.4, 2, clBlack, true, 100, Whole);
  DrawLineAA24(B, 2, 2, 3, 2, clBlack, false, 100, Whole);
  DrawAxisLine24(B, 5, 5, 5, 5, {0, 0, 0}, false, 100, Whole);
  DrawLine24(B, 1, 1, 8, 5, clBlack, true, 0, Whole);
  DrawLineAA24(B, 1, 1, 8, 5, clBlack, true, 0, Whole);
  DrawDashedLineAA24(B, 1, 1, 8, 5, clBlack, 0, 0, Whole);
  PlotPixel24(B, 3, 3, {0, 0, 0}, 0, Whole);
  PlotPixelF24(B, 3.5, 3.5, {0, 0, 0}, 0, Whole);
  DrawHLine24(B, 0, 4, 9, {0, 0, 0}, 0, Whole);
  DrawVLine24(B, 4, 0, 9, {0, 0, 0}, 0, Whole);
  DrawPolyline24(B, Pts({{0, 0}, {9, 9}}), clBlack, true, true, 0, Whole);
  EXPECT_EQ(CountChanged(B), 0);
  DrawAxisLine24(B, 5, 5, 5, 5, {0, 0, 0}, true, 100, Whole);
  EXPECT_EQ(CountChanged(B), 1);
  EXPECT_EQ(RowOf(B, 5)[5].Blue, 0);
}

TEST(Polygon24Line, AxisLinesRunEitherWay) {
  TBitmap B(8, 3);
  // From 6 down to 2 without the end: pixels 6, 5, 4 and 3. The second line includes pixel 2, but
  // the clip's right edge of 5 removes 5 and 6.
  DrawAxisLine24(B, 6, 0, 2, 0, {0, 0, 0}, false, 100, Whole);
  DrawAxisLine24(B, 6, 2, 2, 2, {0, 0, 0}, true, 100, Rect(0, 0, 5, 3));
  EXPECT_EQ(MapOf(B, Plain), (std::vector<std::string>{"...####.", "........", "..###..."}));
}

TEST(Polygon24Line, PlotPixelF24SpreadsByBilinearWeights) {
  TBitmap B(4, 4);
  // At x 1.25 and y 1.5 the weights are 0.75*0.5, 0.25*0.5, 0.75*0.5 and 0.25*0.5.
  PlotPixelF24(B, 1.25, 1.5, {0, 0, 0}, 100, Whole);
  // Weights .375, .125, .375, .125 of 100: 38 (ties to even of 37.5), 12, 38, 12.
  const auto Level = [](int P) { return 255 - 255 * P / 100; };
  EXPECT_EQ(RowOf(B, 1)[1].Blue, Level(38));
  EXPECT_EQ(RowOf(B, 1)[2].Blue, Level(12));
  EXPECT_EQ(RowOf(B, 2)[1].Blue, Level(38));
  EXPECT_EQ(RowOf(B, 2)[2].Blue, Level(12));
  EXPECT_EQ(CountChanged(B), 4);
  // Left of 0 the fraction still runs from the floor: 30 % of the point falls
  // on column 0.
  TBitmap C(4, 4);
  // The floor of -0.7 is -1, which gives a fraction of 0.3. Column -1 falls outside the bitmap, so
  // only column 0 receives its 30.
  PlotPixelF24(C, -0.7, 1, {0, 0, 0}, 100, Whole);
  EXPECT_EQ(RowOf(C, 1)[0].Blue, Level(30));
}

TEST(Polygon24Line, SegmentTouchesRectTestsTheBox) {
  const TRect R{10, 10, 20, 20};
  // The rectangle's right and bottom are exclusive: x 20 and y 20 already miss, just as x 9.9 and
  // y 9 do.
  EXPECT_FALSE(SegmentTouchesRect(0, 0, 9.9, 30, R));
  EXPECT_FALSE(SegmentTouchesRect(20, 0, 25, 30, R));
  EXPECT_FALSE(SegmentTouchesRect(0, 0, 30, 9, R));
  EXPECT_FALSE(SegmentTouchesRect(0, 20, 30, 40, R));
  EXPECT_TRUE(SegmentTouchesRect(0, 0, 30, 30, R));
  // Only the box is tested: this segment misses R but its box does not.
  EXPECT_TRUE(SegmentTouchesRect(0, 15, 15, 0, R));
}

TEST(Polygon24Line, DashPatternContinuesFromCallToCall) {
  // DashPhase is global and carries over between calls, so each test sets it before drawing.
  DashPhase = 0;
  TBitmap B(12, 3);
  DrawDashedLineAA24(B, 0, 0, 9, 0, clBlack, 100, 2, Whole);
  // The phase counts visited points modulo 8: ten points from 0 leave 2, and the next four points
  // bring it to 6.
  EXPECT_EQ(DashPhase, 2); // ten points visited
  DrawDashedLineAA24(B, 0, 2, 3, 2, clBlack, 100, 2, Whole);
  // The second line starts at phase 2, an on position of the two-point pattern, so it draws #.#.
  // rather than .#.#.
  EXPECT_EQ(MapOf(B, Plain), (std::vector<std::string>{"#.#.#.#.#...", "............", "#.#........."}));
  EXPECT_EQ(DashPhase, 6);
}

TEST(Polygon24Line, DashStylesFollowTheirPatterns) {
  // Each row is two periods of eight points. An unknown style such as 9 draws nothing but still
  // advances the phase.
  const std::vector<std::pair<uint8_t, std::string>> Cases{{0, "################"},
                                                           {1, "#####...#####..."},
                                                           {3, "#####.#.#####.#."},
                                                           {4, "###.#.#.###.#.#."},
                                                           {9, "................"}};
  for (const auto& [Style, Row] : Cases) {
    DashPhase = 0;
    TBitmap B(16, 1);
    DrawDashedLineAA24(B, 0, 0, 15, 0, clBlack, 100, Style, Whole);
    EXPECT_EQ(MapOf(B, Plain)[0], Row) << "style " << int(Style);
    // Sixteen points advance the phase by a whole number of periods, so it returns to 0.
    EXPECT_EQ(DashPhase, 0);
  }
}

TEST(Polygon24Line, DashedLineFromFarAwayKeepsItsPhase) {
  // 1000 points lie left of the bitmap; they advance the phase all the same.
  DashPhase = 3;
  TBitmap B(16, 1);
  DrawDashedLineAA24(B, -1000, 0, 15, 0, clBlack, 100, 1, Whole);
  std::string Expected;
  // The pixel at column X is point 1000 + X of the line. Style 1 is on while the phase modulo 8 is
  // below 5.
  for (int X = 0; X < 16; ++X) Expected += (3 + 1000 + X) % 8 < 5 ? '#' : '.';
  EXPECT_EQ(MapOf(B, Plain)[0], Expected);
  EXPECT_EQ(DashPhase, (3 + 1016) % 8);
}

TEST(Polygon24Line, PolylineJoinsSegmentsOnce) {
  // 50 % twice would show as 75 %: every pixel is drawn once.
  TBitmap B(6, 6);
  DrawPolyline24(B, Pts({{1, 1}, {4, 1}, {4, 4}, {1, 4}}), clBlack, true, false, 50, Whole);
  const std::map<char, int> Legend{{'.', 255}, {'h', 128}};
  // Level h is 255 - 127 = 128. A corner mixed twice would be darker, so the segments must hand
  // over each shared pixel exactly once.
  EXPECT_EQ(MapOf(B, Legend), (std::vector<std::string>{"......", ".hhhh.", ".h..h.", ".h..h.", ".hhhh.", "......"}));
  TBitmap Open(6, 6);
  DrawPolyline24(Open, Pts({{1, 1}, {4, 1}, {4, 4}}), clBlack, false, false, 100, Whole);
  // In the open path, row 4 stays empty: neither a closing segment nor the final point (4,4) is
  // drawn.
  EXPECT_EQ(MapOf(Open, Plain)[4], "......");
}

TEST(Polygon24Helpers, BoundsCentroidAndClamp) {
  // An empty list gives the inverted sentinel box, with left above right, so any real point
  // shrinks it.
  EXPECT_EQ(FloatPointsBounds({}), (TFloatRect{9999999, 9999999, -9999999, -9999999}));
  EXPECT_EQ(FloatPointsBounds(Pts({{3, -1}, {-2, 5}, {1, 1}})), (TFloatRect{-2, -1, 3, 5}));
  // The empty middle sub-path adds nothing to the bounds.
  EXPECT_EQ(PolyPointsBounds({Pts({{3, -1}}), {}, Pts({{-2, 5}})}), (TFloatRect{-2, -1, 3, 5}));
  EXPECT_EQ(PointsCentroid({}), (TFloatPoint{0, 0}));
  // The mean of the vertices: (0 + 4 + 2) / 3 = 2 on each axis.
  EXPECT_EQ(PointsCentroid(Pts({{0, 0}, {4, 2}, {2, 4}})), (TFloatPoint{2, 2}));
  // The limits may come in either order: a range from 10 to 0 clamps -1 to 0, and one from 0 to 10
  // clamps 11 to 10.
  EXPECT_EQ(ClampBetween(5, 10, 0), 5);
  EXPECT_EQ(ClampBetween(-1, 10, 0), 0);
  EXPECT_EQ(ClampBetween(11, 0, 10), 10);
}

// ---- Shape builders -------------------------------------------------------------------

TEST(Polygon24Shapes, EllipseHasAnEvenNumberOfPointsFromItsRightEnd) {
  TPolygon24 P;
  P.EllipseF(0, 0, 20, 10);
  ASSERT_EQ(P.Points().size(), 1u);
  const TFloatPointArray& E = P.Points()[0];
  // m = Round(10 + 4) = 14 points, none thinned out on this size.
  ASSERT_EQ(E.size(), 14u);
  // The first point is the right end of the box 0,0-20,10: centre x 10 plus radius 10, at centre y
  // 5.
  EXPECT_EQ(E[0], (TFloatPoint{20, 5}));
  for (size_t D = 1; D < E.size(); ++D) {
    const double A = 2 * Pi * double(D) / 14;
    EXPECT_NEAR(E[D].X, 10 + 10 * std::cos(A), 1e-9);
    EXPECT_NEAR(E[D].Y, 5 - 5 * std::sin(A), 1e-9); // anticlockwise on screen
  }
  // An odd m is made even: a = b = 5 gives Round(9) = 9, made 10.
  TPolygon24 Q;
  Q.EllipseF(0, 0, 10, 10);
  EXPECT_EQ(Q.Points()[0].size(), 10u);
}

TEST(Polygon24Shapes, SmallShapesBecomeRectangles) {
  TPolygon24 P;
  P.Circle(5, 5, 1);
  // A radius of 1 gives the bounding square 4,4-6,6 instead of curve points.
  EXPECT_EQ(P.Points()[0], Pts({{4, 4}, {6, 4}, {6, 6}, {4, 6}}));
  P.EllipseF(0, 0, 2, 30);
  // The ellipse goes into a new second sub-path, because the first already holds points.
  ASSERT_EQ(P.Points().size(), 2u);
  EXPECT_EQ(P.Points()[1], Pts({{0, 0}, {2, 0}, {2, 30}, {0, 30}}));
  TPolygon24 R;
  R.Rectangle(Rect(1, 2, 5, 7));
  // Right and bottom are exclusive here: the corners become 4 and 6, one below 5 and 7.
  EXPECT_EQ(R.Points()[0], Pts({{1, 2}, {4, 2}, {4, 6}, {1, 6}}));
}

TEST(Polygon24Shapes, ArcsAppendToTheCurrentPath) {
  TPolygon24 P;
  P.Add(1, 1);
  P.Arc(10, 10, 0.5, 0, Pi);
  // A radius of 0.5 adds only the centre after the existing point.
  EXPECT_EQ(P.Points()[0], Pts({{1, 1}, {10, 10}}));
  // Equal angles: the start point only, the end point not added twice.
  TPolygon24 Q;
  Q.Arc(10, 10, 5, 1, 1);
  EXPECT_EQ(Q.Points()[0].size(), 1u);
  // Radius 6 over 3 radians: N = 10, c = Trunc(4.77) = 4; the start,
  // points 1..3, the end.
  TPolygon24 H;
  H.Arc(0, 0, 6, 0, 3);
  const TFloatPointArray& A = H.Points()[0];
  ASSERT_EQ(A.size(), 5u);
  EXPECT_EQ(A[0], (TFloatPoint{6, 0}));
  EXPECT_NEAR(A[4].X, 6 * std::cos(3.0), 1e-9);
  EXPECT_NEAR(A[4].Y, -6 * std::sin(3.0), 1e-9);
  EXPECT_NEAR(A[2].X, 6 * std::cos(2 * 2 * Pi / 10), 1e-9);
  EXPECT_NEAR(A[2].Y, -6 * std::sin(2 * 2 * Pi / 10), 1e-9);
}

TEST(Polygon24Shapes, RoundRectCornerRadiusFromTheDivisor) {
  TPolygon24 P;
  P.RoundRectF(0, 0, 7, 100); // r = Round(1.75) = 2: four arcs of two points
  ASSERT_EQ(P.Points()[0].size(), 8u);
  EXPECT_NEAR(P.Points()[0][0].X, 2, 1e-9);
  EXPECT_NEAR(P.Points()[0][0].Y, 0, 1e-9);
  EXPECT_NEAR(P.Points()[0][1].X, 0, 1e-9);
  EXPECT_NEAR(P.Points()[0][1].Y, 2, 1e-9);
  TPolygon24 Q;
  Q.RoundRectF(0, 0, 5, 100); // r = Round(1.25) = 1: a plain rectangle
  EXPECT_EQ(Q.Points()[0], Pts({{0, 0}, {5, 0}, {5, 100}, {0, 100}}));
  // The divisor is global, so it is saved here and restored at the end of the test.
  const int Saved = PolyRoundRectDivisor;
  PolyRoundRectDivisor = 2; // r = Round(2.5) = 2
  TPolygon24 D;
  D.RoundRect(Rect(0, 0, 6, 100));
  EXPECT_EQ(D.Points()[0].size(), 8u);
  // A zero divisor is treated as 1, so a 20x20 box gets curved corners with more than four points.
  PolyRoundRectDivisor = 0; // counts as 1, never divides by zero
  TPolygon24 Z;
  Z.RoundRectF(0, 0, 20, 20);
  EXPECT_GT(Z.Points()[0].size(), 4u);
  PolyRoundRectDivisor = Saved;
}

TEST(Polygon24Shapes, BezierNeedsAStartAndGroupsOfThree) {
  TPolygon24 P;
  // Five control points do not form a start plus whole groups of three, so nothing is added.
  P.AddBezier(Pts({{0, 0}, {8, 0}, {16, 0}, {24, 0}, {30, 0}}));
  EXPECT_TRUE(P.Points()[0].empty());
  // Legs of 8, 8 and 8: 24 div 8 = 3 steps after the start.
  P.AddBezier(Pts({{0, 0}, {8, 0}, {16, 0}, {24, 0}}));
  ASSERT_EQ(P.Points()[0].size(), 4u);
  for (int I = 0; I < 4; ++I) {
    EXPECT_NEAR(P.Points()[0][I].X, 8 * I, 1e-9);
    EXPECT_EQ(P.Points()[0][I].Y, 0);
  }
  // Two groups; a curve: the points follow the formula.
  TPolygon24 Q;
  const TFloatPointArray C = Pts({{0, 0}, {0, 40}, {40, 40}, {40, 0}, {40, -20}, {60, -20}, {60, 0}});
  Q.AddBezier(C);
  const TFloatPointArray& B = Q.Points()[0];
  // (40 + 40 + 40) div 8 = 15 steps, then (20 + 20 + 20) div 8 = 7.
  ASSERT_EQ(B.size(), 1u + 15 + 7);
  // B[9] is step 9 of 15, so t is 0.6: X = 3 * 0.4 * 0.36 * 40 + 0.216 * 40, and the control-point
  // terms at x 0 drop out.
  const TFloatPoint Mid = BezierPoint(C[0], C[1], C[2], C[3], 0.6);
  EXPECT_NEAR(Mid.X, 3 * 0.36 * 0.4 * 40 + 0.216 * 40, 1e-9);
  EXPECT_EQ(B[9], Mid);
  EXPECT_EQ(B.back(), (TFloatPoint{60, 0}));
  // The points are rounded before measuring: (0,1) to (3,5) is 3 across and 4 down, a distance of
  // 5. Unrounded, it would be 5.66.
  EXPECT_EQ(RoundedPointDistance({0.4, 0.6}, {3.4, 5.4}), 5);
}

TEST(Polygon24Shapes, ThinningDropsPointsCloserThanTheMinimum) {
  const double Saved = PolyMinPointDistance;
  // The global is raised from its saved value for this test and restored afterwards.
  PolyMinPointDistance = 5;
  TPolygon24 P;
  P.EllipseF(0, 0, 20, 10);
  const TFloatPointArray& E = P.Points()[0];
  EXPECT_LT(E.size(), 14u);
  for (size_t I = 1; I < E.size(); ++I)
    EXPECT_TRUE(std::abs(E[I].X - E[I - 1].X) >= 5 || std::abs(E[I].Y - E[I - 1].Y) >= 5);
  PolyMinPointDistance = Saved;
}
