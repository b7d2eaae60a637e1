/*
 * Turns mouse presses, moves, releases and keys into the drawing of a new selection. It draws an
 * XOR rubber band into the canvas bitmap through the shape manager and reports each step through
 * OnSelection. FSelecting holds the shared state: 0 idle, 1 pressed but not moved, 2 drawing, 3
 * resumed and waiting for a left press, 4 paused. An XOR band is removed by drawing the same
 * figure again, so each move first erases with FLastRect or FPtLastLine, which must always hold
 * exactly what was last drawn. Mouse events on the shown selection control go to it in its own
 * coordinates, and arrow keys scroll when no selection is shown.
 */
#include "document/ui/MyImage.h"

#include "document/ui/SelectionControl.h"
#include "platform/CapsLock.h"
#include "platform/DroppedFailure.h"
#include "platform/Rounding.h"
#include "raster/RectUtils.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

// Read by MoveShape and ZoomedLineRect at every move, so a change takes effect at the next move.
int SelLineWidth = 1;

namespace {

// Right and Bottom are exclusive, hence the +1: R {5,5,6,6} with P (9,3) becomes {5,3,10,6}.
void IncludePoint(TRect& R, TPoint P) {
  R.Left = std::min(R.Left, P.X);
  R.Top = std::min(R.Top, P.Y);
  R.Right = std::max(R.Right, P.X + 1);
  R.Bottom = std::max(R.Bottom, P.Y + 1);
}

int Sign(int V) { return (V > 0) - (V < 0); }

// Shift keeps a line diagonal, horizontal or vertical from its start.
TPoint ConstrainLine(TPoint From, TPoint To) {
  const int DX = To.X - From.X, DY = To.Y - From.Y;
  // Ratio is |DX|/|DY|, and 0 when DY is 0, which falls to the horizontal case. DX=10, DY=-9 gives
  // 1.11, a diagonal: D=9, end From+(9,-9). DX=10, DY=3 gives 3.33, so the end becomes (To.X,
  // From.Y).
  const double Ratio = DY == 0 ? 0.0 : double(std::abs(DX)) / std::abs(DY);
  if (Ratio > 0.77 && Ratio < 1.33) {
    const int D = std::min(std::abs(DX), std::abs(DY));
    return {From.X + D * Sign(DX), From.Y + D * Sign(DY)};
  }
  if (std::abs(DX) > std::abs(DY)) return {To.X, From.Y};
  return {From.X, To.Y};
}

bool ShiftIn(Qt::KeyboardModifiers M) { return M.testFlag(Qt::ShiftModifier); }

} // namespace

TMyImage::TMyImage(QWidget* Parent) : TMyCustomImage(Parent) {
  // Caps Lock makes the arrow keys scroll and nudge further.
  WatchCapsLock();
}

TMyImage::~TMyImage() {
  // Detaches the selection control, whose FImage would otherwise still point at this destroyed
  // view.
  if (FSel) FSel->FImage = nullptr;
}

void TMyImage::SetSelShape(TMyShape Value) {
  // Line shapes belong to FLineShape. During a drawing CurrentShape must not change, since the XOR
  // erase has to redraw the same shape that was drawn.
  if (Selecting() || Value == FSelShape || Value == ssLine || Value == ssLineWidth) return;
  FSelShape = Value;
}

void TMyImage::SetLineShape(TMyShape Value) {
  if (Selecting() || Value == FLineShape || (Value != ssLine && Value != ssLineWidth)) return;
  FLineShape = Value;
}

void TMyImage::SetPaused(bool Value) {
  // Only acts while drawing. Resuming goes straight back to drawing when the left button is still
  // held or the polygon is clicked point by point, and redraws at the mouse. Otherwise state 3
  // waits for a left press in MouseDown.
  if (FSelecting < 2) return;
  if (Value) {
    FSelecting = 4;
  } else if (QGuiApplication::mouseButtons().testFlag(Qt::LeftButton) || IsMultiLine()) {
    FSelecting = 2;
    RedrawSelecting(true);
  } else {
    FSelecting = 3;
  }
}

// ---- Helpers -------------------------------------------------------------------------------------

bool TMyImage::ShowsOriginCross() const {
  const TMyShape S = CurrentShape();
  return OriginCenter && S != ssLine && S != ssLineWidth && S != ssPolygon;
}

TPoint TMyImage::ClampToImage(TPoint P) const {
  // Converts to bitmap pixels, clamps to [0, W-1] and [0, H-1], then converts back, so the result
  // lies on an image pixel. The max(0, …) keeps the range valid for a zero-sized image.
  const TViewGeometry G = Geometry();
  TPoint B = G.ClientToBmp(P);
  B.X = std::clamp(B.X, 0, std::max(0, G.W - 1));
  B.Y = std::clamp(B.Y, 0, std::max(0, G.H - 1));
  return G.BmpToClient(B);
}

void TMyImage::ClipToImage() {
  TRect R = ImgRect();
  // An inverted selection draws its frame along the image's border.
  if (FSel && FSel->Visible() && FSel->Invert()) R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  FBandClip = IntersectRect(IntersectRect(R, ClientRect()), Canvas().ClipRect());
}

bool TMyImage::NearFirstPoint(int X, int Y) {
  // Needs at least two points. The tolerance is the rounded zoom but never less than 8 client
  // pixels, so zoom 16 gives 16.
  if (!IsMultiLine() || FShapeManager.PointsCount() < 2) return false;
  const TPoint F = FShapeManager.FirstPoint();
  const int T = std::max(Round(Zoom()), 8);
  return std::abs(X - F.X) <= T && std::abs(Y - F.Y) <= T;
}

void TMyImage::DrawOriginCross() {
  // Saves and restores the pen and clip. The XOR pen means a second call removes the cross, so
  // calls pair with MoveShape and EraseShape.
  if (!ShowsOriginCross()) return;
  TCanvas& C = Canvas();
  const TRect OldClip = C.ClipRect();
  const TPen OldPen = C.Pen;
  C.SetClipRect(FBandClip);
  C.Pen = TPen{0xFFD8CE, 1, TPenStyle::psSolid, TPenMode::pmXor};
  C.MoveTo(FPtOrigin.X - 3, FPtOrigin.Y);
  C.LineTo(FPtOrigin.X + 4, FPtOrigin.Y);
  C.MoveTo(FPtOrigin.X, FPtOrigin.Y - 3);
  C.LineTo(FPtOrigin.X, FPtOrigin.Y + 4);
  C.Pen = OldPen;
  C.SetClipRect(OldClip);
  // Pushes the 7×7 area around the origin to the screen.
  ShowClientRect({FPtOrigin.X - 3, FPtOrigin.Y - 3, FPtOrigin.X + 4, FPtOrigin.Y + 4});
}

void TMyImage::DrawBand(const TRect& R, TMyShape Shape, TShapeStyle Style) {
  // With an empty clip nothing is drawn or shown.
  if (FBandClip.IsEmpty()) return;
  FShapeManager.SetBmpClipRect(FBandClip);
  FShapeManager.Draw(*Canvas().Bitmap(), R, Shape, Style);
  ShowClientRect(FBandClip);
}

void TMyImage::DoSelection(const TRect& R, TSelOption Option) {
  if (OnSelection) OnSelection(this, R, Option);
}

void TMyImage::LockSelAnimation(bool Lock) {
  if (FSel) FSel->LockAnimation(Lock);
}

// ---- Rubber bands -----------------------------------------------------------------------------------

void TMyImage::ZoomedLineRect(TRect& R) const {
  // Above zoom 1, each end snaps to the centre of the brush footprint of the bitmap pixel under
  // it, so the line runs where the SelLineWidth-wide brush will fall. The clamp keeps the width
  // within uint16_t.
  const TViewGeometry G = Geometry();
  const auto Snap = [&](int X, int Y) {
    const TRect B = G.ClientToBmp(TRect{X, Y, X, Y});
    const TRect C = G.BmpToClient(BrushRect(B.Left, B.Top, uint16_t(std::clamp(SelLineWidth, 1, 65535))));
    // Centre of the footprint with an exclusive right edge: Left 40, Right 48 gives (40+47)/2 =
    // 43.
    return TPoint{(C.Left + C.Right - 1) / 2, (C.Top + C.Bottom - 1) / 2};
  };
  const TPoint A = Snap(R.Left, R.Top), B = Snap(R.Right, R.Bottom);
  R = {A.X, A.Y, B.X, B.Y};
}

void TMyImage::MoveShape(int X, int Y, bool Shift) {
  // Remembered so key handlers and redraws can rebuild the same constrained band.
  FShiftDown = Shift;
  const TMyShape Shape = CurrentShape();
  TRect R;
  TShapeStyle Style;
  if (Shape == ssLine || Shape == ssLineWidth) {
    TPoint End{X, Y};
    if (Shift) End = ConstrainLine(FPtOrigin, End);
    R = {FPtOrigin.X, FPtOrigin.Y, End.X, End.Y};
    // The band's width in client pixels, at least 1: SelLineWidth 3 at zoom 2 gives 6.
    LineShapeWidth = std::max(1, Round(SelLineWidth * Zoom()));
    if (Zoom() > 1) ZoomedLineRect(R);
    Style = stXOr;
  } else {
    if (OriginCenter) {
      // With the origin as centre, the rectangle mirrors the mouse around FPtOrigin within the
      // image. Otherwise it is the normalized drag rectangle cut to the image, squared toward the
      // drag direction when Shift is held.
      R = SymmetricRect(FPtOrigin.X, FPtOrigin.Y, X, Y, ImgRect(), Shift);
    } else {
      R = IntersectRect(NormalizeRect(FPtOrigin.X, FPtOrigin.Y, X, Y), ImgRect());
      if (Shift) R = SquareRect(R, X > FPtOrigin.X, Y > FPtOrigin.Y);
    }
    AlignRectToGrid(R);
    Style = stXOrDot;
  }
  // Stored even when empty, so EraseShape sees the same rectangle and also draws nothing.
  FLastRect = R;
  // A zero-sized rectangle draws nothing and reports nothing.
  if (IsPointRect(R)) return;
  ClipToImage();
  DrawBand(R, Shape, Style);
  DrawOriginCross();
  DoSelection(FLastRect, soChanging);
}

void TMyImage::EraseShape() {
  if (!IsPointRect(FLastRect)) {
    TMyShape Shape = CurrentShape();
    // A freehand polygon's segments are redrawn as one polyline. Lines and polylines use the solid
    // XOR style and shapes the dotted one, matching how they were drawn.
    if (Shape == ssPolygon) Shape = ssPolyline;
    const bool Solid = Shape == ssLine || Shape == ssLineWidth || Shape == ssPolyline;
    ClipToImage();
    DrawBand(FLastRect, Shape, Solid ? stXOr : stXOrDot);
    DrawOriginCross();
  }
  if (IsMultiLine()) EraseRubberLine();
}

int TMyImage::AddPoint(int X, int Y, bool Draw) {
  TPoint P{X, Y};
  // Freehand points are clamped here. Points taken from FPtLastLine were clamped by MoveRubberLine
  // already.
  if (Draw) P = ClampToImage(P);
  const TPoint Last = FShapeManager.LastPoint();
  const int Index = FShapeManager.AddPoint(P);
  // A negative index means the shape manager did not take the point; nothing is drawn or reported.
  if (Index < 0) return Index;
  if (Draw) {
    ClipToImage();
    DrawBand({Last.X, Last.Y, P.X, P.Y}, ssLine, stXOr);
  }
  // FLastRect grows to bound every added point.
  IncludePoint(FLastRect, P);
  DoSelection(FLastRect, soChanging);
  return Index;
}

void TMyImage::MoveRubberLine(int X, int Y, bool Shift) {
  FShiftDown = Shift;
  const TPoint L = FShapeManager.LastPoint();
  // Close to the first point, the rubber line snaps to it so the polygon can close exactly.
  if (NearFirstPoint(X, Y)) {
    FPtLastLine = FShapeManager.FirstPoint();
  } else {
    TPoint P{X, Y};
    if (Shift) P = ConstrainLine(L, P);
    FPtLastLine = ClampToImage(P);
  }
  // A segment shorter than MinPointDistance on both axes is not drawn. EraseRubberLine makes the
  // same test, so drawing and erasing stay paired.
  if (std::abs(FPtLastLine.X - L.X) < MinPointDistance && std::abs(FPtLastLine.Y - L.Y) < MinPointDistance) return;
  ClipToImage();
  DrawBand({L.X, L.Y, FPtLastLine.X, FPtLastLine.Y}, ssLine, stXOr);
  // The reported rectangle includes the pending end, but FLastRect does not, because that point is
  // not yet added.
  TRect R = FLastRect;
  IncludePoint(R, FPtLastLine);
  DoSelection(R, soChanging);
}

void TMyImage::EraseRubberLine() {
  const TPoint L = FShapeManager.LastPoint();
  if (std::abs(FPtLastLine.X - L.X) < MinPointDistance && std::abs(FPtLastLine.Y - L.Y) < MinPointDistance) return;
  ClipToImage();
  DrawBand({L.X, L.Y, FPtLastLine.X, FPtLastLine.Y}, ssLine, stXOr);
}

void TMyImage::DeleteLastPoint() {
  // With one point or none left, deleting ends the whole drawing.
  if (FShapeManager.PointsCount() <= 1) {
    CancelSelection();
    return;
  }
  // The order matters. First the rubber line from the old last point is erased. FPtLastLine then
  // becomes that old last point, so after the deletion the second EraseRubberLine XORs away the
  // segment from the new last point to the deleted one.
  EraseRubberLine();
  FPtLastLine = FShapeManager.LastPoint();
  const TRect B = FShapeManager.DeleteLastPoint();
  // The returned bounds are inclusive, so one is added to reach FLastRect's exclusive edges.
  FLastRect = {B.Left, B.Top, B.Right + 1, B.Bottom + 1};
  // The segment that led to the deleted point goes.
  EraseRubberLine();
  const TPoint M = MousePos();
  MoveRubberLine(M.X, M.Y, FShiftDown);
}

void TMyImage::RedrawSelecting(bool AddPt) {
  const TPoint P = MousePos();
  // Erases, then redraws at the current mouse position. A freehand polygon cannot be redrawn; it
  // can only gain a point at the mouse when AddPt is set.
  if (CurrentShape() != ssPolygon || IsMultiLine()) {
    if (IsMultiLine()) {
      EraseRubberLine();
      MoveRubberLine(P.X, P.Y, FShiftDown);
    } else if (!IsPointRect(FLastRect)) {
      EraseShape();
      MoveShape(P.X, P.Y, FShiftDown);
    }
  } else if (AddPt) {
    AddPoint(P.X, P.Y, true);
  }
}

bool TMyImage::IsValidSelection() const {
  // A clicked polygon needs three points, and a line an extent over 1 on either axis. Other shapes
  // need both sides at least max(FMinSel, ceil(zoom)), so zoom 12 requires 12.
  if (IsMultiLine()) return FShapeManager.PointsCount() >= 3;
  const int W = std::abs(FLastRect.Right - FLastRect.Left), H = std::abs(FLastRect.Bottom - FLastRect.Top);
  if (FSelMode == TSelMode::smLine) return W > 1 || H > 1;
  const int M = std::max(FMinSel, Ceil(Zoom()));
  return W >= M && H >= M;
}

void TMyImage::StartSelection(int X, int Y) {
  // A move that stays on the press point does not start a drawing.
  if (X == FPtOrigin.X && Y == FPtOrigin.Y) return;
  if (FSelShape == ssBitmap) FSelShape = ssRect;
  DoSelection({FPtOrigin.X, FPtOrigin.Y, FPtOrigin.X, FPtOrigin.Y}, soStart);
  FSelecting = 2;
  FLastRect = {FPtOrigin.X, FPtOrigin.Y, FPtOrigin.X, FPtOrigin.Y};
  if (CurrentShape() == ssPolygon) {
    // A polygon starts on an image pixel, and its point list begins there.
    FPtOrigin = ClampToImage(FPtOrigin);
    FLastRect = {FPtOrigin.X, FPtOrigin.Y, FPtOrigin.X, FPtOrigin.Y};
    FPtLastLine = FPtOrigin;
    FShapeManager.BeginPoints(FPtOrigin);
  }
  LockSelAnimation(true);
}

void TMyImage::RepaintBand(TRect R) {
  // The margin covers what was drawn beyond the rectangle: a wide line's width plus one, or 4 for
  // the origin cross, which reaches 3–4 pixels out.
  int M = 1;
  if (CurrentShape() == ssLineWidth)
    M = LineShapeWidth + 1;
  else if (ShowsOriginCross())
    M = 4;
  R = NormalizeRect(R.Left, R.Top, R.Right, R.Bottom);
  RepaintRect({R.Left - M, R.Top - M, R.Right + M, R.Bottom + M});
}

void TMyImage::EndSelection(bool Closing) {
  // Closing adds the pending rubber line end as the last point.
  if (Closing && IsMultiLine()) AddPoint(FPtLastLine.X, FPtLastLine.Y, false);
  if (!IsValidSelection()) {
    CancelSelection();
    return;
  }
  if (CurrentShape() == ssPolygon) FShapeManager.EndPoints(Zoom());
  // The drag is over whatever the command at its end does: one that fails
  // leaves no selection under way behind, which would refuse every later
  // command.
  struct TEnd {
    TMyImage& I;
    // Runs in the destructor, so cleanup also happens when OnSelection throws. The state is reset
    // before the repaint. A repaint failure is dropped, because an exception leaving a destructor
    // would end the program.
    ~TEnd() {
      I.FShapeManager.Clear();
      I.FSelecting = 0;
      try {
        I.RepaintBand(I.FLastRect);
        I.LockSelAnimation(false);
      } catch (...) {
        DropFailure("the end of a drag failed");
      }
    }
  } End{*this};
  DoSelection(FLastRect, soEnd);
}

void TMyImage::CancelSelection() {
  // Reports soNoValid with the pending end included, then repaints that area, which removes the
  // band.
  TRect R = FLastRect;
  if (IsMultiLine()) IncludePoint(R, FPtLastLine);
  DoSelection(R, soNoValid);
  FShapeManager.Clear();
  FSelecting = 0;
  RepaintBand(R);
  LockSelAnimation(false);
}

void TMyImage::AbandonSelection() noexcept {
  // A press that has not moved only needs its state reset. If the cancel fails, the state is
  // cleared anyway and the whole view is invalidated.
  if (FSelecting < 2) {
    FSelecting = 0;
    return;
  }
  try {
    CancelSelection();
  } catch (...) {
    FShapeManager.Clear();
    FSelecting = 0;
    InvalidateView();
    DropFailure("the end of a drawing failed");
  }
}

// ---- Mouse and keys -------------------------------------------------------------------------------------

void TMyImage::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double) {
  const bool Left = Button == Qt::LeftButton;
  // A resumed drawing continues on a left press; for a freehand polygon this adds a point at the
  // mouse.
  if (FSelecting == 3 && Left) {
    FSelecting = 2;
    RedrawSelecting(true);
  } else if (FSelecting == 4) {
    // While paused, a right press only suppresses the coming context menu.
    FIgnorePopup = Button == Qt::RightButton;
  } else if (FSelecting == 2 || FSelecting == 3) {
    FSelecting = 2;
    FIgnorePopup = Button == Qt::RightButton;
    // A press during a drag cancels it. In a clicked polygon a right press closes with the pending
    // point, a left press near the first point closes, and any other left press adds the pending
    // point.
    if (!IsMultiLine())
      CancelSelection();
    else if (!Left)
      EndSelection(true);
    else if (NearFirstPoint(X, Y))
      EndSelection(false);
    else
      AddPoint(FPtLastLine.X, FPtLastLine.Y, false);
  } else {
    const TBitmap* B = DisplayBitmap();
    // Only a left press in shape or line mode over a non-empty shown bitmap arms state 1.
    if (Left && (FSelMode == TSelMode::smShape || FSelMode == TSelMode::smLine) && B && !B->Empty()) {
      FSelecting = 1;
      FPtOrigin = {X, Y};
    } else {
      FSelecting = 0;
    }
  }
  TMyCustomImage::MouseDown(Button, Shift, X, Y, Double);
}

void TMyImage::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y) {
  // The first move away from the press point starts the drawing, and the same move then draws the
  // first band.
  if (FSelecting == 1) StartSelection(X, Y);
  if (FSelecting == 2) {
    const bool Polygon = CurrentShape() == ssPolygon;
    if (!Polygon) EraseShape();
    if (IsMultiLine()) EraseRubberLine();
    if (!Polygon)
      MoveShape(X, Y, ShiftIn(Shift));
    else if (IsMultiLine())
      MoveRubberLine(X, Y, ShiftIn(Shift));
    else
      AddPoint(X, Y, true);
  }
  TMyCustomImage::MouseMove(Buttons, Shift, X, Y);
}

void TMyImage::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  // A release ends a drag, and a click without a move returns to idle. States 3 and 4 and clicked
  // polygons are left alone.
  if (FSelecting < 3 && !IsMultiLine()) {
    if (FSelecting == 2)
      EndSelection(false);
    else
      FSelecting = 0;
  }
  TMyCustomImage::MouseUp(Button, Shift, X, Y);
}

bool TMyImage::KeyDown(int Key, Qt::KeyboardModifiers Shift) {
  bool Used = TMyCustomImage::KeyDown(Key, Shift);
  if (Selecting()) {
    // A change of Shift alone redraws the constrained band. A freehand polygon is skipped, since
    // it cannot be redrawn.
    if (ShiftIn(Shift) != FShiftDown) {
      FShiftDown = ShiftIn(Shift);
      if (!(CurrentShape() == ssPolygon && !IsMultiLine())) RedrawSelecting(false);
    }
    switch (Key) {
    case Qt::Key_Escape:
      CancelSelection();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter closes with the pending end as a new point, unless that end already sits on the
      // first point.
      EndSelection(!NearFirstPoint(FPtLastLine.X, FPtLastLine.Y));
      return true;
    case Qt::Key_Delete:
      if (!IsMultiLine()) return Used;
      DeleteLastPoint();
      return true;
    default:
      return Used;
    }
  }
  // Arrow keys scroll only with KeyScroll on and no selection shown. The step is 24 with Shift or
  // Caps Lock, otherwise 3.
  if (!KeyScroll || (FSel && FSel->Visible())) return Used;
  const int Step = ShiftIn(Shift) || CapsLockActive() ? 24 : 3;
  switch (Key) {
  case Qt::Key_Left:
    ScrollBy(-Step, 0);
    break;
  case Qt::Key_Right:
    ScrollBy(Step, 0);
    break;
  case Qt::Key_Up:
    ScrollBy(0, -Step);
    break;
  case Qt::Key_Down:
    ScrollBy(0, Step);
    break;
  default:
    return Used;
  }
  RefreshCursor();
  return true;
}

bool TMyImage::KeyUp(int Key, Qt::KeyboardModifiers Shift) {
  const bool Used = TMyCustomImage::KeyUp(Key, Shift);
  if (Selecting() && ShiftIn(Shift) != FShiftDown) {
    FShiftDown = ShiftIn(Shift);
    if (!(CurrentShape() == ssPolygon && !IsMultiLine())) RedrawSelecting(false);
  }
  return Used;
}

void TMyImage::UpdateCursor(int X, int Y) {
  if (FSel && FSel->ShowZoneCursorAt({X, Y})) return;
  TMyCustomImage::UpdateCursor(X, Y);
}

bool TMyImage::RoutesToSel(const QPoint& P) const {
  if (!FSel || !FSel->Visible()) return false;
  // FMouseOnSel keeps the control receiving the mouse after its press, even outside its bounds,
  // until the release.
  return FMouseOnSel || PtInRect(FSel->BoundsRect(), {P.x(), P.y()});
}

void TMyImage::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (RoutesToSel(P)) {
    // A press that misses the selection went to the view, which keeps the
    // mouse until the release.
    const TRect B = FSel->BoundsRect();
    // Coordinates are made relative to the control's bounds. The result says whether the control
    // now holds the mouse.
    FMouseOnSel = FSel->MouseDown(Event->button(), Event->modifiers(), P.x() - B.Left, P.y() - B.Top, false);
    Event->accept();
    return;
  }
  TMyCustomImage::mousePressEvent(Event);
}

void TMyImage::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (RoutesToSel(P)) {
    const TRect B = FSel->BoundsRect();
    FMouseOnSel = FSel->MouseDown(Event->button(), Event->modifiers(), P.x() - B.Left, P.y() - B.Top, true);
    FSel->DblClick();
    Event->accept();
    return;
  }
  TMyCustomImage::mouseDoubleClickEvent(Event);
}

void TMyImage::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (RoutesToSel(P)) {
    const TRect B = FSel->BoundsRect();
    FSel->MouseMove(Event->buttons(), Event->modifiers(), P.x() - B.Left, P.y() - B.Top);
    Event->accept();
    return;
  }
  TMyCustomImage::mouseMoveEvent(Event);
}

void TMyImage::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (RoutesToSel(P)) {
    // Cleared before forwarding, so routing stops with this release.
    FMouseOnSel = false;
    const TRect B = FSel->BoundsRect();
    FSel->MouseUp(Event->button(), Event->modifiers(), P.x() - B.Left, P.y() - B.Top);
    Event->accept();
    return;
  }
  FMouseOnSel = false;
  TMyCustomImage::mouseReleaseEvent(Event);
}

void TMyImage::contextMenuEvent(QContextMenuEvent* Event) {
  // The right click that ends or cancels a drawing opens no menu.
  if (FSelecting >= 2) {
    Event->accept();
    return;
  }
  // Set by a right press that ended or happened during a drawing; it suppresses one menu only.
  if (FIgnorePopup) {
    FIgnorePopup = false;
    Event->accept();
    return;
  }
  QMenu* Menu = PopupMenu;
  if (FSel && FSel->Visible() && FSel->PopupMenu) {
    const TRect B = FSel->BoundsRect();
    const QPoint P = viewport()->mapFromGlobal(Event->globalPos());
    // The control's own menu opens only when the point is inside both its bounds and its shape.
    if (PtInRect(B, {P.x(), P.y()}) && FSel->PtInShape({P.x() - B.Left, P.y() - B.Top})) Menu = FSel->PopupMenu;
  }
  // A tool without a menu opens none: the request stays here, else it
  // climbs to the workspace behind the window and opens its menu over the
  // stroke the press began.
  if (Menu) Menu->popup(Event->globalPos());
  Event->accept();
}

// ---- Painting ----------------------------------------------------------------------------------------------

void TMyImage::PaintWindow() {
  if (FSel && FSel->UpdatingSel()) return;
  TMyCustomImage::PaintWindow();
}

void TMyImage::PaintOverImage(bool Full) {
  // The fresh picture under the clip gets the rubber band and the
  // selection back.
  if (FSelecting >= 2) EraseShape();
  if (!FSel || !FSel->Visible()) return;
  // A whole paint follows any change of zoom, scroll or size: the outline
  // is drawn where the selection now lies.
  if (Full) FSel->ResetBounds();
  FSel->DrawParts(Full ? sdOutline | sdBounds | sdFrame : sdFrame);
}

void TMyImage::RepaintRect(TRect R) {
  // Tested before the base repaint, so the decision rests on whether a whole paint was already
  // pending.
  const bool Whole = FullPaintPending();
  TMyCustomImage::RepaintRect(R);
  // A whole paint has drawn the selection already.
  if (Whole || !FSel || !FSel->Visible() || PaintLocked()) return;
  TCanvas& C = Canvas();
  // The outline is redrawn only inside the repainted R, between DoDraw's start and end.
  C.SetClipRect(IntersectRect(R, ClientRect()));
  DoDraw(dsStart);
  FSel->DrawParts(sdOutline | sdBounds);
  DoDraw(dsEnd);
  C.ResetClip();
}

void TMyImage::OffsetSelection(int DX, int DY) {
  FLastRect = OffsetRect(FLastRect, DX, DY);
  FPtOrigin = {FPtOrigin.X + DX, FPtOrigin.Y + DY};
  // Polygon points and the pending rubber line end move too, so later XOR erases hit what is on
  // screen.
  if (CurrentShape() == ssPolygon) FShapeManager.Offset(DX, DY);
  if (IsMultiLine()) FPtLastLine = {FPtLastLine.X + DX, FPtLastLine.Y + DY};
}

void TMyImage::Scrolled(int DX, int DY) {
  // The rubber band stays attached to the image.
  if (FSelecting > 1) OffsetSelection(-DX, -DY);
  TMyCustomImage::Scrolled(DX, DY);
}
