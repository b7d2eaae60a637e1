/*
 * Implements the shared outline-and-fill dialog, which draws its preview directly into the current
 * layer. Two flags drive it: Changed records options edited since the last drawing, and Preview
 * records that the layer currently holds a preview. Draw restores the record's pixels, then calls
 * BeforeDraw, DrawFill and DrawStroke of the descendant, and then blends toward the undo record
 * when the opacity is below 100. Ok draws once more if needed and marks the image modified. Hiding
 * without Ok hands Preview to AnnulerFiltre, which undoes it.
 */
#include "dialogs/ui/StrokeFillForm.h"

#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/SizeFields.h"
#include "document/Pattern.h"
#include "document/SelMask.h"
#include "document/Undo.h"
#include "filters/FilterHost.h"
#include "i18n/Format.h"
#include "platform/ActionBracket.h"
#include "ui/ColorEdit.h"
#include "ui/CompUtils.h"
#include "ui/GlyphButtons.h"
#include "ui/MsgDlg.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString OpacityText(int Value) {
  return Format(TrText(TrId::GetTrFmtOpacity, QStringLiteral("Opacité : %d%%")), {Value});
}

// A group box titled " text ", its rows in a grid.
QGridLayout* AddGroup(QWidget* Form, QVBoxLayout* Main, TrId Id, const QString& French) {
  auto* Group = new QGroupBox(QStringLiteral(" ") + TrText(Id, French) + QStringLiteral(" "), Form);
  auto* Rows = new QGridLayout(Group);
  Main->addWidget(Group);
  return Rows;
}

QToolButton* NewColorToggle(QWidget* Form, const char* Name, QButtonGroup* Group) {
  auto* B = new QToolButton(Form);
  B->setObjectName(QString::fromLatin1(Name));
  B->setCheckable(true);
  Group->addButton(B);
  SetupColorButton(B, nullptr);
  return B;
}

} // namespace

TFilterHost* TStrokeFillForm::Host() {
  TFilterHost* H = FilterHost();
  // Without an open image the host counts as absent, so every caller treats that case like having
  // no main window.
  return H && H->UneImage() ? H : nullptr;
}

TStrokeFillForm::TStrokeFillForm(QWidget* Parent) : TPipetteForm(Parent) {
  IniOptions = ioPosition | ioValue | ioNoEvent;
  DialogMode = TMainDialogMode::dmPipette;
  auto* Main = new QVBoxLayout(this);
  LblOpacite = new QLabel(OpacityText(100), this);
  TBOpacite = new TTrackBar(this);
  TBOpacite->setObjectName(QStringLiteral("TBOpacite"));
  // The opacity never goes below 10, so the drawing can never become fully invisible.
  TBOpacite->setRange(10, 100);
  TBOpacite->setPageStep(5);
  TBOpacite->SetPosition(100);
  PrepareTrackBar(TBOpacite);
  Main->addWidget(LblOpacite);
  Main->addWidget(TBOpacite);

  // QButtonGroup is exclusive by default, so at most one of SB1 and SB2 is down; ChangerCouleur
  // relies on this.
  auto* Toggles = new QButtonGroup(this);
  StrokeRows = AddGroup(this, Main, TrId::GetTrLblStrkeOptions, QStringLiteral("Options du contour"));
  CBContour = new QCheckBox(TrText(TrId::GetTrLblStroke, QStringLiteral("Contour")), this);
  CBContour->setObjectName(QStringLiteral("CBContour"));
  CBContour->setChecked(true);
  LblCouleur1 = new QLabel(TrLabel(TrId::GetTrLblColor, QStringLiteral("Couleur :")), this);
  ColorEdit1 = new TColorEdit(this);
  ColorEdit1->setObjectName(QStringLiteral("ColorEdit1"));
  ColorEdit1->SetColor(clBlack);
  SB1 = NewColorToggle(this, "SB1", Toggles);
  LblLargeur = new QLabel(TrLabel(TrId::GetTrLblWidth, QStringLiteral("Largeur :")), this);
  SELargeur = NewSpinEdit2(this, "SELargeur", 1, 50, 1, 2);
  StrokeRows->addWidget(CBContour, 0, 0, 1, 3);
  StrokeRows->addWidget(LblCouleur1, 1, 0);
  StrokeRows->addWidget(ColorEdit1, 1, 1);
  StrokeRows->addWidget(SB1, 1, 2);
  StrokeRows->addWidget(LblLargeur, 2, 0);
  StrokeRows->addWidget(SELargeur, 2, 1);

  FillRows = AddGroup(this, Main, TrId::GetTrLblFillOptions, QStringLiteral("Options de remplissage"));
  CBRempl = new QCheckBox(TrText(TrId::GetTrLblFill, QStringLiteral("Remplir")), this);
  CBRempl->setObjectName(QStringLiteral("CBRempl"));
  LblCouleur2 = new QLabel(TrLabel(TrId::GetTrLblColor, QStringLiteral("Couleur :")), this);
  ColorEdit2 = new TColorEdit(this);
  ColorEdit2->setObjectName(QStringLiteral("ColorEdit2"));
  ColorEdit2->SetColor(clWhite);
  SB2 = NewColorToggle(this, "SB2", Toggles);
  LblStyle = new QLabel(TrLabel(TrId::GetTrLblStyle, QStringLiteral("Style :")), this);
  CmbBrush = new QComboBox(this);
  CmbBrush->setObjectName(QStringLiteral("CmbBrush"));
  InitBrushStyleCombo(CmbBrush);
  Motif = std::make_unique<TPatternChoice>(
      this, TrText(TrId::GetTrLblFillPattern, QStringLiteral("Motif de remplissage :")));
  // This calls the static Host rather than capturing one, so the host is looked up again on each
  // click.
  Motif->Select = [] {
    TFilterHost* H = Host();
    return H ? H->SelectPatternFile() : QString();
  };
  FillRows->addWidget(CBRempl, 0, 0, 1, 3);
  FillRows->addWidget(LblCouleur2, 1, 0);
  FillRows->addWidget(ColorEdit2, 1, 1);
  FillRows->addWidget(SB2, 1, 2);
  FillRows->addWidget(LblStyle, 2, 0);
  FillRows->addWidget(CmbBrush, 2, 1);
  FillRows->addWidget(Motif->CBMotif, 3, 0, 1, 3);
  FillRows->addWidget(Motif->EdiMotif, 4, 0, 1, 2);
  FillRows->addWidget(Motif->SBMotif, 4, 2);

  CBPreview = new QCheckBox(TrText(TrId::GetTrLblDirectPreview, QStringLiteral("Aperçu direct")), this);
  CBPreview->setObjectName(QStringLiteral("CBPreview"));
  Main->addWidget(CBPreview);
  BApercu = new QPushButton(TrText(TrId::GetTrBtnPreview, QStringLiteral("Aperçu")), this);
  BApercu->setObjectName(QStringLiteral("BApercu"));
  auto* PreviewRow = new QHBoxLayout;
  PreviewRow->addWidget(BApercu);
  PreviewRow->addStretch(1);
  Main->addLayout(PreviewRow);
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;

  // Every option redraws under live preview; the boxes also re-enable.
  const auto Option = [this](QObject*) { OptionChanged(); };
  SELargeur->OnChange = Option;
  ColorEdit1->OnChange = Option;
  ColorEdit2->OnChange = Option;
  Motif->EdiMotif->OnChange = Option;
  connect(CmbBrush, &QComboBox::currentIndexChanged, this, [this] { OptionChanged(); });
  for (QCheckBox* Box : {CBContour, CBRempl})
    connect(Box, &QCheckBox::clicked, this, [this] {
      Enabling();
      OptionChanged();
    });
  connect(Motif->CBMotif, &QCheckBox::clicked, this, [this] {
    Enabling();
    OptionChanged();
  });
  // Only the label and the Changed flag follow the slider here; the redraw waits for OnKeyUp, so
  // stepping through values does not redraw at every step. Updating keeps changes made by code
  // while loading from counting as edits.
  connect(TBOpacite, &QSlider::valueChanged, this, [this](int Value) {
    LblOpacite->setText(OpacityText(Value));
    if (!Updating) Changed = true;
  });
  TBOpacite->OnKeyUp = [this](TTrackBar*, int, Qt::KeyboardModifiers) {
    if (CBPreview->isChecked() && Changed) Draw();
  };
  connect(CBPreview, &QCheckBox::clicked, this, [this] { PreviewClick(); });
  connect(BApercu, &QPushButton::clicked, this, [this] { Draw(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

TStrokeFillForm::~TStrokeFillForm() = default;

bool TStrokeFillForm::Mode16M() const {
  TFilterHost* H = Host();
  return H && H->SelMasks().Mode16M();
}

bool TStrokeFillForm::FillWanted() const { return CBRempl->isChecked(); }

void TStrokeFillForm::ChangerCouleur(TColor Couleur) {
  // The colour goes only to an enabled toggle that is down; if neither qualifies, the pipette's
  // colour is ignored.
  if (SB1->isEnabled() && SB1->isChecked())
    ColorEdit1->SetColor(Couleur);
  else if (SB2->isEnabled() && SB2->isChecked())
    ColorEdit2->SetColor(Couleur);
}

void TStrokeFillForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // A pattern file is remembered only while it exists.
  if (auto* Edit = qobject_cast<TSpecialEdit*>(Control)) Accept = QFileInfo(Edit->Text()).isFile();
}

void TStrokeFillForm::OptionChanged() {
  // Settings loaded by code must not trigger a preview drawing.
  if (Updating) return;
  Changed = true;
  if (CBPreview->isChecked()) Draw();
}

void TStrokeFillForm::PreviewClick() {
  // Live preview makes the Aperçu button redundant, so it is disabled while the box is ticked.
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked()) {
    if (Changed) Draw();
    return;
  }
  // Turning live preview off takes the preview out of the layer. Changed is then set so the next
  // Aperçu or Ok draws again.
  if (!Preview) return;
  if (TFilterHost* H = Host()) {
    H->RestaureBitmap();
    H->RefreshBitmap();
  }
  Preview = false;
  Changed = true;
}

void TStrokeFillForm::Enabling() {
  const bool M = Mode16M();
  const bool Contour = CBContour->isChecked();
  LblLargeur->setEnabled(Contour);
  SELargeur->setEnabled(Contour);
  EnableStroke(Contour);
  // A descendant whose outline uses a pattern disables the outline colour.
  const bool Colour1 = Contour && !StrokePatternWanted();
  for (QWidget* W : std::initializer_list<QWidget*>{LblCouleur1, ColorEdit1, SB1}) W->setEnabled(Colour1);
  const bool Fill = CBRempl->isEnabled() && CBRempl->isChecked();
  // A fill pattern is offered only on images with more than 256 colours.
  Motif->CBMotif->setEnabled(Fill && M);
  Motif->UpdateEnabled();
  // A ticked, enabled pattern replaces both the fill colour and the brush style.
  const bool Colour2 = Fill && !(Motif->CBMotif->isEnabled() && Motif->CBMotif->isChecked());
  for (QWidget* W : std::initializer_list<QWidget*>{LblCouleur2, ColorEdit2, SB2, LblStyle, CmbBrush})
    W->setEnabled(Colour2);
  // On a paletted image the colours come from the image only.
  ColorEdit1->SetReadOnly(!M);
  ColorEdit2->SetReadOnly(!M);
  // This keeps an enabled toggle down, so the pipette targets a colour that can still change; SB1
  // wins when both are enabled.
  if (SB1->isEnabled())
    SB1->setChecked(true);
  else if (SB2->isEnabled())
    SB2->setChecked(true);
}

void TStrokeFillForm::FormShow() {
  Preview = false;
  // Changed is set on show so that the first Aperçu or Ok draws even if no option was touched.
  Changed = true;
}

void TStrokeFillForm::UpdateControls() {
  TFilterHost* H = Host();
  // On a paletted image both colours start as the colour of pixel (0, 0), and live preview is
  // switched off.
  if (H && !Mode16M()) {
    const TColor C = H->LeBitmap().PixelColor(0, 0);
    ColorEdit1->SetColor(C);
    ColorEdit2->SetColor(C);
    CBPreview->setChecked(false);
  }
  // A ticked pattern box with no file is unticked before enabling, so Wanted stays consistent.
  if (Motif->EdiMotif->Text().isEmpty()) Motif->CBMotif->setChecked(false);
  Enabling();
  BApercu->setEnabled(!CBPreview->isChecked());
  if (CBPreview->isChecked()) {
    Draw();
    UpdateActiveImage();
  }
}

void TStrokeFillForm::FillRectangle(const TRect& R) {
  // This requires a host; descendants call it only from the drawing steps, which run after Draw
  // has checked for one.
  TFilterHost& H = *Host();
  // The mask is painted only when drawing also goes to alpha and the mask is not empty.
  const bool OnMask = H.DessinerSurAlpha() && !H.LeMasque().Empty();
  if (Motif->Wanted()) {
    const QString File = Motif->EdiMotif->Text();
    if (OnMask)
      FillPatternFileMask(H.SelMasks(), File, H.LeBitmap(), &H.LeMasque(), R);
    else
      FillPatternFile(H.SelMasks(), File, H.LeBitmap(), R);
    // A pattern fill skips the brush entirely.
    return;
  }
  const TBrushStyle Style = ComboBrushStyle(CmbBrush, -1);
  const auto Paint = [&](TBitmap& Bmp, TColor Color) {
    TCanvas& C = Bmp.Canvas();
    C.Brush.Style = Style;
    C.Brush.Color = Color;
    C.FillRect(R);
    // The canvas brush is put back to solid, so later drawing on the same canvas is not left in
    // the chosen style.
    C.Brush.Style = TBrushStyle::bsSolid;
  };
  Paint(H.LeBitmap(), ColorEdit2->Color());
  // The mask receives the same rectangle in black, in the brush style.
  if (OnMask) Paint(H.LeMasque(), clBlack);
}

void TStrokeFillForm::Draw() {
  TFilterHost* H = Host();
  // A preview that is still current is not redrawn.
  if (!H || (Preview && !Changed)) return;
  if (SELargeur->text().isEmpty()) {
    // Under live preview an empty width is skipped silently, so typing in the field does not raise
    // a warning.
    if (!CBPreview->isChecked()) WarnEmptyFields();
    return;
  }
  TActionBracket Busy(*H);
  // The previous preview is removed first, so the drawing is not made over an earlier result.
  if (Preview) H->RestaureBitmap();
  BeforeDraw();
  if (FillWanted()) DrawFill();
  if (CBContour->isChecked()) DrawStroke();
  // The layer is blended back toward the undo record's pixels: at 70 % opacity, AlphaBlend
  // receives 30. This happens only when the current undo entry is a bitmap record.
  if (TBOpacite->Position() < 100) {
    TUndoList* List = H->SelMasks().ListeUndo();
    if (auto* Record = List ? dynamic_cast<TUndoBmpItem*>(List->CurrentUndo()) : nullptr)
      Record->AlphaBlend(100 - TBOpacite->Position());
  }
  H->RefreshBitmap();
  Changed = false;
  // The layer now holds an up-to-date preview, so an immediate repeat of Draw returns early.
  Preview = true;
}

void TStrokeFillForm::BOkClick() {
  if (SELargeur->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  // With neither outline nor fill, the dialog closes as if cancelled, so FormHide restores the
  // layer.
  if (!CBContour->isChecked() && !FillWanted()) {
    close();
    return;
  }
  CloseOk();
  // The final drawing is skipped when the preview already shows the current options.
  if (Changed) Draw();
  if (TFilterHost* H = Host()) H->MarkModified();
  Accepted();
}

void TStrokeFillForm::FormHide() {
  // After Ok the result stays; otherwise the host undoes the filter and is told whether a preview
  // is in the layer.
  if (DialogOk) return;
  if (TFilterHost* H = Host()) H->AnnulerFiltre(Preview);
  Preview = false;
}
