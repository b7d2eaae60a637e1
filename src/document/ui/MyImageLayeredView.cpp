/*
 * Displays a layered image model and moves its current layer with the mouse and arrow keys.
 * DrawImage sizes a paint buffer to the visible image. PaintLayers fills that buffer with the
 * stored composite, with each layer in turn, or with a merge of the visible layers, then adds the
 * layer outline, an overlay and the grid. BlitPaintBuffer then copies the buffer onto the back
 * canvas. The mouse and key handlers share the model's MoveState (0 idle, 1 pressed on a movable
 * layer, 2 dragging) with FPtOrigin, FLayerOrigin and FLastMouse. They report soStart, soChanging,
 * soChanged and soEnd through OnMovingLayer.
 */
#include "document/ui/MyImageLayeredView.h"

#include "document/LayerUtils.h"
#include "files/FreeMetadata.h"
#include "platform/CapsLock.h"
#include "platform/Win1252.h"
#include "raster/Bitmap24.h"
#include "raster/RectUtils.h"
#include "raster/TransformFunc.h"
#include "raster/ui/FoncUtils.h"

#include <QKeyEvent>
#include <QMouseEvent>

TMyImageLayeredView::TMyImageLayeredView(QWidget* Parent)
    : TMyImage(Parent), FImage(std::make_unique<TMyImageLayered>()) {
  FTransparentBrushSize = 8;
  // The model keeps this pointer to call back into the view; the destructor clears it again so the
  // model never holds a dangling view.
  FImage->SetView(this);
}

TMyImageLayeredView::~TMyImageLayeredView() { FImage->SetView(nullptr); }

void TMyImageLayeredView::Invalidate() {
  // The composite is marked stale before the repaint is requested, so the next paint rebuilds it
  // rather than showing the old one.
  BitmapChanged();
  InvalidateView();
}

void TMyImageLayeredView::SetDrawLayerActiveBounds(bool Value) {
  if (Value == FImage->DrawLayerActiveBounds) return;
  FImage->DrawLayerActiveBounds = Value;
  Invalidate();
}

void TMyImageLayeredView::SetOverlayFx(TOverlayFx Value) {
  if (Value == FOverlayFx) return;
  // The checker brush is prepared before the overlay that tiles it is stored.
  if (Value == ofxTransparent) CheckTransparentBrush();
  FOverlayFx = Value;
  Invalidate();
}

QString TMyImageLayeredView::Comment() const {
  // Falls back to the document's own comment when the metadata carries no comment tag, even with
  // UseMetaComment set.
  if (UseMetaComment && HasModel(FImage->Metadata, fmdComments))
    return FromWin1252(GetMetadataComment(FImage->Metadata));
  return FImage->Comment;
}

void TMyImageLayeredView::SetComment(const QString& Value) {
  FImage->Comment = Value;
  if (UseMetaComment) SetMetadataComment(FImage->Metadata, ToWin1252(Value));
}

// ---- Coordinates ------------------------------------------------------------------------------

bool TMyImageLayeredView::PtInLayer(TPoint P) const {
  const TLayerItem* L = FImage->CurrentLayer();
  if (!L) return false;
  // Index 0 is the background, whose area is the whole image; other layers are tested in their own
  // coordinates against their bitmap size.
  if (FImage->LayerIndex() == 0) return PtInImage(P);
  return PtInRect(BitmapRect(L->Bitmap()), ClientToLayer(P));
}

// ---- Display -------------------------------------------------------------------------------------

void TMyImageLayeredView::ResizePaintBuffer() {
  const TRect V = ImgVisibleRect();
  // The buffer is reallocated only when the visible size changes; a new one starts white.
  if (FPaintBuffer.Width() != V.Width() || FPaintBuffer.Height() != V.Height())
    NewBitmap24(FPaintBuffer, V.Width(), V.Height(), clWhite);
}

void TMyImageLayeredView::DrawImage(bool Full) {
  // With no layers there is nothing to composite, so the base view draws its bitmap.
  if (FImage->Layers().Count() == 0) {
    TMyCustomImage::DrawImage(Full);
    return;
  }
  TCanvas& C = BackCanvas();
  const TRect R = C.ClipRect();
  if (R.IsEmpty()) return;
  if (Full) DrawFrame(C);
  ResizePaintBuffer();
  PaintLayers(R);
  BlitPaintBuffer(R);
}

void TMyImageLayeredView::BlitPaintBuffer(const TRect& R) {
  // The buffer covers the visible image only; the margins are the frame's.
  const TRect V = IntersectRect(R, ImgVisibleRect());
  if (V.IsEmpty()) return;
  CopyRect24(FPaintBuffer, ClientRectToBuffer(V), *BackCanvas().Bitmap(), V.Left, V.Top, V);
}

void TMyImageLayeredView::PaintLayers(TRect R) {
  // Everything below works in buffer coordinates, which are client coordinates minus
  // GetPaintOffset.
  R = IntersectRect(R, ImgVisibleRect());
  if (R.IsEmpty()) return;
  // Smoothing applies always under omAllways, and under omReduction only when zoomed out, e.g. at
  // zoom 0.5 but not at 1.0 or 2.0.
  const bool Smooth = OptimizeMode() == omAllways || (OptimizeMode() == omReduction && Zoom() < 1.0);
  const TRect B = ClientRectToBuffer(R);
  TCanvas& PC = FPaintBuffer.Canvas();
  PC.SetClipRect(B);
  // The merged path is taken only when smoothing applies and the background needs no checker.
  // Otherwise the layers are blended one by one at the zoom.
  if (DisableLayersPainting)
    DrawCompositeZoomed(B);
  else if (FImage->NeedBkgTransparency() || !Smooth)
    DrawLayersZoomed(B);
  else
    DrawMergedZoomed(B);
  if (FImage->DrawLayerActiveBounds) DrawActiveLayerBounds();
  if (FOverlayFx != ofxNone) DrawOverlayFx(B);
  if (ShowGrid) {
    const TPoint O = GetPaintOffset();
    // The grid is drawn with the negated paint offset, so its lines stay fixed to image pixels
    // whatever part is visible.
    DrawGrid(PC, -O.X, -O.Y);
  }
  // The clip set above is removed so later drawing on the buffer is not confined to this
  // rectangle.
  PC.ResetClip();
}

void TMyImageLayeredView::DrawCompositeZoomed(const TRect& R) {
  const TRect Dest = ClientRectToBuffer(ImgRect());
  // FImgZ.Optimized chooses between the smooth and the plain stretch of the composite bitmap.
  if (FImgZ.Optimized)
    PutBitmapStretchSmooth(FImage->Bitmap(), FPaintBuffer, Dest, R);
  else
    PutBitmapStretch(FImage->Bitmap(), FPaintBuffer, Dest, R);
}

void TMyImageLayeredView::DrawLayersZoomed(TRect R) {
  R = IntersectRect(R, ClientRectToBuffer(ImgVisibleRect()));
  if (R.IsEmpty()) return;
  // The checker goes under all layers at full opacity, before layer 0 is drawn.
  if (FImage->NeedBkgTransparency()) DrawTransparencyChecker(R, 100);
  // Layers are drawn from index 0 upward, so each one blends over those below it.
  for (int I = 0; I < FImage->Layers().Count(); ++I) DrawLayerZoomed(I, R);
}

void TMyImageLayeredView::DrawMergedZoomed(const TRect& R) {
  const TRect Ri = CheckErrorConversion(BufferRectToBmp(R));
  // Only the image area behind R is merged into the model's bitmap, which is then stretched like
  // the stored composite.
  FImage->MergeVisibleLayers(FImage->Bitmap(), 0, 0, Ri, false);
  DrawCompositeZoomed(R);
}

void TMyImageLayeredView::DrawLayerZoomed(int Index, const TRect& R) {
  TLayerItem& Item = FImage->Layers()[Index];
  // Invisible layers and layers at zero opacity add nothing and are skipped before any preparation
  // work.
  if (!Item.Visible || Item.UsedOpacity() == 0) return;
  const int Opacity = Item.UsedOpacity();
  switch (Item.LayerType) {
  case ltData:
    if (!Item.Data()) return;
    // A data layer first renders its bitmaps, then is drawn exactly like a bitmap layer.
    Item.Data()->PrepareBitmaps(Item);
    [[fallthrough]];
  case ltBitmap: {
    const TRect L = Item.BoundsRect();
    const TRect LB = BmpRectToBuffer(L);
    TTransformation* T = Item.Transformation();
    // The shadow is drawn only for an untransformed layer that is not the current layer being
    // moved.
    if (Item.ShadowInfos.DrawShadow && !T && !FImage->IsCurrentAndMoving(Item)) {
      const TRect S = ShadowRect(L, Item.ShadowInfos);
      DrawLayerShadow(Item.Mask(), FPaintBuffer, L, LB, S, BmpRectToBuffer(S), BufferRectToBmp(R), R, Opacity,
                      Item.ShadowInfos);
    }
    if (T)
      PutBitmapTransformedBlend(Item.Bitmap(), FPaintBuffer, LB, R, *T, Opacity, &Item.Mask(), Item.UsedBlendMode());
    else
      PutBitmapStretchBlend(Item.Bitmap(), FPaintBuffer, LB, R, Opacity, &Item.Mask(), Item.UsedBlendMode());
    break;
  }
  case ltAdjust:
    ApplyAdjustInfos(FPaintBuffer, Item.AdjustInfos, Opacity, R);
    break;
  case ltColor:
    // Color2 is passed only as a flag, true when it is non-zero.
    FillColorBlend(FPaintBuffer, Item.Color, Opacity, Item.Color2 != 0, R, Item.UsedBlendMode());
    break;
  default:
    break;
  }
}

void TMyImageLayeredView::DrawTransparencyChecker(const TRect& R, int Opacity) {
  const TPoint O = GetPaintOffset();
  TileBitmapOpacity(CheckTransparentBrush(), FPaintBuffer, FImgZ.X() - O.X, FImgZ.Y() - O.Y, R, Opacity);
}

void TMyImageLayeredView::DrawActiveLayerBounds() {
  // Neither the background (index 0) nor a missing layer gets an outline.
  if (FImage->LayerIndex() <= 0) return;
  TCanvas& PC = FPaintBuffer.Canvas();
  PC.Brush.Style = TBrushStyle::bsClear;
  // The XOR dotted pen keeps the outline visible over any colour; pen mode is restored to copy
  // afterwards.
  PC.Pen = TPen{0xFFD8CE, 1, TPenStyle::psDot, TPenMode::pmXor};
  PC.Rectangle(BmpRectToBuffer(FImage->CurrentLayer()->BoundsRect()));
  PC.Pen.Mode = TPenMode::pmCopy;
}

void TMyImageLayeredView::DrawOverlayFx(const TRect& R) {
  switch (FOverlayFx) {
  case ofxGray:
    GrayscaleRect(FPaintBuffer, R);
    break;
  case ofxTransparent:
    // The transparent overlay lays the checker over the image at 47 percent, while the background
    // checker uses 100.
    DrawTransparencyChecker(R, 47);
    break;
  case ofxWhite:
    FillColorOpacity(FPaintBuffer, clWhite, 60, false, R);
    break;
  case ofxBlack:
    FillColorOpacity(FPaintBuffer, clBlack, 60, false, R);
    break;
  default:
    break;
  }
}

// ---- Moving layers ----------------------------------------------------------------------------------

TLayerItem* TMyImageLayeredView::LayerAtPos(int X, int Y) const {
  if (!PtInImage({X, Y})) return nullptr;
  const TPoint P = ClientToBmp(TPoint{X, Y});
  const TLayerList& List = FImage->Layers();
  // The search runs from the top layer down, so the topmost hit wins.
  for (int I = List.Count() - 1; I >= 0; --I) {
    TLayerItem& L = List[I];
    if (!L.Visible || (L.LayerType != ltBitmap && L.LayerType != ltData)) continue;
    const TPoint Q{P.X - L.Pos.X, P.Y - L.Pos.Y};
    if (!PtInRect(BitmapRect(L.Bitmap()), Q)) continue;
    // With CheckLayerTranspOnSelect, a click on a transparent mask pixel passes through to the
    // layers beneath.
    if (CheckLayerTranspOnSelect && IsMaskPixelTransparent(L.Mask(), Q.X, Q.Y)) continue;
    return &L;
  }
  return nullptr;
}

void TMyImageLayeredView::AutoSelectLayerAt(int X, int Y) {
  TLayerItem* L = LayerAtPos(X, Y);
  if (!L) return;
  FImage->SetLayerIndex(FImage->Layers().IndexOf(L));
  if (OnAutoSelectLayer) OnAutoSelectLayer(this, L);
}

bool TMyImageLayeredView::CanMoveLayerAt(int X, int Y, bool CheckPoint) const {
  const TLayerItem* L = FImage->CurrentLayer();
  // Only a visible, unlocked bitmap or data layer above the background can be moved, and only in
  // the smMoveLayer mode.
  if (SelectionMode() != TSelMode::smMoveLayer || FImage->LayerIndex() <= 0 || !L) return false;
  if (!L->Visible || L->Locked || (L->LayerType != ltBitmap && L->LayerType != ltData)) return false;
  // Keyboard nudges pass false here and skip the hit test.
  if (!CheckPoint) return true;
  const TPoint P = ClientToLayer(TPoint{X, Y});
  if (!PtInRect(BitmapRect(L->Bitmap()), P)) return false;
  return !(AutoSelectLayer && CheckLayerTranspOnSelect && IsMaskPixelTransparent(L->Mask(), P.X, P.Y));
}

void TMyImageLayeredView::UpdateCursor(int X, int Y) {
  if (CanMoveLayerAt(X, Y, AutoSelectLayer))
    viewport()->setCursor(ScreenCursor(MoveLayerCursor));
  else
    TMyImage::UpdateCursor(X, Y);
}

void TMyImageLayeredView::MoveLayerTo(int X, int Y, bool Notify) {
  TLayerItem* L = FImage->CurrentLayer();
  if (!L) return;
  const TRect Before = L->BoundsRect();
  L->Pos = {X, Y};
  const TRect After = L->BoundsRect();
  // The union of the old and new bounds is repainted, so the uncovered area and the new area are
  // both refreshed.
  FImage->RepaintLayerRect(FImage->BmpToLayer(UnionRect(Before, After)));
  // Mid-drag moves report soChanging; a nudge or a cancel reports soChanged.
  if (Notify) DoMovingLayer(FImage->MoveState == 2 ? soChanging : soChanged);
}

void TMyImageLayeredView::DoMovingLayer(TSelOption Option) {
  if (OnMovingLayer) OnMovingLayer(this, Option);
  const TLayerItem* L = FImage->CurrentLayer();
  // When a shadowed layer's drag ends, MoveState is cleared and the layer is repainted in place
  // without a new notification.
  if (Option == soEnd && FImage->MoveState == 2 && L && L->ShadowInfos.DrawShadow) {
    FImage->MoveState = 0;
    MoveLayerTo(L->Pos.X, L->Pos.Y, false);
  }
}

void TMyImageLayeredView::TrackLayerMove(TPoint Mouse, bool Shift) {
  FShiftDown = Shift;
  TPoint P = ClientToBmp(Mouse);
  // Shift keeps only the larger axis of motion from the press point.
  if (Shift) P = ConstrainToAxis(P, FPtOrigin);
  const TPoint N = DraggedLayerPos(FLayerOrigin, FPtOrigin, P, GridAlign, CalcGridWidth());
  MoveLayerTo(N.X, N.Y, true);
}

void TMyImageLayeredView::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double) {
  const TPoint P{X, Y};
  FLastMouse = P;
  // A drag still open is closed before a new press starts anything.
  if (FImage->MoveState == 2) DoMovingLayer(soEnd);
  // Auto-select runs first so that the move test below checks the layer just clicked.
  if (AutoSelectLayer && SelectionMode() == TSelMode::smMoveLayer) AutoSelectLayerAt(P.X, P.Y);
  if (Button == Qt::LeftButton && !Double && CanMoveLayerAt(P.X, P.Y, AutoSelectLayer)) {
    FImage->MoveState = 1;
    FPtOrigin = ClientToBmp(P);
    FLayerOrigin = FImage->CurrentLayer()->Pos;
  } else {
    FImage->MoveState = 0;
  }
  TMyImage::MouseDown(Button, Shift, X, Y, Double);
}

void TMyImageLayeredView::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y) {
  const TPoint P{X, Y};
  FLastMouse = P;
  // A drag starts only once the pointer reaches another image pixel, so a plain click never moves
  // the layer.
  if (FImage->MoveState == 1 && !(ClientToBmp(P) == FPtOrigin)) {
    FImage->MoveState = 2;
    DoMovingLayer(soStart);
  }
  if (FImage->MoveState == 2) TrackLayerMove(P, Shift.testFlag(Qt::ShiftModifier));
  TMyImage::MouseMove(Buttons, Shift, X, Y);
}

void TMyImageLayeredView::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  if (FImage->MoveState == 2) {
    const TLayerItem* L = FImage->CurrentLayer();
    // soChanged is reported only when the layer ended somewhere other than where the drag began.
    if (L && !(L->Pos == FLayerOrigin)) DoMovingLayer(soChanged);
    DoMovingLayer(soEnd);
  }
  FImage->MoveState = 0;
  TMyImage::MouseUp(Button, Shift, X, Y);
}

void TMyImageLayeredView::ShiftChanged(bool Shift) {
  if (Shift == FShiftDown) return;
  FShiftDown = Shift;
  // Toggling Shift mid-drag re-tracks at the last mouse point, so the axis constraint applies
  // without any mouse motion.
  if (FImage->MoveState == 2) TrackLayerMove(FLastMouse, Shift);
}

bool TMyImageLayeredView::KeyDown(int Key, Qt::KeyboardModifiers Modifiers) {
  if (!CanMoveLayerAt(0, 0, false)) return TMyImage::KeyDown(Key, Modifiers);
  const bool Shift = Modifiers.testFlag(Qt::ShiftModifier);
  ShiftChanged(Shift);
  const TLayerItem* L = FImage->CurrentLayer();
  if (Key == Qt::Key_Escape && FImage->MoveState == 2) {
    // Escape during a drag puts the layer back at FLayerOrigin and ends the move.
    MoveLayerTo(FLayerOrigin.X, FLayerOrigin.Y, true);
    DoMovingLayer(soEnd);
    FImage->MoveState = 0;
    return true;
  }
  // NudgeStep is given Shift or Caps Lock. For example, Left with step S gives D = (-S, 0).
  const int S = NudgeStep(Shift || CapsLockActive());
  TPoint D{0, 0};
  switch (Key) {
  case Qt::Key_Left:
    D.X = -S;
    break;
  case Qt::Key_Right:
    D.X = S;
    break;
  case Qt::Key_Up:
    D.Y = -S;
    break;
  case Qt::Key_Down:
    D.Y = S;
    break;
  default:
    return TMyImage::KeyDown(Key, Modifiers);
  }
  // A key's step is a move of its own: begun (its undo record made) before
  // the layer moves, so that a record that cannot be made leaves it there.
  if (FImage->MoveState != 2) DoMovingLayer(soStart);
  MoveLayerTo(L->Pos.X + D.X, L->Pos.Y + D.Y, true);
  // Outside a drag, each key press is one complete start–end move. During a drag, the nudge joins
  // the drag in progress.
  if (FImage->MoveState != 2) DoMovingLayer(soEnd);
  RefreshCursor();
  return true;
}

bool TMyImageLayeredView::KeyUp(int Key, Qt::KeyboardModifiers Modifiers) {
  // Releasing Shift updates a constrained drag even when the key released is not Shift.
  if (CanMoveLayerAt(0, 0, false)) ShiftChanged(Modifiers.testFlag(Qt::ShiftModifier));
  return TMyImage::KeyUp(Key, Modifiers);
}
