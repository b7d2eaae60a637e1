/*
 * Grows or shrinks the selection by a width set on a track bar: Flag 1 shrinks it, any other value
 * grows it. Each move of the bar inflates the selection's bitmap rectangle by that width, shows
 * the result and keeps the width for its direction. Those two widths, custom variables 0 and 1,
 * are all the dialog stores. Ok hides the selection when the result is empty and otherwise sets
 * it, tracing a bitmap-shaped selection again first.
 */
#include "dialogs/ui/OptSel.h"

#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/EditDialogHost.h"
#include "dialogs/ui/ImageDialogHost.h"
#include "i18n/Format.h"
#include "platform/ActionBracket.h"
#include "platform/NumberFormat.h"
#include "ui/TrackBar.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

TOptionSelForm::TOptionSelForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("OptionSelForm"));
  DialogMode = TMainDialogMode::dmDialog;
  IniCustomVarCount = 2;
  auto* Main = new QVBoxLayout(this);
  LblEpaisseur = new QLabel(this);
  TBN = NewTrackBar(this, "TBN", 1, 51, 2, 10);
  Main->addWidget(LblEpaisseur);
  Main->addWidget(TBN);
  auto* Info = new QFormLayout;
  LblInfos = new QLabel(this);
  LblInfos->setObjectName(QStringLiteral("LblInfos"));
  Info->addRow(TrLabel(TrId::GetTrLblNewPos, QStringLiteral("Nouvelle position :")), LblInfos);
  Main->addLayout(Info);
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;
  TBN->OnChange = [this](QObject*) { TBNChange(); };
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

// No control is stored; only the two widths persist.
void TOptionSelForm::AcceptIniControl(QWidget*, bool& Accept) { Accept = false; }

QString TOptionSelForm::GetIniCustomVar(int Index) { return QString::number(Index == 0 ? Dilater : Contracter); }

void TOptionSelForm::SetIniCustomVar(int Index, const QString& Value) {
  // Unreadable text gives 10, and any value is clamped into the bar's own range.
  const int Width = std::clamp(StrToIntDef(Value, 10, true), TBN->minimum(), TBN->maximum());
  (Index == 0 ? Dilater : Contracter) = Width;
}

void TOptionSelForm::UpdateControls() {
  TBN->SetPosition(Flag == 1 ? Contracter : Dilater);
  TBNChange();
}

void TOptionSelForm::TBNChange() {
  LblEpaisseur->setText(Format(Tr(TrId::GetTrFmtWidth), {TBN->Position()}));
  ComputeRect();
}

TRect TOptionSelForm::ComputeRect() {
  TEditDialogHost* Edit = EditDialogHost();
  TSelectionState* Sel = Edit ? Edit->SelMasks().Sel() : nullptr;
  if (!Sel) return {};
  const int N = TBN->Position();
  (Flag == 1 ? Contracter : Dilater) = N;
  const int D = Flag == 1 ? -N : N;
  TRect R = Sel->BmpSelRect();
  // Example: a selection (10, 10, 50, 40) grown by 5 becomes (5, 5, 55, 45), shown as 5, 5, 54, 44
  // with a size of 50 x 40; shrunk by 5 it becomes (15, 15, 45, 35).
  R = {R.Left - D, R.Top - D, R.Right + D, R.Bottom + D};
  if (R.IsEmpty()) {
    LblInfos->setText(QStringLiteral("?"));
    return {};
  }
  LblInfos->setText(Format(Tr(TrId::GetTrFmtInfoSel2),
                           {R.Left, R.Top, R.Right - 1, R.Bottom - 1, R.Width(), R.Height()}));
  return R;
}

void TOptionSelForm::BOkClick() {
  CloseOk();
  TEditDialogHost* Edit = EditDialogHost();
  TSelectionState* Sel = Edit ? Edit->SelMasks().Sel() : nullptr;
  if (!Sel) return;
  TRect R = ComputeRect();
  if (R.IsEmpty()) {
    Edit->MasquerSelection();
    return;
  }
  if (Sel->Shape() == ssBitmap) {
    {
      std::optional<TActionBracket<TImageDialogHost>> Busy;
      if (TImageDialogHost* Host = ActiveImageDialogHost()) Busy.emplace(*Host);
      const int D = Flag == 1 ? -TBN->Position() : TBN->Position();
      const TRect Old = Sel->BmpSelRect();
      // When growing, the trace's rectangle is not used. The bracket ends with this block, before
      // the emptiness check and SetBmpSelRect.
      const TRect Traced = Sel->ShapeManager().InflateEx(D);
      // A shrunk trace lies in the old rectangle's coordinates.
      if (D < 0) R = {Old.Left + Traced.Left, Old.Top + Traced.Top, Old.Left + Traced.Right, Old.Top + Traced.Bottom};
    }
    if (R.IsEmpty()) {
      Edit->MasquerSelection();
      return;
    }
  }
  Sel->SetBmpSelRect(R);
}
