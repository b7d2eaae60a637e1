// The histogram and the colour dialogs: Adjust > Histogram, which opens only
// on a work rectangle of more than 100 pixels, and the colour dialogs of the
// Adjust, Filter and Image menus, each after the undo record it previews on.
#include "app/ui/MainForm.h"
#include "raster/FoncUtils.h"

#include "app/ui/FilterDialogOpener.h"
#include "document/Calque.h"
#include "document/SelMask.h"
#include "document/ui/ImgForm.h"
#include "document/ui/LayerNavigator.h"
#include "filters/ui/ChgCouleur2Form.h"
#include "filters/ui/ColorDialogHost.h"
#include "filters/ui/HistogForm.h"
#include "filters/ui/IndexForm.h"
#include "filters/ui/TransparencyForms.h"
#include "filters/ui/VarianteForm.h"
#include "i18n/LibLang.h"
#include "ui/DialogOpening.h"
#include "ui/DlgEx.h"
#include "ui/MsgDlg.h"

#include <QAction>
#include <QPointer>

namespace {

// Makes the main window the colour dialogs' host and wires the histogram, indexed colour, second
// colour replacement, transparent colour, variant and transparency mask commands.
// TMainColorDialogHost passes calls on to TMainForm and stays registered while it lives. Each
// command keeps its dialog in a function-static QPointer. CreateFormIfNeeded builds the dialog on
// first use, and Qt nulls the pointer if the dialog is deleted. Most commands check ActionPossible
// and an open image, then call PreparerUndo before the dialog shows, so it previews on that undo
// record.
class TMainColorDialogHost final : public QObject, public TColorDialogHost {
public:
  // Its parent is the form, so it is deleted with the main window. Construction registers it for
  // ColorDialogHost().
  explicit TMainColorDialogHost(TMainForm& Form) : QObject(&Form), F(Form) { SetColorDialogHost(this); }
  ~TMainColorDialogHost() override {
    if (ColorDialogHost() == this) SetColorDialogHost(nullptr);
  }
  TBitmap& LeFond() override { return F.LeFond(); }
  int NbCouleurs() const override { return F.NbCouleurs(); }
  void SetNbCouleurs(int Value) override { F.SetNbCouleurs(Value); }
  void MajMenus() override { F.MajMenus(); }
  void AfficherInfos() override { F.AfficherInfos(); }
  bool HasAlpha() const override { return F.HasAlpha(); }
  std::unique_ptr<TBitmap> SelectionMask() override {
    // Gives a mask only when an image is open and its selection exists and is visible. Otherwise
    // it returns null.
    const bool Shown = F.UneImage() && F.Sel() && F.Sel()->Visible();
    return Shown ? SelectionMaskOfLayer(F.SelMaskHost(), true, true) : nullptr;
  }

private:
  TMainForm& F;
};

} // namespace

void TMainForm::ConnectColorCommands() {
  new TMainColorDialogHost(*this);
  Connect("MenuReglageHistog", [this] {
    static QPointer<THistogForm> Form;
    QAction* Item = MenuItem(QStringLiteral("MenuReglageHistog"));
    if (!ActionPossible(CommandSender(Item)) || !UneImage()) return;
    THistogForm* Dialog = CreateFormIfNeeded(Form, this);
    // When InitImage fails, the dialog stays hidden and no undo record is made.
    if (!Dialog->InitImage()) return;
    PreparerUndo(miFiltre, CleanMenuCaption(Item->text()));
    Dialog->show();
  });
  Connect("MenuModeIndex", [this] {
    static QPointer<TIndexForm> Form;
    QAction* Item = MenuItem(QStringLiteral("MenuModeIndex"));
    if (!ActionPossible(CommandSender(Item)) || !CheckSingleLayer()) return;
    const bool Transparent = LeFond().Transparent;
    // On a transparent background, any answer but Yes cancels before the undo record is taken.
    if (Transparent && ShowMsgDlg(Tr(TrId::GetTrDlgMain13), mdkConfirmation, TMsgDlgButtons{mdbYes, mdbNo}) != mrYes)
      return;
    // Taken before Transparent is cleared below, so the record holds the background as it was.
    PreparerUndo(miBkgAll, CleanMenuCaption(Item->text()));
    TIndexForm* Dialog = CreateFormIfNeeded(Form, this);
    if (Transparent) {
      LeFond().Transparent = false;
      RefreshBitmap();
      UpdateActiveImage();
    }
    Dialog->show();
  });
  WireFilterDialog("MenuReglageRemplacer2", OpenFilterDialog<TChgCouleur2Form>);
  Connect("MenuImageCouleurTrans", [this] {
    static QPointer<TCouleurTransForm> Form;
    QAction* Item = MenuItem(QStringLiteral("MenuImageCouleurTrans"));
    QObject* Sender = CommandSender(Item);
    if (!ActionPossible(Sender) || !UneImage()) return;
    const TLayerBeforeStep Kept(*this);
    // When the command comes from its own item, the background (layer 0) is selected first. From
    // another sender, the current layer stays.
    if (Sender == Item) SelectLayer(*EnfantActif()->LayerNav, 0);
    // A layer, or a background with an alpha mask, takes the layer command.
    if (Image().CurrentLayer() != &Image().Layers()[0] || !Image().Layers()[0].Mask().Empty()) {
      // The layer command is triggered only when enabled. Either way, this command stops here.
      if (QAction* LayerItem = MenuItem(QStringLiteral("MenuCalqueCouleurTrans")); LayerItem->isEnabled())
        LayerItem->trigger();
      return;
    }
    PreparerUndo(miBkgAll, CleanMenuCaption(Item->text()));
    ShowOpening(*CreateFormIfNeeded(Form, this));
  });
  Connect("MenuFiltreVariante", [this] {
    static QPointer<TVarianteForm> Form;
    // No undo record is prepared for this dialog.
    if (!ActionPossible(CommandSender(MenuItem(QStringLiteral("MenuFiltreVariante")))) || !UneImage()) return;
    CreateFormIfNeeded(Form, this)->show();
  });
  Connect("MenuImageMaskTransp", [this] {
    static QPointer<TMaskCoulForm> Form;
    QAction* Item = MenuItem(QStringLiteral("MenuImageMaskTransp"));
    if (!UneImage() || !CheckSingleLayer()) return;
    PreparerUndo(miBkgAll, CleanMenuCaption(Item->text()));
    CreateFormIfNeeded(Form, this)->show();
  });
}
