// The main window's action services: the active image and its parts, the
// bracket every command runs in, the image-window life cycle, the status
// information, the recent files and the undo steps of layer moves.
#include "app/ui/MainForm.h"

#include "app/Commun.h"
#include "app/StatusProgress.h"
#include "app/ui/MainStatusBar.h"
#include "extensions/ui/Pe.h"
#include "files/BmpOE2.h"
#include "files/ColorDepth.h"
#include "files/ui/Explor.h"
#include "i18n/Format.h"
#include "platform/Beep.h"
#include "platform/Rounding.h"
#include "raster/FilterEvent.h"
#include "raster/FoncUtils.h"
#include "tools/ui/DeformControl.h"
#include "tools/ui/Outils.h"
#include "tools/ui/PathOverlay.h"
#include "ui/Application.h"
#include "ui/HintGate.h"
#include "ui/MsgDlg.h"
#include "ui/SimplePanel.h"
#include "ui/SpecialEdit.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <new>

// ---- The active image ----------------------------------------------------------------------------------------

TMyImageLayered& TMainForm::Image() const { return EnfantActif()->Image->Image(); }
TBitmap& TMainForm::LeBitmap() const { return Image().CurrentLayer()->Bitmap(); }
TBitmap& TMainForm::LeMasque() const { return Image().CurrentLayer()->Mask(); }
TBitmap& TMainForm::LeFond() const { return Image().Layers()[0].Bitmap(); }
TLayerNavigator* TMainForm::LayerNav() const { return EnfantActif()->LayerNav; }
TUndoList& TMainForm::ListeUndo() const { return *EnfantActif()->ListeUndo; }

TRect TMainForm::LaSelection() const {
  const TMyImageLayered& Img = Image();
  const TSelectionControl* S = Sel();
  TRect R;
  if (S && S->Visible())
    R = S->Invert() ? TRect{0, 0, LeFond().Width(), LeFond().Height()} : S->BmpSelRect();
  else
    R = Img.CurrentLayer()->BoundsRect();
  return Img.BmpToLayer(R);
}

bool TMainForm::Mode16M() const { return UneImage() && Image().ColorCount > 256; }

bool TMainForm::ModeRGBA(bool CheckBkgVisible) const { return UneImage() && ::ModeRGBA(Image(), CheckBkgVisible); }

bool TMainForm::HasAlpha() const {
  const TLayerItem* L = UneImage() ? Image().CurrentLayer() : nullptr;
  return L && !L->Mask().Empty();
}

bool TMainForm::DessinerSurAlpha() const { return FSettings.DessinAlpha && HasAlpha(); }

QString TMainForm::NomFichier() const { return UneImage() ? EnfantActif()->NomFichier : QString(); }

void TMainForm::SetNomFichier(const QString& Value) {
  if (!UneImage()) return;
  EnfantActif()->NomFichier = Value;
  EnfantActif()->setWindowTitle(QFileInfo(Value).fileName());
}

bool TMainForm::UneSelection() const { return UneImage() && EnfantActif()->UneSelection; }

void TMainForm::SetUneSelection(bool Value) {
  if (UneImage()) EnfantActif()->UneSelection = Value;
}

int TMainForm::NbCouleurs() const { return UneImage() ? Image().ColorCount : 0; }

void TMainForm::SetNbCouleurs(int Value) {
  if (UneImage()) Image().ColorCount = Value;
}

int TMainForm::LayerNavSize() const {
  // The tags of the four "Miniatures des calques" items.
  constexpr int Tags[] = {0, 80, 120, -1};
  return Tags[std::clamp(FSettings.ThumbSize, 0, 3)];
}

// ---- The action bracket --------------------------------------------------------------------------------------

bool TMainForm::ActionPossible(const QObject* Sender) {
  static const QStringList ZoomButtons = {"BtnZoomPlus", "BtnZoomMoins", "BtnZoom100", "BtnZoomAuto"};
  const bool Zoom = Sender && ZoomButtons.contains(Sender->objectName());
  const bool Free = Zoom ? !FEdiZoom->ReadOnly() : VerticesMode == 0 && !FDialogueForm;
  if (Free && !SelectingWithMouse()) return true;
  // The zoom buttons and a selection being drawn only beep.
  if (Zoom || SelectingWithMouse())
    Beep();
  else if (VerticesMode == 2)
    ShowMsgDlg(Tr(TrId::GetTrDlgPath1), mdkWarning, {mdbOk});
  else if (VerticesMode == 1)
    ShowMsgDlg(Tr(TrId::GetTrDlgGlb6), mdkWarning, {mdbOk});
  else
    Beep();
  return false;
}

QObject* TMainForm::CommandSender(QAction* Item) const {
  return FButtonSender ? static_cast<QObject*>(FButtonSender.data()) : Item;
}

bool TMainForm::SelectingWithMouse() const { return UneImage() && EnfantActif()->Image->Selecting(); }

bool TMainForm::DisableMenu() const { return FDialogueForm || VerticesMode > 0 || SelectingWithMouse(); }

void TMainForm::DebutAction(const QString& Msg, bool ChangerCurseur) {
  const uint64_t Event = InnermostEventNumber();
  const bool Nested = FActions.empty() || FActions.back().Event != Event;
  // Room first: a level that cannot be kept changes nothing.
  if (Nested) FActions.reserve(FActions.size() + 1);
  const QString Status = Msg.isEmpty() ? Tr(TrId::GetTrStaProcessing) : Msg;
  // A slide show steps without the busy cursor.
  const bool Busy = ChangerCurseur && !IsSlideShowRunning();
  if (Nested) {
    FActions.push_back({Event, Status, Busy});
  } else {
    FActions.back().Status = Status;
    FActions.back().Busy = FActions.back().Busy || Busy;
  }
  // The work repaints under the XOR outline.
  if (Busy) HideBrushCursor();
  ShowActionLevel();
}

void TMainForm::FinAction() {
  if (!FActions.empty()) FActions.pop_back();
  DropEndedActions();
  ShowActionLevel();
}

void TMainForm::EndFailedActions(uint64_t FailedEvent, bool Outermost) {
  const size_t Levels = FActions.size();
  while (!FActions.empty() && FActions.back().Event >= FailedEvent) FActions.pop_back();
  DropEndedActions();
  // The commands it ran inside go on as they were.
  if (FActions.size() != Levels || (FActions.empty() && Outermost)) ShowActionLevel();
}

void TMainForm::DropEndedActions() {
  // An event over without the end of its level (an action that spans
  // events, a command that returned early) leaves nothing behind.
  while (!FActions.empty() && !EventUnderWay(FActions.back().Event)) FActions.pop_back();
}

void TMainForm::ShowActionLevel() {
  const bool Busy = std::any_of(FActions.begin(), FActions.end(), [](const TActionLevel& L) { return L.Busy; });
  if (Busy != FHourglass) {
    FHourglass = Busy;
    if (Busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }
  if (!FActions.empty()) {
    SetStatusText(FActions.back().Status);
    return;
  }
  ProgressDisabled = false;
  ProgressCancelled = false;
  SetProgressPasses(1);
  SetProgressKeepStart(false);
  SetProgressTag(0);
  if (IsProgressRunning()) ProgressEnd();
  SetStatusText(Tr(ExplorerBusy() ? TrId::GetTrStaExploring : TrId::GetTrStaReady));
}

void TMainForm::SetDialogueForm(QWidget* Form) {
  if (FDialogueForm == Form) return;
  FDialogueForm = Form;
  // A filter's Ok or Cancel hides its own dialog midway.
  FDialogueFollow.Run();
}

void TMainForm::FollowDialogueForm() {
  QWidget* Form = FDialogueForm;
  const bool Free = !Form && VerticesMode == 0;
  // The image belongs to the dialog: no selection drawn, no popup.
  VerifierSelModeEtPopup();
  if (!Free) InitPosition();
  UpdateImageCursor();
  THintGate::Instance().SetShowHint(FPnlOutils, Free);
  if (FPnlPlugins->isVisible()) FPnlPlugins->setEnabled(Free);
  if (TOutilsForm* Tools = Palette(); Tools && Tools->ToolPaletteVisible()) Tools->setEnabled(Free);
  if (ExplorerVisible()) FExplorer->setEnabled(Free);
  if (Free)
    EnableImageWindows();
  else
    DisableImageWindows(EnfantActif());
  if (VerticesMode == 2 && Path) Path->setEnabled(!Form);
  if (Free) setFocus();
  // The rules disabled the commands while the dialog was open (a key in it
  // runs them); they run again as it goes.
  if (!Form) MajMenus();
}

void TMainForm::SetModalForm(QWidget* Form) {
  if (FModalForm == Form) return;
  FModalForm = Form;
  // The frame's own parts: a modal form the main window owns stays usable.
  menuBar()->setEnabled(!Form);
  centralWidget()->setEnabled(!Form);
  if (Form) {
    DebutDialogueEx();
  } else {
    FinDialogueEx();
    setFocus();
  }
}

void TMainForm::SetPipetteForm(QWidget* Form) {
  if (FPipetteForm == Form) return;
  FPipetteForm = Form;
  SetDialogueForm(Form);
}

void TMainForm::DebutDialogueEx() {
  ++DialogueEnCours;
  InitPosition();
}

void TMainForm::FinDialogueEx() {
  if (DialogueEnCours <= 0) return;
  // The tool's cursor, kept plain while the dialogue was open, comes back.
  if (--DialogueEnCours == 0) UpdateImageCursor();
}

// ---- Image windows -------------------------------------------------------------------------------------------

TNewImgForm* TMainForm::NouvelleImage(TMyImageLayered* Source, const TBitmap* Bitmap, const QString& FileName,
                                      TImageSourceType SourceType, int NbCol) {
  // The area does not repaint while the window is built and fitted. A
  // build that fails leaves no window (TNewImgForm's constructor).
  const bool Maximized = MenuItem("MenuAffichageMaximiser")->isChecked();
  FMdiArea->setUpdatesEnabled(false);
  TNewImgForm* Form = nullptr;
  try {
    Form = new TNewImgForm(*this, FMdiArea, Source, Bitmap, FileName, SourceType, NbCol, true, Maximized);
  } catch (...) {
    FMdiArea->setUpdatesEnabled(true);
    throw;
  }
  FMdiArea->setUpdatesEnabled(true);
  try {
    // An image window would otherwise show the toolkit's own icon.
    Form->setWindowIcon(ProgramIcon());
    // The window's own system menu would take Ctrl+W and Ctrl+F4 as well,
    // and a key bound twice runs neither: the File menu's keys win.
    if (QMenu* System = Form->systemMenu())
      for (QAction* Item : System->actions()) Item->setShortcut(QKeySequence());
    connect(
        Form, &QObject::destroyed, this, [this] { ImageWindowGone(); }, Qt::QueuedConnection);
    Form->Image->PopupMenu = MenuNamed(QStringLiteral("PopImg"));
    Form->LayerNav->PopupMenu = MenuNamed(QStringLiteral("PopCalque"));
    FEdiZoom->SetItemIndex(0);
    RestaureZoom();
    AfficherInfos();
    MajMenus();
  } catch (...) {
    // A window only half made ready goes again, as one whose build failed.
    Form->Withdraw();
    delete Form;
    throw;
  }
  return Form;
}

QMenu* TMainForm::PopupMenuBar() const {
  return MenuNamed(VerticesMode == 1 ? "PopTortion" : VerticesMode == 2 ? "PopPath" : "PopImg");
}

void TMainForm::RetablirImage(TMyImageLayered& Img, const QString& FileName, int NbCol) {
  TNewImgForm* W = EnfantActif();
  if (!W) return;
  TMyImageLayered& Doc = W->Image->Image();
  // The picture as it is, kept aside (its layers moved, not copied) until
  // the file's is in whole: a failure on the way puts it back, and its
  // history goes only once nothing can fail any more.
  const std::shared_ptr<TSelectionBefore> Selection = SelectionNow();
  const bool Shown = Sel()->Visible();
  const int Current = Doc.LayerIndex();
  const QString Name = NomFichier();
  const double ResolutionX = Doc.ResolutionX, ResolutionY = Doc.ResolutionY;
  const QString Comment = Doc.Comment;
  const TMetadata Metadata = Doc.Metadata;
  TMyImageLayered Kept;
  try {
    Kept.GetImageLayers(Doc);
    Doc.GetImageLayers(Img);
    SetNbCouleurs(NbCol);
    AssignLoadInfo(Doc);
    W->LayerNav->Synchronize(true);
    if (Name != FileName) {
      SetNomFichier(FileName);
      UpdateWindowMenuItem(W, W->windowTitle());
    }
    TailleChangee();
  } catch (...) {
    PutPictureBack(*W, Kept, Current);
    Doc.ResolutionX = ResolutionX;
    Doc.ResolutionY = ResolutionY;
    Doc.Comment = Comment;
    Doc.Metadata = Metadata;
    W->NomFichier = Name;
    PutSelectionBack(*W, *Selection);
    try {
      W->setWindowTitle(QFileInfo(Name).fileName());
      Sel()->SetVisible(Shown);
    } catch (...) {
      // Memory may still be short: the view follows at its next paint.
    }
    throw;
  }
  W->ListeUndo->Clear();
  W->ResetModified();
  MajMenus();
}

void TMainForm::PutPictureBack(TNewImgForm& W, TMyImageLayered& Kept, int Current) noexcept {
  TMyImageLayered& Doc = W.Image->Image();
  try {
    // Moved back: its composite comes with it, and nothing is asked for.
    if (Kept.Layers().Count() > 0) Doc.GetImageLayers(Kept);
    Doc.SetLayerIndex(Current);
    W.LayerNav->Synchronize(true);
    W.LayerNav->ResetLayerIndex();
    MajZoomImage();
  } catch (...) {
    // Memory may still be short: the panel and the view follow later.
  }
}

bool TMainForm::FermerImage(TNewImgForm* Window, bool Force) {
  if (!Window) return false;
  // A close is a command: a stroke under way ends first, as its release
  // would end it, and is not left running on a view that goes.
  EndStrokeInProgress();
  const bool CanClose = Force || Window->VerifEnregistrement();
  Window->CanCloseFlag = false;
  if (!CanClose) return false;
  // The window beneath the closed one comes forward, not the first opened
  // (the area would activate that one, and raise it, as the window goes).
  QList<QMdiSubWindow*> Stack = FMdiArea->subWindowList(QMdiArea::StackingOrder);
  Stack.removeAll(Window);
  delete Window;
  if (!Stack.isEmpty() && FMdiArea->activeSubWindow() != Stack.last()) FMdiArea->setActiveSubWindow(Stack.last());
  MajMenus();
  AfficherInfos();
  return true;
}

void TMainForm::ImageWindowGone() {
  if (!ImageWindows().empty()) return;
  MajMenus();
  AfficherInfos();
}

void TMainForm::RefreshBitmap() {
  if (UneImage()) EnfantActif()->Image->Invalidate();
}

void TMainForm::LayerChanged() {
  SetProgressPasses(1);
  if (UneImage() && Image().LayerIndex() >= 0) LayerNav()->UpdateThumb(Image().LayerIndex());
  BmpUndo.Assign(TBitmap());
  MaskUndo.Assign(TBitmap());
}

void TMainForm::TailleChangee() {
  if (!UneImage()) return;
  // The selection goes with the old size: a step still open that fails
  // after this gives it back. A failed step's take-back brings back the
  // size the selection was made for: it stays.
  const bool KeepsSelection = FTakingBack;
  if (!KeepsSelection) KeepSelectionInStep();
  if (Sel() && !KeepsSelection) {
    Sel()->SetVisible(false);
    Sel()->ShapeManager().Clear();
  }
  // What only shows the new size (zoom, scroll bars, menus, the panel's
  // rows) catches up from the loop when memory is short: the change is
  // whole, and neither its command nor its Undo fails for its display.
  FSizeFollow.Run();
  if (!KeepsSelection) {
    SetUneSelection(false);
    if (QAction* Btn = ToolButton(QStringLiteral("BtnSelection"))) Btn->setEnabled(false);
  }
  InitPosition();
  try {
    LayerNav()->Synchronize(true);
  } catch (const std::bad_alloc&) {
    // The panel keeps its old rows, marked for a rebuild at its next paint.
    LayerNav()->update();
  }
  Image().SetLayerIndex(0);
  LayerNav()->ResetLayerIndex();
}

QString TMainForm::DocumentInfoText() const {
  if (!UneImage()) return QString();
  TMyImageLayered& Img = Image();
  TDocumentInfoFacts F;
  F.FileName = NomFichier();
  F.FromFile = EnfantActif()->IsFileSource();
  F.Width = LeFond().Width();
  F.Height = LeFond().Height();
  for (int I = 0; I < Img.Layers().Count(); ++I) {
    const TLayerItem& L = Img.Layers()[I];
    F.Memory +=
        int64_t(L.Bitmap().Width()) * L.Bitmap().Height() * 3 + int64_t(L.Mask().Width()) * L.Mask().Height() * 3;
  }
  F.HistoryMemory = ListeUndo().GetMemSize();
  Img.MergeLayersForPreview(false);
  F.Colors = CountColors(Img.Bitmap());
  F.ResolutionX = Img.ResolutionX;
  F.PrintUnit = FSettings.UniteDefautPrn;
  F.Now = QDateTime::currentDateTime();
  return ::DocumentInfoText(F);
}

// ---- Status information --------------------------------------------------------------------------------------

void TMainForm::InitPosition() {
  if (!FClosing) FStatusBar->SetPanelText(2, QString());
}

void TMainForm::ChangerPosition(TPoint P) {
  if (FClosing || !UneImage()) return;
  const TPoint B = EnfantActif()->Image->ClientToBmp(P);
  FStatusBar->SetPanelText(2, Format(u"X:Y = %d:%d", {B.X, B.Y}));
  FStatusBar->repaint();
}

void TMainForm::AfficherInfos() {
  if (!UneImage()) {
    SetStatusText(Tr(TrId::GetTrStaReady));
    for (int I = 1; I <= 3; ++I) FStatusBar->SetPanelText(I, QString());
    FEdiZoom->SetItemIndex(0);
    return;
  }
  const TBitmap& Fond = LeFond();
  if (ModeRGBA(true))
    FStatusBar->SetPanelText(1, Format(u"%dx%d (%s)", {Fond.Width(), Fond.Height(), u"Alpha"}));
  else
    FStatusBar->SetPanelText(
        1, Format(u"%dx%dx%s", {Fond.Width(), Fond.Height(),
                                Mode16M() ? Tr(TrId::GetTrStaFlagRVB) : QString::number(NbCouleurs())}));
  // The layer button down, though a dialog (the history's) is open: an Undo
  // from it shows what the command itself showed.
  const bool LayerTool = Palette() && Palette()->LayerButtonDown();
  if (Sel() && Sel()->Visible())
    AfficherInfosSelection(Sel()->BmpSelRect());
  else if (VerticesMode == 1 && VerticesSel)
    AfficherInfosSelection(VerticesSel->BmpBounds());
  else if (VerticesMode == 2 && Path)
    AfficherInfosSelection(Path->BmpBounds(0));
  else if (LayerTool)
    AfficherInfosCalque();
  else
    FStatusBar->SetPanelText(3, NomFichier());
  FEdiZoom->update();
}

void TMainForm::AfficherInfosSelection(const TRect& R) {
  const int W = R.Width(), H = R.Height();
  if (VerticesMode == 0) {
    const QString Ratio = W == 0 || H == 0 ? QStringLiteral("?") : Format(u"%.3f", {double(W) / H});
    FStatusBar->SetPanelText(
        3, Format(Tr(TrId::GetTrFmtInfoSel), {R.Left, R.Top, R.Right - 1, R.Bottom - 1, W, H, Ratio}));
  } else if (VerticesMode == 2 && (!Path || Path->PointsCount() == 0)) {
    FStatusBar->SetPanelText(3, QStringLiteral("?"));
  } else {
    FStatusBar->SetPanelText(3, Format(Tr(TrId::GetTrFmtInfoSel2), {R.Left, R.Top, R.Right - 1, R.Bottom - 1, W, H}));
  }
}

void TMainForm::AfficherInfosCalque() {
  // Only while the tool palette's current tool works on layers, or a layer
  // is being transformed freely.
  const bool LayerTool = Palette() && Palette()->LayerButtonDown();
  if (!UneImage() || !(LayerTool || TransformLibre)) return;
  const TLayerItem* L = Image().CurrentLayer();
  if (L && (L->LayerType == ltBitmap || L->LayerType == ltData)) {
    const TRect R = L->BoundsRect();
    FStatusBar->SetPanelText(
        3, Format(Tr(TrId::GetTrFmtInfoSel2), {R.Left, R.Top, R.Right - 1, R.Bottom - 1, R.Width(), R.Height()}));
  } else {
    FStatusBar->SetPanelText(3, NomFichier());
  }
}

// ---- Recent files -----------------------------------------------------------------------------------------------

void TMainForm::AjouterListeFichiers(const QString& FileName) {
  QStringList& List = FSettings.ListeFichiers;
  // File names differ by case on this system: "A.png" and "a.png" are two.
  const auto Same = [&FileName](const QString& S) { return S == FileName; };
  const auto It = std::find_if(List.begin(), List.end(), Same);
  if (It != List.end()) {
    List.move(static_cast<int>(It - List.begin()), 0);
    return;
  }
  while (List.size() >= MaxRecentFiles) List.removeLast();
  List.prepend(FileName);
}

void TMainForm::SupprimerListeFichiers(const QString& FileName) { FSettings.ListeFichiers.removeOne(FileName); }

void TMainForm::RenommerListeFichiers(const QString& FileName, const QString& NewName) {
  const qsizetype I = FSettings.ListeFichiers.indexOf(FileName);
  if (I >= 0) FSettings.ListeFichiers[I] = NewName;
}

// ---- Undo steps of layer moves ----------------------------------------------------------------------------------

bool TMainForm::ContinueCurrentUndo(TModifInfo Info) {
  // Repeated edits of one layer make one step, which keeps the state from
  // before the first of them.
  TNewImgForm* W = EnfantActif();
  const TUndoItem* Cur = W->ListeUndo->CurrentUndo();
  const auto* Layer = dynamic_cast<const TUndoLayerItem*>(Cur);
  if (!Layer || Cur->GetFlag(2) != Info || Layer->LayerIndex() != Image().LayerIndex()) return false;
  W->FlagUndoModified = true;
  MajUndoRedo();
  return true;
}

TUndoLayerItem* TMainForm::PrepareLayerInfoUndo(TModifInfo Info, const QString& Titre) {
  TNewImgForm* W = EnfantActif();
  if (!Image().CurrentLayer() || ContinueCurrentUndo(Info)) return nullptr;
  PreparerUndo(Info, Titre);
  return dynamic_cast<TUndoLayerItem*>(W->ListeUndo->CurrentUndo());
}

void TMainForm::PrepareLayerPosUndo(TPoint OldPos) {
  if (!UneImage()) return;
  if (auto* Item = static_cast<TUndoLayerInfos*>(PrepareLayerInfoUndo(miLayerPos, Tr(TrId::GetTrLblMoveLayer))))
    Item->SetLayerPos(OldPos);
}

void TMainForm::PrepareLayerIndexUndo(int NewIndex) {
  if (!UneImage() || !Image().CurrentLayer()) return;
  // Made before the move: one that cannot be made leaves the order as it
  // was. Each reorder is a step of its own. Repeated edits of one layer
  // merge when the step's layer index is the one the layer has after the
  // edit: a layer moved again is never there (a move onto itself reports
  // nothing), and another layer moved there is not the step's layer, whose
  // undo could not give back the order from before both moves.
  const int Index = Image().LayerIndex();
  const TUndoItem* Before = ListeUndo().CurrentUndo();
  PreparerUndo(miLayerIndex, Tr(TrId::GetTrLblMoveLayer));
  auto* Item = dynamic_cast<TUndoLayerIndex*>(ListeUndo().CurrentUndo());
  if (!Item || Item == Before) return;
  Item->SetOldIndex(Index);
  Item->SetLayerIndex(NewIndex);
}

// Titles joined from the cleaned captions of two menu items.
QString TMainForm::MenuPathTitle(const char* First, const char* Second) const {
  return CleanMenuCaption(MenuItem(QString::fromLatin1(First))->text()) + QStringLiteral(" > ") +
         CleanMenuCaption(MenuItem(QString::fromLatin1(Second))->text());
}

bool TMainForm::PrepareLayerOptionsUndo() {
  return UneImage() && PrepareLayerInfoUndo(miLayerOptions, MenuPathTitle("MenuCalque", "MenuCalqueOptions"));
}

TUndoLayerItem* TMainForm::PrepareTextDataUndo() {
  return UneImage() ? PrepareLayerInfoUndo(miTextData, MenuPathTitle("MenuTexte", "MenuCalqueOptions")) : nullptr;
}

void TMainForm::PrepareRenameLayerUndo() {
  if (UneImage())
    PrepareLayerInfoUndo(miRenameLayer, CleanMenuCaption(MenuItem(QStringLiteral("MenuCalqueRenommer"))->text()));
}
