/*
 * Keeps one process-wide resolution, 96 until set, and scales design values from 96 to it.
 * FollowScreenResolution copies the primary screen's logical resolution into that setting now and
 * again whenever that screen or its resolution changes.
 */
#include "ui/UtilsDPI.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {
int PixelsPerInch = 96;
constexpr int DesignDPI = 96;
} // namespace

int ScreenPixelsPerInch() { return PixelsPerInch; }

// A zero or negative Dpi is not stored; the setting falls back to 96 instead.
void SetScreenPixelsPerInch(int Dpi) { PixelsPerInch = Dpi > 0 ? Dpi : DesignDPI; }

int ScreenLogPixelsY() { return PixelsPerInch; }

int ScreenDPI(int Kind) {
  switch (Kind) {
  case 0:
  case 1:
    return DesignDPI;
  case 2:
    return ScreenLogPixelsY();
  default:
    return PixelsPerInch;
  }
}


int ScaleByDPI(int Value) {
  const int Dpi = ScreenPixelsPerInch();
  // At 96 the value comes back untouched, with no rounding; at 144, for example, 10 becomes 10 x
  // 144 / 96 = 15.
  return Dpi == DesignDPI ? Value : MulDiv(Value, Dpi, DesignDPI);
}

int PointsToPixels(int Points, int Kind) { return MulDiv(Points, ScreenDPI(Kind), 72); }

bool MakeProcessDPIAware() {
  // The variable is read when the application object is built, so setting it once one exists would
  // have no effect; the call reports false instead.
  if (QCoreApplication::instance()) return false;
  return qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

void FollowScreenResolution() {
  auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!App) return;
  const auto Read = [] {
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
      SetScreenPixelsPerInch(static_cast<int>(Screen->logicalDotsPerInch() + 0.5));
  };
  const auto Watch = [Read](QScreen* Screen) {
    if (Screen) QObject::connect(Screen, &QScreen::logicalDotsPerInchChanged, Screen, [Read](qreal) { Read(); });
  };
  Read();
  // Connected once per application object.
  static QPointer<QGuiApplication> Followed;
  // QPointer clears itself when the application is destroyed, so a later application object is
  // connected again.
  if (Followed == App) return;
  Followed = App;
  Watch(QGuiApplication::primaryScreen());
  // A new primary screen is watched as well, and the value is reread at once because its
  // resolution may differ.
  QObject::connect(App, &QGuiApplication::primaryScreenChanged, App, [Read, Watch](QScreen* Screen) {
    Watch(Screen);
    Read();
  });
}
