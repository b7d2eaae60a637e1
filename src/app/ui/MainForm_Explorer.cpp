// The image browser inside the main window: made on first use, docked at the
// foot of the frame, shown and hidden by Tools > "Explorateur d'images"
// (F4), following the active image's folder when asked, kept in step by the
// file operations, and served by the main window through TExplorerHost.
#include "app/FrameLayout.h"
#include "app/ui/FilterDialogOpener.h"
#include "app/ui/MainForm.h"

#include "dialogs/ui/Prop.h"
#include "dialogs/ui/TextureDlg.h"
#include "document/Pattern.h"
#include "document/ui/ImgForm.h"
#include "files/ui/Explor.h"
#include "files/ui/ExplorerHost.h"
#include "platform/ActionBracket.h"
#include "raster/FoncUtils.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

// Adapts the main window to the browser's host interface: each query and command goes to the form
// F. Most commands that act on an image first ask ActionPossible, so a refused command does
// nothing.
class TMainExplorer : public TExplorerHost {
public:
  explicit TMainExplorer(TMainForm& Form) : F(Form) {}

  bool UneImage() const override { return F.UneImage(); }
  QString ActiveFileName() const override {
    // Empty when no image is open or the active image did not come from a file, so the browser has
    // no current file.
    return F.UneImage() && F.EnfantActif()->IsFileSource() ? F.NomFichier() : QString();
  }
  // Images may be used only on an open image in Mode16M whose background (LeFond) is not
  // transparent.
  bool ImageUseAllowed() const override { return F.UneImage() && F.Mode16M() && !F.LeFond().Transparent; }
  bool FileIsOpen(const QString& FileName) const override { return FindImageWindow(FileName) != nullptr; }
  TExplorFolders Folders() const override {
    const TDataFolders& D = F.DataFolders();
    // An empty folder (no save yet) stays empty.
    const auto WithSlash = [](const QString& Dir) { return Dir.isEmpty() ? Dir : AddPathDelimiter(Dir); };
    return {WithSlash(F.ProgramDir()), WithSlash(F.FSettings.OuvrirDir), WithSlash(F.FSettings.EnregistrerDir),
            WithSlash(D.SelDir),       WithSlash(D.MasqueDir),           WithSlash(D.MotifDir),
            WithSlash(D.TextureDir)};
  }
  QString MainIniFile() const override { return F.FState.MainIniFile; }
  int ToolButtonHeight() const override { return F.FSettings.ToolButtonHeight; }
  // The browser counts as terminating while the application closes down or once the main window is
  // hidden.
  bool Terminating() const override { return QCoreApplication::closingDown() || !F.isVisible(); }

  void DebutAction(const QString& Msg) override { F.DebutAction(Msg, false); }
  void FinAction() override { F.FinAction(); }
  void SetStatusText(const QString& Text) override { F.SetStatusText(Text); }
  void DebutDialogueEx() override { F.DebutDialogueEx(); }
  void FinDialogueEx() override { F.FinDialogueEx(); }
  void PreparerPopupMenu(QMenu* Menu) override { F.PreparerPopupMenu(Menu); }
  void BrowserResized() override { F.LayoutFrame(); }

  void ChargerForme(const QString& FileName) override {
    if (F.ActionPossible(nullptr)) F.ChargerForme(FileName);
  }
  void OuvrirImage(const QString& FileName) override {
    if (F.ActionPossible(nullptr)) F.Ouvrir(FileName, true, false);
  }
  void OuvrirCalque(const QString& FileName) override {
    if (F.ActionPossible(nullptr)) F.OuvrirCalque(FileName, QString());
  }
  void UtiliserMotif(const QString& FileName) override { LoadCurrentPattern(F.SelMaskHost(), FileName); }
  void UtiliserTexture(const QString& FileName) override {
    if (!F.ActionPossible(nullptr) || !F.UneImage()) return;
    // The undo step is prepared, titled with the texture item's caption, before the dialog opens
    // on the file, so the dialog's work lands in it.
    F.PreparerUndo(miFiltre, CleanMenuCaption(F.MenuItem(QStringLiteral("MenuTexture"))->text()));
    TTextureForm* Form = FilterDialog<TTextureForm>(F);
    Form->ExploreTexture(FileName);
    ShowOpening(*Form);
  }
  void UtiliserMasque(const QString& FileName) override {
    if (F.ActionPossible(nullptr)) F.OpenMaskOverlay(FileName);
  }
  QString CurrentFileAction(const QString& Title, const QString& FileName, int Op) override {
    return F.CurrentFileAction(Title, FileName, Op);
  }
  void ShowProperties(const QString& FileName, const QString& Text, bool HasMetadata) override {
    // One properties form serves every call; the QPointer turns null when that form is destroyed,
    // so it can be made again.
    static QPointer<TPropForm> Properties;
    if (!F.ActionPossible(nullptr)) return;
    TPropForm* Form = CreateFormIfNeeded(Properties, &F);
    {
      // The file is read inside the busy bracket, which ends before the form is shown.
      const TActionBracket Busy(F);
      Form->ReadDataFromFile(FileName, Text, HasMetadata);
    }
    Form->show();
  }
  // Gives 0 outside the MDI area, 2 over the active window when an image is open, and 1 elsewhere
  // in the area, e.g. over empty space between windows.
  int DropTarget(const QPoint& Global) const override {
    const QMdiArea* Area = F.MdiArea();
    if (!Area->rect().contains(Area->mapFromGlobal(Global))) return 0;
    const QMdiSubWindow* Active = Area->activeSubWindow();
    if (F.UneImage() && Active && Active->rect().contains(Active->mapFromGlobal(Global))) return 2;
    return 1;
  }

private:
  TMainForm& F;
};

bool TMainForm::ExplorerVisible() const { return FExplorer && FExplorer->isVisible(); }

bool TMainForm::ExplorerBusy() const { return FExplorer && FExplorer->Processing(); }

void TMainForm::ShowExplorer(bool Show) {
  if (Show && !FExplorer) {
    // The host is made before the form, which is built on a reference to it, and is kept as long
    // as the form.
    FExplorerHost = std::make_shared<TMainExplorer>(*this);
    FExplorer = new TExplorForm(*FExplorerHost, FClient);
  }
  // Hiding before the browser exists creates nothing, yet the setting and the menu check still
  // follow Show.
  if (FExplorer) FExplorer->setVisible(Show);
  FSettings.Explorer = Show;
  MenuItem(QStringLiteral("MenuExplore"))->setChecked(Show);
  // The frame is laid out again so the browser's strip at the foot appears or goes.
  LayoutFrame();
}

void TMainForm::ExplorerFollowImage() {
  // Acts only when the browser shows, its automatic item is checked and an image is open.
  if (ExplorerVisible() && FExplorer->MenuAuto->isChecked() && UneImage()) FExplorer->MenuExploreImageClick(true);
}

void TMainForm::ExplorerFileGone(const QString& FileName) {
  if (FExplorer) FExplorer->DeleteItemByName(FileName);
}

void TMainForm::ExplorerFileRenamed(const QString& FileName, const QString& NewName) {
  if (FExplorer) FExplorer->RenameItemByName(FileName, NewName);
}

void TMainForm::BrowserFrameInput(TFrameLayoutInput& In) const {
  In.BrowserVisible = ExplorerVisible();
  // Only a visible browser is asked its height; a hidden one leaves the input's height as it was.
  if (In.BrowserVisible) In.BrowserHeight = FExplorer->WantedHeight();
}

void TMainForm::PlaceBrowser(const QRect& Area) {
  // An empty area leaves the browser's geometry unchanged.
  if (ExplorerVisible() && !Area.isEmpty()) FExplorer->setGeometry(Area);
}

void TMainForm::ReleaseExplorer() {
  if (!FExplorer) return;
  // Hidden while the frame still stands, so that it writes its settings.
  FExplorer->hide();
  // The pointer is cleared as the form is deleted, and the host goes only after it, since the form
  // refers to the host.
  delete std::exchange(FExplorer, nullptr);
  FExplorerHost.reset();
}

void TMainForm::ConnectExplorerCommands() {
  QAction* Item = MenuItem(QStringLiteral("MenuExplore"));
  Connect("MenuExplore", [this, Item] {
    const bool Show = Item->isChecked();
    // The item was already toggled by the click, so a refused command sets the check back as it
    // was.
    if (!ActionPossible(CommandSender(Item))) {
      Item->setChecked(!Show);
      return;
    }
    // Work the browser is still doing is broken off before it is shown or hidden.
    if (ExplorerBusy()) FExplorer->BreakProcess();
    ShowExplorer(Show);
    if (Show) VerifierTailleFenetres();
  });
  // Another image window became active: its folder, when followed, after
  // the command that activated it has ended.
  connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this] {
    if (!FExplorer) return;
    FExplorer->MajBoutons(false);
    QMetaObject::invokeMethod(
        this, [this] { ExplorerFollowImage(); }, Qt::QueuedConnection);
  });
}
