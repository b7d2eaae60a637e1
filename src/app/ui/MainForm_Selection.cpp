// The main window's selection commands: showing and hiding the active
// window's selection, select all, the shape of the tool and of the
// selection, the default rectangle of tools and dialogs, and the view's
// selection-drawing events.
#include "app/ui/MainForm.h"
#include "tools/ui/Outils.h"
#include "tools/ui/StrokeTools.h"

#include "app/ui/MainStatusBar.h"
#include "i18n/LibLang.h"
#include "platform/DroppedFailure.h"
#include "raster/ui/FoncUtils.h"
#include "ui/Application.h"
#include "ui/HintGate.h"
#include "ui/ShortCutHint.h"
#include "ui/SimplePanel.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QToolBar>

#include <exception>

namespace {

// The selection button's hint: the show or hide caption, with the show
// item's short-cut when hints carry them.
void SetSelectionHint(QAction& Button, TrId Key, const QAction* ShowItem, bool AddShortcut) {
  Button.setToolTip(Tr(Key));
  if (AddShortcut && ShowItem && !ShowItem->shortcut().isEmpty()) AddShortCutToHint(Button, ShowItem, QString());
}

} // namespace

void TMainForm::AfficherSelection() {
  FlagBtnSelUndo = false;
  if (!UneImage()) return;
  TNewImgForm* W = EnfantActif();
  TSelectionControl* S = Sel();
  S->SetTransparent(false);
  S->SetShowBorder(true);
  S->BorderColor1 = clBlack;
  S->BorderColor2 = clWhite;
  W->Image->SetSelectionMode(TSelMode::smShape);
  QAction* Button = ToolButton(QStringLiteral("BtnSelection"));
  SetSelectionHint(*Button, TrId::GetTrMnuSelHide, MenuItem("MenuSelSelection"), AddShortcut);
  S->PopupMenu = MenuNamed("PopSel");
  S->CanResizeSel = S->Shape() != ssBitmap;
  S->SetVisible(true);
  SetUneSelection(true);
  Button->setEnabled(true);
  AfficherInfosSelection(S->BmpSelRect());
  UpdateImageCursor();
}

void TMainForm::MasquerSelection() {
  FlagBtnSelUndo = false;
  if (!UneImage() || !Sel()) return;
  if (Sel()->Visible()) {
    // A command that fails shows it again (ShowSelectionHiddenSince).
    FSelHiddenWindow = EnfantActif();
    FSelHiddenEvent = CurrentEventNumber();
  }
  Sel()->SetVisible(false);
  SetSelectionHint(*ToolButton(QStringLiteral("BtnSelection")), TrId::GetTrMnuSelShow, MenuItem("MenuSelSelection"),
                   AddShortcut);
  AfficherInfos();
}

void TMainForm::HideSelectionAfterExchange() {
  const bool Shown = Sel() && Sel()->Visible();
  MasquerSelection();
  if (Shown && !FTakingBack) FSelHiddenWindow = nullptr;
}

void TMainForm::ShowSelectionHiddenSince(uint64_t From) {
  TNewImgForm* W = FSelHiddenWindow;
  if (!W || FSelHiddenEvent < From || W != EnfantActif() || !Sel() || Sel()->Visible()) return;
  FSelHiddenWindow = nullptr;
  // As MasquerSelection left it: its shape, rectangle and points kept.
  Sel()->SetVisible(true);
  SetSelectionHint(*ToolButton(QStringLiteral("BtnSelection")), TrId::GetTrMnuSelHide, MenuItem("MenuSelSelection"),
                   AddShortcut);
  AfficherInfosSelection(Sel()->BmpSelRect());
}

void TMainForm::ChangerForme(TMyShape Shape, bool MultiLine, int Flag) {
  if (!UneImage()) return;
  TNewImgForm* W = EnfantActif();
  if (Flag == 0 || Flag == 2) {
    W->Image->SetSelShape(Shape);
    W->Image->MultiLine = MultiLine;
    UpdateImageCursor();
    if (Flag == 2) return;
  }
  TSelectionControl* S = Sel();
  const bool Shown = S->Visible();
  // A traced selection shown again becomes the plain shape in its rectangle.
  const bool ShowAgain = Shown && S->Shape() == ssBitmap;
  // Hidden while it changes: the new outline waits for the next paint, so a
  // drawing short of memory cannot stop the change between the shape and
  // its points.
  S->SetVisible(false);
  S->SetShape(Shape);
  S->ShapeManager().Clear();
  if (ShowAgain)
    AfficherSelection();
  else
    S->SetVisible(Shown);
}

void TMainForm::MenuSelToutClick() {
  if (!UneImage()) return;
  MasquerSelection();
  ChangerForme(ssRect, false, 0);
  Sel()->SetBmpSelRect({0, 0, LeFond().Width(), LeFond().Height()});
  Sel()->SetInvert(false);
  AfficherSelection();
}

void TMainForm::MenuSelSelectionClick(const QObject* Sender) {
  if (!ActionPossible(Sender) || !UneImage()) return;
  if (!UneSelection())
    MenuSelToutClick();
  else if (Sel()->Visible())
    MasquerSelection();
  else
    AfficherSelection();
}

TRect TMainForm::SelectionDefaut() const {
  if (!UneImage()) return {};
  const TMyImageLayeredView* View = EnfantActif()->Image;
  TRect V = View->ImgVisibleRect();
  const int Inset = std::min(V.Width(), V.Height()) / 10;
  V = {V.Left + Inset, V.Top + Inset, V.Right - Inset, V.Bottom - Inset};
  return View->ClientToBmp(V);
}

void TMainForm::EnableHint(bool Value, bool CheckWindows, bool CheckSelMode) {
  THintGate& Hints = THintGate::Instance();
  Hints.SetShowHint(FPnlOutils, Value);
  Hints.SetShowHint(FPnlPlugins, Value);
  Hints.SetShowHint(Palette(), Value);
  if (CheckWindows) {
    if (FPnlPlugins->isVisible()) FPnlPlugins->setEnabled(Value);
    if (Palette() && Palette()->ToolPaletteVisible()) Palette()->setEnabled(Value);
    if (Value)
      EnableImageWindows();
    else
      DisableImageWindows(EnfantActif());
    EnablePopupItems(MenuNamed("PopZoom"), Value);
  }
  if (!CheckSelMode || !UneImage()) return;
  TNewImgForm* W = EnfantActif();
  if (Value) {
    // Shapes are drawn again and the popups come back, unless a dialogue
    // or a vertex mode owns the image.
    W->Image->SetSelectionMode(!FDialogueForm && VerticesMode == 0 ? TSelMode::smShape : TSelMode::smNone);
    Sel()->PopupMenu = MenuNamed("PopSel");
  } else {
    W->Image->SetSelectionMode(TSelMode::smNone);
    Sel()->PopupMenu = nullptr;
  }
}

void TMainForm::ImageSelecting(const TRect& R, TSelOption Option) {
  if (!UneImage()) return;
  TNewImgForm* W = EnfantActif();
  const auto EndCombine = [this] {
    if (CombineSelMode == 0) return;
    CombineSelMode = 0;
    CurrentCombineSel = 0;
    FinAction();
  };
  switch (Option) {
  case soStart:
    if (W->Image->SelectionMode() == TSelMode::smShape) {
      CurrentCombineSel = CombineSelMode;
      if (CurrentCombineSel == 0) MasquerSelection();
    }
    EnableHint(false, true, false);
    break;
  case soChanging:
    AfficherInfosSelection(W->Image->ClientToBmp(R));
    break;
  case soEnd: {
    // The palette, the other windows and the zoom popup come back whatever
    // the gesture's command does, a tool that fails included.
    const auto End = qScopeGuard([this] {
      try {
        EnableHint(true, true, false);
      } catch (...) {
        DropFailure("the end of a gesture failed");
      }
    });
    if (W->Image->SelectionMode() == TSelMode::smLine) {
      // The line tool's rubber band becomes the line.
      if (StrokeTools()) StrokeTools()->TracerLigne(R);
      break;
    }
    const TRect BmpR = W->Image->ClientToBmp(R);
    if (CurrentCombineSel != 0) {
      MasquerSelection();
      const TRect Merged = MergeShapeIntoSelection(*FSelMaskHost, BmpR, CurrentCombineSel == 2);
      if (!Merged.IsEmpty()) AfficherSelection();
      EndCombine();
    } else {
      const bool Draws = Palette() && Palette()->IsFillContourTool() && StrokeTools();
      // The shape drawn to be outlined or filled replaces the selection
      // before the drawing's step is prepared: that step keeps the one
      // before, so that a failure gives it back; a failure before any step
      // took it gives it back here.
      const auto Before = qScopeGuard([this, W] {
        if (FSelectionForNextStep && std::uncaught_exceptions() > 0) PutSelectionBack(*W, *FSelectionForNextStep);
        FSelectionForNextStep.reset();
      });
      if (Draws) FSelectionForNextStep = SelectionNow();
      Sel()->AssignImageShape();
      Sel()->SetBmpSelRect(BmpR);
      if (Draws) {
        // Outline and/or fill the new shape, which then goes away, drawn or
        // refused: it is no selection a failure would show again.
        Sel()->SetShowBorder(false);
        AfficherSelection();
        const auto Hide = qScopeGuard([this] {
          try {
            MasquerSelection();
            FSelHiddenWindow = nullptr;
            Sel()->SetShowBorder(true);
          } catch (...) {
            DropFailure("the end of a shape's drawing failed");
          }
        });
        StrokeTools()->DessinSelAuto();
      } else {
        AfficherSelection();
      }
    }
    break;
  }
  case soNoValid:
    if (CurrentCombineSel != 0)
      EndCombine();
    else
      MasquerSelection();
    EnableHint(true, true, false);
    break;
  case soChanged:
    break;
  }
}

void TMainForm::ConnectSelectionCommands() {
  Connect("MenuSelTout", [this] { MenuSelToutClick(); });
  Connect("PopImgSelAll", [this] { MenuSelToutClick(); });
  Connect("MenuSelSelection", [this] { MenuSelSelectionClick(MenuItem("MenuSelSelection")); });
  Connect("PopSelMasquer", [this] { MenuSelSelectionClick(MenuItem("PopSelMasquer")); });
}
