/*
 * A group box of exclusive radio buttons arranged in a grid that fills each column top to bottom
 * before moving to the next. SetItems rebuilds the buttons, gives each its item index as its
 * button-group id, and clears the choice. A user's click comes back through idClicked to Choose,
 * which stores the index and fires OnClick only when the index changes. SetItemIndex checks the
 * button itself and then calls the same Choose.
 */
#include "ui/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLayout>
#include <QRadioButton>

#include <algorithm>

TRadioGroup::TRadioGroup(QWidget* Parent)
    : QGroupBox(Parent), FGroup(new QButtonGroup(this)), FLayout(new QGridLayout(this)) {
  FGroup->setExclusive(true);
  // idClicked reports the id given in SetItems, which is the item's index.
  connect(FGroup, &QButtonGroup::idClicked, this, [this](int Id) { Choose(Id); });
}

QStringList TRadioGroup::Items() const {
  QStringList Out;
  for (const QRadioButton* B : FButtons) Out.append(B->text());
  return Out;
}

void TRadioGroup::SetItems(const QStringList& Items) {
  for (QRadioButton* B : FButtons) delete B;
  FButtons.clear();
  // The choice is reset without firing OnClick.
  FItemIndex = -1;
  for (int I = 0; I < Items.size(); ++I) {
    auto* B = new QRadioButton(Items[I], this);
    FGroup->addButton(B, I);
    FButtons.push_back(B);
  }
  Arrange();
}

void TRadioGroup::SetColumns(int Value) {
  Value = std::max(1, Value);
  if (Value == FColumns) return;
  FColumns = Value;
  Arrange();
}

void TRadioGroup::Arrange() {
  for (QRadioButton* B : FButtons) FLayout->removeWidget(B);
  const int N = Count();
  // Rows is N divided by the column count, rounded up. Seven items in 3 columns give 3 rows: items
  // 0-2 go in column 0, items 3-5 in column 1, and item 6 in column 2, each at row I % 3.
  const int Rows = (N + FColumns - 1) / FColumns;
  for (int I = 0; I < N; ++I)
    FLayout->addWidget(FButtons[static_cast<size_t>(I)], I % std::max(Rows, 1), I / std::max(Rows, 1));
  // A group its form places itself grows to show every item whole.
  const QLayout* Owner = parentWidget() ? parentWidget()->layout() : nullptr;
  // The group grows only when it has a parent whose layout does not manage it; otherwise that
  // layout sets its size.
  if (parentWidget() && (!Owner || Owner->indexOf(this) < 0)) SetDesignHeight(height());
}

// The width stays as it is; the height is never less than the layout's minimum size hint.
void TRadioGroup::SetDesignHeight(int Height) { resize(width(), std::max(Height, minimumSizeHint().height())); }

QRadioButton* TRadioGroup::Button(int Index) const {
  return Index >= 0 && Index < Count() ? FButtons[static_cast<size_t>(Index)] : nullptr;
}

void TRadioGroup::Choose(int Index) {
  // Clicking the button that is already chosen fires no OnClick.
  if (Index == FItemIndex) return;
  FItemIndex = Index;
  if (OnClick) OnClick(this);
}

void TRadioGroup::SetItemIndex(int Value) {
  // With 3 items, a Value of 5 or -7 becomes -1.
  if (Value < -1 || Value >= Count()) Value = -1;
  if (Value == FItemIndex) return;
  if (Value >= 0) {
    FButtons[static_cast<size_t>(Value)]->setChecked(true);
  } else {
    // An exclusive group never unchecks its last button by itself.
    FGroup->setExclusive(false);
    for (QRadioButton* B : FButtons) B->setChecked(false);
    FGroup->setExclusive(true);
  }
  // Calling setChecked from code does not emit idClicked, so OnClick fires only once, from here.
  Choose(Value);
}
