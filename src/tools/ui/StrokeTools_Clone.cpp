// The clone stamp (Ctrl + press picks the source, a press paints from it,
// the right button only follows it) and the pattern clone.
#include "tools/ui/StrokeTools.h"

#include "document/MyImageLayered.h"
#include "document/Pattern.h"
#include "document/Undo.h"
#include "document/ui/ImgForm.h"
#include "document/ui/MyImageLayeredView.h"
#include "platform/Rounding.h"
#include "tools/FiltresOutils24.h"
#include "tools/Footprint.h"
#include "platform/Canvas.h"
#include "tools/ui/Outils.h"
#include "ui/MsgDlg.h"

namespace {

// The clone tool's id. Both clone strokes title their step with its hint.
constexpr int BtnTampon = 10;

} // namespace

// Ctrl + press: the bitmap and mask pointers are the keys CommencerTampon finds the source by.
// Clearing the last target makes the next press, on any layer, take a new aligned offset.
void TStrokeTools::InitTampon(TMyImageLayeredView& View, int X, int Y) {
  FClone.CloneSrcImage = &View;
  FClone.CloneSrcLayer = View.Image().CurrentLayer();
  FClone.CloneSrcBitmap = FClone.CloneSrcLayer ? &FClone.CloneSrcLayer->Bitmap() : nullptr;
  FClone.CloneSrcMask = FClone.CloneSrcLayer ? &FClone.CloneSrcLayer->Mask() : nullptr;
  FClone.CloneLastTarget = nullptr;
  FClone.CloneSrcPoint = View.ClientToLayer(TPoint{X, Y});
  FClone.CloneOffset = {OffsetNotSet, 0};
}

// Aligned spacing is a third of the radius: SERTampon 15 gives a stamp every 5 pixels.
void TStrokeTools::CommencerTampon(Qt::MouseButton Button, int X, int Y) {
  // The source is found by its bitmap in every open image: its layer
  // deleted, or its window closed, leaves no source.
  if (FindLayerOfBitmap(FClone.CloneSrcBitmap) < 0) {
    ShowMsgDlg(QStringLiteral("Vous devez définir l'origine du tampon en maintenant la touche CTRL enfoncée\n"
                              "et en cliquant sur la zone à dupliquer."),
               mdkInformation, {mdbOk});
    return;
  }
  FClone.CloneSrcLayerPos = FClone.CloneSrcLayer->Pos;
  TBitmap* Target = &FView->Image().CurrentLayer()->Bitmap();
  FRadius = Value("SERTampon");
  S.StrokePressure = TrackBarPressure(Position("TBTampon"));
  FCloneFixed = Checked("CBTamponFixe");
  S.StrokeStep = FCloneFixed ? BrushStep(FRadius, Position("TBBrushStep3")) : Round(FRadius * 0.33);
  FClone.ClonePrecise = Checked("CBTamponPrecis");
  FClone.CloneDiffuse = Checked("CBTamponDiffuse");
  FClone.CloneCursorPos = {X, Y};
  // The aligned offset is taken at the first press on a target.
  const auto Aim = [this, Target](TPoint At) {
    if (Target != FClone.CloneLastTarget) {
      FClone.CloneOffset.X = OffsetNotSet;
      FClone.CloneLastTarget = Target;
    }
    if (FCloneFixed) {
      FClone.CloneShift = FClone.CloneSrcPoint;
      return;
    }
    if (FClone.CloneOffset.X == OffsetNotSet)
      FClone.CloneOffset = {FClone.CloneSrcPoint.X - At.X, FClone.CloneSrcPoint.Y - At.Y};
    FClone.CloneShift = FClone.CloneOffset;
  };
  TPoint Pt = ToLayer(X, Y);
  // CursorOnly keeps IsDrawing true, so moves and the release still arrive here. With Drawing
  // false and no record, nothing is painted.
  if (Button == Qt::RightButton) {
    // Only the source follows the mouse: no record, nothing painted.
    S.Start(Pt);
    Aim(Pt);
    S.StrokeImage = &FView->Image();
    S.Drawing = false;
    S.CursorOnly = true;
    FKind = TStrokeKind::Clone;
    DessinerCurseurTampon(X, Y);
    return;
  }
  S.CursorOnly = false;
  const bool SameLayer = FClone.CloneSrcBitmap == Target;
  // The step first: a press short of memory leaves the offset as it was,
  // and so does a stroke taken back (AbandonStroke).
  BeginStroke(*FView, TToolUndo::DrawBM, Hint(BtnTampon));
  // These values are saved after BeginStroke and before Aim changes them, so a taken-back stroke
  // restores what they were before its press.
  FCloneBefore = TCloneAim{FClone.CloneLastTarget, FClone.CloneOffset};
  S.Start(Pt);
  Aim(Pt);
  FKind = TStrokeKind::Clone;
  if (auto* Expand = dynamic_cast<TUndoExpandLayer*>(Svc.MaskHost().ListeUndo()->CurrentUndo())) {
    // The layer grew before painting: the source point or the aligned
    // offset follows its new origin.
    const TPoint D = Expand->Offset();
    // Example: a growth of D = (10, 0) turns a same-layer source point (100, 50) into (110, 50)
    // and moves its layer position 10 to the left. On another layer, an aligned offset (70, 30)
    // becomes (60, 30).
    if (SameLayer) {
      // Undoing or redoing the growth moves the source point back with it
      // (OffsetTampon), so that it stays on the same pixel.
      Expand->SetFlag(9, 1);
      FClone.CloneSrcLayerPos = {FClone.CloneSrcLayerPos.X - D.X, FClone.CloneSrcLayerPos.Y - D.Y};
      FClone.CloneSrcPoint = {FClone.CloneSrcPoint.X + D.X, FClone.CloneSrcPoint.Y + D.Y};
      if (FCloneFixed) FClone.CloneShift = FClone.CloneSrcPoint;
    } else if (!FCloneFixed) {
      FClone.CloneOffset = {FClone.CloneOffset.X - D.X, FClone.CloneOffset.Y - D.Y};
      FClone.CloneShift = FClone.CloneOffset;
    }
    // The press point is taken again in the grown layer's coordinates, and the stroke restarts
    // there.
    Pt = ToLayer(X, Y);
    S.Start(Pt);
  }
  // Cloning within one layer reads it as it was before the stroke.
  TSelMaskHost& Host = Svc.MaskHost();
  FClone.CloneReadBitmap = SameLayer ? Host.BmpUndo() : FClone.CloneSrcBitmap;
  FClone.CloneReadMask = UsableMask(SameLayer ? Host.MaskUndo() : FClone.CloneSrcMask);
  // The first dab goes at the press, before the cross is drawn over the repainted area.
  CloneLineStep(Pt.X, Pt.Y);
  RepaintStroke({Pt.X - FRadius, Pt.Y - FRadius, Pt.X + FRadius + 1, Pt.Y + FRadius + 1});
  DessinerCurseurTampon(X, Y);
}

// The source, in image coordinates, is the target point plus the shift plus the source layer's
// position. Only aligned mode draws the cross, since there the shift is the offset.
void TStrokeTools::DessinerCurseurTampon(int X, int Y) {
  if (FCloneFixed || !FView || !FClone.CloneSrcImage) return;
  const TPoint L = FView->ClientToLayer(TPoint{X, Y});
  const TPoint Source{L.X + FClone.CloneShift.X + FClone.CloneSrcLayerPos.X,
                      L.Y + FClone.CloneShift.Y + FClone.CloneSrcLayerPos.Y};
  TMyImageLayeredView& V = *FClone.CloneSrcImage;
  const TPoint C = V.BmpToClient(Source);
  TCanvas& Canvas = V.Canvas();
  // The clip and pen are saved and put back, so the cross touches the source view's canvas only
  // inside its image.
  const TRect OldClip = Canvas.ClipRect();
  const TPen OldPen = Canvas.Pen;
  Canvas.SetClipRect(V.ImgRect());
  Canvas.Pen = TPen{0xFFD8CE, 1, TPenStyle::psSolid, TPenMode::pmXor};
  Canvas.MoveTo(C.X - 8, C.Y);
  Canvas.LineTo(C.X + 8, C.Y);
  // The vertical arms stop short of the centre, which the horizontal arm already covers; XORed
  // twice, it would vanish.
  Canvas.MoveTo(C.X, C.Y - 8);
  Canvas.LineTo(C.X, C.Y - 1);
  Canvas.MoveTo(C.X, C.Y + 1);
  Canvas.LineTo(C.X, C.Y + 8);
  Canvas.Pen = OldPen;
  Canvas.SetClipRect(OldClip);
  V.ShowClientRect({C.X - 8, C.Y - 8, C.X + 9, C.Y + 9});
}

// The first dab always paints; later ones wait for the spacing. In fixed mode every dab reads X +
// OX = the source point: shift (100, 50) and a dab at (30, 20) give OX = 70. Aligned mode reads at
// a constant offset.
void TStrokeTools::CloneLineStep(int X, int Y) {
  if (S.StampCount > 0 && S.WithinStep({X, Y})) return;
  const int OX = FCloneFixed ? FClone.CloneShift.X - X : FClone.CloneShift.X;
  const int OY = FCloneFixed ? FClone.CloneShift.Y - Y : FClone.CloneShift.Y;
  CloneBrush24(*FClone.CloneReadBitmap, FClone.CloneReadMask, *S.StrokeTarget, S.StrokeTargetMask, X, Y, FRadius, OX,
               OY, S.StrokePressure, S.StrokeClip, FClone.ClonePrecise, FClone.CloneDiffuse);
  S.LastStamp = {X, Y};
  ++S.StampCount;
}

// A cursor-only stroke has no record to check, only its view. The old cross is XORed off before
// painting and drawn again after the repaint, so the repaint never covers part of a cross that is
// later XORed again.
void TStrokeTools::DessinerTamponVers(int X, int Y, Qt::KeyboardModifiers Keys) {
  if (!S.CursorOnly && !StrokeAlive()) return;
  if (!FView) return;
  TPoint Pt = ToLayer(X, Y);
  if (Pt == S.LastPoint) return;
  if (Keys & Qt::ShiftModifier) S.LockAxis(Pt);
  DessinerCurseurTampon(FClone.CloneCursorPos.X, FClone.CloneCursorPos.Y);
  FClone.CloneCursorPos = {X, Y};
  if (S.CursorOnly) {
    DessinerCurseurTampon(X, Y);
    return;
  }
  WalkSegment(S.LastPoint, Pt, [this](int PX, int PY) { CloneLineStep(PX, PY); });
  RepaintStroke(SegmentRect(S.LastPoint, Pt, FRadius + 1, FRadius + 1));
  S.AddStrokePoint(Pt);
  DessinerCurseurTampon(X, Y);
}

// The last cross is erased first. A cursor-only stroke has no record, so its state is cleared here
// instead of by EndStroke. A painted stroke's margins match the repaint of DessinerTamponVers.
void TStrokeTools::FinTampon() {
  DessinerCurseurTampon(FClone.CloneCursorPos.X, FClone.CloneCursorPos.Y);
  if (S.CursorOnly) {
    S.CursorOnly = false;
    S.StrokeImage = nullptr;
    FKind = TStrokeKind::None;
    SyncPalette();
    return;
  }
  EndStroke(FRadius + 1, FRadius + 1, true);
}

// ---- Pattern clone ------------------------------------------------------------------------------

void TStrokeTools::CommencerTampon2(Qt::MouseButton, int X, int Y) {
  // An empty pattern starts no stroke and makes no record. Fixed mode sizes by the pattern: 33 by
  // 20 gives radii 16 and 9, with spacing from the smaller. Aligned mode uses SERTampon for both.
  const TPattern32& Pattern = CurrentPattern();
  if (Pattern.BmpEmpty()) return;
  BeginStroke(*FView, TToolUndo::DrawBM, Hint(BtnTampon));
  FKind = TStrokeKind::PatternClone;
  FCloneFixed = Checked("CBTamponFixe");
  if (FCloneFixed) {
    S.RadiusX = (Pattern.Bmp().Width() - 1) / 2;
    S.RadiusY = (Pattern.Bmp().Height() - 1) / 2;
  } else {
    S.RadiusX = S.RadiusY = Value("SERTampon");
  }
  S.StrokePressure = TrackBarPressure(Position("TBTampon"));
  S.StrokeStep = FCloneFixed ? BrushStep(std::min(S.RadiusX, S.RadiusY), Position("TBBrushStep3"))
                             : Round(std::max(S.RadiusX, S.RadiusY) * 0.33);
  FClone.ClonePrecise = Checked("CBTamponPrecis");
  FClone.CloneDiffuse = Checked("CBTamponDiffuse");
  // The fixed stamp is the pattern through its mask, or whole when opaque.
  S.StrokeStamp.Assign(TBitmap());
  if (FCloneFixed) {
    if (Pattern.MaskEmpty()) {
      S.StrokeStamp.Assign(TBitmap(Pattern.Bmp().Width(), Pattern.Bmp().Height(), pf24bit, clBlack));
    } else {
      S.StrokeStamp.Assign(Pattern.Mask());
    }
  }
  const TPoint Pt = ToLayer(X, Y);
  S.Start(Pt);
  PatternStamp(Pt.X, Pt.Y);
  RepaintStroke({Pt.X - S.RadiusX, Pt.Y - S.RadiusY, Pt.X + S.RadiusX + 2, Pt.Y + S.RadiusY + 2});
}

// The pattern is read again at each dab. Fixed mode lays the whole pattern with its top left at
// the point minus the radii; aligned mode paints a brush of RadiusX around the point.
void TStrokeTools::PatternStamp(int X, int Y) {
  const TPattern32& Pattern = CurrentPattern();
  if (Pattern.BmpEmpty()) return;
  const TBitmap* PatternMask = Pattern.MaskEmpty() ? nullptr : &Pattern.Mask();
  if (FCloneFixed)
    PaintImageStamp24(Pattern.Bmp(), S.StrokeStamp, *S.StrokeTarget, S.StrokeTargetMask, X - S.RadiusX, Y - S.RadiusY,
                      S.StrokeClip, S.StrokePressure);
  else
    PatternCloneBrush24(Pattern.Bmp(), PatternMask, *S.StrokeTarget, S.StrokeTargetMask, X, Y, S.RadiusX,
                        S.StrokePressure, S.StrokeClip, FClone.ClonePrecise, FClone.CloneDiffuse);
}

void TStrokeTools::DessinerTampon2Vers(int X, int Y, Qt::KeyboardModifiers Keys) {
  if (!StrokeAlive()) return;
  TPoint Pt = ToLayer(X, Y);
  if (Pt == S.LastPoint) return;
  if (Keys & Qt::ShiftModifier) S.LockAxis(Pt);
  WalkSegment(S.LastPoint, Pt, [this](int PX, int PY) { PatternCloneLineStep(PX, PY); });
  RepaintStroke(SegmentRect(S.LastPoint, Pt, S.RadiusX + 2, S.RadiusY + 2));
  S.AddStrokePoint(Pt);
}

// Spacing counts from LastStamp, which each dab moves on.
void TStrokeTools::PatternCloneLineStep(int X, int Y) {
  if (S.WithinStep({X, Y})) return;
  PatternStamp(X, Y);
  S.LastStamp = {X, Y};
}

void TStrokeTools::FinTampon2() { EndStroke(S.RadiusX + 2, S.RadiusY + 2, true); }

// Only the source point moves: a growth of (10, 0) takes (110, 50) back to (100, 50) on undo and
// forward again on redo.
void TStrokeTools::OffsetTampon(const TUndoExpandLayer& UndoItem, bool Undo2) {
  // The growth added Offset to the point (CommencerTampon): undo takes it
  // away, redo adds it again.
  const TPoint D = UndoItem.Offset();
  const int Sign = Undo2 ? -1 : 1;
  FClone.CloneSrcPoint = {FClone.CloneSrcPoint.X + Sign * D.X, FClone.CloneSrcPoint.Y + Sign * D.Y};
}
