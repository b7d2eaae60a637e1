// Colours between the program's TColor and Qt's QColor.
#pragma once

#include "platform/Colors.h"

#include <QColor>

// The colour as Qt draws it (system colours resolved).
QColor ToQColor(TColor Color);
// The TColor of a Qt colour (alpha dropped).
TColor FromQColor(const QColor& Color);
