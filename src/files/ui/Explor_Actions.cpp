// What the image browser does with the selected thumbnail's file: the uses
// its Action submenu offers, run from the menu, a double click, Enter or a
// drop on the editor; the file operations handed to the main window; the
// properties; the custom file mask.
#include "files/ui/Explor.h"

#include "files/BmpExtOE.h"
#include "files/ui/ExplorerHost.h"
#include "i18n/LibLang.h"
#include "i18n/SystemError.h"
#include "platform/RegularFile.h"
#include "raster/FoncUtils.h"
#include "ui/MsgDlg.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

#include <cerrno>

// Builds the uses from four facts: whether an image is open, whether the host allows using one,
// and whether CurrentDir lies in the selection, mask, pattern or texture folder (tested with
// DirFlags). It also shows only the matching Action items, and returns the uses so that a double
// click or a drop can pick one without the menu being opened.
TExplorUses TExplorForm::MenuActionClick() {
  const TExplorFolders F = Host.Folders();
  const TExplorUses U =
      ExplorUses(Host.UneImage(), Host.ImageUseAllowed(), InExplorFolder(CurrentDir, F.SelDir, edSel, DirFlags),
                 InExplorFolder(CurrentDir, F.MasqueDir, edMasque, DirFlags),
                 InExplorFolder(CurrentDir, F.MotifDir, edMotif, DirFlags),
                 InExplorFolder(CurrentDir, F.TextureDir, edTexture, DirFlags));
  MenuActionSel->setVisible(U.Sel);
  MenuActionMasque->setVisible(U.Masque);
  MenuActionMotif->setVisible(U.Motif);
  MenuActionTexture->setVisible(U.Texture);
  MenuActionCalque->setVisible(U.Calque);
  // The separator is shown only when the set of uses asks for it, as decided by Separator().
  MenuSepAction->setVisible(U.Separator());
  return U;
}

bool TExplorForm::CurrentImageGone(const QString& File) {
  // This check runs before any question or host call, so a vanished file is reported by its name,
  // with the system text of ENOENT as the reason.
  if (QFileInfo::exists(File)) return false;
  ShowMsgDlg(FileNotReadText(File, SystemErrorText(ENOENT)), mdkError, {mdbOk});
  // Rescans CurrentDir so the stale thumbnail disappears from the list.
  Actualiser();
  return true;
}

void TExplorForm::RunUse(TExplorUse Use, bool Ask) {
  const QString File = CurrentImage();
  // With no selected thumbnail nothing happens and no message is shown.
  if (File.isEmpty() || CurrentImageGone(File)) return;
  switch (Use) {
  case TExplorUse::Sel:
    Host.ChargerForme(File);
    break;
  case TExplorUse::Motif:
    // Only the pattern use asks, and only when Ask is set; any answer but Yes leaves the file
    // unused.
    if (Ask && ShowMsgDlg(Tr(TrId::GetTrDlgExplore2), mdkConfirmation, {mdbYes, mdbNo}) != mrYes) return;
    Host.UtiliserMotif(File);
    break;
  case TExplorUse::Texture:
    Host.UtiliserTexture(File);
    break;
  case TExplorUse::Calque:
    Host.OuvrirCalque(File);
    break;
  case TExplorUse::NewImage:
    Host.OuvrirImage(File);
    break;
  case TExplorUse::Masque:
    Host.UtiliserMasque(File);
    break;
  case TExplorUse::None:
    break;
  }
}

void TExplorForm::ListViewDblClick() {
  if (CurrentImage().isEmpty()) return;
  // The uses are computed again here, because the menu may never have been opened and its visible
  // items may be out of date.
  const TExplorUses Uses = MenuActionClick();
  RunUse(ExplorDefaultUse(Uses), true);
}

void TExplorForm::FileOperation(int Op, QAction* Item) {
  const QString File = CurrentImage();
  if (File.isEmpty() || CurrentImageGone(File)) return;
  // Every Op is refused for a file the main window has open, with a warning and before the host is
  // asked.
  if (Host.FileIsOpen(File)) {
    ShowMsgDlg(Tr(TrId::GetTrDlgExplore1), mdkWarning, {mdbOk});
    return;
  }
  // The host receives the menu item's cleaned caption, the file and Op; a null Item gives an empty
  // caption.
  Host.CurrentFileAction(Item ? CleanMenuCaption(Item->text()) : QString(), File, Op);
}

void TExplorForm::MenuProprietesClick() {
  const QListWidgetItem* Item = ListView->currentItem();
  // A current item can exist without being selected, so both are required before properties are
  // shown.
  if (!Item || !Item->isSelected()) return;
  const TImageData& Data = ImageData(Item);
  Host.ShowProperties(Data.FullName, ExplorPropertiesText(Data, QFileInfo(Data.FullName).size(), ListView->count()),
                      Data.HasMetadata);
}

void TExplorForm::MenuFiltreClick() {
  const QString Answer = InputMsgBox(Tr(TrId::GetTrLblFilter1), FormatCaption(Tr(TrId::GetTrLblFilter2), 2),
                                     ExplorFilterDefault(FileMask));
  // FileMask is replaced with what ExplorFilterAnswer makes of the answer and the program's open
  // masks; the next scan reads it.
  FileMask = ExplorFilterAnswer(Answer, GetOpenMasks());
}

// ---- Dragging a thumbnail onto the editor ---------------------------------------

void TExplorForm::CancelDrag() {
  // The override cursor is pushed only on entering state 2, so it is popped only from state 2,
  // which keeps pushes and pops paired.
  if (FDragState == 2) QApplication::restoreOverrideCursor();
  FDragState = 0;
}

void TExplorForm::ListViewMouseDown(QMouseEvent* Event) {
  // Any press first ends an earlier drag, so a lost release cannot leave the override cursor
  // behind.
  CancelDrag();
  const QListWidgetItem* Item = ListView->itemAt(Event->position().toPoint());
  // Only a true left press on a thumbnail arms state 1; a double click arrives as a different
  // event type and does not.
  if (Event->type() == QEvent::MouseButtonPress && Event->button() == Qt::LeftButton && Item) {
    FDragState = 1;
    FPtOriginDrag = Event->position().toPoint();
  }
}

void TExplorForm::ListViewMouseMove(QMouseEvent* Event) {
  // ExplorDragStarts decides when the pointer has moved far enough from the press. Until a target
  // is under the pointer, the cursor shows forbidden.
  if (FDragState == 1 && ExplorDragStarts(FPtOriginDrag, Event->position().toPoint())) {
    FDragState = 2;
    QApplication::setOverrideCursor(Qt::ForbiddenCursor);
  }
  if (FDragState != 2) return;
  // DropTarget returns 0 away from any target; the cursor switches between copy and forbidden on
  // every move.
  const bool OnTarget = Host.DropTarget(Event->globalPosition().toPoint()) != 0;
  QApplication::changeOverrideCursor(OnTarget ? Qt::DragCopyCursor : Qt::ForbiddenCursor);
}

void TExplorForm::ListViewMouseUp(QMouseEvent* Event) {
  // Read before CancelDrag, which resets the state to 0.
  const bool Dragging = FDragState == 2;
  CancelDrag();
  if (!Dragging) return;
  // The target is taken at the release point, and ExplorDropUse picks the use from it and the
  // current uses; Ask is true, so a pattern drop still asks first.
  const int Target = Host.DropTarget(Event->globalPosition().toPoint());
  const TExplorUses Uses = MenuActionClick();
  RunUse(ExplorDropUse(Uses, Target), true);
}
