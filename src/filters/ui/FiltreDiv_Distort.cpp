/*
 * The ripple, radial mask and wide-angle correction dialogs. Each constructor builds its controls
 * with TFilterNForm's helpers, and each ApplyFilter draws into Bitmap(). The ripple and the
 * correction read the unfiltered BmpUndo every time, so previews never stack on each other. The
 * radial mask covers the work rect without reading it. The correction picks its sampling by
 * whether the dialog is visible, and its hideEvent ties that choice to the result kept by Ok.
 */
#include "filters/ui/FiltreDiv.h"

#include "filters/Blur24.h"
#include "filters/CompositeSteps.h"
#include "filters/Distortions24.h"
#include "filters/ui/EffectHost.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "raster/ColorFill.h"
#include "tools/Gradient.h"
#include "ui/ColorEdit.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QHideEvent>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

// ---- Ripple ------------------------------------------------------------------------------------------------------

TRippleForm::TRippleForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("RippleForm"));
  setWindowTitle(Title(QStringLiteral("MenuFiltreOnde")));
  SetMainBar(3, 60, 3, 3, 20, Tr(TrId::GetTrFmtPeriod));
  // Starts at 20 to match TB2's starting position; AmplitudeChange rewrites it on every move,
  // since this second bar has no label of its own in the base class.
  Lbl2 = NewLabel(Format(Tr(TrId::GetTrFmtAmplitude), {20}), 8);
  TB2 = NewBar(3, 60, 3, 3, 20, 2);
  // Routes TB2 moves through AmplitudeChange, which refreshes Lbl2 before ParamChanged, so the
  // label is current when the preview redraws.
  TB2->OnChange = [this](QObject*) { AmplitudeChange(); };
  RBAxe1 = NewRadioBtn(Tr(TrId::GetTrLblHorzAxis), true, 12);
  RBAxe2 = NewRadioBtn(Tr(TrId::GetTrLblVertAxis), false, 4);
  ArrangeButtons();
}

void TRippleForm::AmplitudeChange() {
  Lbl2->setText(Format(Tr(TrId::GetTrFmtAmplitude), {TB2->Position()}));
  Lbl2->adjustSize();
  ParamChanged(false);
}

void TRippleForm::ApplyFilter() {
  // Reads BmpUndo and writes Bitmap, so changing the period or amplitude redraws the waves from
  // the original rather than rippling the ripple. RBAxe1 checked gives the horizontal axis.
  WavesFromSource(FilterHost()->BmpUndo(), Bitmap(), TBN->Position(), TB2->Position(), RBAxe1->isChecked(),
                  WorkRect());
}

// ---- Radial mask -------------------------------------------------------------------------------------------------

TRadialMaskForm::TRadialMaskForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("RadialMaskForm"));
  setWindowTitle(Title(QStringLiteral("MenuFiltreMasqueRadial")));
  SetMainBar(0, 80, 5, 5, 30, Tr(TrId::GetTrFmtLevel2));
  LblColor1 = NewLabel(Tr(TrId::GetTrLblColor1), 12);
  EdiColor1 = NewColorEdit(clBlack, 2);
  EdiColor1->resize(Rescale(89), EdiColor1->height());
  EdiColor2 = NewColorEdit(clWhite, 0);
  EdiColor2->resize(EdiColor1->width(), EdiColor1->height());
  LblColor2 = NewLabel(Tr(TrId::GetTrLblColor2), 0);
  EdiColor2->move(Rescale(120), EdiColor1->y());
  LblColor2->move(EdiColor2->x(), LblColor1->y());
  CBMax = NewCheckBox(Title(QStringLiteral("MenuFiltreMaximum")), false, 12);
  IsPipetteForm = false;
  ArrangeButtons();
}

void TRadialMaskForm::ApplyFilter() {
  // The scope covers the fill, the gradient and the blur below.
  const TPassesScope Passes(2);
  const TRect R = WorkRect();
  // Colour 2 at full opacity first, so colour 1 fades into it and not into whatever the layer
  // held.
  FillColor24(Bitmap(), EdiColor2->Color(), 100, R);
  // Centre at the rect's middle and radius half the shorter side, by integer division: a rect from
  // (0,0) to (200,100) gives centre (100,50) and radius 50. Maximum passes 2.0 instead of 1.0.
  RadialGradient24(Bitmap(), EdiColor1->Color(), (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2,
                   std::min(R.Width(), R.Height()) / 2, TBN->Position(), CBMax->isChecked() ? 2.0 : 1.0, R);
  // Limited to R, so pixels outside the work rect keep their colour.
  GaussianBlurRadius(Bitmap(), 3, R);
}

// ---- Wide-angle correction ---------------------------------------------------------------------------------------

TFisheyeForm::TFisheyeForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("TFisheyeForm"));
  setWindowTitle(Title(QStringLiteral("MenuImageFisheye")));
  DeleteMainBar();
  // The undo covers the whole background, matching a correction that takes no work rect.
  LastFilterInfo = BkgAllUndoKind;
  LblWidth = NewLabel(Tr(TrId::GetTrLblWidth), 12);
  SEWidth = NewFloatSpinEdit(-50, 50, 2.5, 2);
  LblPct1 = NewLabel(QStringLiteral("%"), 0);
  // The "%" sits 4 scaled pixels right of the spin edit and 3 down, level with its text; LblPct2
  // copies this y.
  LblPct1->move(SEWidth->x() + SEWidth->width() + Rescale(4), SEWidth->y() + Rescale(3));
  SEHeight = NewFloatSpinEdit(-50, 50, 2.5, 0);
  LblHeight = NewLabel(Tr(TrId::GetTrLblHeight), 0);
  SEHeight->move(Rescale(150), SEWidth->y());
  LblHeight->move(SEHeight->x(), LblWidth->y());
  LblPct2 = NewLabel(QStringLiteral("%"), 0);
  LblPct2->move(SEHeight->x() + SEHeight->width() + Rescale(4), LblPct1->y());
  ArrangeButtons();
}

void TFisheyeForm::UpdateControls() {
  // Both percent labels are set bold each time the controls are updated.
  for (QLabel* L : {LblPct1, LblPct2}) {
    QFont F = L->font();
    F.setBold(true);
    L->setFont(F);
  }
}

void TFisheyeForm::hideEvent(QHideEvent* Event) {
  // The kept result is drawn again, bilinear, once the dialog is hidden.
  if (DialogOk && !Event->spontaneous()) Changed = true;
  TFilterNForm::hideEvent(Event);
}

void TFisheyeForm::ApplyFilter() {
  // The correction takes no selection, so the base class does not apply the selection mask
  // afterwards.
  ApplySelMask = false;
  const double PX = SEWidth->Value();
  const double PY = SEHeight->Value();
  // While the dialog is shown, the fast nearest-pixel pass is used. Once it is hidden, the redraw
  // requested by hideEvent finds isVisible false and takes the bilinear pass.
  if (isVisible())
    FisheyeNearest24(FilterHost()->BmpUndo(), Bitmap(), PX, PY);
  else
    FisheyeBilinear24(FilterHost()->BmpUndo(), Bitmap(), PX, PY);
}
