/*
 * Modal dialog that recolours the image toward one hue, in two modes. A hue bar from 0 to 359 and
 * a clickable hue ramp pick the colour held by PnlCouleur. Hue and mode changes redraw a thumbnail
 * preview from BmpOrigin, along with the optional alpha and selection masks that
 * MakeVariantePreview prepares. OK closes the dialog and runs ApplyVariante on the host's bitmap
 * with an undo record, registering it as the last filter so it can be repeated. FormHide releases
 * the preview buffers.
 */
#include "filters/ui/VarianteForm.h"

#include "filters/Filtres24.h"
#include "filters/ui/ColorDialogHost.h"
#include "filters/ui/DialogTexts.h"
#include "filters/FilterHost.h"
#include "filters/ui/HueRamp.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "raster/Bitmap24.h"
#include "raster/ColorFill.h"
#include "raster/ColorUtils.h"
#include "raster/ImgUtils.h"
#include "raster/ImgUtils24.h"
#include "raster/ui/FoncUtils.h"
#include "ui/DlgColors.h"
#include "ui/MyImage.h"
#include "ui/SimplePanel.h"
#include "ui/TrackBar.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

void VarianteColors24(TBitmap& Bitmap, bool Colorize, TColor Color, const TRect& Rect) {
  // A false flag takes the single colorize call. A true one, which RB1 passes, greys the area,
  // fills it with the colour, then raises contrast and saturation.
  if (!Colorize) {
    ColorizeColor24(Bitmap, Color, Rect);
    return;
  }
  Grayscale24(Bitmap, Rect);
  FillColor24(Bitmap, Color, 12, Rect);
  Contrast24(Bitmap, 17, Rect);
  Saturation24(Bitmap, 33, Rect);
}

TVarianteForm::TVarianteForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("VarianteForm"));
  if (TFilterHost* H = FilterHost()) setWindowTitle(H->TitreMenu(QStringLiteral("MenuFiltreVariante")));
  DialogMode = TMainDialogMode::dmModal;
  const int Left = Rescale(16), Width = Rescale(240);
  LblN = new QLabel(this);
  LblN->move(Left, Rescale(16));
  PnlCouleur = new TSimplePanel(this);
  PnlCouleur->setGeometry(Left + Rescale(60), Rescale(12), Rescale(60), Rescale(21));
  PnlCouleur->SetBevelWidth(1);
  PnlCouleur->SetBevelColor(clDlgBorder);
  TBN = new TTrackBar(this);
  TBN->setObjectName(QStringLiteral("TBN"));
  TBN->setRange(0, 359);
  TBN->setPageStep(10);
  TBN->setGeometry(Left - Rescale(6), Rescale(40), Width + Rescale(12), Rescale(28));
  TBN->SetPosition(50);
  PrepareTrackBar(TBN);
  ImgDegrade = new MyImage::TMyImage(this);
  ImgDegrade->setGeometry(Left, TBN->y() + TBN->height() + Rescale(4), Width, Rescale(16));
  DrawHueRamp(ImgDegrade->Bitmap(), ImgDegrade->width(), ImgDegrade->height());
  ImgDegrade->UpdateBitmap();
  ImgDegrade->setCursor(ScreenCursor(crPipette));
  ImgDegrade->installEventFilter(this);
  // Pixels per degree of hue; for a ramp 240 wide this is 0.667, so a click at x = 120 selects
  // 180.
  ScaleX = ImgDegrade->width() / 360.0;
  RB1 = new QRadioButton(
      Tr(TrId::GetTrMnuWatercolor1) + QStringLiteral(" / ") + TrText(TrId::GetTrMnuColorize, u"Coloriser"), this);
  RB1->setObjectName(QStringLiteral("RB1"));
  RB1->setGeometry(Left, ImgDegrade->y() + ImgDegrade->height() + Rescale(16), Width, Rescale(17));
  RB1->setChecked(true);
  RB2 =
      new QRadioButton(Tr(TrId::GetTrMnuWatercolor2) + QStringLiteral(" / ") + TrText(TrId::HueLabel, u"Teinte"), this);
  RB2->setObjectName(QStringLiteral("RB2"));
  RB2->setGeometry(Left, RB1->y() + Rescale(24), Width, Rescale(17));
  ImgApercu = new MyImage::TMyImage(this);
  ImgApercu->setGeometry(Left + Width + Rescale(16), Rescale(12), Rescale(200), Rescale(150));
  const auto MakeButton = [this](TrId Id, const char16_t* French, int X, int Y) {
    auto* B = new QPushButton(TrText(Id, French), this);
    B->setAutoDefault(false);
    B->setGeometry(X, Y, Rescale(75), Rescale(25));
    return B;
  };
  const int ButtonsTop = std::max(RB2->y() + RB2->height(), ImgApercu->y() + ImgApercu->height()) + Rescale(16);
  BAnnuler = MakeButton(TrId::GetTrBtnCancel, u"Annuler", ImgApercu->x() + ImgApercu->width() - Rescale(75), ButtonsTop);
  BOk = MakeButton(TrId::GetTrBtnOk, u"Ok", BAnnuler->x() - Rescale(83), ButtonsTop);
  setFixedSize(ImgApercu->x() + ImgApercu->width() + Left, ButtonsTop + Rescale(25) + Left);
  OkButton = BOk;
  CancelButton = BAnnuler;

  // A value change only updates the label and swatch. Here the preview is redrawn on key release,
  // ramp clicks and mode changes.
  connect(TBN, &QSlider::valueChanged, this, [this] { HueChanged(); });
  TBN->OnKeyUp = [this](TTrackBar*, int, Qt::KeyboardModifiers) { PreviewVariante(PnlCouleur->Color()); };
  for (QRadioButton* B : {RB1, RB2})
    connect(B, &QRadioButton::toggled, this, [this](bool On) {
      if (On) PreviewVariante(PnlCouleur->Color());
    });
  connect(BOk, &QPushButton::clicked, this, [this] {
    CloseOk();
    ApplyVariante();
  });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  // Syncs the label and swatch with the starting hue of 50 before the dialog is first shown.
  HueChanged();
}

TVarianteForm::~TVarianteForm() = default;

void TVarianteForm::HueChanged() {
  LblN->setText(QString::number(TBN->Position()) + QChar(0x00B0));
  LblN->adjustSize();
  // Full saturation and value, so the swatch shows the pure hue.
  PnlCouleur->SetColor(HSVToColor(TBN->Position(), 255, 255));
}

bool TVarianteForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == ImgDegrade && Event->type() == QEvent::MouseButtonPress) {
    const int X = static_cast<QMouseEvent*>(Event)->position().toPoint().x();
    // A click past the ramp's right end would give 360 or more, so the result is clamped to the
    // bar's 359.
    TBN->SetPosition(std::clamp(int(std::trunc(X / ScaleX)), 0, 359));
    PreviewVariante(PnlCouleur->Color());
  }
  // The event is still passed on, so the ramp handles the click as usual.
  return TMainDialogForm::eventFilter(Watched, Event);
}

void TVarianteForm::UpdateControls() {
  MakeVariantePreview();
  PreviewVariante(PnlCouleur->Color());
}

void TVarianteForm::MakeVariantePreview() {
  TFilterHost* H = FilterHost();
  TColorDialogHost* C = ColorDialogHost();
  // Everything starts empty, and an empty RApercu tells PreviewVariante there is nothing to draw
  // when there is no image.
  Mask.reset();
  MaskSel.reset();
  BmpOrigin.Assign(TBitmap(ImgApercu->width(), ImgApercu->height(), pf24bit, clWhite));
  RApercu = {};
  if (!H || !C || !H->UneImage()) return;
  RApercu = DrawThumbnail24(H->LeBitmap(), BmpOrigin, clWhite, 2, 4, clDlgPanel);
  ImgApercu->SetBitmap(BmpOrigin);
  // BmpOrigin is cropped to the thumbnail's own rectangle, while ImgApercu keeps the full framed
  // picture; the masks below are stretched to that cropped size.
  if (RApercu.Width() <= 0 || !CropBitmapTo(BmpOrigin, BmpOrigin, RApercu)) return;
  if (C->HasAlpha()) {
    Mask = std::make_unique<TBitmap>();
    StretchBitmap(BmpOrigin.Width(), BmpOrigin.Height(), TStretchMode::smBilinear, H->LeMasque(), *Mask);
  }
  // The selection mask is stretched in place to the thumbnail's size.
  if ((MaskSel = C->SelectionMask()))
    StretchBitmap(BmpOrigin.Width(), BmpOrigin.Height(), TStretchMode::smBilinear, *MaskSel, *MaskSel);
}

void TVarianteForm::PreviewVariante(TColor Color) {
  if (RApercu.Width() <= 0) return;
  TBitmap& Picture = ImgApercu->Bitmap();
  const TRect Thumb{0, 0, BmpOrigin.Width(), BmpOrigin.Height()};
  // The original thumbnail pixels are copied back first each time, so repeated previews do not
  // stack their effects.
  CopyRect24Mask(BmpOrigin, Thumb, Picture, RApercu.Left, RApercu.Top, RApercu, nullptr);
  VarianteColors24(Picture, RB1->isChecked(), Color, RApercu);
  // Only the selected part changes; transparent parts show white.
  if (MaskSel) CopyRect24Mask(BmpOrigin, Thumb, Picture, RApercu.Left, RApercu.Top, RApercu, MaskSel.get());
  if (Mask) FillColorAlpha24(*Mask, Thumb, Picture, RApercu.Left, RApercu.Top, RApercu, clWhite, 100);
  ImgApercu->UpdateBitmap();
}

void TVarianteForm::ApplyVariante() {
  TFilterHost* H = FilterHost();
  if (!H || !H->UneImage()) return;
  // Held for the whole edit, from the undo record through to the refresh.
  const TActionBracket Busy(*H);
  H->PreparerUndo(FilterUndoKind, windowTitle());
  VarianteColors24(H->LeBitmap(), RB1->isChecked(), PnlCouleur->Color(), H->LaSelection());
  H->AppliquerMasqueSel(1);
  H->RefreshBitmap();
  H->MarkModified();
  // The repeat callback checks the guarded pointer, so repeating after the dialog is destroyed
  // does nothing.
  QPointer<TVarianteForm> Self(this);
  H->DernierFiltre(windowTitle(), this, [Self](QObject*) {
    if (Self) Self->ApplyVariante();
  }, 0);
}

void TVarianteForm::FormHide() {
  // Frees the thumbnail and masks; UpdateControls rebuilds them through MakeVariantePreview.
  BmpOrigin.Assign(TBitmap());
  Mask.reset();
  MaskSel.reset();
  ImgApercu->SetBitmap(TBitmap());
}
