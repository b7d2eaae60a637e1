// File > Print: the active image's visible layers merged into its display
// bitmap, laid out in the print dialog, then sent to the printer while a
// wait box offers to cancel; without a printer, to a PDF file the user names
// (extensions/ui/PrintDestination.h). The printer object lives as long as
// the main window, so its set-up (printer, paper, margins) carries over from
// one print to the next.
#include "app/ui/MainForm.h"

#include "document/MyImageLayered.h"
#include "extensions/ui/Impr.h"
#include "extensions/ui/PrintDestination.h"
#include "files/ui/Annuler.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "platform/Beep.h"
#include "ui/MsgDlg.h"

#include <QAction>
#include <QPointer>

void TMainForm::ConnectPrintCommands() {
  auto* Destination = new TPrintDestination;
  connect(this, &QObject::destroyed, [Destination] { delete Destination; });
  Connect("MenuFichierImprimer", [this, Destination] {
    if (!ActionPossible(CommandSender(MenuItem("MenuFichierImprimer")))) return;
    // The toolbar's button runs this also where the menu item is disabled.
    if (!PrintPossible()) {
      Beep();
      return;
    }
    MasquerSelection();
    static QPointer<TImprForm> Form;
    if (!Form) Form = new TImprForm(Destination->Printer(), Settings().UniteDefautPrn, this);
    TMyImageLayered& Img = Image();
    Img.MergeLayersForPreview(false);
    Form->SetImage(&Img.Bitmap(), NomFichier(), Img.ResolutionX);
    if (!ShowModalForm(Form)) return;
    // A cancelled choice of the file prints nothing, silently.
    if (!Destination->Choose(NomFichier(), Settings().EnregistrerDir, TitreMenu(QStringLiteral("MenuFichierImprimer"))))
      return;
    static QPointer<TAnnulerForm> Box;
    if (!Box) Box = new TAnnulerForm(this);
    {
      const TActionBracket Busy(*this);
      Box->Init(*Form);
      Form->EnvoyerData([] { return Box->Flag() == 0; });
      Box->VerifierImpression();
    }
    // A print that could not begin, or not end whole: said, with why.
    if (const std::optional<QString>& Why = Form->Failure())
      ShowMsgDlg(WithReason(Format(Tr(TrId::GetTrDlgPrintFailed), {Destination->Name()}), *Why), mdkError, {mdbOk});
  });
}
