// The short-cut shown in a button's hint: " [Ctrl+N]" after the caption of
// the menu item the button duplicates, or a fixed key text (the zoom
// buttons' "+", the palette's tool letters). Depends on QtWidgets only.
#pragma once

#include <QString>

class QAction;
class QObject;

// Appends " [S]" to the hint (the tool tip) of Button, a toolbar action or a
// tool button: S is the platform's text of Item's short-cut when an item is
// given, else Text.
void AddShortCutToHint(QObject& Button, const QAction* Item, const QString& Text);
