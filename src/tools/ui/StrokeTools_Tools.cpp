// The stroke tools besides the brush and the clone stamps: the tools that
// paint once at each mouse position (drop, airbrush, retouch, deform, art
// brush), the finger, the nozzle and the hand scroll.
#include "tools/ui/StrokeTools.h"

#include "document/ui/MyImageLayeredView.h"
#include "files/MyPngImage.h"
#include "platform/Rounding.h"
#include "tools/FiltresOutils24.h"
#include "tools/ui/Outils.h"

#include <QApplication>
#include <QRadioButton>

#include <new>

namespace {

// Each id goes to Hint when its tool's stroke begins.
enum : int { BtnAero = 5, BtnGoutte = 8, BtnDoigt = 9, BtnRetouche = 14, BtnDeform = 15, BtnArt = 16, BtnNozzle = 17 };

// The retouch item "Gomme magique" and the art brush's "Teinte".
constexpr int RetoucheGommeMagique = 7;
// Both are compared with ItemIndex of the retouch and art mode lists, so they follow the order of
// those lists' items.
constexpr int ArtTeinte = 8;

// The footprint of radius R around P.
TRect Around(TPoint P, int R) { return {P.X - R, P.Y - R, P.X + R + 1, P.Y + R + 1}; }

} // namespace

// ---- The frame of the point tools ------------------------------------------------------------

void TStrokeTools::BeginPointStroke(TStrokeKind Kind, int ToolId, TToolUndo Undo, const char* Radius,
                                    const char* Pressure) {
  // This is the press setup shared by the point tools. BeginStroke runs first, then the kind,
  // radius and pressure are read; the pressure is the slider position times ten, so position 5
  // gives 50. StrokeStep is reset to 0 here, and callers that want spacing set it afterwards,
  // before StartPointStroke.
  BeginStroke(*FView, Undo, Hint(ToolId));
  FKind = Kind;
  FRadius = Value(Radius);
  S.StrokePressure = Position(Pressure) * 10;
  S.StrokeStep = 0;
}

void TStrokeTools::StartPointStroke(int X, int Y) {
  // A stamp is painted at the press point itself, so a click without a move still leaves a mark.
  // Only that stamp's footprint is repainted.
  const TPoint Pt = ToLayer(X, Y);
  S.Start(Pt);
  PaintPointTool(Pt);
  RepaintStroke(Around(Pt, FRadius));
}

void TStrokeTools::PaintPointTool(TPoint At) {
  TBitmap& Target = *S.StrokeTarget;
  // The dispatch is on the kind set at the press. Finger and Nozzle paint through their own paths
  // and fall into the default, which draws nothing. Retouch and Art dereference StrokeSnapshot, so
  // strokes of those kinds need one. Deform's last argument is true for the left button and false
  // for the right.
  switch (FKind) {
  case TStrokeKind::Drop: DropBrush24(Target, At.X, At.Y, FRadius, S.StrokePressure, S.StrokeClip); break;
  case TStrokeKind::Aero:
    AirBrush24(Target, S.StrokeTargetMask, At.X, At.Y, FRadius, S.StrokePressure, S.StrokeColor, S.ToolParam,
               S.StrokeClip);
    break;
  case TStrokeKind::Retouch:
    RetouchBrush24(Target, *S.StrokeSnapshot, At.X, At.Y, FRadius, S.StrokePressure, S.ToolParam, S.StrokeClip);
    break;
  case TStrokeKind::Deform:
    DeformBrush24(Target, At.X, At.Y, FRadius, S.StrokePressure, S.ToolParam, S.StrokeClip, !FRightButton);
    break;
  case TStrokeKind::Art:
    ArtBrush24(Target, *S.StrokeSnapshot, At.X, At.Y, FRadius, S.StrokePressure, S.ToolParam, S.StrokeClip,
               S.StrokeColor, S.StrokeColor2);
    break;
  default: break;
  }
}

void TStrokeTools::PointPainted(TPoint At) {
  // The order is paint, repaint the footprint, record the point in the stroke, and only then move
  // LastStamp to the new point.
  PaintPointTool(At);
  RepaintStroke(Around(At, FRadius));
  S.AddStrokePoint(At);
  S.LastStamp = At;
}

// ---- Drop ---------------------------------------------------------------------------------------

void TStrokeTools::CommencerGoutte(int X, int Y) {
  BeginPointStroke(TStrokeKind::Drop, BtnGoutte, TToolUndo::DrawBmp, "SERGoutte", "TBGoutte");
  StartPointStroke(X, Y);
}

void TStrokeTools::AppliquerGoutte(int X, int Y) {
  if (!StrokeAlive()) return;
  const TPoint Pt = ToLayer(X, Y);
  // A move landing on the same layer pixel as the last point adds no drop, so drops don't stack
  // while the mouse jitters inside one pixel.
  if (Pt == S.LastPoint) return;
  PointPainted(Pt);
}

// The drop leaves the selection's edge as it is: no softening on release.
void TStrokeTools::FinGoutte() { EndStroke(FRadius + 1, FRadius + 1, false); }

// ---- Airbrush -----------------------------------------------------------------------------------

void TStrokeTools::CommencerAero(int X, int Y) {
  // A press while a stroke is still drawing is ignored, so a second press can't start a second
  // repeat timer on top of the first.
  if (IsDrawing()) return;
  BeginPointStroke(TStrokeKind::Aero, BtnAero, TToolUndo::DrawBM, "SERAero", "TBPressionAero");
  // The dispersion is twice the slider position. With CBAeroGrad checked the spray uses
  // RainbowColor; otherwise the colour comes from Color with the right-button flag.
  S.ToolParam = 2 * Position("TBDispersionAero");
  S.StrokeColor = Checked("CBAeroGrad") ? RainbowColor : Color(FRightButton);
  // The repeat timer's callback reads the modifiers itself with queryKeyboardModifiers, since it
  // has no input event to take them from.
  StartPointStroke(X, Y);
  // Held still, the airbrush keeps spraying.
  StartRepeatTimer([this](int TX, int TY) { AppliquerAero(TX, TY, QGuiApplication::queryKeyboardModifiers()); });
}

void TStrokeTools::AppliquerAero(int X, int Y, Qt::KeyboardModifiers Keys) {
  if (!StrokeAlive()) return;
  TPoint Pt = ToLayer(X, Y);
  // With Shift held, LockAxis may change Pt before it is painted, which is why Pt is not const
  // here.
  if (Keys & Qt::ShiftModifier) S.LockAxis(Pt);
  PointPainted(Pt);
}

void TStrokeTools::FinAero() {
  // The timer stops before EndStroke, so no tick can paint into a stroke that has ended.
  StopRepeatTimer();
  EndStroke(FRadius + 1, FRadius + 1, true);
}

// ---- Retouch ------------------------------------------------------------------------------------

void TStrokeTools::CommencerRetouche(int X, int Y) {
  BeginPointStroke(TStrokeKind::Retouch, BtnRetouche, TToolUndo::DrawBmp, "SERRetouche", "TBRetouche");
  // ToolParam starts as the list index. For Gomme magique it is rebuilt: 9 with RBHoriz, 8 with
  // RBVerti, otherwise 7, plus 3 when CBLisserGomme is checked, so horizontal and smoothed gives
  // 12. The radius then loses a quarter and the step is half of what remains: radius 20 becomes 15
  // with a step of 7.
  S.ToolParam = ItemIndex("EdiRetouche");
  if (S.ToolParam == RetoucheGommeMagique) {
    const bool Horizontal = P.Control<QRadioButton>("RBHoriz")->isChecked();
    const bool Vertical = P.Control<QRadioButton>("RBVerti")->isChecked();
    S.ToolParam = (Horizontal ? 9 : Vertical ? 8 : 7) + (Checked("CBLisserGomme") ? 3 : 0);
    FRadius -= FRadius / 4;
    S.StrokeStep = FRadius / 2;
  }
  StartPointStroke(X, Y);
}

void TStrokeTools::AppliquerRetouche(int X, int Y) {
  if (!StrokeAlive()) return;
  const TPoint Pt = ToLayer(X, Y);
  // Points for which WithinStep holds are dropped, so how close stamps may come depends on the
  // StrokeStep set at the press.
  if (S.WithinStep(Pt)) return;
  PointPainted(Pt);
}

void TStrokeTools::FinRetouche() { EndStroke(FRadius + 1, FRadius + 1, true); }

// ---- Deform -------------------------------------------------------------------------------------

void TStrokeTools::CommencerDeform(int X, int Y) {
  if (IsDrawing()) return;
  BeginPointStroke(TStrokeKind::Deform, BtnDeform, TToolUndo::DrawBmp, "SERDeform", "TBDeform");
  // The first checked of RBDeform1 to RBDeform3 gives 0 to 2; if none is checked, the value is 3.
  S.ToolParam = P.Control<QRadioButton>("RBDeform1")->isChecked()   ? 0
                : P.Control<QRadioButton>("RBDeform2")->isChecked() ? 1
                : P.Control<QRadioButton>("RBDeform3")->isChecked() ? 2
                                                                    : 3;
  StartPointStroke(X, Y);
  // Deform has no step test: every timer tick and every move paints again, even at the same point.
  StartRepeatTimer([this](int TX, int TY) { AppliquerDeform(TX, TY); });
}

void TStrokeTools::AppliquerDeform(int X, int Y) {
  if (!StrokeAlive()) return;
  PointPainted(ToLayer(X, Y));
}

void TStrokeTools::FinDeform() {
  StopRepeatTimer();
  EndStroke(FRadius + 1, FRadius + 1, true);
}

// ---- Art brush ----------------------------------------------------------------------------------

void TStrokeTools::CommencerArt(int X, int Y) {
  BeginPointStroke(TStrokeKind::Art, BtnArt, TToolUndo::DrawBmp, "SERArt", "TBArt");
  S.ToolParam = ItemIndex("EdiArtMode");
  // Teinte paints at every point (step 0). The other modes space stamps by round(0.69 R): a radius
  // of 10 gives 6.9, rounded to 7.
  S.StrokeStep = S.ToolParam == ArtTeinte ? 0 : Round(FRadius * 0.69);
  // Both colours are read once at the press, with the flag false and then true, and go together to
  // ArtBrush24.
  S.StrokeColor = Color(false);
  S.StrokeColor2 = Color(true);
  StartPointStroke(X, Y);
}

void TStrokeTools::AppliquerArt(int X, int Y) {
  if (!StrokeAlive()) return;
  const TPoint Pt = ToLayer(X, Y);
  if (S.WithinStep(Pt)) return;
  PointPainted(Pt);
}

void TStrokeTools::FinArt() { EndStroke(FRadius + 1, FRadius + 1, true); }

// ---- Finger -----------------------------------------------------------------------------------

void TStrokeTools::CommencerDoigt(int X, int Y) {
  // The finger skips BeginPointStroke and paints nothing on the press. S.Start only records where
  // the drag begins, and the first smudge comes with the first move.
  BeginStroke(*FView, TToolUndo::DrawBM, Hint(BtnDoigt));
  FKind = TStrokeKind::Finger;
  FRadius = Value("SERDoigt");
  S.StrokePressure = 10 * Position("TBDoigt");
  S.Start(ToLayer(X, Y));
}

void TStrokeTools::DoigtVers(int X, int Y) {
  if (!StrokeAlive()) return;
  const TPoint Pt = ToLayer(X, Y);
  if (Pt == S.LastPoint) return;
  // Each pixel of the segment from the last point to the new one gets a finger step, so fast moves
  // leave no gaps. The repaint rectangle is taken from S.LastPoint before AddStrokePoint records
  // Pt.
  WalkSegment(S.LastPoint, Pt, [this](int PX, int PY) { FingerLineStep(PX, PY); });
  RepaintStroke(SegmentRect(S.LastPoint, Pt, FRadius + 1, FRadius + 1));
  S.AddStrokePoint(Pt);
}

void TStrokeTools::FingerLineStep(int X, int Y) {
  // The two offsets are the vector from the current point back to the previous stamp: a last stamp
  // at (10, 10) and a step at (11, 10) give (-1, 0). LastStamp then moves here, so each step of
  // the walk is measured from the one before it.
  FingerBrush24(*S.StrokeTarget, S.StrokeTargetMask, X, Y, FRadius, S.StrokePressure, S.LastStamp.X - X,
                S.LastStamp.Y - Y, S.StrokeClip);
  S.LastStamp = {X, Y};
}

void TStrokeTools::FinDoigt() { EndStroke(FRadius + 1, FRadius + 1, true); }

// ---- Nozzle -----------------------------------------------------------------------------------

bool TStrokeTools::PrepareNozzle(TBitmap& Strip) {
  // When no nozzle is selected the result is false and Strip is left untouched.
  const TNozzleListItem* Nozzle = P.Nozzles().Selected();
  if (!Nozzle) return false;
  // Any exception from loading other than bad_alloc is swallowed and turned into false.
  try {
    LoadPngToBitmap(Nozzle->FileName, Strip);
  } catch (const std::bad_alloc&) {
    throw; // not the file's fault: the stroke's press reports it
  } catch (...) {
    return false;
  }
  // A is the stamp size: SENozTaille percent of the strip's height less one. For example, 50 % of
  // a strip 101 pixels high gives 50, so the radius is 25. The step is A times the slider position
  // over ten, so A = 50 at position 4 gives 20. A step that rounds to 0 becomes 3.
  const int A = Round(Value("SENozTaille") * (Strip.Height() - 1) / 100.0);
  S.RadiusX = S.RadiusY = A / 2;
  S.StrokeStep = Round(A * Position("TBNozStep") / 10.0);
  if (S.StrokeStep == 0) S.StrokeStep = 3;
  return true;
}

void TStrokeTools::CommencerNozzle(Qt::KeyboardModifiers Keys, int X, int Y) {
  // Without a nozzle, on a load failure or with an empty strip, the stamp is emptied and no stroke
  // begins.
  if (!PrepareNozzle(S.StrokeStamp) || S.StrokeStamp.Empty()) {
    S.StrokeStamp.Assign(TBitmap());
    return;
  }
  // The step first: a press short of memory leaves the counter as it was,
  // and so does a stroke taken back (AbandonStroke).
  BeginStroke(*FView, TToolUndo::DrawBM, Hint(BtnNozzle));
  FNozzleBefore = FNozzle;
  // The frames continue across strokes of one nozzle.
  if (P.Nozzles().ItemIndex != FNozzle.Nozzle) FNozzle.NozzleFrame = 0;
  // The index is stored after the comparison, so the frame reset happens only when a different
  // nozzle is in use.
  FNozzle.Nozzle = P.Nozzles().ItemIndex;
  FKind = TStrokeKind::Nozzle;
  S.StrokePressure = 10 * Position("TBNozzle");
  const TPoint Pt = ToLayer(X, Y);
  S.Start(Pt);
  NozzleFrameAt(Pt, Keys);
  // The repaint square uses RadiusX on both axes and reaches two pixels past the radius on the
  // right and bottom. At (50, 50) with radius 25 it is {25, 25, 77, 77}.
  RepaintStroke({Pt.X - S.RadiusX, Pt.Y - S.RadiusX, Pt.X + S.RadiusX + 2, Pt.Y + S.RadiusX + 2});
}

void TStrokeTools::AppliquerNozzle(int X, int Y, Qt::KeyboardModifiers Keys) {
  if (!StrokeAlive()) return;
  const TPoint Pt = ToLayer(X, Y);
  // Moves rejected by WithinStep paint no frame and leave the frame counter as it is.
  if (S.WithinStep(Pt)) return;
  NozzleFrameAt(Pt, Keys);
  RepaintStroke({Pt.X - S.RadiusX, Pt.Y - S.RadiusX, Pt.X + S.RadiusX + 2, Pt.Y + S.RadiusX + 2});
  S.AddStrokePoint(Pt);
  S.LastStamp = Pt;
}

// Every call paints FNozzle.NozzleFrame and then adds one. Ctrl first steps back one, so the
// previous frame is painted again. Shift sets 0, so frame 0 is painted and the counter stands at 1
// afterwards. The counter has no upper bound here; the number goes to NozzleBrush24 as it is.
void TStrokeTools::NozzleFrameAt(TPoint At, Qt::KeyboardModifiers Keys) {
  // Shift paints the first frame every time, Ctrl repeats the current one.
  if (Keys & Qt::ShiftModifier)
    FNozzle.NozzleFrame = 0;
  else if ((Keys & Qt::ControlModifier) && FNozzle.NozzleFrame > 0)
    --FNozzle.NozzleFrame;
  NozzleBrush24(S.StrokeStamp, FNozzle.NozzleFrame, *S.StrokeTarget, S.StrokeTargetMask, At.X, At.Y, S.StrokePressure,
                Value("SENozTaille") / 100.0, S.StrokeClip);
  ++FNozzle.NozzleFrame;
}

void TStrokeTools::FinNozzle() { EndStroke(S.RadiusX + 2, S.RadiusX + 2, true); }

// ---- Hand scroll ----------------------------------------------------------------------------------

void TStrokeTools::DebutScroll(TMyImageLayeredView& View, int X, int Y) {
  // FScrollView points at the view for the length of the scroll and is cleared in FinScroll.
  FScrolling = true;
  FScrollView = &View;
  // RBScrollFluide gives a grid of 3 pixels, RBScrollSacade gives 16, and neither gives 8.
  FScrollGrid = P.Control<QRadioButton>("RBScrollFluide")->isChecked()   ? 3
                : P.Control<QRadioButton>("RBScrollSacade")->isChecked() ? 16
                                                                         : 8;
  // Positions snap to the grid by integer division: X = 37 on a grid of 8 gives 32.
  FScrollLast = {X / FScrollGrid * FScrollGrid, Y / FScrollGrid * FScrollGrid};
  if (Svc.MaskHost().Sel() && Svc.MaskHost().Sel()->Visible()) Svc.LockSelectionAnimation(true);
}

void TStrokeTools::ScrollVers(int X, int Y) {
  if (!FScrolling || !FScrollView) return;
  X = X / FScrollGrid * FScrollGrid;
  Y = Y / FScrollGrid * FScrollGrid;
  // A move of at most one grid cell on both axes is ignored. On a grid of 8, going from 32 to 40
  // does nothing, while 48 scrolls by 32 - 48 = -16 and becomes the new reference. Skipped moves
  // leave FScrollLast alone, so small moves add up until they pass a cell.
  if (std::abs(X - FScrollLast.X) <= FScrollGrid && std::abs(Y - FScrollLast.Y) <= FScrollGrid) return;
  FScrollView->ScrollBy(FScrollLast.X - X, FScrollLast.Y - Y);
  FScrollLast = {X, Y};
}

void TStrokeTools::FinScroll() {
  if (!FScrolling) return;
  // The unlock uses the same test as the lock in DebutScroll.
  if (Svc.MaskHost().Sel() && Svc.MaskHost().Sel()->Visible()) Svc.LockSelectionAnimation(false);
  FScrolling = false;
  FScrollView = nullptr;
}
