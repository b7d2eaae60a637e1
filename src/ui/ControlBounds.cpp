/*
 * Scales control bounds with DpiScaled, shifts siblings at or below an anchor under a reference
 * control, and sizes a tool bar as a grid of its direct tool buttons, whose stored size only
 * grows.
 */
#include "ui/ControlBounds.h"

#include "ui/UtilsDPI.h"

#include <QToolButton>
#include <QWidget>

#include <algorithm>

void ScaleControlBounds(QWidget* Control, int Flags) {
  QRect R = Control->geometry();
  // Only flagged values are scaled: sbLeft | sbWidth scales left and width, while top and height
  // stay.
  const auto Scaled = [Flags](int Flag, int Value) { return Flags & Flag ? DpiScaled(Value) : Value; };
  R = QRect(Scaled(sbLeft, R.left()), Scaled(sbTop, R.top()), Scaled(sbWidth, R.width()), Scaled(sbHeight, R.height()));
  Control->setGeometry(R);
}

void MoveControlsBelow(QWidget* Control, const QWidget* Anchor, int Gap) {
  const QWidget* Parent = Control->parentWidget();
  if (!Parent) return;
  const int AnchorTop = Anchor->y();
  // Example: Control at y 40, height 30 and Gap scaled to 5 give Below 75; a sibling at 120 under
  // an anchor at 100 moves to 95.
  const int Below = Control->y() + Control->height() + DpiScaled(Gap);
  // Control is the reference and stays, wherever it stands: moving it too
  // would move it below itself.
  for (QWidget* Child : Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (Child != Control && Child->y() >= AnchorTop) Child->move(Child->x(), Below + Child->y() - AnchorTop);
}

void SizeToolBarGrid(QWidget* ToolBar, int Cols, int Rows, int ButtonW, int ButtonH) {
  // An unset property gives 0, so the requested size wins the first time.
  ButtonW = std::max(ButtonW, ToolBar->property("ButtonWidth").toInt());
  ButtonH = std::max(ButtonH, ToolBar->property("ButtonHeight").toInt());
  const int Border = ToolBar->contentsMargins().left();
  ToolBar->setFixedSize(2 * Border + Cols * ButtonW, 2 * Border + Rows * ButtonH);
  ToolBar->setProperty("ButtonWidth", ButtonW);
  ToolBar->setProperty("ButtonHeight", ButtonH);
  for (QToolButton* Button : ToolBar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    Button->setFixedSize(ButtonW, ButtonH);
}

void SizeToolBarSmall(QWidget* ToolBar, int Cols, int Rows) {
  SizeToolBarGrid(ToolBar, Cols, Rows, DpiScaled(27), DpiScaled(27));
}
