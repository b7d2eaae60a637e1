/*
 * Shows an image view's selection and turns mouse and key input into moves and resizes of it.
 * Drawing goes through the model's shape manager into the view canvas's bitmap, and each drawing
 * pass is pushed to the screen with ShowClientRect. FUpdating holds the input state: 0 idle, 1
 * pressed on a zone, 2 dragging. While dragging, the outline and bounds are XOR-drawn and each
 * move draws them twice, once to remove and once to place. FShownBounds remembers where the
 * outline was last shown, so that the next change repaints both the old and the new place.
 */
#include "document/ui/SelectionControl.h"

#include "document/ui/MyImage.h"
#include "platform/CapsLock.h"

#include <algorithm>

namespace {

// Grows R by N on every side; a negative N shrinks it. For example, {10, 10, 20, 20} with N = 1
// gives {9, 9, 21, 21}.
TRect Inflated(const TRect& R, int N) { return {R.Left - N, R.Top - N, R.Right + N, R.Bottom + N}; }

} // namespace

TSelectionControl::TSelectionControl(TMyImage* Image)
    : FImage(Image), FUseImageBuffer(Image->inherits("TMyImageLayeredView")) {
  FTimer.setTimerType(Qt::PreciseTimer);
  connect(&FTimer, &QTimer::timeout, this, [this] { TimerTick(); });
  // Known to the view once whole: one whose making runs out of memory
  // leaves the view no pointer to it.
  FImage->FSel = this;
  // SetVisible and BmpSelRectChanged do no view work until this is set.
  FCreated = true;
}

TSelectionControl::~TSelectionControl() {
  FTimer.stop();
  // FImage is checked first; only the view's back-pointer is cleared.
  if (FImage) FImage->FSel = nullptr;
}

TRect TSelectionControl::BitmapRect() const {
  const TBitmap* B = FImage->DisplayBitmap();
  // A view with no display bitmap yields an empty rectangle.
  return B ? TRect{0, 0, B->Width(), B->Height()} : TRect{};
}

// Goes through BmpToClient, so the result follows the view's zoom and scroll.
TRect TSelectionControl::BoundsRect() const { return FImage->BmpToClient(BmpSelRect()); }

void TSelectionControl::ResetBounds() {
  if (FImage) FShownBounds = BoundsRect();
}

TRect TSelectionControl::ClientToParent(const TRect& R) const {
  // Own to client coordinates: with bounds at (30, 40), the own point (5, 6) becomes (35, 46). The
  // Parent-to-Client versions subtract the same corner.
  const TRect B = BoundsRect();
  return OffsetRect(R, B.Left, B.Top);
}

TRect TSelectionControl::ParentToClient(const TRect& R) const {
  const TRect B = BoundsRect();
  return OffsetRect(R, -B.Left, -B.Top);
}

TPoint TSelectionControl::ClientToParent(TPoint P) const {
  const TRect B = BoundsRect();
  return {P.X + B.Left, P.Y + B.Top};
}

TPoint TSelectionControl::ParentToClient(TPoint P) const {
  const TRect B = BoundsRect();
  return {P.X - B.Left, P.Y - B.Top};
}

// ---- Properties -------------------------------------------------------------------------------------

void TSelectionControl::SetVisible(bool Value) {
  if (Value == Visible()) return;
  TSelectionModel::SetVisible(Value);
  if (!FCreated) return;
  // Showing the selection drops any press or drag state left from before.
  if (Value) FUpdating = 0;
  // The whole view is drawn again, with or without the outline and frame.
  FImage->InvalidateView();
  FShownBounds = BoundsRect();
  FImage->RefreshCursor();
  UpdateAnimation();
}

void TSelectionControl::SetShape(TMyShape Value) {
  const TMyShape Old = Shape();
  TSelectionModel::SetShape(Value);
  // Only a real change of shape repaints, with a one-pixel margin around the bounds.
  if (Shape() != Old && Visible()) RepaintAround(BoundsRect(), BoundsRect());
  UpdateAnimation();
}

void TSelectionControl::SetInvert(bool Value) {
  if (Value == Invert()) return;
  TSelectionModel::SetInvert(Value);
  if (Visible()) FImage->InvalidateView();
}

void TSelectionControl::Transform(int Flag) {
  // The old bounds are captured so that the area the transform leaves is repainted along with the
  // new one.
  const TRect Before = BoundsRect();
  TSelectionModel::Transform(Flag);
  if (Visible()) RepaintAround(Before, BoundsRect());
}

void TSelectionControl::SetShowBorder(bool Value) {
  if (Value == FShowBorder) return;
  FShowBorder = Value;
  if (Visible()) FImage->InvalidateView();
  UpdateAnimation();
}

void TSelectionControl::SetShowBounds(bool Value) {
  if (Value == FShowBounds) return;
  FShowBounds = Value;
  if (Visible()) RepaintAround(BoundsRect(), BoundsRect());
  RefreshCursor();
}

void TSelectionControl::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  RefreshCursor();
}

void TSelectionControl::SetAnimated(bool Value) {
  if (Value == FAnimated) return;
  FAnimated = Value;
  UpdateAnimation();
}

void TSelectionControl::BmpSelRectChanged() {
  if (!FCreated || !FImage) return;
  const TRect B = BoundsRect();
  // During a drag, the XOR outline is drawn by FollowDrag, so nothing is repainted here.
  // FShownBounds is still brought up to date.
  if (Visible() && FUpdating != 2) {
    RepaintAround(FShownBounds, B);
    RefreshCursor();
  }
  FShownBounds = B;
}

void TSelectionControl::RepaintAround(const TRect& A, const TRect& B) {
  // One repaint covers both rectangles, each grown by a pixel on every side.
  FImage->RepaintRect(UnionRect(Inflated(A, 1), Inflated(B, 1)));
}

// ---- Drawing -------------------------------------------------------------------------------------------------

int TSelectionControl::FilterParts(int Flags) const {
  // Without a border, the outline and frame are never drawn; the bounds survive here only during a
  // drag.
  if (!FShowBorder) {
    Flags &= ~(sdOutline | sdFrame);
    if (FUpdating != 2) Flags &= ~sdBounds;
  } else if (!Invert()) {
    // A border on a selection that is not inverted needs no frame around the image.
    Flags &= ~sdFrame;
  }
  // With the border shown, a rectangle or bitmap shape gets no separate bounds; bounds also need
  // FShowBounds.
  if (!FShowBounds || (FShowBorder && (Shape() == ssRect || Shape() == ssBitmap))) Flags &= ~sdBounds;
  // Zero when no drawable part is left. For example, sdOutline | sdAnimate without a border leaves
  // only sdAnimate, which gives 0.
  return (Flags & (sdOutline | sdBounds | sdFrame)) ? Flags : 0;
}

TRect TSelectionControl::ImageClip() const {
  TRect R = FImage->ImgRect();
  // For an inverted selection, the clip lies one pixel inside the image rectangle; the frame uses
  // its own clip in DrawPartsClipped.
  if (Invert()) R = Inflated(R, -1);
  return IntersectRect(IntersectRect(R, FImage->ClientRect()), FImage->Canvas().ClipRect());
}

void TSelectionControl::DrawParts(int Flags) {
  Flags = FilterParts(Flags);
  if (Flags == 0 || !Visible()) return;
  DrawPartsClipped(Flags, ImageClip());
}

void TSelectionControl::DrawOutside(int Flags) {
  // Checked before DoDraw so that a call with nothing to draw opens no drawing pass. DoDraw frames
  // drawing done outside a paint event, as from the timer and drags.
  if (FilterParts(Flags) == 0 || !Visible()) return;
  FImage->DoDraw(dsStart);
  DrawParts(Flags);
  FImage->DoDraw(dsEnd);
}

void TSelectionControl::DrawPartsClipped(int Flags, const TRect& Clip) {
  TBitmap& Dest = *FImage->Canvas().Bitmap();
  TShapeManager& M = ShapeManager();
  const TRect B = BoundsRect();
  TRect Shown;
  // An empty clip skips the outline and bounds, but the frame is still tried with its own clip.
  if (!Clip.IsEmpty()) {
    if (Flags & sdBounds) {
      M.SetBmpClipRect(Clip);
      M.Draw(Dest, B, ssRect, stXOr);
    }
    if (Flags & sdOutline) {
      M.SetColors(BorderColor1, BorderColor2);
      M.SetBmpClipRect(Clip);
      // During a drag, stXOrDot lets a second identical draw erase the first. Otherwise sdAnimate
      // decides whether the dashes advance.
      const TShapeStyle Style = FUpdating == 2 ? stXOrDot : (Flags & sdAnimate) ? stAnimate : stAnimateNoSwap;
      M.Draw(Dest, B, Shape(), Style);
    }
    Shown = Clip;
  }
  if (Flags & sdFrame) {
    const TRect I = FImage->ImgRect();
    const TRect FrameClip = IntersectRect(IntersectRect(I, FImage->ClientRect()), FImage->Canvas().ClipRect());
    if (!FrameClip.IsEmpty()) {
      M.SetColors(BorderColor1, BorderColor2);
      M.SetBmpClipRect(FrameClip);
      M.Draw(Dest, I, ssRect, stAnimateNoSwap);
      // Shown gathers every clipped area drawn, so that one ShowClientRect call covers them.
      Shown = Shown.IsEmpty() ? FrameClip : UnionRect(Shown, FrameClip);
    }
  }
  // The shared manager's clip goes back to the whole bitmap for its next user.
  M.SetBmpClipRect(WholeBitmapRect);
  if (!Shown.IsEmpty()) FImage->ShowClientRect(Shown);
}

void TSelectionControl::EraseParts(int Flags) {
  Flags = FilterParts(Flags);
  if (Flags == 0) return;
  // Erasing the frame repaints the whole image rectangle; otherwise only the bounds plus a
  // one-pixel margin are repainted.
  const TRect Area = (Flags & sdFrame) ? FImage->ImgRect() : Inflated(BoundsRect(), 1);
  FImage->RepaintImageRect(Area);
}

void TSelectionControl::Paint() {
  // During a drag the XOR outline is managed by the drag itself.
  if (FUpdating != 2) DrawParts(sdOutline | sdBounds);
}

// ---- Animation -------------------------------------------------------------------------------------------------

void TSelectionControl::LockAnimation(bool Lock) {
  // A counter: locks nest, and the animation runs only at zero or below.
  FLockAnimation += Lock ? 1 : -1;
  UpdateAnimation();
}

void TSelectionControl::UpdateAnimation() {
  // Every condition must hold; a drag (FUpdating 2) or any lock stops the timer.
  const bool On = Visible() && FAnimated && FShowBorder && FUpdating != 2 && FLockAnimation <= 0;
  if (!On) {
    FTimer.stop();
    return;
  }
  // Large outlines are redrawn less often and their dashes jump further.
  const int Level = SelAnimationLevel(ShapeManager().PointsCount());
  // For example, level 1 gives 112 ms and a step of 2, while level 4 gives 448 ms and a step of 4.
  FTimer.setInterval(Level * 112);
  AnimStepIncrement = Level / 2 + 2;
  // Started only when stopped.
  if (!FTimer.isActive()) FTimer.start();
}

void TSelectionControl::TimerTick() {
  // A tick arriving while another is still drawing, or after the view is gone, is dropped.
  if (FTimerProcessing || !FImage) return;
  FTimerProcessing = true;
  DrawOutside(sdOutline | sdFrame | sdAnimate);
  FTimerProcessing = false;
}

// ---- Hit tests and cursors ---------------------------------------------------------------------------------

bool TSelectionControl::PtInShape(TPoint P) {
  // A transparent control is never hit, so every event reaches the view.
  if (FTransparent) return false;
  const TRect B = BoundsRect();
  if (!FImage->PtInImage(ClientToParent(P))) return false;
  if (P.X < 0 || P.Y < 0 || P.X >= B.Width() || P.Y >= B.Height()) return false;
  const TMyShape S = Shape();
  // A rectangle, or any non-bitmap shape with bounds shown, is hit anywhere inside its bounds.
  if (S == ssRect || (S != ssBitmap && FShowBounds)) return true;
  // Outlines are kept where they were drawn: the view's client coordinates,
  // except the two kinds tested in their own rectangle.
  if (S == ssBitmap || S == ssEllipse) return ShapeManager().PtInShape({0, 0, B.Width(), B.Height()}, P, S);
  return ShapeManager().PtInShape(B, ClientToParent(P), S);
}

bool TSelectionControl::ResizeOffered() const {
  return CanResizeSel && ((Shape() == ssRect && FShowBorder) || (Shape() != ssRect && FShowBounds));
}

QCursor TSelectionControl::ZoneCursor(int Code) const {
  switch (Code) {
  case pcTopLeft:
  case pcBottomRight:
    return Qt::SizeFDiagCursor;
  case pcTopRight:
  case pcBottomLeft:
    return Qt::SizeBDiagCursor;
  case pcTop:
  case pcBottom:
    return Qt::SizeVerCursor;
  case pcRight:
  case pcLeft:
    return Qt::SizeHorCursor;
  case pcMove:
    return ScreenCursor(MoveCursor);
  default:
    return Qt::ArrowCursor;
  }
}

void TSelectionControl::UpdateZone(int X, int Y) {
  const TRect B = BoundsRect();
  // FMouseBorder (4) is the width of the band that counts as an edge or corner zone.
  FPosCode = SelHitZone(X, Y, B.Width(), B.Height(), FMouseBorder, ResizeOffered(), CanMoveSel);
  FImage->viewport()->setCursor(ZoneCursor(FPosCode));
}

void TSelectionControl::RefreshCursor() {
  if (Visible() && FImage) FImage->RefreshCursor();
}

bool TSelectionControl::ShowZoneCursorAt(TPoint P) {
  if (!Visible() || !FImage || !FCreated) return false;
  // A press or a drag keeps its zone until the release.
  if (FUpdating != 0) {
    FImage->viewport()->setCursor(ZoneCursor(FPosCode));
    return true;
  }
  const TPoint Own = ParentToClient(P);
  // The client point is tested against the client bounds, then in own coordinates against the
  // shape.
  if (!PtInRect(BoundsRect(), P) || !PtInShape(Own)) return false;
  UpdateZone(Own.X, Own.Y);
  return true;
}

void TSelectionControl::AssignImageShape() {
  ShapeManager().Assign(FImage->ShapeManager());
  SetShape(FImage->SelShape());
  UpdateAnimation();
}

// ---- Mouse ---------------------------------------------------------------------------------------------------

bool TSelectionControl::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double) {
  FLastMouse = ClientToParent(TPoint{X, Y});
  // A miss clears any press state and goes to the view in client coordinates.
  if (!PtInShape({X, Y})) {
    FUpdating = 0;
    FImage->MouseDown(Button, Shift, FLastMouse.X, FLastMouse.Y, Double);
    return false;
  }
  // A press arriving while a drag is still open ends that drag first.
  if (FUpdating == 2) EndDrag();
  UpdateZone(X, Y);
  // Only a single left press on a zone arms a drag; its start rectangle serves for cancelling and
  // for detecting a change.
  if (FPosCode == pcNone || Button != Qt::LeftButton || Double) {
    FUpdating = 0;
  } else {
    FUpdating = 1;
    FPtOrigin = FLastMouse;
    FStartBmpRect = BmpSelRect();
  }
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  return true;
}

void TSelectionControl::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y) {
  const TPoint P = ClientToParent(TPoint{X, Y});
  FLastMouse = P;
  const bool Hit = PtInShape({X, Y});
  if (FUpdating == 0 && !Hit) {
    FImage->MouseMove(Buttons, Shift, P.X, P.Y);
    RefreshCursor();
    return;
  }
  if (FUpdating == 0) UpdateZone(X, Y);
  if (Buttons.testFlag(Qt::LeftButton)) {
    // The drag starts with the first move away from the press point, compared in client
    // coordinates.
    if (FUpdating == 1 && !(P == FPtOrigin)) StartDrag();
    if (FUpdating == 2) FollowDrag(P, Shift.testFlag(Qt::ShiftModifier));
  }
  if (ImageMouseMove) {
    FImage->MouseMove(Buttons, Shift, P.X, P.Y);
    // The zone cursor is set again after the view has handled the move.
    FImage->viewport()->setCursor(ZoneCursor(FPosCode));
  }
  if (OnMouseMove) OnMouseMove(this, Buttons, Shift, X, Y);
}

void TSelectionControl::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  FLastMouse = ClientToParent(TPoint{X, Y});
  if (FUpdating == 0 && !PtInShape({X, Y})) {
    FImage->MouseUp(Button, Shift, FLastMouse.X, FLastMouse.Y);
    return;
  }
  // A release ends a drag, or else just clears a press that never moved.
  if (FUpdating == 2)
    EndDrag();
  else
    FUpdating = 0;
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TSelectionControl::DblClick() {
  // Decided by the last mouse position, as no point comes with the event.
  if (PtInShape(ParentToClient(FLastMouse))) {
    if (OnDblClick) OnDblClick(this);
  } else {
    FImage->DblClick();
  }
}

// ---- Drag -----------------------------------------------------------------------------------------------------

void TSelectionControl::StartDrag() {
  FImage->UpdatePending();
  // The timer is stopped and the animated outline erased before the XOR drawing begins; setting
  // FUpdating to 2 first makes FilterParts and DrawPartsClipped pick the drag's XOR style.
  FTimer.stop();
  EraseParts(sdOutline | sdBounds);
  FUpdating = 2;
  DrawOutside(sdOutline | sdBounds);
  Notify(soStart);
}

void TSelectionControl::FollowDrag(TPoint P, bool Shift) {
  // Zone codes outside pcTopLeft..pcMove do nothing.
  if (FPosCode < pcTopLeft || FPosCode > pcMove) return;
  FShiftDown = Shift;
  TSelDragContext C;
  C.View = FImage->Geometry();
  C.MinSel = FImage->MinSel();
  C.Grid = FImage->GridAlign ? FImage->CalcGridWidth() : 0;
  // Offset from the press point: a press at (100, 100) with the mouse at (110, 95) gives (10, -5),
  // applied to the start rectangle. The grid width is 0 when GridAlign is off.
  const TRect R = DragRect(FPosCode, {P.X - FPtOrigin.X, P.Y - FPtOrigin.Y}, Shift, FStartBmpRect, C);
  // An unchanged or empty result draws nothing.
  if (R == BmpSelRect() || R.IsEmpty()) return;
  // The XOR outline drawn again goes away.
  DrawOutside(sdOutline | sdBounds);
  StoreBmpSelRect(R);
  DrawOutside(sdOutline | sdBounds);
}

void TSelectionControl::EndDrag() {
  // Removes the XOR drawing; once FUpdating is 0, the second draw shows the normal outline at the
  // final place.
  DrawOutside(sdOutline | sdBounds);
  FUpdating = 0;
  FShownBounds = BoundsRect();
  DrawOutside(sdOutline | sdBounds);
  RefreshCursor();
  UpdateAnimation();
  // soChanged is sent only when the rectangle differs from where the drag started; soEnd is always
  // sent.
  if (!(BmpSelRect() == FStartBmpRect)) Notify(soChanged);
  Notify(soEnd);
}

void TSelectionControl::CancelDrag() {
  DrawOutside(sdOutline | sdBounds);
  // The start rectangle comes back between the XOR removal and the redraw.
  StoreBmpSelRect(FStartBmpRect);
  FUpdating = 0;
  FShownBounds = BoundsRect();
  DrawOutside(sdOutline | sdBounds);
  UpdateAnimation();
  Notify(soEnd);
}

// ---- Keys -------------------------------------------------------------------------------------------------------

bool TSelectionControl::KeyDown(int Key, Qt::KeyboardModifiers Shift) {
  const bool ShiftDown = Shift.testFlag(Qt::ShiftModifier);
  // A Shift change during a drag reapplies it at the last mouse position, so the constraint
  // follows the key without a mouse move.
  if (ShiftDown != FShiftDown) {
    FShiftDown = ShiftDown;
    if (FUpdating == 2) FollowDrag(FLastMouse, ShiftDown);
  }
  // Escape is used only to cancel a drag.
  if (Key == Qt::Key_Escape && FUpdating == 2) {
    CancelDrag();
    return true;
  }
  TPoint D{0, 0};
  switch (Key) {
  case Qt::Key_Left:
    D.X = -1;
    break;
  case Qt::Key_Right:
    D.X = 1;
    break;
  case Qt::Key_Up:
    D.Y = -1;
    break;
  case Qt::Key_Down:
    D.Y = 1;
    break;
  default:
    return false;
  }
  // Shift or Caps Lock makes a step of 8. For example, Shift+Right gives MoveSel(8, 0).
  const int M = ShiftDown || CapsLockActive() ? 8 : 1;
  // Alt resizes when resizing is allowed; otherwise the arrow moves the selection.
  if (Shift.testFlag(Qt::AltModifier) && CanResizeSel)
    ResizeSel(D.X * M, D.Y * M);
  else
    MoveSel(D.X * M, D.Y * M);
  return true;
}

bool TSelectionControl::KeyUp(int, Qt::KeyboardModifiers Shift) {
  const bool ShiftDown = Shift.testFlag(Qt::ShiftModifier);
  // A key that leaves the Shift state unchanged is not used.
  if (ShiftDown == FShiftDown) return false;
  FShiftDown = ShiftDown;
  if (FUpdating == 2) FollowDrag(FLastMouse, ShiftDown);
  return true;
}
