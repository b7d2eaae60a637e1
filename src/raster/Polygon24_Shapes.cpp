// The shape builders of TPolygon24, its offsetting and outline, and the
// thick lines, arrows and one-pixel anti-aliased outline shapes drawn on the
// rasteriser of Polygon24.cpp.
#include "raster/Polygon24.h"

#include "platform/Rounding.h"
#include "raster/FoncUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// Steps of a generated outline are limited so that an absurd radius or
// Bezier cannot make a builder run for minutes: at this count the points of
// a circle already lie far apart only beyond any bitmap's size.
constexpr int64_t MaxShapeSteps = int64_t{1} << 22;

// Negative counts become 0, so loops running from 1 to the count do nothing; large ones stop at
// MaxShapeSteps (4194304).
int64_t LimitSteps(int64_t N) { return std::clamp<int64_t>(N, 0, MaxShapeSteps); }

// A Trunc of a Double step count, limited as above (NaN gives 0).
int64_t StepCount(double V) { return LimitSteps(Trunc(std::clamp(V, -1.0, static_cast<double>(MaxShapeSteps)))); }

// m, plus 1 when odd.
int64_t EvenUp(int64_t M) { return M % 2 != 0 ? M + 1 : M; }

// A and B are the horizontal and vertical semi-axes; Y is subtracted so angles run anticlockwise
// on screen: angle Pi/2 with centre (10, 10) and B 5 gives (10, 5), the top point, up to rounding
// of cos.
TFloatPoint CirclePoint(double CX, double CY, double A, double B, double Angle) {
  return {CX + std::cos(Angle) * A, CY - std::sin(Angle) * B};
}

// The thinning rule: far enough from the last point kept on one axis.
bool MovedEnough(const TFloatPoint& P, const TFloatPoint& Last) {
  // Either axis is enough, so a point sliding along a horizontal edge is kept once its X has moved
  // far enough. With a distance of 0, every point with finite coordinates passes.
  return std::abs(P.X - Last.X) >= PolyMinPointDistance || std::abs(P.Y - Last.Y) >= PolyMinPointDistance;
}

// A divisor below 1 counts as 1, so there is no division by zero. Example: sides 40 and 30 with
// divisor 3 give Round(30 / 3) = 10.
int RoundRectRadius(double W, double H) { return Round(std::min(W, H) / std::max(PolyRoundRectDivisor, 1)); }

// The Bezier group P[K - 3..K] walked in (sum of its legs) div 8 steps, at
// least 1: Visit gets each point after the first.
template <class F> void WalkBezierGroup(const TFloatPointArray& P, size_t K, F&& Visit) {
  // The three rounded legs are summed in 64 bits so that int lengths cannot overflow. Example:
  // legs 40, 30 and 30 give 100, so 12 steps.
  const int64_t Legs = static_cast<int64_t>(RoundedPointDistance(P[K - 3], P[K - 2])) +
                       RoundedPointDistance(P[K - 2], P[K - 1]) + RoundedPointDistance(P[K - 1], P[K]);
  // At least 1 step, so a group whose points share one pixel still reaches its end point.
  const int64_t Steps = LimitSteps(std::max<int64_t>(Legs / 8, 1));
  for (int64_t I = 1; I <= Steps; ++I)
    Visit(BezierPoint(P[K - 3], P[K - 2], P[K - 1], P[K], static_cast<double>(I) / static_cast<double>(Steps)));
}

// The geometry shared by the thick line and the arrows: the centres of the
// brush squares at both ends, the angle from the first to the second (Y up),
// their distance and the half width.
struct TThickLine {
  // C1 and C2 are the end centres; Theta, L and H are filled in by the constructor.
  TFloatPoint C1, C2;
  double Theta, L, H;

  // Only the brush size is clamped to 0..65535 for BrushRect; H below uses Width unclamped.
  TThickLine(int X1, int Y1, int X2, int Y2, int Width) {
    const uint16_t Size = static_cast<uint16_t>(std::clamp(Width, 0, 65535));
    const auto Centre = [](const TRect& R) {
      // Right and Bottom are exclusive, hence the -1. Example: Left 8, Right 13 gives centre X (8
      // + 12) / 2 = 10.
      return TFloatPoint{(R.Left + R.Right - 1) / 2.0, (R.Top + R.Bottom - 1) / 2.0};
    };
    C1 = Centre(BrushRect(X1, Y1, Size));
    C2 = Centre(BrushRect(X2, Y2, Size));
    // The Y difference is taken as C1 - C2 because Y grows downwards while angles count
    // anticlockwise. C2 straight above C1 gives atan2(positive, 0) = Pi/2.
    Theta = std::atan2(C1.Y - C2.Y, C2.X - C1.X);
    // The shapes are laid out along +X from C1, L long, then turned by Theta onto the real line.
    L = std::sqrt((C2.X - C1.X) * (C2.X - C1.X) + (C2.Y - C1.Y) * (C2.Y - C1.Y));
    H = (Width - 1) / 2.0;
  }

  // (X, Y) turned about C1 by Theta and rounded.
  TFloatPoint T(double X, double Y) const {
    const TFloatPoint P = RotateFloatPoint(X, Y, C1.X, C1.Y, Theta);
    // Rounding puts every vertex on whole pixel coordinates.
    return {static_cast<double>(Round(P.X)), static_cast<double>(Round(P.Y))};
  }

  // A polygon of the turned points drawn with the line's colours (all the
  // outline colour for Width 2).
  void DrawShape(TBitmap& Bitmap, std::initializer_list<TFloatPoint> Points, TColor OutlineColor, TColor FillColor,
                 int Width, bool Antialiased, const TRect& Clip) const {
    // The local polygon keeps the defaults (closed, even-odd, 100 %) apart from anti-aliasing and
    // clip.
    TPolygon24 Polygon;
    Polygon.SetAntialiased(Antialiased);
    Polygon.SetClipRect(Clip);
    for (const TFloatPoint& P : Points) Polygon.Add(T(P.X, P.Y));
    // For Width 2 both colours are OutlineColor, so an anti-aliased shape skips its edges in Draw.
    Polygon.Draw(Bitmap, OutlineColor, Width == 2 ? OutlineColor : FillColor);
  }
};

// Joins the points of an outline with anti-aliased segments without their
// end points, thinned like the builders' points.
class TOutlineWalker {
public:
  // Start is only the origin of the first segment; no pixel is drawn until Join.
  TOutlineWalker(TBitmap& Bitmap, TColor Color, int Opacity, const TRect& Clip, const TFloatPoint& Start)
      : FBitmap(Bitmap), FColor(Color), FOpacity(Opacity), FClip(Clip), FLast(Start) {}
  void Join(const TFloatPoint& P) {
    // The end pixel is left out because the next segment begins there, so no pixel is mixed twice.
    DrawLineAA24(FBitmap, FLast.X, FLast.Y, P.X, P.Y, FColor, false, FOpacity, FClip);
    FLast = P;
  }
  void JoinThinned(const TFloatPoint& P) {
    // A skipped point leaves FLast unchanged, so the next segment starts from the last point kept.
    if (MovedEnough(P, FLast)) Join(P);
  }
  const TFloatPoint& Last() const { return FLast; }

private:
  TBitmap& FBitmap;
  TColor FColor;
  int FOpacity;
  TRect FClip;
  TFloatPoint FLast;
};

} // namespace

// ---- Shape builders ------------------------------------------------------------------

void TPolygon24::AddThinned(const TFloatPoint& P) {
  const TFloatPointArray& Path = LastPath();
  // The first point of a sub-path is always kept; later ones are compared with the last point of
  // the last sub-path.
  if (Path.empty() || MovedEnough(P, Path.back())) Add(P);
}

void TPolygon24::RectangleF(double X1, double Y1, double X2, double Y2) {
  // The order top-left, top-right, bottom-right, bottom-left runs clockwise on screen when X1 < X2
  // and Y1 < Y2, so Grow with Delta > 0 enlarges it.
  NewLine();
  Add(X1, Y1);
  Add(X2, Y1);
  Add(X2, Y2);
  Add(X1, Y2);
}

// Example: R (0, 0, 10, 5) gives corners (0, 0) to (9, 4), the last pixels inside R.
void TPolygon24::Rectangle(const TRect& R) { RectangleF(R.Left, R.Top, R.Right - 1, R.Bottom - 1); }

void TPolygon24::AddEllipsePoints(double CX, double CY, double A, double B) {
  // Example: A 20 and B 10 give Round(24) = 24 points, already even.
  const int64_t N = LimitSteps(EvenUp(Round(std::max(A, B) + 4)));
  NewLine();
  // Room for every point at once: controls draw ellipses at every repaint.
  LastPath().reserve(static_cast<size_t>(N));
  // The right end is added without thinning. The loop stops before D = N, which would repeat it;
  // the closing edge joins the last point back.
  Add(CX + A, CY);
  for (int64_t D = 1; D < N; ++D)
    AddThinned(CirclePoint(CX, CY, A, B, 2 * Pi * static_cast<double>(D) / static_cast<double>(N)));
}

void TPolygon24::EllipseF(double X1, double Y1, double X2, double Y2) {
  // A side of 2 or less gives the plain rectangle: X1 0 and X2 2 is such a case.
  if (X2 - X1 <= 2 || Y2 - Y1 <= 2)
    RectangleF(X1, Y1, X2, Y2);
  else
    AddEllipsePoints((X1 + X2) / 2, (Y1 + Y2) / 2, (X2 - X1) / 2, (Y2 - Y1) / 2);
}

void TPolygon24::Ellipse(const TRect& R) { EllipseF(R.Left, R.Top, R.Right - 1, R.Bottom - 1); }

void TPolygon24::Circle(double CX, double CY, double Radius) {
  if (Radius <= 1)
    RectangleF(CX - Radius, CY - Radius, CX + Radius, CY + Radius);
  else
    AddEllipsePoints(CX, CY, Radius, Radius);
}

void TPolygon24::Arc(double CX, double CY, double Radius, double Angle1, double Angle2) {
  // A tiny radius still adds one point, so callers such as RoundRectF keep a vertex there.
  if (Radius <= 1) {
    Add(CX, CY);
    return;
  }
  // N is the point count of a full circle, as for ellipses; C is how many of its steps fit in the
  // span. Example: Radius 10 gives N 14, and a quarter arc gives C = Trunc(3.5) = 3, so two inner
  // points 2 Pi / 14 apart before the end. Angle2 below Angle1 gives C 0: start and end only.
  const int64_t N = LimitSteps(EvenUp(Round(Radius + 4)));
  const int64_t C = StepCount(static_cast<double>(N) * (Angle2 - Angle1) / (2 * Pi));
  // No NewLine: the arc continues the current sub-path, and its start is never thinned away.
  Add(CirclePoint(CX, CY, Radius, Radius, Angle1));
  for (int64_t I = 1; I < C; ++I)
    AddThinned(CirclePoint(CX, CY, Radius, Radius, Angle1 + static_cast<double>(I) * 2 * Pi / static_cast<double>(N)));
  const TFloatPoint End = CirclePoint(CX, CY, Radius, Radius, Angle2);
  // The end is added unless it equals the last point exactly; a nearby thinned-in point stays
  // beside it.
  if (!(LastPath().back() == End)) Add(End);
}

void TPolygon24::RoundRectF(double X1, double Y1, double X2, double Y2) {
  const int R = RoundRectRadius(X2 - X1, Y2 - Y1);
  if (R <= 1) {
    RectangleF(X1, Y1, X2, Y2);
    return;
  }
  // The four arcs share this sub-path and run top-left, bottom-left, bottom-right, top-right,
  // which is anticlockwise on screen, unlike RectangleF. The straight sides are the edges between
  // one arc's end and the next arc's start.
  NewLine();
  Arc(X1 + R, Y1 + R, R, Pi / 2, Pi);
  Arc(X1 + R, Y2 - R, R, Pi, 3 * Pi / 2);
  Arc(X2 - R, Y2 - R, R, 3 * Pi / 2, 2 * Pi);
  Arc(X2 - R, Y1 + R, R, 0, Pi / 2);
}

void TPolygon24::RoundRect(const TRect& R) { RoundRectF(R.Left, R.Top, R.Right - 1, R.Bottom - 1); }

void TPolygon24::AddBezier(const TFloatPointArray& Points) {
  // Sizes 1, 4, 7 and so on are accepted; an empty array (0) is rejected. A single point adds only
  // the start.
  if (Points.size() % 3 != 1) return;
  Add(Points[0]);
  // K is each group's end point, so a group is P[K - 3..K].
  for (size_t K = 3; K < Points.size(); K += 3)
    WalkBezierGroup(Points, K, [this](const TFloatPoint& P) { AddThinned(P); });
}

// ---- Normals, offsetting and outline ---------------------------------------------------

void TPolygon24::ComputeNormals() {
  // Normals are computed once and reused until points change, which empties them.
  if (!FNormals.empty()) return;
  for (const TFloatPointArray& P : FPoints) {
    TFloatPointArray N(P.size());
    for (size_t K = 0; K < P.size(); ++K) {
      size_t J = K + 1;
      // The last point of an open path points to itself, a zero-length edge that takes the
      // previous normal.
      if (J == P.size()) J = FClosed ? 0 : K;
      const double DX = P[J].X - P[K].X, DY = P[J].Y - P[K].Y;
      const double L = std::sqrt(DX * DX + DY * DY);
      // A zero-length edge (or one too short for its length to be taken)
      // repeats the previous normal.
      if (L > 0 && std::isfinite(L))
        N[K] = {DY / L, -DX / L};
      else
        N[K] = K > 0 ? N[K - 1] : TFloatPoint{0, 0};
    }
    // FNormals ends up with one array per sub-path, index for index, which Grow relies on.
    FNormals.push_back(std::move(N));
  }
}

std::unique_ptr<TPolygon24> TPolygon24::Grow(double Delta, double EdgeSharpness) {
  ComputeNormals();
  // Non-positive or NaN sharpness becomes 0. The cap at 0.99 keeps 1 - Sharpness at least 0.01.
  const double Sharpness = EdgeSharpness > 0 ? std::min(EdgeSharpness, 0.99) : 0;
  auto Result = std::make_unique<TPolygon24>();
  Result->FAntialiased = FAntialiased;
  Result->FClosed = FClosed;
  Result->FFillMode = FFillMode;
  if (Delta == 0) {
    // Only the points are copied; the new polygon computes its own normals when asked.
    Result->FPoints = FPoints;
    return Result;
  }
  // This drops the constructor's empty sub-path, so a source with no sub-path of 2 points or more
  // yields a polygon with none.
  Result->FPoints.clear();
  for (size_t S = 0; S < FPoints.size(); ++S) {
    const TFloatPointArray& P = FPoints[S];
    const TFloatPointArray& N = FNormals[S];
    const size_t Count = P.size();
    if (Count < 2) continue;
    Result->NewLine();
    for (size_t J = 0; J < Count; ++J) {
      double A = N[J].X * Delta, B = N[J].Y * Delta;
      // The first point of an open path has no incoming edge and keeps its own offset.
      if (J > 0 || FClosed) {
        const TFloatPoint& Previous = N[J > 0 ? J - 1 : Count - 1];
        const double C = Previous.X * Delta, D = Previous.Y * Delta;
        if (J + 1 < Count || FClosed) {
          // E = Delta (1 + u.v) for unit normals u (previous) and v: the
          // corner is mitred when E / Delta > 1 - Sharpness, so E is then
          // well away from 0 whichever the sign of Delta; a reversal or a
          // zero normal bevels.
          const double E = (C * (C + A) + D * (D + B)) / Delta;
          // Example: a right-angle corner with u (0, -1), v (1, 0) and Delta 2 gives E = 2. With
          // Sharpness 0, 2 < 2 fails and the corner bevels; with 0.5, 1 < 2 mitres to offset (2,
          // -2).
          const bool Mitre = Delta > 0 ? Delta * (1 - Sharpness) < E : Delta * (1 - Sharpness) > E;
          if (Mitre) {
            const double MA = (C + A) * Delta / E, MB = (D + B) * Delta / E;
            A = MA;
            B = MB;
          } else {
            // A bevel adds the point offset along the incoming edge's normal first; the line below
            // then adds it along its own.
            Result->Add(P[J].X + C, P[J].Y + D);
          }
        } else {
          // The last point of an open path is offset along its incoming edge.
          A = C;
          B = D;
        }
      }
      Result->Add(P[J].X + A, P[J].Y + B);
    }
  }
  return Result;
}

std::unique_ptr<TPolygon24> TPolygon24::DoubledPath() const {
  auto Result = std::make_unique<TPolygon24>();
  Result->FAntialiased = FAntialiased;
  Result->FClosed = FClosed;
  Result->FFillMode = FFillMode;
  Result->FClipRect = FClipRect;
  // The doubled path stands in for the edges when filled, so it takes EdgeAlpha as its fill
  // opacity.
  Result->FFillAlpha = FEdgeAlpha;
  for (const TFloatPointArray& P : FPoints) {
    if (P.size() < 2) continue;
    const TFloatPointArray Reversed(P.rbegin(), P.rend());
    Result->NewLine();
    Result->AddPoints(P);
    // A closed path and its reverse become two sub-paths. An open one runs out and back in one
    // sub-path; there the turning point appears twice, a zero-length edge, and Grow then meets a
    // full reversal and bevels.
    if (FClosed) Result->NewLine();
    Result->AddPoints(Reversed);
  }
  return Result;
}

std::unique_ptr<TPolygon24> TPolygon24::Outline(int Width) {
  if (Width <= 1) return DoubledPath();
  // Example: Width 5 grows by 2.5. With sharpness 0, a corner is mitred only when u.v > 0. The
  // temporary doubled path is destroyed once Grow returns.
  std::unique_ptr<TPolygon24> Result = DoubledPath()->Grow(Width / 2.0, 0);
  // The fill follows the non-zero rule whatever FillMode the source had.
  Result->FFillMode = pfWinding;
  return Result;
}

// ---- Point helpers ------------------------------------------------------------------------

TFloatPoint BezierPoint(const TFloatPoint& P0, const TFloatPoint& P1, const TFloatPoint& P2, const TFloatPoint& P3,
                        double T) {
  const double U = 1 - T;
  const double W0 = U * U * U, W1 = 3 * T * U * U, W2 = 3 * T * T * U, W3 = T * T * T;
  // The four weights sum to 1: T 0 gives P0 and T 1 gives P3.
  return {W0 * P0.X + W1 * P1.X + W2 * P2.X + W3 * P3.X, W0 * P0.Y + W1 * P1.Y + W2 * P2.Y + W3 * P3.Y};
}

int RoundedPointDistance(const TFloatPoint& A, const TFloatPoint& B) {
  return IntDistance(Round(A.X), Round(A.Y), Round(B.X), Round(B.Y));
}

// ---- Thick lines and arrows -----------------------------------------------------------------

void DrawThickLine24(TBitmap& Bitmap, int X1, int Y1, int X2, int Y2, TColor OutlineColor, TColor FillColor, int Width,
                     bool Antialiased, const TRect& Clip) {
  if (Width <= 0) return;
  if (Width == 1) {
    DrawLineInt24(Bitmap, X1, Y1, X2, Y2, FillColor, Antialiased, Clip);
    return;
  }
  const TThickLine G(X1, Y1, X2, Y2, Width);
  const double X = G.C1.X, Y = G.C1.Y, L = G.L, H = G.H;
  // The rectangle reaches H past both centres, so its ends cover the brush squares. Example: Width
  // 5 between centres (10, 10) and (20, 10) gives H 2 and a rectangle from (8, 8) to (22, 12).
  G.DrawShape(Bitmap, {{X - H, Y - H}, {X + L + H, Y - H}, {X + L + H, Y + H}, {X - H, Y + H}}, OutlineColor, FillColor,
              Width, Antialiased, Clip);
}

void DrawArrowLine24(TBitmap& Bitmap, int X1, int Y1, int X2, int Y2, TColor OutlineColor, TColor FillColor, int Width,
                     int HeadHalfWidth, int HeadLength, bool Arrow1, bool Arrow2, bool Antialiased, const TRect& Clip) {
  // Arrow1 alone draws its head at (X2, Y2), exactly as Arrow2 alone does.
  if (Arrow1 && Arrow2)
    DrawArrowLineTwoHeads24(Bitmap, X1, Y1, X2, Y2, OutlineColor, FillColor, Width, HeadHalfWidth, HeadLength,
                            Antialiased, Clip);
  else if (Arrow1 || Arrow2)
    DrawArrowLineOneHead24(Bitmap, X1, Y1, X2, Y2, OutlineColor, FillColor, Width, HeadHalfWidth, HeadLength,
                           Antialiased, Clip);
  else
    DrawThickLine24(Bitmap, X1, Y1, X2, Y2, OutlineColor, FillColor, Width, Antialiased, Clip);
}

void DrawArrowLineOneHead24(TBitmap& Bitmap, int X1, int Y1, int X2, int Y2, TColor OutlineColor, TColor FillColor,
                            int Width, int HeadHalfWidth, int HeadLength, bool Antialiased, const TRect& Clip) {
  const TThickLine G(X1, Y1, X2, Y2, Width);
  // Width <= 0 falls through to DrawThickLine24, which draws nothing for it.
  if (Width <= 0 || HeadHalfWidth <= 0 || G.L <= HeadLength) {
    DrawThickLine24(Bitmap, X1, Y1, X2, Y2, OutlineColor, FillColor, Width, Antialiased, Clip);
    return;
  }
  // E is the head length and D how far each barb stands beyond the shaft.
  const double X = G.C1.X, Y = G.C1.Y, L = G.L, H = G.H, E = HeadLength, D = HeadHalfWidth;
  if (Width == 1) {
    // For Width 1 the head is a bare triangle with its tip on the end centre.
    G.DrawShape(Bitmap, {{X + L, Y}, {X + L - E, Y - D}, {X + L - E, Y + D}}, OutlineColor, FillColor, Width,
                Antialiased, Clip);
    const TFloatPoint Neck = G.T(X + L - E, Y);
    // The shaft runs from (X1, Y1) to the middle of the head's base.
    DrawLineInt24(Bitmap, X1, Y1, Round(Neck.X), Round(Neck.Y), FillColor, Antialiased, Clip);
    return;
  }
  // Seven points: the tip H beyond the end centre, a barb on each side D past the shaft edge, and
  // the shaft back to H before the start centre.
  G.DrawShape(Bitmap,
              {{X + L + H, Y},
               {X + L + H - E, Y - H - D},
               {X + L + H - E, Y - H},
               {X - H, Y - H},
               {X - H, Y + H},
               {X + L + H - E, Y + H},
               {X + L + H - E, Y + H + D}},
              OutlineColor, FillColor, Width, Antialiased, Clip);
}

void DrawArrowLineTwoHeads24(TBitmap& Bitmap, int X1, int Y1, int X2, int Y2, TColor OutlineColor, TColor FillColor,
                             int Width, int HeadHalfWidth, int HeadLength, bool Antialiased, const TRect& Clip) {
  const TThickLine G(X1, Y1, X2, Y2, Width);
  if (Width <= 0 || HeadHalfWidth <= 0 || G.L <= HeadLength) {
    DrawThickLine24(Bitmap, X1, Y1, X2, Y2, OutlineColor, FillColor, Width, Antialiased, Clip);
    return;
  }
  const double X = G.C1.X, Y = G.C1.Y, L = G.L, H = G.H, E = HeadLength, D = HeadHalfWidth;
  if (Width == 1) {
    G.DrawShape(Bitmap, {{X + L, Y}, {X + L - E, Y - D}, {X + L - E, Y + D}}, OutlineColor, FillColor, Width,
                Antialiased, Clip);
    // The start triangle's tip is (X1, Y1) itself, which T leaves in place.
    G.DrawShape(Bitmap, {{X, Y}, {X + E, Y - D}, {X + E, Y + D}}, OutlineColor, FillColor, Width, Antialiased, Clip);
    const TFloatPoint A = G.T(X + E, Y), B = G.T(X + L - E, Y);
    // The shaft spans only the gap between the two heads' bases.
    DrawLineInt24(Bitmap, Round(A.X), Round(A.Y), Round(B.X), Round(B.Y), FillColor, Antialiased, Clip);
    return;
  }
  // Ten points, the one-head outline mirrored at the start, with both tips H beyond their centres.
  G.DrawShape(Bitmap,
              {{X + L + H, Y},
               {X + L + H - E, Y - H - D},
               {X + L + H - E, Y - H},
               {X - H + E, Y - H},
               {X - H + E, Y - H - D},
               {X - H, Y},
               {X - H + E, Y + H + D},
               {X - H + E, Y + H},
               {X + L + H - E, Y + H},
               {X + L + H - E, Y + H + D}},
              OutlineColor, FillColor, Width, Antialiased, Clip);
}

// ---- One-pixel outlines -----------------------------------------------------------------------

void DrawRectOutline24(TBitmap& Bitmap, const TRect& R, TColor Color, const TRect& Clip) {
  const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  // Each side leaves out its end pixel, where the next side begins, so each corner is drawn once.
  // Example: R (0, 0, 4, 3) gives top (0..3, 0), right (3, 0..1), bottom (3..1, 2) and left (0,
  // 2..1).
  DrawLine24(Bitmap, L, T, Rt, T, Color, false, 100, Clip);
  DrawLine24(Bitmap, Rt - 1, T, Rt - 1, B - 1, Color, false, 100, Clip);
  DrawLine24(Bitmap, Rt - 1, B - 1, L, B - 1, Color, false, 100, Clip);
  DrawLine24(Bitmap, L, B - 1, L, T, Color, false, 100, Clip);
}

void DrawEllipseOutlineAA24(TBitmap& Bitmap, const TRect& R, TColor Color, const TRect& Clip) {
  if (RectWidth(R) <= 2 || RectHeight(R) <= 2) {
    DrawRectOutline24(Bitmap, R, Color, Clip);
    return;
  }
  const TRect Inner{R.Left, R.Top, R.Right - 1, R.Bottom - 1};
  const double CX = (R.Left + R.Right - 1) / 2.0, CY = (R.Top + R.Bottom - 1) / 2.0;
  // Example: R (0, 0, 11, 7) gives centre (5, 3) with A 5 and B 3, an ellipse through pixel
  // centres 0 and 10.
  const double A = RectWidth(Inner) / 2.0, B = RectHeight(Inner) / 2.0;
  // Here the count is truncated, while AddEllipsePoints rounds it: A 5 gives EvenUp(9) = 10.
  const int64_t M = LimitSteps(EvenUp(Trunc(std::max(A, B) + 4)));
  const TFloatPoint Start{CX + A, CY};
  TOutlineWalker Walker(Bitmap, Color, 100, Clip, Start);
  // K runs up to M, back at angle 2 Pi, so the closing segment is normally drawn by the loop.
  for (int64_t K = 1; K <= M; ++K)
    Walker.JoinThinned(CirclePoint(CX, CY, A, B, 2 * Pi * static_cast<double>(K) / static_cast<double>(M)));
  // The walk is closed explicitly when thinning or rounding left it short of Start.
  if (!(Walker.Last() == Start)) Walker.Join(Start);
}

void DrawArcAA24(TBitmap& Bitmap, int CX, int CY, int Radius, double Angle1, double Angle2, TColor Color,
                 const TRect& Clip) {
  // For a whole radius this equals EvenUp(Radius + 4): 7 gives 12 and 8 gives 12.
  const double D = static_cast<double>(Radius) + Radius % 2 + 4;
  // A negative span gives 0 steps, leaving only the final join to the end point.
  const int64_t C = StepCount(D * (Angle2 - Angle1) / (2 * Pi));
  TOutlineWalker Walker(Bitmap, Color, 100, Clip, CirclePoint(CX, CY, Radius, Radius, Angle1));
  for (int64_t F = 1; F <= C; ++F)
    Walker.JoinThinned(CirclePoint(CX, CY, Radius, Radius, Angle1 + static_cast<double>(F) * 2 * Pi / D));
  const TFloatPoint End = CirclePoint(CX, CY, Radius, Radius, Angle2);
  if (!(Walker.Last() == End)) Walker.Join(End);
}

void DrawRoundRectOutlineAA24(TBitmap& Bitmap, const TRect& R, TColor Color, const TRect& Clip) {
  // The radius comes from the pixel sizes of R.
  const int C = RoundRectRadius(RectWidth(R), RectHeight(R));
  if (C <= 1) {
    DrawRectOutline24(Bitmap, R, Color, Clip);
    return;
  }
  const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  const auto Line = [&](int XA, int YA, int XB, int YB) {
    DrawLineAA24(Bitmap, XA, YA, XB, YB, Color, false, 100, Clip);
  };
  // Arc centres on the right and bottom use Right - 1 and Bottom - 1, since those edges are
  // exclusive. Straight sides join arc ends anticlockwise, each without its end point.
  DrawArcAA24(Bitmap, L + C, T + C, C, Pi / 2, Pi, Color, Clip);
  Line(L, T + C, L, B - C);
  DrawArcAA24(Bitmap, L + C, B - C - 1, C, Pi, 3 * Pi / 2, Color, Clip);
  Line(L + C, B - 1, Rt - C, B - 1);
  DrawArcAA24(Bitmap, Rt - C - 1, B - C - 1, C, 3 * Pi / 2, 2 * Pi, Color, Clip);
  Line(Rt - 1, B - C, Rt - 1, T + C);
  DrawArcAA24(Bitmap, Rt - C - 1, T + C, C, 0, Pi / 2, Color, Clip);
  Line(Rt - C, T, L + C, T);
}

void DrawBezierAA24(TBitmap& Bitmap, const TFloatPointArray& Points, TColor Color, int Opacity, const TRect& Clip) {
  // With 2 or 3 points there is no whole group, so nothing is drawn.
  if (Points.size() < 2) return;
  TOutlineWalker Walker(Bitmap, Color, Opacity, Clip, Points[0]);
  for (size_t K = 3; K < Points.size(); K += 3)
    WalkBezierGroup(Points, K, [&Walker](const TFloatPoint& Q) {
      const TFloatPoint& Last = Walker.Last();
      // A sample is joined only when it reaches another pixel by truncation. A final sample still
      // in the last joined pixel is therefore not drawn.
      if (Trunc(Q.X) != Trunc(Last.X) || Trunc(Q.Y) != Trunc(Last.Y)) Walker.Join(Q);
    });
}
