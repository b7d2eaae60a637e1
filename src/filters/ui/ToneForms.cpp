/*
 * Tone adjustment dialogs built on TFilterNForm: brightness, contrast, gamma, posterize, a
 * combined custom adjustment and a colour balance by tone band. Each constructor lays out the main
 * bar (TBN with LblN) and any extra bars, radios or combo. ResetParams puts every bar at the
 * neutral value that HasEffect compares against, so the two lists must stay in step. ApplyFilter
 * reads the bar positions and runs point filters on Bitmap() within WorkRect(). TCtrForm reuses
 * TLumForm's layout and channel bars and changes only the title, the main bar and ApplyFilter.
 */
#include "filters/ui/ToneForms.h"

#include "filters/Filtres24.h"
#include "filters/ui/ChannelBars.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "ui/TrackBar.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>



// ---- Brightness and contrast -------------------------------------------------------------------------------------

TLumForm::TLumForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QString::fromLatin1(metaObject()->className()));
  setWindowTitle(Title(QStringLiteral("MenuReglageLum")));
  SetMainBar(-100, 100, 10, 5, 0, Tr(TrId::GetTrFmtBrightness));
  NewSeparator(12);
  // The channel format goes through Format, where "%d%%" prints a position of 25 as "25%".
  NewChannelBars(*this, {-100, 100, 10, 5, 0, QStringLiteral(" : %d%%")}, Bars, Labels);
  BtnReset = PlaceResetButton(*this);
  ArrangeButtons();
}

void TLumForm::UpdateControls() {
  SetBold(LblN);
  ColorChannelLabels(Labels, 3);
}

// The neutral value 0 is the same one ResetParams sets, so a freshly reset dialog reports no
// effect.
bool TLumForm::HasEffect() { return AnyNot({TBN, Bars[0], Bars[1], Bars[2]}, 0); }

void TLumForm::ResetParams() { SetAll({TBN, Bars[0], Bars[1], Bars[2]}, 0); }

void TLumForm::ApplyFilter() {
  // The main value is added to each channel's own value; for example, main 20 with red -30, green
  // 0 and blue 10 passes -10, 20 and 30.
  const int Main = TBN->Position();
  BrightnessRGB24(Bitmap(), Main + Bars[0]->Position(), Main + Bars[1]->Position(), Main + Bars[2]->Position(),
                  WorkRect());
}

TCtrForm::TCtrForm(QWidget* Parent) : TLumForm(Parent) {
  // Set again because the call in TLumForm's constructor ran while the object was still a
  // TLumForm, so metaObject() gave that class's name there.
  setObjectName(QString::fromLatin1(metaObject()->className()));
  setWindowTitle(Title(QStringLiteral("MenuReglageCtr")));
  // Resets the main bar made by TLumForm's constructor to contrast; the channel bars and labels
  // from that constructor stay as they are.
  SetMainBar(-100, 100, 5, 10, 0, Tr(TrId::GetTrFmtContrast));
}

void TCtrForm::ApplyFilter() {
  // Contrast runs first on the whole work area, then the channel bars alone set brightness; unlike
  // TLumForm, the main value is not added to them.
  Contrast24(Bitmap(), TBN->Position(), WorkRect());
  BrightnessRGB24(Bitmap(), Bars[0]->Position(), Bars[1]->Position(), Bars[2]->Position(), WorkRect());
}

// ---- Gamma -------------------------------------------------------------------------------------------------------

TGammaForm::TGammaForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("GammaForm"));
  setWindowTitle(Title(QStringLiteral("MenuReglageGamma")));
  SetMainBar(10, 300, 10, 10, 100, QString());
  FormatStr = Tr(TrId::GetTrFmtLevel);
  LinkBarLabel(*this, TBN, LblN, FormatStr, 100);
  NewSeparator(12);
  NewChannelBars(*this, {10, 300, 10, 10, 100, QStringLiteral(" : %.2f"), 100}, Bars, Labels);
  BtnReset = PlaceResetButton(*this);
  ArrangeButtons();
}

void TGammaForm::UpdateControls() {
  SetBold(LblN);
  ColorChannelLabels(Labels, 3);
}

// 100 is the neutral position because ApplyFilter divides by 100, giving a gamma of 1.0.
bool TGammaForm::HasEffect() { return AnyNot({TBN, Bars[0], Bars[1], Bars[2]}, 100); }

void TGammaForm::ResetParams() { SetAll({TBN, Bars[0], Bars[1], Bars[2]}, 100); }

void TGammaForm::ApplyFilter() {
  // For example, main 150 with red 80 gives red 1.5 + 0.8 - 1 = 1.3, and main 20 with red 50 gives
  // -0.3, which the clamp below raises to 0.10.
  const double G = TBN->Position() / 100.0;
  // Two low sliders would ask for a gamma of 0 or below: the lowest gamma
  // stands in for it. Two high ones add up to 5.
  const auto Channel = [&](int C) { return std::max(G + Bars[C]->Position() / 100.0 - 1, 0.10); };
  GammaRGB24(Bitmap(), Channel(0), Channel(1), Channel(2), WorkRect());
}

// ---- Posterize ---------------------------------------------------------------------------------------------------

TPosterizeForm::TPosterizeForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("PosterizeForm"));
  setWindowTitle(Title(QStringLiteral("MenuReglagePosteriser")));
  SetMainBar(2, 120, 8, 8, 50, Tr(TrId::GetTrFmtLevel2));
}

// The main bar's position is the only parameter passed to Posterize24.
void TPosterizeForm::ApplyFilter() { Posterize24(Bitmap(), TBN->Position(), WorkRect()); }

// ---- Custom adjustment -------------------------------------------------------------------------------------------

TCustomRegForm::TCustomRegForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("CustomRegForm"));
  setWindowTitle(Title(QStringLiteral("MenuReglage")));
  SetMainBar(-100, 100, 10, 5, 0, Tr(TrId::GetTrFmtBrightness));
  Bars[0] = NewLabelledBar(*this, Tr(TrId::GetTrFmtContrast), -100, 100, 10, 5, 0, 8, 2, Labels[0]);
  Bars[1] = NewLabelledBar(*this, Tr(TrId::GetTrFmtSaturation), -100, 100, 10, 5, 0, 8, 2, Labels[1]);
  Bars[2] = NewLabelledBar(*this, Tr(TrId::GetTrFmtHue), -180, 180, 20, 10, 0, 8, 2, Labels[2]);
  // Gamma is the only bar here whose neutral position is 100 rather than 0, which is why HasEffect
  // and ResetParams treat it apart.
  Bars[3] = NewLabelledBar(*this, Tr(TrId::GetTrFmtGamma), 10, 300, 10, 10, 100, 8, 2, Labels[3], 100);
  NewLabel(Tr(TrId::GetTrLblChannel), 8);
  Channel = NewComboBox(false, 2);
  // The item order must match the rows of SpreadByChannel's table: 0 all, 1 to 3 single channels,
  // 4 cyan (green and blue), 5 magenta (red and blue), 6 yellow (red and green).
  Channel->addItems({Tr(TrId::GetTrLblChannelAlls), ChannelName(0), ChannelName(1), ChannelName(2),
                     Tr(TrId::GetTrLblChannelCyan), Tr(TrId::GetTrLblChannelMagenta), Tr(TrId::GetTrLblChannelYellow)});
  Channel->setCurrentIndex(0);
  BtnReset = PlaceResetButton(*this);
  ArrangeButtons();
}

// The channel combo is left out, so choosing a channel with every bar neutral counts as no effect.
bool TCustomRegForm::HasEffect() { return AnyNot({TBN, Bars[0], Bars[1], Bars[2]}, 0) || Bars[3]->Position() != 100; }

void TCustomRegForm::ResetParams() {
  SetAll({TBN, Bars[0], Bars[1], Bars[2]}, 0);
  Bars[3]->SetPosition(100);
  Channel->setCurrentIndex(0);
}

void TCustomRegForm::ApplyFilter() {
  const int C = Channel->currentIndex();
  int P[3];
  // For example, the cyan item (4) with brightness 30 gives P = {0, 30, 30}, leaving red
  // unchanged.
  SpreadByChannel(C, TBN->Position(), 0, P);
  BrightnessRGB24(Bitmap(), P[0], P[1], P[2], WorkRect());
  SpreadByChannel(C, Bars[0]->Position(), 0, P);
  ContrastRGB24(Bitmap(), P[0], P[1], P[2], WorkRect());
  SpreadByChannel(C, Bars[1]->Position(), 0, P);
  SaturationRGB24(Bitmap(), P[0], P[1], P[2], WorkRect());
  // The hue shift ignores the channel choice and always acts on all three channels.
  HueShift24(Bitmap(), Bars[2]->Position(), WorkRect());
  double G[3];
  // Unchosen channels get 1.0, the same value as the bar's neutral 100.
  SpreadByChannel(C, Bars[3]->Position() / 100.0, 1.0, G);
  GammaRGB24(Bitmap(), G[0], G[1], G[2], WorkRect());
}

// ---- Colour balance ----------------------------------------------------------------------------------------------

TRGBForm::TRGBForm(QWidget* Parent) : TFilterNForm(Parent) {
  setObjectName(QStringLiteral("RGBForm"));
  setWindowTitle(Title(QStringLiteral("MenuReglageRGB")));
  // Here the main bar is the red channel, and the two channel bars made below are green and blue.
  SetMainBar(-100, 100, 10, 5, 0, ChannelName(0) + QStringLiteral(" : %d%%"));
  TBN->setGeometry(TBN->x() + 24, TBN->y(), TBN->width() - 48, TBN->height());
  LblN->move(TBN->x() + 6, LblN->y());
  NewChannelBars(*this, {-100, 100, 10, 5, 0, QStringLiteral(" : %d%%"), 1, 8, 1, true}, Bars, Labels);
  const TTrackBar* Channels[3] = {TBN, Bars[0], Bars[1]};
  // Each call adds one swatch pair to a bar and advances CI, which names the swatches in red,
  // green, blue order.
  for (int C = 0; C < 3; ++C) AddBarSwatches(Channels[C], ChannelSwatch(C, 0), ChannelSwatch(C, 1), 2, CI);
  const TrId BandNames[4] = {TrId::GetTrLblMergeLuminosity, TrId::GetTrLblShadows, TrId::GetTrLblMidtones,
                             TrId::GetTrLblHighlights};
  // Only the first radio, all tones, starts checked; it also sits further below the bars than the
  // rest.
  for (int I = 0; I < 4; ++I) Bands[I] = NewRadioBtn(Tr(BandNames[I]), I == 0, I == 0 ? 12 : 4);
  BtnReset = PlaceResetButton(*this);
  ArrangeButtons();
}

void TRGBForm::UpdateControls() {
  QLabel* All[3] = {LblN, Labels[0], Labels[1]};
  ColorChannelLabels(All, 3);
  SetBold(Bands[0]);
}

// The tone band is not part of the test, so choosing a band with all bars at 0 counts as no
// effect.
bool TRGBForm::HasEffect() { return AnyNot({TBN, Bars[0], Bars[1]}, 0); }

void TRGBForm::ResetParams() {
  SetAll({TBN, Bars[0], Bars[1]}, 0);
  Bands[0]->setChecked(true);
}

void TRGBForm::ApplyFilter() {
  static constexpr int Limits[4][2] = {{0, 255}, {0, 84}, {85, 169}, {170, 255}};
  int Band = 0;
  while (Band < 3 && !Bands[Band]->isChecked()) ++Band;
  BandBrightnessRGB24(Bitmap(), TBN->Position(), Bars[0]->Position(), Bars[1]->Position(), Limits[Band][0],
                      Limits[Band][1], WorkRect());
}
