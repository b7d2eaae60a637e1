/*
 * Draws the anchor bar's two glyphs and wires its nine buttons. A click only reports
 * TPosition(Tag) through OnClick. The bar does not move the filled glyph itself, so the owner must
 * call ShowPosition with the anchor it keeps.
 */
#include "dialogs/ui/AnchorBar.h"

#include "ui/ControlBounds.h"

#include <QGridLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

// The two glyphs: a filled square for the chosen anchor, a small hollow one
// for the others.
QIcon AnchorGlyph(bool Chosen, int Size) {
  QPixmap P(Size, Size);
  P.fill(Qt::transparent);
  QPainter G(&P);
  // For Size 20, the chosen glyph has margin 4 and fills a 12 x 12 square; the other glyph has
  // margin 6 and outlines 8 x 8. The outline shrinks by one pixel so it stays within that square.
  const int M = Chosen ? Size / 5 : Size / 3;
  const QRect R(M, M, Size - 2 * M, Size - 2 * M);
  G.setPen(QColor(64, 64, 64));
  if (Chosen)
    G.fillRect(R, QColor(64, 64, 64));
  else
    G.drawRect(R.adjusted(0, 0, -1, -1));
  return QIcon(P);
}

} // namespace

TAnchorBar::TAnchorBar(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("ToolBar"));
  auto* Grid = new QGridLayout(this);
  Grid->setContentsMargins(0, 0, 0, 0);
  Grid->setSpacing(0);
  for (int I = 0; I < 9; ++I) {
    auto* B = new QToolButton(this);
    B->setObjectName(QStringLiteral("TB%1").arg(I));
    B->setProperty("Tag", I);
    B->setCheckable(true);
    B->setAutoRaise(true);
    connect(B, &QToolButton::clicked, this, [this, I] {
      if (OnClick) OnClick(TPosition(I));
    });
    Grid->addWidget(B, I / 3, I % 3);
    FButtons[std::size_t(I)] = B;
  }
  SizeToolBarSmall(this, 3, 3);
  // The width is read after SizeToolBarSmall has sized the bar, so each icon is 8 pixels smaller
  // than its button.
  const int Side = FButtons[0]->width();
  for (QToolButton* B : FButtons) B->setIconSize(QSize(Side - 8, Side - 8));
  ShowPosition(poCenter);
}

void TAnchorBar::ShowPosition(TPosition Value) {
  // The glyphs are drawn at the icon size set in the constructor.
  const int Size = FButtons[0]->iconSize().width();
  const QIcon Chosen = AnchorGlyph(true, Size), Other = AnchorGlyph(false, Size);
  for (int I = 0; I < 9; ++I) {
    FButtons[std::size_t(I)]->setChecked(I == Value);
    FButtons[std::size_t(I)]->setIcon(I == Value ? Chosen : Other);
  }
}
