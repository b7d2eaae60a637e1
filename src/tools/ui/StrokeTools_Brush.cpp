// The brush and the eraser: the stamp, pressure, spacing and fade of the
// brush page or the brush list, the texture of the drawing mode, and the
// stroke that stamps along every mouse segment.
#include "tools/ui/StrokeTools.h"

#include "document/SelMask.h"
#include "document/ui/MyImageLayeredView.h"
#include "filters/Filtres24.h"
#include "platform/Rounding.h"
#include "raster/ImgUtils.h"
#include "raster/ImgUtils24.h"
#include "tools/BrushPictures.h"
#include "tools/FiltresOutils24.h"
#include "tools/ui/Outils.h"

#include <QCheckBox>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// Tool ids as P.Tool() and P.ToolButton() take them: the two brush buttons and the eraser. Hint
// turns them into the step's title.
enum : int { BtnPinceau1 = 6, BtnPinceau2 = 7, BtnGomme = 12 };
// The drawing modes of EdiDessinMode.
enum : int { dmCouleur, dmArcEnCiel, dmPastel, dmFusain, dm3D };

} // namespace

// The eraser spaces by the stamp's smaller side, the other modes by its larger one. With fade
// checked, a spacing of 10 and the pressure slider at 50 give Round(10 * 7.77 / 50) = 2, never
// less than 1.
bool TStrokeTools::PrepareListBrushStamp(TBitmap& Stamp) {
  const TBmpListItem* Brush = P.Brushes().Selected();
  if (!Brush) return false;
  Brush->Mask.AssignTo(Stamp);
  ScaleBrushBitmap(Stamp, Value("SEBrushTaille"));
  const int W = Stamp.Width(), H = Stamp.Height();
  S.StrokePressure = TrackBarPressure(Position("TBDessin2"));
  S.FadeStep = 0;
  if (P.Tool() == BtnGomme) {
    S.StrokeStep = Round(0.12 * std::min(W, H));
  } else if (ItemIndex("EdiDessinMode") == dm3D) {
    S.StrokeStep = 0;
    S.FadeStep = Checked("CBFade") ? 1 : 0;
  } else {
    S.StrokeStep = BrushStep(std::max(W, H), Position("TBBrushStep"));
    if (Checked("CBFade")) S.FadeStep = std::max(1, Round(S.StrokeStep * 7.77 / Position("TBDessin2")));
  }
  return true;
}

// Fills S from whichever options page shows. It returns false on an empty stamp, so
// CommencerDessin starts no stroke and makes no record.
bool TStrokeTools::PrepareBrush(bool Eraser) {
  const bool ListPage = P.NbkOptions()->currentIndex() == pgDessin2;
  const int Mode = ItemIndex("EdiDessinMode");
  if (ListPage) {
    if (!PrepareListBrushStamp(S.StrokeStamp)) return false;
  } else {
    int Button = 0;
    // The last checked of the fifteen shape buttons wins; none checked leaves the first computed
    // shape.
    for (int I = 0; I < 15; ++I)
      if (P.Control<QToolButton>(QStringLiteral("ToolButton%1").arg(I + 1).toLatin1().constData())->isChecked())
        Button = I;
    int Size = 0;
    // The first six shapes are computed at the SERBrush radius. The others are pictures cropped to
    // their non-white area, and half their width stands for the size.
    if (Button < 6) {
      Size = Value("SERBrush");
      MakeBrushStamp24(S.StrokeStamp, ComputedBrushKinds[Button], Size);
    } else {
      ImgBrush(Button, S.StrokeStamp);
      CropBitmap(S.StrokeStamp, AutoCropRect(S.StrokeStamp, 0, clWhite));
      Size = S.StrokeStamp.Width() / 2;
    }
    if (S.StrokeStamp.Empty()) return false;
    S.StrokePressure = TrackBarPressure(Position("TBDessin"));
    S.FadeStep = 0;
    // Eraser spacing with Size 20: buttons 3 and 4 give 20 / 37 = 0, the rest Round(2.4) = 2. The
    // brush's 3D mode gets no spacing.
    if (!Eraser)
      S.StrokeStep = Mode == dm3D ? 0 : BrushStep(Size, Position("TBBrushStep2"));
    else
      S.StrokeStep = Button == 3 || Button == 4 ? Size / 37 : Round(Size * 0.12);
  }
  // A 256-colour image with a transparent colour paints with two levels.
  const TBitmap* Fond = LeFond(Svc.MaskHost());
  if (Fond && Fond->Transparent)
    ThresholdTwoColors24(S.StrokeStamp, 128, clBlack, clWhite, {0, 0, S.StrokeStamp.Width(), S.StrokeStamp.Height()});
  return true;
}

// The texture is cleared first, so the colour and rainbow modes paint none. A 3D stamp of 2 pixels
// or less on a side gets no bevel, and the bevel takes the colour of the button pressed.
void TStrokeTools::PrepareBrushTexture(bool RightButton) {
  S.StrokeTexture.Assign(TBitmap());
  const int Mode = ItemIndex("EdiDessinMode");
  if (Mode == dmPastel || Mode == dmFusain) {
    MakeBrushTexture(Mode, S.StrokeTexture);
  } else if (Mode == dm3D && S.StrokeStamp.Width() > 2 && S.StrokeStamp.Height() > 2) {
    S.StrokeTexture.SetPixelFormat(pf24bit);
    S.StrokeTexture.SetSize(S.StrokeStamp.Width(), S.StrokeStamp.Height());
    MakeBevelStampImage24(S.StrokeTexture, Color(RightButton));
  }
}

// The brush is prepared before BeginStroke, so a failed preparation leaves no record behind.
void TStrokeTools::CommencerDessin(Qt::MouseButton Button, Qt::KeyboardModifiers Keys, int X, int Y) {
  TMyImageLayeredView& View = *FView;
  const bool Eraser = P.Tool() == BtnGomme;
  const bool Right = Button == Qt::RightButton;
  if (!PrepareBrush(Eraser)) return;
  if (!Eraser) PrepareBrushTexture(Right);
  TSelMaskHost& Host = Svc.MaskHost();
  // On a layer with alpha the eraser paints the mask: white, or black when the invert box shows
  // and is checked.
  if (Eraser && HasAlpha(Host)) {
    BeginStroke(View, TToolUndo::DrawMask, Hint(BtnGomme));
    S.StrokeTarget = LeMasque(Host);
    const QCheckBox* Invert = P.Control<QCheckBox>("CBInvertGomme");
    S.StrokeColor = Invert->isVisible() && Invert->isChecked() ? clBlack : clWhite;
  } else if (Eraser) {
    BeginStroke(View, TToolUndo::DrawBmp, Hint(BtnGomme));
    // BeginStroke set StrokeTarget. On a bitmap with a transparent colour, the eraser lays that
    // colour at full pressure and without fade.
    if (S.StrokeTarget->Transparent) {
      S.StrokeColor = S.StrokeTarget->TransparentColor();
      S.StrokePressure = 100;
      S.FadeStep = 0;
    } else {
      S.StrokeColor = Color(true);
    }
  } else {
    BeginStroke(View, TToolUndo::DrawBM, Hint(P.ToolButton(BtnPinceau1)->isChecked() ? BtnPinceau1 : BtnPinceau2));
    S.StrokeColor = Right ? Color(true) : ItemIndex("EdiDessinMode") == dmArcEnCiel ? RainbowColor : Color(false);
  }
  // The eraser changes its one target only; no mask is painted or read alongside it.
  if (Eraser) {
    S.StrokeTargetMask = nullptr;
    S.StrokeMaskSnapshot = nullptr;
  }
  FKind = TStrokeKind::Brush;
  S.RadiusX = (S.StrokeStamp.Width() - 1) / 2;
  S.RadiusY = (S.StrokeStamp.Height() - 1) / 2;
  S.StampCount = 0;
  S.AxisState = 0;
  // This test matches PrepareBrushTexture's: a width above 2 gives a RadiusX of at least 1.
  S.ToolParam = ItemIndex("EdiDessinMode") == dm3D && !Eraser && S.RadiusX > 0 && S.RadiusY > 0 ? 1 : 0;
  const TPoint Pt = ToLayer(X, Y);
  // LastPoint is still the previous stroke's. IgnoreDirection keeps Shift from also locking an
  // axis, and no dab goes at the press. Only an ordinary press sets CanDrawBrushLine, so the first
  // press cannot draw a line.
  if (P.CanDrawBrushLine && (Keys & Qt::ShiftModifier)) {
    // Shift + press: a straight line from the previous stroke's last point.
    S.DirtyRect = SegmentRect(S.LastPoint, Pt, 0, 0);
    DessinerVers(X, Y, true, Keys);
    return;
  }
  P.CanDrawBrushLine = true;
  S.DirtyRect = {Pt.X, Pt.Y, Pt.X, Pt.Y};
  S.LastPoint = S.LastStamp = Pt;
  ApplyBrushStamp(S, Pt.X, Pt.Y);
  RepaintStroke({Pt.X - S.RadiusX, Pt.Y - S.RadiusY, Pt.X + S.RadiusX + 2, Pt.Y + S.RadiusY + 2});
}

void TStrokeTools::DessinerVers(int X, int Y, bool IgnoreDirection, Qt::KeyboardModifiers Keys) {
  // A pressure of 0 paints nothing, and an event at the same layer point is skipped.
  if (!StrokeAlive() || S.StrokePressure <= 0) return;
  TPoint Pt = ToLayer(X, Y);
  if (Pt == S.LastPoint) return;
  if (!IgnoreDirection && (Keys & Qt::ShiftModifier)) S.LockAxis(Pt);
  // BrushLineStep sees every point of the segment and stamps where the spacing allows.
  WalkSegment(S.LastPoint, Pt, [this](int PX, int PY) { BrushLineStep(S, PX, PY); });
  RepaintStroke(SegmentRect(S.LastPoint, Pt, S.RadiusX + 2, S.RadiusY + 2));
  S.AddStrokePoint(Pt);
}

// These margins match the repaint of DessinerVers, so DirtyRect covers every dab's reach.
void TStrokeTools::FinDessin() { EndStroke(S.RadiusX + 2, S.RadiusY + 2, true); }
