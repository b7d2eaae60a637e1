// The main window's side of the image dialogs: the services they reach
// through TImageDialogHost, File > New, and the Image items that open the
// size, canvas, fit, rotation and offset dialogs.
#include "app/ui/MainForm.h"

#include "dialogs/ui/Adapt.h"
#include "dialogs/ui/Decaler.h"
#include "dialogs/ui/ImageDialogHost.h"
#include "dialogs/ui/New.h"
#include "dialogs/ui/Rec.h"
#include "dialogs/ui/Redim.h"
#include "dialogs/ui/Rot.h"
#include "files/ui/BmpOE2.h"
#include "raster/FoncUtils.h"
#include "ui/DlgEx.h"

#include <QAction>
#include <QPointer>

// PreparerUndo below passes Kind straight into TModifInfo. The build stops if the dialogs' undo
// kinds and the main window's values ever differ.
static_assert(UndoKindBkgNone == miBkgNone && UndoKindBkgAll == miBkgAll,
              "the image dialogs' undo kinds are the main window's");

namespace {

// Forwards every image dialog service to the main window. The constructor registers this object as
// the global host. The destructor clears the registration only if it still points here, so a newer
// host stays registered.
class TMainImageDialogHost final : public QObject, public TImageDialogHost {
public:
  explicit TMainImageDialogHost(TMainForm& Form) : QObject(&Form), F(Form) { SetImageDialogHost(this); }
  ~TMainImageDialogHost() override {
    if (ImageDialogHost() == this) SetImageDialogHost(nullptr);
  }
  bool UneImage() const override { return F.UneImage(); }
  TMyImageLayered& Image() override { return F.Image(); }
  LayerNavigator& LayerNav() override { return *F.LayerNav(); }
  TBitmap& LeFond() override { return F.LeFond(); }
  TBitmap& LeBitmap() override { return F.LeBitmap(); }
  TBitmap& LeMasque() override { return F.LeMasque(); }
  TBitmap& BmpUndo() override { return F.BmpUndo; }
  bool ModeRGBA(bool CheckBkgVisible) const override { return F.ModeRGBA(CheckBkgVisible); }
  bool Mode16M() const override { return F.Mode16M(); }
  int NbCouleurs() const override { return F.NbCouleurs(); }
  void PreparerUndo(int Kind, const QString& Titre) override { F.PreparerUndo(TModifInfo(Kind), Titre); }
  // Returns nullptr with no image open, rather than reaching for an undo list that does not exist.
  TUndoItem* CurrentUndo() override { return F.UneImage() ? F.ListeUndo().CurrentUndo() : nullptr; }
  void InsertBackgroundStep(const TBitmap& Plain, bool Transparent) override {
    F.InsertBackgroundStep(Plain, Transparent);
  }
  void AnnulerFiltre(bool Restaure) override { F.AnnulerFiltre(Restaure); }
  void RestaureBitmap() override { F.RestaureBitmap(); }
  void DebutAction(const QString& Msg, bool ChangerCurseur) override { F.DebutAction(Msg, ChangerCurseur); }
  void FinAction() override { F.FinAction(); }
  void RefreshBitmap() override { F.RefreshBitmap(); }
  void LayerChanged() override { F.LayerChanged(); }
  void TailleChangee() override { F.TailleChangee(); }
  TMyImageLayered* NouvelleImage(TMyImageLayered& Document) override {
    // Opens the document in a new child window marked srcNew. Returns the image inside that
    // window's view, or nullptr when no window was made.
    TNewImgForm* W = F.NouvelleImage(&Document, nullptr, QString(), srcNew, 16777216);
    return W ? &W->Image->Image() : nullptr;
  }
  void MajMenus() override { F.MajMenus(); }
  void AfficherInfos() override { F.AfficherInfos(); }
  QString TitreMenu(const QString& ItemName) const override { return F.TitreMenu(ItemName); }
  int UniteDefaut() const override { return F.Settings().UniteDefaut; }
  int UniteDefautPrn() const override { return F.Settings().UniteDefautPrn; }
  QString SelectPatternFile() override { return OpenImageDialog(F.DataFolders().MotifDir); }
  QString PatternDir() const override { return F.DataFolders().MotifDir; }
  void PreparerPopupMenu(QMenu* Menu) override { F.PreparerPopupMenu(Menu); }

private:
  TMainForm& F;
};

// The dialog made on first use and kept while the main window lives.
template <class TForm> TForm* ImageDialog(TMainForm& F) {
  // The static belongs to each template instantiation, so every item sharing a form type shares
  // one dialog. For example, MenuImageRedim and PopImgRedim both show the same TRedimForm.
  static QPointer<TForm> Form;
  return CreateFormIfNeeded(Form, &F);
}

// An Image item's command: possible on the active image, the selection
// hidden, the dialog shown; the offset dialog previews on the undo record
// prepared before it shows, the others run CheckUpdateImages first.
template <class TForm> void ConnectImageDialog(TMainForm& F, QAction* Item, bool PrepareUndo) {
  // Using &F as the connection context drops the connection when the main window is destroyed,
  // before the captured reference could dangle.
  QObject::connect(Item, &QAction::triggered, &F, [&F, Item, PrepareUndo] {
    if (!F.ActionPossible(F.CommandSender(Item)) || !F.UneImage()) return;
    F.MasquerSelection();
    // For the offset dialog, the undo record is titled with the item's cleaned caption and is
    // prepared before the dialog shows, so its preview has a record to work on.
    if (PrepareUndo)
      F.PreparerUndo(miBkgAll, CleanMenuCaption(Item->text()));
    else
      F.CheckUpdateImages();
    ImageDialog<TForm>(F)->show();
  });
  // The item is enabled, and the "Built" property marks that its command is now connected.
  Item->setEnabled(true);
  Item->setProperty("Built", true);
}

} // namespace

// Unlike the Image items, File > New does not need an open image. It still shares the per-type
// dialog cache.
void TMainForm::MenuFichierNouveauClick() {
  if (!ActionPossible(CommandSender(MenuItem("MenuFichierNouveau")))) return;
  MasquerSelection();
  CheckUpdateImages();
  ImageDialog<TNewForm>(*this)->show();
}

void TMainForm::ConnectImageCommands() {
  // The object is not stored: its parent keeps it alive, and its constructor registers it as the
  // host.
  new TMainImageDialogHost(*this);
  ConnectImageDialog<TRedimForm>(*this, MenuItem("MenuImageRedim"), false);
  ConnectImageDialog<TRedimForm>(*this, MenuItem("PopImgRedim"), false);
  ConnectImageDialog<TRecadrerForm>(*this, MenuItem("MenuImageZone"), false);
  ConnectImageDialog<TRecadrerForm>(*this, MenuItem("PopImgZone"), false);
  ConnectImageDialog<TAdapterForm>(*this, MenuItem("MenuImageAdapter"), false);
  ConnectImageDialog<TAdapterForm>(*this, MenuItem("PopImgAdapter"), false);
  ConnectImageDialog<TRotForm>(*this, MenuItem("MenuImageRotLibre"), false);
  // Only the offset dialog passes true, so it is the only one that prepares an undo record before
  // showing.
  ConnectImageDialog<TDecalerForm>(*this, MenuItem("MenuImageDecaler"), true);
}
