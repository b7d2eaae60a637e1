/*
 * Builds the noise, rank, sharpening, blur and emboss dialogs. Most are TMainBarForm subclasses
 * whose ApplyFilter passes slider positions to one filter over Bitmap() and WorkRect(). The
 * radial, circular and motion blurs and the emboss read the host's BmpUndo as their source and
 * write into Bitmap(), then run a second step over the result. The box and Gaussian blurs share
 * TAlphaBlurForm: when the layer has alpha it bleeds colours into transparent pixels, blurs,
 * optionally contracts and blurs the mask, and then calls RestoreBlank on the current undo record
 * with the mask. Free helpers place a direction control beside the main slider and map radio and
 * direction positions to the numbers the filters take.
 */
#include "filters/ui/BlurForms.h"

#include "document/SelMask.h"
#include "document/Undo.h"
#include "filters/Blur24.h"
#include "filters/CompositeSteps.h"
#include "filters/Convolution.h"
#include "filters/Filtres24.h"
#include "filters/FiltresComposes.h"
#include "filters/MatrixConst.h"
#include "filters/ui/ChannelBars.h"
#include "i18n/LibLang.h"
#include "raster/GreyMasks.h"
#include "raster/TransformFunc.h"
#include "ui/DirectionEdit.h"
#include "ui/RadioGroup.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

// The direction edit takes the top-left corner. The label moves right of it before Left is read,
// because Left is derived from the label's new x. The slider then spans from Left to 6 past the
// Apercu button's x.
TDirectionEdit* NewDirectionBesideBar(TFilterNForm& Form, int Direction) {
  TDirectionEdit* Edit = Form.NewDirectionEdit(Direction, 0);
  Edit->move(Edit->x(), Form.Rescale(16));
  Form.LblN->move(Form.Rescale(77), Form.Rescale(17));
  const int Left = Form.LblN->x() - 6;
  Form.TBN->setGeometry(Left, Form.Rescale(33), Form.width() - Left - Form.BApercu->x() + 6, Form.TBN->height());
  return Edit;
}

// Items follow the radio group's order None, Low, Medium, High. Low gives Radius/4, Medium
// Radius/2 (both at least 1), High the full radius, and anything else 0. For Radius 10 that is 0,
// 2, 5, 10; for Radius 3, Low gives 3/4 = 0, raised to 1.
int ContractionInset(int Item, int Radius) {
  if (Item == 3) return Radius;
  if (Item == 1 || Item == 2) return std::max(1, Radius / (Item == 1 ? 4 : 2));
  return 0;
}

int EmbossDirectionCode(int Position) {
  static constexpr int Codes[8] = {6, 3, 4, 7, 2, 1, 0, 5};
  // Positions 0..7 are looked up in the table; any other position, such as -1 or 8, yields 255.
  return Position >= 0 && Position < 8 ? Codes[Position] : 255;
}

namespace {
constexpr TrId Radius = TrId::GetTrFmtRadius;
constexpr TrId Level = TrId::GetTrFmtLevel2;
constexpr TrId Gain = TrId::GainFormat;
} // namespace

// ---- Noise, rank and high-pass ----------------------------------------------------------------------------------

TNoizeForm::TNoizeForm(QWidget* Parent)
    : TMainBarForm(Parent, {"NoizeForm", "MenuFiltreBruit", 1, 150, 5, 30, TrId::GetTrFmtAmount}) {
  Uniform = NewCheckBox(Tr(TrId::GetTrLblUniform), false, 8);
  ArrangeButtons();
}
void TNoizeForm::ApplyFilter() {
  // Uniform noise uses the mono filter, otherwise the colour filter, with the same amount.
  if (Uniform->isChecked())
    MonoNoise24(Bitmap(), TBN->Position(), WorkRect());
  else
    ColorNoise24(Bitmap(), TBN->Position(), WorkRect());
}

TMinForm::TMinForm(QWidget* Parent) : TMainBarForm(Parent, {"MinForm", "MenuFiltreMinimum", 1, 12, 1, 1, Radius}) {}
void TMinForm::ApplyFilter() { Minimum24(Bitmap(), TBN->Position(), WorkRect()); }

TMaxForm::TMaxForm(QWidget* Parent) : TMainBarForm(Parent, {"MaxForm", "MenuFiltreMaximum", 1, 12, 1, 1, Radius}) {}
void TMaxForm::ApplyFilter() { Maximum24(Bitmap(), TBN->Position(), WorkRect()); }

THighPassForm::THighPassForm(QWidget* Parent)
    : TMainBarForm(Parent, {"HighPassForm", "MenuFiltrePassHaut", 1, 20, 1, 3, Radius}) {}
void THighPassForm::ApplyFilter() { HighPass24(Bitmap(), TBN->Position(), WorkRect()); }

// ---- Sharpening --------------------------------------------------------------------------------------------------

TSharpMoreForm::TSharpMoreForm(QWidget* Parent)
    : TMainBarForm(Parent, {"SharpMoreForm", "MenuFiltreDurcirPlus", 1, 50, 2, 20, Level}) {
  // ::Gain names the namespace constant, because the member Gain being assigned here hides it
  // inside the class.
  Gain = NewLabelledBar(*this, Tr(::Gain), 0, 300, 10, 10, 100, 8, 4, LblGain);
  ArrangeButtons();
}
void TSharpMoreForm::ApplyFilter() { SharpenMore24(Bitmap(), TBN->Position(), Gain->Position(), WorkRect()); }

TUnsharpMaskForm::TUnsharpMaskForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("TUnsharpMaskForm"));
  setWindowTitle(Title(QStringLiteral("MenuFiltreRenforcement")));
  SetMainBar(0, 300, 10, 10, 70, Tr(Gain));
  // ::Radius for the same reason: the member Radius hides the namespace constant.
  Radius = NewLabelledBar(*this, Tr(::Radius), 1, 12, 1, 1, 3, 8, 4, LblRadius);
  Threshold = NewLabelledBar(*this, Tr(TrId::GetTrFmtThreshold), 0, 255, 8, 8, 0, 8, 4, LblThreshold);
  Soften = NewCheckBox(Title(QStringLiteral("MenuFiltreAdoucir")), true, 8);
  ArrangeButtons();
}
void TUnsharpMaskForm::ApplyFilter() {
  UnsharpMask24(Bitmap(), Radius->Position(), TBN->Position(), Threshold->Position(), Soften->isChecked(), WorkRect(),
                true);
}

// Reuses the unsharp mask layout: the radius and threshold sliders stay, the Soften box goes away.
TDeNoiseForm::TDeNoiseForm(QWidget* Parent) : TUnsharpMaskForm(Parent) {
  setObjectName(QStringLiteral("TDeNoiseForm"));
  setWindowTitle(Title(QStringLiteral("MenuFiltreAntipoussiere")));
  delete Soften;
  // Nulled after the delete, so the inherited pointer no longer refers to the destroyed box.
  Soften = nullptr;
  // The main slider becomes 0..100 starting at 50, with an empty label format.
  SetMainBar(0, 100, 5, 5, 50, QString());
  Luminosity = NewRadioBtn(Tr(TrId::GetTrLblMergeLuminosity), true, 8);
  // The caption keeps only the text before the first ':' of the colour label, trimmed, so "Color :
  // " gives "Color".
  Color = NewRadioBtn(Tr(TrId::GetTrLblColor).section(QLatin1Char(':'), 0, 0).trimmed(), false, 2);
  ArrangeButtons();
}
void TDeNoiseForm::ApplyFilter() {
  // Both filters take the same arguments; only the radio choice picks which one runs.
  const auto DeNoise = Luminosity->isChecked() ? DeNoiseLum24 : DeNoiseRGB24;
  DeNoise(Bitmap(), Radius->Position(), TBN->Position(), Threshold->Position(), WorkRect());
}

TMicroContrastForm::TMicroContrastForm(QWidget* Parent)
    : TMainBarForm(Parent, {"MicroContrastForm", "MenuFiltreMicroCtr", 0, 100, 5, 100, Gain}) {
  Radius = NewLabelledBar(*this, Tr(::Radius), 1, 12, 1, 1, 3, 8, 4, LblRadius);
  ArrangeButtons();
}
void TMicroContrastForm::ApplyFilter() {
  MicroContrast24(Bitmap(), Radius->Position(), TBN->Position(), false, WorkRect());
}

// ---- Blurs that read the unfiltered copy ---------------------------------------------------------------------------

TRadialBlurForm::TRadialBlurForm(QWidget* Parent)
    : TMainBarForm(Parent, {"RadialBlurForm", "MenuFiltreFlouRadial", 1, 12, 1, 3, Level}) {}
void TRadialBlurForm::ApplyFilter() {
  // Declares two passes for the two filter calls below, held until the method returns.
  TPassesScope Passes(2);
  // BmpUndo is the source and Bitmap() the destination; the length is level*2+7, so 1..12 becomes
  // 9..31.
  RadialBlur24(FilterHost()->BmpUndo(), Bitmap(), TBN->Position() * 2 + 7, WorkRect());
  ConvolveMatrix3x3(Bitmap(), MatSoftenMild, 77, WorkRect());
}

TCircularBlurForm::TCircularBlurForm(QWidget* Parent)
    : TMainBarForm(Parent, {"CircularBlurForm", "MenuFiltreFlouCirculaire", 1, 12, 1, 3, Level}) {}
void TCircularBlurForm::ApplyFilter() {
  TPassesScope Passes(2);
  // Spin amount is the slider plus 3, so 1..12 becomes 4..15; a 3x3 box blur follows over the same
  // rect.
  SpinBlur24(FilterHost()->BmpUndo(), Bitmap(), TBN->Position() + 3, WorkRect());
  BoxBlur3x3(Bitmap(), WorkRect());
}

TDirectionBlurForm::TDirectionBlurForm(QWidget* Parent)
    : TMainBarForm(Parent, {"DirectionBlurForm", "MenuFiltreMouvement", 1, 12, 1, 3, Level}) {
  Direction = NewDirectionBesideBar(*this, 3);
  // Direction starts at position 3 and is set symmetric.
  Direction->SetSymmetry(true);
}
void TDirectionBlurForm::ApplyFilter() {
  TPassesScope Passes(2);
  // The length is level*4+12, so 1..12 becomes 16..60, at the edit's angle in degrees.
  MotionBlur(FilterHost()->BmpUndo(), Bitmap(), TBN->Position() * 4 + 12, Direction->AngleDegree(), WorkRect());
  ConvolveMatrix3x3(Bitmap(), MatSoftenMild, 33, WorkRect());
}

// ---- Emboss and relief -------------------------------------------------------------------------------------------

TEstampForm::TEstampForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("EstampForm"));
  setWindowTitle(Title(QStringLiteral("MenuFiltreEstampage")));
  // This dialog has no main slider; the direction edit, width label and spin edit take its place.
  DeleteMainBar();
  Direction = NewDirectionEdit(7, 16);
  QLabel* L = NewLabel(Tr(TrId::GetTrLblWidth), 0);
  // The width label sits 16 right of the direction edit, and the spin edit goes 4 under that
  // label.
  L->move(Direction->x() + Direction->width() + 16, Rescale(21));
  Width = NewSpinEdit(1, 20, 3, 0);
  Width->move(L->x(), L->y() + L->height() + 4);
  ArrangeButtons();
}
void TEstampForm::ApplyFilter() {
  // The relief is computed from the undo copy into Bitmap(), and then made grey over the same
  // rect.
  EmbossFromSource24(FilterHost()->BmpUndo(), Bitmap(), EmbossDirectionCode(Direction->Direction()), Width->Value(),
                     0x808080, WorkRect());
  Grayscale24(Bitmap(), WorkRect());
}

TReliefForm::TReliefForm(QWidget* Parent)
    : TMainBarForm(Parent, {"ReliefForm", "MenuFiltreRelief3", 10, 100, 5, 100, TrId::GetTrFmtOpacity}) {
  Direction = NewDirectionBesideBar(*this, 7);
  Fine = NewRadioBtn(Tr(TrId::GetTrLblLow), true, 12);
  Strong = NewRadioBtn(Tr(TrId::GetTrLblHigh), false, 2);
  ArrangeButtons();
}
void TReliefForm::ApplyFilter() {
  // Fine passes true to Relief24 for the Low choice and false for High; the slider (10..100) is
  // passed as the fourth argument.
  Relief24(Bitmap(), EmbossDirectionCode(Direction->Direction()), Fine->isChecked(), TBN->Position(), WorkRect());
}

// ---- Box and Gaussian blur ---------------------------------------------------------------------------------------

TAlphaBlurForm::TAlphaBlurForm(QWidget* Parent, const char* FormName, const char* MenuItem) : TFilterNForm(Parent) {
  setObjectName(QString::fromLatin1(FormName));
  setWindowTitle(Title(QString::fromLatin1(MenuItem)));
  // Radius 1..50, starting at 3.
  SetMainBar(1, 50, 2, 1, 3, Tr(Radius));
  CBAlpha = NewCheckBox(Tr(TrId::GetTrLblApplyToAlpha), false, 8);
  // At least 200 wide, or wider when the caption's size hint asks for more.
  CBAlpha->resize(std::max(200, CBAlpha->sizeHint().width()), CBAlpha->height());
  RGInflate = NewRadioGroup(Title(QStringLiteral("MenuSelContracter")), 8);
  RGInflate->SetItems(
      {Tr(TrId::GetTrLblNone), Tr(TrId::GetTrLblLow), Tr(TrId::GetTrLblMedium), Tr(TrId::GetTrLblHigh)});
  // Starts on None, the first item.
  SetRadioIndexSilent(RGInflate, 0);
  // The contraction choice is usable only while "apply to alpha" is checked.
  connect(CBAlpha, &QCheckBox::toggled, this, [this](bool On) { RGInflate->setEnabled(On); });
  ArrangeButtons();
}

void TAlphaBlurForm::UpdateControls() {
  // Without a host there are no masks, so both alpha controls end up hidden.
  TSelMaskHost* Masks = FilterHost() ? &FilterHost()->SelMasks() : nullptr;
  const bool Alpha = Masks && HasAlpha(*Masks);
  const TSelectionState* Sel = Masks ? Masks->Sel() : nullptr;
  // A visible selection that is not a rectangle also hides the contraction choice.
  const bool OtherShape = Sel && Sel->Visible() && Sel->Shape() != ssRect;
  CBAlpha->setHidden(!Alpha);
  RGInflate->setHidden(!Alpha || OtherShape);
  RGInflate->setEnabled(!RGInflate->isHidden() && CBAlpha->isChecked());
  // A hidden group is collapsed to zero height, and a shown one gets six check-box heights, before
  // ArrangeButtons lays out the buttons again.
  if (RGInflate->isHidden())
    RGInflate->resize(RGInflate->width(), 0);
  else
    RGInflate->SetDesignHeight(CBRealTime->height() * 6);
  ArrangeButtons();
}

void TAlphaBlurForm::ApplyFilter() {
  const int R = TBN->Position();
  TSelMaskHost& Masks = FilterHost()->SelMasks();
  // A layer without alpha is simply blurred.
  if (!HasAlpha(Masks)) {
    Blur(Bitmap(), R, WorkRect());
    return;
  }
  TBitmap& Mask = *LeMasque(Masks);
  // With alpha, colours are first bled into the transparent area over WorkRect(), and only then is
  // the bitmap blurred.
  BleedColorsIntoTransparent(Bitmap(), Mask, R, WorkRect());
  Blur(Bitmap(), R, WorkRect());
  if (!CBAlpha->isHidden() && CBAlpha->isChecked()) {
    // The mask is contracted by the inset before its own blur; for example, radius 8 with Medium
    // grows it by -4.
    if (!RGInflate->isHidden()) GrowShrinkMask(Mask, -ContractionInset(RGInflate->ItemIndex(), R), WorkRect(), false);
    Blur(Mask, R, WorkRect());
  }
  // Runs whether or not the mask was touched, and only when the current undo record is a
  // TUndoBmpItem.
  if (TUndoList* List = Masks.ListeUndo())
    if (auto* Record = dynamic_cast<TUndoBmpItem*>(List->CurrentUndo())) Record->RestoreBlank(&Mask);
}

TBoxBlurForm::TBoxBlurForm(QWidget* Parent) : TAlphaBlurForm(Parent, "BoxBlurForm", "MenuFiltreFlouPlus") {}
// The box blur uses the radius on both axes.
void TBoxBlurForm::Blur(TBitmap& Bitmap, int Radius, const TRect& Rect) { BoxBlur(Bitmap, Radius, Radius, Rect); }

TGaussBlurForm::TGaussBlurForm(QWidget* Parent) : TAlphaBlurForm(Parent, "GaussBlurForm", "MenuFiltreFlouGauss") {}
void TGaussBlurForm::Blur(TBitmap& Bitmap, int Radius, const TRect& Rect) { GaussianBlurRadius(Bitmap, Radius, Rect); }
