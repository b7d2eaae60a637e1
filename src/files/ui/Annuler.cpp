/*
 * Shows a small frameless print-progress dialog with a Cancel button. Init ties it to a print job,
 * centres it on its owner, shows it application-modal and pumps events. Cancel or Esc aborts a job
 * that is still printing and sets FFlag to -1. VerifierImpression then ends the job only when
 * nothing cancelled it, hides the dialog and returns whether printing went through.
 */
#include "files/ui/Annuler.h"

#include "i18n/LibLang.h"
#include "platform/EventPump.h"
#include "raster/FoncUtils.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAnnulerForm::TAnnulerForm(QWidget* Parent) : TDialogFormEx(Parent) {
  setObjectName(QStringLiteral("AnnulerForm"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFixedSize(282, 79);
  auto* Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::StyledPanel);
  Panel1->setGeometry(0, 0, 282, 79);
  auto* Layout = new QVBoxLayout(Panel1);
  LabelTitre = new QLabel(QStringLiteral("Patientez, préparation de l'impression..."), Panel1);
  LabelTitre->setObjectName(QStringLiteral("LabelTitre"));
  LabelTitre->setAlignment(Qt::AlignCenter);
  BAnnuler = new QPushButton(QStringLiteral("Annuler"), Panel1);
  BAnnuler->setObjectName(QStringLiteral("BAnnuler"));
  Layout->addWidget(LabelTitre);
  Layout->addWidget(BAnnuler, 0, Qt::AlignHCenter);
  // Without a loaded translation, the French texts set above stay.
  if (TranslationLoaded()) {
    LabelTitre->setText(FormatCaption(Tr(TrId::GetTrPrnSpool), 1));
    BAnnuler->setText(TrText(TrId::GetTrBtnCancel, BAnnuler->text()));
  }
  connect(BAnnuler, &QPushButton::clicked, this, &TAnnulerForm::BAnnulerClick);
}

void TAnnulerForm::Init(TPrintJob& Job) {
  FJob = &Job;
  // Reset so that a form reused for a new job starts uncancelled.
  FFlag = 0;
  if (QWidget* Owner = parentWidget()) move(Owner->geometry().center() - rect().center());
  // Shown without blocking, yet the only window taking input: a command run
  // meanwhile could close the image being sent.
  setWindowModality(Qt::ApplicationModal);
  show();
  // Events are pumped so the form appears before the caller goes on with the print work.
  PumpEvents();
}

// Esc is the Cancel button.
void TAnnulerForm::reject() { BAnnulerClick(); }

void TAnnulerForm::BAnnulerClick() {
  // FFlag is set even when there is no job or it has stopped printing, so VerifierImpression still
  // reports the cancel.
  if (FJob && FJob->Printing()) FJob->AbortJob();
  FFlag = -1;
}

bool TAnnulerForm::VerifierImpression() {
  // A cancelled job is not ended. Clearing FJob keeps a later Cancel click from touching the
  // finished job.
  if (FFlag == 0 && FJob) FJob->EndJob();
  FJob = nullptr;
  hide();
  return FFlag == 0;
}
