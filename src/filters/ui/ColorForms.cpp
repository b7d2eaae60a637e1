/*
 * Hosts the small colour dialogs (hue and saturation, channel swap, duotone, greyscale, coloured
 * filter, colour replacement, partial desaturation), each a TFilterNForm descendant. Every
 * constructor names the form, sets its title, builds or removes the main bar, adds its own
 * controls and calls ArrangeButtons last, after every control exists. ApplyFilter reads the
 * controls at that moment and passes their values, with WorkRect, to one or more raster routines
 * on Bitmap(). The dialogs share nothing with each other; two helpers place a control beside
 * another and cut a label's text at its colon.
 */
#include "filters/ui/ColorForms.h"

#include "filters/Filtres24.h"
#include "filters/ui/ChannelBars.h"
#include "i18n/LibLang.h"
#include "raster/ColorFill.h"
#include "ui/ColorEdit.h"
#include "ui/CompUtils.h"
#include "ui/RadioGroup.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Control moved level with Beside, Gap pixels right of it.
void PlaceRightOf(QWidget* Control, const QWidget* Beside, int Gap) {
  Control->move(Beside->x() + Beside->width() + Gap, Beside->y());
}

// The label text before its colon ("Teinte : %d°" gives "Teinte").
QString BeforeColon(const QString& Text) { return Text.section(QLatin1Char(':'), 0, 0).trimmed(); }

} // namespace

// ---- Hue and saturation ------------------------------------------------------------------------------------------

THueSatForm::THueSatForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("HueSatForm"));
  setWindowTitle(Title(QStringLiteral("MenuReglageTS")));
  // Hue runs from -180 to 180 and starts at 0, so the untouched bar changes nothing.
  SetMainBar(-180, 180, 20, 20, 0, Tr(TrId::GetTrFmtHue));
  BarSat = NewLabelledBar(*this, Tr(TrId::GetTrFmtSaturation), -100, 100, 10, 5, 0, 4, 4, LblSat);
  NewSeparator(12);
  // Three bars, one per channel, each from -100 to 100 at 0, with their labels returned in Labels
  // for UpdateControls to colour.
  NewChannelBars(*this, {-100, 100, 10, 5, 0, QStringLiteral(" : %d%%")}, Bars, Labels);
  BtnReset = PlaceResetButton(*this);
  ArrangeButtons();
}

void THueSatForm::UpdateControls() {
  SetBold(LblN);
  SetBold(LblSat);
  ColorChannelLabels(Labels, 3);
}

// True as soon as any of the five bars is off zero. ResetParams sets the same five bars back to
// that zero.
bool THueSatForm::HasEffect() { return AnyNot({TBN, BarSat, Bars[0], Bars[1], Bars[2]}, 0); }

void THueSatForm::ResetParams() { SetAll({TBN, BarSat, Bars[0], Bars[1], Bars[2]}, 0); }

// Three passes over the same work rectangle, in this order: hue shift, then saturation, then
// per-channel brightness. Each pass works on the previous one's output, so reordering them changes
// the result.
void THueSatForm::ApplyFilter() {
  HueShift24(Bitmap(), TBN->Position(), WorkRect());
  Saturation24(Bitmap(), BarSat->Position(), WorkRect());
  BrightnessRGB24(Bitmap(), Bars[0]->Position(), Bars[1]->Position(), Bars[2]->Position(), WorkRect());
}

// ---- Channel swap ------------------------------------------------------------------------------------------------

TSwapRGBForm::TSwapRGBForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("SwapRGBForm"));
  setWindowTitle(Title(QStringLiteral("MenuReglageInversionRVB")));
  // This dialog has no strength to set: only the radio group chooses.
  DeleteMainBar();
  Options = NewRadioGroup(Tr(TrId::GetTrMnuOptions), 12);
  Options->SetDesignHeight(Rescale(123));
  Options->SetItems({Tr(TrId::GetTrLblRGB_RBG), Tr(TrId::GetTrLblRGB_GRB), Tr(TrId::GetTrLblRGB_GBR),
                     Tr(TrId::GetTrLblRGB_BRG), Tr(TrId::GetTrLblRGB_BGR)});
  // The first of the five orders is selected without a change notification while the form is still
  // being built.
  SetRadioIndexSilent(Options, 0);
  ArrangeButtons();
}

// The radio index, 0 to 4 in the order of SetItems, is passed as the swap mode.
void TSwapRGBForm::ApplyFilter() { SwapRGB24(Bitmap(), Options->ItemIndex(), WorkRect()); }

// ---- Duotone -----------------------------------------------------------------------------------------------------

TDuotoneForm::TDuotoneForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("DuotoneForm"));
  setWindowTitle(Title(QStringLiteral("MenuReglageBichromie")));
  // Threshold from 0 to 255, starting at the midpoint 128.
  SetMainBar(0, 255, 8, 8, 128, Tr(TrId::GetTrFmtThreshold));
  QLabel* L1 = NewLabel(Tr(TrId::GetTrLblColor1), 8);
  Color1 = NewColorEdit(clBlack, 4);
  Color1->resize(Rescale(89), Color1->height());
  QLabel* L2 = NewLabel(Tr(TrId::GetTrLblColor2), 0);
  L2->move(Rescale(120), L1->y());
  Color2 = NewColorEdit(clWhite, 0);
  // The second colour box takes the second label's x, the first box's y and the first box's size,
  // so the two boxes line up as a pair.
  Color2->setGeometry(L2->x(), Color1->y(), Color1->width(), Color1->height());
  IsPipetteForm = false;
  ArrangeButtons();
}

void TDuotoneForm::ApplyFilter() {
  ThresholdTwoColors24(Bitmap(), TBN->Position(), Color1->Color(), Color2->Color(), WorkRect());
}

// ---- Greyscale ---------------------------------------------------------------------------------------------------

TGrayForm::TGrayForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("GrayForm"));
  setWindowTitle(Title(QStringLiteral("MenuReglageGris")));
  DeleteMainBar();
  // The nine captions map one to one onto Modes and onto the mode number given to GrayscaleMode24.
  // Entries 7 and 8 reuse the hue and saturation format strings cut at the colon.
  const QString Captions[9] = {Title(QStringLiteral("MenuReglageLum")),
                               Tr(TrId::GetTrLblAverage),
                               ChannelName(0),
                               ChannelName(1),
                               ChannelName(2),
                               Title(QStringLiteral("MenuFiltreMaximum")),
                               Title(QStringLiteral("MenuFiltreMinimum")),
                               BeforeColon(Tr(TrId::GetTrFmtHue)),
                               BeforeColon(Tr(TrId::GetTrFmtSaturation))};
  // The spacing above each radio button, so the larger gaps at 0, 2 and 5 split the nine into
  // groups.
  static constexpr int Gaps[9] = {16, 4, 12, 4, 4, 12, 4, 4, 4};
  // Only the first button, the Modes[0] mode, starts checked.
  for (int I = 0; I < 9; ++I) Modes[I] = NewRadioBtn(Captions[I], I == 0, Gaps[I]);
  ArrangeButtons();
}

void TGrayForm::UpdateControls() { SetBold(Modes[0]); }

void TGrayForm::ApplyFilter() {
  // Mode is the highest checked index from 1 to 8 and falls back to 0. For example, with Modes[3]
  // checked, Mode is 3.
  int Mode = 0;
  for (int I = 1; I < 9; ++I)
    if (Modes[I]->isChecked()) Mode = I;
  GrayscaleMode24(Bitmap(), Mode, WorkRect());
}

// ---- Coloured filter ---------------------------------------------------------------------------------------------

TColoredLayerForm::TColoredLayerForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("ColoredLayerForm"));
  setWindowTitle(Title(QStringLiteral("MenuFiltreFiltre")));
  // Opacity from 10 to 100, so the value is never zero and its sign can carry the invert flag.
  SetMainBar(10, 100, 5, 5, 30, Tr(TrId::GetTrFmtOpacity));
  NewLabel(Tr(TrId::GetTrLblColor), 8);
  Color = NewColorEdit(0x000080, 4);
  Invert = NewCheckBox(Title(QStringLiteral("MenuSelInverser")), false, 0);
  PlaceRightOf(Invert, Color, Rescale(16));
  ArrangeButtons();
}

void TColoredLayerForm::ApplyFilter() {
  // Invert is passed as a negative strength: 30 with the box checked becomes -30.
  FillColor24(Bitmap(), Color->Color(), Invert->isChecked() ? -TBN->Position() : TBN->Position(), WorkRect());
}

// ---- Colour replacement ------------------------------------------------------------------------------------------

TReplaceColorForm::TReplaceColorForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("ReplaceColorForm"));
  setWindowTitle(Title(QStringLiteral("MenuReglageRemplacer")));
  SetMainBar(0, 100, 5, 5, 30, Tr(TrId::GetTrFmtTolerance));
  QLabel* L1 = NewLabel(Tr(TrId::GetTrLblColor1), 8);
  Color1 = NewColorEdit(clWhite, 4);
  // The two pickers are created with true and false. ChangerCouleur uses Picker1's checked state
  // to pick the target box.
  Picker1 = NewColorPickerBtn(Color1, true);
  QLabel* L2 = NewLabel(Tr(TrId::GetTrLblColor2), 0);
  L2->move(Rescale(133), L1->y());
  Color2 = NewColorEdit(clBlack, 0);
  Color2->move(L2->x(), Color1->y());
  Picker2 = NewColorPickerBtn(Color2, false);
  ArrangeButtons();
}

// A colour taken from the image goes to the first box when Picker1 is checked and to the second
// box otherwise.
void TReplaceColorForm::ChangerCouleur(TColor Couleur) { (Picker1->isChecked() ? Color1 : Color2)->SetColor(Couleur); }

void TReplaceColorForm::ApplyFilter() {
  ReplaceColor24(Bitmap(), Color1->Color(), Color2->Color(), TBN->Position(), WorkRect());
}

// ---- Partial desaturation ----------------------------------------------------------------------------------------

TPartialDesat::TPartialDesat(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("PartialDesatForm"));
  setWindowTitle(Title(QStringLiteral("MenuFiltreDesaturation")));
  SetMainBar(-100, 100, 10, 10, 0, Tr(TrId::GetTrFmtIntensity));
  NewLabel(Tr(TrId::GetTrLblColor), 8);
  ColorCombo = NewComboBox(false, 2);
  {
    // Updating is held true while the combo is filled and then put back to its earlier value, not
    // simply cleared, so filling the combo does not pass for a user change.
    const bool Saved = std::exchange(Updating, true);
    InitColorCombo(ColorCombo);
    Updating = Saved;
  }
  Invert = NewCheckBox(Title(QStringLiteral("MenuSelInverser")), false, 0);
  PlaceRightOf(Invert, ColorCombo, Rescale(32));
  // Tolerance from 0 to 10, starting at 5.
  BarTolerance = NewLabelledBar(*this, Tr(TrId::GetTrFmtTolerance), 0, 10, 1, 1, 5, 12, 2, LblTolerance);
  ArrangeButtons();
}

void TPartialDesat::ApplyFilter() {
  // Strength is the main bar times 1.5/100: 100 gives 1.5, -100 gives -1.5, 0 gives 0.
  const float Strength = float(TBN->Position()) * 1.5f / 100.0f;
  // Sharpness falls as tolerance rises: tolerance 10 gives 1, 5 gives about 4.52, 0 gives about
  // 8.04.
  const float Sharpness = float(10 - BarTolerance->Position()) / 1.42f + 1.0f;
  PartialDesat24(Bitmap(), ComboColor(ColorCombo, -1), Strength, Sharpness, Invert->isChecked(), WorkRect());
}
