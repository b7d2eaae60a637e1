/*
 * Keeps an editable path as a list of vertices, each with an anchor and two control points that
 * are used only once they are marked as set. An unset control point is derived as the point a
 * third of the way toward the neighbouring anchor. A pending affine transform changes only the
 * points as they are shown (ShownPoint) until ValidateTransformation writes it into the vertices.
 * Edits erase the overlay, change the points and redraw it, then call OnChanged through
 * NotifyChanged, unless an update or a drag is in progress. The free Bezier helpers sample a cubic
 * curve at a step count taken from the length of its control polygon, for bounds and hit tests.
 */
#include "tools/PathControl.h"

#include "platform/Rounding.h"
#include "raster/FoncUtils.h"
#include "raster/Polygon24.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

bool ShowPathErrors = true;

// ---- Bezier helpers -------------------------------------------------------------

TPoint BezierPoint(TPoint P0, TPoint P1, TPoint P2, TPoint P3, double T) {
  const TFloatPoint F = BezierPointF(FloatPointFromPoint(P0), FloatPointFromPoint(P1), FloatPointFromPoint(P2),
                                     FloatPointFromPoint(P3), T);
  return {Round(F.X), Round(F.Y)};
}

// One step for every 8 pixels of control polygon, with at least 1: arms of 40, 40 and 40 give 120
// / 8 = 15 steps. The sum is 64-bit and clamped so that huge coordinates cannot overflow the
// count.
int BezierSteps(const TFloatPoint& P0, const TFloatPoint& P1, const TFloatPoint& P2, const TFloatPoint& P3) {
  const int64_t Sum =
      int64_t(RoundedPointDistance(P0, P1)) + RoundedPointDistance(P1, P2) + RoundedPointDistance(P2, P3);
  return int(std::clamp<int64_t>(Sum / 8, 1, INT_MAX));
}

namespace {

int BezierSteps(TPoint P0, TPoint P1, TPoint P2, TPoint P3) {
  return BezierSteps(FloatPointFromPoint(P0), FloatPointFromPoint(P1), FloatPointFromPoint(P2),
                     FloatPointFromPoint(P3));
}

// Calls Sample(Q) for every sample of the curve that differs from the one
// before it (P0 included as the first "before").
template <class F> void ForEachBezierSample(TPoint P0, TPoint P1, TPoint P2, TPoint P3, F&& Sample) {
  const int Steps = BezierSteps(P0, P1, P2, P3);
  TPoint Last = P0;
  for (int K = 1; K <= Steps; ++K) {
    const TPoint Q = BezierPoint(P0, P1, P2, P3, double(K) / Steps);
    // Consecutive samples that round to the same pixel are reported once.
    if (Q == Last) continue;
    Sample(Q);
    Last = Q;
  }
}

// The tolerance is a square, not a circle: Tol 3 accepts a 7 x 7 box around P.
bool Near(TPoint P, int X, int Y, int Tol) { return std::abs(P.X - X) <= Tol && std::abs(P.Y - Y) <= Tol; }

// Half-open: the box of (4, 7) is {4, 7, 5, 8}.
TRect PixelBox(TPoint P) { return {P.X, P.Y, P.X + 1, P.Y + 1}; }

void UniteRect(TRect& R, const TRect& S) {
  R.Left = std::min(R.Left, S.Left);
  R.Top = std::min(R.Top, S.Top);
  R.Right = std::max(R.Right, S.Right);
  R.Bottom = std::max(R.Bottom, S.Bottom);
}

} // namespace

TRect BezierBounds(TPoint P0, TPoint P1, TPoint P2, TPoint P3) {
  TRect R = PixelBox(P0);
  ForEachBezierSample(P0, P1, P2, P3, [&](TPoint Q) { IncludePointInRect(R, Q); });
  return R;
}

// Only P0 and the sampled points are tested, not the stretches between them; samples can be up to
// about 8 pixels apart.
bool BezierHitTest(int X, int Y, int Tol, TPoint P0, TPoint P1, TPoint P2, TPoint P3) {
  if (Near(P0, X, Y, Tol)) return true;
  const int Steps = BezierSteps(P0, P1, P2, P3);
  for (int K = 1; K <= Steps; ++K)
    if (Near(BezierPoint(P0, P1, P2, P3, double(K) / Steps), X, Y, Tol)) return true;
  return false;
}

// ---- The control --------------------------------------------------------------------

TPathControl::TPathControl(const TPathView* View) : FView(View) {}

TPathControl::~TPathControl() = default;

void TPathControl::NotifyChanged() {
  if (OnChanged) OnChanged();
}

void TPathControl::SetBezierMode(bool Value) {
  // The mode is switched inside ChangePoints, and only when it actually changes.
  if (Value != FBezierMode) ChangePoints([&] { FBezierMode = Value; });
}

void TPathControl::SetClosed(bool Value) {
  if (Value != FClosed) ChangePoints([&] { FClosed = Value; });
}

void TPathControl::Clear() {
  // An empty path returns at once, so clearing twice notifies only the first time. Clearing also
  // drops any pending transform and the current vertex.
  if (FVertices.empty()) return;
  EraseOverlay();
  FCurrentVertex = -1;
  FTransform.reset();
  FVertices.clear();
  FChanged = false;
  Cleared();
  NotifyChanged();
}

void TPathControl::ClearVerticesList(TPathVertexList& List) { List.clear(); }

int TPathControl::GetVerticesList(TPathVertexList& List) const {
  ClearVerticesList(List);
  List.insert(List.end(), FVertices.begin(), FVertices.end());
  return PointsCount();
}

int TPathControl::SetVerticesList(const TPathVertexList* List) {
  // Clear runs first, so a null or empty list leaves the path empty and returns 0.
  Clear();
  if (!List || List->empty()) return 0;
  FVertices = *List;
  DrawOverlay();
  FChanged = false;
  NotifyChanged();
  return PointsCount();
}

void TPathControl::ReplacePath(TPathVertexList List, bool Bezier, bool AClosed, const TRect* FitInto) {
  Clear();
  // The update bracket stops the Scale and Translate calls of the fit from notifying; one
  // notification follows at the end.
  BeginUpdate();
  FBezierMode = Bezier;
  FClosed = AClosed;
  FVertices = std::move(List);
  if (FitInto) AutoScaleAndPos(*FitInto, true);
  EndUpdate();
  DrawOverlay();
  FChanged = false;
  NotifyChanged();
}

bool TPathControl::GetVertex(TPoint& P, int Index, int Flag) const {
  if (!ValidIndex(Index)) return false;
  const TPathVertexData& V = FVertices[size_t(Index)];
  switch (Flag) {
  // Flags 1 and 2 give the shown control point, which is the default third point when the stored
  // one is unset.
  case 0: P = AnchorPoint(Index); return true;
  case 1: P = ControlPoint1(Index); return true;
  case 2: P = ControlPoint2(Index); return true;
  // Flag 3 packs the two set flags into X and Y as 0 or 1.
  case 3: P = {V.B1Initialized ? 1 : 0, V.B2Initialized ? 1 : 0}; return true;
  default: return false;
  }
}

bool TPathControl::SetVertex(TPoint P, int Index, int Flag) {
  if (!ValidIndex(Index) || Flag < 0 || Flag > 3) return false;
  TPathVertexData& V = FVertices[size_t(Index)];
  switch (Flag) {
  // Flags 1 and 2 store the point without marking it set, so ControlPoint1 and ControlPoint2 keep
  // returning the default until flag 3 marks it. No overlay is redrawn and no change is notified
  // here.
  case 0: V.PP = P; break;
  case 1: V.B1 = P; break;
  case 2: V.B2 = P; break;
  default:
    // When a flag is turned on, the current shown point is stored first, so the control point
    // stays where it appeared.
    if (P.X != 0) V.B1 = ControlPoint1(Index);
    V.B1Initialized = P.X != 0;
    if (P.Y != 0) V.B2 = ControlPoint2(Index);
    V.B2Initialized = P.Y != 0;
  }
  return true;
}

// ---- Neighbours and shown points -------------------------------------------------

int TPathControl::NextVertex(int I) const {
  if (!ValidIndex(I)) return -1;
  if (I < PointsCount() - 1) return I + 1;
  // Wrapping needs a closed path of at least 3 points: in a closed path of 3, Next(2) is 0; with 2
  // points it is -1.
  return FClosed && PointsCount() > 2 ? 0 : -1;
}

int TPathControl::PrevVertex(int I) const {
  if (!ValidIndex(I)) return -1;
  if (I > 0) return I - 1;
  return FClosed && PointsCount() > 2 ? PointsCount() - 1 : -1;
}

TPoint TPathControl::ShownPoint(TPoint P) const {
  if (!FTransform) return P;
  double X, Y;
  FTransform->Transform(P.X, P.Y, X, Y);
  return {Round(X), Round(Y)};
}

TPoint TPathControl::AnchorPoint(int I) const { return ShownPoint(FVertices[size_t(I)].PP); }

TPoint TPathControl::ControlPoint1(int I) const {
  const TPathVertexData& V = FVertices[size_t(I)];
  // At an open end, PrevVertex is -1 and ThirdPoint returns the anchor itself.
  return V.B1Initialized ? ShownPoint(V.B1) : ThirdPoint(I, PrevVertex(I));
}

TPoint TPathControl::ControlPoint2(int I) const {
  const TPathVertexData& V = FVertices[size_t(I)];
  return V.B2Initialized ? ShownPoint(V.B2) : ThirdPoint(I, NextVertex(I));
}

TPoint TPathControl::ThirdPoint(int I, int J) const {
  const TPoint A = AnchorPoint(I);
  if (J == -1) return A;
  const TPoint B = AnchorPoint(J);
  // A = (0, 0), B = (9, 3) gives (3, 1).
  return {Round(A.X + (double(B.X) - A.X) / 3), Round(A.Y + (double(B.Y) - A.Y) / 3)};
}

bool TPathControl::IsStraightSegment(int I, int J) const {
  return ValidIndex(I) && ValidIndex(J) && !FVertices[size_t(I)].B2Initialized &&
         !FVertices[size_t(J)].B1Initialized;
}

TRect TPathControl::BmpBounds(int Flag) const {
  if (FVertices.empty()) return {0, 0, 0, 0};
  // Starting from the first anchor rather than from a fixed far-away box, so
  // that a path far from the origin still gets its own bounds.
  TRect R = PixelBox(AnchorPoint(0));
  for (int I = 0; I < PointsCount(); ++I) {
    IncludePointInRect(R, AnchorPoint(I));
    // Bit 1 of Flag adds the control points and bit 2 the sampled curves, both only in Bezier
    // mode; without Bezier mode only anchors count.
    if (FBezierMode && (Flag & 1)) {
      IncludePointInRect(R, ControlPoint1(I));
      IncludePointInRect(R, ControlPoint2(I));
    }
  }
  if (FBezierMode && (Flag & 2))
    for (int I = 0; I < PointsCount(); ++I) {
      const int J = NextVertex(I);
      if (J != -1) UniteRect(R, BezierBounds(AnchorPoint(I), ControlPoint2(I), ControlPoint1(J), AnchorPoint(J)));
    }
  return R;
}

// ---- Pending transformation ---------------------------------------------------------

TAffineTransformation& TPathControl::Transformation() {
  // Created on first use, so asking for the transformation starts a pending one.
  if (!FTransform) FTransform = std::make_unique<TAffineTransformation>();
  return *FTransform;
}

void TPathControl::SetTransformation(const TTransformation* T) {
  // A null transformation cancels the pending one.
  if (!T) {
    CancelTransformation();
    return;
  }
  EraseOverlay();
  Transformation().Assign(*T);
  DrawOverlay();
  NotifyChanged();
}

void TPathControl::ValidateTransformation() {
  if (!FTransform) return;
  // Only control points that are set are written; unset ones are derived from anchors, so they
  // follow the moved anchors. No redraw or notification happens here; FChanged is set.
  for (TPathVertexData& V : FVertices) {
    V.PP = ShownPoint(V.PP);
    if (V.B1Initialized) V.B1 = ShownPoint(V.B1);
    if (V.B2Initialized) V.B2 = ShownPoint(V.B2);
  }
  FTransform.reset();
  FChanged = true;
}

void TPathControl::CancelTransformation() {
  if (!FTransform) return;
  EraseOverlay();
  FTransform.reset();
  DrawOverlay();
  NotifyChanged();
}

// ---- Geometry ----------------------------------------------------------------------


template <class F> void TPathControl::MapPoints(F&& Map) {
  // Unset control points are left alone, since they are recomputed from the mapped anchors.
  for (TPathVertexData& V : FVertices) {
    V.PP = Map(V.PP);
    if (V.B1Initialized) V.B1 = Map(V.B1);
    if (V.B2Initialized) V.B2 = Map(V.B2);
  }
}

void TPathControl::Translate(int DX, int DY) {
  if (FVertices.empty() || (DX == 0 && DY == 0)) return;
  EraseOverlay();
  MapPoints([&](TPoint P) { return TPoint{P.X + DX, P.Y + DY}; });
  DrawOverlay();
  // A drag or an update bracket suppresses the notification; the caller notifies once at the end.
  if (!Dragging() && !FUpdating) NotifyChanged();
}

void TPathControl::Scale(double ZX, double ZY) {
  // !(Z > 0) also rejects NaN. Scaling is about the origin, not the path's centre, so a caller
  // that wants the path in place must move it afterwards, as AutoScaleAndPos does.
  if (PointsCount() < 2 || !(ZX > 0) || !(ZY > 0)) return;
  EraseOverlay();
  MapPoints([&](TPoint P) { return TPoint{Round(P.X * ZX), Round(P.Y * ZY)}; });
  DrawOverlay();
  if (!FUpdating) NotifyChanged();
}

void TPathControl::AutoScaleAndPos(const TRect& Bounds, bool ReduceOnly) {
  if (PointsCount() < 2) return;
  TRect B = BmpBounds(1);
  // An axis one pixel thick (a horizontal or vertical path) sets no limit:
  // the other axis alone decides, and a path that is a single point keeps its
  // size. Its target must still hold a pixel.
  const auto Ratio = [](int Target, int Size) { return Size > 1 ? double(Target - 1) / (Size - 1) : HUGE_VAL; };
  const double ZX = Ratio(RectWidth(Bounds), RectWidth(B));
  const double ZY = Ratio(RectHeight(Bounds), RectHeight(B));
  // A target one pixel or less across gives 0 or less, and the path is left unchanged.
  if (ZX <= 0 || ZY <= 0) return;
  const double Z = std::min(ZX, ZY);
  // HUGE_VAL on both axes means a single-point path, which is only moved. With ReduceOnly, a path
  // that already fits is not enlarged.
  if (Z != HUGE_VAL && (!ReduceOnly || Z < 1)) {
    Scale(Z, Z);
    B = BmpBounds(1);
  }
  Translate((RectWidth(Bounds) - RectWidth(B)) / 2 + Bounds.Left, (RectHeight(Bounds) - RectHeight(B)) / 2 + Bounds.Top);
}

void TPathControl::BasicTransform(int Kind) {
  if (PointsCount() < 2 || Kind < 0 || Kind > 4) return;
  const TRect B = BmpBounds(2);
  // Doubled centres keep half pixels: B = {10, 0, 21, 5} gives CX2 = 30, so kind 0 maps x = 10 to
  // 20 and x = 20 to 10.
  const int CX2 = B.Left + B.Right - 1, CY2 = B.Top + B.Bottom - 1;
  const int CX = CX2 / 2, CY = CY2 / 2;
  ChangePoints([&] {
    MapPoints([&](TPoint P) -> TPoint {
      switch (Kind) {
      case 0: return {CX2 - P.X, P.Y};
      case 1: return {P.X, CY2 - P.Y};
      // Kinds 2 and 3 are opposite quarter turns about (CX, CY), which is the centre rounded down;
      // kind 4 is a half turn about the doubled centre.
      case 2: return {CY + CX - P.Y, P.X + CY - CX};
      case 3: return {P.Y + CX - CY, CX + CY - P.X};
      default: return {CX2 - P.X, CY2 - P.Y};
      }
    });
  });
}

// ---- Control points --------------------------------------------------------------

void TPathControl::ResetControlPoints() {
  if (PointsCount() < 2) return;
  ChangePoints([&] {
    FCurrentVertex = -1;
    // Every control point goes back to its default third point, and the current vertex is
    // deselected.
    for (TPathVertexData& V : FVertices) V.B1Initialized = V.B2Initialized = false;
  });
}

void TPathControl::DefaultControlPoints() {
  if (PointsCount() < 2) return;
  ChangePoints([&] {
    // SmoothVertex reads only anchors, so the order in which the vertices are smoothed does not
    // change the result.
    for (int I = 0; I < PointsCount(); ++I) SmoothVertex(I, 0);
  });
}

void TPathControl::SnapPoint(TPoint& P, bool Clamp) const {
  const double G = FView ? FView->GridStep() : 0;
  if (G > 0) {
    // Trunc rounds toward zero: with a step of 10, 37 snaps to 30 and -7 to 0.
    P.X = Trunc(Trunc(P.X / G) * G);
    P.Y = Trunc(Trunc(P.Y / G) * G);
  }
  if (Clamp && ImageWidth() > 0 && ImageHeight() > 0) ClampPointToRect(P, {0, 0, ImageWidth(), ImageHeight()});
}

TPoint TPathControl::MirrorPoint(TPoint Q, TPoint P) const {
  // Q = (12, 5) about P = (10, 10) gives (8, 15), which is then snapped to the grid but never
  // clamped.
  TPoint M{2 * P.X - Q.X, 2 * P.Y - Q.Y};
  SnapPoint(M, false);
  return M;
}

// A point at a third of the shorter arm from P, perpendicular to the bisector
// of the corner PA-P-PC; P itself when an arm is too short or the corner is
// nearly straight.
TPoint TPathControl::TangentPoint(TPoint PA, TPoint P, TPoint PC) const {
  const int R = std::min(IntDistance(P.X, P.Y, PA.X, PA.Y), IntDistance(P.X, P.Y, PC.X, PC.Y));
  if (R <= 2) return P;
  const TPoint E = BisectorPoint(P, PA, PC);
  const double DX = double(E.X) - P.X, DY = double(E.Y) - P.Y;
  if (std::abs(DX) <= 2 && std::abs(DY) <= 2) return P;
  const double G = std::sqrt(DX * DX + DY * DY);
  double H = AngleBetweenLines(P, PA, P, PC);
  if (H < 0) H += 2 * std::numbers::pi;
  const double S = H <= std::numbers::pi ? 1 : -1;
  // The offset length is G / L = R / 3. S picks the side of the perpendicular from the angle of
  // the corner.
  const double L = G / R * 3;
  TPoint T{Round(P.X - S * DY / L), Round(P.Y + S * DX / L)};
  SnapPoint(T, false);
  return T;
}

void TPathControl::SmoothVertex(int I, int Kind) {
  if (!ValidIndex(I)) return;
  TPathVertexData& V = FVertices[size_t(I)];
  const TPoint P = V.PP;
  // Kinds 1 and 2: one set control point mirrored into the other.
  const auto Mirror = [&](const TPoint& From, bool FromSet, TPoint& To, bool& ToSet) {
    // A source point that is not set leaves the other one unchanged.
    if (!FromSet) return;
    To = MirrorPoint(From, P);
    ToSet = true;
  };
  if (Kind == 1) Mirror(V.B2, V.B2Initialized, V.B1, V.B1Initialized);
  if (Kind == 2) Mirror(V.B1, V.B1Initialized, V.B2, V.B2Initialized);
  if (Kind != 0) return;
  const int A = PrevVertex(I), C = NextVertex(I);
  // The ends of an open path, or a path too short to wrap, lose both control points.
  if (A == -1 || C == -1) {
    V.B1Initialized = V.B2Initialized = false;
    return;
  }
  const TPoint T = TangentPoint(AnchorPoint(A), P, AnchorPoint(C));
  if (T == P) {
    V.B1 = ThirdPoint(I, A);
    V.B2 = ThirdPoint(I, C);
    if (FSymetricBesierPoints) {
      // Symmetric mode keeps the shorter arm and mirrors it: arms of 5 and 8 keep the 5 and place
      // the other 5 away on the opposite side.
      if (IntDistance(P.X, P.Y, V.B1.X, V.B1.Y) >= IntDistance(P.X, P.Y, V.B2.X, V.B2.Y))
        V.B1 = MirrorPoint(V.B2, P);
      else
        V.B2 = MirrorPoint(V.B1, P);
    }
  } else {
    V.B1 = T;
    V.B2 = MirrorPoint(T, P);
  }
  V.B1Initialized = V.B2Initialized = true;
}

// ---- Rasteriser input -----------------------------------------------------------

void TPathControl::CreateListOfPoints(TPathPointsData& Data) const {
  // Points are laid out as an anchor followed, in Bezier mode, by its outgoing and the next
  // vertex's incoming control point. A closed path repeats the first anchor. Three vertices give 7
  // points open and 10 closed in Bezier mode, and 3 or 4 points as a polyline. All points are the
  // shown ones, with any pending transform applied.
  Data.Points.clear();
  Data.Count = 0;
  Data.BezierMode = FBezierMode;
  const int N = PointsCount();
  if (N == 0) return;
  const auto Add = [&](TPoint P) { Data.Points.push_back(FloatPointFromPoint(P)); };
  for (int I = 0; I < N - 1; ++I) {
    Add(AnchorPoint(I));
    if (FBezierMode) {
      Add(ControlPoint2(I));
      Add(ControlPoint1(I + 1));
    }
  }
  Add(AnchorPoint(N - 1));
  if (FClosed) {
    if (FBezierMode) {
      Add(ControlPoint2(N - 1));
      Add(ControlPoint1(0));
    }
    Add(AnchorPoint(0));
  }
  Data.Count = int(Data.Points.size());
}
