/*
 * Lays a picture with transparency over a bitmap. ApplyPngOverlay builds the colours and the cover
 * mask at the size the mode asks for (stretched to the rectangle, tiled over it, or scaled and
 * anchored inside it), then copies them onto the target at an opacity, painting onto the layer's
 * mask as well when there is one. TTubeForm builds the dialog around this and stores the angle,
 * the anchor and the flips as custom ini values. It passes each option change to the previewer
 * unless Updating is set. In the batch dialog the same overlay runs through SetAsPanel and
 * DoAsPanel, over the whole bitmap and without a mask.
 */
#include "dialogs/ui/TubeDlg.h"

#include "dialogs/ui/AnchorBar.h"
#include "dialogs/ui/DialogParts.h"
#include "filters/FilterHost.h"
#include "i18n/Format.h"
#include "platform/NumberFormat.h"
#include "platform/Rounding.h"
#include "raster/Bitmap24.h"
#include "raster/ImgUtils24.h"
#include "raster/LayerPaint.h"
#include "raster/RectUtils.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The indices of CmbMode's items, in the order they are added.
enum { ModeFrame = 0, ModePattern = 1, ModePosition = 2 };

// B becomes W x H, tiled with Src from its top-left corner.
void Tile(const TBitmap& Src, int W, int H, TBitmap& B) {
  // B is replaced by a new white 24-bit W x H bitmap before the tiling.
  B.Assign(TBitmap(W, H, pf24bit, clWhite));
  TileBitmap24(Src, B, 0, 0, {0, 0, W, H});
}

} // namespace

void ApplyPngOverlay(const TBitmap& Bmp, const TBitmap& Mask, TBitmap& Dst, TBitmap* DstMask, TRect R, int Mode,
                     int Scale, TPosition Pos, int Opacity) {
  // Nothing is done without a picture, or when clipping R to Dst fails.
  if (Bmp.Empty() || !ClipToBitmap(R, Dst)) return;
  TBitmap Colours, Cover;
  // Place is where the picture's top-left corner lands; only the Position mode moves it away from
  // R's corner.
  TRect Place = R;
  if (Mode == ModePattern) {
    Tile(Bmp, R.Width(), R.Height(), Colours);
    if (!Mask.Empty()) Tile(Mask, R.Width(), R.Height(), Cover);
  } else {
    int W = R.Width(), H = R.Height();
    if (Mode == ModePosition) {
      // Scale counts tenths, so with Scale 15 a 200 x 80 picture becomes 300 x 120; neither side
      // goes below 1 pixel.
      W = std::max(1, int(Round(Bmp.Width() * Scale / 10.0)));
      H = std::max(1, int(Round(Bmp.Height() * Scale / 10.0)));
      Place = {0, 0, W, H};
      // PositionRect moves the W x H box inside R to the anchor Pos.
      PositionRect(Place, R, Pos);
    }
    // In Frame mode W x H is R's size, so the picture is stretched over the rectangle.
    StretchBitmap(W, H, Mode == ModePosition ? TStretchMode::smBicubic : TStretchMode::smBest, Bmp, Colours);
    // The mask is stretched bilinearly to the same size as the colours.
    if (!Mask.Empty()) StretchBitmap(W, H, TStretchMode::smBilinear, Mask, Cover);
  }
  const TRect Src{0, 0, Colours.Width(), Colours.Height()};
  // Without a mask, the picture covers everywhere it lands.
  const TBitmap* CoverMask = Cover.Empty() ? nullptr : &Cover;
  // With a non-empty layer mask the overlay paints the layer's transparency too; otherwise only
  // the colours are copied.
  if (DstMask && !DstMask->Empty())
    PaintBitmapOnLayer(Colours, CoverMask, Src, Dst, DstMask, Place.Left, Place.Top, R, Opacity);
  else
    CopyRect24MaskOpacity(Colours, Src, Dst, Place.Left, Place.Top, R, Opacity, CoverMask);
}

TTubeForm::TTubeForm(QWidget* Parent)
    : TOverlayForm(Parent, TOverlayPicture::pkAlpha, "MenuLumaPng", FilterBMUndoKind, TOverlayFolder::Png) {
  setObjectName(QStringLiteral("TubeForm"));
  setWindowTitle(DialogTitle("MenuLumaPng", QStringLiteral("LumaPNG")));
  // There are three custom values: the angle, the anchor and the flips, in the order that
  // GetIniCustomVar and SetIniCustomVar use.
  IniCustomVarCount = 3;
  BuildPictureGroup(TrText(TrId::GetTrLblPicture, QStringLiteral(" Image ")), {"EdiTube", "BtnParcourir", "ImgTube"},
                    false);
  PopPng = MakePictureMenu(false);
  PopPng->setObjectName(QStringLiteral("PopPng"));

  GroupBox1 = new QGroupBox(TrText(TrId::GetTrLblSettings, QStringLiteral(" Paramètres ")), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* Settings = new QVBoxLayout(GroupBox1);
  auto* ModeRow = new QFormLayout;
  CmbMode = new QComboBox(GroupBox1);
  CmbMode->setObjectName(QStringLiteral("CmbMode"));
  CmbMode->addItems({TrText(TrId::GetTrMnuFrame, QStringLiteral("Encadrement")),
                     TrText(TrId::GetTrLblPattern, QStringLiteral("Motif")),
                     TrText(TrId::GetTrLblPosition, QStringLiteral("Position"))});
  ModeRow->addRow(TrLabel(TrId::GetTrMnuMode, QStringLiteral("Mode :")), CmbMode);
  Settings->addLayout(ModeRow);
  const TLabeledBar Opacity = AddLabeledBar(*this, *Settings, "TBOpacite", "LblOpacite", 10, 100, 100,
                                            [](int V) { return Format(Tr(TrId::GetTrFmtOpacity), {V}); });
  LblOpacite = Opacity.Label;
  TBOpacite = Opacity.Bar;
  const TLabeledBar Scale = AddLabeledBar(*this, *Settings, "TBEchelle", "LblEchelle", 3, 30, 10,
                                          [](int V) { return QStringLiteral("Echelle : %1%").arg(V * 10); });
  LblEchelle = Scale.Label;
  TBEchelle = Scale.Bar;
  Anchors = new TAnchorBar(GroupBox1);
  Anchors->OnClick = [this](TPosition Tag) { TBClick(Tag); };
  // Sets the starting anchor and shows it; TBClick checks whether Previewer exists yet.
  TBClick(poCenter);
  Settings->addWidget(Anchors, 0, Qt::AlignLeft);
  Main->addWidget(GroupBox1);
  BuildButtons();

  connect(CmbMode, &QComboBox::activated, this, [this] { CmbModeChanged(); });
  for (TTrackBar* T : {TBOpacite, TBEchelle})
    T->OnKeyUp = [this](TTrackBar*, int, Qt::KeyboardModifiers) {
      // Releasing a key on either slider refreshes the preview, except while the controls are
      // being set.
      if (!Updating) Previewer->OptionChanged();
    };
  // Shows or hides the scale and the anchors to suit the starting mode.
  CmbModeChanged();
}

void TTubeForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  TOverlayForm::AcceptIniControl(Control, Accept);
  // The preview checkbox is not saved when the form is embedded rather than a window of its own.
  if (Control == CBPreview && !isWindow()) Accept = false;
}

QString TTubeForm::GetIniCustomVar(int Index) {
  if (Index == 0) return QString::number(Picture.Angle);
  if (Index == 1) return QString::number(int(TubePos));
  // Any other index gives the flips.
  return Picture.FlipsText();
}

void TTubeForm::SetIniCustomVar(int Index, const QString& Value) {
  if (Index == 0) Picture.SetAngleText(Value);
  // The anchor is read back clamped to 0..8, with 4 when the text is no number; TBClick then shows
  // it and previews.
  if (Index == 1) TBClick(TPosition(std::clamp(StrToIntDef(Value, 4), 0, 8)));
  if (Index == 2) Picture.SetFlipsText(Value);
}

void TTubeForm::TBClick(TPosition Tag) {
  TubePos = Tag;
  Anchors->ShowPosition(TubePos);
  if (!Updating && Previewer) Previewer->OptionChanged();
}

void TTubeForm::CmbModeChanged() {
  const bool Position = CmbMode->currentIndex() == ModePosition;
  LblEchelle->setVisible(Position);
  TBEchelle->setVisible(Position);
  Anchors->setVisible(Position);
  if (!Updating) Previewer->OptionChanged();
}

void TTubeForm::UpdateControls() {
  TOverlayForm::UpdateControls();
  // Updating is set for the call so that the mode refresh asks for no preview, and the former
  // value is restored after it.
  const bool WasUpdating = std::exchange(Updating, true);
  CmbModeChanged();
  Updating = WasUpdating;
}

void TTubeForm::ApplyOverlay(const TRect& R) {
  TFilterHost& Host = *FilterHost();
  // The layer's mask is painted only when the host draws on alpha and that mask is not empty.
  TBitmap* Mask = Host.DessinerSurAlpha() && !Host.LeMasque().Empty() ? &Host.LeMasque() : nullptr;
  OverlayOnto(Host.LeBitmap(), Mask, R);
}

void TTubeForm::OverlayOnto(TBitmap& Dst, TBitmap* DstMask, const TRect& R) {
  ApplyPngOverlay(TubeBmp, TubeMask, Dst, DstMask, R, CmbMode->currentIndex(), TBEchelle->Position(), TubePos,
                  TBOpacite->Position());
}

// ---- As a panel of the batch dialog ------------------------------------------------------

void TTubeForm::SetAsPanel(QWidget* ParentControl, int X, int Y) {
  // The panel has no preview, so its checkbox is unchecked and hidden.
  CBPreview->setChecked(false);
  CBPreview->hide();
  MakeDialogPanel(*this, ParentControl, X, Y, {BOk, BAnnuler, BApercu});
  // MakeDialogPanel is handed the three buttons, and the form's pointers to them are nulled.
  BOk = BAnnuler = BApercu = nullptr;
}

void TTubeForm::FreeTube() {
  ImgTube->clear();
  TubeBmp.Assign(TBitmap());
  TubeMask.Assign(TBitmap());
}

void TTubeForm::SaveToIni(const QString& FileName) { SavePanelValues(*this, FileName); }
void TTubeForm::LoadFromIni(const QString& FileName) { LoadPanelValues(*this, FileName); }

// No layer mask, and the whole bitmap as R.
void TTubeForm::DoAsPanel(TBitmap& Bitmap) { OverlayOnto(Bitmap, nullptr, {0, 0, Bitmap.Width(), Bitmap.Height()}); }
