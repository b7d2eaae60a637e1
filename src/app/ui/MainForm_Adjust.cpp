// The main window's side of the filter dialogs: the services they reach
// through TFilterHost, and the Adjust and Filter items that open them, each
// after preparing the undo record the dialog previews on.
#include "app/StatusProgress.h"
#include "app/ui/MainForm.h"
#include "raster/FoncUtils.h"

#include "app/ui/FilterDialogOpener.h"
#include "filters/FilterHost.h"
#include "filters/ui/ColorForms.h"
#include "filters/ui/LevelsExForm.h"
#include "filters/ui/LevelsForm.h"
#include "filters/ui/ToneForms.h"
#include "filters/ui/WBalanceForm.h"
#include "files/ui/BmpOE2.h"

#include <QAction>

// Makes the main window the filter dialogs' host and ties the Adjust and Filter menu items to
// their dialogs. TMainFilterHost passes each host call on to the TMainForm member of the same
// name. While it lives, it is the host that FilterHost() returns, so dialogs can reach the window
// without holding it. WireFilterDialog looks up a named item and connects it to an opener that
// gets the window, the item and the item whose text gives the title. The static_assert keeps the
// undo kind that dialogs pass through PreparerUndo equal to the window's miFiltre.
static_assert(FilterUndoKind == miFiltre, "the dialogs' undo kind is the main window's miFiltre");

namespace {

class TMainFilterHost final : public QObject, public TFilterHost {
public:
  // Its parent is the form, so Qt deletes it with the main window. Construction registers it as
  // the current host.
  explicit TMainFilterHost(TMainForm& Form) : QObject(&Form), F(Form) { SetFilterHost(this); }
  ~TMainFilterHost() override {
    // Clears the registration only while it still points here, so a host installed later is not
    // unset.
    if (FilterHost() == this) SetFilterHost(nullptr);
  }
  bool UneImage() const override { return F.UneImage(); }
  TBitmap& LeBitmap() override { return F.LeBitmap(); }
  TBitmap& LeMasque() override { return F.LeMasque(); }
  TRect LaSelection() const override { return F.LaSelection(); }
  const TBitmap& BmpUndo() const override { return F.BmpUndo; }
  void DebutAction(const QString& Msg, bool ChangerCurseur) override { F.DebutAction(Msg, ChangerCurseur); }
  void FinAction() override { F.FinAction(); }
  void RestaureBitmap() override { F.RestaureBitmap(); }
  void AppliquerMasqueSel(int Flag) override { F.AppliquerMasqueSel(Flag); }
  void RefreshBitmap() override { F.RefreshBitmap(); }
  void AnnulerFiltre(bool Restaure) override { F.AnnulerFiltre(Restaure); }
  void LayerChanged() override { F.LayerChanged(); }
  // The dialog's int is cast back to TModifInfo. The static_assert above ties the dialogs' filter
  // kind to miFiltre.
  void PreparerUndo(int Info, const QString& Titre) override { F.PreparerUndo(TModifInfo(Info), Titre); }
  void DernierFiltre(const QString& Titre, QObject* Sender, std::function<void(QObject*)> Event, int Flag) override {
    F.DernierFiltre(Titre, Sender, std::move(Event), Flag);
  }
  void ClearLastFilterEvent() override {
    // Hands the stored caption, sender and flag back to DernierFiltre with a null event in place
    // of the callback.
    const TMainForm::TLastFilter Last = F.LastFilter();
    F.DernierFiltre(Last.Caption, Last.Sender, nullptr, Last.Flag);
  }
  void MarkModified() override {
    // Without an image there is no active child to mark, so the call does nothing.
    if (F.UneImage()) F.EnfantActif()->Image->Image().Modified = true;
  }
  QString TitreMenu(const QString& ItemName) const override { return F.TitreMenu(ItemName); }
  bool AutoReset() const override { return F.Settings().AutoReset; }
  QString DataDir() const override { return F.DataFolders().DataDir; }
  QString SelectPatternFile() override { return OpenImageDialog(F.DataFolders().MotifDir); }
  QString OverlayFolder(TOverlayFolder Which) const override {
    const TDataFolders& D = F.DataFolders();
    // Masks and Png pick their own folders. Any other value falls to the texture folder.
    return Which == TOverlayFolder::Masks ? D.MasqueDir : Which == TOverlayFolder::Png ? D.PngDir : D.TextureDir;
  }
  TSelMaskHost& SelMasks() override { return F.SelMaskHost(); }
  bool DessinerSurAlpha() const override { return F.DessinerSurAlpha(); }

private:
  // Not owned. The form outlives the host because the host is its child.
  TMainForm& F;
};

} // namespace

void TMainForm::WireFilterDialog(const char* Name, TFilterDialogOpener Open, const char* Title) {
  QAction* Item = MenuItem(QString::fromLatin1(Name));
  // With a Title, that item's text serves as the caption. With null, the command's own item serves
  // both. For example, MenuReglagePerso is titled by MenuReglage.
  QAction* TitleItem = Title ? MenuItem(QString::fromLatin1(Title)) : Item;
  // Both items are looked up once, at wiring time, and the lambda keeps the pointers.
  Connect(Name, [this, Item, TitleItem, Open] { Open(*this, Item, TitleItem); });
}

void TMainForm::ConnectAdjustCommands() {
  // The QObject parent takes ownership, so the pointer need not be kept.
  new TMainFilterHost(*this);
  WireFilterDialog("MenuReglageLum", OpenFilterDialog<TLumForm>);
  WireFilterDialog("MenuReglageCtr", OpenFilterDialog<TCtrForm>);
  WireFilterDialog("MenuReglageGamma", OpenFilterDialog<TGammaForm>);
  WireFilterDialog("MenuReglageBlancs", OpenFilterDialog<TWBalanceForm>);
  WireFilterDialog("MenuReglageNiveaux", OpenFilterDialog<TLevelsForm>);
  WireFilterDialog("MenuReglageTons", OpenFilterDialog<TLevelsExForm>);
  WireFilterDialog("MenuReglagePosteriser", OpenFilterDialog<TPosterizeForm>);
  WireFilterDialog("MenuReglagePerso", OpenFilterDialog<TCustomRegForm>, "MenuReglage");
  WireFilterDialog("MenuReglageRGB", OpenFilterDialog<TRGBForm>);
  WireFilterDialog("MenuReglageTS", OpenFilterDialog<THueSatForm>);
  WireFilterDialog("MenuReglageInversionRVB", OpenFilterDialog<TSwapRGBForm>);
  WireFilterDialog("MenuReglageBichromie", OpenFilterDialog<TDuotoneForm>);
  WireFilterDialog("MenuReglageGris", OpenFilterDialog<TGrayForm>);
  WireFilterDialog("MenuFiltreFiltre", OpenFilterDialog<TColoredLayerForm>);
  WireFilterDialog("MenuFiltreDesaturation", OpenFilterDialog<TPartialDesat>);
  WireFilterDialog("MenuReglageRemplacer", OpenFilterDialog<TReplaceColorForm>);
}
