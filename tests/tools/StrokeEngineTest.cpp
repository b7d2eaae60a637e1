/*
 * Checks the engine behind freehand strokes: the pressure, step and repeat-timer tables, the pixel
 * walk between two points, stamping with a step and a fading pressure, the axis lock, the dirty
 * rectangle and painting kept inside a selection mask. TStrokeState holds the stroke's shared
 * state. Start begins a stroke, WalkSegment visits each pixel, BrushLineStep decides whether to
 * stamp it, and AddStrokePoint records the end of each segment. Most tests paint a one-pixel stamp
 * on a white bitmap and read back which pixels turned dark.
 */
#include "tools/StrokeEngine.h"

#include "support/ImageCompare.h"
#include "support/Pixels.h"
#include "raster/ColorFill.h"
#include "tools/FiltresOutils24.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StrokeEngineTest, PressureStepAndTimerTables) {
  for (auto [Position, Percent] : {std::pair{0, 100}, {1, 3}, {4, 10}, {9, 70}, {10, 100}})
    EXPECT_EQ(TrackBarPressure(Position), Percent) << Position;
  // Halves go to the even neighbour: 2.5 -> 2, 1.5 -> 2.
  for (auto [Size, Position, Step] : {std::tuple{10, 1, 2}, {2, 5, 2}, {7, 1, 2}, {10, 0, 0}, {12, 10, 25}})
    EXPECT_EQ(BrushStep(Size, Position), Step) << Size << "," << Position;
  // The last two intervals are equal.
  const std::vector<int> Intervals{537, 333, 177, 88, 37, 37};
  for (int I = 0; I < int(Intervals.size()); ++I) EXPECT_EQ(RepeatTimerInterval(I), Intervals[I]);
}

TEST(StrokeEngineTest, SegmentWalkEndsOnItsEndPoint) {
  std::vector<TPoint> Points;
  // From (0, 0) to (3, 1) the walk takes one pixel per step along x, four in all, with both ends
  // included.
  WalkSegment({0, 0}, {3, 1}, [&Points](int X, int Y) { Points.push_back({X, Y}); });
  ASSERT_EQ(Points.size(), 4u);
  EXPECT_EQ(Points.front(), (TPoint{0, 0}));
  EXPECT_EQ(Points.back(), (TPoint{3, 1}));
  Points.clear();
  // A zero-length segment still visits its single point.
  WalkSegment({5, 5}, {5, 5}, [&Points](int X, int Y) { Points.push_back({X, Y}); });
  EXPECT_EQ(Points, (std::vector<TPoint>{{5, 5}}));
}

// A one-pixel black stamp, so that each stamp paints exactly its point.
struct DotStroke : ::testing::Test {
  TBitmap Target{40, 20, pf24bit, clWhite};
  TStrokeState S;
  void SetUp() override {
    S.StrokeStamp.SetPixelFormat(pf24bit);
    S.StrokeStamp.SetSize(1, 1);
    SetPx(S.StrokeStamp, 0, 0, Grey(0));
    S.StrokeTarget = &Target;
    S.StrokeClip = {0, 0, 40, 20};
    S.StrokeColor = clBlack;
  }
  // The x of every black pixel of row Y.
  std::vector<int> Painted(int Y) const {
    std::vector<int> Xs;
    for (int X = 0; X < Target.Width(); ++X)
      if (Px(Target, X, Y) != Grey(255)) Xs.push_back(X);
    return Xs;
  }
  // Offers each walked pixel, the start included, to BrushLineStep, then records To so the next
  // segment continues from it.
  void Drag(TPoint From, TPoint To) {
    WalkSegment(From, To, [this](int X, int Y) { BrushLineStep(S, X, Y); });
    S.AddStrokePoint(To);
  }
};

TEST_F(DotStroke, StepZeroStampsEveryPointAndTheSegmentStartTwice) {
  S.Start({2, 5});
  ApplyBrushStamp(S, 2, 5);
  Drag({2, 5}, {6, 5});
  Drag({6, 5}, {8, 5});
  EXPECT_EQ(Painted(5), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  // 5 + 3 points walked: the starts (2 and 6) counted again.
  EXPECT_EQ(S.StampCount, 8);
}

TEST_F(DotStroke, StepFourStampsEveryFifthPixelDiagonalToo) {
  S.StrokeStep = 4;
  S.Start({1, 1});
  ApplyBrushStamp(S, 1, 1);
  Drag({1, 1}, {15, 1});
  // The press stamp paints x 1, and the walk paints only every fifth point after it, 6 and 11.
  EXPECT_EQ(Painted(1), (std::vector<int>{1, 6, 11}));
  S.Start({1, 3});
  // There is no press stamp here, so the start stays white and the fifth steps land on (6, 8) and
  // (11, 13).
  Drag({1, 3}, {12, 14});
  for (int Y = 3; Y <= 14; ++Y)
    EXPECT_EQ(Painted(Y), Y == 8 || Y == 13 ? std::vector<int>{Y - 2} : std::vector<int>{}) << Y;
}

TEST_F(DotStroke, FadeLowersThePressureEveryThirdStamp) {
  S.StrokePressure = 100;
  S.FadeStep = 5;
  S.Start({0, 0});
  ApplyBrushStamp(S, 0, 0); // the press stamp does not count
  std::vector<int> Seen;
  for (int X = 1; X <= 7; ++X) {
    Seen.push_back(S.StrokePressure);
    BrushLineStep(S, X, 0);
  }
  // Pressure drops by FadeStep after every third counted stamp.
  EXPECT_EQ(Seen, (std::vector<int>{100, 100, 100, 95, 95, 95, 90}));
}

TEST(StrokeStateTest, AxisLockIsDecidedByTheFirstMove) {
  TStrokeState S;
  S.Start({10, 10});
  TPoint P{13, 12};
  S.LockAxis(P); // |3| >= |2|: horizontal
  EXPECT_EQ(P, (TPoint{13, 10}));
  S.AddStrokePoint(P);
  TPoint Q{13, 40};
  S.LockAxis(Q);
  EXPECT_EQ(Q, (TPoint{13, 10})) << "the decision holds for the stroke";
  TStrokeState T;
  T.Start({0, 0});
  TPoint V{2, 5};
  T.LockAxis(V);
  // Here |2| < |5|, so the lock is vertical and x keeps the start's 0.
  EXPECT_EQ(V, (TPoint{0, 5}));
  TPoint Tie{4, 4};
  TStrokeState U;
  U.Start({0, 0});
  U.LockAxis(Tie);
  EXPECT_EQ(Tie, (TPoint{4, 0})) << "a tie is horizontal";
}

TEST(StrokeStateTest, DirtyRectKeepsPointsOnItsEdgesAndIsCutToTheClip) {
  TStrokeState S;
  S.StrokeClip = {0, 0, 30, 30};
  S.Start({5, 6});
  S.AddStrokePoint({2, 9});
  // The rectangle is the plain extent of the points, with right and bottom at the largest
  // coordinates: x 2..5 and y 6..9.
  EXPECT_EQ(S.DirtyRect, (TRect{2, 6, 5, 9}));
  // Growing by 3 and 4 gives {-1, 2, 8, 13}, and the left edge is then cut to the clip's 0.
  EXPECT_EQ(S.FinalRect(3, 4), (TRect{0, 2, 8, 13}));
}

TEST(StrokeStateTest, PixelsOutsideTheShapeComeBackAndTheEdgeIsSoftenedOnRelease) {
  TBitmap Target(20, 20, pf24bit, clWhite), Snapshot(20, 20, pf24bit, clWhite);
  TStrokeState S;
  S.StrokeTarget = &Target;
  S.StrokeSnapshot = &Snapshot;
  S.SelMask = std::make_unique<TBitmap>(20, 20, pf24bit, clBlack);
  for (int Y = 5; Y < 15; ++Y)
    for (int X = 5; X < 15; ++X) SetPx(*S.SelMask, X, Y, Grey(255));
  FillColor24(Target, clBlack, 100, {0, 0, 20, 20}); // the whole layer painted
  // Where the mask is black, the snapshot's white comes back, and inside the white square the
  // paint stays.
  S.RestoreOutsideSelection({0, 0, 20, 20});
  EXPECT_EQ(Px(Target, 4, 10), Grey(255));
  EXPECT_EQ(Px(Target, 5, 10), Grey(0));
  EXPECT_EQ(Px(Target, 14, 14), Grey(0));
  // Released: the edge grows one pixel and gets a ramp.
  FillColor24(Target, clBlack, 100, {0, 0, 20, 20});
  S.Start({0, 0});
  S.AddStrokePoint({19, 19});
  // The stroke spans the whole target, so the returned rectangle is not empty and the mask is
  // freed.
  const TRect R = S.EndSelectionClip(true);
  EXPECT_FALSE(R.IsEmpty());
  EXPECT_FALSE(S.SelMask);
  EXPECT_EQ(Px(Target, 10, 10), Grey(0));
  EXPECT_EQ(Px(Target, 0, 10), Grey(255));
  // The shape loses its outer pixel and the next one is half painted.
  EXPECT_EQ(Px(Target, 5, 10), Grey(255));
  const int Edge = Px(Target, 6, 10).Red;
  EXPECT_GT(Edge, 0);
  EXPECT_LT(Edge, 255) << "the edge pixel is between";
}

TEST(StrokeStateTest, BrushStampPaintsColourThroughTheStampWithTheRadiusOffset) {
  TBitmap Target(20, 20, pf24bit, clWhite);
  TStrokeState S;
  MakeBrushStamp24(S.StrokeStamp, 0, 2); // a 5 x 5 black square
  S.RadiusX = S.RadiusY = 2;
  S.StrokeTarget = &Target;
  S.StrokeClip = {0, 0, 12, 20};
  // TColor keeps red in its low byte, so 0x0000FF paints Rgb(255, 0, 0).
  S.StrokeColor = 0x0000FF;
  S.StrokePressure = 100;
  // The radius offset places the 5 x 5 stamp on x 8..12 and y 2..6, and the clip stops before x
  // 12.
  ApplyBrushStamp(S, 10, 4);
  EXPECT_EQ(Px(Target, 8, 2), Rgb(255, 0, 0));
  EXPECT_EQ(Px(Target, 11, 6), Rgb(255, 0, 0));
  EXPECT_EQ(Px(Target, 12, 4), Grey(255)) << "outside the clip";
  EXPECT_EQ(Px(Target, 7, 4), Grey(255));
  EXPECT_EQ(Px(Target, 10, 7), Grey(255));
}

} // namespace
