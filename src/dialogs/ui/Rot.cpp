/*
 * Rotates the image's background, and on request every layer, by a typed angle, with a live
 * thumbnail preview. The constructor builds the controls and routes each option change to
 * DrawPreview. The "all layers" box also rebuilds the thumbnail first, because it switches the
 * source between the merged image and the background. UpdateControls picks the fill colour from
 * the image's mode, MakeThumb scales the source into Thumb, and DrawPreview rotates Thumb into
 * Apercu. On Ok the new size is checked, the dialog closes, and ChangeImageGeometry turns the undo
 * copy through one callback and the layers through a second.
 */
#include "dialogs/ui/Rot.h"

#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/ImageDialogHost.h"
#include "dialogs/ui/ImageResize.h"
#include "document/Calque.h"
#include "platform/ActionBracket.h"
#include "platform/FontUtils.h"
#include "platform/Rounding.h"
#include "raster/Bitmap24.h"
#include "raster/FilterEvent.h"
#include "raster/FoncUtils.h"
#include "raster/ImgUtils24.h"
#include "raster/Rotation24.h"
#include "raster/Stretching.h"
#include "raster/TransformFunc.h"
#include "ui/ColorEdit.h"
#include "ui/DlgColors.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TRotForm::TRotForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("RotForm"));
  setWindowTitle(TrText(TrId::GetTrMnuRotate, QStringLiteral("Rotation")));
  auto* Main = new QHBoxLayout(this);
  auto* Left = new QVBoxLayout;
  auto* Form = new QFormLayout;
  SEAngle = new TFloatSpinEdit(this);
  SEAngle->setObjectName(QStringLiteral("SEAngle"));
  // The typed angle stays within -359 to 359 degrees. The preview reads it within -359.99 to
  // 359.99.
  SEAngle->SetMinValue(-359);
  SEAngle->SetMaxValue(359);
  SEAngle->SetIncrement(1);
  SEAngle->setMaxLength(7);
  SEAngle->SetValue2(0);
  Form->addRow(TrLabel(TrId::GetTrLblAngle, QStringLiteral("Angle :")), SEAngle);
  ColorEdit = new TColorEdit(this);
  ColorEdit->setObjectName(QStringLiteral("ColorEdit"));
  ColorEdit->SetColor(clWhite);
  Form->addRow(TrLabel(TrId::GetTrLblBkg, QStringLiteral("Fond :")), ColorEdit);
  Left->addLayout(Form);
  // Each box is created checked and added under the form in call order.
  const auto Box = [&](const char* Name, TrId Id, const char* French) {
    auto* C = new QCheckBox(TrText(Id, QString::fromUtf8(French)), this);
    C->setObjectName(QString::fromLatin1(Name));
    C->setChecked(true);
    Left->addWidget(C);
    return C;
  };
  CBAjuster = Box("CBAjuster", TrId::GetTrLblAdjustSize, "Ajuster la taille");
  CBLisser = Box("CBLisser", TrId::GetTrLblAntialias, "Lisser");
  CBTous = Box("CBTous", TrId::GetTrLblAllLayers, "Tous les calques");
  Left->addStretch(1);
  Main->addLayout(Left);
  auto* Right = new QVBoxLayout;
  ImgApercu = new QLabel(this);
  ImgApercu->setObjectName(QStringLiteral("ImgApercu"));
  ImgApercu->setFixedSize(Rescale(160), Rescale(160));
  Right->addWidget(ImgApercu);
  const TOkCancel Buttons = AddOkCancel(*this, *Right);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;
  Main->addLayout(Right);

  // A non-empty Thumb means a preview exists. Before the first UpdateControls, and after FormHide
  // empties Thumb, option changes draw nothing.
  const auto OptionChanged = [this] {
    if (!Thumb.Empty()) DrawPreview();
  };
  SEAngle->OnChange = [OptionChanged](QObject*) { OptionChanged(); };
  ColorEdit->OnChange = [OptionChanged](QObject*) { OptionChanged(); };
  connect(CBAjuster, &QCheckBox::toggled, this, OptionChanged);
  connect(CBLisser, &QCheckBox::toggled, this, OptionChanged);
  // The source image can change with this box, so the thumbnail is rebuilt before it is turned.
  // Nothing is done while Updating is set.
  connect(CBTous, &QCheckBox::toggled, this, [this] {
    if (Updating) return;
    MakeThumb();
    DrawPreview();
  });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

// A hidden box counts as off whatever its checked state. FormShow hides CBTous on a one-layer
// image and CBLisser unless the background is 16M and opaque.
bool TRotForm::AllLayers() const { return CBTous->isChecked() && !CBTous->isHidden(); }
bool TRotForm::Smooth() const { return CBLisser->isChecked() && !CBLisser->isHidden(); }

// The merged image is used for all layers, for a transparent background, or for an RGBA image of
// one layer. Otherwise the background is used alone. Without a host the result is false.
bool TRotForm::UseMergedImage(bool All) const {
  TImageDialogHost* Host = ActiveImageDialogHost();
  if (!Host) return false;
  return All || Host->LeFond().Transparent || (Host->ModeRGBA(false) && Host->Image().Layers().Count() == 1);
}

void TRotForm::FormShow() {
  TImageDialogHost* Host = ActiveImageDialogHost();
  if (!Host) return;
  const TBitmap& Fond = Host->LeFond();
  // The colour is editable only for an opaque background that is not RGBA.
  ColorEdit->setEnabled(!Fond.Transparent && !Host->ModeRGBA(true));
  ColorEdit->SetReadOnly(!Host->Mode16M());
  CBLisser->setVisible(Host->Mode16M() && !Fond.Transparent);
  CBTous->setVisible(Host->Image().Layers().Count() > 1);
  Host->Image().MergeLayersForPreview(true);
  // Pipette mode is used only while the colour can be edited. A picked colour then reaches the
  // edit through ChangerCouleur.
  DialogMode = ColorEdit->isEnabled() ? TMainDialogMode::dmPipette : TMainDialogMode::dmModal;
}

void TRotForm::FormHide() {
  Thumb.Assign(TBitmap());
  Apercu.Assign(TBitmap());
  ImgApercu->clear();
}

void TRotForm::UpdateControls() {
  TImageDialogHost* Host = ActiveImageDialogHost();
  if (!Host) return;
  const TBitmap& Fond = Host->LeFond();
  // For a transparent background the fill is its transparent colour, and for RGBA it is white. An
  // image that is not 16M takes the top-left pixel. In 16M the colour already shown is kept.
  if (Fond.Transparent)
    ColorEdit->SetColor(Fond.TransparentColor());
  else if (Host->ModeRGBA(true))
    ColorEdit->SetColor(clWhite);
  else if (!Host->Mode16M())
    ColorEdit->SetColor(Fond.PixelColor(0, 0));
  MakeThumb();
  DrawPreview();
}

void TRotForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

void TRotForm::MakeThumb() {
  TImageDialogHost* Host = ActiveImageDialogHost();
  if (!Host) return;
  const bool Merged = UseMergedImage(AllLayers());
  const TBitmap& Source = Merged ? Host->Image().Bitmap() : Host->LeFond();
  const TBitmap* Mask = Merged ? nullptr : &Host->Image().Layers()[0].Mask();
  int W = Source.Width(), H = Source.Height();
  // The bound is 1.5 times the preview label's size, so a label 160 pixels wide gives a bound of
  // 240.
  FitSize(W, H, Round(1.5 * ImgApercu->width()), Round(1.5 * ImgApercu->height()));
  // The thumbnail is never larger than the source and never smaller than 1. The inner max keeps
  // the clamp's low bound at or under its high bound when the source is empty.
  W = std::clamp(W, 1, std::max(Source.Width(), 1));
  H = std::clamp(H, 1, std::max(Source.Height(), 1));
  NewBitmap24(Thumb, W, H, clWhite);
  // When the background is used alone, layer 0's mask is passed; the merged image goes without a
  // mask.
  StretchRect24Mask(Source, {0, 0, Source.Width(), Source.Height()}, Thumb, {0, 0, W, H}, {0, 0, W, H}, Mask);
}

void TRotForm::DrawPreview() {
  TImageDialogHost* Host = ActiveImageDialogHost();
  if (!Host || Thumb.Empty()) return;
  const double Angle = StrToFloatRange(SEAngle->text(), 0, -359.99, 359.99);
  // RGBA and transparent backgrounds preview on white, whatever colour the edit shows.
  const TColor Back = Host->ModeRGBA(true) || Host->LeFond().Transparent ? clWhite : ColorEdit->Color();
  TBitmap Turned;
  // The preview uses bilinear smoothing, where Ok uses bicubic.
  RotateBitmapAngleTo(Thumb, Turned, Angle, CBAjuster->isChecked(), Back, Smooth() ? amBilinear : amNearest);
  NewBitmap24(Apercu, ImgApercu->width(), ImgApercu->height(), clWhite);
  DrawThumbnail24(Turned, Apercu, clWhite, 2, 4, clDlgWindow);
  // copy() gives the pixmap pixels of its own, apart from Apercu's buffer.
  ImgApercu->setPixmap(QPixmap::fromImage(Apercu.QImageView().copy()));
}

void TRotForm::BOkClick() {
  // With an empty angle the dialog warns and stays open.
  if (SEAngle->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  const double Angle = SEAngle->Value();
  TImageDialogHost* Host = ActiveImageDialogHost();
  // An angle of 0, or no image, closes the dialog without a change.
  if (Angle == 0 || !Host) {
    close();
    return;
  }
  int NewW = Host->LeFond().Width(), NewH = Host->LeFond().Height();
  // Only a fitted rotation changes the canvas. For example, 100×50 turned by 90 degrees fits in
  // 50×100; unfitted, the size stays 100×50.
  if (CBAjuster->isChecked()) RotatedSize(NewW, NewH, Angle);
  // A refused size keeps the dialog open, before CloseOk is called.
  if (!AcceptImageSize(NewW, NewH)) return;
  CloseOk();
  const int OldW = Host->LeFond().Width(), OldH = Host->LeFond().Height();
  const bool Fit = CBAjuster->isChecked();
  const TAntialiasMode Mode = Smooth() ? amBicubic : amNearest;
  TLayersResult Layers;
  // The layers' result is prepared only for all layers; otherwise nullptr is passed.
  if (AllLayers()) Layers = RotatedLayersResult(Host->Image(), Angle);
  int TurnedW = 0, TurnedH = 0;
  ChangeImageGeometry(
      *Host, windowTitle(), LayerBytes(NewW, NewH, Host->ModeRGBA(false)), AllLayers() ? &Layers : nullptr,
      [&](TBitmap& Bitmap, TBitmap& Mask) {
        // In RGBA the mask and the colours turn apart over two progress passes. The mask is filled
        // with white, the colours are turned with clNone, and pixels that the turned mask hides
        // are then whitened.
        if (Host->ModeRGBA(false)) {
          SetProgressPasses(2);
          Mask.Assign(Host->LeMasque());
          // Colours bled under the transparent pixels, so that interpolation
          // pulls in no stray colour at the edges.
          BleedColorsIntoTransparent(Host->BmpUndo(), Mask, 2, {0, 0, OldW, OldH});
          RotateBitmapAngle(Mask, Angle, Fit, clWhite, MaskAntialiasMode(Smooth()));
          RotateBitmapAngleTo(Host->BmpUndo(), Bitmap, Angle, Fit, clNone, Mode);
          WhitenMaskedPixels(Bitmap, Mask);
        } else {
          RotateBitmapAngleTo(Host->BmpUndo(), Bitmap, Angle, Fit, ColorEdit->Color(), Mode);
        }
        // The turned size is kept for the layers' callback, which places the layers on it.
        TurnedW = Bitmap.Width();
        TurnedH = Bitmap.Height();
      },
      // The layers go on the background as it is turned.
      [&](TLayersChange& Change) { RotateAllLayers(Change, Angle, OldW, OldH, TurnedW, TurnedH); });
}
