/*
 * Builds the outer frame dialog: a width from 1 to 500 pixels, a colour and an optional background
 * pattern. Ok closes the dialog first, then ApplyFrame grows the background by the width on every
 * side. ApplyFrame checks the new size and reads the pattern before it opens the action bracket
 * and the undo step. It then builds the larger canvas, lays the host's undo bitmap into it at (N,
 * N), swaps it in and lets EndOuterCanvas finish with the same offset. Last, it registers itself
 * with DernierFiltre, so a repeat calls ApplyFrame again with the dialog's current values.
 */
#include "dialogs/ui/CadreExt.h"

#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/EditDialogHost.h"
#include "dialogs/ui/ImageResize.h"
#include "dialogs/ui/OuterCanvas.h"
#include "dialogs/ui/SizeFields.h"
#include "platform/ActionBracket.h"
#include "raster/Bitmap24.h"
#include "ui/ColorEdit.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TCadreExtForm::TCadreExtForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("CadreExtForm"));
  setWindowTitle(DialogTitle("MenuImageEncadrerExt", QStringLiteral("Encadrement extérieur")));
  DialogMode = TMainDialogMode::dmPipette;
  auto* Main = new QVBoxLayout(this);
  auto* Form = new QFormLayout;
  SELargeur = NewSpinEdit2(this, "SELargeur", 1, 500, 20, 3);
  Form->addRow(TrLabel(TrId::GetTrLblWidth, QStringLiteral("Largeur :")), SELargeur);
  ColorEdit = new TColorEdit(this);
  ColorEdit->setObjectName(QStringLiteral("ColorEdit"));
  ColorEdit->SetColor(clWhite);
  Form->addRow(TrLabel(TrId::GetTrLblColor, QStringLiteral("Couleur :")), ColorEdit);
  Pattern = std::make_unique<TPatternChoice>(this, TrText(TrId::GetTrLblBkgPattern, QStringLiteral("Motif de fond :")));
  Pattern->EdiMotif->setProperty("Tag", -772);
  auto* PatternRow = new QHBoxLayout;
  PatternRow->addWidget(Pattern->EdiMotif, 1);
  PatternRow->addWidget(Pattern->SBMotif);
  Form->addRow(Pattern->CBMotif, PatternRow);
  Main->addLayout(Form);
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;
  Pattern->Select = [] { return ImageDialogHost() ? ImageDialogHost()->SelectPatternFile() : QString(); };
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

TCadreExtForm::~TCadreExtForm() = default;

void TCadreExtForm::FormShow() {
  const TImageDialogHost* Host = ActiveImageDialogHost();
  // With no active host the colour and the pattern stay editable; only an image that is not in 16M
  // mode locks them.
  const bool FewColours = Host && !Host->Mode16M();
  ColorEdit->SetReadOnly(FewColours);
  Pattern->CBMotif->setEnabled(!FewColours);
}

void TCadreExtForm::UpdateControls() {
  // An image of 256 colours or fewer is framed in the colour of its corner,
  // which its palette holds.
  if (TImageDialogHost* Host = ActiveImageDialogHost(); Host && !Host->Mode16M())
    ColorEdit->SetColor(Host->LeFond().PixelColor(0, 0));
  // An empty pattern name unchecks the pattern box, so UpdateEnabled never leaves a pattern
  // requested without a file.
  if (Pattern->EdiMotif->Text().isEmpty()) Pattern->CBMotif->setChecked(false);
  Pattern->UpdateEnabled();
}

void TCadreExtForm::ChangerCouleur(TColor Couleur) {
  // A colour picked on the image is ignored while the field is read-only, so it cannot replace the
  // corner colour set by UpdateControls.
  if (!ColorEdit->ReadOnly()) ColorEdit->SetColor(Couleur);
}

void TCadreExtForm::MakeFrameCanvas(TBackgroundResult& Canvas, const TPattern32& Motif) {
  TImageDialogHost& Host = *ImageDialogHost();
  const int N = SELargeur->Value();
  MakeOuterCanvas(Host, Canvas, Host.LeFond().Width() + 2 * N, Host.LeFond().Height() + 2 * N, ColorEdit->Color(),
                  Motif, N, N);
}

void TCadreExtForm::ApplyFrame(QObject* Sender) {
  TImageDialogHost* Host = ActiveImageDialogHost();
  TEditDialogHost* Edit = EditDialogHost();
  if (!Host || !Edit) return;
  const int N = SELargeur->Value();
  // Example: width 20 on an 800 x 600 background gives 840 x 640.
  const int W = Host->LeFond().Width() + 2 * N, H = Host->LeFond().Height() + 2 * N;
  TPattern32 Motif;
  // Both checks run before PreparerUndo, so a refused size or an unreadable pattern leaves no undo
  // step behind.
  if (!AcceptImageSize(W, H) || !ReadOuterPattern(*Host, *Pattern, Motif)) return;
  TActionBracket Action(*Host);
  const QString Titre = Host->TitreMenu(QStringLiteral("MenuImageEncadrerExt"));
  Host->PreparerUndo(UndoKindBkgAll, Titre);
  // The product is taken in 64 bits so it cannot overflow int; for 840 x 640 it is 1,612,800
  // bytes.
  NeedingMemory(int64_t(W) * H * 3, [&] {
    TBackgroundResult Canvas(*Host);
    MakeFrameCanvas(Canvas, Motif);
    CopyBitmap24(Host->BmpUndo(), Canvas.Bitmap, N, N);
    Canvas.SwapIn();
  });
  EndOuterCanvas(*Host, N, N);
  Edit->DernierFiltre(Titre, Sender, [this](QObject* S) { ApplyFrame(S); }, 0);
}

void TCadreExtForm::BOkClick() {
  // An empty width is caught here, before the dialog closes and before Value() is read.
  if (SELargeur->text().isEmpty()) {
    WarnEmptyFields();
    return;
  }
  CloseOk();
  ApplyFrame(this);
}
