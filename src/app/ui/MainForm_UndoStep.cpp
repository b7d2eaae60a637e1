// An undo step as a transaction: the step a command prepares stays open
// until the command is done, and a command that fails meanwhile has its
// steps undone and removed before its failure is reported, so that the
// picture, its layers, colour count, resolution, modified state and Repeat
// are as they were, and no Undo item names a change that never happened.
#include "app/ui/MainForm.h"

#include "document/ShapeManager.h"
#include "document/ui/SelectionControl.h"
#include "tools/ui/StrokeTools.h"
#include "ui/Application.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

bool TMainForm::DialogueOpen() const {
  return FDialogueForm || FModalForm || DialogueEnCours > 0 || (!VerticesSel.isNull() && FlagTransformNewLayer);
}

TMainForm::TOpenStep TMainForm::StateBeforeStep(TNewImgForm& W, int LayerIndex) const {
  TOpenStep S;
  S.Window = &W;
  S.Event = CurrentEventNumber();
  S.Command = InnermostEventNumber();
  S.LayerIndex = LayerIndex;
  S.ImageModified = W.Image->Image().Modified;
  S.FlagUndoModified = W.FlagUndoModified;
  S.FlagUndoAttenuer = W.FlagUndoAttenuer;
  S.FlagUndoPurge = W.FlagUndoPurge;
  S.Recycled = W.ListeUndo->Recycled();
  S.LastFilter = FLastFilter;
  return S;
}

struct TMainForm::TSelectionBefore {
  TMyShape Shape = ssRect;
  TRect Rect;
  bool Invert = false;
  bool Any = false;
  TPointsDataEx Points;
};

void TMainForm::KeepSelectionInStep() {
  const TUndoItem* Current = UneImage() ? ListeUndo().CurrentUndo() : nullptr;
  if (!Current) return;
  const auto Step =
      std::find_if(FOpenSteps.begin(), FOpenSteps.end(), [&](const TOpenStep& S) { return S.Id == Current->Id(); });
  if (Step == FOpenSteps.end()) return;
  Step->Selection = SelectionNow();
}

void TMainForm::PutSelectionBack(TNewImgForm& W, TSelectionBefore& Before) noexcept {
  TSelectionControl& S = *W.Sel;
  try {
    // The outline first: the shape and the rectangle take it as it is.
    S.ShapeManager().TakePoints(std::move(Before.Points));
    S.SetShape(Before.Shape);
    S.SetBmpSelRect(Before.Rect);
    S.SetInvert(Before.Invert);
    W.UneSelection = Before.Any;
  } catch (...) {
    // Memory may still be short: the view may fail to follow.
  }
}

std::shared_ptr<TMainForm::TSelectionBefore> TMainForm::SelectionNow() const {
  auto Before = std::make_shared<TSelectionBefore>();
  TSelectionControl& S = *Sel();
  Before->Shape = S.Shape();
  Before->Rect = S.BmpSelRect();
  Before->Invert = S.Invert();
  Before->Any = UneSelection();
  S.ShapeManager().GetPoints(Before->Points, true);
  return Before;
}

TMainForm::TLayerBeforeStep::TLayerBeforeStep(TMainForm& Form)
    : F(Form), FOwner(!Form.FLayerForNextStep && Form.UneImage()), FExceptions(std::uncaught_exceptions()) {
  if (FOwner) F.FLayerForNextStep = TLayerBefore{F.EnfantActif(), F.Image().LayerIndex()};
}

TMainForm::TLayerBeforeStep::~TLayerBeforeStep() {
  if (!FOwner) return;
  const std::optional<TLayerBefore> Before = std::exchange(F.FLayerForNextStep, std::nullopt);
  // Kept by a step, or the command went well: nothing to put back.
  if (!Before || !Before->Window || std::uncaught_exceptions() <= FExceptions) return;
  TMyImageLayered& Img = Before->Window->Image->Image();
  if (Before->Index < 0 || Before->Index >= Img.Layers().Count() || Before->Index == Img.LayerIndex()) return;
  try {
    SelectLayer(*Before->Window->LayerNav, Before->Index);
  } catch (...) {
    // Memory may still be short: the layers panel may fail to follow.
  }
}

void TMainForm::SetStepLayerBefore(const TUndoItem& Item, int LayerIndex) {
  for (TOpenStep& Step : FOpenSteps)
    if (Step.Id == Item.Id()) Step.LayerIndex = LayerIndex;
}

void TMainForm::OpenStep(TOpenStep Step, const TUndoItem& Listed) {
  const int Id = Listed.Id();
  Step.Id = Id;
  // What was kept for the step stays kept until the step is open: a
  // shortage on the way leaves it to the caller, which gives it back.
  if (FSelectionForNextStep) Step.Selection = FSelectionForNextStep;
  const bool KeptLayer = FLayerForNextStep && FLayerForNextStep->Window == Step.Window;
  if (KeptLayer) Step.LayerIndex = FLayerForNextStep->Index;
  FOpenSteps.push_back(std::move(Step));
  // Done when the outermost event is over and no dialogue holds the step
  // (a filter dialog works on it until its Ok or Cancel), nor a gesture (a
  // layer drag, until its release), nor a stroke, which holds it from its
  // press until it ends (StrokeStepDone).
  WhenCommandDone([Form = this, Alive = std::weak_ptr<const bool>(FStepsAlive), Id] {
    if (Alive.expired()) return true;
    const auto& Steps = Form->FOpenSteps;
    const auto Mine = std::find_if(Steps.begin(), Steps.end(), [Id](const TOpenStep& S) { return S.Id == Id; });
    if (Mine == Steps.end()) return true;
    const TStrokeTools* Strokes = Form->StrokeTools();
    // The stroke first: its window may be closing under it.
    if (Form->DialogueOpen() || (Strokes && Strokes->State().Drawing) ||
        (Mine->Window && Mine->Window->GestureUnderWay()))
      return false;
    Form->CloseSteps();
    return true;
  });
  FSelectionForNextStep.reset();
  if (KeptLayer) FLayerForNextStep.reset();
}

void TMainForm::StrokeStepDone() {
  // While a stroke runs no other step is open: each command ends the
  // stroke before it prepares its own.
  CloseSteps();
}

void TMainForm::CloseSteps() {
  for (const TOpenStep& Step : FOpenSteps) {
    if (!Step.Window) continue;
    TUndoList& List = *Step.Window->ListeUndo;
    // A layer grown for the step kept its own blocks, so that a failure's
    // take-back asks for no memory; the step done, they go.
    for (int I = List.Count() - 1; I >= 0; --I)
      if (List.GetItem(I)->Id() == Step.Id) {
        if (auto* Expand = dynamic_cast<TUndoExpandLayer*>(List.GetItem(I))) Expand->DropOldBlocks();
        break;
      }
    List.ReleaseDropped();
  }
  FOpenSteps.clear();
}

TUndoItem* TMainForm::StepToCancel() const {
  return UneImage() && !FTakingBack ? ListeUndo().CurrentUndo() : nullptr;
}

bool TMainForm::TakeBackOpenStep() {
  const TUndoItem* Current = UneImage() && !FTakingBack ? ListeUndo().CurrentUndo() : nullptr;
  if (!Current || FOpenSteps.empty() || FOpenSteps.back().Id != Current->Id()) return false;
  const uint64_t Command = FOpenSteps.back().Command;
  // The selection its command hid, maybe before the step, shows again, as
  // after a failure.
  ShowSelectionHiddenSince(std::min(TakeBackSteps(FOpenSteps.back().Event, true), Command));
  return true;
}

uint64_t TMainForm::TakeBackSteps(uint64_t FailedEvent, bool Outermost) {
  bool TookBack = false;
  uint64_t From = FailedEvent;
  TLastFilter LastFilter;
  while (!FOpenSteps.empty()) {
    TNewImgForm* W = FOpenSteps.back().Window;
    // Only the active window's current record can be undone as the user
    // would undo it.
    if (!W || W != EnfantActif() || !W->ListeUndo->CurrentUndo() ||
        W->ListeUndo->CurrentUndo()->Id() != FOpenSteps.back().Id)
      break;
    // A step from before the failed event: the event inside which it failed
    // may still use it, and so may a dialogue still open (it cancels it
    // itself); only the end of a dialog's command, from the loop, fails it.
    if (FOpenSteps.back().Event < FailedEvent && (!Outermost || DialogueOpen())) break;
    // Moved, not copied: memory may be short, and Repeat's command may be
    // held on the heap.
    TOpenStep Step = std::move(FOpenSteps.back());
    FOpenSteps.pop_back();
    try {
      const QScopedValueRollback Taking(FTakingBack, true);
      Undo();
    } catch (...) {
      // Memory may still be short: the view may fail to follow an undo
      // that is done.
    }
    if (W->ListeUndo->CurrentUndo() && W->ListeUndo->CurrentUndo()->Id() == Step.Id) {
      // Not undone: the step stays listed as it is, and Edit > Undo can try.
      CloseSteps();
      break;
    }
    if (const TUndoItem* Undone = W->ListeUndo->NextUndo(); Undone && Undone->Id() == Step.Id)
      W->ListeUndo->DeleteUntilLast();
    // The records its listing dropped (those Redo would give back, the
    // oldest one of a full history) return.
    W->ListeUndo->PutBackDropped(Step.Id);
    TookBack = true;
    From = std::min(From, Step.Command);
    TMyImageLayered& Img = W->Image->Image();
    Img.Modified = Step.ImageModified;
    W->FlagUndoModified = Step.FlagUndoModified;
    W->FlagUndoAttenuer = Step.FlagUndoAttenuer;
    W->FlagUndoPurge = Step.FlagUndoPurge;
    W->ListeUndo->SetRecycled(Step.Recycled);
    LastFilter = std::move(Step.LastFilter);
    if (Step.LayerIndex >= 0 && Step.LayerIndex < Img.Layers().Count() && Step.LayerIndex != Img.LayerIndex()) {
      Img.SetLayerIndex(Step.LayerIndex);
      W->LayerNav->ResetLayerIndex();
    }
    if (Step.Selection) PutSelectionBack(*W, *Step.Selection);
  }
  if (!TookBack) return From;
  BmpUndo.Assign(TBitmap());
  MaskUndo.Assign(TBitmap());
  // A dialog that was working on the step (a filter dialog with a colour to
  // pick is the pipette form) goes with it; its cancel finds no step of its
  // own left, and leaves the records before it alone.
  for (const QPointer<QWidget>& Form : {FDialogueForm, FPipetteForm}) {
    if (!Form) continue;
    FTakingBack = true;
    try {
      Form->close();
    } catch (...) {
      // Its own cancel failed; the step is gone all the same.
    }
    FTakingBack = false;
  }
  FLastFilter = std::move(LastFilter);
  MajUndoRedo();
  try {
    RefreshBitmap();
    LayerChanged();
    MajMenus();
  } catch (...) {
    // The view and the menus follow at their next update.
  }
  return From;
}
