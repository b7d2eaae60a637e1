/*
 * Tests TPolygon24's offsetting (Grow) and outline building, the thick-line and arrow routines,
 * and the one-pixel anti-aliased outline routines. Most tests build a polygon with AddPoints,
 * NewLine and SetClosed, derive a new polygon with Grow or Outline, then either compare its points
 * or render into a fresh bitmap and read pixels through MapOf and CountChanged. The shared helpers
 * come from polygon_test. ExpectAlongCurve and EllipseCurve are local: they compare the changed
 * pixels with a sampled curve in both directions, so a stray pixel and a gap in the drawing both
 * fail.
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

// ---- Offsetting and outlines ---------------------------------------------------------------

TEST(Polygon24Grow, ZeroDeltaCopiesExactly) {
  TPolygon24 P;
  P.SetFillMode(pfWinding);
  P.SetClipRect(Rect(1, 2, 3, 4));
  P.AddPoints(Pts({{0, 0}, {10, 0}, {3, 7}}));
  P.NewLine();
  P.Add(5, 5);
  // A zero delta copies the points and the fill mode, but the clip rectangle is not carried over:
  // it comes back as WholeBitmapRect although P was clipped to (1, 2, 3, 4).
  const auto G = P.Grow(0, 0.5);
  EXPECT_EQ(G->Points(), P.Points());
  EXPECT_EQ(G->FillMode(), pfWinding);
  EXPECT_EQ(G->ClipRect(), WholeBitmapRect);
}

TEST(Polygon24Grow, SquareCornersBevelOrMitreBySharpness) {
  TPolygon24 P;
  P.AddPoints(Pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}})); // clockwise on screen
  // With sharpness 0 every corner is bevelled: each right-angle corner becomes two points, each
  // pushed 2 along one adjacent edge's normal, so 4 corners give 8 points.
  const auto Bevel = P.Grow(2, 0);
  ASSERT_EQ(Bevel->Points().size(), 1u);
  EXPECT_EQ(Bevel->Points()[0], Pts({{-2, 0}, {0, -2}, {10, -2}, {12, 0}, {12, 10}, {10, 12}, {0, 12}, {-2, 10}}));
  // At 0.5 the right angles are mitred instead, so each corner moves diagonally by 2 on both axes,
  // e.g. (0, 0) to (-2, -2).
  const auto Mitre = P.Grow(2, 0.5);
  EXPECT_EQ(Mitre->Points()[0], Pts({{-2, -2}, {12, -2}, {12, 12}, {-2, 12}}));
  // Normals are per edge. Screen y grows downward, so for this order the top edge (0,0)-(10,0) has
  // the outward normal (0, -1).
  EXPECT_EQ(P.Normals()[0], Pts({{0, -1}, {1, 0}, {0, 1}, {-1, 0}}));
}

TEST(Polygon24Grow, OpenPathEndsTakeTheirEdgeNormal) {
  TPolygon24 P;
  P.SetClosed(false);
  P.AddPoints(Pts({{0, 0}, {10, 0}, {10, 10}}));
  // On an open path the first point moves only along its edge's normal (0, -1) and the last only
  // along (1, 0), so (10, 10) becomes (11, 10). The one inner corner is mitred to (11, -1).
  const auto G = P.Grow(1, 0.5);
  EXPECT_EQ(G->Points()[0], Pts({{0, -1}, {11, -1}, {11, 10}}));
}

TEST(Polygon24Grow, ZeroLengthEdgesAndReversalsStayFinite) {
  // Each path has a zero-length edge, a doubled-back edge, or both: a repeated first point, a
  // repeated middle point, one point three times, and an out-and-back path.
  const std::vector<TFloatPointArray> Paths{Pts({{0, 0}, {0, 0}, {10, 0}, {10, 10}}),
                                            Pts({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}),
                                            Pts({{3, 3}, {3, 3}, {3, 3}}), Pts({{0, 0}, {10, 0}, {0, 0}})};
  for (bool Closed : {false, true})
    for (const TFloatPointArray& Path : Paths)
      for (double Delta : {2.0, -2.0}) {
        TPolygon24 P;
        P.SetClosed(Closed);
        P.AddPoints(Path);
        // Both derivations are checked for every path, for both closedness values and for both
        // signs of delta.
        for (const auto& G : {P.Grow(Delta, 0.9), P.Outline(5)})
          for (const TFloatPointArray& Sub : G->Points())
            for (const TFloatPoint& Q : Sub) {
              ASSERT_TRUE(std::isfinite(Q.X) && std::isfinite(Q.Y));
              // No spike: every offset point stays near the path.
              ASSERT_LE(std::abs(Q.X - 5), 13);
              ASSERT_LE(std::abs(Q.Y - 5), 13);
            }
      }
}

TEST(Polygon24Grow, SourceWithoutUsablePathsGivesNoSubPath) {
  TPolygon24 P;
  // A single point forms no edge, so Grow yields no sub-path, and drawing that empty result
  // changes no pixel.
  P.Add(4, 4);
  const auto G = P.Grow(3, 0);
  EXPECT_TRUE(G->Points().empty());
  TBitmap B(10, 10);
  G->Draw(B, clBlack, clBlack);
  EXPECT_EQ(CountChanged(B), 0);
}

TEST(Polygon24Outline, ThinOutlineIsThePathAndItsReverse) {
  TPolygon24 P;
  P.SetEdgeAlpha(30);
  P.SetClipRect(Rect(0, 0, 9, 9));
  P.AddPoints(Pts({{1, 1}, {5, 1}, {5, 5}}));
  // Outline(1) of a closed path gives the path and its reversal as two sub-paths. It takes the
  // source's edge alpha as its fill alpha and, unlike Grow, keeps its clip rectangle.
  const auto Closed = P.Outline(1);
  EXPECT_EQ(Closed->Points(), (TPolyPoints{Pts({{1, 1}, {5, 1}, {5, 5}}), Pts({{5, 5}, {5, 1}, {1, 1}})}));
  EXPECT_EQ(Closed->FillAlpha(), 30);
  EXPECT_EQ(Closed->ClipRect(), Rect(0, 0, 9, 9));
  P.SetClosed(false);
  // For an open path, width 0 gives one sub-path that runs out and back, with the end point (5, 5)
  // appearing twice.
  const auto Open = P.Outline(0);
  EXPECT_EQ(Open->Points(), (TPolyPoints{Pts({{1, 1}, {5, 1}, {5, 5}, {5, 5}, {5, 1}, {1, 1}})}));
}

TEST(Polygon24Outline, WideOutlineFillsARing) {
  TPolygon24 P;
  P.SetAntialiased(false);
  P.AddPoints(Pts({{5, 5}, {25, 5}, {25, 25}, {5, 25}}));
  // Width 4 gives an outer and an inner boundary; filling them with the winding rule makes only
  // the band between them inside.
  const auto O = P.Outline(4);
  EXPECT_EQ(O->FillMode(), pfWinding);
  ASSERT_EQ(O->Points().size(), 2u);
  TBitmap B(31, 31);
  O->Fill(B, clBlack);
  const std::vector<std::string> M = MapOf(B, Plain);
  // Two pixels either side of the outline are inside the ring, the middle
  // and the far outside are not.
  EXPECT_EQ(M[15][15], '.');
  EXPECT_EQ(M[15][0], '.');
  // The left edge lies at x = 5. Columns 4, 5 and 6 fall in the band, while column 9 is already in
  // the hole.
  EXPECT_EQ(M[15][5], '#');
  EXPECT_EQ(M[15][4], '#');
  EXPECT_EQ(M[15][6], '#');
  EXPECT_EQ(M[15][9], '.');
  // The top and bottom rows of the ring are its edges' (left to them
  // without anti-aliasing).
  EXPECT_EQ(M[4][15], '#');
  EXPECT_EQ(M[26][15], '#');
  EXPECT_EQ(M[2][15], '.');
  EXPECT_EQ(M[28][15], '.');
}

// ---- Thick lines and arrows ------------------------------------------------------------------

TEST(Polygon24Thick, ThickLineIsTheBrushWideRectangle) {
  TBitmap B(14, 10);
  // A width-3 horizontal line from x 2 to 10 on row 5 fills rows 4 to 6 and columns 1 to 11, so
  // the rectangle also reaches past each end.
  DrawThickLine24(B, 2, 5, 10, 5, clBlack, clBlack, 3, false, Whole);
  EXPECT_EQ(MapOf(B, Plain),
            (std::vector<std::string>{"..............", "..............", "..............", "..............",
                                      ".###########..", ".###########..", ".###########..", "..............",
                                      "..............", ".............."}));
  TBitmap One(14, 10);
  // At width 1 only the centre row is drawn, spanning the endpoints 2 to 10 and nothing past them.
  DrawThickLine24(One, 2, 5, 10, 5, clRed, clBlack, 1, false, Whole);
  EXPECT_EQ(MapOf(One, Plain)[5], "..#########...");
  TBitmap None(14, 10);
  // Width 0 draws nothing, even with anti-aliasing.
  DrawThickLine24(None, 2, 5, 10, 5, clBlack, clBlack, 0, true, Whole);
  EXPECT_EQ(CountChanged(None), 0);
}

TEST(Polygon24Thick, WidthTwoIsAllOutlineColour) {
  for (bool Antialiased : {false, true}) {
    TBitmap B(20, 20);
    // clRed has Blue 0 and clBlue has Red 0. A pixel with Blue above Red would therefore hold some
    // of the fill colour, which the loop rules out.
    DrawThickLine24(B, 3, 4, 15, 13, clRed, clBlue, 2, Antialiased, Whole);
    int Changed = 0;
    for (int Y = 0; Y < 20; ++Y)
      for (int X = 0; X < 20; ++X) {
        const TRGB P = RowOf(B, Y)[X];
        ASSERT_LE(P.Blue, P.Red) << X << ", " << Y; // no blue mixed in
        Changed += P.Blue != 255;
      }
    EXPECT_GT(Changed, 12);
  }
}

TEST(Polygon24Thick, DiagonalThickLineFollowsItsDirection) {
  // Width 5 from (10, 10) to (30, 30): the centre line and the band around it
  // are drawn, a point 5 pixels off the line is not.
  TBitmap B(40, 40);
  // (21, 19) and (19, 21) lie 1.4 pixels off the diagonal, within the half-width 2.5. (24, 16)
  // lies |24 - 16| / sqrt 2 = 5.7 off, outside it.
  DrawThickLine24(B, 10, 10, 30, 30, clBlack, clBlack, 5, true, Whole);
  const auto Level = [&](int X, int Y) { return RowOf(B, Y)[X].Blue; };
  EXPECT_EQ(Level(20, 20), 0);
  EXPECT_EQ(Level(21, 19), 0);
  EXPECT_EQ(Level(19, 21), 0);
  EXPECT_EQ(Level(24, 16), 255);
  EXPECT_EQ(Level(16, 24), 255);
  EXPECT_EQ(Level(5, 5), 255);
  EXPECT_EQ(Level(35, 35), 255);
}

TEST(Polygon24Arrow, OneHeadOnAWideLine) {
  TBitmap B(50, 40);
  DrawArrowLineOneHead24(B, 10, 20, 40, 20, clBlack, clBlack, 3, 4, 8, false, Whole);
  const auto Black = [&](int X, int Y) { return RowOf(B, Y)[X].Blue == 0; };
  EXPECT_TRUE(Black(41, 20)); // tip: L + h beyond the start
  EXPECT_FALSE(Black(42, 20));
  // The shaft covers rows 19 to 21 only, matching width 3.
  EXPECT_TRUE(Black(20, 19));
  EXPECT_TRUE(Black(20, 21));
  EXPECT_FALSE(Black(20, 18));
  EXPECT_FALSE(Black(20, 22));
  EXPECT_TRUE(Black(33, 15)); // the head's corners, h + d off the axis
  EXPECT_TRUE(Black(33, 25));
  EXPECT_FALSE(Black(33, 14));
  EXPECT_FALSE(Black(33, 26));
  EXPECT_TRUE(Black(9, 20)); // the tail, h behind the start
  EXPECT_FALSE(Black(8, 20));
}

TEST(Polygon24Arrow, TwoHeadsOnAWideLine) {
  TBitmap B(50, 40);
  DrawArrowLineTwoHeads24(B, 10, 20, 40, 20, clBlack, clBlack, 3, 4, 8, false, Whole);
  const auto Black = [&](int X, int Y) { return RowOf(B, Y)[X].Blue == 0; };
  EXPECT_TRUE(Black(41, 20));
  EXPECT_TRUE(Black(9, 20));
  EXPECT_FALSE(Black(8, 20));
  EXPECT_TRUE(Black(17, 15));
  EXPECT_TRUE(Black(17, 25));
  EXPECT_TRUE(Black(33, 15));
  // Between the two heads the shaft stays its own width: (25, 15) is clear while (25, 19) is
  // drawn.
  EXPECT_FALSE(Black(25, 15));
  EXPECT_TRUE(Black(25, 19));
}

TEST(Polygon24Arrow, OneHeadOnAThinLine) {
  const std::map<char, int> Legend{{'.', 255}, {'#', 0}, {'g', 128}};
  TBitmap B(50, 40);
  // The fill colour grey 128 shows as 'g' in the legend: it draws the shaft and the inside of the
  // head.
  DrawArrowLineOneHead24(B, 10, 20, 40, 20, clBlack, RGB(128, 128, 128), 1, 4, 8, false, Whole);
  const std::vector<std::string> M = MapOf(B, Legend);
  // The line in the fill colour up to the head's base (32, 20), the head
  // filled and edged; (39, 20) lies on the head's upper edge.
  EXPECT_EQ(M[20].substr(8, 34), "..ggggggggggggggggggggggggggggg##.");
  EXPECT_EQ(M[20][42], '.');
  EXPECT_EQ(M[16][32], '#');
  EXPECT_EQ(M[24][32], '#');
  EXPECT_EQ(M[19][35], 'g'); // inside the head
  EXPECT_EQ(M[18][35], '#'); // on its edge
}

TEST(Polygon24Arrow, HeadLongerThanTheLineGivesThePlainLine) {
  for (int Width : {1, 4}) {
    TBitmap Plain(50, 40), One(50, 40), Two(50, 40), NoHead(50, 40);
    DrawThickLine24(Plain, 10, 20, 25, 24, clBlack, clGray, Width, true, Whole);
    // The head length 40 exceeds the line length of about 15.5, so both arrow routines fall back
    // to the plain thick line, at width 1 and at width 4.
    DrawArrowLineOneHead24(One, 10, 20, 25, 24, clBlack, clGray, Width, 4, 40, true, Whole);
    DrawArrowLineTwoHeads24(Two, 10, 20, 25, 24, clBlack, clGray, Width, 4, 40, true, Whole);
    // A head size of 0 with both heads requested also gives the plain line.
    DrawArrowLine24(NoHead, 10, 20, 25, 24, clBlack, clGray, Width, 0, 3, true, true, true, Whole);
    EXPECT_IMAGES_MATCH(One, Plain);
    EXPECT_IMAGES_MATCH(Two, Plain);
    EXPECT_IMAGES_MATCH(NoHead, Plain);
  }
}

TEST(Polygon24Arrow, FlagsChooseTheHeads) {
  const auto Draw = [](TBitmap& B, bool A1, bool A2) {
    // Both flags match the two-headed routine and neither matches the thick line. Either flag
    // alone gives the same image as the one-headed routine.
    DrawArrowLine24(B, 10, 20, 40, 22, clBlack, clGray, 5, 5, 17, A1, A2, true, Whole);
  };
  TBitmap Both(50, 40), Second(50, 40), First(50, 40), None(50, 40);
  Draw(Both, true, true);
  Draw(Second, false, true);
  Draw(First, true, false);
  Draw(None, false, false);
  TBitmap Two(50, 40), One(50, 40), Thick(50, 40);
  DrawArrowLineTwoHeads24(Two, 10, 20, 40, 22, clBlack, clGray, 5, 5, 17, true, Whole);
  DrawArrowLineOneHead24(One, 10, 20, 40, 22, clBlack, clGray, 5, 5, 17, true, Whole);
  DrawThickLine24(Thick, 10, 20, 40, 22, clBlack, clGray, 5, true, Whole);
  EXPECT_IMAGES_MATCH(Both, Two);
  EXPECT_IMAGES_MATCH(Second, One);
  EXPECT_IMAGES_MATCH(First, One);
  EXPECT_IMAGES_MATCH(None, Thick);
  // The heads must actually differ, or the matches above would prove nothing.
  EXPECT_FALSE(ImagesMatch(Two, One));
}

// ---- One-pixel outlines ---------------------------------------------------------------------

namespace {

// Every changed pixel lies within Near of a point of the curve, and every
// point of the curve has a changed pixel within Near.
void ExpectAlongCurve(const TBitmap& B, const std::vector<TFloatPoint>& Curve, double Near) {
  // The curves are drawn in black on these bitmaps, so any pixel whose Blue is not 255 counts as
  // changed.
  std::vector<TFloatPoint> Changed;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X)
      if (RowOf(B, Y)[X].Blue != 255) Changed.push_back({double(X), double(Y)});
  ASSERT_FALSE(Changed.empty());
  // This is a brute-force nearest distance. 1e9 starts above any distance possible in these small
  // bitmaps.
  const auto Distance = [](const TFloatPoint& P, const std::vector<TFloatPoint>& Set) {
    double D = 1e9;
    for (const TFloatPoint& Q : Set) D = std::min(D, std::hypot(P.X - Q.X, P.Y - Q.Y));
    return D;
  };
  for (const TFloatPoint& P : Changed) EXPECT_LE(Distance(P, Curve), Near) << P.X << ", " << P.Y;
  for (const TFloatPoint& P : Curve) EXPECT_LE(Distance(P, Changed), Near) << P.X << ", " << P.Y;
}

std::vector<TFloatPoint> EllipseCurve(double CX, double CY, double A, double B, double From, double To) {
  std::vector<TFloatPoint> Curve;
  // There are 2001 samples, both ends included, so From and To themselves are on the curve.
  for (int K = 0; K <= 2000; ++K) {
    const double T = From + (To - From) * K / 2000;
    // y is subtracted because screen y grows downward; angles from 0 to Pi / 2 therefore trace the
    // upper-right quarter.
    Curve.push_back({CX + A * std::cos(T), CY - B * std::sin(T)});
  }
  return Curve;
}

} // namespace

TEST(Polygon24Outlines, RectOutlineIsTheBorderPixels) {
  TBitmap B(8, 6);
  DrawRectOutline24(B, Rect(1, 1, 6, 5), clBlack, Whole);
  const std::vector<std::string> Expected{"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"};
  EXPECT_EQ(MapOf(B, Plain), Expected);
  // Flat ellipses, small rounded rectangles: the same outline.
  TBitmap E(8, 6), R(8, 6), F(8, 6);
  // An ellipse only two pixels tall collapses onto the same straight row as the rectangle's top
  // edge.
  DrawEllipseOutlineAA24(F, Rect(1, 1, 6, 3), clBlack, Whole);
  EXPECT_EQ(MapOf(F, Plain)[2], ".#####..");
  // A rounded rectangle this small gives exactly the plain rectangle's border.
  DrawRoundRectOutlineAA24(R, Rect(1, 1, 6, 5), clBlack, Whole);
  EXPECT_EQ(MapOf(R, Plain), Expected);
}

TEST(Polygon24Outlines, EllipseOutlineFollowsTheEllipse) {
  TBitmap B(45, 35);
  DrawEllipseOutlineAA24(B, Rect(2, 2, 42, 32), clBlack, Whole);
  // For Rect(2, 2, 42, 32) the centre is (2 + 41) / 2 = 21.5 and the semi-axis is (41 - 2) / 2 =
  // 19.5, so the curve passes through the centres of the outermost pixels.
  ExpectAlongCurve(B, EllipseCurve(21.5, 16.5, 19.5, 14.5, 0, 2 * Pi), 1.5);
}

TEST(Polygon24Outlines, ArcStaysInItsQuarter) {
  TBitmap B(40, 40);
  DrawArcAA24(B, 20, 20, 10, 0, Pi / 2, clBlack, Whole);
  ExpectAlongCurve(B, EllipseCurve(20, 20, 10, 10, 0, Pi / 2), 1.5);
}

TEST(Polygon24Outlines, RoundRectOutlineCutsItsCorners) {
  TBitmap B(40, 40);
  DrawRoundRectOutlineAA24(B, Rect(0, 0, 40, 40), clBlack, Whole);
  const auto Level = [&](int X, int Y) { return RowOf(B, Y)[X].Blue; };
  EXPECT_EQ(Level(0, 0), 255);
  EXPECT_EQ(Level(1, 1), 255);
  EXPECT_EQ(Level(39, 39), 255);
  EXPECT_EQ(Level(20, 0), 0);
  EXPECT_EQ(Level(0, 20), 0);
  EXPECT_EQ(Level(39, 20), 0);
  EXPECT_EQ(Level(20, 39), 0);
  EXPECT_EQ(Level(20, 20), 255);
  EXPECT_LT(Level(3, 3), 255); // the corner arc passes near (2.9, 2.9)
}

TEST(Polygon24Outlines, BezierOutlineJoinsItsSteps) {
  TBitmap B(30, 8);
  DrawBezierAA24(B, Pts({{0, 5}, {8, 5}, {16, 5}, {24, 5}}), clBlack, 100, Whole);
  // A straight Bezier with 100 steps covers pixels 0 to 23, which is 24 pixels: the end point at
  // 24 is not drawn.
  EXPECT_EQ(MapOf(B, Plain)[5], "########################......");
  EXPECT_EQ(CountChanged(B), 24);
  TBitmap C(30, 8);
  DrawBezierAA24(C, Pts({{0, 5}, {8, 5}, {16, 5}}), clBlack, 100, Whole);
  // Three control points draw nothing, and neither does a step count of 0.
  DrawBezierAA24(C, Pts({{0, 5}, {8, 5}, {16, 5}, {24, 5}}), clBlack, 0, Whole);
  EXPECT_EQ(CountChanged(C), 0);
}

TEST(Polygon24Outlines, OutlinesStayInsideTheClip) {
  TBitmap Start(50, 50);
  FillRandom(Start, 11);
  const TRect Clip{10, 12, 30, 33};
  TBitmap B;
  B.Assign(Start);
  DrawEllipseOutlineAA24(B, Rect(0, 0, 50, 50), clBlack, Clip);
  DrawRoundRectOutlineAA24(B, Rect(5, 5, 45, 45), clBlack, Clip);
  DrawArrowLine24(B, 0, 0, 49, 40, clBlack, clRed, 7, 6, 21, true, true, true, Clip);
  DrawDashedLineAA24(B, 0, 49, 49, 0, clBlack, 100, 1, Clip);
  DrawBezierAA24(B, Pts({{0, 0}, {60, 0}, {-10, 50}, {50, 50}}), clBlack, 100, Clip);
  // Every pixel outside Clip must keep its random starting value after all five routines have
  // drawn across it.
  ExpectUnchangedOutside(B, Start, Clip);
}

TEST(Polygon24Object, AddingItsOwnPointsRepeatsThem) {
  TPolygon24 P;
  P.AddPoints(Pts({{1, 1}, {2, 2}, {3, 3}}));
  // The argument refers to P's own first sub-path, yet each call appends the whole run, doubling
  // it: 3, 6, 12, 24, 48.
  for (int I = 0; I < 4; ++I) P.AddPoints(P.Points()[0]);
  ASSERT_EQ(P.Points()[0].size(), 48u);
  EXPECT_EQ(P.Points()[0][47], (TFloatPoint{3, 3}));
}
