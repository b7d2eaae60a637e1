/*
 * Implements the path editor overlay: it joins the overlay control's drawing, mapping and cursor
 * handling with TPathControl's path model. It turns clicks into adds, inserts, deletes, resets and
 * drags of anchors or Bézier control points, and arrow keys into moves of the whole path. The
 * effective mode comes from the set mode and the keys held: Ctrl gives edit, or add when the mode
 * is edit, and Shift gives delete. Every edit asks OnPathChangeInfo first and may be refused;
 * drags report soStart, soChanging, soChanged and soEnd through Notify. FDraggedVertex holds the
 * drag state: -1 none, -2 the whole path, otherwise the dragged vertex's index.
 */
#include "tools/ui/PathOverlay.h"

#include "platform/Rounding.h"
#include "raster/FoncUtils.h"
#include "raster/ui/FoncUtils.h"

#include <cstdlib>

namespace {

// Hits are within 7 client pixels on both axes; new vertices keep 12 from
// their neighbours.
constexpr int HitTolerance = 7;
constexpr int MinVertexGap = 12;

// A square test, not a distance: (P.X+7, P.Y+7) hits, (P.X+8, P.Y) does not.
bool Near(TPoint P, int X, int Y) { return std::abs(P.X - X) <= HitTolerance && std::abs(P.Y - Y) <= HitTolerance; }

TPoint Offset(TPoint P, int DX, int DY) { return {P.X + DX, P.Y + DY}; }

} // namespace

TPathOverlay::TPathOverlay(TMyImage* Image) : TPathOverlay(std::make_unique<TImageOverlayHost>(Image)) {}

TPathOverlay::TPathOverlay(QWidget* Widget, const TRect& Area)
    : TPathOverlay(std::make_unique<TWidgetOverlayHost>(Widget, Area)) {}

TPathOverlay::TPathOverlay(std::unique_ptr<TOverlayHost> Host)
    : TOverlayControl(std::move(Host)), TPathControl(&this->Host()), MoveCursor(crSizeAll), DragCursor(crDrag) {}

// ---- Notification ------------------------------------------------------------------------------

void TPathOverlay::NotifyChanged() {
  TPathControl::NotifyChanged();
  // The model's own notification runs first, then soChanged, which also chooses the cursor again.
  Notify(soChanged);
}

void TPathOverlay::Cleared() {
  // Clearing the points drops any drag and returns to adding.
  FDraggedVertex = -1;
  FPathMode = pmAdd;
}

bool TPathOverlay::AcceptChange(TPathChangeInfo Info, int Index, int& X, int& Y, int Data) {
  // With no handler every change is accepted; a handler can refuse it or change X and Y, which are
  // passed by reference.
  bool Accept = true;
  if (OnPathChangeInfo) OnPathChangeInfo(this, Info, Index, X, Y, Data, Accept);
  return Accept;
}

// ---- Properties ---------------------------------------------------------------------------------

void TPathOverlay::SetPathMode(TPathMode Value) {
  // Reset needs at least two points; a request with fewer is ignored.
  if (Value == FPathMode || (Value == pmReset && PointsCount() < 2)) return;
  FPathMode = Value;
  update();
  RefreshCursor();
}

void TPathOverlay::SetHideControlPoints(bool Value) {
  if (Value == FHideControlPoints) return;
  FHideControlPoints = Value;
  update();
  RefreshCursor();
}

void TPathOverlay::SetCurrentVertex(int Value) {
  // Any index out of range becomes -1, no current vertex.
  if (Value < 0 || Value >= PointsCount()) Value = -1;
  if (Value == CurrentVertex()) return;
  int X = 0, Y = 0;
  // The handler sees the new index, with the old one as Data, and can refuse the selection.
  if (!AcceptChange(piSelect, Value, X, Y, CurrentVertex())) return;
  SetCurrentVertexIndex(Value);
  update();
}

void TPathOverlay::SetModifiers(bool Ctrl, bool Shift) {
  if (Ctrl == FCtrlKeyDown && Shift == FShiftKeyDown) return;
  FCtrlKeyDown = Ctrl;
  FShiftKeyDown = Shift;
  // The current vertex's control points come and go with the effective mode.
  if (BezierMode() && CurrentVertex() != -1) update();
  RefreshCursor();
}

// ---- Modes and hit tests -------------------------------------------------------------------------

TPathMode TPathOverlay::EffectiveMode() const {
  if (FCtrlKeyDown) return FPathMode == pmEdit ? pmAdd : pmEdit;
  if (FShiftKeyDown) return pmDelete;
  return FPathMode;
}

TPathMode TPathOverlay::ModeAt(int X, int Y) const {
  const TPathMode M = EffectiveMode();
  // In add mode a point over an existing vertex means edit, so pressing on a vertex drags it
  // instead of adding another.
  return M == pmAdd && FindVertex(X, Y) != -1 ? pmEdit : M;
}

bool TPathOverlay::ShowsControlPoints() const {
  return EffectiveMode() == pmEdit && BezierMode() && !FHideControlPoints;
}

int TPathOverlay::FindVertex(int X, int Y, int* Grabbed) const {
  const bool ControlPoints = ShowsControlPoints();
  for (int I = 0; I < PointsCount(); ++I) {
    int Hit = -1;
    // The current vertex's control points are tested before any anchor; each exists only when
    // there is a neighbour on its side.
    if (I == CurrentVertex() && ControlPoints) {
      if (PrevVertex(I) != -1 && Near(BmpToClient(ControlPoint1(I)), X, Y))
        Hit = 1;
      else if (NextVertex(I) != -1 && Near(BmpToClient(ControlPoint2(I)), X, Y))
        Hit = 2;
    }
    // Otherwise the anchor; the lowest index that hits wins, so overlapping anchors resolve to the
    // earlier vertex.
    if (Hit == -1 && Near(ClientAnchor(I), X, Y)) Hit = 0;
    if (Hit != -1) {
      // Grabbed: 0 for the anchor, 1 for control point 1, 2 for control point 2.
      if (Grabbed) *Grabbed = Hit;
      return I;
    }
  }
  if (Grabbed) *Grabbed = 0;
  return -1;
}

int TPathOverlay::FindSegment(int X, int Y) const {
  for (int I = 0; I < PointsCount(); ++I) {
    const int J = NextVertex(I);
    // A vertex with no next vertex starts no segment.
    if (J == -1) continue;
    const TPoint A = ClientAnchor(I), B = ClientAnchor(J);
    const bool Curved = BezierMode() && !IsStraightSegment(I, J);
    TRect Box = NormalizeRect(A.X, A.Y, B.X, B.Y);
    TPoint C2, C1;
    if (Curved) {
      C2 = BmpToClient(ControlPoint2(I));
      C1 = BmpToClient(ControlPoint1(J));
      // A Bézier curve lies within the hull of its four points, so a box around both anchors and
      // both control points bounds it.
      IncludePointInRect(Box, C2);
      IncludePointInRect(Box, C1);
    }
    // Widened by the tolerance, the box rejects far points before the exact test.
    Box = {Box.Left - HitTolerance, Box.Top - HitTolerance, Box.Right + HitTolerance, Box.Bottom + HitTolerance};
    if (!PtInRect(Box, {X, Y})) continue;
    const bool Hit = Curved ? BezierHitTest(X, Y, HitTolerance, A, C2, C1, B)
                            : DistanceToSegment(X, Y, A.X, A.Y, B.X, B.Y) <= HitTolerance;
    if (Hit) return I;
  }
  return -1;
}

bool TPathOverlay::FarFromVertex(int I, int X, int Y) const {
  const TPoint A = ClientAnchor(I);
  // Far means 12 pixels or more on either axis: (A.X+12, A.Y) is far, (A.X+11, A.Y+11) is not.
  return std::abs(A.X - X) >= MinVertexGap || std::abs(A.Y - Y) >= MinVertexGap;
}

int TPathOverlay::CursorAt(int X, int Y) const {
  switch (ModeAt(X, Y)) {
  case pmMoveAll: return MoveCursor;
  case pmAdd: return AddCursor;
  // Delete, edit and reset show their cursor only over a vertex.
  case pmDelete: return FindVertex(X, Y) == -1 ? crDefault : DelCursor;
  case pmEdit: return FindVertex(X, Y) == -1 ? crDefault : DragCursor;
  case pmReset: return FindVertex(X, Y) == -1 ? crDefault : ResetCursor;
  default: return crDefault;
  }
}

// ---- Edit actions -----------------------------------------------------------------------------------

TPathVertexData TPathOverlay::NewVertexAt(int X, int Y) const {
  TPathVertexData V;
  V.PP = ClientToBmp(TPoint{X, Y});
  SnapPoint(V.PP, false);
  return V;
}

void TPathOverlay::AddVertexAt(int X, int Y) {
  // A click too close to the last vertex adds nothing, so clicking twice at one spot adds one
  // vertex.
  if (PointsCount() > 0 && !FarFromVertex(PointsCount() - 1, X, Y)) return;
  if (!AcceptChange(piAdd, PointsCount(), X, Y, 0)) return;
  const TPathVertexData V = NewVertexAt(X, Y);
  ChangePoints([&] { EditVertices().push_back(V); });
}

void TPathOverlay::InsertVertexAt(int X, int Y) {
  // With fewer than two points there is no segment, so the click appends instead.
  const int I = PointsCount() >= 2 ? FindSegment(X, Y) : -1;
  if (I == -1) {
    AddVertexAt(X, Y);
    return;
  }
  // The new vertex must clear both ends of the segment hit; too close to either, nothing happens.
  if (!FarFromVertex(I, X, Y) || !FarFromVertex(NextVertex(I), X, Y)) return;
  if (!AcceptChange(piInsert, I + 1, X, Y, 0)) return;
  const TPathVertexData V = NewVertexAt(X, Y);
  ChangePoints([&] {
    EditVertices().insert(EditVertices().begin() + I + 1, V);
    // The current vertex stays the same vertex.
    if (CurrentVertex() > I) SetCurrentVertexIndex(CurrentVertex() + 1);
    if (BezierMode()) SmoothVertex(I + 1, 0);
  });
}

void TPathOverlay::DeleteVertexAt(int X, int Y) {
  const int I = FindVertex(X, Y);
  if (I == -1 || !AcceptChange(piDelete, I, X, Y, 0)) return;
  ChangePoints([&] {
    EditVertices().erase(EditVertices().begin() + I);
    // The current vertex is forgotten with it; one after it moves down with
    // the list, so that it never points past the end.
    if (CurrentVertex() == I)
      SetCurrentVertexIndex(-1);
    else if (CurrentVertex() > I)
      SetCurrentVertexIndex(CurrentVertex() - 1);
  });
}

void TPathOverlay::ResetVertexAt(int X, int Y) {
  if (!BezierMode()) return;
  const int I = FindVertex(X, Y);
  if (I == -1 || !AcceptChange(piReset, I, X, Y, 0)) return;
  ChangePoints([&] {
    TPathVertexData& V = EditVertices()[size_t(I)];
    // Both control points are marked not initialised, dropping any placed by hand.
    V.B1Initialized = V.B2Initialized = false;
  });
}

void TPathOverlay::AlternVertexAt(int X, int Y) {
  if (!BezierMode()) return;
  const int I = FindVertex(X, Y);
  if (I == -1 || !AcceptChange(piAltern, I, X, Y, 0)) return;
  ChangePoints([&] {
    TPathVertexData& V = EditVertices()[size_t(I)];
    // The double click toggles: initialised control points are cleared, and a vertex with none is
    // passed to SmoothVertex.
    if (V.B1Initialized || V.B2Initialized)
      V.B1Initialized = V.B2Initialized = false;
    else
      SmoothVertex(I, 0);
  });
}

// ---- Dragging --------------------------------------------------------------------------------------

void TPathOverlay::StartDrag(int X, int Y, TPathMode Mode) {
  if (PointsCount() == 0) return;
  FStartPos = ClientToBmp(TPoint{X, Y});
  if (Mode == pmMoveAll) {
    // Moving the whole path follows vertex 0's anchor: its start is saved, and DragTo moves
    // everything by how far that anchor must go.
    FFindInfo = 0;
    FDraggedVertex = -2;
    FSaveVertex = Vertices()[0];
  } else {
    const int I = FindVertex(X, Y, &FFindInfo);
    if (I == -1) return;
    FDraggedVertex = I;
    SetCurrentVertex(I);
    FSaveVertex = Vertices()[size_t(I)];
    // A grabbed control point is saved at its computed position, which may differ from the stored
    // B1 or B2 when that one was never initialised.
    if (FFindInfo == 1) FSaveVertex.B1 = ControlPoint1(I);
    if (FFindInfo == 2) FSaveVertex.B2 = ControlPoint2(I);
  }
  Notify(soStart);
}

TPoint TPathOverlay::SavedPoint() const {
  // The start position of whatever is dragged, per FFindInfo: control point 1, control point 2, or
  // the anchor.
  return FFindInfo == 1 ? FSaveVertex.B1 : FFindInfo == 2 ? FSaveVertex.B2 : FSaveVertex.PP;
}

TPoint TPathOverlay::DraggedPoint() const {
  const int I = FDraggedVertex == -2 ? 0 : FDraggedVertex;
  // When the dragged index is no longer in the list, the saved point is returned, so comparisons
  // with it show no change.
  if (I < 0 || I >= PointsCount()) return SavedPoint();
  if (FDraggedVertex == -2) return AnchorPoint(0);
  return FFindInfo == 1 ? ControlPoint1(I) : FFindInfo == 2 ? ControlPoint2(I) : AnchorPoint(I);
}

void TPathOverlay::DragTo(int X, int Y) {
  if (FDraggedVertex == -1) return;
  const TPoint P = ClientToBmp(TPoint{X, Y});
  const TPoint S = SavedPoint();
  // The new position is the saved one plus the pointer's travel in picture pixels, so grabbing a
  // handle off-centre does not make it jump: saved (50,50), start (48,49), pointer (58,49) gives
  // (60,50).
  TPoint N = Offset(S, P.X - FStartPos.X, P.Y - FStartPos.Y);
  const bool Whole = FDraggedVertex == -2;
  SnapPoint(N, !Whole);
  // Nothing happens when snapping leaves the point where it already is.
  if (N == DraggedPoint()) return;
  if (!AcceptChange(piMove, FDraggedVertex, N.X, N.Y, FFindInfo)) return;
  if (Whole) {
    const TPoint A = AnchorPoint(0);
    // The whole path moves by the gap between vertex 0's anchor and N.
    Translate(N.X - A.X, N.Y - A.Y);
  } else {
    const int I = FDraggedVertex;
    TPathVertexData& V = EditVertices()[size_t(I)];
    if (FFindInfo == 1) {
      V.B1 = N;
      V.B1Initialized = true;
      // With SymetricBesierPoints on, SmoothVertex is called with the other control point's
      // number.
      if (SymetricBesierPoints()) SmoothVertex(I, 2);
    } else if (FFindInfo == 2) {
      V.B2 = N;
      V.B2Initialized = true;
      if (SymetricBesierPoints()) SmoothVertex(I, 1);
    } else {
      // The anchor's travel from its saved place, used below to carry initialised control points
      // along.
      const int DX = N.X - FSaveVertex.PP.X, DY = N.Y - FSaveVertex.PP.Y;
      V.PP = N;
      // Set control points travel with their anchor.
      if (V.B1Initialized) {
        V.B1 = Offset(FSaveVertex.B1, DX, DY);
        SnapPoint(V.B1, false);
      }
      if (V.B2Initialized) {
        V.B2 = Offset(FSaveVertex.B2, DX, DY);
        SnapPoint(V.B2, false);
      }
    }
    update();
    SetPathChanged(true);
  }
  Notify(soChanging);
}

void TPathOverlay::EndDrag() {
  // soChanged only when the point ended somewhere else; soEnd in every case.
  if (DraggedPoint() != SavedPoint()) Notify(soChanged);
  FDraggedVertex = -1;
  Notify(soEnd);
}

void TPathOverlay::CancelDrag() {
  if (FDraggedVertex == -1) return;
  // Cancelling moves the whole path back to where vertex 0 started, or restores the saved vertex.
  if (DraggedPoint() != SavedPoint()) {
    if (FDraggedVertex == -2) {
      const TPoint A = AnchorPoint(0);
      Translate(FSaveVertex.PP.X - A.X, FSaveVertex.PP.Y - A.Y);
    } else {
      // Restoring the whole saved vertex also brings back its control points and their initialised
      // flags.
      EditVertices()[size_t(FDraggedVertex)] = FSaveVertex;
      update();
    }
    Notify(soChanging);
  }
  FDraggedVertex = -1;
  Notify(soEnd);
}

void TPathOverlay::VisibleChanged() {
  // A drag is forgotten, not reported.
  FDraggedVertex = -1;
  RefreshCursor();
}

// ---- Mouse --------------------------------------------------------------------------------------

void TPathOverlay::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double) {
  SetModifiers(Shift & Qt::ControlModifier, Shift & Qt::ShiftModifier);
  // A drag still running at a press is ended first.
  if (DraggingVertices()) EndDrag();
  // Edits happen only on a single left press with a mode set and no transformation; double presses
  // go to DblClick instead.
  if (FPathMode != pmNone && !HasTransformation() && Button == Qt::LeftButton && !Double) {
    switch (const TPathMode M = ModeAt(X, Y)) {
    case pmAdd: InsertVertexAt(X, Y); break;
    case pmDelete: DeleteVertexAt(X, Y); break;
    case pmReset: ResetVertexAt(X, Y); break;
    case pmEdit:
    case pmMoveAll: StartDrag(X, Y, M); break;
    default: break;
    }
  }
  // The coordinates are shifted by the overlay's position into the host's client pixels.
  if (ImageMouseEvent) Host().PassMouseDown(Button, Shift, X + x(), Y + y());
  TOverlayControl::MouseDown(Button, Shift, X, Y, Double);
}

void TPathOverlay::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y) {
  SetModifiers(Shift & Qt::ControlModifier, Shift & Qt::ShiftModifier);
  // During a drag the cursor is left as it is; otherwise it follows the mode under the pointer.
  if (DraggingVertices())
    DragTo(X, Y);
  else
    setCursor(ScreenCursor(CursorAt(X, Y)));
  if (ImageMouseEvent) Host().PassMouseMove(Shift, X + x(), Y + y());
  TOverlayControl::MouseMove(Buttons, Shift, X, Y);
}

void TPathOverlay::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (DraggingVertices()) EndDrag();
  TOverlayControl::MouseUp(Button, Shift, X, Y);
}

void TPathOverlay::DblClick() {
  const TPoint P = LastMouse();
  // Uses the position stored by the press that came with the double click.
  if (BezierMode() && ModeAt(P.X, P.Y) == pmEdit) AlternVertexAt(P.X, P.Y);
  TOverlayControl::DblClick();
}

// ---- Keys ------------------------------------------------------------------------------------------

void TPathOverlay::KeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  switch (Key) {
  // Ctrl and Shift update the modifiers as soon as the key goes down, without waiting for a mouse
  // event.
  case Qt::Key_Control: SetModifiers(true, FShiftKeyDown); break;
  case Qt::Key_Shift: SetModifiers(FCtrlKeyDown, true); break;
  case Qt::Key_Escape: CancelDrag(); break;
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_Up:
  case Qt::Key_Down: {
    if (FPathMode != pmMoveAll) break;
    // Left and up move by negative steps.
    const int Unit = Key == Qt::Key_Left || Key == Qt::Key_Up ? -1 : 1;
    const double G = Host().GridStep();
    // With a grid the step is one truncated grid cell; without one it is 1 pixel, or 8 with Shift:
    // a grid of 12.5 moving left gives -12.
    const int Step = G > 0 ? Trunc(Unit * G) : (Shift & Qt::ShiftModifier) ? 8 * Unit : Unit;
    if (Key == Qt::Key_Left || Key == Qt::Key_Right)
      Move(Step, 0);
    else
      Move(0, Step);
    break;
  }
  default: break;
  }
}

void TPathOverlay::KeyUp(int& Key, Qt::KeyboardModifiers) {
  if (Key == Qt::Key_Control) SetModifiers(false, FShiftKeyDown);
  if (Key == Qt::Key_Shift) SetModifiers(FCtrlKeyDown, false);
}

void TPathOverlay::Move(int DX, int DY) {
  // Ignored during a mouse drag, and when there is nothing to move.
  if (PointsCount() == 0 || FPathMode != pmMoveAll || (DX == 0 && DY == 0) || DraggingVertices()) return;
  // While Translate runs, the whole path is marked as dragged, as in a mouse drag; it is cleared
  // right after.
  FDraggedVertex = -2;
  Translate(DX, DY);
  FDraggedVertex = -1;
  Notify(soChanged);
}

// ---- Drawing ---------------------------------------------------------------------------------------

void TPathOverlay::DrawMarker(TOverlayPen& Pen, int I) const {
  const TPoint A = ClientAnchor(I);
  Pen.Handle(A);
  // Control points are drawn only for the current vertex, and only when the effective mode shows
  // them.
  if (I != CurrentVertex() || !ShowsControlPoints()) return;
  if (const int P = PrevVertex(I); P != -1) {
    const TPoint C = BmpToClient(ControlPoint1(I));
    Pen.Circle(C);
    // The dotted arm to the control point is drawn only on a curved side.
    if (!IsStraightSegment(P, I)) Pen.DottedLine(A, C);
  }
  if (const int N = NextVertex(I); N != -1) {
    const TPoint C = BmpToClient(ControlPoint2(I));
    Pen.Circle(C);
    if (!IsStraightSegment(I, N)) Pen.DottedLine(A, C);
  }
}

void TPathOverlay::DrawSegment(TOverlayPen& Pen, int I) const {
  const int J = NextVertex(I);
  if (J == -1) return;
  if (!BezierMode() || IsStraightSegment(I, J))
    Pen.Line(ClientAnchor(I), ClientAnchor(J));
  else
    Pen.Bezier(ClientAnchor(I), BmpToClient(ControlPoint2(I)), BmpToClient(ControlPoint1(J)), ClientAnchor(J));
}

void TPathOverlay::DrawJoins(TOverlayPen& Pen) const {
  if (JoinBorder() <= 0 || PointsCount() == 0) return;
  // JoinBorder 1 extends the path's ends horizontally to the left and right picture edges, 2
  // vertically to the top and bottom: in a 200-wide picture, a last anchor at x 150 gets a line
  // from 151 to 200.
  const TPoint F = AnchorPoint(0), L = AnchorPoint(PointsCount() - 1);
  const int W = ImageWidth(), H = ImageHeight();
  const auto Join = [&](TPoint A, TPoint B) { Pen.Line(BmpToClient(A), BmpToClient(B)); };
  if (JoinBorder() == 1) {
    if (F.X > 0) Join({0, F.Y}, F);
    if (L.X < W - 1) Join({L.X + 1, L.Y}, {W, L.Y});
  } else if (JoinBorder() == 2) {
    if (F.Y > 0) Join({F.X, 0}, F);
    if (L.Y < H - 1) Join({L.X, L.Y + 1}, {L.X, H});
  }
}

void TPathOverlay::DrawXor(TOverlayPen& Pen) const {
  // Every shape is XORed, so where two overlap the shared pixels change back.
  for (int I = 0; I < PointsCount(); ++I) DrawMarker(Pen, I);
  for (int I = 0; I < PointsCount(); ++I) DrawSegment(Pen, I);
  DrawJoins(Pen);
}
