// The view menu's commands of the main window: toolbars and display
// switches.
#include "app/ZoomSteps.h"
#include "app/ui/MainForm.h"

#include "app/ui/MainStatusBar.h"
#include "platform/Rounding.h"
#include "ui/ControlBounds.h"
#include "ui/SpecialEdit.h"

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScopeGuard>
#include <QToolBar>

// The setting copies the menu item's check state, which is already toggled when this runs. The
// toolbars are resized first, and the image windows' sizes are checked only when the bar has just
// been turned on.
void TMainForm::MenuAffichageBarreFiltresClick() {
  FSettings.FilterBar = MenuItem("MenuAffichageBarreFiltres")->isChecked();
  SizeToolBars();
  if (FSettings.FilterBar) VerifierTailleFenetres();
}

// Only the active image window is maximised or restored here. With no active window, only the
// setting changes.
void TMainForm::MenuAffichageMaximiserClick() {
  FSettings.MaximizeImgWin = MenuItem("MenuAffichageMaximiser")->isChecked();
  if (TNewImgForm* W = EnfantActif()) {
    if (FSettings.MaximizeImgWin)
      W->showMaximized();
    else
      W->showNormal();
  }
}

// The same flag is passed as both arguments of SetImageFrameShadow.
void TMainForm::MenuCadreOmbreClick() {
  FSettings.CadreOmbre = MenuItem("MenuCadreOmbre")->isChecked();
  SetImageFrameShadow(FSettings.CadreOmbre, FSettings.CadreOmbre);
}

void TMainForm::MenuAfficherLisserClick() {
  FSettings.Antialias = MenuItem("MenuAfficherLisser")->isChecked();
  SetOptimizeModeAll(FSettings.Antialias);
}

// Index is the chosen size, 0 to 3. The four items MenuAffichageMiniature1 to 4 act as one radio
// group: for Index 2, only MenuAffichageMiniature3 stays checked.
void TMainForm::MenuAffichageMiniatureClick(int Index) {
  FSettings.ThumbSize = Index;
  for (int I = 0; I < 4; ++I) MenuItem(QStringLiteral("MenuAffichageMiniature%1").arg(I + 1))->setChecked(I == Index);
  ApplyLayerNavigatorSize();
}

void TMainForm::SizeToolBarForTools(QWidget* ToolBar, int Cols, int Rows) const {
  SizeToolBarGrid(ToolBar, Cols, Rows, ToolButtonWidth(FSettings.ToolButtonHeight), FSettings.ToolButtonHeight);
}

// ---- Zoom ------------------------------------------------------------------------------------------------------

void TMainForm::MajZoomImage() {
  TNewImgForm* W = EnfantActif();
  if (!W) return;
  {
    // The rectangle to keep is taken before AppliquerZoom and brought back after it, all inside
    // the image's paint lock. The infos and tool buttons are refreshed only after the lock's scope
    // has ended.
    const TMyCustomImage::TPaintLock Lock(*W->Image);
    const TRect Keep = ZoomKeepRect();
    AppliquerZoom();
    ZoomKeepInView(Keep);
  }
  AfficherInfos();
  UpdateToolButtons();
}

void TMainForm::AppliquerZoom() {
  TNewImgForm* W = EnfantActif();
  if (!W) return;
  // An item index of 0 or less means automatic zoom: the flag is set and no factor is applied. Any
  // higher index is turned into a factor through ZoomEditStep and ZoomSteps.
  const int Index = FEdiZoom->ItemIndex();
  W->FlagAutoZoom = Index <= 0;
  const bool WasMaximized = W->isMaximized();
  // Holding Control during a zoom unlocks the window's rectangle, so windows locked by tiling can
  // follow the zoom again.
  const bool Pos = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
  if (Pos) W->LockWinRect = false;
  // The windows' area draws again however the zoom's application ends.
  FMdiArea->setUpdatesEnabled(false);
  // The guard turns updates back on at every exit from this function, including an exception
  // thrown by SetZoom or SetWindowSize.
  const auto Updates = qScopeGuard([this] { FMdiArea->setUpdatesEnabled(true); });
  if (Index > 0) W->Image->SetZoom(ZoomSteps[ZoomEditStep()]);
  W->SetWindowSize(0, Index <= 0, WasMaximized, Pos, !W->LockWinRect);
}

void TMainForm::RestaureZoom() {
  const TNewImgForm* W = EnfantActif();
  // With no active window, the edit goes back to step 0. Otherwise the step is looked up from the
  // image's zoom factor and its auto flag.
  SetZoomEditStep(W ? ZoomStepOfFactor(W->Image->Zoom(), W->FlagAutoZoom) : 0);
  FEdiZoom->update();
}

void TMainForm::EdiZoomDisplayText(QString& Text) {
  if (FEdiZoom->ItemIndex() > 0) {
    // For a fixed step, the item's text is cut just after its first '%' and its spaces are
    // removed. For example, "100 % (x)" becomes "100%".
    Text = Text.left(Text.indexOf(QLatin1Char('%')) + 1).remove(QLatin1Char(' '));
    return;
  }
  // In automatic mode, the text shows the real factor instead. For example, a zoom of 0.333 reads
  // "33%".
  if (UneImage()) Text = QString::number(Round(EnfantActif()->Image->Zoom() * 100)) + QLatin1Char('%');
}

void TMainForm::EdiZoomSelectItem(QObject*, bool Changed) {
  // Choosing auto always reapplies the zoom, even when auto was already selected. A fixed step is
  // applied only when the selection actually changed.
  if (FEdiZoom->ItemIndex() <= 0 || Changed) MajZoomImage();
}

void TMainForm::ConnectZoomListCommands() {
  Connect("MenuZoomAuto", [this] {
    // Both commands set the edit's index directly; MajZoomImage then reads it back through
    // AppliquerZoom.
    if (!ActionPossible(CommandSender(MenuItem("MenuZoomAuto")))) return;
    FEdiZoom->SetItemIndex(0);
    MajZoomImage();
  });
  Connect("MenuZoom100", [this] {
    if (!ActionPossible(CommandSender(MenuItem("MenuZoom100")))) return;
    FEdiZoom->SetItemIndex(100);
    MajZoomImage();
  });
  FEdiZoom->OnDisplayText = [this](QObject*, QString& Text) { EdiZoomDisplayText(Text); };
  FEdiZoom->OnSelectItem = [this](QObject* Sender, bool Changed) { EdiZoomSelectItem(Sender, Changed); };
}
