/*
 * Converts between TColor and QColor; ColorToRGB resolves system colours before the channels are
 * split.
 */
#include "platform/QtColor.h"

QColor ToQColor(TColor Color) {
  const TColor C = ColorToRGB(Color);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

TColor FromQColor(const QColor& Color) { return RGB(Color.red(), Color.green(), Color.blue()); }
