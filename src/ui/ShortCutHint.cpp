/*
 * Appends a bracketed key text to an object's tool-tip property, taking the keys from an action's
 * short-cut or from a given text.
 */
#include "ui/ShortCutHint.h"

#include <QAction>
#include <QKeySequence>
#include <QVariant>

void AddShortCutToHint(QObject& Button, const QAction* Item, const QString& Text) {
  const QString Keys = Item ? Item->shortcut().toString(QKeySequence::NativeText) : Text;
  Button.setProperty("toolTip", Button.property("toolTip").toString() + QStringLiteral(" [%1]").arg(Keys));
}
