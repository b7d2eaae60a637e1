// The eight quick-adjust buttons of the filter toolbar: brightness,
// saturation, contrast and gamma, each a small step down or up in an undo
// step titled by the button's hint. The opposite button of the step just
// made undoes it instead and forgets it, so a click too many costs nothing
// and leaves no trace in the history.
#include "app/ui/MainForm.h"

#include "app/UndoRules.h"
#include "document/Undo.h"
#include "filters/Filtres24.h"
#include "platform/ActionBracket.h"
#include "platform/DroppedFailure.h"

#include <QAction>
#include <QToolBar>

namespace {

struct TQuickPair {
  const char* Minus;
  const char* Plus;
  // The step of one button: Up for the plus button.
  void (*Step)(TBitmap&, bool Up, const TRect&);
};

constexpr TQuickPair QuickPairs[] = {
    {"BtnLumMoins", "BtnLumPlus", [](TBitmap& B, bool Up, const TRect& R) { Brightness24(B, Up ? 8 : -8, R); }},
    {"BtnColMoins", "BtnColPlus", [](TBitmap& B, bool Up, const TRect& R) { Saturation24(B, Up ? 20 : -20, R); }},
    {"BtnCtrMoins", "BtnCtrPlus", [](TBitmap& B, bool Up, const TRect& R) { Contrast24(B, Up ? 10 : -10, R); }},
    {"BtnGamMoins", "BtnGamPlus", [](TBitmap& B, bool Up, const TRect& R) { Gamma24(B, Up ? 1.2 : 0.8, R); }},
};

} // namespace

bool TMainForm::QuickStepIsOpposite(const QAction* Sender, const QAction* Minus, const QAction* Plus) const {
  if (!FlagBtnSelUndo || !UneImage()) return false;
  const auto* Step = dynamic_cast<const TUndoLayerItem*>(ListeUndo().CurrentUndo());
  if (!Step || Step->LayerIndex() != Image().LayerIndex()) return false;
  const QAction* Opposite = Sender == Minus ? Plus : Minus;
  return Step->Caption == UndoTitle(Opposite->text(), AddShortcut);
}

void TMainForm::ConnectQuickAdjustCommands() {
  for (const TQuickPair& Pair : QuickPairs) {
    QAction* Minus = ToolButton(QString::fromLatin1(Pair.Minus));
    QAction* Plus = ToolButton(QString::fromLatin1(Pair.Plus));
    for (QAction* Button : {Minus, Plus}) {
      Button->setProperty("Built", true);
      connect(Button, &QAction::triggered, this, [this, Button, Minus, Plus, &Pair] {
        if (!ActionPossible(Button) || !UneImage()) return;
        TActionBracket Bracket(*this);
        if (QuickStepIsOpposite(Button, Minus, Plus)) {
          // Undone as Edit > Undo does it, and shown, before it is
          // forgotten with what Redo would give back: a failure up to there
          // leaves the step as it was, done again as Redo does it when the
          // undo was (its exchange asks for no memory); short of memory
          // still, the view follows at its next update.
          const int Id = ListeUndo().CurrentUndo()->Id();
          try {
            Undo();
            RefreshBitmap();
            LayerChanged();
          } catch (...) {
            if (const TUndoItem* Undone = ListeUndo().NextUndo(); Undone && Undone->Id() == Id) {
              try {
                Redo();
              } catch (...) {
                DropFailure("the view of a quick adjustment done again failed");
              }
            }
            throw;
          }
          ListeUndo().DeleteUntilLast();
          FLastFilter.Event = nullptr;
          FLastFilter.Sender = nullptr;
          // The Edit menu follows, or its Redo item names the record gone.
          MajUndoRedo();
          return;
        }
        PreparerUndo(miFiltre, Button->text());
        Pair.Step(LeBitmap(), Button == Plus, LaSelection());
        AppliquerMasqueSel(1);
        FlagBtnSelUndo = true;
        RefreshBitmap();
        LayerChanged();
      });
    }
  }
}
