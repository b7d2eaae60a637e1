/*
 * The Filter > "LumaMasque..." dialog turns its controls into a TMaskOverlaySettings (Settings)
 * that ApplyOverlay hands, with the layer's bitmaps and the background, to ApplyMaskOverlay. Every
 * option control funnels into OptionChanged, which asks the previewer to redraw unless Updating is
 * set. The mode list has helpers: LstFormatChanged may open the pattern chooser, FallBackMode
 * drops a mode the image cannot take, and MajMode enables or shows the controls each mode uses.
 * FormShow decides whether the transparency mode is offered and records the background's
 * transparency, which FormHide puts back on any close but Ok. Three stored custom values keep the
 * mask picture's angle, negative flag and flips.
 */
#include "dialogs/ui/LQ.h"

#include "dialogs/ui/DialogParts.h"
#include "document/MyImageLayered.h"
#include "document/SelMask.h"
#include "filters/FilterHost.h"
#include "ui/ColorEdit.h"
#include "ui/ControlTag.h"
#include "ui/GlyphButtons.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/ToolbarImages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The active image's state the mode rules read.
struct TLayerState {
  bool Image = false;
  bool HasAlpha = false;
  bool Background = false;
  int LayerCount = 0;
};

// Each field keeps its default when there is no filter host, no open image or no current layer, so
// a caller that finds S.Image false can ignore the rest.
TLayerState CurrentLayerState() {
  TLayerState S;
  TFilterHost* Host = FilterHost();
  if (!Host || !Host->UneImage()) return S;
  const TMyImageLayered* Image = Host->SelMasks().Image();
  if (!Image || !Image->CurrentLayer()) return S;
  S.Image = true;
  // HasAlpha means the current layer's mask holds pixels; Background means the current layer is
  // the bottom one, index 0.
  S.HasAlpha = !Host->LeMasque().Empty();
  S.Background = Image->LayerIndex() == 0;
  S.LayerCount = Image->Layers().Count();
  return S;
}

} // namespace

TLQForm::TLQForm(QWidget* Parent)
    : TOverlayForm(Parent, TOverlayPicture::pkGrey, "MenuLumaMasque", FilterBMUndoKind, TOverlayFolder::Masks) {
  setObjectName(QStringLiteral("LQForm"));
  setWindowTitle(DialogTitle("MenuLumaMasque", QStringLiteral("LumaMasque")));
  // In pipette mode a colour clicked on the image reaches the dialog through ChangerCouleur.
  DialogMode = TMainDialogMode::dmPipette;
  OkTakesFocus = false;
  // Three values: index 0 the angle, 1 the negative flag, 2 the flips, read and written by
  // GetIniCustomVar and SetIniCustomVar.
  IniCustomVarCount = 3;
  BuildPictureGroup(TrText(TrId::GetTrLblMask, QStringLiteral(" Masque ")), {"EdiMasque", "SBMasque", "ImgMasque"},
                    true);
  PopMask = MakePictureMenu(true);
  PopMask->setObjectName(QStringLiteral("PopMask"));

  GroupBox1 = new QGroupBox(TrText(TrId::GetTrLblSettings, QStringLiteral(" Paramètres ")), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* Form = new QFormLayout(GroupBox1);
  PopMode = new QMenu(this);
  PopMode->setObjectName(QStringLiteral("PopMode"));
  // The order of this list is the order of the item indexes, which Settings casts straight to
  // TMaskEffect: 0 colour, 1 grey, 2 Gaussian blur, 3 pattern, 4 transparency.
  const std::pair<TrId, const char*> Modes[] = {{TrId::GetTrLblModeColor, "Couleur"},
                                                {TrId::GetTrMnuGrayscale, "Niveau de gris"},
                                                {TrId::GetTrMnuGaussianBlur, "Flou gaussien"},
                                                {TrId::GetTrLblPattern, "Motif"},
                                                {TrId::GetTrLblModeTransparent, "Transparence"}};
  for (const auto& [Id, French] : Modes) {
    // The separator is a menu entry but not an item, so the transparency item still counts as
    // index 4.
    if (Id == TrId::GetTrLblModeTransparent) PopMode->addSeparator();
    PopMode->addAction(TrText(Id, QString::fromUtf8(French)));
  }
  LstFormat = new TSpecialEdit(GroupBox1);
  LstFormat->setObjectName(QStringLiteral("LstFormat"));
  LstFormat->SetDropDownMenu(PopMode);
  LstFormat->SetShowButton(true);
  LstFormat->SetItemIndex(meColor);
  Form->addRow(TrLabel(TrId::GetTrMnuMode, QStringLiteral("Mode :")), LstFormat);

  SEOpacite = NewSpinEdit2(GroupBox1, "SEOpacite", 10, 100, 100, 3);
  LblOpacite = new QLabel(TrText(TrId::GetTrLblOpacity, QStringLiteral("Opacité :")), GroupBox1);
  Form->addRow(LblOpacite, SEOpacite);

  ColorEdit = new TColorEdit(GroupBox1);
  ColorEdit->setObjectName(QStringLiteral("ColorEdit"));
  ColorEdit->SetColor(clWhite);
  LblCouleur = new QLabel(TrText(TrId::GetTrLblColor, QStringLiteral("Couleur :")), GroupBox1);
  Form->addRow(LblCouleur, ColorEdit);

  auto* MotifRow = new QWidget(GroupBox1);
  auto* MotifLayout = new QHBoxLayout(MotifRow);
  MotifLayout->setContentsMargins(0, 0, 0, 0);
  EdiMotif = new TSpecialEdit(MotifRow);
  EdiMotif->setObjectName(QStringLiteral("EdiMotif"));
  EdiMotif->SetReadOnly(true);
  // Restored only while the file exists.
  SetControlTag(EdiMotif, -772);
  SBMotif = new QToolButton(MotifRow);
  SBMotif->setObjectName(QStringLiteral("SBMotif"));
  SetButtonPicture(SBMotif, TGlyph::Open, QStringLiteral("Ouvrir"));
  MotifLayout->addWidget(EdiMotif, 1);
  MotifLayout->addWidget(SBMotif);
  LblMotif = new QLabel(TrText(TrId::GetTrLblFillPattern, QStringLiteral("Motif de remplissage :")), GroupBox1);
  Form->addRow(LblMotif, MotifRow);

  const auto Box = [this](const char* Name, TrId Id, const char* French) {
    auto* C = new QCheckBox(TrText(Id, QString::fromUtf8(French)), GroupBox1);
    C->setObjectName(QString::fromLatin1(Name));
    return C;
  };
  CBFlou = Box("CBFlou", TrId::GetTrMnuBlur, "Flou");
  CBBichromie = Box("CBBichromie", TrId::GetTrMnuDuotone, "Bichromie");
  Form->addRow(CBFlou, CBBichromie);
  const auto Radio = [this](const char* Name, TrId Id, const char* French) {
    auto* R = new QRadioButton(TrText(Id, QString::fromUtf8(French)), GroupBox1);
    R->setObjectName(QString::fromLatin1(Name));
    return R;
  };
  RBAjuster = Radio("RBAjuster", TrId::GetTrLblStretchMask, "Etirer le masque");
  RBRepeter = Radio("RBRepeter", TrId::GetTrLblTileMask, "Répéter le masque");
  RBAjuster->setChecked(true);
  Form->addRow(RBAjuster);
  Form->addRow(RBRepeter);
  Main->addWidget(GroupBox1);
  BuildButtons();

  // All option controls share this one handler, so the single Updating check in OptionChanged
  // covers every one of them.
  const auto Option = [this](QObject*) { OptionChanged(); };
  SEOpacite->OnChange = Option;
  ColorEdit->OnChange = Option;
  for (QAbstractButton* B : std::initializer_list<QAbstractButton*>{CBFlou, CBBichromie, RBAjuster, RBRepeter})
    connect(B, &QAbstractButton::clicked, this, [this] { OptionChanged(); });
  // A change of mode goes to LstFormatChanged, which may open the pattern chooser before anything
  // is previewed.
  LstFormat->OnChange = [this](QObject*) { LstFormatChanged(); };
  connect(SBMotif, &QToolButton::clicked, this, [this] { SBMotifClick(); });
  // The pattern field is read-only; clicking it opens the chooser just as the button does.
  EdiMotif->OnClick = [this](QObject*) { SBMotifClick(); };
  // Sets the controls for the starting colour mode before the dialog is first shown.
  MajMode();
}

TMaskOverlaySettings TLQForm::Settings() const {
  TMaskOverlaySettings S;
  // The clamp keeps the cast within the enum: an index below 0 reads as colour, and one above the
  // transparency item reads as transparency.
  S.Mode = TMaskEffect(std::clamp(LstFormat->ItemIndex(), 0, int(meTransparent)));
  S.Opacity = SEOpacite->Value();
  S.Color = ColorEdit->Color();
  S.Blur = CBFlou->isChecked();
  S.TwoTone = CBBichromie->isChecked();
  // Tile is on only when the repeat radio is checked; otherwise the mask is stretched.
  S.Tile = RBRepeter->isChecked();
  return S;
}

void TLQForm::ChangerCouleur(TColor Couleur) {
  // A picked colour is ignored unless MajMode has enabled the editor, which happens only in colour
  // mode, so the pipette never changes a setting the mode does not use.
  if (ColorEdit->isEnabled()) ColorEdit->SetColor(Couleur);
}

QString TLQForm::GetIniCustomVar(int Index) {
  // Index 0 gives the angle as a number, 1 gives '1' or '0' for the negative flag, and any other
  // index gives the flips text.
  if (Index == 0) return QString::number(Picture.Angle);
  if (Index == 1) return QString(Picture.EstNegatif ? u'1' : u'0');
  return Picture.FlipsText();
}

void TLQForm::SetIniCustomVar(int Index, const QString& Value) {
  // The browser's mask comes without the stored transformations.
  if (FlagExplorer) return;
  // Each index sets only its own field; an index above 2 changes nothing.
  if (Index == 0) Picture.SetAngleText(Value);
  if (Index == 1) Picture.EstNegatif = Value == QStringLiteral("1");
  if (Index == 2) Picture.SetFlipsText(Value);
}

void TLQForm::FormShow() {
  TOverlayForm::FormShow();
  const TLayerState S = CurrentLayerState();
  // Not on the background of an image with layers; and only where it can
  // be undone: a layer's own mask, or the key colour of a lone background.
  const bool Offered = S.Image && !(S.Background && S.LayerCount > 1) && (S.HasAlpha || S.Background);
  LstFormat->IndexToItem(meTransparent)->setEnabled(Offered);
  if (TFilterHost* Host = FilterHost(); Host && Host->UneImage())
    if (const TBitmap* Fond = LeFond(Host->SelMasks())) {
      // Recorded at each show; the colour counts only in fixed mode, and clDefault stands for any
      // other mode when FormHide puts it back.
      FBkgTransparent = Fond->Transparent;
      FBkgTransparentColor = Fond->TransparentMode() == TTransparentMode::tmFixed ? Fond->TransparentColor() : clDefault;
    }
}

void TLQForm::FormHide() {
  // A preview of "Transparence" marked the background: any close but Ok
  // takes the mark back with the pixels.
  if (!DialogOk)
    if (TFilterHost* Host = FilterHost(); Host && Host->UneImage())
      if (TBitmap* Fond = LeFond(Host->SelMasks())) {
        Fond->Transparent = FBkgTransparent;
        Fond->SetTransparentColor(FBkgTransparentColor);
      }
  TOverlayForm::FormHide();
}

void TLQForm::FallBackMode() {
  const int Mode = LstFormat->ItemIndex();
  const QAction* Item = LstFormat->IndexToItem(Mode);
  // Mode 3 without a file, an index that has no item, or an item FormShow disabled all fall back
  // to colour, so a restored setting never asks for something the image cannot take.
  if ((Mode == mePattern && EdiMotif->Text().isEmpty()) || !Item || !Item->isEnabled())
    LstFormat->SetItemIndex(meColor);
}

void TLQForm::MajMode() {
  const int Mode = LstFormat->ItemIndex();
  // KeyMode is transparency on a layer without a mask, the key-colour case of a lone background,
  // where duotone and opacity do not apply.
  const bool KeyMode = Mode == meTransparent && !CurrentLayerState().HasAlpha;
  for (QWidget* W : {static_cast<QWidget*>(CBBichromie), static_cast<QWidget*>(SEOpacite),
                     static_cast<QWidget*>(LblOpacite)})
    W->setEnabled(!KeyMode);
  LblCouleur->setEnabled(Mode == meColor);
  ColorEdit->setEnabled(Mode == meColor);
  LblMotif->setVisible(Mode == mePattern);
  // Outside pattern mode the pattern label and row are hidden rather than disabled; the row is
  // EdiMotif's parent widget built in the constructor.
  EdiMotif->parentWidget()->setVisible(Mode == mePattern);
}

void TLQForm::UpdateControls() {
  // std::exchange keeps the outer value, so a nested call does not end an enclosing update early;
  // the fallback and the mode layout trigger no preview, while the base update runs with the
  // caller's value.
  const bool WasUpdating = std::exchange(Updating, true);
  FallBackMode();
  MajMode();
  Updating = WasUpdating;
  TOverlayForm::UpdateControls();
}

void TLQForm::OptionChanged() {
  // While controls are being set from stored values, no change reaches the previewer.
  if (!Updating) Previewer->OptionChanged();
}

void TLQForm::LstFormatChanged() {
  if (Updating) return;
  // Choosing the pattern mode with no file opens the chooser at once; on cancel the list goes back
  // to colour under Updating, so any change event this raises returns early and nothing is
  // previewed.
  if (LstFormat->ItemIndex() == mePattern && EdiMotif->Text().isEmpty()) {
    TFilterHost* Host = FilterHost();
    const QString File = Host ? Host->SelectPatternFile() : QString();
    if (File.isEmpty()) {
      const bool WasUpdating = std::exchange(Updating, true);
      LstFormat->SetItemIndex(meColor);
      MajMode();
      Updating = WasUpdating;
      return;
    }
    EdiMotif->SetText(File);
  }
  MajMode();
  OptionChanged();
}

void TLQForm::SBMotifClick() {
  TFilterHost* Host = FilterHost();
  // Without a host, or when the chooser is cancelled, the pattern field keeps its file and nothing
  // is previewed.
  const QString File = Host ? Host->SelectPatternFile() : QString();
  if (File.isEmpty()) return;
  EdiMotif->SetText(File);
  OptionChanged();
}

void TLQForm::ApplyOverlay(const TRect& R) {
  TFilterHost& Host = *FilterHost();
  TSelMaskHost& Masks = Host.SelMasks();
  TBitmap* Fond = LeFond(Masks);
  // With no background bitmap nothing is applied and SelRect keeps the previous rectangle.
  if (!Fond) return;
  SelRect = R;
  const TMaskOverlaySettings S = Settings();
  TBitmap PatternBmp, PatternMask;
  // A pattern that does not load leaves the layer as it is.
  if (S.Mode == mePattern && !EdiMotif->Text().isEmpty()) Masks.LoadPattern(EdiMotif->Text(), PatternBmp, PatternMask);
  // The target gives the current layer's bitmap and mask, the copy BmpUndo holds, and the
  // background, whose transparency the transparency mode may mark.
  TMaskOverlayTarget Target{Host.LeBitmap(), Host.LeMasque(), Host.BmpUndo(), *Fond};
  // The picture's grey bitmap is the mask; the pattern bitmaps stay empty outside pattern mode or
  // when loading fails.
  ApplyMaskOverlay(Mask, S, Target, R, PatternBmp, PatternMask);
}
