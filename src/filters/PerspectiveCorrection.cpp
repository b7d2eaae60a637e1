/*
 * Turns four guide lines on a thumbnail into a corner quadrilateral and builds an inverted
 * projective transformation that straightens it. It scales that transformation to the full image,
 * rejects one whose preparation would move the corners or leave no area, and draws the corrected
 * image cropped to the transformed bounds. The corners from PerspectiveCorners feed
 * SetStraighteningTransform, ScalePerspective enlarges the result, and PerspectiveUsable tests it
 * before CorrectPerspective draws.
 */
#include "filters/PerspectiveCorrection.h"

#include "platform/Rounding.h"
#include "raster/ColorFill.h"
#include "raster/FoncUtils.h"
#include "raster/ImgUtils.h"
#include "raster/TransformFunc.h"

#include <algorithm>

int LimitGuideCursor(int Index, int Position, int Max) {
  // With Max 200, k is 74: cursor 0 stays at or below 74, and any other index stays at or above
  // 126.
  const int K = Max * 37 / 100;
  return Index == 0 ? std::min(Position, K) : std::max(Position, Max - K);
}

bool PerspectiveCorners(const TPerspectiveGuides& G, int W, int H, TRectVertices& Corners) {
  struct TLine {
    double X1, Y1, X2, Y2;
  };
  const TLine Horz1{0, double(G.L0), W - 1.0, double(G.R0)}, Horz2{0, double(G.L1), W - 1.0, double(G.R1)};
  const TLine Vert1{double(G.T0), 0, double(G.B0), H - 1.0}, Vert2{double(G.T1), 0, double(G.B1), H - 1.0};
  // The pair order fixes the corners clockwise from top-left, the same order IsWholeQuad compares
  // against.
  const std::pair<TLine, TLine> Pairs[4] = {{Horz1, Vert1}, {Horz1, Vert2}, {Horz2, Vert2}, {Horz2, Vert1}};
  TRectVertices P;
  for (int I = 0; I < 4; ++I) {
    const auto& [A, B] = Pairs[I];
    double X, Y;
    if (!LineIntersection(A.X1, A.Y1, A.X2, A.Y2, B.X1, B.Y1, B.X2, B.Y2, X, Y)) return false;
    P[I] = {Round(X), Round(Y)};
  }
  // Corners is written only once all four crossings exist.
  Corners = P;
  return true;
}

bool IsWholeQuad(const TRectVertices& C, int W, int H) {
  const TRectVertices Whole{TPoint{0, 0}, TPoint{W - 1, 0}, TPoint{W - 1, H - 1}, TPoint{0, H - 1}};
  for (int I = 0; I < 4; ++I)
    if (!PointsEqual(C[I], Whole[I])) return false;
  return true;
}

TPerspectiveCorner PerspectiveCornerAt(int X, int Y, int W, int H) {
  // For 100 x 60, a is 30, so (80, 10) is top-right because 80 > 70. A point on a boundary, such
  // as X = 30, falls to None.
  const int A = std::min(W / 2, H / 2);
  if (X < A && Y < A) return TPerspectiveCorner::TopLeft;
  if (X > W - A && Y < A) return TPerspectiveCorner::TopRight;
  if (X > W - A && Y > H - A) return TPerspectiveCorner::BottomRight;
  if (X < A && Y > H - A) return TPerspectiveCorner::BottomLeft;
  return TPerspectiveCorner::None;
}

void SetStraighteningTransform(TProjectiveTransformation& T, const TRectVertices& C) {
  T.SetP0(C[0]);
  T.SetP1(C[1]);
  T.SetP2(C[2]);
  T.SetP3(C[3]);
  T.SetFlagInvert(true);
  // The source rectangle is taken from GetBounds only after the four corners are in place.
  T.SetSrcRect(T.GetBounds());
}

void ScalePerspective(TProjectiveTransformation& T, double Ratio, int BW, int BH) {
  const auto Low = [Ratio](int V) { return Trunc(V * Ratio); };
  // With Ratio 4, a right coordinate of 49 becomes Ceil(50 x 4) = 200, the far edge of pixel 49
  // scaled, while a left coordinate of 10 becomes 40.
  const auto HighX = [Ratio, BW](int V) { return std::min(Ceil((V + 1) * Ratio), BW); };
  const auto HighY = [Ratio, BH](int V) { return std::min(Ceil((V + 1) * Ratio), BH); };
  const TPoint P0 = T.P0(), P1 = T.P1(), P2 = T.P2(), P3 = T.P3();
  T.SetP0({Low(P0.X), Low(P0.Y)});
  T.SetP1({HighX(P1.X), Low(P1.Y)});
  T.SetP2({HighX(P2.X), HighY(P2.Y)});
  T.SetP3({Low(P3.X), HighY(P3.Y)});
  const TRect S = T.SrcRect();
  T.SetSrcRect({Low(S.Left), Low(S.Top), HighX(S.Right), HighY(S.Bottom)});
}

bool PerspectiveUsable(TProjectiveTransformation& T) {
  const TRectVertices Asked{T.P0(), T.P1(), T.P2(), T.P3()};
  // Corners on one another pass the convexity test but squash a side.
  for (int I = 0; I < 4; ++I)
    for (int J = I + 1; J < 4; ++J)
      if (PointsEqual(Asked[I], Asked[J])) return false;
  // Prepare alters T, which is why it is taken by non-const reference. Corners that differ
  // afterwards mean the quadrilateral was replaced.
  T.Prepare();
  const TRectVertices Taken{T.P0(), T.P1(), T.P2(), T.P3()};
  for (int I = 0; I < 4; ++I)
    if (!PointsEqual(Asked[I], Taken[I])) return false;
  const TRect B = T.GetBounds();
  const TRect S = T.SrcRect();
  return !B.IsEmpty() && !S.IsEmpty();
}

TRect CorrectPerspective(TBitmap& Result, const TBitmap& Original, TProjectiveTransformation& T) {
  const TRect Whole{0, 0, Original.Width(), Original.Height()};
  const TRect K = IntersectRect(T.GetBounds(), Whole);
  // No part of the transformed picture lands on the image, so Result becomes a copy and the whole
  // rectangle is returned.
  if (K.IsEmpty()) {
    Result.Assign(Original);
    return Whole;
  }
  // Only K is kept: what lies outside it need not be the original's.
  NewBitmap24(Result, Whole.Right, Whole.Bottom, clWhite);
  DrawTransformed(Original, Result, T, amBicubic, clWhite);
  if (K != Whole) CropBitmap(Result, K);
  return K;
}
