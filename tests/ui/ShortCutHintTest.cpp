#include "ui/ShortCutHint.h"

#include <QAction>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(ShortCutHint, TheItemsShortCutOrTheTextGoesInBracketsAfterTheHint) {
  QAction Item;
  Item.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  QAction Button;
  Button.setToolTip(QStringLiteral("Enregistrer sous"));
  AddShortCutToHint(Button, &Item, QStringLiteral("ignored"));
  EXPECT_EQ(Button.toolTip(), "Enregistrer sous [Ctrl+Shift+S]");

  // A tool button of the palette, with a fixed key text.
  QToolButton Tool;
  Tool.setToolTip(QStringLiteral("Outil Sélection"));
  AddShortCutToHint(Tool, nullptr, QStringLiteral("A..J"));
  EXPECT_EQ(Tool.toolTip(), QString::fromUtf8("Outil Sélection [A..J]"));

  // An empty hint (a key the language module lacks) still gets the key.
  QAction Empty;
  Empty.setToolTip(QString());
  AddShortCutToHint(Empty, nullptr, QStringLiteral("+"));
  EXPECT_EQ(Empty.toolTip(), " [+]");
}
