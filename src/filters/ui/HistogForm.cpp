/*
 * A levels dialog over the current layer and its selection: a histogram per channel, an input
 * slider with black, middle and white cursors, and an output slider with black and white. FLevels
 * holds the levels of all four channels. The channel list saves the sliders into FLevels for the
 * old channel and loads the new one. The middle input cursor and FGamma are kept in step through
 * InputCursorMoved. Preview restores the layer and reapplies FLevels, and real-time preview does
 * this on slider release and pipette picks. Ok draws any pending change and marks the document;
 * hiding without Ok cancels the filter.
 */
#include "filters/ui/HistogForm.h"

#include "filters/ui/ChannelBars.h"
#include "filters/ui/DialogTexts.h"
#include "filters/FilterHost.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "ui/DlgColors.h"
#include "ui/GlyphButtons.h"
#include "ui/MyImage.h"
#include "ui/MySlider.h"
#include "ui/SimplePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

// The design: the histogram and its sliders on the left, the pipettes, the
// statistics and the options on the right, the buttons under both.
constexpr int ViewLeft = 16, ViewTop = 40, ViewWidth = 258, ViewHeight = 138, StripHeight = 12, RightColumn = 290;

// Pen of each channel's bars: black, dark red, dark green, dark blue.
constexpr TColor ChannelPens[4] = {0x000000, 0x000080, 0x008000, 0x800000};

// V is expected in 0..255: 128 gives 0x808080.
TColor GreyOf(int V) { return TColor(V * 0x010101); }

// The value the pipette takes from a colour for a channel.
int ChannelValue(TColor C, int Channel) {
  // Channel 0 is the luminosity entry of the channel list; the pipette takes the largest of R, G
  // and B for it.
  switch (Channel) {
  case 1: return GetRValue(C);
  case 2: return GetGValue(C);
  case 3: return GetBValue(C);
  default: return std::max({GetRValue(C), GetGValue(C), GetBValue(C)});
  }
}

} // namespace

THistogForm::THistogForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("HistogForm"));
  const TFilterHost* H = FilterHost();
  setWindowTitle(H ? H->TitreMenu(QStringLiteral("MenuReglageHistog")) : QString());
  BuildInputLevels();
  BuildOutputLevels();
  BuildPipettes();
  BuildStatisticsAndOptions();
  BuildButtons();
  ConnectControls();
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmPipette;
  ResetLevels();
}

// A levels slider under the histogram, its cursors reaching the view's ends.
TMySlider* THistogForm::NewLevelSlider(int Top) {
  auto* S = new TMySlider(this);
  const int Cursor = Rescale(S->CursorSize());
  S->SetCursorSize(Cursor);
  S->SetDrawBar(false);
  S->SetMin(0);
  S->SetMax(255);
  S->SetPageSize(8);
  S->CanReset = true;
  // The slider is a cursor wider than the view on each side, less one pixel, so a cursor at 0 or
  // 255 sits over the view's edge.
  S->setGeometry(HistoView->x() - Cursor + 1, Top, HistoView->width() + 2 * Cursor - 2, Cursor + 1);
  return S;
}

// A pipette button at the right column and the swatch beside it.
QToolButton* THistogForm::NewPipette(int Top, TSimplePanel*& Swatch, TColor Grey) {
  auto* B = new QToolButton(this);
  B->setCheckable(true);
  SetupColorButton(B, nullptr);
  B->move(Rescale(RightColumn), Top);
  Swatch = new TSimplePanel(this);
  // One pixel right of the button, 48 scaled pixels wide and as tall as the button.
  Swatch->setGeometry(B->x() + B->width() + 1, Top, Rescale(48), B->height());
  Swatch->SetBevelWidth(1);
  Swatch->SetBevelColor(clDlgBorder);
  Swatch->SetColor(Grey);
  return B;
}

// The channel list, the histogram and the input levels under it.
void THistogForm::BuildInputLevels() {
  CmbCouche = new QComboBox(this);
  CmbCouche->setObjectName(QStringLiteral("CmbCouche"));
  CmbCouche->addItems({Tr(TrId::GetTrLblMergeLuminosity), ChannelName(0), ChannelName(1), ChannelName(2)});
  CmbCouche->setGeometry(Rescale(ViewLeft), Rescale(12), Rescale(130), CmbCouche->sizeHint().height());

  HistoView = new MyImage::TMyImage(this);
  HistoView->setGeometry(Rescale(ViewLeft), Rescale(ViewTop), Rescale(ViewWidth), Rescale(ViewHeight));
  HistoView->Bitmap().SetSize(HistoView->width(), HistoView->height());
  // Pixels per level inside a one-pixel border on each side: a 258-wide view gives 256 / 256 =
  // 1.0.
  FScale = (HistoView->width() - 2) / 256.0;

  SliderIn = NewLevelSlider(HistoView->y() + HistoView->height());
  // The cursors are added in order, so index 0 is black, 1 the middle and 2 white; GetPosition and
  // SetPosProperty rely on these indexes.
  AddSliderCursor(SliderIn, 0, clBlack);
  AddSliderCursor(SliderIn, 127, 0x808080);
  AddSliderCursor(SliderIn, 255, clWhite);
  const int InLabels = SliderIn->y() + SliderIn->height() + Rescale(2);
  LblInMin = new QLabel(this);
  LblInMin->move(HistoView->x(), InLabels);
  LblIn = new QLabel(this);
  // The gamma over the histogram's right end, level with the channel list.
  LblIn->move(HistoView->x(), CmbCouche->y() + Rescale(4));
  LblInMax = new QLabel(this);
  // x 0 is only a start; UpdateLevelLabels right-aligns both maximum labels to the view.
  LblInMax->move(0, InLabels);
}

// The grey ramp of the output and its levels.
void THistogForm::BuildOutputLevels() {
  const int InLabels = LblInMin->y();
  ImgGrad = new MyImage::TMyImage(this);
  ImgGrad->setGeometry(HistoView->x(), InLabels + Rescale(22), HistoView->width(), Rescale(StripHeight));
  ImgGrad->Bitmap().SetSize(ImgGrad->width(), ImgGrad->height());
  // The ramp is drawn once here; nothing below redraws it.
  DrawGreyStrip(ImgGrad->Bitmap(), FScale, clDlgBorder);
  ImgGrad->UpdateBitmap();
  SliderOut = NewLevelSlider(ImgGrad->y() + ImgGrad->height());
  AddSliderCursor(SliderOut, 0, clBlack);
  AddSliderCursor(SliderOut, 255, clWhite);
  const int OutLabels = SliderOut->y() + SliderOut->height() + Rescale(2);
  LblOutMin = new QLabel(this);
  LblOutMin->move(HistoView->x(), OutLabels);
  LblOutMax = new QLabel(this);
  LblOutMax->move(0, OutLabels);
}

// The pipettes: both may be up; the one down says which point a pick sets.
void THistogForm::BuildPipettes() {
  SB1 = NewPipette(Rescale(ViewTop), Pnl1, clBlack);
  SB2 = NewPipette(SB1->y() + SB1->height() + Rescale(6), Pnl2, clWhite);
  SB1->setChecked(true);
  connect(SB1, &QToolButton::toggled, SB2, [this](bool Down) { if (Down) SB2->setChecked(false); });
  connect(SB2, &QToolButton::toggled, SB1, [this](bool Down) { if (Down) SB1->setChecked(false); });
}

void THistogForm::BuildStatisticsAndOptions() {
  const auto MakeLabel = [this](int Top) {
    auto* L = new QLabel(this);
    L->move(Rescale(RightColumn), Top);
    return L;
  };
  LblMoyenne = MakeLabel(SB2->y() + SB2->height() + Rescale(16));
  LblMediane = MakeLabel(LblMoyenne->y() + Rescale(20));
  LblPixels = MakeLabel(LblMediane->y() + Rescale(20));

  BReset = new QPushButton(Tr(TrId::GetTrBtnReset), this);
  BReset->setAutoDefault(false);
  BReset->setGeometry(Rescale(RightColumn), LblPixels->y() + Rescale(28), Rescale(88), Rescale(25));
  // The window title when a translation is loaded, otherwise the French caption.
  CBMajHisto = new QCheckBox(TranslationLoaded() ? windowTitle() : QStringLiteral("Histogramme"), this);
  CBMajHisto->setObjectName(QStringLiteral("CBMajHisto"));
  // As wide as its caption needs, which a language module may lengthen.
  CBMajHisto->setGeometry(Rescale(RightColumn), BReset->y() + BReset->height() + Rescale(12),
                          std::max(Rescale(100), CBMajHisto->sizeHint().width()), Rescale(17));
  CBRealTime = new QCheckBox(TrText(TrId::GetTrLblDirectPreview, u"Aperçu direct"), this);
  CBRealTime->setObjectName(QStringLiteral("CBRealTime"));
  CBRealTime->setGeometry(CBMajHisto->x(), CBMajHisto->y() + Rescale(22), Rescale(100), Rescale(17));
}

void THistogForm::BuildButtons() {
  // The buttons go under whichever is lower, the output labels or the real-time check box.
  const int ButtonsTop = std::max(LblOutMin->y() + Rescale(28), CBRealTime->y() + Rescale(30));
  const auto MakeButton = [this, ButtonsTop](TrId Id, const char16_t* French, int Left) {
    auto* B = new QPushButton(TrText(Id, French), this);
    B->setAutoDefault(false);
    B->setGeometry(Rescale(Left), ButtonsTop, Rescale(75), Rescale(25));
    return B;
  };
  BApercu = MakeButton(TrId::GetTrBtnPreview, u"Aperçu", ViewLeft);
  // Ok ends 8 pixels before Cancel: 75 wide plus an 8-pixel gap is 83.
  BOk = MakeButton(TrId::GetTrBtnOk, u"Ok", RightColumn + 44 - 83);
  BAnnuler = MakeButton(TrId::GetTrBtnCancel, u"Annuler", RightColumn + 44);
  // Cancel ends at RightColumn + 44 + 75 = 409; adding a 16 margin gives RightColumn + 135 = 425
  // before scaling.
  setFixedSize(Rescale(RightColumn + 135), BApercu->y() + BApercu->height() + Rescale(16));
}

void THistogForm::ConnectControls() {
  SliderIn->OnChange = [this](TMySlider*, int Index, TSliderChangeMode Mode) {
    // cmProperty moves come from SetPosProperty in this code, so ignoring them stops LoadChannel
    // and InputCursorMoved from feeding back into themselves.
    if (Mode != TSliderChangeMode::cmProperty) InputCursorMoved(Index);
  };
  SliderOut->OnChange = [this](TMySlider*, int, TSliderChangeMode Mode) {
    if (Mode == TSliderChangeMode::cmProperty) return;
    Changed = true;
    UpdateLevelLabels(true);
  };
  for (TMySlider* S : {SliderIn, SliderOut}) {
    // Releasing a slider with the mouse or a key is what starts a real-time preview; moves alone
    // only mark Changed.
    S->OnMouseUp = [this](TMySlider*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { SliderReleased(); };
    S->OnKeyUp = [this](TMySlider*, int, Qt::KeyboardModifiers) { SliderReleased(); };
  }
  connect(CmbCouche, &QComboBox::currentIndexChanged, this, [this] { CmbCoucheChange(); });
  connect(CBRealTime, &QCheckBox::toggled, this, [this] { CBRealTimeClick(); });
  connect(CBMajHisto, &QCheckBox::toggled, this, [this] { CBMajHistoClick(); });
  connect(BReset, &QPushButton::clicked, this, [this] { BResetClick(); });
  connect(BApercu, &QPushButton::clicked, this, [this] { BApercuClick(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
}

// ---- The histogram -----------------------------------------------------------------------------------------------

bool THistogForm::InitImage() {
  ResetLevels();
  FActiveCouche = 0;
  {
    // The index is set without going through CmbCoucheChange, after ResetLevels and FActiveCouche
    // have already returned to channel 0.
    const QSignalBlocker Silent(CmbCouche);
    CmbCouche->setCurrentIndex(0);
  }
  TFilterHost* H = FilterHost();
  // False when there is no host, no image, or too few pixels for a histogram.
  return H && H->UneImage() && ComputeHistogram(H->LeBitmap());
}

bool THistogForm::ComputeHistogram(const TBitmap& Bitmap) {
  ::ComputeHistogram(Bitmap, FilterHost()->LaSelection(), FHisto);
  // Too few pixels returns false and leaves the previous drawing in the view.
  if (FHisto.NbPixels < HistogramMinPixels) return false;
  DrawHistogram(FActiveCouche);
  return true;
}

void THistogForm::DrawHistogram(int Channel) {
  // The bars are scaled to the channel's maximum count and drawn with its pen.
  DrawHistogramBars(HistoView->Bitmap(), FHisto.Counts(Channel), FHisto.Maximums[Channel], FScale, ChannelPens[Channel],
                    clDlgBorder);
  HistoView->UpdateBitmap();
  LblMoyenne->setText(Format(Tr(TrId::GetTrFmtAverage), {FHisto.Moyenne[Channel]}));
  LblMediane->setText(Format(Tr(TrId::GetTrFmtMediane), {FHisto.Mediane[Channel]}));
  LblPixels->setText(QStringLiteral("%1 %2").arg(FHisto.NbPixels).arg(Tr(TrId::GetTrLblPixels)));
  for (QLabel* L : {LblMoyenne, LblMediane, LblPixels}) L->adjustSize();
}

// ---- Levels and cursors ------------------------------------------------------------------------------------------

void THistogForm::UpdateLevelLabels(bool Store) {
  const QString MinText = FilterHost() ? FilterHost()->TitreMenu(QStringLiteral("MenuFiltreMinimum")) : QString();
  const QString MaxText = FilterHost() ? FilterHost()->TitreMenu(QStringLiteral("MenuFiltreMaximum")) : QString();
  // Minimum labels start at the view's left edge, maximum labels end at its right edge.
  const auto Show = [this](QLabel* L, const QString& Text, int Value) {
    L->setText(Text + QStringLiteral(" : %1").arg(Value));
    L->adjustSize();
    if (L == LblInMax || L == LblOutMax) L->move(HistoView->x() + HistoView->width() - L->width(), L->y());
  };
  LblIn->setText(Format(Tr(TrId::GetTrFmtLevel), {FGamma}));
  LblIn->adjustSize();
  // The gamma label is right-aligned on the view's right end, on the row set in BuildInputLevels.
  LblIn->move(HistoView->x() + HistoView->width() - LblIn->width(), LblIn->y());
  Show(LblInMin, MinText, SliderIn->GetPosition(0));
  Show(LblInMax, MaxText, SliderIn->GetPosition(2));
  Show(LblOutMin, MinText, SliderOut->GetPosition(0));
  Show(LblOutMax, MaxText, SliderOut->GetPosition(1));
  // The swatches show the black and white input points as greys.
  Pnl1->SetColor(GreyOf(SliderIn->GetPosition(0)));
  Pnl2->SetColor(GreyOf(SliderIn->GetPosition(2)));
  // LoadChannel passes false, since the sliders then already hold what FLevels has.
  if (Store) SaveChannel(FActiveCouche);
}

void THistogForm::SaveChannel(int Index) {
  const auto C = size_t(Index);
  FLevels.AGamma[C] = FGamma;
  // The input keeps all three cursors, the output its two ends.
  FLevels.DataIn[C] = {SliderIn->GetPosition(0), SliderIn->GetPosition(1), SliderIn->GetPosition(2)};
  FLevels.DataOut[C] = {SliderOut->GetPosition(0), SliderOut->GetPosition(1)};
}

void THistogForm::LoadChannel(int Index) {
  const auto C = size_t(Index);
  const THistoDataIn& In = FLevels.DataIn[C];
  const THistoDataOut& Out = FLevels.DataOut[C];
  FGamma = FLevels.AGamma[C];
  // Outward first, so that no cursor is stopped by a neighbour still in the way.
  SliderIn->SetPosProperty(0, 0);
  SliderIn->SetPosProperty(2, 255);
  SliderIn->SetPosProperty(1, In.Middle);
  SliderIn->SetPosProperty(0, In.Black);
  SliderIn->SetPosProperty(2, In.White);
  SliderOut->SetPosProperty(0, 0);
  SliderOut->SetPosProperty(1, 255);
  SliderOut->SetPosProperty(0, Out.Black);
  SliderOut->SetPosProperty(1, Out.White);
  UpdateLevelLabels(false);
}

void THistogForm::ResetLevels() {
  // A default THistoLevels for all four channels; the current cursors become the input middle and
  // the output black.
  FLevels = THistoLevels{};
  LoadChannel(0);
  SliderIn->SetCurrentCursor(1);
  SliderOut->SetCurrentCursor(0);
}

void THistogForm::InputCursorMoved(int Index) {
  const int B = SliderIn->GetPosition(0), W = SliderIn->GetPosition(2);
  // Moving the middle sets the gamma from its place between the ends. Moving an end keeps the
  // gamma and puts the middle back where that gamma falls between the new ends.
  if (Index == 1)
    FGamma = GammaFromMiddle(B, SliderIn->GetPosition(1), W);
  else
    SliderIn->SetPosProperty(1, MiddleFromGamma(FGamma, B, W));
  Changed = true;
  SliderIn->SetCurrentCursor(Index);
  UpdateLevelLabels(true);
}

void THistogForm::CmbCoucheChange() {
  const int Index = CmbCouche->currentIndex();
  // Negative when the list has no selection; the current channel is ignored.
  if (Index < 0 || Index == FActiveCouche) return;
  // Save before load: the other order would store the new channel's values under the old one.
  SaveChannel(FActiveCouche);
  LoadChannel(Index);
  FActiveCouche = Index;
  DrawHistogram(Index);
}

void THistogForm::ChangerCouleur(TColor Couleur) {
  // The black point when SB1 is down, otherwise the white point, including when both pipettes are
  // up.
  const int Target = SB1->isChecked() ? 0 : 2;
  const int Old = SliderIn->GetPosition(Target), Value = ChannelValue(Couleur, FActiveCouche);
  // The middle cursor makes way; it follows the gamma afterwards.
  if ((Target == 0 && Value > SliderIn->GetPosition(1)) || (Target == 2 && Value < SliderIn->GetPosition(1)))
    SliderIn->SetPosProperty(1, Value);
  SliderIn->SetPosProperty(Target, Value);
  // A pick that moves nothing neither marks a change nor previews.
  if (SliderIn->GetPosition(Target) == Old) return;
  InputCursorMoved(Target);
  if (CBRealTime->isChecked()) BApercuClick();
}

// ---- Preview, Ok, Cancel -----------------------------------------------------------------------------------------

void THistogForm::RestoreLayer() {
  TFilterHost& H = *FilterHost();
  H.RestaureBitmap();
  H.RefreshBitmap();
  Preview = false;
}

void THistogForm::BApercuClick() {
  // Nothing to redraw when the preview is already up to date.
  if (Preview && !Changed) return;
  TFilterHost* H = FilterHost();
  if (!H || !H->UneImage()) return;
  const TActionBracket Busy(*H);
  // Restores first so the levels are applied to the original and not on top of a previous preview.
  if (Preview) H->RestaureBitmap();
  // When ChannelsChanged reports no change, the restored layer is shown as it is.
  if (ChannelsChanged(FLevels, 0)) {
    ApplyHistogLevels(H->LeBitmap(), H->LaSelection(), FLevels);
    H->AppliquerMasqueSel(1);
  }
  // The histogram then shows the previewed result instead of the original.
  if (CBMajHisto->isChecked()) ComputeHistogram(H->LeBitmap());
  H->RefreshBitmap();
  Changed = false;
  Preview = true;
}

void THistogForm::SliderReleased() {
  if (Changed && CBRealTime->isChecked()) BApercuClick();
}

void THistogForm::CBRealTimeClick() {
  if (Updating) return;
  // In real time the layer follows the sliders, so the Preview button is disabled.
  BApercu->setEnabled(!CBRealTime->isChecked());
  if (CBRealTime->isChecked()) {
    if (Changed) BApercuClick();
  } else if (Preview && FilterHost()) {
    // Leaving real time takes the preview off the layer; Changed makes the next Preview click draw
    // again.
    RestoreLayer();
    Changed = true;
    if (CBMajHisto->isChecked()) ComputeHistogram(FilterHost()->LeBitmap());
  }
}

void THistogForm::CBMajHistoClick() {
  if (Updating || !FilterHost() || !FilterHost()->UneImage()) return;
  // Checked, the current layer, which may be previewed; unchecked, the unfiltered BmpUndo.
  ComputeHistogram(CBMajHisto->isChecked() ? FilterHost()->LeBitmap() : FilterHost()->BmpUndo());
}

void THistogForm::BResetClick() {
  // The layer and its histogram go back to the original before the levels are reset.
  if (Preview && FilterHost()) {
    RestoreLayer();
    ComputeHistogram(FilterHost()->LeBitmap());
  }
  ResetLevels();
  Changed = false;
}

void THistogForm::BOkClick() {
  // With no channel changed, Ok just closes.
  if (!ChannelsChanged(FLevels, 0)) {
    close();
    return;
  }
  CloseOk();
  // A change not yet previewed is drawn now, so the layer keeps the full levels even with
  // real-time preview off.
  if (Changed) BApercuClick();
  if (TFilterHost* H = FilterHost()) {
    H->MarkModified();
    H->ClearLastFilterEvent();
    H->LayerChanged();
  }
}

void THistogForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // The channel list is kept out of the accepted controls; InitImage sets it back to channel 0
  // anyway.
  if (Control == CmbCouche) Accept = false;
}

void THistogForm::FormShow() {
  TPipetteForm::FormShow();
  SetBold(LblIn);
  // Each showing starts with no preview on the layer and nothing pending.
  Preview = false;
  Changed = false;
}

void THistogForm::UpdateControls() { BApercu->setEnabled(!CBRealTime->isChecked()); }

void THistogForm::FormHide() {
  TPipetteForm::FormHide();
  // Without Ok, the host cancels the filter and is told whether a preview is still on the layer.
  if (!DialogOk)
    if (TFilterHost* H = FilterHost()) H->AnnulerFiltre(Preview);
  Preview = false;
  HistoView->Bitmap().SetSize(HistoView->width(), HistoView->height());
}
