/*
 * Helpers for the painting tools and the per-stroke brush state. TrackBarPressure, BrushStep and
 * RepeatTimerInterval turn a control position or tick count into a value. TStrokeState is reset by
 * Start, then grows its DirtyRect with each AddStrokePoint. BrushLineStep spaces the stamps that
 * ApplyBrushStamp paints onto StrokeTarget. EndSelectionClip softens the selection mask at the end
 * of a stroke and drops it, and Clear releases every bitmap and pointer the stroke held.
 */
#include "tools/StrokeEngine.h"

#include "platform/Canvas.h"
#include "platform/Rounding.h"
#include "raster/Bitmap24.h"
#include "raster/GreyMasks.h"
#include "tools/FiltresOutils24.h"

#include <cstdlib>

int TrackBarPressure(int Position) {
  static constexpr int Table[] = {3, 5, 7, 10, 15, 22, 33, 50, 70};
  // Positions 1 to 9 pick from the table (position 3 gives 7); any other position, 0 included,
  // gives 100.
  return Position >= 1 && Position <= 9 ? Table[Position - 1] : 100;
}

// The step is Position tenths of the brush diameter 2 * Size + 1, rounded: Size 4 at Position 3
// gives Round(2.7) = 3.
int BrushStep(int Size, int Position) { return Round(Position * (2.0 * Size + 1) / 10.0); }

int RepeatTimerInterval(int TickCount) {
  static constexpr int Intervals[] = {537, 333, 177, 88};
  // Counts 0 to 3 take decreasing intervals from the table; any later or negative count gives 37.
  return TickCount >= 0 && TickCount < 4 ? Intervals[TickCount] : 37;
}

void WalkSegment(TPoint From, TPoint To, const std::function<void(int X, int Y)>& Proc) {
  LineDDA(From.X, From.Y, To.X, To.Y, [&Proc](int X, int Y) { Proc(X, Y); });
  // LineDDA leaves out the end point, so it is visited here and every segment reaches To.
  Proc(To.X, To.Y);
}

TRect SegmentRect(TPoint A, TPoint B, int MarginX, int MarginY) {
  // The box of A and B whatever their order, widened by the margins on each side.
  return {std::min(A.X, B.X) - MarginX, std::min(A.Y, B.Y) - MarginY, std::max(A.X, B.X) + MarginX,
          std::max(A.Y, B.Y) + MarginY};
}

void TStrokeState::Start(TPoint P) {
  Drawing = true;
  // A one-point dirty box (Right equals Left), grown later by AddStrokePoint.
  DirtyRect = {P.X, P.Y, P.X, P.Y};
  LastPoint = LastStamp = P;
  StampCount = 0;
  AxisState = 0;
}

void TStrokeState::AddStrokePoint(TPoint P) {
  LastPoint = P;
  DirtyRect.Left = std::min(DirtyRect.Left, P.X);
  DirtyRect.Top = std::min(DirtyRect.Top, P.Y);
  DirtyRect.Right = std::max(DirtyRect.Right, P.X);
  DirtyRect.Bottom = std::max(DirtyRect.Bottom, P.Y);
}

void TStrokeState::LockAxis(TPoint& P) {
  // The axis is fixed by the first move after Start and kept until the next Start. A move of (5,
  // 2) keeps Y, a tie keeps Y, and (2, 5) keeps X.
  if (AxisState == 0) AxisState = std::abs(P.X - LastPoint.X) < std::abs(P.Y - LastPoint.Y) ? 2 : 1;
  if (AxisState == 1)
    P.Y = LastPoint.Y;
  else
    P.X = LastPoint.X;
}

bool TStrokeState::WithinStep(TPoint P) const {
  // Both axes must lie within StrokeStep, bounds included, for the point to count as too close to
  // the last stamp.
  return std::abs(P.X - LastStamp.X) <= StrokeStep && std::abs(P.Y - LastStamp.Y) <= StrokeStep;
}

void TStrokeState::RestoreOutsideSelection(const TRect& Rect) const {
  // Needs a selection mask, a target and its snapshot. R is clipped to the target so the copy
  // never leaves it.
  if (!SelMask || !StrokeTarget || !StrokeSnapshot) return;
  const TRect R = IntersectRect(Rect, {0, 0, StrokeTarget->Width(), StrokeTarget->Height()});
  if (R.IsEmpty()) return;
  CopyRect24MaskOpacity(*StrokeSnapshot, R, *StrokeTarget, R.Left, R.Top, R, 100, SelMask.get());
  // The target's mask is restored only when a non-empty snapshot of it was kept.
  if (StrokeTargetMask && StrokeMaskSnapshot && !StrokeMaskSnapshot->Empty())
    CopyRect24MaskOpacity(*StrokeMaskSnapshot, R, *StrokeTargetMask, R.Left, R.Top, R, 100, SelMask.get());
}

TRect TStrokeState::EndSelectionClip(bool Soften) {
  TRect R{};
  if (Soften && SelMask) {
    // The dirty box is widened by 2 pixels to leave room for the growth and feathering below, then
    // clipped to the mask.
    R = {DirtyRect.Left - 2, DirtyRect.Top - 2, DirtyRect.Right + 2, DirtyRect.Bottom + 2};
    R = IntersectRect(R, {0, 0, SelMask->Width(), SelMask->Height()});
    if (!R.IsEmpty()) {
      GrowShrinkMask(*SelMask, 1, R, false);
      FeatherMask(*SelMask, R, 33);
      RestoreOutsideSelection(R);
    }
  }
  // The mask is dropped in every case. The rectangle is empty when nothing was softened.
  SelMask.reset();
  return R;
}

TRect TStrokeState::FinalRect(int MarginX, int MarginY) const {
  return IntersectRect(
      SegmentRect({DirtyRect.Left, DirtyRect.Top}, {DirtyRect.Right, DirtyRect.Bottom}, MarginX, MarginY), StrokeClip);
}

void TStrokeState::Clear() {
  Drawing = CursorOnly = false;
  StrokeImage = nullptr;
  StrokeTarget = StrokeTargetMask = nullptr;
  StrokeSnapshot = StrokeMaskSnapshot = nullptr;
  SelMask.reset();
  // Assigning an empty bitmap releases the stamp and texture pixels.
  StrokeStamp.Assign(TBitmap());
  StrokeTexture.Assign(TBitmap());
}

void ApplyBrushStamp(TStrokeState& S, int X, int Y) {
  if (!S.StrokeTarget) return;
  // With ToolParam 1 the texture is painted through the stamp. Otherwise the colour is painted,
  // with the texture only when one is loaded. The offsets by the radii centre the stamp on (X, Y).
  if (S.ToolParam == 1)
    PaintImageStamp24(S.StrokeTexture, S.StrokeStamp, *S.StrokeTarget, S.StrokeTargetMask, X - S.RadiusX, Y - S.RadiusY,
                      S.StrokeClip, S.StrokePressure);
  else
    PaintBrushStamp24(S.StrokeStamp, S.StrokeColor, *S.StrokeTarget, S.StrokeTargetMask, X - S.RadiusX, Y - S.RadiusY,
                      S.StrokePressure, S.StrokeClip, S.StrokeTexture.Empty() ? nullptr : &S.StrokeTexture);
}

void BrushLineStep(TStrokeState& S, int X, int Y) {
  // With StrokeStep 0 every point is stamped.
  if (S.StrokeStep != 0 && S.WithinStep({X, Y})) return;
  ApplyBrushStamp(S, X, Y);
  S.LastStamp = {X, Y};
  ++S.StampCount;
  // Every third stamp lowers the pressure by FadeStep, so a stroke with FadeStep 2 loses 2 at
  // stamps 3, 6, 9 and so on.
  if (S.StampCount % 3 == 0) S.StrokePressure -= S.FadeStep;
}
