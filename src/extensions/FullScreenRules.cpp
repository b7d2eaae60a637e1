/*
 * Helpers for the full-screen view that need no window: the caption text, a black or white text
 * colour chosen by background brightness, a zoom capped at 100 %, and whole-second timers for the
 * slide delay and for hiding the cursor.
 */
#include "extensions/FullScreenRules.h"

#include "platform/Rounding.h"

#include <algorithm>

QString FullScreenInfoText(const QString& FileName, int Width, int Height, double Zoom) {
  QString Name = FileName;
  Name.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return QStringLiteral("%1 (%2x%3, %4%)").arg(Name).arg(Width).arg(Height).arg(Round(Zoom * 100));
}

TColor FullScreenInfoTextColor(TColor Background) {
  const TColor C = ColorToRGB(Background);
  // The weights sum to 255, so the shift by 8 gives 0..254. Mid grey 128 yields 32640 >> 8 = 127,
  // which is below 128, so the text is white.
  const int Luminance = (GetRValue(C) * 77 + GetGValue(C) * 150 + GetBValue(C) * 28) >> 8;
  return Luminance < 128 ? clWhite : clBlack;
}

double FullScreenZoom(double FitZoom) { return std::min(FitZoom, 1.0); }

int WholeSecondsSince(const QDateTime& Start, const QDateTime& Now) {
  return int(std::max<qint64>(Start.msecsTo(Now), 0) / 1000);
}

bool DelayElapsed(const QDateTime& SlideStart, const QDateTime& Now, int DelaySeconds) {
  return WholeSecondsSince(SlideStart, Now) >= DelaySeconds;
}

bool CursorIdle(const QDateTime& CursorShown, const QDateTime& Now) { return WholeSecondsSince(CursorShown, Now) >= 2; }
