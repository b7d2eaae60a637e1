#include "files/Wallpaper.h"

#include "files/BmpOE2.h"
#include "files/ColorDepth.h"
#include "platform/Bitmap.h"
#include "platform/DesktopTool.h"
#include "platform/Registry.h"
#include "raster/FoncUtils.h"
#include "raster/ImgUtils24.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QVariantMap>

namespace {

constexpr char PortalService[] = "org.freedesktop.portal.Desktop";
constexpr char PortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char PortalWallpaper[] = "org.freedesktop.portal.Wallpaper";
constexpr char GnomeBackground[] = "org.gnome.desktop.background";
// A portal started on demand may take a moment to answer its first call.
constexpr int PortalTimeoutMs = 10000;

// True when a portal took the picture: its answer is the request's path,
// the outcome comes later and is not waited for (no preview is asked).
bool AskPortal(const QString& Uri) {
  QDBusConnection Bus = QDBusConnection::sessionBus();
  // Without a session bus the portal counts as not taken, and GNOME's settings still get their
  // turn.
  if (!Bus.isConnected()) return false;
  QDBusMessage Call = QDBusMessage::createMethodCall(QString::fromLatin1(PortalService), QString::fromLatin1(PortalPath),
                                                     QString::fromLatin1(PortalWallpaper),
                                                     QStringLiteral("SetWallpaperURI"));
  const QVariantMap Options{{QStringLiteral("show-preview"), false},
                            {QStringLiteral("set-on"), QStringLiteral("background")}};
  // The portal's first argument, the parent window, is left empty.
  Call << QString() << Uri << Options;
  // Only a normal reply counts. An error reply or no answer within PortalTimeoutMs means the
  // portal did not take the picture.
  return Bus.call(Call, QDBus::Block, PortalTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool GnomeBackgroundKnown() {
  QByteArray Answer;
  // True only when gsettings runs and prints exactly "true", so a missing tool or schema skips
  // GNOME entirely.
  return RunDesktopTool(QStringLiteral("gsettings"),
                        {QStringLiteral("writable"), QString::fromLatin1(GnomeBackground), QStringLiteral("picture-options")},
                        &Answer) &&
         Answer.trimmed() == "true";
}

bool SetGnomeKey(const QString& Key, const QString& Value) {
  return RunDesktopTool(QStringLiteral("gsettings"), {QStringLiteral("set"), QString::fromLatin1(GnomeBackground), Key, Value});
}

} // namespace

TWallpaperOutcome SetWallpaper(const TBitmap& Bitmap, const QString& FileName, bool Tile, bool Stretch,
                               bool FitScreen) {
  if (Bitmap.Empty()) return TWallpaperOutcome::NotSaved;
  TBitmap Copy;
  if (FitScreen) {
    // Colours are counted on the original, before resampling adds new ones, so the fitted copy can
    // be brought back to that count.
    const int Colors = CountColors(Bitmap);
    const QScreen* Screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 1920 x 1080 is assumed.
    const QSize ScreenSize = Screen ? Screen->size() : QSize(1920, 1080);
    int W = Bitmap.Width(), H = Bitmap.Height();
    FitSize(W, H, ScreenSize.width(), ScreenSize.height());
    StretchBitmap(W, H, TStretchMode::smBest, Bitmap, Copy);
    if (Colors <= 256) SetColorCount(Copy, Colors, true, nullptr);
  } else {
    Copy.Assign(Bitmap);
  }
  // The saver reports its own errors, so NotSaved needs no message here.
  if (!SaveBitmapToFile(FileName, Copy)) return TWallpaperOutcome::NotSaved;
  return WriteWallpaperSettings(FileName, Tile, Stretch) ? TWallpaperOutcome::Applied : TWallpaperOutcome::SavedOnly;
}

bool WriteWallpaperSettings(const QString& FileName, bool Tile, bool Stretch) {
  const QString Key = QString::fromLatin1(WallpaperRegistryKey);
  RegistryWriteString(Key, QStringLiteral("Wallpaper"), FileName);
  RegistryWriteString(Key, QStringLiteral("TileWallpaper"), Tile ? QStringLiteral("1") : QStringLiteral("0"));
  RegistryWriteString(Key, QStringLiteral("WallpaperStyle"), Stretch ? QStringLiteral("2") : QStringLiteral("0"));
  const QString Uri = QUrl::fromLocalFile(FileName).toString(QUrl::FullyEncoded);
  bool Taken = AskPortal(Uri);
  // Without GNOME's schema, the portal's answer alone is the result.
  if (!GnomeBackgroundKnown()) return Taken;
  if (!Taken) {
    Taken = SetGnomeKey(QStringLiteral("picture-uri"), Uri);
    // The dark-style key gets the same picture, but only picture-uri's result decides Taken.
    SetGnomeKey(QStringLiteral("picture-uri-dark"), Uri);
  }
  // The portal call carries no placement, so this runs whether or not the portal took the picture.
  // Tile wins over Stretch.
  SetGnomeKey(QStringLiteral("picture-options"), Tile      ? QStringLiteral("wallpaper")
                                                 : Stretch ? QStringLiteral("stretched")
                                                           : QStringLiteral("centered"));
  return Taken;
}
