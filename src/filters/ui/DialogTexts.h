// Captions of the filter dialogs. Depends on i18n.
#pragma once

#include "i18n/LibLang.h"

#include <QString>

// A group box title: trimmed, first letter upper case, one blank either side.
inline QString GroupTitle(const QString& Caption) {
  QString Text = Caption.trimmed();
  if (!Text.isEmpty()) Text[0] = Text[0].toUpper();
  return QLatin1Char(' ') + Text + QLatin1Char(' ');
}
