/*
 * Inserts a background filled with one colour, white at first, at the size of the current
 * background and in 24-bit pixels. In pipette mode ChangerCouleur puts a picked colour into the
 * field. Ok closes the dialog before InsertBackground runs on the active image host inside an
 * action bracket, and then the host's menus and information display are refreshed.
 */
#include "dialogs/ui/NewBkg.h"

#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/ImageResize.h"
#include "platform/ActionBracket.h"
#include "ui/ColorEdit.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

TNewBkgForm::TNewBkgForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("NewBkgForm"));
  setWindowTitle(DialogTitle("MenuCalqueFond", QStringLiteral("Insérer un nouveau fond")));
  DialogMode = TMainDialogMode::dmPipette;
  auto* Main = new QVBoxLayout(this);
  auto* Form = new QFormLayout;
  ColorEdit = new TColorEdit(this);
  ColorEdit->setObjectName(QStringLiteral("ColorEdit"));
  ColorEdit->SetColor(clWhite);
  Form->addRow(TrLabel(TrId::GetTrLblColor, QStringLiteral("Couleur :")), ColorEdit);
  Main->addLayout(Form);
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

void TNewBkgForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

void TNewBkgForm::BOkClick() {
  CloseOk();
  InsertBackground();
}

void TNewBkgForm::InsertBackground() {
  TImageDialogHost* Host = ActiveImageDialogHost();
  // With no active image host, Ok only closes the dialog and nothing is inserted.
  if (!Host) return;
  TActionBracket Action(*Host);
  Host->InsertBackgroundStep(TBitmap(Host->LeFond().Width(), Host->LeFond().Height(), pf24bit, ColorEdit->Color()),
                             false);
  Host->MajMenus();
  Host->AfficherInfos();
}
