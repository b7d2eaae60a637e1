// Tools > "Gif animé...": the command that needs several layers, and the main
// window's side of the animated GIF dialog (TGifAnimHost).
#include "app/ui/MainForm.h"

#include "extensions/ui/GifAnim.h"
#include "i18n/LibLang.h"
#include "raster/FoncUtils.h"
#include "ui/MsgDlg.h"

#include <QAction>
#include <QPointer>

namespace {

// Forwards the GIF dialog's queries to the main window. The QObject parent is the main window, so
// Qt deletes this host with it.
class TMainGifAnimHost final : public QObject, public TGifAnimHost {
public:
  explicit TMainGifAnimHost(TMainForm& Form) : QObject(&Form), F(Form) {}
  TMyImageLayered* ActiveImage() override { return F.UneImage() ? &F.Image() : nullptr; }
  LayerNavigator* LayerNav() override { return F.UneImage() ? F.LayerNav() : nullptr; }
  QString ActiveFileName() const override { return F.NomFichier(); }
  QString SaveFolder() const override { return F.Settings().EnregistrerDir; }
  QString TitreMenu(const QString& ItemName) const override { return F.TitreMenu(ItemName); }
  void DebutAction(const QString& Msg, bool ChangerCurseur) override { F.DebutAction(Msg, ChangerCurseur); }
  void FinAction() override { F.FinAction(); }
  // Hands the file name to ShellOpen with an empty second argument and returns its result.
  bool OpenPage(const QString& FileName) override { return ShellOpen(FileName, QString()); }

  // Made on first use and kept while the main window lives.
  TGifAnimForm* Form() {
    if (!FForm) {
      FForm = new TGifAnimForm(*this, &F);
      // Without the Window flag, a form parented to the main window would appear inside it rather
      // than as its own window.
      if (!FForm->isWindow()) FForm->setWindowFlag(Qt::Window);
    }
    return FForm;
  }

private:
  TMainForm& F;
  // QPointer clears itself if the form is destroyed, so Form() then builds a new one.
  QPointer<TGifAnimForm> FForm;
};

} // namespace

bool TMainForm::CheckSeveralLayers() {
  // Succeeds only with an open image of at least two layers; a one-layer image gets the warning
  // and false.
  if (UneImage() && Image().Layers().Count() > 1) return true;
  ShowMsgDlg(Tr(TrId::GetTrDlgLayer4), mdkWarning, TMsgDlgButtons{mdbOk});
  return false;
}

void TMainForm::ConnectGifAnimCommands() {
  // One host per call, owned by the main window. The lambda keeps a raw pointer to it, which is
  // valid while the window lives.
  auto* Host = new TMainGifAnimHost(*this);
  Connect("MenuGifAnim", [this, Host] {
    // The short-circuit checks ActionPossible first, so the layer warning appears only when the
    // command could otherwise run.
    if (!ActionPossible(CommandSender(MenuItem(QStringLiteral("MenuGifAnim")))) || !CheckSeveralLayers()) return;
    MasquerSelection();
    // Non-modal show; each later click re-shows the same form.
    Host->Form()->show();
  });
}
