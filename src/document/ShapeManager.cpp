// TShapeManager: the point lists, shape geometry, point capture, hit tests,
// flips and turns, and the tracing, growing and rescaling of bitmap shapes.
// Drawing is in ShapeManager_Draw.cpp, the selection file in
// ShapeManager_File.cpp.
#include "document/ShapeManager.h"

#include "platform/Rounding.h"
#include "raster/GreyMasks.h"
#include "raster/ImgUtils24.h"
#include "raster/RectUtils.h"
#include "raster/TransformFunc.h"

#include <climits>
#include <cmath>
#include <cstdlib>

// AddPoint drops a captured point that is closer than this to the last one on both axes.
int MinPointDistance = 3;
bool ShowLoadErrors = true;
// The pen width of ssLineWidth shapes, read by PreparePoints.
int LineShapeWidth = 1;
int AnimStepIncrement = 2;
// Sets the corner cut of ssRoundRect polygons in ShapeToPolygon; values below 1 count as 1.
int RoundRectDivisor = 4;

namespace {

// Defaults of the drawing attributes (0xFFD8CE is red 206, green 216, blue 255).
constexpr TShapeAttr DefaultAttrs[3] = {
    {TPenMode::pmXor, 0xFFD8CE, 0},
    {TPenMode::pmXor, 0xFFD8CE, 0xFFD8CE},
    {TPenMode::pmCopy, 0, 0xFFFFFF},
};

// The rectangle a trace returns when nothing is inside.
constexpr TRect NoTrace{0, 0, -1, -1};

} // namespace

// ---- Unit routines ---------------------------------------------------------------

TRect PointsBounds(const TShapePointArray& Points) {
  // The bounds are inclusive: Right and Bottom are the largest coordinates, not one past them. An
  // empty list gives a default rectangle.
  if (Points.empty()) return {};
  TRect B{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
  for (const TPoint& P : Points) {
    B.Left = std::min(B.Left, P.X);
    B.Top = std::min(B.Top, P.Y);
    B.Right = std::max(B.Right, P.X);
    B.Bottom = std::max(B.Bottom, P.Y);
  }
  return B;
}

void OffsetPoints(TShapePointArray& Points, int DX, int DY) {
  // Each axis is walked only when it moves.
  if (DX != 0)
    for (TPoint& P : Points) P.X += DX;
  if (DY != 0)
    for (TPoint& P : Points) P.Y += DY;
}

bool PtInPolygon(TPoint P, const TPoint* Points, int HighIndex) {
  // HighIndex is the last index, so fewer than three vertices, or no array, never contain P.
  if (Points == nullptr || HighIndex < 2) return false;
  bool Result = false;
  // Even-odd crossing test: J trails I, so every edge, including the one from last to first, is
  // checked once.
  int J = HighIndex;
  for (int I = 0; I <= HighIndex; ++I) {
    const TPoint& Pi = Points[I];
    const TPoint& Pj = Points[J];
    // The half-open Y range counts a shared vertex for one edge only and skips horizontal edges,
    // so the divisor Pj.Y - Pi.Y is never zero. Each edge crossed to the right of P toggles the
    // result.
    if (((Pi.Y <= P.Y && P.Y < Pj.Y) || (Pj.Y <= P.Y && P.Y < Pi.Y)) &&
        P.X < double(Pj.X - Pi.X) * double(P.Y - Pi.Y) / double(Pj.Y - Pi.Y) + Pi.X)
      Result = !Result;
    J = I;
  }
  return Result;
}

int ShapeToPolygon(TMyShape Shape, const TRect& R, std::vector<TPoint>& V) {
  // Vertices lie inside R with Right and Bottom exclusive, hence the -1s.
  const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  switch (Shape) {
  case ssRect:
    V = {{Rt - 1, B - 1}, {Rt - 1, T}, {L, T}, {L, B - 1}};
    break;
  case ssRoundRect: {
    const int Divisor = std::max(RoundRectDivisor, 1);
    // D is the corner cut: with divisor 4, a 100 by 60 rectangle gives Round(60 / 6) = 10, and the
    // eight vertices make an octagon.
    const int D = Round(std::min(RectWidth(R), RectHeight(R)) / (Divisor * 1.5));
    V = {{Rt - 1, B - D - 1}, {Rt - 1, T + D}, {Rt - D - 1, T}, {L + D, T},
         {L, T + D},          {L, B - D - 1},  {L + D, B - 1},  {Rt - D - 1, B - 1}};
    break;
  }
  case ssTriangle1:
    V = {{Rt - 1, B - 1}, {(L + Rt - 1) / 2, T}, {L, B - 1}};
    break;
  case ssTriangle2:
    V = {{Rt, (T + B - 1) / 2}, {L, T}, {L, B - 1}};
    break;
  case ssTriangle3:
    V = {{(L + Rt - 1) / 2, B - 1}, {Rt - 1, T}, {L, T}};
    break;
  case ssTriangle4:
    V = {{Rt - 1, B - 1}, {Rt - 1, T}, {L, (T + B - 1) / 2}};
    break;
  case ssLosange:
    V = {{(L + Rt - 1) / 2, B - 1}, {Rt - 1, (T + B - 1) / 2}, {(L + Rt) / 2, T}, {L, (T + B - 1) / 2}};
    break;
  default:
    // Any other shape has no polygon here and yields 0 vertices.
    V.clear();
  }
  return static_cast<int>(V.size());
}

std::vector<TPoint> ThickLineVertices(const TRect& R, int Width) {
  // The width is clamped to 1..65535 to fit BrushRect's 16-bit size.
  const uint16_t Size = static_cast<uint16_t>(std::clamp(Width, 1, 65535));
  const TRect B1 = BrushRect(R.Left, R.Top, Size);
  const TRect B2 = BrushRect(R.Right, R.Bottom, Size);
  // The centres of the brush squares at the two ends, (R.Left, R.Top) and (R.Right, R.Bottom).
  const double CX1 = (B1.Left + B1.Right - 1) / 2.0, CY1 = (B1.Top + B1.Bottom - 1) / 2.0;
  const double CX2 = (B2.Left + B2.Right - 1) / 2.0, CY2 = (B2.Top + B2.Bottom - 1) / 2.0;
  // The angle of the line, with Y turned upwards, and its length between the two centres.
  const double Angle = std::atan2(CY1 - CY2, CX2 - CX1);
  const double Len = std::hypot(CX2 - CX1, CY1 - CY2);
  // G is half the brush size less one pixel: Width 5 gives 2.
  const double G = (Size - 1) / 2.0;
  // An unrotated rectangle runs from the first centre along X for Len, padded by G on every side.
  // Each corner is then turned about the first centre by Angle and rounded.
  const TFloatPoint Corners[4] = {
      {CX1 - G, CY1 - G}, {CX1 + Len + G, CY1 - G}, {CX1 + Len + G, CY1 + G}, {CX1 - G, CY1 + G}};
  std::vector<TPoint> V;
  V.reserve(4);
  for (const TFloatPoint& C : Corners) {
    const TFloatPoint P = RotateFloatPoint(C.X, C.Y, CX1, CY1, Angle);
    V.push_back({Round(P.X), Round(P.Y)});
  }
  return V;
}

// Shapes map to negative codes: 0 to -1, 1 to -2 and so on. IsValidShapeCode accepts the codes of
// shape values 0 to 9.
int ShapeToCode(TMyShape Shape) { return -1 - static_cast<int>(Shape); }
TMyShape CodeToShape(int Code) { return static_cast<TMyShape>(-1 - Code); }
bool IsValidShapeCode(int Code) { return Code >= -10 && Code <= -1; }

// ---- Life and the reference outline ------------------------------------------------

TShapeManager::TShapeManager() {
  // Each manager starts from its own copy of the three default attribute sets.
  for (int I = 0; I < 3; ++I) Attrs[I] = DefaultAttrs[I];
}

TShapeManager::~TShapeManager() = default;

void TShapeManager::Clear() {
  // Both outlines are emptied and the window outline is marked stale.
  FRefData = {};
  FWinData = {};
  FWinValid = false;
}

void TShapeManager::Assign(const TShapeManager& NewShapeManager) {
  // Only the reference outline (points, flags, bounds) is copied; the attributes stay. Assigning a
  // manager to itself does nothing.
  if (&NewShapeManager == this) return;
  SetPoints(NewShapeManager.FRefData);
}

void TShapeManager::SetColors(TColor Color1, TColor Color2) {
  // Only the third attribute set takes the colours.
  Attrs[2].Color1 = ColorToRGB(Color1);
  Attrs[2].Color2 = ColorToRGB(Color2);
}

int TShapeManager::GetPoints(TPointsDataEx& Data, bool Flags) const {
  Data.Points = FRefData.Points;
  Data.Bounds = FRefData.Bounds;
  // Flags come along only when asked for and the manager has them; otherwise the caller's flag
  // list is emptied.
  if (Flags && HasFlags())
    Data.Flags = FRefData.Flags;
  else
    Data.Flags.clear();
  return static_cast<int>(Data.Points.size());
}

// The copy survives the Clear in TakePoints, which would otherwise wipe Data when it is FRefData.
int TShapeManager::SetPoints(const TPointsDataEx& Data) {
  // Data may be this manager's own reference.
  return TakePoints(TPointsDataEx(Data));
}

int TShapeManager::TakePoints(TPointsDataEx&& Data) noexcept {
  // Clear drops the old flags too, so incoming flags whose count differs from the points' count
  // are simply lost.
  Clear();
  FRefData.Points = std::move(Data.Points);
  if (Data.Flags.size() == FRefData.Points.size()) FRefData.Flags = std::move(Data.Flags);
  FRefData.Bounds = Data.Bounds;
  return static_cast<int>(FRefData.Points.size());
}

TPoint TShapeManager::GetPoint(int Index) const {
  // An index out of range gives (0, 0).
  if (Index < 0 || Index >= static_cast<int>(FRefData.Points.size())) return {};
  return FRefData.Points[static_cast<size_t>(Index)];
}

int TShapeManager::PointsCount() const {
  // The window outline's count when it has points, else the reference's count.
  return static_cast<int>(FWinData.Points.empty() ? FRefData.Points.size() : FWinData.Points.size());
}

// ---- Point capture ------------------------------------------------------------------

void TShapeManager::BeginPoints(TPoint P) {
  // While capturing, UpdateWinData leaves the window outline alone; the capture restarts from the
  // single point P.
  FUpdatingPoints = true;
  FWinData.Points.assign(1, P);
  FWinData.Bounds = {P.X, P.Y, P.X, P.Y};
}

int TShapeManager::AddPoint(TPoint P) {
  if (!FWinData.Points.empty()) {
    const TPoint& Last = FWinData.Points.back();
    // Differences are taken in 64 bits so extreme coordinates cannot overflow. With distance 3 and
    // last point (10, 10), (12, 8) is dropped and (13, 10) is kept. A dropped point returns -1, a
    // kept one its index.
    if (std::abs(int64_t(P.X) - Last.X) < MinPointDistance && std::abs(int64_t(P.Y) - Last.Y) < MinPointDistance)
      return -1;
  }
  FWinData.Points.push_back(P);
  return static_cast<int>(FWinData.Points.size()) - 1;
}

TPoint TShapeManager::LastPoint() const { return FWinData.Points.empty() ? TPoint{} : FWinData.Points.back(); }
TPoint TShapeManager::FirstPoint() const { return FWinData.Points.empty() ? TPoint{} : FWinData.Points.front(); }

void TShapeManager::EndPoints(double Factor) {
  // The window bounds become the captured points' inclusive bounds, and the reference is the same
  // points moved to (0, 0).
  const TRect B = PointsBounds(FWinData.Points);
  FWinData.Bounds = B;
  FRefData.Points = FWinData.Points;
  OffsetPoints(FRefData.Points, -B.Left, -B.Top);
  FRefData.Bounds = OffsetRect(B, -B.Left, -B.Top);
  // A zoom factor of 0 (or not a number) has no meaning: the points stay.
  if (Factor != 1 && Factor > 0) {
    // Window coordinates are divided by the zoom and truncated, and the bounds are recomputed:
    // with Factor 2, the point (7, 5) becomes (3, 2).
    for (TPoint& P : FRefData.Points) {
      P.X = Trunc(P.X / Factor);
      P.Y = Trunc(P.Y / Factor);
    }
    FRefData.Bounds = PointsBounds(FRefData.Points);
  }
  // Flags that no longer match the points would make a broken bitmap shape.
  if (FRefData.Flags.size() != FRefData.Points.size()) FRefData.Flags.clear();
  // The window outline now matches its bounds, so UpdateWinData can shift it instead of rescaling.
  FWinValid = true;
  FUpdatingPoints = false;
}

void TShapeManager::CancelPoints() {
  // The window points get the reference's count but keep their values. Marking them stale makes
  // the next UpdateWinData rebuild them from the reference.
  FWinData.Points.resize(FRefData.Points.size());
  FWinData.Bounds = {};
  FWinValid = false;
  FUpdatingPoints = false;
}

TRect TShapeManager::DeleteLastPoint() {
  // The first point is never removed, and the bounds returned are those of the points left.
  if (FWinData.Points.size() > 1) FWinData.Points.pop_back();
  return PointsBounds(FWinData.Points);
}

void TShapeManager::Offset(int DX, int DY) {
  // Only the window outline moves, and it stays valid, so an UpdateWinData at the moved bounds
  // finds nothing to do.
  for (TPoint& P : FWinData.Points) {
    P.X += DX;
    P.Y += DY;
  }
  FWinData.Bounds = OffsetRect(FWinData.Bounds, DX, DY);
}

// ---- Window outline --------------------------------------------------------------

void TShapeManager::UpdateWinData(const TRect& R) {
  // Skipped during point capture, so the points being drawn are not replaced.
  if (FUpdatingPoints) return;
  // A stale window outline, or one with the wrong count, must be rebuilt from the reference; the
  // same rectangle again needs no work.
  const bool Fresh = !FWinValid || FWinData.Points.size() != FRefData.Points.size();
  if (!Fresh && R == FWinData.Bounds) return;
  FWinData.Points.resize(FRefData.Points.size());
  const TRect& B = FWinData.Bounds;
  // Same size at a new place: a shift is enough.
  if (!Fresh && RectWidth(R) == RectWidth(B) && RectHeight(R) == RectHeight(B)) {
    OffsetPoints(FWinData.Points, R.Left - B.Left, R.Top - B.Top);
  } else {
    // A reference of zero width or height keeps its coordinate on that axis.
    const int RefW = FRefData.Bounds.Right, RefH = FRefData.Bounds.Bottom;
    const int W = RectWidth(R), H = RectHeight(R);
    // Each scale is the target span over the reference span, both measured between the outermost
    // pixels, since PreparePoints has already cut R's right and bottom by one. A reference with
    // Right 50 and an R 100 wide give SX 2, mapping X 25 to 50 + R.Left. An axis whose span is
    // unchanged copies the coordinate unscaled.
    const double SX = RefW > 0 ? double(W) / RefW : 1, SY = RefH > 0 ? double(H) / RefH : 1;
    for (size_t I = 0; I < FRefData.Points.size(); ++I) {
      const TPoint& P = FRefData.Points[I];
      FWinData.Points[I].X = (W == RefW || RefW <= 0 ? P.X : Round(SX * P.X)) + R.Left;
      FWinData.Points[I].Y = (H == RefH || RefH <= 0 ? P.Y : Round(SY * P.Y)) + R.Top;
    }
  }
  FWinData.Bounds = R;
  FWinValid = true;
}

void TShapeManager::PreparePoints(TRect R, TMyShape Shape, const TPoint*& First, int& Count) {
  // Polygon, polyline and bitmap rectangles have their right and bottom cut by one, to match the
  // inclusive reference bounds.
  if (Shape == ssPolygon || Shape == ssPolyline || Shape == ssBitmap) {
    --R.Right;
    --R.Bottom;
  }
  switch (Shape) {
  case ssLineWidth:
    FScratch = ThickLineVertices(R, LineShapeWidth);
    // First points into FScratch or into the window outline, and holds only until that list
    // changes again.
    First = FScratch.data();
    Count = static_cast<int>(FScratch.size());
    break;
  case ssTriangle1:
  case ssTriangle2:
  case ssTriangle3:
  case ssTriangle4:
  case ssLosange:
    Count = ShapeToPolygon(Shape, R, FScratch);
    First = FScratch.data();
    break;
  case ssPolygon:
  case ssPolyline:
    UpdateWinData(R);
    First = FWinData.Points.data();
    Count = static_cast<int>(FWinData.Points.size());
    break;
  // Other shapes, rectangles, ellipses, rounded rectangles and bitmap shapes among them, leave
  // First and Count as the caller set them.
  default:
    break;
  }
}

// ---- Runs of a bitmap shape ---------------------------------------------------------

namespace ShapeDetail {

// Calls Proc(XStart, XEnd, Y) for every run of a bitmap shape in the order of
// its points; stops where the order is broken (a run that does not start
// with the left flag, has no end, or ends on another row). Proc returns false
// to stop early.
template <class F> void ForEachRun(const TPointsDataEx& Data, F&& Proc) {
  // Only indices present in both lists are read.
  const size_t N = std::min(Data.Points.size(), Data.Flags.size());
  size_t I = 0;
  while (I < N) {
    // A run opens on a point flagged sfLeft and closes at the next point flagged sfRight, which is
    // the same point for a one-pixel run; points in between are passed over.
    if (!(Data.Flags[I] & sfLeft)) return;
    size_t J = I;
    while (J < N && !(Data.Flags[J] & sfRight)) ++J;
    if (J >= N || Data.Points[J].Y != Data.Points[I].Y) return;
    if (!Proc(Data.Points[I].X, Data.Points[J].X, Data.Points[I].Y)) return;
    I = J + 1;
  }
}

// The rectangle of a run at an origin and zoom, one pixel tall when the zoom
// leaves it no height.
inline TRect RunRect(int X0, int Y0, double ZoomX, double ZoomY, int XStart, int XEnd, int Y) {
  // XEnd + 1 and Y + 1 make the last pixel part of the run. At zoom 2 and origin (0, 0), the run
  // 3..5 on row 1 gives (6, 2, 12, 4). At zoom 0.4, row 1 spans Trunc(0.4) to Trunc(0.8), both 0,
  // so the bottom is bumped to 1.
  TRect R{X0 + Trunc(ZoomX * XStart), Y0 + Trunc(ZoomY * Y), X0 + Trunc(ZoomX * (double(XEnd) + 1)),
          Y0 + Trunc(ZoomY * (double(Y) + 1))};
  if (R.Bottom == R.Top) ++R.Bottom;
  return R;
}

} // namespace ShapeDetail

void TShapeManager::FillBitmapShape(TCanvas& Canvas, int X0, int Y0, double ZoomX, double ZoomY, TColor Color) const {
  Canvas.Brush.Color = Color;
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  // Only edge pixels are stored, but each run's rectangle spans from its left edge to its right
  // edge, which fills the interior.
  ShapeDetail::ForEachRun(FRefData, [&](int XS, int XE, int Y) {
    Canvas.FillRect(ShapeDetail::RunRect(X0, Y0, ZoomX, ZoomY, XS, XE, Y));
    return true;
  });
}

// ---- Hit test ---------------------------------------------------------------------------

bool TShapeManager::PtInShape(TRect R, TPoint P, TMyShape Shape) {
  // The ellipse test uses (A, B) as the centre, so it measures P with R's top-left at the origin.
  if (!PtInRect(R, P)) return false;
  switch (Shape) {
  case ssEllipse: {
    const int A = RectWidth(R) / 2, B = RectHeight(R) / 2;
    // A zero semi-axis is a division by zero, which counts as a hit.
    if (A == 0 || B == 0) return true;
    const double DX = P.X - A, DY = P.Y - B;
    // Normalised ellipse equation: a point on or inside the ellipse counts.
    return DX * DX / (double(A) * A) + DY * DY / (double(B) * B) <= 1;
  }
  case ssRoundRect:
  case ssTriangle1:
  case ssTriangle2:
  case ssTriangle3:
  case ssTriangle4:
  case ssLosange: {
    // Polygon kinds are tested against their vertices built for R, with N - 1 as the last index.
    const int N = ShapeToPolygon(Shape, R, FScratch);
    return PtInPolygon(P, FScratch.data(), N - 1);
  }
  case ssPolygon:
    // Polygons are tested against the window outline as last placed by UpdateWinData.
    return PtInPolygon(P, FWinData.Points.data(), static_cast<int>(FWinData.Points.size()) - 1);
  case ssBitmap: {
    --R.Right;
    --R.Bottom;
    // Each zoom is a pixel count over the reference pixel count: R (0, 0, 100, 50) and reference
    // bounds (0, 0, 49, 24) give 100 / 50 and 50 / 25, so 2 on both axes.
    const double ZoomX = (RectWidth(R) + 1.0) / (FRefData.Bounds.Right + 1.0);
    const double ZoomY = (RectHeight(R) + 1.0) / (FRefData.Bounds.Bottom + 1.0);
    // A zoom that is not finite counts as a hit.
    if (!std::isfinite(ZoomX) || !std::isfinite(ZoomY)) return true;
    bool Hit = false;
    ShapeDetail::ForEachRun(FRefData, [&](int XS, int XE, int Y) {
      Hit = PtInRect(ShapeDetail::RunRect(0, 0, ZoomX, ZoomY, XS, XE, Y), P);
      // The walk stops at the first run that contains P.
      return !Hit;
    });
    return Hit;
  }
  default:
    // For rectangles and any other shape, being inside R is enough.
    return true;
  }
}

// ---- Tracing ----------------------------------------------------------------------------

template <class TPredicate> TRect TShapeManager::TraceToPoints(const TBitmap* Bitmap, TPredicate Inside) {
  // A missing, empty or non-24-bit bitmap empties the manager and returns NoTrace.
  if (Bitmap == nullptr || Bitmap->PixelFormat() != pf24bit || Bitmap->Empty()) {
    Clear();
    return NoTrace;
  }
  const int W = Bitmap->Width(), H = Bitmap->Height();
  // The trace is made aside, then taken whole: one short of memory leaves
  // the outline as it was.
  TPointsDataEx Trace;
  // Inside flags of the previous, current and next rows.
  std::vector<uint8_t> Above(static_cast<size_t>(W), 0), Here(static_cast<size_t>(W)), Below(static_cast<size_t>(W));
  // Load turns one bitmap row into 1 or 0 flags through the predicate.
  auto Load = [&](std::vector<uint8_t>& Row, int Y) {
    const TRGB* Src = RowOf(*Bitmap, Y);
    for (int X = 0; X < W; ++X) Row[static_cast<size_t>(X)] = Inside(Src[X]) ? 1 : 0;
  };
  // Above starts all zero, and Below is zeroed past the last row, so pixels on the bitmap's first
  // and last rows get top and bottom flags.
  Load(Here, 0);
  for (int Y = 0; Y < H; ++Y) {
    if (Y + 1 < H)
      Load(Below, Y + 1);
    else
      std::fill(Below.begin(), Below.end(), 0);
    // An inside pixel is stored only when it borders outside on some side, with a flag for each
    // such side; the bitmap's left and right edges count as outside.
    for (int X = 0; X < W; ++X) {
      const size_t I = static_cast<size_t>(X);
      if (!Here[I]) continue;
      uint8_t Flags = 0;
      if (X == 0 || !Here[I - 1]) Flags |= sfLeft;
      if (!Above[I]) Flags |= sfTop;
      if (X == W - 1 || !Here[I + 1]) Flags |= sfRight;
      if (!Below[I]) Flags |= sfBottom;
      if (Flags) {
        Trace.Points.push_back({X, Y});
        Trace.Flags.push_back(Flags);
      }
    }
    // The three rows rotate: the old Above buffer becomes the Below that the next pass reloads.
    Above.swap(Here);
    Here.swap(Below);
  }
  // The old outline goes, so an empty trace leaves the manager empty and returns NoTrace.
  Clear();
  if (Trace.Points.empty()) return NoTrace;
  // Points move to (0, 0) with inclusive bounds, while the returned rectangle is in the bitmap's
  // coordinates with Right and Bottom one past. A single inside pixel at (4, 7) gives one point
  // (0, 0) with all four flags, bounds (0, 0, 0, 0) and the result (4, 7, 5, 8).
  const TRect B = PointsBounds(Trace.Points);
  OffsetPoints(Trace.Points, -B.Left, -B.Top);
  Trace.Bounds = OffsetRect(B, -B.Left, -B.Top);
  FRefData = std::move(Trace);
  return {B.Left, B.Top, B.Right + 1, B.Bottom + 1};
}

TRect TShapeManager::MaskToPoints(const TBitmap* Bitmap, uint8_t Seuil) {
  // Only blue is read, and grey masks have equal channels. With Seuil 128, blue 128 is inside and
  // 129 is outside.
  return TraceToPoints(Bitmap, [Seuil](const TRGB& P) { return P.Blue <= Seuil; });
}

TRect TShapeManager::BmpToPoints(const TBitmap* Bitmap, TColor Color, uint8_t Tolerence) {
  const TRGB C = ColorToTRGB(Color);
  return TraceToPoints(Bitmap, [C, Tolerence](const TRGB& P) {
    // Every channel must lie within Tolerence of Color, inclusive.
    return std::abs(P.Blue - C.Blue) <= Tolerence && std::abs(P.Green - C.Green) <= Tolerence &&
           std::abs(P.Red - C.Red) <= Tolerence;
  });
}

// ---- Reshaping bitmap shapes through a mask ----------------------------------------------

void TShapeManager::RenderToMask(TBitmap& Mask, int W, int H, int X0, int Y0) const {
  // Pixels outside the shape stay white; the runs are painted black at (X0, Y0) with zoom 1.
  NewBitmap24(Mask, W, H, clWhite);
  FillBitmapShape(Mask.Canvas(), X0, Y0, 1, 1, clBlack);
}

namespace {
// W + 2 * Extra as an int, or -1 when it does not fit.
int GrownSize(int Size, int Extra) {
  // Summed in 64 bits; a size that is not positive or exceeds INT_MAX gives -1.
  const int64_t V = int64_t(Size) + 2 * int64_t(Extra);
  return V > 0 && V <= INT_MAX ? static_cast<int>(V) : -1;
}
} // namespace

TRect TShapeManager::InflateEx(int N) {
  // N = 0 returns an empty rectangle and keeps the outline.
  if (N == 0) return {};
  // Only a positive N needs a margin around the shape: a 10 by 10 shape (bounds 9, 9) with N = 3
  // becomes a 16 by 16 mask with the shape at (3, 3).
  const int Grow = std::max(N, 0);
  const int W = GrownSize(FRefData.Bounds.Right + 1, Grow), H = GrownSize(FRefData.Bounds.Bottom + 1, Grow);
  // Sizes that overflow return NoTrace and keep the outline.
  if (W < 0 || H < 0) return NoTrace;
  TBitmap Mask;
  RenderToMask(Mask, W, H, Grow, Grow);
  // The rectangle returned is in the mask's coordinates, which include the margin.
  GrowShrinkMask(Mask, N, WholeBitmapRect, false);
  return MaskToPoints(&Mask, 128);
}

TRect TShapeManager::ScaleEx(int NewW, int NewH) {
  // Sizes of zero or below return an empty rectangle and keep the outline.
  if (NewW <= 0 || NewH <= 0) return {};
  TBitmap Mask;
  RenderToMask(Mask, FRefData.Bounds.Right + 1, FRefData.Bounds.Bottom + 1, 0, 0);
  // Bilinear stretching greys the edge, and the trace at 128 keeps the pixels that are at least
  // half dark.
  StretchBitmapInPlace(NewW, NewH, TStretchMode::smBilinear, Mask);
  return MaskToPoints(&Mask, 128);
}

void TShapeManager::Transform(int Flag) {
  // Nothing is done without points or for a code outside 0..4.
  if (FRefData.Points.empty() || Flag < 0 || Flag > 4) return;
  // W and H are the inclusive reference bounds, so a flip maps 0 to W and W to 0.
  const int W = FRefData.Bounds.Right, H = FRefData.Bounds.Bottom;
  // Shapes with flags are turned as a mask and traced again, which rebuilds the reference and
  // empties the window outline.
  if (HasFlags()) {
    TBitmap Mask;
    RenderToMask(Mask, W + 1, H + 1, 0, 0);
    FlipRotateBitmap(Mask, Flag);
    MaskToPoints(&Mask, 128);
    return;
  }
  for (TPoint& P : FRefData.Points) {
    const TPoint Q = P;
    switch (Flag) {
    case 0:
      P.Y = H - Q.Y;
      break;
    case 1:
      P.X = W - Q.X;
      break;
    case 2:
      // Clockwise quarter turn: with W 10 and H 4, (10, 0) goes to (4, 10).
      P = {H - Q.Y, Q.X};
      break;
    case 3:
      P = {Q.Y, W - Q.X};
      break;
    default:
      P = {W - Q.X, H - Q.Y};
    }
  }
  // Quarter turns swap the bounds. The window outline is made stale so the next UpdateWinData
  // rebuilds it.
  if (Flag == 2 || Flag == 3) FRefData.Bounds = {0, 0, H, W};
  FWinData.Bounds = {};
  FWinValid = false;
}
